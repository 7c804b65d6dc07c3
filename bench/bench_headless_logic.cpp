// The worst-case logic frame: every table full (enemies with bouncing wanderers and
// projectiles, shots of every kind, items, floating texts, particles, explosions,
// contact records), one whole frame of a stage through the headless kit (logic and
// draw calls, nothing recorded). The world is restored from a snapshot before every
// frame, so each measured frame starts from the same full tables.
//
// BM_FullFrame/N fills N enemies and N shots (64 .. 512) to show how the cost grows:
// near-linearly, as the enemies find their shots and bounce partners through grids.
//
// BM_Floor is the yardstick: the three big loops of a full-table frame written
// plainly, with no cleverness at all:
//   (a) 512 rows of 1024 int32 cool-downs, each decremented branch-free (v -= v > 0);
//   (b) 512 enemies x 512 shots, every pair tested box against box;
//   (c) the 512 x 511 / 2 wanderer pairs, every pair tested by distance in single
//       precision.
// BM_FrameVsFloor runs one full-table frame and one floor per iteration, alternating
// which goes first, and reports the median CPU time of each and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/world.h"
#include "kit/headless/headless_kit.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/popups.h"

#ifndef BENCH_ASSETS
#define BENCH_ASSETS "."
#endif

namespace {

struct Snapshot {
  EnemySlot enemies[ENEMY_COUNT];
  ShotSlot shots[SHOT_COUNT];
  ItemSlot items[ITEM_COUNT];
  PopupText popups[POPUP_COUNT];
  Particle particles[PARTICLE_COUNT];
  Explosion explosions[EXPLOSION_COUNT];
  ContactRecord contacts[CONTACT_COUNT];
  Player player;
};
Snapshot snapshot;

void save() {
  std::memcpy(snapshot.enemies, enemies, sizeof enemies);
  std::memcpy(snapshot.shots, shots, sizeof shots);
  std::memcpy(snapshot.items, items, sizeof items);
  std::memcpy(snapshot.popups, popups, sizeof popups);
  std::memcpy(snapshot.particles, particles, sizeof particles);
  std::memcpy(snapshot.explosions, explosions, sizeof explosions);
  std::memcpy(snapshot.contacts, contacts, sizeof contacts);
  snapshot.player = player;
}

void restore() {
  std::memcpy(enemies, snapshot.enemies, sizeof enemies);
  std::memcpy(shots, snapshot.shots, sizeof shots);
  std::memcpy(items, snapshot.items, sizeof items);
  std::memcpy(popups, snapshot.popups, sizeof popups);
  std::memcpy(particles, snapshot.particles, sizeof particles);
  std::memcpy(explosions, snapshot.explosions, sizeof explosions);
  std::memcpy(contacts, snapshot.contacts, sizeof contacts);
  player = snapshot.player;
}

// A stage of area 2 in full swing with n enemies and n shots.
void fillWorld(int n) {
  hlReset();
  hlSetDataRoot(BENCH_ASSETS);
  hlSetRecording(false);
  resetWorld();
  initPalette();
  loadAssets();
  hlSeed(42);
  stageNo = 21;
  areaFlags = 2;
  gameState = STATE_STAGE;
  stateFrame = 100;
  player = {};
  player.x = 640;
  player.y = 600;
  player.alive = 1;
  player.hitW = 16;
  player.hitH = 40;
  player.blinkFrames = 1000000;  // the fighter stays untouchable: the tables stay full
  player.slotCount = 1;
  player.slotUsed[0] = 1;
  player.weaponLevel[0] = 1;
  deadlineMs = clockMs() + TIME_LIMIT_MS;
  clockRunning = 1;
  enemiesToClear = 1000;

  for (int i = 0; i < n; ++i) {
    int role = i % 4;
    if (role < 2) {  // wanderers of all three sizes, already wandering
      spawnWanderer(i, 5 + i % 3, KIND_WANDERER);
      EnemySlot& e = enemies[i];
      e.timer = e.counter = e.safeTimer = 0;
      e.state = 10;
      e.x = 330 + (i * 37) % 620;
      e.y = 20 + (i * 53) % 680;
      e.angleDeg = (i * 29) % 90 - 45;
    } else {  // swaying targets and flying projectiles
      EnemySlot& e = enemies[i];
      e = {};
      e.kind = role == 2 ? KIND_TARGET : KIND_PROJECTILE;
      e.type = role == 2 ? 1 : 0;
      e.image = role == 2 ? imgEnemy[1] : imgEnemyShot[0];
      e.frames = role == 2 ? 2 : 1;
      e.frameW = e.frameH = e.hitW = e.hitH = role == 2 ? 44 : 12;
      e.x = e.anchorX = 340 + (i * 41) % 600;
      e.y = e.anchorY = 30 + (i * 31) % 600;
      e.speed = e.vx = e.vy = 1;
      e.hp = role == 2 ? 1000000000 : -1;
      e.state = role == 2 ? 2 : 9;
      e.timer = 100000;
      e.scale = 1;
      e.alpha = 255;
    }
  }
  for (int j = 0; j < n; ++j) {
    ShotSlot& s = shots[j];
    s = {};
    s.used = 1;
    s.kind = j % 7;
    s.image = imgShot[s.kind];
    s.w = s.h = s.hitW = s.hitH = 12;
    s.x = 330 + (j * 43) % 620;
    s.y = 10 + (j * 59) % 700;
    s.vy = s.kind == SHOT_BURST ? 0 : -1;
    s.speed = 5;
    s.life = 100000;
    s.damage = 1;
    s.weaponSlot = 0;
    if (s.kind == SHOT_LASER) {
      s.link = 0;
      s.tracking = 1;
      s.w = s.h = 8;
      s.beamBottom = s.y + 100;
    }
  }
  for (int k = 0; k < ITEM_COUNT; ++k) {
    items[k] = {};
    items[k].used = 1;
    items[k].reward = 9 + k % 7;
    items[k].image = imgItem[items[k].reward];
    items[k].w = items[k].h = items[k].hitW = items[k].hitH = 24;
    items[k].x = 340 + k * 18;
    items[k].y = 20 + k * 9;
  }
  for (int k = 0; k < POPUP_COUNT; ++k) spawnPopup(9 + k % 11);
  for (int k = 0; k < PARTICLE_COUNT; ++k) {
    particles[k] = {};
    particles[k].active = 1;
    particles[k].x = 330 + k % 600;
    particles[k].y = k % 700;
    particles[k].size = 3;
    particles[k].speed = 4;
    particles[k].life = 15;
    particles[k].colour = colWhite;
  }
  for (int k = 1; k < EXPLOSION_COUNT; ++k) {
    explosions[k] = {};
    explosions[k].active = 1;
    explosions[k].flags = FLAG_STRIP;
    explosions[k].age = 2 + k % 25;
    explosions[k].kind = 1;
    explosions[k].x = 330 + (k * 7) % 600;
    explosions[k].y = (k * 11) % 700;
  }
  for (int k = 0; k < CONTACT_COUNT; ++k) {
    contacts[k] = {};
    contacts[k].used = 1;
    contacts[k].shotKind = SHOT_BURST;
    contacts[k].shotIndex = k;
    contacts[k].enemyIndex = (k * 7) % ENEMY_COUNT;
    contacts[k].enemyType = 99;
    contacts[k].cooldown = 100000;
  }
  save();
}

void BM_FullFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fillWorld(n);
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    runFrame();
  }
  state.counters["enemies"] = n;
  state.counters["shots"] = n;
}
BENCHMARK(BM_FullFrame)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The enemies' pass on its own (the enemy-versus-shot test and the bounces).
void BM_EnemyUpdateOnly(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fillWorld(n);
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    updateEnemies();
  }
}
BENCHMARK(BM_EnemyUpdateOnly)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// --- the floor ------------------------------------------------------------------------
constexpr int FLOOR_N = 512;
constexpr int FLOOR_ROW = 1024;

