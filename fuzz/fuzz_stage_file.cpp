// Fuzz target for the stage file reader and the enemies that run on what it
// read: the input becomes text/stageA1.csv under a temporary data root, is read
// into a freshly reset table, and sixty frames of enemy behaviour (on an
// ordinary stage, and on stage 25 every other run) and drawing follow, with the
// fighter in the field and a shot aimed at the first entry. Any crash, hang or
// undefined behaviour is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

namespace {
constexpr int FRAMES_PER_RUN = 60;

std::string dataRoot;
int32_t enemyImages[ENEMY_IMAGE_COUNT], enemyShotImages[ENEMY_SHOT_IMAGE_COUNT];

std::string assetsFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/../assets";
}

void loadImages(const char* pattern, int32_t* out, int count) {
  char name[64];
  for (int i = 0; i < count; ++i) {
    numberedFileName(pattern, i, name, sizeof name);
    out[i] = gfxLoadImage(name);
  }
}

// Once: the pictures the enemies size themselves by, then a temporary folder
// for the stage file.
void setUpOnce() {
  hlReset();
  hlSetRecording(false);
  hlSetDataRoot(assetsFolder().c_str());
  loadImages("image/enemy**.png", enemyImages, ENEMY_IMAGE_COUNT);
  loadImages("image/e_bullet**.png", enemyShotImages, ENEMY_SHOT_IMAGE_COUNT);
  char folder[] = "/tmp/kakera_fuzz_stage_XXXXXX";
  if (!mkdtemp(folder)) abort();
  dataRoot = folder;
  if (std::system(("mkdir -p " + dataRoot + "/text").c_str()) != 0) abort();
  hlSetDataRoot(dataRoot.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  static unsigned runs = 0;
  if (!ready) {
    setUpOnce();
    ready = true;
  }
  const std::string path = dataRoot + "/text/stageA1.csv";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  hlClearRecords();
  hlSeed(1);
  resetWorld();
  initPalette();
  for (int i = 0; i < ENEMY_IMAGE_COUNT; ++i) imgEnemy[i] = enemyImages[i];
  for (int i = 0; i < ENEMY_SHOT_IMAGE_COUNT; ++i) imgEnemyShot[i] = enemyShotImages[i];
  player.alive = 1;
  player.x = 640;
  player.y = 660;
  player.hitW = 16;
  player.hitH = 40;
  player.contactDamage = 10;
  player.hitPenaltyIndex = 7;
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
