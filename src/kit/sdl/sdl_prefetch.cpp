// Decoding the game's pictures and sound effects on a second thread while the
// window and its renderer start.
//
// Starting SDL's OpenGL renderer on Mesa's llvmpipe costs about a quarter of a
// second of loading and compiling, and decoding every picture and effect about
// another 150 ms; done one after the other they make the start-up slow. So kitInit
// lists image/*.png and the effects under sound/ (not the streamed .ogg music),
// and a worker thread decodes them while the renderer starts. The first
// gfxLoadImage or sndLoad waits for the worker; from then on only the main thread
// touches the results: a load takes the decoded picture or sound of its file, or
// decodes it itself when there is none (a file loaded twice, a file elsewhere, a
// file the worker could not decode, which then gets its message from the load).
// Whatever was decoded and never asked for is freed after the first frame.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
struct Prefetched {
  std::string full;                // resolved path
  bool sound = false;
  SDL_Surface* surface = nullptr;  // pictures
  Mix_Chunk* chunk = nullptr;      // sound effects
};

std::vector<Prefetched> items;
std::thread worker;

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
    bool wanted = sounds ? (hasSuffix(e->d_name, ".mp3") || hasSuffix(e->d_name, ".wav"))
                         : hasSuffix(e->d_name, ".png");
    if (!wanted) continue;
    Prefetched p;
    p.full = std::string(dirPath) + "/" + e->d_name;
    p.sound = sounds;
    items.push_back(std::move(p));
  }
  closedir(dir);
}

void decodeAll() {
  for (Prefetched& p : items) {
    if (p.sound)
      p.chunk = Mix_LoadWAV(p.full.c_str());
    else
      p.surface = sdlDecodeImage(p.full.c_str(), nullptr);
  }
}
}  // namespace

void sdlPrefetchStart(bool sounds) {
#ifdef __EMSCRIPTEN__
  return;  // a page has no second thread: each load decodes its own file
#endif
  if (worker.joinable()) return;
  items.clear();
  listFolder("image", false);
  if (sounds) listFolder("sound", true);
  if (items.empty()) return;
  worker = std::thread(decodeAll);
}

void sdlPrefetchJoin() {
  if (worker.joinable()) worker.join();
}

SDL_Surface* sdlPrefetchTakeImage(const char* full) {
  sdlPrefetchJoin();
  for (Prefetched& p : items)
    if (!p.sound && p.surface && p.full == full) {
      SDL_Surface* s = p.surface;
      p.surface = nullptr;
      return s;
    }
  return nullptr;
}

Mix_Chunk* sdlPrefetchTakeSound(const char* full) {
  sdlPrefetchJoin();
  for (Prefetched& p : items)
    if (p.sound && p.chunk && p.full == full) {
      Mix_Chunk* c = p.chunk;
      p.chunk = nullptr;
      return c;
    }
  return nullptr;
}

void sdlPrefetchRelease() {
  sdlPrefetchJoin();
  for (Prefetched& p : items) {
    if (p.surface) SDL_FreeSurface(p.surface);
    if (p.chunk) Mix_FreeChunk(p.chunk);
  }
  items.clear();
  items.shrink_to_fit();
}
