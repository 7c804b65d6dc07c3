// A crowded frame of the final boss fight, run and drawn by the game's own routines
// through the SDL kit, and the same drawing replayed by a plain SDL2 routine, side
// by side in one run. The scene and the plain routine are in boss_scene.cpp (the
// page's benchmark, web/bench_boss_frame.cpp, runs the same): /0 the crowded fight,
// /1 every table full.
//
// A frame is what the frame loop does, less the wait: clear, background, input,
// counters, shakes, FPS text, the boss stage step, present. The plain routine draws
// the same frame's SDL calls with none of the kit's work and none of the game's
// logic, so "kit / plain" is the whole game frame (logic included) against drawing
// alone; the drawing of the kit alone is at most that.
//
// BM_BossFrameVsPlain runs one kit frame and one plain frame per iteration,
// alternating which goes first, and reports the median of each and their ratio;
// then an empty frame each way (clear and present), whose CPU times tell the drawing alone apart
// (drawing_cpu_ratio); then the kit frame once more with SDL's drawing calls (and
// the present) switched off, whose median (logic_kit_ms) is the game's logic plus
// the kit's own work.
// Renderer: KAKERA_RENDERER=offscreen for the software renderer off-screen, unset
// for the accelerated renderer in a window (needs a display, e.g. Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "boss_scene.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

void BM_BossFrameVsPlain(benchmark::State& state) {
  if (!bossSceneSetUp()) {
    state.SkipWithError("the kit could not start (no display?)");
    return;
  }
  bossScenePrepare(static_cast<int>(state.range(0)));
  std::vector<double> kit, plain, kitCpu, plainCpu, bare, kitEmptyCpu, plainEmptyCpu;
  bool kitFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool doKit = (k == 0) == kitFirst;
      if (doKit) {
        state.PauseTiming();
        bossSceneRestore();
        state.ResumeTiming();
      }
      const double t0 = nowMs(), c0 = cpuMs();
      if (doKit)
        bossSceneKitFrame();
      else
        bossScenePlainFrame();
      const double t = nowMs() - t0, c = cpuMs() - c0;
      (doKit ? kit : plain).push_back(t);
      (doKit ? kitCpu : plainCpu).push_back(c);
    }
    // An empty frame each way: the kit's clear and present (which copies its frame
    // picture into the window) against SDL's own.
    for (int k = 0; k < 2; ++k) {
      const bool doKit = (k == 0) == kitFirst;
      const double c0 = cpuMs();
      if (doKit) {
        gfxClear();
        gfxPresent();
      } else {
        SDL_RenderClear(sdlKitRenderer());
        SDL_RenderPresent(sdlKitRenderer());
      }
      (doKit ? kitEmptyCpu : plainEmptyCpu).push_back(cpuMs() - c0);
    }
    kitFirst = !kitFirst;
    // The same game frame once more with SDL's drawing switched off: the game's
    // logic and the kit's own work.
    state.PauseTiming();
    bossSceneRestore();
    state.ResumeTiming();
    bossSceneSwallowDrawing(true);
    const double t0 = nowMs();
    bossSceneKitFrame();
    bare.push_back(nowMs() - t0);
    bossSceneSwallowDrawing(false);
    winPumpMessages();
  }
  const double mk = median(kit), mp = median(plain);
  state.counters["kit_ms"] = mk;
  state.counters["plain_ms"] = mp;
  state.counters["ratio"] = mp > 0 ? mk / mp : 0.0;
  const double ck = median(kitCpu), cp = median(plainCpu);
  state.counters["kit_cpu_ms"] = ck;
  state.counters["plain_cpu_ms"] = cp;
  state.counters["cpu_ratio"] = cp > 0 ? ck / cp : 0.0;
  const double ek = median(kitEmptyCpu), ep = median(plainEmptyCpu);
  state.counters["kit_empty_cpu_ms"] = ek;
  state.counters["plain_empty_cpu_ms"] = ep;
  state.counters["drawing_cpu_ratio"] = cp - ep > 0 ? (ck - ek) / (cp - ep) : 0.0;
  state.counters["logic_kit_ms"] = median(bare);
  state.counters["enemies"] = bossSceneEnemies();
  state.counters["shots"] = bossSceneShots();
  state.counters["sdl_calls"] = bossScenePlainCalls();
}
// Argument: 0 a crowded fight, 1 every table full.
BENCHMARK(BM_BossFrameVsPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bossSceneEnd();
  return 0;
}
