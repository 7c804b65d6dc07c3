// sdl_mixer_calls.h: the SDL_mixer calls the kit's sound makes, reached through a
// table that sdlMixerLoad fills. On the desktop the mixer library is loaded at run
// time (dlopen) on the decoding thread while the window and renderer start: linked,
// it and its codec libraries (FluidSynth with GLib and JACK, ModPlug, Opus, ...) are
// loaded, relocated and set up on the main thread before main. A page links
// SDL_mixer into the program, and the table holds the functions themselves.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>

// Every mixer function the kit calls, by its name without the Mix_ prefix.
#define KAKERA_MIXER_CALLS(X)                                                                                         \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadWAV_RW) X(LoadMUS) X(FreeChunk) X(FreeMusic) \
  X(PlayChannelTimed) X(PlayMusic) X(HaltChannel) X(HaltMusic) X(Pause) X(Resume) X(Paused) X(Playing)              \
  X(PauseMusic) X(ResumeMusic) X(PausedMusic) X(PlayingMusic) X(Volume) X(VolumeMusic) X(SetMusicPosition)          \
  X(GetMusicPosition)

struct SdlMixerCalls {
#ifdef __EMSCRIPTEN__
#define KAKERA_MIXER_CALL(name) decltype(&::Mix_##name) name = &::Mix_##name;
#else
#define KAKERA_MIXER_CALL(name) decltype(&::Mix_##name) name = nullptr;
#endif
  KAKERA_MIXER_CALLS(KAKERA_MIXER_CALL)
#undef KAKERA_MIXER_CALL
};
extern SdlMixerCalls sdlMixer;

// Fills sdlMixer (once; any thread). The library is libSDL2_mixer-2.0.so.0, or the
// file that KAKERA_MIXER_LIBRARY names (tests). False when it cannot be loaded or
// lacks a call, with the reason in why.
bool sdlMixerLoad(char* why, size_t whySize);
