// The SDL adapter's sound, on SDL_mixer.
//
// Each sound handle owns its play buffers as mixer channels reserved for it alone,
// and its own decoded copy of the file, so two handles loaded from one file never
// cut each other off. A play when every buffer sounds restarts the buffer that
// started longest ago. Stopping pauses the handle's channels, so a play without
// rewinding resumes where the sound stopped.
//
// Ogg files are the game's music: fully decoded they cost about 0.2 s and 20 MB
// each at start-up, so they are streamed (Mix_Music) instead. The mixer streams one
// music at a time, which is all the game asks of them: a music handle that starts
// stops the one playing, whose position is remembered for a later resume.
//
// In a window the decoding thread loads the mixer library and opens the device
// while the renderer starts (sdl_prefetch.cpp); the first sound call waits for it,
// so no call made before the device is ready is lost. A browser page has no second
// thread: there the device opens after the title has been shown (sdlSoundOpenLate),
// and until then a load keeps its file's path and the music asked for is remembered.
// Making the page's audio context and decoding the effects take about half a second
// of its one thread, and the browser holds sound until the first key press anyway.
#include <SDL.h>

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "kit/sdl/sdl_libraries.h"

namespace {
constexpr int MAX_SOUNDS = 512;
constexpr int MAX_BUFFERS = 8;
constexpr int FULL_VOLUME = 255;

struct Sound {
  Mix_Chunk* chunk = nullptr;  // effects: decoded in full
  Mix_Music* music = nullptr;  // music: streamed
  bool silent = false;         // loaded without an audio device: every call does nothing
  int firstChannel = 0;
  int buffers = 0;
  int volume = FULL_VOLUME;
  uint64_t startedAt[MAX_BUFFERS] = {};
  double stoppedAt = -1.0;  // music: seconds where it was stopped, -1 none
  std::string later;        // a page: the file, while the device opens later
};

enum class Device { Closed, Opening, Later, Open };

std::vector<Sound> sounds;
Device device = Device::Closed;
// What opening the device on the decoding thread gave; read after waiting for it.
bool openedElsewhere = false;
char openProblem[1200] = "";  // the "Sound off" line, "" when the device opened
int channelsInUse = 0;
int currentMusic = 0;  // handle whose stream the mixer plays (or holds paused)
// A page, before the device opened: the music last played (0: none) and how.
int laterMusic = 0, laterMode = 0, laterFromStart = 0;
uint64_t playCounter = 0;

Sound* soundOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(sounds.size())) return nullptr;
  return &sounds[handle - 1];
}

// The player's loudness (0..10 each) and the mute key, over what the game set.
constexpr int MASTER_FULL = 10;
int masterMusic = MASTER_FULL, masterEffects = MASTER_FULL;
bool muted = false;

// The mixer's volume of a game volume at a master level: at level 10 exactly the
// game's own (v * 128 / 255, as ever; times 10 over 10 floors to the same value).
int mixerVolume(int volume, int master) {
  if (muted) return 0;
  return volume * MIX_MAX_VOLUME * master / (FULL_VOLUME * MASTER_FULL);
}
int effectsVolume(int volume) { return mixerVolume(volume, masterEffects); }
int musicVolume(int volume) { return mixerVolume(volume, masterMusic); }

bool isMusicFile(const char* path) {
  size_t n = std::strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".ogg") == 0;
}

void formatMessage(char* line, size_t size, const char* what, const char* path, const char* why) {
  std::snprintf(line, size, "%s: %s%s%s%s", what, path, why ? " (" : "", why ? why : "", why ? ")" : "");
}

void message(const char* what, const char* path, const char* why) {
  char line[1200];
  formatMessage(line, sizeof line, what, path, why);
  dbgPrint(line);
}

bool channelSounding(int ch) { return sdlMixer.Playing(ch) && !sdlMixer.Paused(ch); }
bool channelStopped(int ch) { return sdlMixer.Playing(ch) && sdlMixer.Paused(ch); }

