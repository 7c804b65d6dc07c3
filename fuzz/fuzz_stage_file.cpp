// Fuzz target for the stage file reader and the enemies that run on what it
// read: the input becomes text/stageA1.csv served from memory, is read
// into a freshly reset table, and sixty frames of enemy behaviour (on an
// ordinary stage, and on stage 25 every other run) and drawing follow, with the
// fighter in the field and a shot aimed at the first entry. Any crash, hang or
// undefined behaviour is a finding.

#include <cstdint>
#include <string>

#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_drawing.h"
#include "enemy/enemy_table.h"
#include "enemy/stage_file.h"
#include "flow/game_state.h"
#include "flow/world.h"
#include "kit/headless/headless_kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "fuzz_support.h"

namespace {
constexpr int FRAMES_PER_RUN = 60;

int32_t enemyImages[ENEMY_IMAGE_COUNT], enemyShotImages[ENEMY_SHOT_IMAGE_COUNT];

// Once: the pictures the enemies size themselves by.
void setUpOnce() {
  hlReset();
  hlSetRecording(false);
  hlSetDataRoot(fuzzAssetsFolder().c_str());
  fuzzLoadImages("image/enemy**.png", enemyImages, ENEMY_IMAGE_COUNT);
  fuzzLoadImages("image/e_bullet**.png", enemyShotImages, ENEMY_SHOT_IMAGE_COUNT);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  static unsigned runs = 0;
  if (!ready) {
    setUpOnce();
    ready = true;
  }
  fuzzServeDataFile("text/stageA1.csv", data, size);

  hlClearRecords();
  hlSeed(1);
  resetWorld();
  initPalette();
  for (int i = 0; i < ENEMY_IMAGE_COUNT; ++i) imgEnemy[i] = enemyImages[i];
  for (int i = 0; i < ENEMY_SHOT_IMAGE_COUNT; ++i) imgEnemyShot[i] = enemyShotImages[i];
  fuzzPlaceFighter(660);
  gameState = STATE_STAGE;
  areaFlags = 1;
  stageNo = 11;

  loadStageFile();
  if (runs++ % 2 == 1) stageNo = 25;  // wanderers vanish after one crossing there
  for (int frame = 0; frame < FRAMES_PER_RUN; ++frame) {
    ShotSlot& s = shots[0];
    s = {};
    s.used = 1;
    s.kind = SHOT_FRONT;
    s.x = enemies[0].x;
    s.y = enemies[0].y;
    s.w = s.hitW = 8;
    s.h = s.hitH = 8;
    s.damage = 3;
    player.blinkFrames = 0;
    player.x = 344 + (frame * 7) % 592;
    if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
    advanceCounters();
    updateEnemies();
    drawEnemies();
    drawProjectiles();
  }
  return 0;
}
