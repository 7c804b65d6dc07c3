// Turned pictures kept for the software renderer.
//
// SDL's software renderer draws a turned or mirrored copy in steps: it makes a new
// picture the size of the turned rectangle, scales the part into it when needed,
// turns it pixel by pixel, and blends the result, transparent corners included,
// into the output. A game draws most of its turned sprites at the same angle frame
// after frame (a shot keeps its heading, an enemy its facing), so here a part drawn
// again at the same size, angle and mirroring is turned once: SDL itself turns it
// into a scratch picture (blending off, no colour or alpha mods, so the scratch
// holds exactly the picture SDL would have blended), the smallest rectangle holding
// its pixels that are not fully transparent is kept as a texture, and later copies
// blend that texture, unturned, with the copy's own blend mode and mods. Under
// blending and adding, a fully transparent pixel leaves the output as it is, so the
// output is the same pixel for pixel.
//
// SDL places a turned copy by the whole-pixel part of its rectangle (the fraction
// only moves the centre it turns about, which the kept picture was turned about
// too), so a kept picture is placed at that position plus its own offset. Kept
// pictures are dropped when unused for a while and when the kit ends; a part seen
// only once (a sprite that spins) is drawn by SDL as before.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "kit/sdl/sdl_kit_internal.h"

namespace {
struct Key {
  SDL_Texture* texture;
  SDL_Rect src;
  float w, h;
  double angle;
  int flip;
  bool operator==(const Key& o) const {
    return texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
           std::memcmp(&w, &o.w, sizeof w) == 0 && std::memcmp(&h, &o.h, sizeof h) == 0 &&
           std::memcmp(&angle, &o.angle, sizeof angle) == 0 && flip == o.flip;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    Uint64 a = 0, b = 0, c = 0;
    std::memcpy(&a, &k.angle, sizeof a);
    std::memcpy(&b, &k.w, sizeof k.w);
    std::memcpy(&c, &k.h, sizeof k.h);
    Uint64 v = reinterpret_cast<uintptr_t>(k.texture);
    for (Uint64 x : {a, b << 32 | c, static_cast<Uint64>(static_cast<Uint32>(k.src.x)) << 32 | static_cast<Uint32>(k.src.y),
                     static_cast<Uint64>(static_cast<Uint32>(k.src.w)) << 32 | static_cast<Uint32>(k.src.h),
                     static_cast<Uint64>(k.flip)})
      v = (v ^ x) * 0x9E3779B97F4A7C15ull + (v >> 29);
    return static_cast<size_t>(v);
  }
};

struct Kept {
  SDL_Texture* texture = nullptr;  // nullptr: seen once, not turned yet (or nothing visible)
  bool made = false;               // turned: texture, or nothing to draw when nullptr
  int dx = 0, dy = 0;              // the kept picture's corner from the copy's whole-pixel position
  int w = 0, h = 0;
  unsigned lastUsed = 0;
};

// A sprite seen once is forgotten after this many frames; a kept picture unused this
// long is dropped. Kept pixels are limited (a game with thousands of different
// angles would otherwise fill memory): past the limit parts are drawn by SDL.
constexpr unsigned SEEN_FRAMES = 8;
constexpr unsigned KEPT_FRAMES = 120;
constexpr size_t KEPT_PIXELS_MAX = size_t{4} << 20;
constexpr size_t ENTRIES_MAX = 16384;

std::unordered_map<Key, Kept, KeyHash> kept;
size_t keptPixels = 0;
unsigned frame = 0;
SDL_Texture* scratch = nullptr;
int scratchSize = 0;
std::vector<Uint32> readBack;

void drop(Kept& k) {
  if (k.texture) {
    sdlRecordDestroyTexture(k.texture);
    keptPixels -= static_cast<size_t>(k.w) * static_cast<size_t>(k.h);
  }
  k = Kept{};
}

// Turns the part into the scratch picture with SDL and keeps the smallest rectangle
// of it that holds a visible pixel. False when SDL cannot (no render targets).
bool turn(const Key& key, Kept* out) {
  SDL_Renderer* r = sdlRenderer;
  // The turned rectangle lies within half its diagonal of its centre.
  float half = 0.5f * std::sqrt(key.w * key.w + key.h * key.h);
  int margin = static_cast<int>(std::ceil(half)) + 2;
  int need = margin + static_cast<int>(std::ceil(0.5f * std::max(key.w, key.h) + half)) + 4;
  if (need > scratchSize) {
    if (scratch) SDL_DestroyTexture(scratch);
    scratchSize = std::max(need, 128);
    scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scratchSize, scratchSize);
    if (!scratch) {
      scratchSize = 0;
      return false;
    }
  }
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, scratch) != 0) return false;
  SDL_Rect area{0, 0, need, need};
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderFillRect(r, &area);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
  SDL_GetTextureBlendMode(key.texture, &mode);
  SDL_GetTextureColorMod(key.texture, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(key.texture, &ca);
  SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(key.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(key.texture, 255);
  SDL_SetTextureScaleMode(key.texture, SDL_ScaleModeNearest);  // as a copy at scale 1 samples
  SDL_FRect at{static_cast<float>(margin), static_cast<float>(margin), key.w, key.h};
  int drawn = SDL_RenderCopyExF(r, key.texture, &key.src, &at, key.angle, nullptr,
                                static_cast<SDL_RendererFlip>(key.flip));
  readBack.resize(static_cast<size_t>(need) * static_cast<size_t>(need));
  bool ok = drawn == 0 && SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, readBack.data(),
                                               need * static_cast<int>(sizeof(Uint32))) == 0;
  SDL_SetTextureBlendMode(key.texture, mode);
  SDL_SetTextureColorMod(key.texture, cr, cg, cb);
  SDL_SetTextureAlphaMod(key.texture, ca);
  SDL_SetRenderTarget(r, before);
  if (!ok) return false;
  int x0 = need, y0 = need, x1 = -1, y1 = -1;
  for (int y = 0; y < need; ++y) {
    const Uint32* row = &readBack[static_cast<size_t>(y) * static_cast<size_t>(need)];
    for (int x = 0; x < need; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  out->made = true;
  if (x1 < x0) return true;  // nothing visible: nothing to draw
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t || SDL_UpdateTexture(t, nullptr, &readBack[static_cast<size_t>(y0) * static_cast<size_t>(need) + x0],
                              need * static_cast<int>(sizeof(Uint32))) != 0) {
    if (t) SDL_DestroyTexture(t);
    out->made = false;
    return false;
  }
  out->texture = t;
  out->dx = x0 - margin;
  out->dy = y0 - margin;
  out->w = w;
  out->h = h;
  keptPixels += static_cast<size_t>(w) * static_cast<size_t>(h);
  return true;
}
// Whether a kept picture, blended unturned, gives exactly the pixels SDL gives when it
// turns and blends the part itself. SDL 2.26's software renderer does; SDL2 over SDL3
// blends a turned copy with its own rounding, where a kept picture would be off by one
// here and there. Found out once per start by drawing a small part both ways, in both
// blend modes, with mods, over a backdrop; where the two differ SDL turns every copy.
int keptAgrees = -1;  // -1 not yet known

bool drawProbe(SDL_Texture* target, SDL_Texture* backdrop, SDL_Texture* part, const Key& key, SDL_BlendMode mode,
               const Kept* k, std::vector<Uint32>* out, int size) {
  SDL_Renderer* r = sdlRenderer;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, target) != 0) return false;
  SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
  bool ok = SDL_RenderCopy(r, backdrop, nullptr, nullptr) == 0;
  SDL_FRect dst{9.5f, 11.25f, key.w, key.h};
  SDL_Texture* drawn = k ? k->texture : part;
  SDL_SetTextureBlendMode(drawn, mode);
  SDL_SetTextureColorMod(drawn, 200, 120, 40);
  SDL_SetTextureAlphaMod(drawn, 170);
  if (k) {
    SDL_FRect at{static_cast<float>(static_cast<int>(dst.x) + k->dx), static_cast<float>(static_cast<int>(dst.y) + k->dy),
                 static_cast<float>(k->w), static_cast<float>(k->h)};
    ok = ok && SDL_RenderCopyF(r, drawn, nullptr, &at) == 0;
  } else {
    ok = ok && SDL_RenderCopyExF(r, drawn, &key.src, &dst, key.angle, nullptr, static_cast<SDL_RendererFlip>(key.flip)) == 0;
  }
  SDL_Rect area{0, 0, size, size};
  out->resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  ok = ok && SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, out->data(), size * static_cast<int>(sizeof(Uint32))) == 0;
  SDL_SetRenderTarget(r, before);
  return ok;
}

