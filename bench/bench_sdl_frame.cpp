// A busy frame drawn through the SDL kit, and the same scene drawn by a plain SDL2
// routine, side by side in one run.
//
// The scene: clear, 255 star lines, 64 rotated tinted 64-px sprites (debris), 100
// rotated enemy sprites, 512 small rotated sprites (shots), 32 items, two side
// panels with the title picture, three rounded rectangles, 40 additive filled
// circles and 30 texts (Japanese included; two of them change every frame, the
// rest repeat), then present.
//
// The machine's speed drifts within minutes, so the figure that counts is the
// ratio measured frame by frame: BM_KitVsPlain draws one kit frame and one plain
// frame per iteration, alternating which goes first, and reports the median of
// each and their ratio. BM_KitFrame and BM_PlainFrame time each alone. Both draw
// straight into the window. BM_KitVsPlain also times an empty frame each way (clear
// and present), whose CPU times tell the drawing alone apart (drawing_cpu_ratio).
// BM_ShowAgain times what a present of the pause loop costs (nothing new drawn:
// the kit leaves the window showing the frame).
//
// Renderer: KAKERA_RENDERER=offscreen for the software renderer off-screen;
// unset for the accelerated renderer in a window (needs a display, e.g. Xvfb).
// scripts/bench.sh runs both.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/kit.h"
#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
constexpr int STAR_LINES = 255;
constexpr int DEBRIS = 64;
constexpr int ENEMIES = 100;
constexpr int SHOTS = 512;
constexpr int SHOT_RUN = 16;  // shots of one kind side by side in the table
constexpr int ITEMS = 32;
constexpr int ROUND_RECTS = 3;
constexpr int CIRCLES = 40;
constexpr double PI = 3.14159265358979323846;

// --- the scene, shared by both routines ---------------------------------------------
struct Sprite {
  int image;  // index into Scene::images
  int sx, sy, w, h;
  float x, y;
  double scale, angle;
  int tint;
};
struct Star {
  int x, y, len;
  int colour;
};
struct Text {
  int font;  // 0 big (40, bold), 1 middle (20), 2 small (15)
  int x, y;
  bool edged, shadowed, changing;
  const char* format;
};

struct Image {
  std::string path;
  int kit = -1;                    // kit handle
  SDL_Texture* plain = nullptr;    // the plain routine's own texture
  int w = 0, h = 0;
};

const std::array<SDL_Color, 7> STAR_COLOURS = {{{255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255},
                                                 {0, 0, 255, 255},     {255, 255, 0, 255}, {255, 0, 255, 255},
                                                 {0, 255, 255, 255}}};

const Text TEXTS[] = {
    // The right panel: captions (shadowed) and values (edged; the time changes every frame).
    {0, 980, 180, false, true, false, "残り時間"},
    {0, 1000, 230, true, false, true, "%d.%02d"},
    {0, 980, 300, false, true, false, "経験値"},
    {0, 1000, 350, true, false, false, "%d"},
    {1, 980, 420, false, true, false, "ステージ 1-3"},
    {1, 980, 450, false, true, false, "Lv3 Lv2 Lv1"},
    {2, 980, 500, false, true, false, "Shot : c key or 3 Button"},
    {2, 980, 520, false, true, false, "Move : ↑↓←→ key or D-pad"},
    // The left panel: equipment labels.
    {1, 20, 200, false, true, false, "フロントショット"},
    {1, 20, 240, false, true, false, "サイドショット"},
    {1, 20, 280, false, true, false, "バックショット"},
    {1, 20, 320, false, true, false, "ミサイル"},
    {1, 20, 360, false, true, false, "ボム"},
    {2, 20, 600, false, true, false, "Lv%d"},
    // Floating texts in the play field.
    {1, 500, 300, true, false, false, "+%d"},
    {1, 700, 340, true, false, false, "-10"},
    {2, 1100, 700, false, false, true, "frame %d"},
    {2, 4, 4, false, false, false, " FPS[60.0]"},
};
// 12 shadowed texts drawn twice, 4 edged and 2 plain: 30 text draws a frame.

struct Scene {
  std::vector<Image> images;
  std::vector<Star> stars;
  std::vector<Sprite> debris, enemies, shots, items;
  int title = 0;
  int frame = 0;
};
Scene scene;

uint32_t seed = 12345;
int rnd(int n) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
}

