// Fuzz target for the reward lottery reader: the input becomes
// text/enemyRewardGacha.csv served from memory; the rows are read, the
// pools of areas 1 and 2 are built, enemies of every drop pattern (and two that
// have none) are rolled for, and the items fall for a while with the fighter
// among them. Any crash, hang, write outside a table or undefined behaviour is a
// finding.

#include <cstdint>
#include <string>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/world.h"
#include "kit/headless/headless_kit.h"
#include "player/player.h"
#include "view/assets.h"
#include "fuzz_support.h"

namespace {
constexpr int ROLLS_PER_PATTERN = 4;
constexpr int ITEM_FRAMES = 40;
constexpr int32_t PATTERNS[] = {0, 1, 2, 3, 4, -1, 5};

void setUpOnce() {
  hlReset();
  hlSetRecording(false);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    setUpOnce();
    ready = true;
  }
  fuzzServeDataFile("text/enemyRewardGacha.csv", data, size);

  hlClearRecords();
  hlSeed(size);
  resetWorld();
  initPalette();
  fuzzPlaceFighter(400);

  readRewardTable();
  for (int32_t area = 1; area <= 2; ++area) {
    buildRewardPool(area);
    int32_t slot = 0;
    for (int32_t pattern : PATTERNS) {
      EnemySlot& e = enemies[slot];
      e = {};
      e.state = 1;
      e.kind = KIND_TARGET;
      e.x = 600 + 10 * slot;
      e.y = 380;
      e.dropPattern = pattern;
      for (int k = 0; k < ROLLS_PER_PATTERN; ++k) rollReward(slot);
      ++slot;
    }
    for (int frame = 0; frame < ITEM_FRAMES; ++frame) updateItems();
  }
  return 0;
}
