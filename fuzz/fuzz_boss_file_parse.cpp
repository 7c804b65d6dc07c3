// Fuzz target for the boss file reader alone, fast: the input is served from
// memory as text/bossA5.csv and read on stage 15 (stage 25 every other run), and
// the table is checked against the input. Every line that is exactly nine plain
// integers, enabled and with a state of 1 or more, must have placed its entry as
// written (zone lines relative to the body, other lines in the field); the boss
// count ends at the last placed line; only entries with a picture count for the
// stage clear. The bosses' behaviour is fuzz_boss_file's job.

#include <cstdint>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "flow/game_state.h"
#include "kit/headless/headless_kit.h"
#include "view/assets.h"
#include "fuzz_support.h"

namespace {
constexpr int LINE_LIMIT = 511;
constexpr double FIELD_LEFT = 320.0;

int32_t bossImages[BOSS_IMAGE_COUNT];

// The entry that line c (read strictly) must have left in slot k.
FUZZ_ORACLE void checkAsWritten(int k, const int32_t (&c)[BOSS_FILE_COLUMNS]) {
  const EnemySlot& e = enemies[k];
  FUZZ_CHECK(e.kind == KIND_BOSS && e.type == c[1], "slot %d", k);
  FUZZ_CHECK(e.speed == c[6] && e.hp == c[7] && e.state == c[8], "slot %d", k);
  if (c[1] == BOSS_CORE || c[1] == BOSS_SHIELD) {
    const EnemySlot& body = enemies[0];
    FUZZ_CHECK(e.anchorX == c[2] && e.anchorY == c[3], "zone slot %d", k);
    // A zone line first in the file is placed relative to itself, before its anchor is set.
    if (k > 0) FUZZ_CHECK(e.x == body.anchorX - body.frameW * 0.5 + c[2], "zone slot %d", k);
    FUZZ_CHECK(e.frameW == c[4] && e.hitW == c[4] && e.frameH == c[5] && e.hitH == c[5], "zone slot %d", k);
    return;
  }
  FUZZ_CHECK(e.x == c[2] + FIELD_LEFT && e.y == c[3] && e.hitW == c[4] && e.hitH == c[5], "slot %d", k);
  const bool pictured = c[1] >= 0 && c[1] < BOSS_IMAGE_COUNT;
  FUZZ_CHECK(e.image == (pictured ? bossImages[c[1]] : 0), "slot %d", k);
}

// The table against the input's lines.
FUZZ_ORACLE void checkTable(const uint8_t* data, size_t size) {
  const auto lines = fuzzLines(data, size);
  FUZZ_CHECK(bossCount >= 0 && bossCount <= ENEMY_COUNT && static_cast<size_t>(bossCount) <= lines.size(),
             "boss count %d for %zu lines", bossCount, lines.size());
  FUZZ_CHECK(bossCount == 0 || enemies[bossCount - 1].kind == KIND_BOSS, "the boss count ends on a hole");
  int32_t pictured = 0;
  for (int k = 0; k < ENEMY_COUNT; ++k) {
    const EnemySlot& e = enemies[k];
    if (e.state == 0) {
      FUZZ_CHECK(e.kind == 0 && e.hp == 0 && e.image == 0, "slot %d is free but written", k);
      continue;
    }
    FUZZ_CHECK(k < bossCount, "slot %d placed past the boss count %d", k, bossCount);
    FUZZ_CHECK(e.state >= 1 && e.kind == KIND_BOSS, "slot %d", k);
    FUZZ_CHECK(e.frames == (stageNo == 25 ? 2 : 1), "slot %d", k);
    if (e.type >= 0 && e.type < BOSS_IMAGE_COUNT) ++pictured;
  }
  FUZZ_CHECK(enemiesToClear == pictured, "%d pictured entries, %d counted", pictured, enemiesToClear);

  for (size_t k = 0; k < lines.size() && k < ENEMY_COUNT; ++k) {
    int32_t c[BOSS_FILE_COLUMNS];
    if (lines[k].size() > LINE_LIMIT || !fuzzStrictInts(lines[k], c, BOSS_FILE_COLUMNS)) continue;
    const bool placed = c[0] != 0 && c[8] >= 1;
    FUZZ_CHECK((enemies[k].state != 0) == placed, "line %zu: placed %d, expected %d", k + 1, enemies[k].state != 0,
               placed);
    if (placed) checkAsWritten(static_cast<int>(k), c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  static unsigned runs = 0;
  if (!ready) {
    hlReset();
    hlSetRecording(false);
    hlSetDataRoot(fuzzAssetsFolder().c_str());
    fuzzLoadImages("image/boss**.png", bossImages, BOSS_IMAGE_COUNT);
    ready = true;
  }
  fuzzServeDataFile("text/bossA5.csv", data, size);
  hlClearRecords();
  resetEnemyTable();
  resetBosses();
  for (int i = 0; i < BOSS_IMAGE_COUNT; ++i) imgBoss[i] = bossImages[i];
  enemiesToClear = 0;
  areaFlags = 1;
  stageNo = (runs++ % 2 == 0) ? 15 : 25;

  FUZZ_CHECK(loadBossFile() == 0, "the served file must open");

  checkTable(data, size);
  return 0;
}