int imageIndex(const std::string& path) {
  for (size_t i = 0; i < scene.images.size(); ++i)
    if (scene.images[i].path == path) return static_cast<int>(i);
  Image im;
  im.path = path;
  im.kit = gfxLoadImage(path.c_str());
  if (im.kit < 1) {
    std::fprintf(stderr, "bench: %s missing; drawing a test picture instead\n", path.c_str());
    // A throwaway picture under the build folder.
    std::string made = std::string(kitDataRoot()) + "/bench-data-" + std::to_string(scene.images.size()) + ".png";
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        px[y * 64 + x] = ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 900) ? 0xFF40A0FFu : 0x00000000u;
    sdlKitWritePng(made.c_str(), 64, 64, px.data());
    im.kit = gfxLoadImage(made.c_str());
    im.path = made;
  }
  gfxImageSize(im.kit, &im.w, &im.h);
  scene.images.push_back(im);
  return static_cast<int>(scene.images.size()) - 1;
}

std::string numbered(const char* stem, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "image/%s%02d.png", stem, i);
  return buf;
}

void buildScene() {
  scene = Scene{};
  for (int i = 0; i < STAR_LINES; ++i)
    scene.stars.push_back({320 + rnd(640), rnd(720), 2 + rnd(30), rnd(7)});
  for (int i = 0; i < DEBRIS; ++i) {
    int im = imageIndex(numbered("enemy", 5 + i % 2));
    const Image& m = scene.images[im];
    scene.debris.push_back({im, 0, 0, m.w, m.h, static_cast<float>(320 + rnd(640)), static_cast<float>(rnd(720)),
                            64.0 / std::max(1, m.w), rnd(628) / 100.0, 16 + i / 2});
  }
  for (int i = 0; i < ENEMIES; ++i) {
    int im = imageIndex(numbered("enemy", i % 11));
    const Image& m = scene.images[im];
    int frame = std::min(m.w, m.h);  // square frames in a strip
    scene.enemies.push_back({im, 0, 0, frame, frame, static_cast<float>(340 + rnd(600)),
                             static_cast<float>(rnd(700)), 1.0, rnd(628) / 100.0, i % 5 == 0 ? 128 : 255});
  }
  for (int i = 0; i < SHOTS; ++i) {
    int group = (i / SHOT_RUN) % 6;  // the shot table fills in bursts of one weapon
    int kind = group == 5 ? 6 : group;
    int im = imageIndex(numbered("p_bullet", kind));
    const Image& m = scene.images[im];
    scene.shots.push_back({im, 0, 0, kind == 1 ? m.w / 2 : m.w, m.h, static_cast<float>(330 + rnd(620)),
                           static_cast<float>(rnd(720)), 1.0, rnd(628) / 100.0, 255});
  }
  for (int i = 0; i < ITEMS; ++i) {
    int im = imageIndex(numbered("item", i % 20));
    const Image& m = scene.images[im];
    scene.items.push_back({im, 0, 0, m.w, m.h, static_cast<float>(340 + rnd(600)), static_cast<float>(rnd(700)),
                           1.0, 0.0, 255});
  }
  scene.title = imageIndex("image/title.png");
}

// --- the kit's frame ------------------------------------------------------------------
int kitFonts[3];

