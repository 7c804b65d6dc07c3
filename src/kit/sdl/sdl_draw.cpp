// The SDL adapter's drawing: clearing, images, primitives, blending and tint.
//
// Images are packed into atlas pages (sdl_atlas.cpp) when they are loaded. Every
// drawing is queued as triangles, and each run of one texture and one blend mode
// goes to SDL as one SDL_RenderGeometry call, the tint and the alpha as vertex
// colour (for SDL that is the same multiplication as a texture's colour and alpha
// mod). So a busy frame of several hundred sprites, lines and texts costs a few
// dozen draw calls instead of one each. Blend mode 10 (inverted source colour) and
// opaque drawing of an image with alpha under blending need other pictures of the
// same image: those are made from the kept pixels the first time they are needed.
// Primitives are triangles with a one-pixel feathered edge, so lines and circles of
// any thickness are anti-aliased.
//
// On the software renderer pictures and texts are drawn call by call from textures
// of their own: it has no draw calls to save, and one shared texture whose colour
// and alpha mods change from sprite to sprite makes it rebuild its blitter for every
// copy. With batching off (sdlKitSetBatching, for tests and the benchmarks'
// reference) everything is drawn call by call, as a plain SDL2 program does: the
// pixel test compares the two ways.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

SdlDrawState sdlDraw;

namespace {
constexpr int MAX_IMAGES = 4096;
constexpr double RADIANS_TO_DEGREES = 180.0 / 3.14159265358979323846;
constexpr size_t BATCH_VERTICES_MAX = 1 << 16;  // a longer run is sent in parts

// The pictures of one image: as loaded, alpha forced to 255 (transparent flag 0
// under blending), colours inverted with alpha kept (blend mode 10).
enum Variant { PICTURE_AS_LOADED, PICTURE_OPAQUE, PICTURE_INVERTED, PICTURE_VARIANTS };

struct Picture {
  SDL_Texture* texture = nullptr;  // an atlas page, or the picture's own texture
  int x = 0, y = 0;                // where the picture is on it
  int texW = 0, texH = 0;
};

struct Image {
  SDL_Surface* pixels = nullptr;  // as decoded, kept to make the other pictures
  Picture placed[PICTURE_VARIANTS];          // for batched drawing (made when first needed)
  SDL_Texture* own[PICTURE_VARIANTS] = {};   // for drawing call by call (made when first needed)
  bool solid = false;             // every pixel's alpha is 255: blending changes nothing
  bool failed = false;            // no texture could be made for it (said once in the log)
  // Parts of the picture drawn so far and the smallest rectangle holding every pixel
  // of each that is not fully transparent (w 0: the part is all transparent).
  std::vector<std::pair<SDL_Rect, SDL_Rect>> visible;
  int w = 0, h = 0;
};
std::vector<Image> images;
SDL_Color background{0, 0, 0, 255};
// Filled shapes get a one-pixel fading rim, except on the software renderer (tests
// and benchmarks), where every blended triangle is dear: there the rims doubled
// the time a busy frame spends on its circles.
bool featherShapes = true;
bool softwareRenderer = false;
bool batching = true;         // primitives in batches
bool texturesBatched = true;  // pictures and texts too

// Unit circle, 64 segments; smaller circles take every 2nd or 4th point.
constexpr int CIRCLE_POINTS = 64;
float unitCos[CIRCLE_POINTS], unitSin[CIRCLE_POINTS];

// The queue: triangles of one texture (nullptr for primitives) and one blend mode.
struct Batch {
  SDL_Texture* texture = nullptr;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
};
Batch batch;
std::vector<SDL_Vertex> verts;
std::vector<int> indices;

Image* imageOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(images.size())) return nullptr;
  Image* im = &images[handle - 1];
  return im->pixels ? im : nullptr;
}

int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// A PNG whose chunk claims more bytes than the file holds makes the decoder read
// and checksum gigabytes of nothing (seconds of hanging): such files are refused
// before decoding. Files that are not PNG are left to the decoder.
bool pngChunksFit(const Uint8* p, size_t size) {
  static const Uint8 SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(p, SIGNATURE, 8) != 0) return true;
  size_t at = 8;
  while (at + 12 <= size) {
    size_t length = (static_cast<size_t>(p[at]) << 24) | (static_cast<size_t>(p[at + 1]) << 16) |
                    (static_cast<size_t>(p[at + 2]) << 8) | p[at + 3];
    if (length > size - at - 12) return false;
    if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

// The pixels of a picture of the image, 32-bit ARGB; nullptr when out of memory.
SDL_Surface* variantPixels(const Image& im, int variant) {
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(im.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy || variant == PICTURE_AS_LOADED) return copy;
  SDL_LockSurface(copy);
  for (int y = 0; y < copy->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x)
      row[x] = variant == PICTURE_INVERTED ? (row[x] ^ 0x00FFFFFFu) : (row[x] | 0xFF000000u);
  }
  SDL_UnlockSurface(copy);
  return copy;
}

