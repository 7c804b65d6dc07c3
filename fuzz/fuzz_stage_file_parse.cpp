// Fuzz target for the stage file reader alone, fast: the input is served from
// memory as text/stageA1.csv and read into an emptied enemy table, and the table
// is checked against the input. Every line that is exactly seven plain integers
// must have placed its entry as written (or, for a wanderer, inside the field
// above the screen); every entry holds the hit box and hit points of its type;
// no slot past the file's lines is touched; every placed target is counted for
// the stage clear. The behaviour of what was read is fuzz_stage_file's job.

#include <cstdint>

#include "enemy/enemy_table.h"
#include "enemy/stage_file.h"
#include "flow/game_state.h"
#include "kit/headless/headless_kit.h"
#include "view/assets.h"
#include "fuzz_support.h"

namespace {
constexpr int LINE_LIMIT = 511;  // longer lines are cut by the reader: checked by the invariants only
constexpr double FIELD_LEFT = 320.0, FIELD_RIGHT = 960.0;
constexpr int32_t WANDERER_MAX_DELAY = 300;

struct WandererBox {
  int32_t type, hitSize, hp;
};
constexpr WandererBox WANDERERS[] = {{5, 32, 30}, {6, 64, 60}, {7, 96, 90}};

int32_t enemyImages[ENEMY_IMAGE_COUNT];

FUZZ_ORACLE const WandererBox* wanderer(int32_t type) {
  for (const WandererBox& w : WANDERERS)
    if (w.type == type) return &w;
  return nullptr;
}

FUZZ_ORACLE void checkEntry(int k) {
  const EnemySlot& e = enemies[k];
  FUZZ_CHECK(e.type >= 0 && e.type < ENEMY_TYPE_COUNT, "slot %d", k);
  FUZZ_CHECK(e.image == enemyImages[e.type], "slot %d", k);
  int32_t w = 0, h = 0;
  gfxImageSize(e.image, &w, &h);
  if (const WandererBox* box = wanderer(e.type)) {
    FUZZ_CHECK(e.state == ENEMY_WAITING && e.frames == 1, "slot %d", k);
    FUZZ_CHECK(e.hitW == box->hitSize && e.hitH == box->hitSize && e.hp == box->hp, "slot %d", k);
    FUZZ_CHECK(e.x >= FIELD_LEFT && e.x <= FIELD_RIGHT && e.y == -e.frameH, "slot %d at %f,%f", k, e.x, e.y);
    FUZZ_CHECK(e.timer >= 0 && e.timer <= WANDERER_MAX_DELAY && e.safeTimer == e.timer, "slot %d", k);
    FUZZ_CHECK(e.frameW == w && e.frameH == h, "slot %d", k);
    return;
  }
  const PlacedType& t = PLACED_TYPES[e.type];
  FUZZ_CHECK(e.state == ENEMY_START && e.frames == t.frames, "slot %d", k);
  FUZZ_CHECK(e.hitW == t.hitW && e.hitH == t.hitH && e.hp == t.hp, "slot %d", k);
  FUZZ_CHECK(e.frameW == w / t.frames && e.frameH == h, "slot %d", k);
  FUZZ_CHECK(e.anchorX == e.x && e.anchorY == e.y && e.alpha == 255, "slot %d", k);
}

// The table against the input's lines.
FUZZ_ORACLE void checkTable(const uint8_t* data, size_t size) {
  const auto lines = fuzzLines(data, size);
  int32_t placedTargets = 0;
  for (int k = 0; k < ENEMY_COUNT; ++k) {
    const EnemySlot& e = enemies[k];
    if (e.state == 0) {
      FUZZ_CHECK(e.hp == 0 && e.image == 0 && e.type == 0 && e.kind == 0, "slot %d is free but written", k);
      continue;
    }
    FUZZ_CHECK(static_cast<size_t>(k) < lines.size(), "slot %d placed from a line the file does not have", k);
    checkEntry(k);
    if (e.kind == KIND_TARGET) ++placedTargets;

    int32_t c[STAGE_FILE_COLUMNS];
    const std::string_view line = lines[k];
    if (line.size() > LINE_LIMIT || !fuzzStrictInts(line, c, STAGE_FILE_COLUMNS)) continue;
    FUZZ_CHECK(c[0] != 0, "slot %d placed from a disabled line", k);
    FUZZ_CHECK(e.type == c[1] && e.kind == c[6], "slot %d", k);
    if (wanderer(c[1])) {
      FUZZ_CHECK(e.dropPattern == 0, "slot %d: wanderers drop by pattern 0", k);
    } else {
      FUZZ_CHECK(e.x == c[2] + FIELD_LEFT && e.y == c[3] && e.timer == c[4] && e.dropPattern == c[5],
                 "slot %d not placed as written", k);
    }
  }
  // Also lines whose type places nothing count when they are targets.
  FUZZ_CHECK(enemiesToClear >= placedTargets, "%d targets placed, %d counted", placedTargets, enemiesToClear);
  FUZZ_CHECK(enemiesToClear <= static_cast<int32_t>(lines.size()), "more targets than lines");
  for (size_t k = 0; k < lines.size() && k < ENEMY_COUNT; ++k) {
    int32_t c[STAGE_FILE_COLUMNS];
    if (lines[k].size() > LINE_LIMIT || !fuzzStrictInts(lines[k], c, STAGE_FILE_COLUMNS)) continue;
    const bool placed = c[0] != 0 && c[1] >= 0 && c[1] < ENEMY_TYPE_COUNT;
    FUZZ_CHECK((enemies[k].state != 0) == placed, "line %zu: placed %d, expected %d", k + 1,
               enemies[k].state != 0, placed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    hlReset();
    hlSetRecording(false);
    hlSetDataRoot(fuzzAssetsFolder().c_str());
    fuzzLoadImages("image/enemy**.png", enemyImages, ENEMY_IMAGE_COUNT);
    ready = true;
  }
  fuzzServeDataFile("text/stageA1.csv", data, size);
  hlClearRecords();
  hlSeed(size);  // wanderers are placed at random: the same input, the same places
  resetEnemyTable();
  for (int i = 0; i < ENEMY_IMAGE_COUNT; ++i) imgEnemy[i] = enemyImages[i];
  enemiesToClear = 0;
  areaFlags = 1;
  stageNo = 11;

  FUZZ_CHECK(loadStageFile() == 0, "the served file must open");

  checkTable(data, size);
  return 0;
}