void kitFrame() {
  ++scene.frame;
  gfxClear();
  for (const Star& s : scene.stars) {
    SDL_Color c = STAR_COLOURS[s.colour];
    gfxLine(s.x, s.y, s.x, s.y + s.len, gfxColor(c.r, c.g, c.b), 1);
  }
  for (const Sprite& d : scene.debris) {
    gfxSetTint(d.tint, d.tint, d.tint);
    gfxDrawImagePartRotated(static_cast<int>(d.x), static_cast<int>(d.y), d.sx, d.sy, d.w, d.h, d.scale,
                            d.angle + scene.frame * 0.01, scene.images[d.image].kit, 1, d.image & 1, 0);
  }
  gfxSetTint(255, 255, 255);
  for (const Sprite& e : scene.enemies) {
    if (e.tint != 255) gfxSetTint(e.tint, e.tint, e.tint);
    gfxDrawImagePartRotated(static_cast<int>(e.x), static_cast<int>(e.y), e.sx, e.sy, e.w, e.h, e.scale,
                            e.angle, scene.images[e.image].kit, 1, 0, 0);
    if (e.tint != 255) gfxSetTint(255, 255, 255);
  }
  for (const Sprite& s : scene.shots)
    gfxDrawImagePartRotated(static_cast<int>(s.x), static_cast<int>(s.y), s.sx, s.sy, s.w, s.h, 1.0, s.angle,
                            scene.images[s.image].kit, 1, 0, 0);
  for (const Sprite& it : scene.items)
    gfxDrawImagePart(static_cast<int>(it.x), static_cast<int>(it.y), 0, 0, it.w, it.h, scene.images[it.image].kit,
                     1, 0, 0);
  gfxRect(0, 0, 320, 720, gfxColor(255, 165, 0), 1, 1);
  gfxRect(960, 0, 1280, 720, gfxColor(255, 165, 0), 1, 1);
  gfxDrawImageStretched(960, 0, 1280, 160, scene.images[scene.title].kit, 1);
  for (int i = 0; i < ROUND_RECTS; ++i)
    gfxRoundRect(20, 380 + i * 60, 300, 430 + i * 60, 12, 12, gfxColor(175, 2, 119), 1);
  gfxSetBlend(BLEND_ADD, 255);
  for (int i = 0; i < CIRCLES; ++i) gfxCircle(360 + i * 15, 600 + (i % 4) * 20, 4 + i % 20, gfxColor(0, 0, 255), 1, 1);
  gfxSetBlend(BLEND_NONE, 255);
  for (const Text& t : TEXTS) {
    int value = t.changing ? scene.frame : 42;
    KitColour fg = gfxColor(255, 255, 255), shadow = gfxColor(128, 128, 128), edge = gfxColor(177, 60, 44);
    int font = kitFonts[t.font];
    if (t.edged && t.changing)
      fontDrawTextEdged(t.x, t.y, fg, edge, font, t.format, 180 - value / 60, value % 60);
    else if (t.edged)
      fontDrawTextEdged(t.x, t.y, fg, edge, font, t.format, value);
    else if (t.shadowed) {
      int w = fontTextWidth(font, t.format, value);  // as the game centres its texts
      benchmark::DoNotOptimize(w);
      fontDrawText(t.x + 1, t.y + 1, shadow, font, t.format, value);
      fontDrawText(t.x, t.y, fg, font, t.format, value);
    } else {
      fontDrawText(t.x, t.y, fg, font, t.format, value);
    }
  }
  gfxPresent();
}

// --- the plain SDL2 frame -----------------------------------------------------------------
struct PlainText {
  SDL_Texture* texture;
  int w, h;
};
TTF_Font* plainFonts[3];
TTF_Font* plainEdgeFonts[3];
std::unordered_map<std::string, PlainText> plainCache;  // constant texts, rendered once
std::vector<SDL_Vertex> pv;
std::vector<int> pi;
float circleCos[64], circleSin[64];

std::string faceFile(bool bold, int* index) {
  FcInit();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, pat, &r);
  FcChar8* file = nullptr;
  FcPatternGetString(m, FC_FILE, 0, &file);
  std::string f = file ? reinterpret_cast<const char*>(file) : "";
  *index = 0;
  FcPatternGetInteger(m, FC_INDEX, 0, index);
  FcPatternDestroy(m);
  FcPatternDestroy(pat);
  return f;
}

void plainSetup() {
  SDL_Renderer* r = sdlKitRenderer();
  for (Image& im : scene.images) {
    std::string full = im.path[0] == '/' ? im.path : std::string(kitDataRoot()) + "/" + im.path;
    SDL_Surface* surf = IMG_Load(full.c_str());
    im.plain = surf ? SDL_CreateTextureFromSurface(r, surf) : nullptr;
    if (surf) SDL_FreeSurface(surf);
    if (im.plain) SDL_SetTextureBlendMode(im.plain, SDL_BLENDMODE_BLEND);
  }
  const int sizes[3] = {40, 20, 15};
  for (int i = 0; i < 3; ++i) {
    int index = 0;
    std::string file = faceFile(i == 0, &index);
    plainFonts[i] = TTF_OpenFontIndex(file.c_str(), sizes[i], index);
    plainEdgeFonts[i] = TTF_OpenFontIndex(file.c_str(), sizes[i], index);
    if (plainEdgeFonts[i]) TTF_SetFontOutline(plainEdgeFonts[i], 1);
  }
  for (int i = 0; i < 64; ++i) {
    circleCos[i] = static_cast<float>(std::cos(2 * PI * i / 64));
    circleSin[i] = static_cast<float>(std::sin(2 * PI * i / 64));
  }
}