bool allSolid(SDL_Surface* argb) {
  SDL_LockSurface(argb);
  bool solid = true;
  for (int y = 0; y < argb->h && solid; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        solid = false;
        break;
      }
  }
  SDL_UnlockSurface(argb);
  return solid;
}

// The texture of its own of a picture, made when first needed.
SDL_Texture* ownTexture(Image& im, int variant) {
  if (!im.own[variant]) {
    if (variant == PICTURE_AS_LOADED) {
      im.own[variant] = SDL_CreateTextureFromSurface(sdlRenderer, im.pixels);
    } else if (SDL_Surface* s = variantPixels(im, variant)) {
      im.own[variant] = SDL_CreateTextureFromSurface(sdlRenderer, s);
      SDL_FreeSurface(s);
    }
  }
  return im.own[variant];
}

// Where a picture of the image is for batched drawing: on an atlas page, or (too
// big for a page) its own texture. False when it cannot be made.
bool placed(Image& im, int variant, Picture* out) {
  Picture& p = im.placed[variant];
  if (!p.texture) {
    // The decoded pixels are already in the pages' format: the picture as loaded is
    // copied from them as they are.
    bool asLoaded = variant == PICTURE_AS_LOADED && im.pixels->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* s = asLoaded ? im.pixels : variantPixels(im, variant);
    if (!s) return false;
    SdlAtlasPlace at{};
    if (sdlAtlasPlace(s, &at)) {
      p = Picture{at.texture, at.x, at.y, at.pageW, at.pageH};
    } else if (SDL_Texture* t = ownTexture(im, variant)) {
      p = Picture{t, 0, 0, im.w, im.h};
    }
    if (!asLoaded) SDL_FreeSurface(s);
    if (!p.texture) {
      if (!im.failed) {
        char line[300];
        std::snprintf(line, sizeof line, "Image not drawn: no texture for a picture of %d x %d (%s)", im.w, im.h,
                      SDL_GetError());
        dbgPrint(line);
      }
      im.failed = true;
      return false;
    }
  }
  *out = p;
  return true;
}

// The picture, blending and alpha of the image for the current draw state; false
// when the drawing would show nothing.
bool choose(const Image& im, int transparent, int* variant, SDL_BlendMode* blend, Uint8* alpha) {
  int mode = sdlDraw.blendMode;
  *variant = PICTURE_AS_LOADED;
  *blend = SDL_BLENDMODE_BLEND;
  *alpha = 255;
  switch (mode) {
    case BLEND_ALPHA: *alpha = static_cast<Uint8>(sdlDraw.blendValue); break;
    case BLEND_ADD:
      *blend = SDL_BLENDMODE_ADD;
      *alpha = static_cast<Uint8>(sdlDraw.blendValue);
      break;
    case BLEND_INVERT:
      *variant = PICTURE_INVERTED;
      *alpha = static_cast<Uint8>(sdlDraw.blendValue);
      break;
    default:  // BLEND_NONE and unknown modes draw as they are
      if (!transparent) *blend = SDL_BLENDMODE_NONE;
      break;
  }
  if (mode != BLEND_NONE && *alpha == 0) return false;
  if (!transparent && *blend != SDL_BLENDMODE_NONE && mode != BLEND_INVERT) *variant = PICTURE_OPAQUE;
  return true;
}