// ALSA's library writes its own errors straight to stderr: eight lines on a machine
// without a sound card, before SDL reports the failure that our one line gives. So
// while the device opens, stderr goes to a temporary file, and afterwards its lines
// are passed on, all but ALSA's when the device could not be opened.
class AlsaNoiseFilter {
 public:
  AlsaNoiseFilter() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = file_ ? dup(STDERR_FILENO) : -1;
    if (saved_ >= 0 && dup2(fileno(file_), STDERR_FILENO) >= 0) return;
    if (saved_ >= 0) close(saved_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    saved_ = -1;
  }
  // Puts stderr back and passes on what was written meanwhile.
  void finish(bool deviceOpened) {
    if (!file_) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::rewind(file_);
    char* line = nullptr;
    size_t size = 0;
    while (getline(&line, &size, file_) > 0)
      if (deviceOpened || std::strncmp(line, "ALSA lib ", 9) != 0) std::fputs(line, stderr);
    std::free(line);
    std::fclose(file_);
    file_ = nullptr;
  }
  ~AlsaNoiseFilter() { finish(true); }
  AlsaNoiseFilter(const AlsaNoiseFilter&) = delete;
  AlsaNoiseFilter& operator=(const AlsaNoiseFilter&) = delete;

 private:
  FILE* file_ = nullptr;
  int saved_ = -1;
};
}  // namespace

namespace {
// Loads the mixer and opens the device (on any thread: nothing here touches the
// sounds or the on-screen log). False with the "Sound off" line in problem.
bool openDevice(char* problem, size_t size) {
  char why[1000];
  if (!sdlMixerLoad(why, sizeof why)) {
    formatMessage(problem, size, "Sound off", "the sound library could not be loaded", why);
    return false;
  }
  AlsaNoiseFilter alsaNoise;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    alsaNoise.finish(false);
    formatMessage(problem, size, "Sound off", "no audio device", SDL_GetError());
    return false;
  }
  sdlMixer.Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (sdlMixer.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    alsaNoise.finish(false);
    formatMessage(problem, size, "Sound off", "the audio device could not be opened", SDL_GetError());
    sdlMixer.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdlMixer.AllocateChannels(0);
  problem[0] = '\0';
  return true;
}

void deviceOpened(bool opened, const char* problem) {
  device = opened ? Device::Open : Device::Closed;
  channelsInUse = 0;
  if (opened) sounds.reserve(64);
  if (problem[0] == '\0') return;
  // The terminal gets the sound library's own words; the picture only the game's
  // ("Sound off: no audio device"), not the library's raw error.
  std::fprintf(stderr, "%s\n", problem);
  const char* raw = std::strstr(problem, " (");
  const std::string shown(problem, raw ? static_cast<size_t>(raw - problem) : std::strlen(problem));
  sdlLogShow(shown.c_str());
}

// Whether the device is open, waiting first for the decoding thread when it opens it.
bool deviceOpen() {
  if (device == Device::Opening) {
    sdlPrefetchWaitForSound();
    deviceOpened(openedElsewhere, openProblem);
  }
  return device == Device::Open;
}
}  // namespace

void sdlSoundInit() {
#ifdef __EMSCRIPTEN__
  device = Device::Later;
  laterMusic = 0;
  return;
#endif
  char problem[1200];
  bool opened = openDevice(problem, sizeof problem);
  deviceOpened(opened, problem);
}

void sdlSoundOpenElsewhere() {
  device = Device::Opening;
  openedElsewhere = false;
  openProblem[0] = '\0';
}

bool sdlSoundOpenNow() {
  openedElsewhere = openDevice(openProblem, sizeof openProblem);
  return openedElsewhere;
}

void sdlSoundSettle() { deviceOpen(); }