struct FloorBox {
  double x, y;
  int32_t w, h;
};
int32_t floorCooldowns[FLOOR_N][FLOOR_ROW];
FloorBox floorEnemies[FLOOR_N];
FloorBox floorShots[FLOOR_N];

// The floor's boxes are those of the full-table world, so (b) and (c) meet as
// many overlaps as the frame does.
void fillFloor() {
  fillWorld(FLOOR_N);
  for (int i = 0; i < FLOOR_N; ++i) {
    floorEnemies[i] = {enemies[i].x, enemies[i].y, enemies[i].hitW, enemies[i].hitH};
    floorShots[i] = {shots[i].x, shots[i].y, shots[i].hitW, shots[i].hitH};
    for (int k = 0; k < FLOOR_ROW; ++k) floorCooldowns[i][k] = (i + k) % 11;
  }
}

int floorPass() {
  // (a) the cool-down rows
  for (int i = 0; i < FLOOR_N; ++i)
    for (int k = 0; k < FLOOR_ROW; ++k) floorCooldowns[i][k] -= (floorCooldowns[i][k] > 0);
  // (b) every enemy against every shot
  int hits = 0;
  for (int i = 0; i < FLOOR_N; ++i)
    for (int j = 0; j < FLOOR_N; ++j) {
      const FloorBox& e = floorEnemies[i];
      const FloorBox& s = floorShots[j];
      hits += boxesOverlap(e.x, e.y, e.w, e.h, s.x, s.y, s.w, s.h);
    }
  // (c) every wanderer pair
  int bounces = 0;
  for (int a = 0; a < FLOOR_N; ++a)
    for (int b = a + 1; b < FLOOR_N; ++b) {
      const FloorBox& p = floorEnemies[a];
      const FloorBox& q = floorEnemies[b];
      const int32_t dx = static_cast<int32_t>(std::fabs(static_cast<float>(p.x - q.x)));
      const int32_t dy = static_cast<int32_t>(std::fabs(static_cast<float>(p.y - q.y)));
      bounces += dx < p.w / 2 + q.w / 2 && dy < p.h / 2 + q.h / 2;
    }
  benchmark::DoNotOptimize(floorCooldowns);
  return hits + bounces;
}

void BM_Floor(benchmark::State& state) {
  fillFloor();
  for (auto _ : state) benchmark::DoNotOptimize(floorPass());
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// The full-table frame (BM_FullFrame/512) and the floor, side by side in one run.
void BM_FrameVsFloor(benchmark::State& state) {
  fillFloor();  // leaves the 512-entry world saved as the frame's snapshot
  std::vector<double> frame, floor;
  bool frameFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if ((k == 0) == frameFirst) {
        restore();
        const double t0 = threadCpuMs();
        runFrame();
        frame.push_back(threadCpuMs() - t0);
      } else {
        const double t0 = threadCpuMs();
        benchmark::DoNotOptimize(floorPass());
        floor.push_back(threadCpuMs() - t0);
      }
    }
    frameFirst = !frameFirst;
  }
  const double mf = median(frame), mfl = median(floor);
  state.counters["frame_cpu_ms"] = mf;
  state.counters["floor_cpu_ms"] = mfl;
  state.counters["ratio"] = mfl > 0 ? mf / mfl : 0.0;
}
BENCHMARK(BM_FrameVsFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