// The part of src that holds every pixel of the picture that is not fully
// transparent, from the image's list (scanned the first time a part is drawn). False
// when the list is full: then the part is drawn whole.
constexpr size_t VISIBLE_PARTS_MAX = 64;
bool visiblePart(Image& im, const SDL_Rect& src, SDL_Rect* out) {
  for (const auto& [part, seen] : im.visible)
    if (part.x == src.x && part.y == src.y && part.w == src.w && part.h == src.h) {
      *out = seen;
      return true;
    }
  if (im.visible.size() >= VISIBLE_PARTS_MAX || im.pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  int x0 = src.x + src.w, y0 = src.y + src.h, x1 = src.x - 1, y1 = src.y - 1;
  SDL_LockSurface(im.pixels);
  for (int y = src.y; y < src.y + src.h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(im.pixels->pixels) + y * im.pixels->pitch);
    for (int x = src.x; x < src.x + src.w; ++x)
      if ((row[x] >> 24) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  SDL_UnlockSurface(im.pixels);
  SDL_Rect seen = x1 < x0 ? SDL_Rect{src.x, src.y, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  im.visible.emplace_back(src, seen);
  *out = seen;
  return true;
}

void drawTexture(int handle, int sx, int sy, int sw, int sh, SDL_FRect dst, double angleDeg, int transparent,
                 int flipX, int flipY) {
  Image* im = imageOf(handle);
  if (!im || !sdlRenderer || sw <= 0 || sh <= 0 || sdlFrameLeftOut) return;
  if (dst.w < 0) {  // a rectangle given right to left mirrors the picture
    dst.x += dst.w;
    dst.w = -dst.w;
    flipX = !flipX;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flipY = !flipY;
  }
  if (dst.w == 0 || dst.h == 0) return;
  int variant = 0;
  SDL_BlendMode blend;
  Uint8 alpha;
  if (!choose(*im, transparent, &variant, &blend, &alpha)) return;
  SDL_Rect src{sx, sy, sw, sh};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // The software renderer turns a copy faster than it fills turned triangles (and
  // picks other source pixels): there turned and mirrored sprites go call by call.
  if (texturesBatched && !(softwareRenderer && (angleDeg != 0.0 || flip != 0))) {
    // SDL draws the part of the source inside the picture, stretched over the whole target.
    SDL_Rect whole{0, 0, im->w, im->h};
    if (!SDL_IntersectRect(&src, &whole, &src)) return;
    Picture p;
    if (!placed(*im, variant, &p)) return;
    // An opaque picture drawn at full strength covers what is under it: no blending
    // needed, and llvmpipe draws unblended triangles faster.
    if (blend == SDL_BLENDMODE_BLEND && alpha == 255 && (im->solid || variant == PICTURE_OPAQUE))
      blend = SDL_BLENDMODE_NONE;
    // Blended, fully transparent pixels change nothing: the quad covers only the
    // part's visible rectangle, on the same mapping from picture to screen (so every
    // pixel it covers samples what it sampled before), turned about the same centre.
    // SDL's software renderer steps through a stretched upright quad from its corner,
    // so there only unstretched parts are cut (its picked pixels would move).
    SDL_FPoint pivot{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
    SDL_Rect seen;
    bool unstretched = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
    if (blend != SDL_BLENDMODE_NONE && variant != PICTURE_OPAQUE && !im->solid && (unstretched || !softwareRenderer) &&
        visiblePart(*im, src, &seen) && (seen.w != src.w || seen.h != src.h)) {
      if (seen.w == 0) return;
      float kx = dst.w / static_cast<float>(src.w), ky = dst.h / static_cast<float>(src.h);
      int left = flipX ? (src.x + src.w) - (seen.x + seen.w) : seen.x - src.x;
      int top = flipY ? (src.y + src.h) - (seen.y + seen.h) : seen.y - src.y;
      dst = SDL_FRect{dst.x + left * kx, dst.y + top * ky, seen.w * kx, seen.h * ky};
      src = seen;
    }
    src.x += p.x;
    src.y += p.y;
    SDL_Color c{static_cast<Uint8>(sdlDraw.tintR), static_cast<Uint8>(sdlDraw.tintG),
                static_cast<Uint8>(sdlDraw.tintB), alpha};
    sdlDrawQuad(p.texture, p.texW, p.texH, blend, src, dst, angleDeg, flip, c, &pivot);
    return;
  }
  sdlDrawFlush();
  SDL_Texture* t = ownTexture(*im, variant);
  if (!t) return;
  SDL_Color mods{static_cast<Uint8>(sdlDraw.tintR), static_cast<Uint8>(sdlDraw.tintG),
                 static_cast<Uint8>(sdlDraw.tintB), alpha};
  // The software renderer turns a part drawn again at the same angle only once.
  if (softwareRenderer && batching && sdlTurnedCopy(t, blend, mods, src, dst, angleDeg, flip)) return;
  sdlRecordCopy(t, blend, mods, src, dst, angleDeg, flip);
}

SDL_Vertex vertex(float x, float y, SDL_Color c) { return SDL_Vertex{{x, y}, c, {0.0f, 0.0f}}; }

SDL_Color transparentOf(SDL_Color c) { return SDL_Color{c.r, c.g, c.b, 0}; }

// Appends the quad a-b-c-d (in order around it) as two triangles.
void quad(int a, int b, int c, int d) {
  indices.insert(indices.end(), {a, b, c, a, c, d});
}

// Makes the queue take triangles of texture t drawn with mode, sending what it
// holds first when that was of another texture or mode.
void useBatch(SDL_Texture* t, SDL_BlendMode mode) {
  if (!verts.empty() && (t != batch.texture || mode != batch.mode || verts.size() >= BATCH_VERTICES_MAX))
    sdlDrawFlush();
  batch.texture = t;
  batch.mode = mode;
}

// The start of a primitive of the given blend mode. SDL's software renderer draws
// additive triangles differently depending on how they pair up with the triangles
// before them in the same call (it turns pairs that make an upright rectangle into a
// box), so there an additive primitive goes to SDL alone, as when drawn call by call.
void primitiveBegins(SDL_BlendMode mode) {
  if (mode == SDL_BLENDMODE_ADD && softwareRenderer) sdlDrawFlush();
  useBatch(nullptr, mode);
}

// The end of one primitive: call by call, it goes to SDL now.
void primitiveDone() {
  if (!batching || (batch.mode == SDL_BLENDMODE_ADD && softwareRenderer)) sdlDrawFlush();
}

// Points of a circle for radius r: how many of the unit circle's points to skip.
int circleStep(double r) { return r < 6 ? 4 : r < 24 ? 2 : 1; }

// Rings around (cx, cy) at the given radii (x and y radius each), with the alpha
// of each ring given by solid[i]; neighbouring rings are joined by quads.
void rings(float cx, float cy, const float* rx, const float* ry, const bool* solid, int ringCount, double r,
           SDL_Color c) {
  int step = circleStep(r);
  int n = CIRCLE_POINTS / step;
  int base = static_cast<int>(verts.size());
  for (int k = 0; k < ringCount; ++k)
    for (int i = 0; i < n; ++i)
      verts.push_back(vertex(cx + rx[k] * unitCos[i * step], cy + ry[k] * unitSin[i * step],
                             solid[k] ? c : transparentOf(c)));
  for (int k = 0; k + 1 < ringCount; ++k)
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      quad(base + k * n + i, base + k * n + j, base + (k + 1) * n + j, base + (k + 1) * n + i);
    }
}
}  // namespace

void sdlKitSetBatching(SdlBatching how) {
  sdlDrawFlush();
  batching = how != SdlBatching::Off;
  texturesBatched = how == SdlBatching::Everything || (how == SdlBatching::Auto && !softwareRenderer);
}

bool sdlDrawTexturesBatched() { return texturesBatched; }

void sdlDrawFlush() {
  if (!verts.empty() && !indices.empty() && sdlRenderer)
    sdlRecordGeometry(batch.texture, batch.mode, verts.data(), static_cast<int>(verts.size()), indices.data(),
                      static_cast<int>(indices.size()));
  verts.clear();
  indices.clear();
}

void sdlDrawPlaceAll() {
  if (!texturesBatched) return;
  Picture p;
  for (Image& im : images)
    if (im.pixels && !im.placed[PICTURE_AS_LOADED].texture && !im.failed) placed(im, PICTURE_AS_LOADED, &p);
}

void sdlDrawRelease(SDL_Texture* t) {
  if (t && batch.texture == t) sdlDrawFlush();
}

void sdlDrawQuad(SDL_Texture* t, int texW, int texH, SDL_BlendMode mode, const SDL_Rect& src, const SDL_FRect& dst,
                 double angleDeg, int flip, SDL_Color colour, const SDL_FPoint* pivot) {
  useBatch(t, mode);
  float u0 = static_cast<float>(src.x) / static_cast<float>(texW);
  float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(texW);
  float v0 = static_cast<float>(src.y) / static_cast<float>(texH);
  float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(texH);
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  // Corners clockwise from the top left, as SDL places a copy: turned about the
  // target's centre by the angle in degrees.
  float x[4] = {0.0f, dst.w, dst.w, 0.0f}, y[4] = {0.0f, 0.0f, dst.h, dst.h};
  const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
  int base = static_cast<int>(verts.size());
  if (angleDeg == 0.0) {
    for (int k = 0; k < 4; ++k) verts.push_back(SDL_Vertex{{dst.x + x[k], dst.y + y[k]}, colour, {u[k], v[k]}});
  } else {
    float cx = pivot ? pivot->x - dst.x : dst.w * 0.5f, cy = pivot ? pivot->y - dst.y : dst.h * 0.5f;
    float radians = static_cast<float>((3.14159265358979323846 / 180.0) * angleDeg);
    float s = std::sin(radians), c = std::cos(radians);
    for (int k = 0; k < 4; ++k) {
      float px = x[k] - cx, py = y[k] - cy;
      verts.push_back(
          SDL_Vertex{{c * px - s * py + cx + dst.x, s * px + c * py + cy + dst.y}, colour, {u[k], v[k]}});
    }
  }
  quad(base, base + 1, base + 2, base + 3);
}

SDL_Surface* sdlDecodeImage(const char* full, const char** problem) {
  size_t size = 0;
  void* bytes = SDL_LoadFile(full, &size);
  const char* why = !bytes                                                      ? "cannot be read"
                    : !pngChunksFit(static_cast<const Uint8*>(bytes), size) ? "broken PNG chunks"
                                                                             : nullptr;
  SDL_Surface* loaded = nullptr;
  if (!why) {
    loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    if (!loaded) why = IMG_GetError();
  }
  SDL_free(bytes);
  // The kit keeps every picture as 32-bit ARGB, the atlas pages' format (a colour key
  // becomes transparency), so loading only copies it onto a page.
  if (loaded && loaded->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    loaded = argb;
    if (!loaded) why = SDL_GetError();
  }
  if (problem) *problem = why;
  return loaded;
}

bool sdlKitWritePng(const char* path, int w, int h, const uint32_t* argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool sdlKitSaveScreenshot(const char* path) {
  if (!sdlRenderer) return false;
  int w = 0, h = 0;
  sdlKitCanvasSize(&w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = sdlRecordReadPixels(SDL_Rect{0, 0, w, h}, w, h, static_cast<Uint32*>(s->pixels), s->pitch) &&
            IMG_SavePNG(s, path) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool sdlPrimitiveColour(KitColour colour, SDL_Color* out, SDL_BlendMode* mode) {
  int r = static_cast<int>((colour >> 16) & 0xFF) * sdlDraw.tintR / 255;
  int g = static_cast<int>((colour >> 8) & 0xFF) * sdlDraw.tintG / 255;
  int b = static_cast<int>(colour & 0xFF) * sdlDraw.tintB / 255;
  int alpha = 255;
  *mode = SDL_BLENDMODE_BLEND;
  switch (sdlDraw.blendMode) {
    case BLEND_ALPHA: alpha = sdlDraw.blendValue; break;
    case BLEND_ADD:
      alpha = sdlDraw.blendValue;
      *mode = SDL_BLENDMODE_ADD;
      break;
    case BLEND_INVERT:
      alpha = sdlDraw.blendValue;
      r = 255 - r;
      g = 255 - g;
      b = 255 - b;
      break;
    default: break;
  }
  if (alpha == 0) return false;
  *out = SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(alpha)};
  return true;
}

void sdlDrawInit() {
  for (int i = 0; i < CIRCLE_POINTS; ++i) {
    double a = 2.0 * 3.14159265358979323846 * i / CIRCLE_POINTS;
    unitCos[i] = static_cast<float>(std::cos(a));
    unitSin[i] = static_cast<float>(std::sin(a));
  }
  sdlDraw = SdlDrawState{};
  background = SDL_Color{0, 0, 0, 255};
  SDL_RendererInfo info{};
  softwareRenderer = SDL_GetRendererInfo(sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  featherShapes = !softwareRenderer;
  sdlKitSetBatching(SdlBatching::Auto);
  images.reserve(256);
  verts.reserve(2048);
  indices.reserve(4096);
}

void sdlDrawShutdown() {
  verts.clear();
  indices.clear();
  sdlRecordShutdown();
  sdlTurnedShutdown();
  for (Image& im : images) {
    for (SDL_Texture* t : im.own)
      if (t) SDL_DestroyTexture(t);
    if (im.pixels) SDL_FreeSurface(im.pixels);
  }
  images.clear();
  sdlAtlasShutdown();
  images.shrink_to_fit();
  verts = {};
  indices = {};
  sdlDraw = SdlDrawState{};
}

// --- frame ---------------------------------------------------------------------------
void gfxSetBackground(int r, int g, int b, int) {
  background = SDL_Color{static_cast<Uint8>(clampByte(r)), static_cast<Uint8>(clampByte(g)),
                         static_cast<Uint8>(clampByte(b)), 255};
}

void gfxClear() {
  if (!sdlRenderer) return;
  // A frame that will not be shown leaves the record as it is: a window exposed
  // meanwhile shows the last frame that was.
  sdlFrameLeftOut = sdlFrameStartsLeftOut();
  if (sdlFrameLeftOut) return;
  sdlDrawFlush();
  sdlRecordClear(background);
  sdlTurnedNewFrame();
}

// --- colours and images ----------------------------------------------------------
KitColour gfxColor(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(clampByte(r)) << 16) | (static_cast<uint32_t>(clampByte(g)) << 8) |
         static_cast<uint32_t>(clampByte(b));
}

int gfxLoadImage(const char* path) {
  if (!path) return -1;
  if (!sdlRenderer) {
    char line[600];
    std::snprintf(line, sizeof line, "Image not loaded before the kit started: %s", path);
    dbgPrint(line);
    return -1;
  }
  if (static_cast<int>(images.size()) >= MAX_IMAGES) {
    dbgPrint("Image not loaded: too many images");
    return -1;
  }
  char full[2048];
  if (!kitResolvePath(path, full, sizeof full)) return -1;
  const char* problem = nullptr;
  SDL_Surface* pixels = sdlPrefetchTakeImage(full);
  if (!pixels) pixels = sdlDecodeImage(full, &problem);
  Image im;
  im.pixels = pixels;
  im.w = pixels ? pixels->w : 0;
  im.h = pixels ? pixels->h : 0;
  // Drawn in batches, the picture goes onto an atlas page when it is first drawn, or
  // right after the first frame is shown (sdlDrawPlaceAll): the pages' textures are
  // not made on the way to the first frame. Drawn call by call, it gets its own
  // texture now.
  bool ready = false;
  if (pixels) {
    im.solid = allSolid(pixels);
    ready = texturesBatched || ownTexture(im, PICTURE_AS_LOADED) != nullptr;
  }
  if (!ready) {
    char line[2300];
    std::snprintf(line, sizeof line, "Image not loaded: %s (%s)", path, pixels ? SDL_GetError() : problem);
    dbgPrint(line);
    if (pixels) SDL_FreeSurface(pixels);
    return -1;
  }
  images.push_back(im);
  return static_cast<int>(images.size());
}

int gfxImageSize(int image, int* width, int* height) {
  const Image* im = imageOf(image);
  if (width) *width = im ? im->w : 0;
  if (height) *height = im ? im->h : 0;
  return im ? 0 : -1;
}

void gfxDrawImage(int x, int y, int image, int transparent) {
  const Image* im = imageOf(image);
  if (!im) return;
  drawTexture(image, 0, 0, im->w, im->h,
              SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(im->w),
                        static_cast<float>(im->h)},
              0.0, transparent, 0, 0);
}

void gfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  const Image* im = imageOf(image);
  if (!im) return;
  drawTexture(image, 0, 0, im->w, im->h,
              SDL_FRect{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                        static_cast<float>(y2 - y1)},
              0.0, transparent, 0, 0);
}

void gfxDrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int flipX,
                      int flipY) {
  drawTexture(image, sx, sy, w, h,
              SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)},
              0.0, transparent, flipX, flipY);
}

void gfxDrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                               int transparent) {
  drawTexture(image, sx, sy, w, h,
              SDL_FRect{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                        static_cast<float>(y2 - y1)},
              0.0, transparent, 0, 0);
}

void gfxDrawImagePartRotated(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                             int transparent, int flipX, int flipY) {
  if (!std::isfinite(scale) || !std::isfinite(angle)) return;
  if (scale < 0) {  // a negative scale mirrors through the centre: half a turn
    scale = -scale;
    angle += 3.14159265358979323846;
  }
  float dw = static_cast<float>(w * scale), dh = static_cast<float>(h * scale);
  // SDL turns clockwise on screen for positive degrees, as the kit does for radians.
  double degrees = std::fmod(angle * RADIANS_TO_DEGREES, 360.0);
  drawTexture(image, sx, sy, w, h, SDL_FRect{cx - dw * 0.5f, cy - dh * 0.5f, dw, dh}, degrees, transparent, flipX,
              flipY);
}

// --- primitives -------------------------------------------------------------------------
void gfxRect(int x1, int y1, int x2, int y2, KitColour colour, int filled, double thickness) {
  if (sdlFrameLeftOut) return;
  if (!sdlRenderer) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  int w = x2 - x1, h = y2 - y1;  // the lower-right corner is exclusive
  if (w <= 0 || h <= 0) return;
  SDL_Color c;
  SDL_BlendMode mode;
  if (!sdlPrimitiveColour(colour, &c, &mode)) return;
  int t = std::isfinite(thickness) ? std::max(1, static_cast<int>(std::lround(std::min(thickness, 1e6)))) : 1;
  // Four bars that do not overlap, so a translucent outline is even.
  SDL_Rect bars[4] = {{x1, y1, w, t}, {x1, y2 - t, w, t}, {x1, y1 + t, t, h - 2 * t}, {x2 - t, y1 + t, t, h - 2 * t}};
  int count = 4;
  if (filled || 2 * t >= w || 2 * t >= h) {
    bars[0] = SDL_Rect{x1, y1, w, h};
    count = 1;
  }
  // Boxes go to SDL as they come: they are few, and the software renderer blends
  // axis-aligned triangles of an additive box otherwise than its boxes.
  sdlDrawFlush();
  // A solid box covers what is under it: no blending needed (the side panels).
  sdlRecordFillRects(batching && mode == SDL_BLENDMODE_BLEND && c.a == 255 ? SDL_BLENDMODE_NONE : mode, c, bars,
                     count);
}