bool probeKeptAgrees() {
  SDL_Renderer* r = sdlRenderer;
  constexpr int SIZE = 48, PW = 13, PH = 9;
  std::vector<Uint32> pixels(SIZE * SIZE);
  for (int i = 0; i < SIZE * SIZE; ++i)  // a backdrop of many colours
    pixels[i] = 0xff000000u | (static_cast<Uint32>(i * 37 % 256) << 16) | (static_cast<Uint32>(i * 11 % 256) << 8) |
                static_cast<Uint32>(i * 5 % 256);
  SDL_Texture* backdrop = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, SIZE, SIZE);
  SDL_Texture* part = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, PW, PH);
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, SIZE, SIZE);
  bool agrees = backdrop && part && target && SDL_UpdateTexture(backdrop, nullptr, pixels.data(), SIZE * 4) == 0;
  std::vector<Uint32> partPixels(PW * PH);
  for (int i = 0; i < PW * PH; ++i)  // every alpha from clear to solid
    partPixels[i] = (static_cast<Uint32>(i * 29 % 256) << 24) | (static_cast<Uint32>(255 - i * 7 % 256) << 16) |
                    (static_cast<Uint32>(i * 53 % 256) << 8) | 0x80u;
  agrees = agrees && SDL_UpdateTexture(part, nullptr, partPixels.data(), PW * 4) == 0;
  if (agrees) SDL_SetTextureScaleMode(part, SDL_ScaleModeNearest);
  for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
    if (!agrees) break;
    Key key{part, SDL_Rect{0, 0, PW, PH}, 18.0f, 12.0f, 33.0, SDL_FLIP_HORIZONTAL};
    Kept k;
    std::vector<Uint32> bySdl, byKept;
    agrees = turn(key, &k) && k.texture && drawProbe(target, backdrop, part, key, mode, nullptr, &bySdl, SIZE) &&
             drawProbe(target, backdrop, part, key, mode, &k, &byKept, SIZE) && bySdl == byKept;
    drop(k);
  }
  for (SDL_Texture* t : {backdrop, part, target})
    if (t) SDL_DestroyTexture(t);
  return agrees;
}
}  // namespace

