// Loading SDL_mixer, SDL_ttf and fontconfig at run time: see sdl_libraries.h.
#include "kit/sdl/sdl_libraries.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

SdlMixerCalls sdlMixer;
SdlTtfCalls sdlTtf;

#ifdef __EMSCRIPTEN__
bool sdlMixerLoad(char*, size_t) { return true; }
bool sdlTtfLoad(char*, size_t) { return true; }
#else
SdlFontconfigCalls sdlFontconfig;

namespace {
// The library a table holds now ("" none).
std::string mixerLoaded, ttfLoaded, fontconfigLoaded;

// The library to load: the one the environment variable names, if set (tests).
const char* wantedLibrary(const char* variable, const char* library) {
  const char* named = variable ? std::getenv(variable) : nullptr;
  return named && *named ? named : library;
}

// Opens the library and finds each of the names, prefix first, into found. A loaded
// library stays loaded: unloading it would leave its threads and allocations behind.
bool findCalls(const char* library, const char* prefix, const char* const* names, void** found, size_t count,
               char* why, size_t whySize) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    std::snprintf(why, whySize, "%s", error ? error : library);
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    std::string name = std::string(prefix) + names[i];
    found[i] = dlsym(handle, name.c_str());
    if (!found[i]) {
      std::snprintf(why, whySize, "%s has no %s", library, name.c_str());
      return false;
    }
  }
  return true;
}
}  // namespace

#define KAKERA_CALL_NAME(name) #name,
#define KAKERA_CALL_FILL(name) calls.name = reinterpret_cast<decltype(calls.name)>(found[i++]);
// Defines the loader of one table: every call found in the library, or an empty table.
#define KAKERA_DEFINE_LOADER(function, Table, table, CALLS, variable, library, prefix, loaded) \
  bool function(char* why, size_t whySize) {                                                  \
    const char* wanted = wantedLibrary(variable, library);                                    \
    if (loaded == wanted) return true;                                                        \
    static const char* const names[] = {CALLS(KAKERA_CALL_NAME)};                             \
    constexpr size_t COUNT = sizeof names / sizeof names[0];                                  \
    void* found[COUNT] = {};                                                                  \
    table = Table{};                                                                          \
    loaded.clear();                                                                           \
    if (!findCalls(wanted, prefix, names, found, COUNT, why, whySize)) return false;          \
    Table calls;                                                                              \
    size_t i = 0;                                                                             \
    CALLS(KAKERA_CALL_FILL)                                                                   \
    table = calls;                                                                            \
    loaded = wanted;                                                                          \
    return true;                                                                              \
  }

KAKERA_DEFINE_LOADER(sdlMixerLoad, SdlMixerCalls, sdlMixer, KAKERA_MIXER_CALLS, "KAKERA_MIXER_LIBRARY",
                     "libSDL2_mixer-2.0.so.0", "Mix_", mixerLoaded)
KAKERA_DEFINE_LOADER(sdlTtfLoad, SdlTtfCalls, sdlTtf, KAKERA_TTF_CALLS, "KAKERA_TEXT_LIBRARY",
                     "libSDL2_ttf-2.0.so.0", "TTF_", ttfLoaded)
KAKERA_DEFINE_LOADER(sdlFontconfigLoad, SdlFontconfigCalls, sdlFontconfig, KAKERA_FONTCONFIG_CALLS, nullptr,
                     "libfontconfig.so.1", "Fc", fontconfigLoaded)
#endif