void gfxLine(int x1, int y1, int x2, int y2, KitColour colour, double thickness) {
  if (sdlFrameLeftOut) return;
  if (!sdlRenderer) return;
  SDL_Color c;
  SDL_BlendMode mode;
  if (!sdlPrimitiveColour(colour, &c, &mode)) return;
  primitiveBegins(mode);
  double t = std::isfinite(thickness) ? std::min(std::max(thickness, 1.0), 4096.0) : 1.0;  // 0 is a hairline
  // Pixel centres; a line of length 0 is a dot of the line's thickness.
  float ax = x1 + 0.5f, ay = y1 + 0.5f, bx = x2 + 0.5f, by = y2 + 0.5f;
  float dx = bx - ax, dy = by - ay;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-3f) {
    dx = 1.0f;
    dy = 0.0f;
    len = 1.0f;
    ax -= 0.5f;
    bx += 0.5f;
  }
  float nx = -dy / len, ny = dx / len;
  // Solid core of thickness - 1, then a one-pixel fade on each side: the covered
  // area across the line equals its thickness.
  float core = static_cast<float>(t * 0.5 - 0.5), outer = core + 1.0f;
  const float offsets[4] = {-outer, -core, core, outer};
  const bool solid[4] = {false, true, true, false};
  int base = static_cast<int>(verts.size());
  for (int k = 0; k < 4; ++k) {
    SDL_Color vc = solid[k] ? c : transparentOf(c);
    verts.push_back(vertex(ax + nx * offsets[k], ay + ny * offsets[k], vc));
    verts.push_back(vertex(bx + nx * offsets[k], by + ny * offsets[k], vc));
  }
  for (int k = 0; k < 3; ++k) {
    if (k == 1 && core <= 0.0f) continue;
    quad(base + 2 * k, base + 2 * k + 1, base + 2 * k + 3, base + 2 * k + 2);
  }
  primitiveDone();
}

