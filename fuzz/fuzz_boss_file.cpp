// Fuzz target for the boss file reader and the two bosses that run on what it
// read: the input becomes text/bossA5.csv served from memory, is read
// on stage 15 (and on stage 25 every other run), and a few hundred frames of the
// boss, the enemy updates and the drawing run on it with shots aimed at the
// first entries. Any crash, hang or undefined behaviour is a finding.

#include <cstdint>
#include <string>

#include "enemy/bosses.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_drawing.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "flow/game_state.h"
#include "flow/world.h"
#include "kit/headless/headless_kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "fuzz_support.h"
#include "view/effects.h"

namespace {
constexpr int FRAMES_PER_RUN = 400;

// Runs take turns: each file is also tried where the bosses' later phases start
// within the frames of one run.
enum Variant { STAGE15_AS_READ, STAGE25_AS_READ, STAGE15_DYING, STAGE25_LEAVING, STAGE25_DYING, VARIANT_COUNT };

int32_t bossImages[BOSS_IMAGE_COUNT], enemyImages[ENEMY_IMAGE_COUNT], enemyShotImages[ENEMY_SHOT_IMAGE_COUNT];

// Once: the pictures the bosses and enemies size themselves by.
void setUpOnce() {
  hlReset();
  hlSetRecording(false);
  hlSetDataRoot(fuzzAssetsFolder().c_str());
  fuzzLoadImages("image/boss**.png", bossImages, BOSS_IMAGE_COUNT);
  fuzzLoadImages("image/enemy**.png", enemyImages, ENEMY_IMAGE_COUNT);
  fuzzLoadImages("image/e_bullet**.png", enemyShotImages, ENEMY_SHOT_IMAGE_COUNT);
}

// The countdowns the bosses rely on (safe timers, the flash's age, contact
// cool-downs), without the frame loop's full pass over the bounce tables, which
// would cost more than everything else together.
void advanceBossCounters() {
  advanceContactCounters();
  for (Explosion& e : explosions)
    if (e.active != 0 && e.age <= EXPLOSION_AGE_CAP) ++e.age;
  for (EnemySlot& e : enemies)
    if (e.state != 0 && e.safeTimer >= 1) --e.safeTimer;
}

void shotAt(int j, double x, double y) {
  ShotSlot& s = shots[j];
  s = {};
  s.used = 1;
  s.kind = SHOT_FRONT;
  s.x = x;
  s.y = y;
  s.w = s.hitW = 8;
  s.h = s.hitH = 8;
  s.damage = 7;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  static unsigned runs = 0;
  if (!ready) {
    setUpOnce();
    ready = true;
  }
  fuzzServeDataFile("text/bossA5.csv", data, size);

  hlClearRecords();
  hlSeed(1);
  resetWorld();
  initPalette();
  for (int i = 0; i < BOSS_IMAGE_COUNT; ++i) imgBoss[i] = bossImages[i];
  for (int i = 0; i < ENEMY_IMAGE_COUNT; ++i) imgEnemy[i] = enemyImages[i];
  for (int i = 0; i < ENEMY_SHOT_IMAGE_COUNT; ++i) imgEnemyShot[i] = enemyShotImages[i];
  fuzzPlaceFighter(660);
  gameState = STATE_BOSS_STAGE;
  areaFlags = 1;
  const int variant = static_cast<int>(runs++ % VARIANT_COUNT);
  stageNo = (variant == STAGE15_AS_READ || variant == STAGE15_DYING) ? 15 : 25;

  loadBossFile();
  EnemySlot& body = enemies[0];
  if (body.kind == KIND_BOSS) {
    if (variant == STAGE15_DYING || variant == STAGE25_DYING)
      for (int j = 0; j < bossCount && j < ENEMY_COUNT; ++j) enemies[j].hp = 1;
    if (variant == STAGE25_LEAVING || variant == STAGE25_DYING) {
      body.state = 3;  // attacking, about to retreat
      body.timer = 30;
      body.scale = 1.0;
    }
  }
  for (int frame = 0; frame < FRAMES_PER_RUN; ++frame) {
    shotAt(0, enemies[0].x, enemies[0].y);
    shotAt(1, enemies[1].x, enemies[1].y);
    if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
    advanceBossCounters();
    updateEnemies();
    if (stageNo == 15) updateBoss15();
    if (stageNo == 25) updateBoss25();
    drawEnemies();
    drawProjectiles();
  }
  return 0;
}