namespace {
// Decodes the file at full into s with the device open (music streamed, effects in
// full on channels of their own); false with the message, naming path, when it cannot.
bool decodeSound(Sound& s, const char* full, const char* path) {
  if (isMusicFile(path)) {
    s.music = sdlPrefetchTakeMusic(full);
    if (!s.music) s.music = sdlMixer.LoadMUS(full);
    if (!s.music) message("Sound not loaded", path, SDL_GetError());
    return s.music != nullptr;
  }
  s.chunk = sdlPrefetchTakeSound(full);
  if (!s.chunk) s.chunk = sdlMixer.LoadWAV_RW(SDL_RWFromFile(full, "rb"), 1);
  if (!s.chunk) {
    message("Sound not loaded", path, SDL_GetError());
    return false;
  }
  s.firstChannel = channelsInUse;
  channelsInUse += s.buffers;
  sdlMixer.AllocateChannels(channelsInUse);
  for (int i = 0; i < s.buffers; ++i) sdlMixer.Volume(s.firstChannel + i, effectsVolume(FULL_VOLUME));
  return true;
}
}  // namespace

void sdlSoundOpenLate() {
  if (device != Device::Later) return;
  char problem[1200];
  deviceOpened(openDevice(problem, sizeof problem), problem);
  for (Sound& s : sounds) {
    if (s.later.empty()) continue;
    const std::string full = std::move(s.later);
    s.later.clear();
    s.silent = device != Device::Open || !decodeSound(s, full.c_str(), full.c_str());
  }
  if (laterMusic != 0) sndPlay(laterMusic, laterMode, laterFromStart);
  laterMusic = 0;
}