void gfxCircle(int cx, int cy, int r, KitColour colour, int filled, double thickness) {
  if (sdlFrameLeftOut) return;
  if (!sdlRenderer || r < 0) return;
  SDL_Color c;
  SDL_BlendMode mode;
  if (!sdlPrimitiveColour(colour, &c, &mode)) return;
  primitiveBegins(mode);
  float x = cx + 0.5f, y = cy + 0.5f, rf = static_cast<float>(r);
  if (filled) {
    // A fan from the centre to the rim, then a one-pixel fade outside the rim.
    int centre = static_cast<int>(verts.size());
    verts.push_back(vertex(x, y, c));
    const float radii[2] = {featherShapes ? rf : rf + 0.5f, rf + 1.0f};
    const bool solid[2] = {true, false};
    int first = static_cast<int>(verts.size());
    rings(x, y, radii, radii, solid, featherShapes ? 2 : 1, r, c);
    int n = CIRCLE_POINTS / circleStep(r);
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {centre, first + i, first + (i + 1) % n});
  } else {
    double t = std::isfinite(thickness) ? std::min(std::max(thickness, 1.0), 4096.0) : 1.0;
    float core = static_cast<float>(t * 0.5 - 0.5);
    float in = std::max(0.0f, rf - core), out = rf + core;
    if (featherShapes) {
      const float radii[4] = {std::max(0.0f, in - 1.0f), in, out, out + 1.0f};
      const bool solid[4] = {false, true, true, false};
      rings(x, y, radii, radii, solid, 4, r, c);
    } else {
      const float radii[2] = {std::max(0.0f, in - 0.5f), out + 0.5f};
      const bool solid[2] = {true, true};
      rings(x, y, radii, radii, solid, 2, r, c);
    }
  }
  primitiveDone();
}