void plainTeardown() {
  for (Image& im : scene.images)
    if (im.plain) SDL_DestroyTexture(im.plain);
  for (auto& [k, t] : plainCache) SDL_DestroyTexture(t.texture);
  plainCache.clear();
  for (int i = 0; i < 3; ++i) {
    if (plainFonts[i]) TTF_CloseFont(plainFonts[i]);
    if (plainEdgeFonts[i]) TTF_CloseFont(plainEdgeFonts[i]);
  }
}

PlainText renderPlainText(int font, const char* text, bool edged) {
  SDL_Color white{255, 255, 255, 255}, edge{177, 60, 44, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(plainFonts[font], text, white);
  if (!s) return {nullptr, 0, 0};
  if (edged) {
    SDL_Surface* e = TTF_RenderUTF8_Blended(plainEdgeFonts[font], text, edge);
    if (e) {
      SDL_Rect at{1, 1, 0, 0};
      SDL_BlitSurface(s, nullptr, e, &at);
      SDL_FreeSurface(s);
      s = e;
    }
  }
  PlainText t{SDL_CreateTextureFromSurface(sdlKitRenderer(), s), s->w, s->h};
  SDL_FreeSurface(s);
  return t;
}

void plainText(int font, int x, int y, SDL_Color c, const char* text, bool edged, bool changing) {
  SDL_Renderer* r = sdlKitRenderer();
  PlainText t;
  if (changing) {
    t = renderPlainText(font, text, edged);
  } else {
    std::string key = std::to_string(font) + (edged ? "e" : "p") + text;
    auto it = plainCache.find(key);
    if (it == plainCache.end()) it = plainCache.emplace(key, renderPlainText(font, text, edged)).first;
    t = it->second;
  }
  if (!t.texture) return;
  SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
  SDL_Rect dst{x, y, t.w, t.h};
  SDL_RenderCopy(r, t.texture, nullptr, &dst);
  if (changing) SDL_DestroyTexture(t.texture);
}

void plainSprite(const Sprite& s, double extraAngle, int flip) {
  const Image& im = scene.images[s.image];
  if (!im.plain) return;
  SDL_SetTextureColorMod(im.plain, static_cast<Uint8>(s.tint), static_cast<Uint8>(s.tint), static_cast<Uint8>(s.tint));
  SDL_Rect src{s.sx, s.sy, s.w, s.h};
  float w = static_cast<float>(s.w * s.scale), h = static_cast<float>(s.h * s.scale);
  SDL_FRect dst{static_cast<int>(s.x) - w / 2, static_cast<int>(s.y) - h / 2, w, h};
  SDL_RenderCopyExF(sdlKitRenderer(), im.plain, &src, &dst, (s.angle + extraAngle) * 180.0 / PI, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

void plainGeometry(SDL_BlendMode mode) {
  SDL_SetRenderDrawBlendMode(sdlKitRenderer(), mode);
  SDL_RenderGeometry(sdlKitRenderer(), nullptr, pv.data(), static_cast<int>(pv.size()), pi.data(),
                     static_cast<int>(pi.size()));
  pv.clear();
  pi.clear();
}

void plainFrame() {
  SDL_Renderer* r = sdlKitRenderer();
  ++scene.frame;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // Star lines: one-pixel anti-aliased streaks, all in one batch.
  for (const Star& s : scene.stars) {
    SDL_Color c = STAR_COLOURS[s.colour], c0{c.r, c.g, c.b, 0};
    float x = s.x + 0.5f, y0 = s.y + 0.5f, y1 = s.y + s.len + 0.5f;
    int b = static_cast<int>(pv.size());
    pv.push_back({{x - 1, y0}, c0, {0, 0}});
    pv.push_back({{x - 1, y1}, c0, {0, 0}});
    pv.push_back({{x, y0}, c, {0, 0}});
    pv.push_back({{x, y1}, c, {0, 0}});
    pv.push_back({{x + 1, y0}, c0, {0, 0}});
    pv.push_back({{x + 1, y1}, c0, {0, 0}});
    pi.insert(pi.end(), {b, b + 1, b + 3, b, b + 3, b + 2, b + 2, b + 3, b + 5, b + 2, b + 5, b + 4});
  }
  plainGeometry(SDL_BLENDMODE_BLEND);
  for (const Sprite& d : scene.debris) plainSprite(d, scene.frame * 0.01, d.image & 1);
  for (const Sprite& e : scene.enemies) plainSprite(e, 0, 0);
  for (const Sprite& s : scene.shots) plainSprite(s, 0, 0);
  for (const Sprite& it : scene.items) {
    const Image& im = scene.images[it.image];
    if (!im.plain) continue;
    SDL_SetTextureColorMod(im.plain, 255, 255, 255);
    SDL_Rect src{0, 0, it.w, it.h}, dst{static_cast<int>(it.x), static_cast<int>(it.y), it.w, it.h};
    SDL_RenderCopy(r, im.plain, &src, &dst);
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 255, 165, 0, 255);
  SDL_Rect panels[2] = {{0, 0, 320, 720}, {960, 0, 320, 720}};
  SDL_RenderFillRects(r, panels, 2);
  if (SDL_Texture* t = scene.images[scene.title].plain) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_Rect dst{960, 0, 320, 160};
    SDL_RenderCopy(r, t, nullptr, &dst);
  }
  // Rounded rectangles: a fan over four quarter circles.
  for (int i = 0; i < ROUND_RECTS; ++i) {
    SDL_Color c{175, 2, 119, 255};
    float x1 = 20, y1 = 380.0f + i * 60, x2 = 300, y2 = 430.0f + i * 60, rad = 12;
    const float cx[4] = {x2 - rad, x1 + rad, x1 + rad, x2 - rad}, cy[4] = {y2 - rad, y2 - rad, y1 + rad, y1 + rad};
    int centre = static_cast<int>(pv.size());
    pv.push_back({{(x1 + x2) / 2, (y1 + y2) / 2}, c, {0, 0}});
    for (int q = 0; q < 4; ++q)
      for (int s = 0; s <= 16; s += 2) {
        int k = q * 16 + s;
        pv.push_back({{cx[q] + rad * circleCos[k % 64], cy[q] + rad * circleSin[k % 64]}, c, {0, 0}});
      }
    int n = static_cast<int>(pv.size()) - centre - 1;
    for (int k = 0; k < n; ++k) pi.insert(pi.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % n});
    plainGeometry(SDL_BLENDMODE_BLEND);
  }
  // Additive circles: fans from the cached unit circle, all in one batch.
  for (int i = 0; i < CIRCLES; ++i) {
    SDL_Color c{0, 0, 255, 255};
    float x = 360.0f + i * 15 + 0.5f, y = 600.0f + (i % 4) * 20 + 0.5f, rad = 4.0f + i % 20;
    int step = rad < 6 ? 4 : rad < 24 ? 2 : 1;
    int centre = static_cast<int>(pv.size());
    pv.push_back({{x, y}, c, {0, 0}});
    int n = 64 / step;
    for (int k = 0; k < n; ++k) pv.push_back({{x + rad * circleCos[k * step], y + rad * circleSin[k * step]}, c, {0, 0}});
    for (int k = 0; k < n; ++k) pi.insert(pi.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % n});
  }
  plainGeometry(SDL_BLENDMODE_ADD);
  char buf[128];
  for (const Text& t : TEXTS) {
    int value = t.changing ? scene.frame : 42;
    if (t.edged && t.changing)
      std::snprintf(buf, sizeof buf, t.format, 180 - value / 60, value % 60);
    else
      std::snprintf(buf, sizeof buf, t.format, value);
    SDL_Color fg{255, 255, 255, 255}, shadow{128, 128, 128, 255};
    if (t.shadowed) {
      int w = 0, h = 0;
      TTF_SizeUTF8(plainFonts[t.font], buf, &w, &h);
      benchmark::DoNotOptimize(w);
      plainText(t.font, t.x + 1, t.y + 1, shadow, buf, false, t.changing);
    }
    plainText(t.font, t.x, t.y, t.edged ? SDL_Color{255, 255, 255, 255} : fg, buf, t.edged, t.changing);
  }
  SDL_RenderPresent(r);
}