void sdlSoundShutdown() {
  const bool audioOpen = deviceOpen();
  if (audioOpen) {
    sdlMixer.HaltChannel(-1);
    sdlMixer.HaltMusic();
  }
  for (Sound& s : sounds) {
    if (s.chunk) sdlMixer.FreeChunk(s.chunk);
    if (s.music) sdlMixer.FreeMusic(s.music);
  }
  sounds.clear();
  currentMusic = 0;
  channelsInUse = 0;
  if (audioOpen) {
    sdlMixer.CloseAudio();
    sdlMixer.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device = Device::Closed;
}

bool sdlKitAudioOpen() { return deviceOpen(); }

int sdlKitSoundPlayingBuffers(int handle) {
  Sound* s = soundOf(handle);
  if (!s || !deviceOpen()) return 0;
  if (s->music) return currentMusic == handle && sdlMixer.PlayingMusic() && !sdlMixer.PausedMusic() ? 1 : 0;
  int n = 0;
  for (int i = 0; i < s->buffers; ++i)
    if (channelSounding(s->firstChannel + i)) ++n;
  return n;
}

int sndLoad(const char* path, int buffers) {
  if (!path || buffers < 1) return -1;
  if (static_cast<int>(sounds.size()) >= MAX_SOUNDS) {
    message("Sound not loaded", path, "too many sounds");
    return -1;
  }
  char full[2048];
  if (!kitResolvePath(path, full, sizeof full)) return -1;
  Sound s;
  s.buffers = buffers < MAX_BUFFERS ? buffers : MAX_BUFFERS;
  if (!deviceOpen()) {
    // No device: a file that is there gets a handle that does nothing. A page keeps
    // the file for the device that opens later.
    FILE* f = std::fopen(full, "rb");
    if (!f) {
      message("Sound not loaded", path, "no such file");
      return -1;
    }
    std::fclose(f);
    if (device == Device::Later)
      s.later = full;
    else
      s.silent = true;
  } else if (!decodeSound(s, full, path)) {
    return -1;
  }
  sounds.push_back(s);
  return static_cast<int>(sounds.size());
}

void sndSetVolume(int volume, int sound) {
  Sound* s = soundOf(sound);
  if (!s) return;
  s->volume = volume < 0 ? 0 : volume > FULL_VOLUME ? FULL_VOLUME : volume;
  if (!deviceOpen() || s->silent) return;
  if (s->chunk)
    for (int i = 0; i < s->buffers; ++i) sdlMixer.Volume(s->firstChannel + i, effectsVolume(s->volume));
  if (s->music && currentMusic == sound) sdlMixer.VolumeMusic(musicVolume(s->volume));
}

void sndPlay(int sound, int mode, int fromStart) {
  Sound* s = soundOf(sound);
  if (s && device == Device::Later && isMusicFile(s->later.c_str())) {
    laterMusic = sound;
    laterMode = mode;
    laterFromStart = fromStart;
  }
  if (!s || !deviceOpen() || s->silent) return;
  int loops = mode == SND_LOOP ? -1 : 0;
  if (s->music) {
    if (currentMusic == sound && !fromStart && sdlMixer.PlayingMusic()) {
      if (sdlMixer.PausedMusic()) sdlMixer.ResumeMusic();
      return;  // sounding already: a play without rewinding leaves it as it is
    }
    double resumeAt = fromStart ? -1.0 : s->stoppedAt;
    if (sdlMixer.PlayMusic(s->music, loops) != 0) {
      message("Music not played", "", SDL_GetError());
      return;
    }
    currentMusic = sound;
    sdlMixer.VolumeMusic(musicVolume(s->volume));
    if (resumeAt > 0.0) sdlMixer.SetMusicPosition(resumeAt);
    s->stoppedAt = -1.0;
    return;
  }
  if (!fromStart) {
    for (int i = 0; i < s->buffers; ++i) {
      int ch = s->firstChannel + i;
      if (channelStopped(ch)) {
        sdlMixer.Resume(ch);
        return;
      }
    }
  } else {
    for (int i = 0; i < s->buffers; ++i)  // stopped buffers are forgotten when the sound restarts
      if (channelStopped(s->firstChannel + i)) sdlMixer.HaltChannel(s->firstChannel + i);
  }
  int pick = -1;
  for (int i = 0; i < s->buffers && pick < 0; ++i)
    if (!sdlMixer.Playing(s->firstChannel + i)) pick = i;
  if (pick < 0) {
    pick = 0;
    for (int i = 1; i < s->buffers; ++i)
      if (s->startedAt[i] < s->startedAt[pick]) pick = i;
  }
  int ch = s->firstChannel + pick;
  sdlMixer.HaltChannel(ch);
  sdlMixer.Volume(ch, effectsVolume(s->volume));
  if (sdlMixer.PlayChannelTimed(ch, s->chunk, loops, -1) < 0) return;
  s->startedAt[pick] = ++playCounter;
}

void sndStop(int sound) {
  Sound* s = soundOf(sound);
  if (device == Device::Later && laterMusic == sound) laterMusic = 0;
  if (!s || !deviceOpen() || s->silent) return;
  if (s->music) {
    if (currentMusic == sound && sdlMixer.PlayingMusic() && !sdlMixer.PausedMusic()) {
      s->stoppedAt = sdlMixer.GetMusicPosition(s->music);
      sdlMixer.PauseMusic();
    }
    return;
  }
  for (int i = 0; i < s->buffers; ++i)
    if (channelSounding(s->firstChannel + i)) sdlMixer.Pause(s->firstChannel + i);
}

namespace {
// Every sound's volume again, after the master levels or the mute changed.
void applyMasterVolumes() {
  if (device != Device::Open) return;
  for (size_t h = 1; h <= sounds.size(); ++h) {
    const Sound& s = sounds[h - 1];
    if (s.silent) continue;
    if (s.chunk)
      for (int i = 0; i < s.buffers; ++i) sdlMixer.Volume(s.firstChannel + i, effectsVolume(s.volume));
    if (s.music && currentMusic == static_cast<int>(h)) sdlMixer.VolumeMusic(musicVolume(s.volume));
  }
}

int clampLevel(int level) { return level < 0 ? 0 : level > MASTER_FULL ? MASTER_FULL : level; }
}  // namespace

void sndSetMasterVolumes(int music, int effects) {
  masterMusic = clampLevel(music);
  masterEffects = clampLevel(effects);
  applyMasterVolumes();
}

void sndSetMuted(int on) {
  muted = on != 0;
  applyMasterVolumes();
}

int sndMuted() { return muted ? 1 : 0; }