void gfxRoundRect(int x1, int y1, int x2, int y2, int rx, int ry, KitColour colour, int filled) {
  if (sdlFrameLeftOut) return;
  if (!sdlRenderer) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 <= 0 || y2 - y1 <= 0) return;
  SDL_Color c;
  SDL_BlendMode mode;
  if (!sdlPrimitiveColour(colour, &c, &mode)) return;
  primitiveBegins(mode);
  float w = static_cast<float>(x2 - x1), h = static_cast<float>(y2 - y1);
  float rxf = std::clamp(static_cast<float>(rx), 1.0f, w * 0.5f);
  float ryf = std::clamp(static_cast<float>(ry), 1.0f, h * 0.5f);
  // Four quarter ellipses of CORNER_STEPS segments each, corners' centres inset by the radii.
  constexpr int CORNER_STEPS = 8;  // points of the cached unit circle, every 2nd
  constexpr int CORNER_STRIDE = CIRCLE_POINTS / 4 / CORNER_STEPS;
  const float centreX[4] = {x2 - rxf, x1 + rxf, x1 + rxf, x2 - rxf};
  const float centreY[4] = {y2 - ryf, y2 - ryf, y1 + ryf, y1 + ryf};
  auto outline = [&](float dr, SDL_Color vc) {
    for (int q = 0; q < 4; ++q)
      for (int s = 0; s <= CORNER_STEPS; ++s) {
        int k = (q * CIRCLE_POINTS / 4 + s * CORNER_STRIDE) % CIRCLE_POINTS;
        verts.push_back(vertex(centreX[q] + (rxf + dr) * unitCos[k], centreY[q] + (ryf + dr) * unitSin[k], vc));
      }
  };
  constexpr int n = 4 * (CORNER_STEPS + 1);
  auto joinRings = [&](int a, int b) {
    for (int i = 0; i < n; ++i) quad(a + i, a + (i + 1) % n, b + (i + 1) % n, b + i);
  };
  if (filled) {
    int centre = static_cast<int>(verts.size());
    verts.push_back(vertex(x1 + w * 0.5f, y1 + h * 0.5f, c));
    int rim = static_cast<int>(verts.size());
    outline(featherShapes ? -0.5f : 0.0f, c);
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {centre, rim + i, rim + (i + 1) % n});
    if (featherShapes) {
      int fade = static_cast<int>(verts.size());
      outline(0.5f, transparentOf(c));
      joinRings(rim, fade);
    }
  } else if (!featherShapes) {
    int inner = static_cast<int>(verts.size());
    outline(-1.0f, c);
    int outer = static_cast<int>(verts.size());
    outline(0.0f, c);
    joinRings(inner, outer);
  } else {
    int r0 = static_cast<int>(verts.size());
    outline(-1.5f, transparentOf(c));
    int r1 = static_cast<int>(verts.size());
    outline(-1.0f, c);
    int r2 = static_cast<int>(verts.size());
    outline(-0.5f, c);
    int r3 = static_cast<int>(verts.size());
    outline(0.5f, transparentOf(c));
    joinRings(r0, r1);
    joinRings(r1, r2);
    joinRings(r2, r3);
  }
  primitiveDone();
}

void gfxSetBlend(int mode, int value) {
  sdlDraw.blendMode = mode;
  sdlDraw.blendValue = clampByte(value);
}

void gfxSetTint(int r, int g, int b) {
  sdlDraw.tintR = clampByte(r);
  sdlDraw.tintG = clampByte(g);
  sdlDraw.tintB = clampByte(b);
}