bool sdlTurnedAgrees() {
  if (keptAgrees < 0 && sdlRenderer) keptAgrees = probeKeptAgrees() ? 1 : 0;
  return keptAgrees == 1;
}

bool sdlTurnedCopy(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color mods, const SDL_Rect& src,
                   const SDL_FRect& dst, double angleDeg, int flip) {
  if (!sdlRenderer || (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD)) return false;
  if (angleDeg == 0.0 && flip == 0) return false;
  if (!sdlTurnedAgrees()) return false;
  // Whole-pixel positions within int range, and no renderer scale (a scaled output
  // turns the scaled part).
  if (!(std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f && dst.w >= 1.0f && dst.h >= 1.0f && dst.w < 4096.0f &&
        dst.h < 4096.0f))
    return false;
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(sdlRenderer, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f) return false;
  Key key{texture, src, dst.w, dst.h, angleDeg, flip};
  auto it = kept.find(key);
  if (it == kept.end()) {
    if (kept.size() < ENTRIES_MAX) kept.emplace(key, Kept{nullptr, false, 0, 0, 0, 0, frame});
    return false;
  }
  Kept& k = it->second;
  if (!k.made) {
    if (keptPixels > KEPT_PIXELS_MAX || !turn(key, &k)) {
      k.lastUsed = frame;
      return false;
    }
  }
  k.lastUsed = frame;
  if (!k.texture) return true;
  // SDL places a copy at the whole-pixel part of its rectangle, cut toward zero.
  SDL_FRect at{static_cast<float>(static_cast<int>(dst.x) + k.dx), static_cast<float>(static_cast<int>(dst.y) + k.dy),
               static_cast<float>(k.w), static_cast<float>(k.h)};
  sdlRecordCopy(k.texture, mode, mods, SDL_Rect{0, 0, k.w, k.h}, at, 0.0, 0);
  return true;
}

void sdlTurnedNewFrame() {
  ++frame;
  if (frame % SEEN_FRAMES != 0) return;
  for (auto it = kept.begin(); it != kept.end();) {
    unsigned age = frame - it->second.lastUsed;
    if ((!it->second.made && age > SEEN_FRAMES) || age > KEPT_FRAMES) {
      drop(it->second);
      it = kept.erase(it);
    } else {
      ++it;
    }
  }
}

int sdlTurnedKeptCount() {
  int n = 0;
  for (const auto& [key, k] : kept) n += k.texture != nullptr;
  return n;
}

void sdlTurnedShutdown() {
  for (auto& [key, k] : kept)
    if (k.texture) SDL_DestroyTexture(k.texture);
  kept.clear();
  keptPixels = 0;
  frame = 0;
  if (scratch) SDL_DestroyTexture(scratch);
  scratch = nullptr;
  scratchSize = 0;
  readBack = {};
  keptAgrees = -1;  // the next start may have another renderer
}
