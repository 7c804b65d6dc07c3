// Pictures packed into a few shared textures (atlas pages), so that consecutive
// sprites of different pictures are drawn from one texture in one call.
//
// A page is PAGE_SIDE_MAX square, or smaller when the renderer allows no more
// (browsers' WebGL often caps textures at 4096 or 8192, some GLES2 devices at 2048).
// Pages are small on purpose: Mesa's llvmpipe clears the whole storage of a new
// texture, which for a 2048 x 2048 page took a sixth of the game's start-up. A
// picture larger than half a page (the background, the title) keeps a texture of
// its own: it is drawn alone anyway. The game's other pictures fit on one page.
// Pictures are placed on shelves: a row of pictures of
// about one height, the first shelf that has room taking the next picture. Each
// picture is stored with a one-pixel transparent border, so the nearest-pixel
// sampling at the edge of a rotated sprite reads transparency, never a neighbour.
// A picture that fits on no page (larger than a page, or every page full and no
// more pages allowed) is given no place: the caller draws it from its own texture.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/sdl/sdl_kit_internal.h"

namespace {
constexpr int PAGE_SIDE_MAX = 1024;  // 4 MB a page
constexpr int MAX_PAGES = 4;
constexpr int BORDER_PX = 1;

struct Shelf {
  int y = 0, h = 0;  // top and height of the shelf
  int usedW = 0;     // pictures take the shelf from its left end
};

struct Page {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int usedH = 0;  // shelves fill the page from its top
  std::vector<Shelf> shelves;
};

std::vector<Page> pages;

int pageSide() {
  SDL_RendererInfo info{};
  int side = PAGE_SIDE_MAX;
  if (sdlRenderer && SDL_GetRendererInfo(sdlRenderer, &info) == 0) {
    // 0 means no stated limit (the software renderer)
    if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
  }
  return side;
}

// A place of w x h on the page (top-left corner), or false.
bool findPlace(Page& p, int w, int h, int* x, int* y) {
  Shelf* best = nullptr;
  for (Shelf& s : p.shelves)
    if (h <= s.h && s.usedW + w <= p.w && (!best || s.h < best->h)) best = &s;
  // A much taller shelf would waste its height: open a new one while the page has room.
  if (best && best->h > h + h / 2 + 8 && p.usedH + h <= p.h) best = nullptr;
  if (!best) {
    if (p.usedH + h > p.h || w > p.w) return false;
    p.shelves.push_back(Shelf{p.usedH, h, 0});
    p.usedH += h;
    best = &p.shelves.back();
  }
  *x = best->usedW;
  *y = best->y;
  best->usedW += w;
  return true;
}

bool newPage() {
  if (static_cast<int>(pages.size()) >= MAX_PAGES || !sdlRenderer) return false;
  int side = pageSide();
  Page p;
  p.texture = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
  if (!p.texture) return false;
  p.w = p.h = side;
  pages.push_back(std::move(p));
  return true;
}
}  // namespace

bool sdlAtlasPlace(SDL_Surface* picture, SdlAtlasPlace* out) {
  if (!picture || !sdlRenderer) return false;
  int w = picture->w + 2 * BORDER_PX, h = picture->h + 2 * BORDER_PX;
  int side = pages.empty() ? pageSide() : pages[0].w;
  if (w > side / 2 || h > side / 2) return false;
  int x = 0, y = 0;
  Page* page = nullptr;
  for (Page& p : pages)
    if (findPlace(p, w, h, &x, &y)) {
      page = &p;
      break;
    }
  if (!page) {
    if (!newPage() || !findPlace(pages.back(), w, h, &x, &y)) return false;
    page = &pages.back();
  }
  // The picture with its transparent border, in the page's format.
  SDL_Surface* framed = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!framed) return false;
  SDL_FillRect(framed, nullptr, 0);
  SDL_Surface* argb = picture->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? picture
                          : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  bool ok = argb != nullptr;
  if (ok) {
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row)
      std::memcpy(static_cast<Uint8*>(framed->pixels) + (row + BORDER_PX) * framed->pitch + BORDER_PX * 4,
                  static_cast<const Uint8*>(argb->pixels) + row * argb->pitch, static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    if (argb != picture) SDL_FreeSurface(argb);
    SDL_Rect at{x, y, w, h};
    ok = SDL_UpdateTexture(page->texture, &at, framed->pixels, framed->pitch) == 0;
  }
  SDL_FreeSurface(framed);
  if (!ok) return false;
  *out = SdlAtlasPlace{page->texture, x + BORDER_PX, y + BORDER_PX, page->w, page->h};
  return true;
}

int sdlAtlasPageCount() { return static_cast<int>(pages.size()); }

void sdlAtlasShutdown() {
  for (Page& p : pages)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages.clear();
}
