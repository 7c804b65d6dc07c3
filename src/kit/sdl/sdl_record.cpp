// The frame record: what the kit drew since the last clear, kept so that the frame
// can be drawn again.
//
// The kit draws straight into the window (or the off-screen picture). A window's
// buffer is undefined once presented, yet the game presents frames it does not draw
// again: the pause and inactive loops only present, and the window asks to be shown
// again when it is exposed or resized. Such a present draws the record again,
// scaled to the window as it is now. Drawing on top of a presented frame without
// clearing first draws the record again before it, so the drawing lands on the
// frame it was meant for. Reading the picture back (pixels, screenshots) draws the
// record into a picture of the logical size.
//
// Every call here goes to SDL at once and is noted with its arguments; vertices,
// indices and boxes are copied into the record's own arrays, which keep their
// memory from frame to frame. A texture the kit frees while the record still draws
// from it is destroyed when the record is dropped (the next clear or the kit's end).
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
enum class Op { Geometry, FillRects, Copy };

struct Command {
  Op op = Op::Geometry;
  SDL_Texture* texture = nullptr;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_Color colour{};  // boxes: their colour; copies: the colour and alpha mods
  int first = 0, count = 0;           // vertices (geometry) or boxes (fill)
  int firstIndex = 0, indexCount = 0;  // geometry
  SDL_Rect src{};                      // copy
  SDL_FRect dst{};
  double angle = 0.0;
  int flip = 0;
};

// A program that never clears would make the record grow without end: past this
// many vertices it is dropped, and a present with nothing new shows what the
// window's buffer holds.
constexpr size_t RECORD_VERTICES_MAX = size_t{1} << 22;

struct Record {
  SDL_Color background{0, 0, 0, 255};
  bool cleared = false;  // the record starts with a clear (else with whatever was there)
  bool valid = true;     // false once dropped for its size
  std::vector<Command> commands;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::vector<SDL_Rect> boxes;
  std::vector<SDL_Texture*> doomed;  // freed by the kit while the record drew from them
  // The output no longer holds the record's picture (it was presented, or drawn
  // over with the record left out), so the next drawing must draw the record first.
  bool stale = false;
  int paused = 0;                // sdlRecordPause: drawn, not noted
  unsigned long version = 0;     // changes with every noted call
  SDL_Texture* picture = nullptr;  // the record drawn at the logical size, for reading back
  unsigned long pictureVersion = ~0ul;
  int pictureW = 0, pictureH = 0;
};
Record rec;

// Nearest-pixel sampling at whole-number scales (pixel-exact), smoothed in between.
void sampleFor(SDL_Texture* t) {
  float sx = 1.0f, sy = 1.0f;
  if (SDL_GetRenderTarget(sdlRenderer) == nullptr) SDL_RenderGetScale(sdlRenderer, &sx, &sy);
  bool whole = std::fabs(sx - std::round(sx)) < 1e-4f && std::fabs(sy - std::round(sy)) < 1e-4f;
  SDL_ScaleMode want = whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(t, &now) == 0 && now != want) SDL_SetTextureScaleMode(t, want);
}

void clearTo(SDL_Color c) {
  // The whole output black (bars included), then the canvas in the background colour.
  SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
  SDL_RenderClear(sdlRenderer);
  if (c.r != 0 || c.g != 0 || c.b != 0) {
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdlRenderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(sdlRenderer, nullptr);
  }
}

void run(const Command& c) {
  switch (c.op) {
    case Op::Geometry:
      if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, c.mode);
        sampleFor(c.texture);
      } else {
        SDL_SetRenderDrawBlendMode(sdlRenderer, c.mode);
      }
      SDL_RenderGeometry(sdlRenderer, c.texture, &rec.verts[static_cast<size_t>(c.first)], c.count,
                         &rec.indices[static_cast<size_t>(c.firstIndex)], c.indexCount);
      break;
    case Op::FillRects:
      SDL_SetRenderDrawBlendMode(sdlRenderer, c.mode);
      SDL_SetRenderDrawColor(sdlRenderer, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
      SDL_RenderFillRects(sdlRenderer, &rec.boxes[static_cast<size_t>(c.first)], c.count);
      break;
    case Op::Copy:
      SDL_SetTextureBlendMode(c.texture, c.mode);
      SDL_SetTextureAlphaMod(c.texture, c.colour.a);
      SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
      sampleFor(c.texture);
      if (c.angle == 0.0 && c.flip == 0)
        SDL_RenderCopyF(sdlRenderer, c.texture, &c.src, &c.dst);
      else
        SDL_RenderCopyExF(sdlRenderer, c.texture, &c.src, &c.dst, c.angle, nullptr,
                          static_cast<SDL_RendererFlip>(c.flip));
      break;
  }
}

// Draws the whole record into the current target.
void replay() {
  if (rec.cleared || !rec.valid) clearTo(rec.background);
  if (!rec.valid) return;
  for (const Command& c : rec.commands) run(c);
}

// Before a call is drawn and noted: a presented output first gets the record back.
void beforeDrawing() {
  if (rec.paused > 0 || !rec.stale) return;
  replay();
  rec.stale = false;
}

void releaseDoomed() {
  for (SDL_Texture* t : rec.doomed) SDL_DestroyTexture(t);
  rec.doomed.clear();
}

