// The crowded boss frame in a browser: the scene of bench_sdl_boss_frame (boss_scene.h)
// built for the page and timed at the display's refreshes, one frame per refresh, the
// game's frame through the kit and the plain replay of its SDL calls taking turns
// (kit, plain, plain, kit, ...: which goes first alternates from pair to pair).
//
// A frame's time runs from its first call to the moment its pixels are in the
// canvas: after the present, one pixel is read back, which waits until the browser's
// WebGL (software, on the CPU) has drawn everything asked for. The kit's side is the
// whole game frame (logic included, the world restored before it outside the time);
// the plain side is drawing alone.
//
// Arguments (the page passes its query string's): --frames N (each side, default
// 600), --warm-up N (pairs before the timing, default 30). At the end it prints
//   web crowded frame: kit median X ms, p95 Y ms, over 16.7 ms Z of N; plain median X ms; ratio R
// and leaves the figures in the page as window.kakeraBench (the runner,
// scripts/web/bench_web.py, reads them).
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "boss_scene.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;

struct Run {
  int frames = 600;  // each side
  int warmUpPairs = 30;
  int tick = 0;  // frames drawn so far, warm-up included
  std::vector<double> kit, plain, logic, interval;
  double lastTickMs = 0;
} run;

// Waits until every drawing asked of the browser's WebGL is done: reading a pixel back
// cannot be answered before that.
void finishDrawing() {
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(sdlKitRenderer(), &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The smallest value at or above 95 % of the values (nearest rank).
double p95(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(v.size())));
  return v[std::max<size_t>(rank, 1) - 1];
}

std::string jsonList(const std::vector<double>& v) {
  std::string s = "[";
  char buf[32];
  for (size_t i = 0; i < v.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.3f", i ? "," : "", v[i]);
    s += buf;
  }
  return s + "]";
}

void finish() {
  emscripten_cancel_main_loop();
  const double mk = median(run.kit), mp = median(run.plain), pk = p95(run.kit);
  int over = 0;
  for (double t : run.kit) over += t > FRAME_BUDGET_MS;
  char line[256];
  std::snprintf(line, sizeof line,
                "web crowded frame: kit median %.2f ms, p95 %.2f ms, over 16.7 ms %d of %d; plain median %.2f ms; "
                "ratio %.3f",
                mk, pk, over, static_cast<int>(run.kit.size()), mp, mp > 0 ? mk / mp : 0.0);
  std::puts(line);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlKitRenderer(), &info);
  const std::string json = std::string("{\"line\":\"") + line + "\",\"enemies\":" +
                           std::to_string(bossSceneEnemies()) + ",\"shots\":" + std::to_string(bossSceneShots()) +
                           ",\"plainCalls\":" + std::to_string(bossScenePlainCalls()) +
                           ",\"renderer\":\"" + (info.name ? info.name : "?") + "\",\"kit\":" + jsonList(run.kit) +
                           ",\"plain\":" + jsonList(run.plain) + ",\"logic\":" + jsonList(run.logic) +
                           ",\"interval\":" + jsonList(run.interval) + "}";
  EM_ASM({ window.kakeraBench = JSON.parse(UTF8ToString($0)); }, json.c_str());
  bossSceneEnd();
}

// One frame at each refresh: kit and plain take turns, and a pair starts with the kit
// and the next with the plain replay.
void tick() {
  const double now = emscripten_get_now();
  const int pair = run.tick / 2;
  const bool warm = pair >= run.warmUpPairs;
  if (warm && run.lastTickMs > 0) run.interval.push_back(now - run.lastTickMs);
  run.lastTickMs = now;
  const bool kit = (run.tick % 2 == 0) == (pair % 2 == 0);
  if (kit) bossSceneRestore();
  const double t0 = emscripten_get_now();
  if (kit)
    bossSceneKitFrame();
  else
    bossScenePlainFrame();
  finishDrawing();
  const double t = emscripten_get_now() - t0;
  if (warm) (kit ? run.kit : run.plain).push_back(t);
  if (kit && warm) {
    // The same game frame with SDL's drawing switched off: the game's logic and the
    // kit's own work (what the canvas shows stays the frame just drawn).
    bossSceneRestore();
    bossSceneSwallowDrawing(true);
    const double l0 = emscripten_get_now();
    bossSceneKitFrame();
    run.logic.push_back(emscripten_get_now() - l0);
    bossSceneSwallowDrawing(false);
  }
  winPumpMessages();
  ++run.tick;
  if (static_cast<int>(run.kit.size()) >= run.frames && static_cast<int>(run.plain.size()) >= run.frames) finish();
}
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) run.frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--warm-up") == 0) run.warmUpPairs = std::max(0, std::atoi(argv[i + 1]));
  }
  if (!bossSceneSetUp()) {
    std::puts("web crowded frame: the kit could not start");
    EM_ASM({ window.kakeraBench = {error: "the kit could not start"}; });
    return 1;
  }
  bossScenePrepare(BOSS_SCENE_CROWDED);
  emscripten_set_main_loop(tick, 0, 1);
  return 0;
}