// --- set-up and the benchmarks ---------------------------------------------------------------
bool ready = false;

bool setUp() {
  if (ready) return true;
  winSetTitle("ソラノカケラ bench");
  winSetGraphMode(1280, 720, 32, 60);
  winSetWindowed(1);
  if (kitInit() != 0) return false;
  kitFonts[0] = fontCreate(nullptr, 40, 3);
  kitFonts[1] = fontCreate(nullptr, 20, 2);
  kitFonts[2] = fontCreate(nullptr, 15, 1);
  buildScene();
  plainSetup();
  ready = true;
  // A few frames of each so that caches and drivers are warm.
  for (int i = 0; i < 5; ++i) {
    kitFrame();
    plainFrame();
    winPumpMessages();
  }
  if (const char* shot = std::getenv("KAKERA_BENCH_SCREENSHOTS")) {
    gfxClear();
    kitFrame();
    kitFrame();
    std::string dir = shot;
    sdlKitSaveScreenshot((dir + "/bench-kit.png").c_str());
  }
  return true;
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of the whole process (the renderer's worker threads included): on a
// machine shared with other jobs it tells the work a frame takes, where the wall
// clock also counts the waits for a free core.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// An empty frame each way: the kit's clear and present against SDL's clear and
// present. Their difference is what every kit frame pays before it draws anything.
void emptyKitFrame() {
  gfxClear();
  gfxPresent();
}

void emptyPlainFrame() {
  SDL_SetRenderDrawColor(sdlKitRenderer(), 0, 0, 0, 255);
  SDL_RenderClear(sdlKitRenderer());
  SDL_RenderPresent(sdlKitRenderer());
}

void BM_KitVsPlain(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the kit could not start (no display?)");
    return;
  }
  std::vector<double> kit, plain, kitCpu, plainCpu, kitEmptyCpu, plainEmptyCpu;
  bool kitFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      bool doKit = (k == 0) == kitFirst;
      double t0 = nowMs(), c0 = cpuMs();
      if (doKit)
        kitFrame();
      else
        plainFrame();
      double t = nowMs() - t0, c = cpuMs() - c0;
      (doKit ? kit : plain).push_back(t);
      (doKit ? kitCpu : plainCpu).push_back(c);
    }
    for (int k = 0; k < 2; ++k) {
      bool doKit = (k == 0) == kitFirst;
      double c0 = cpuMs();
      if (doKit)
        emptyKitFrame();
      else
        emptyPlainFrame();
      (doKit ? kitEmptyCpu : plainEmptyCpu).push_back(cpuMs() - c0);
    }
    kitFirst = !kitFirst;
    winPumpMessages();
  }
  double mk = median(kit), mp = median(plain);
  state.counters["kit_ms"] = mk;
  state.counters["plain_ms"] = mp;
  state.counters["ratio"] = mp > 0 ? mk / mp : 0.0;
  double ck = median(kitCpu), cp = median(plainCpu);
  state.counters["kit_cpu_ms"] = ck;
  state.counters["plain_cpu_ms"] = cp;
  state.counters["cpu_ratio"] = cp > 0 ? ck / cp : 0.0;
  double ek = median(kitEmptyCpu), ep = median(plainEmptyCpu);
  state.counters["kit_empty_cpu_ms"] = ek;
  state.counters["plain_empty_cpu_ms"] = ep;
  // The drawing alone: each frame less its own empty frame.
  state.counters["drawing_cpu_ratio"] = cp - ep > 0 ? (ck - ek) / (cp - ep) : 0.0;
}
BENCHMARK(BM_KitVsPlain)->Unit(benchmark::kMillisecond);

