// sdl_libraries.h: the SDL_mixer, SDL_ttf and fontconfig calls the kit makes,
// reached through tables that the loaders below fill. On the desktop these libraries
// are loaded at run time (dlopen) instead of being linked: linked, they and the
// libraries they bring (FluidSynth with GLib and JACK, ModPlug, Opus, HarfBuzz,
// Graphite, FreeType, ...) are loaded, relocated and set up on the main thread
// before main. The decoding thread loads SDL_mixer and SDL_ttf while the window and
// renderer start (sdl_prefetch.cpp); fontconfig is loaded only when a system face is
// wanted. A page links SDL_mixer and SDL_ttf into the program, and their tables hold
// the functions themselves; it has no fontconfig.
#pragma once

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <cstddef>

// The calls of each library, by their names without the library's prefix.
#define KAKERA_MIXER_CALLS(X)                                                                                         \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadWAV_RW) X(LoadMUS) X(FreeChunk) X(FreeMusic) \
  X(PlayChannelTimed) X(PlayMusic) X(HaltChannel) X(HaltMusic) X(Pause) X(Resume) X(Paused) X(Playing)              \
  X(PauseMusic) X(ResumeMusic) X(PausedMusic) X(PlayingMusic) X(Volume) X(VolumeMusic) X(SetMusicPosition)          \
  X(GetMusicPosition)
#define KAKERA_TTF_CALLS(X)                                                                                     \
  X(Init) X(WasInit) X(Quit) X(OpenFontIndex) X(CloseFont) X(FontHeight) X(FontLineSkip) X(RenderUTF8_Blended) \
  X(SetFontHinting) X(SetFontOutline) X(SetFontSize) X(SetFontStyle) X(SizeUTF8)
#define KAKERA_FONTCONFIG_CALLS(X)                                                                           \
  X(Init) X(Fini) X(NameParse) X(PatternAddInteger) X(ConfigSubstitute) X(DefaultSubstitute) X(FontMatch) \
  X(PatternDestroy) X(PatternGetString) X(PatternGetInteger) X(PatternGetCharSet) X(CharSetHasChar)

#ifdef __EMSCRIPTEN__
#define KAKERA_CALL_SLOT(prefix, name) decltype(&::prefix##name) name = &::prefix##name;
#else
#define KAKERA_CALL_SLOT(prefix, name) decltype(&::prefix##name) name = nullptr;
#endif
#define KAKERA_MIX_SLOT(name) KAKERA_CALL_SLOT(Mix_, name)
#define KAKERA_TTF_SLOT(name) KAKERA_CALL_SLOT(TTF_, name)
#define KAKERA_FC_SLOT(name) KAKERA_CALL_SLOT(Fc, name)

struct SdlMixerCalls {
  KAKERA_MIXER_CALLS(KAKERA_MIX_SLOT)
};
struct SdlTtfCalls {
  KAKERA_TTF_CALLS(KAKERA_TTF_SLOT)
};
extern SdlMixerCalls sdlMixer;
extern SdlTtfCalls sdlTtf;
#ifndef __EMSCRIPTEN__
struct SdlFontconfigCalls {
  KAKERA_FONTCONFIG_CALLS(KAKERA_FC_SLOT)
};
extern SdlFontconfigCalls sdlFontconfig;
#endif

// Each fills its table (once; any thread, but one loader at a time). The library is
// the system's (libSDL2_mixer-2.0.so.0, libSDL2_ttf-2.0.so.0, libfontconfig.so.1)
// or, for tests, the file that KAKERA_MIXER_LIBRARY or KAKERA_TEXT_LIBRARY names.
// False when it cannot be loaded or lacks a call, with the reason in why.
bool sdlMixerLoad(char* why, size_t whySize);
bool sdlTtfLoad(char* why, size_t whySize);
bool sdlFontconfigLoad(char* why, size_t whySize);