bool noting() {
  if (rec.paused > 0 || !rec.valid) return false;
  if (rec.verts.size() > RECORD_VERTICES_MAX) {
    rec.valid = false;
    rec.commands.clear();
    rec.verts.clear();
    rec.indices.clear();
    rec.boxes.clear();
    dbgPrint("Drawing without clearing for too long: a window that is shown again shows only the newest drawing");
    return false;
  }
  ++rec.version;
  return true;
}

bool drawsFrom(SDL_Texture* t) {
  for (const Command& c : rec.commands)
    if (c.texture == t) return true;
  return false;
}
}  // namespace

void sdlRecordClear(SDL_Color background) {
  if (!sdlRenderer) return;
  rec.commands.clear();
  rec.verts.clear();
  rec.indices.clear();
  rec.boxes.clear();
  releaseDoomed();
  rec.background = background;
  rec.cleared = true;
  rec.valid = true;
  rec.stale = false;
  ++rec.version;
  clearTo(background);
}

void sdlRecordGeometry(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* verts, int vertCount,
                       const int* indices, int indexCount) {
  if (!sdlRenderer || vertCount <= 0 || indexCount <= 0) return;
  beforeDrawing();
  if (texture) {
    SDL_SetTextureBlendMode(texture, mode);
    sampleFor(texture);
  } else {
    SDL_SetRenderDrawBlendMode(sdlRenderer, mode);
  }
  SDL_RenderGeometry(sdlRenderer, texture, verts, vertCount, indices, indexCount);
  if (!noting()) return;
  Command c;
  c.op = Op::Geometry;
  c.texture = texture;
  c.mode = mode;
  c.first = static_cast<int>(rec.verts.size());
  c.count = vertCount;
  c.firstIndex = static_cast<int>(rec.indices.size());
  c.indexCount = indexCount;
  rec.verts.insert(rec.verts.end(), verts, verts + vertCount);
  rec.indices.insert(rec.indices.end(), indices, indices + indexCount);
  rec.commands.push_back(c);
}

void sdlRecordFillRects(SDL_BlendMode mode, SDL_Color colour, const SDL_Rect* rects, int count) {
  if (!sdlRenderer || count <= 0) return;
  beforeDrawing();
  size_t first = rec.boxes.size();
  rec.boxes.insert(rec.boxes.end(), rects, rects + count);
  Command c;
  c.op = Op::FillRects;
  c.mode = mode;
  c.colour = colour;
  c.first = static_cast<int>(first);
  c.count = count;
  run(c);
  if (!noting()) {
    rec.boxes.resize(first);
    return;
  }
  rec.commands.push_back(c);
}

void sdlRecordCopy(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color mods, const SDL_Rect& src,
                   const SDL_FRect& dst, double angleDeg, int flip) {
  if (!sdlRenderer || !texture) return;
  beforeDrawing();
  Command c;
  c.op = Op::Copy;
  c.texture = texture;
  c.mode = mode;
  c.colour = mods;
  c.src = src;
  c.dst = dst;
  c.angle = angleDeg;
  c.flip = flip;
  run(c);
  if (noting()) rec.commands.push_back(c);
}

void sdlRecordDestroyTexture(SDL_Texture* t) {
  if (!t) return;
  sdlDrawRelease(t);
  if (drawsFrom(t) || (rec.picture == t))
    rec.doomed.push_back(t);
  else
    SDL_DestroyTexture(t);
}

void sdlRecordPause(bool pause) { rec.paused += pause ? 1 : -1; }

void sdlRecordShowAgain() {
  if (!sdlRenderer) return;
  if (rec.stale) replay();
  rec.stale = false;
}

void sdlRecordPresented() { rec.stale = true; }

bool sdlRecordNothingNew() { return rec.stale; }

bool sdlRecordReadPixels(const SDL_Rect& area, int logicalW, int logicalH, Uint32* argb, int pitch) {
  if (!sdlRenderer) return false;
  sdlDrawFlush();
  if (!rec.picture || rec.pictureW != logicalW || rec.pictureH != logicalH) {
    if (rec.picture) SDL_DestroyTexture(rec.picture);
    rec.picture = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logicalW,
                                    logicalH);
    rec.pictureW = logicalW;
    rec.pictureH = logicalH;
    rec.pictureVersion = ~0ul;
  }
  SDL_Texture* before = SDL_GetRenderTarget(sdlRenderer);
  if (rec.picture && SDL_SetRenderTarget(sdlRenderer, rec.picture) == 0) {
    if (rec.pictureVersion != rec.version) {
      replay();
      rec.pictureVersion = rec.version;
    }
    bool ok = SDL_RenderReadPixels(sdlRenderer, &area, SDL_PIXELFORMAT_ARGB8888, argb, pitch) == 0;
    SDL_SetRenderTarget(sdlRenderer, before);
    return ok;
  }
  // No render targets: the output itself, when it shows the canvas pixel for pixel.
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh) != 0 || ow != logicalW || oh != logicalH) return false;
  sdlRecordShowAgain();
  return SDL_RenderReadPixels(sdlRenderer, &area, SDL_PIXELFORMAT_ARGB8888, argb, pitch) == 0;
}

void sdlRecordShutdown() {
  rec.commands.clear();
  rec.verts = {};
  rec.indices = {};
  rec.boxes = {};
  rec.commands = {};
  releaseDoomed();
  if (rec.picture) SDL_DestroyTexture(rec.picture);
  rec.picture = nullptr;
  rec.pictureVersion = ~0ul;
  rec.stale = false;
  rec.paused = 0;
  rec.cleared = false;
  rec.valid = true;
  rec.background = SDL_Color{0, 0, 0, 255};
}