void BM_KitFrame(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the kit could not start (no display?)");
    return;
  }
  for (auto _ : state) {
    kitFrame();
    winPumpMessages();
  }
}
BENCHMARK(BM_KitFrame)->Unit(benchmark::kMillisecond);

void BM_PlainFrame(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the kit could not start (no display?)");
    return;
  }
  for (auto _ : state) {
    plainFrame();
    winPumpMessages();
  }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

// What a present with nothing new drawn costs (the pause and inactive loops): with
// no line of the on-screen log shown the kit leaves the window as it is (an exposed
// or resized window is drawn again from the record by the message pump), against a
// present of the window's buffer after a mere clear. Interleaved; medians of each.
void BM_ShowAgain(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the kit could not start (no display?)");
    return;
  }
  kitFrame();
  std::vector<double> again, bare, againCpu, bareCpu;
  bool againFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      bool showAgain = (k == 0) == againFirst;
      double t0 = nowMs(), c0 = cpuMs();
      if (showAgain) {
        gfxPresent();
      } else {
        SDL_Renderer* r = sdlKitRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
      }
      SDL_RenderFlush(sdlKitRenderer());
      (showAgain ? again : bare).push_back(nowMs() - t0);
      (showAgain ? againCpu : bareCpu).push_back(cpuMs() - c0);
    }
    againFirst = !againFirst;
    winPumpMessages();
  }
  state.counters["show_again_ms"] = median(again);
  state.counters["bare_present_ms"] = median(bare);
  state.counters["show_again_cpu_ms"] = median(againCpu);
  state.counters["bare_present_cpu_ms"] = median(bareCpu);
}
BENCHMARK(BM_ShowAgain)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ready) {
    plainTeardown();
    kitEnd();
  }
  return 0;
}
