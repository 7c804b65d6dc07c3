// Decoding the game's pictures and sound effects, opening its music streams and
// starting the sound, on a second thread while the window and its renderer start.
//
// Starting SDL's OpenGL renderer on Mesa's llvmpipe costs about a quarter of a
// second of loading and compiling, and decoding every picture and effect about
// another 150 ms; done one after the other they make the start-up slow. So kitInit
// lists image/*.png and the sounds under sound/ (effects decoded in full, .ogg
// music opened as streams), and a worker thread decodes them while the renderer
// starts. The first gfxLoadImage or sndLoad waits for the worker; from then on only
// the main thread touches the results: a load takes the decoded picture or sound of
// its file, or decodes it itself when there is none (a file loaded twice, a file
// elsewhere, a file the worker could not decode, which then gets its message from
// the load).
// Whatever was decoded and never asked for is freed after the first frame.
//
// The thread works in four steps, and each waiting call waits only for the step it
// needs: the pictures (the first gfxLoadImage), SDL_ttf loaded (the text set-up at
// the end of kitInit; see sdl_text.cpp), the mixer library loaded and the audio
// device opened (the first sound call; see sdl_sound.cpp), then the effects, which
// need the open device to be converted to its format, and the music streams
// (sndLoad). Loading SDL_ttf and SDL_mixer here keeps them and the libraries they
// bring, a good part of what the game's start-up adds to an empty window's, off the
// main thread (sdl_libraries.h). The pictures go first: by then the main thread is
// usually past loading the OpenGL driver, so the two threads seldom queue for the
// dynamic loader's lock. It is an SDL thread: SDL keeps per-thread data (its error
// message) for the threads that call it, and frees it only for the threads it
// started.
#include <SDL.h>
#include <dirent.h>
#include <strings.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "kit/sdl/sdl_libraries.h"

namespace {
struct Prefetched {
  std::string full;                // resolved path
  enum Kind { PICTURE, EFFECT, MUSIC } kind = PICTURE;
  SDL_Surface* surface = nullptr;  // pictures
  Mix_Chunk* chunk = nullptr;      // sound effects
  Mix_Music* music = nullptr;      // music streams
};

enum Step { STARTED, PICTURES_DONE, TEXT_LOADED, SOUND_OPENED, ALL_DONE };

std::vector<Prefetched> items;
SDL_Thread* worker = nullptr;
std::mutex stepLock;
std::condition_variable stepDone;
Step step = ALL_DONE;

void reach(Step s) {
  {
    std::lock_guard<std::mutex> lock(stepLock);
    step = s;
  }
  stepDone.notify_all();
}

void waitFor(Step s) {
  std::unique_lock<std::mutex> lock(stepLock);
  stepDone.wait(lock, [s] { return step >= s; });
}

bool hasSuffix(const char* name, const char* suffix) {
  size_t n = std::strlen(name), s = std::strlen(suffix);
  return n > s && strcasecmp(name + n - s, suffix) == 0;
}

void listFolder(const char* folder, bool sounds) {
  char dirPath[2048];
  if (!kitResolvePath(folder, dirPath, sizeof dirPath)) return;
  DIR* dir = opendir(dirPath);
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const bool music = sounds && hasSuffix(e->d_name, ".ogg");
    const bool effect = sounds && (hasSuffix(e->d_name, ".mp3") || hasSuffix(e->d_name, ".wav"));
    if (!music && !effect && (sounds || !hasSuffix(e->d_name, ".png"))) continue;
    Prefetched p;
    p.full = std::string(dirPath) + "/" + e->d_name;
    p.kind = music ? Prefetched::MUSIC : effect ? Prefetched::EFFECT : Prefetched::PICTURE;
    items.push_back(std::move(p));
  }
  closedir(dir);
}

int effectsDelayMs = 0;  // sdlKitDelayPrefetchedEffects
int soundsTaken = 0;     // sdlKitPrefetchedSoundsTaken

int work(void*) {
  for (Prefetched& p : items)
    if (p.kind == Prefetched::PICTURE) p.surface = sdlDecodeImage(p.full.c_str(), nullptr);
  reach(PICTURES_DONE);
  sdlTextLoadNow();
  reach(TEXT_LOADED);
  const bool soundOpen = sdlSoundOpenNow();
  reach(SOUND_OPENED);
  if (effectsDelayMs > 0) SDL_Delay(static_cast<Uint32>(effectsDelayMs));  // tests: a slow machine
  for (Prefetched& p : items) {
    if (!soundOpen) break;
    if (p.kind == Prefetched::EFFECT)
      p.chunk = sdlMixer.LoadWAV_RW(SDL_RWFromFile(p.full.c_str(), "rb"), 1);
    else if (p.kind == Prefetched::MUSIC)
      p.music = sdlMixer.LoadMUS(p.full.c_str());
  }
  reach(ALL_DONE);
  return 0;
}
}  // namespace

bool sdlPrefetchStart() {
#ifdef __EMSCRIPTEN__
  return false;  // a page has no second thread: each load decodes its own file
#endif
  if (worker) return false;
  items.clear();
  listFolder("image", false);
  listFolder("sound", true);
  sdlTextLoadElsewhere();
  sdlSoundOpenElsewhere();
  step = STARTED;
  worker = SDL_CreateThread(work, "kakera-decode", nullptr);
  if (!worker) work(nullptr);  // no second thread: all of it now
  return true;
}

void sdlPrefetchJoin() {
  if (worker) SDL_WaitThread(worker, nullptr);
  worker = nullptr;
}

void sdlPrefetchWaitForText() { waitFor(TEXT_LOADED); }
void sdlPrefetchWaitForSound() { waitFor(SOUND_OPENED); }

SDL_Surface* sdlPrefetchTakeImage(const char* full) {
  waitFor(PICTURES_DONE);
  for (Prefetched& p : items)
    if (p.surface && p.full == full) {
      SDL_Surface* s = p.surface;
      p.surface = nullptr;
      return s;
    }
  return nullptr;
}

Mix_Chunk* sdlPrefetchTakeSound(const char* full) {
  waitFor(ALL_DONE);  // the effects are decoded in the last step, after the device opened
  for (Prefetched& p : items)
    if (p.chunk && p.full == full) {
      Mix_Chunk* c = p.chunk;
      p.chunk = nullptr;
      ++soundsTaken;
      return c;
    }
  return nullptr;
}

Mix_Music* sdlPrefetchTakeMusic(const char* full) {
  waitFor(ALL_DONE);
  for (Prefetched& p : items)
    if (p.music && p.full == full) {
      Mix_Music* m = p.music;
      p.music = nullptr;
      return m;
    }
  return nullptr;
}

void sdlPrefetchRelease() {
  sdlPrefetchJoin();
  for (Prefetched& p : items) {
    if (p.surface) SDL_FreeSurface(p.surface);
    if (p.chunk) sdlMixer.FreeChunk(p.chunk);
    if (p.music) sdlMixer.FreeMusic(p.music);
  }
  items.clear();
  items.shrink_to_fit();
}

void sdlKitDelayPrefetchedEffects(int ms) { effectsDelayMs = ms; }
int sdlKitPrefetchedSoundsTaken() { return soundsTaken; }
