// Loading SDL_mixer at run time: see sdl_mixer_calls.h.
#include "kit/sdl/sdl_mixer_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

SdlMixerCalls sdlMixer;

#ifdef __EMSCRIPTEN__
bool sdlMixerLoad(char*, size_t) { return true; }
#else
namespace {
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";
std::string loadedName;  // the library the table holds now ("" none)
}  // namespace

bool sdlMixerLoad(char* why, size_t whySize) {
  const char* wanted = std::getenv("KAKERA_MIXER_LIBRARY");
  if (!wanted || !*wanted) wanted = MIXER_LIBRARY;
  if (loadedName == wanted) return true;
  // A loaded library stays loaded: unloading it would leave its audio thread and
  // codec libraries' allocations behind.
  loadedName.clear();
  sdlMixer = SdlMixerCalls{};
  void* library = dlopen(wanted, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    std::snprintf(why, whySize, "%s", error ? error : wanted);
    return false;
  }
  SdlMixerCalls calls;
  const char* missing = nullptr;
#define KAKERA_MIXER_CALL(name)                                                           \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, "Mix_" #name)); \
  if (!calls.name && !missing) missing = "Mix_" #name;
  KAKERA_MIXER_CALLS(KAKERA_MIXER_CALL)
#undef KAKERA_MIXER_CALL
  if (missing) {
    std::snprintf(why, whySize, "%s has no %s", wanted, missing);
    return false;
  }
  sdlMixer = calls;
  loadedName = wanted;
  return true;
}
#endif
