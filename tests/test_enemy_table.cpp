// The enemy table: clearing, the free-slot search, the wanderers' speeds and
// the per-frame countdowns that belong to each slot index.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <set>

#include "enemy/enemy_table.h"
#include "support/test_support.h"

namespace {

class EnemyTable : public WorldTest {};

TEST_F(EnemyTable, ClearEnemyLeavesTheAllZeroRecord) {
  EnemySlot& e = enemies[7];
  e.x = 400;
  e.scale = 0.5;
  e.state = 6;
  e.hp = 3;
  e.hidden = 1;
  clearEnemy(7);
  const EnemySlot zero{};
  EXPECT_EQ(0, std::memcmp(&enemies[7], &zero, sizeof zero));
  clearEnemy(-1);   // outside the table: nothing happens
  clearEnemy(512);
}

TEST_F(EnemyTable, FindFreeEnemyTakesTheLowestStateZeroSlot) {
  EXPECT_EQ(0, findFreeEnemy());
  for (int i = 0; i < ENEMY_COUNT; ++i) enemies[i].state = 1;
  EXPECT_EQ(-1, findFreeEnemy());
  enemies[300].state = 0;  // freed by its state only: other fields stay
  enemies[300].x = 500;
  enemies[400].state = 0;
  EXPECT_EQ(300, findFreeEnemy());
}

TEST_F(EnemyTable, RerollSpeedByWandererType) {
  struct Case {
    int32_t type;
    std::set<double> speeds;  // every value the roll can give
  };
  const Case cases[] = {{5, {2, 3, 4, 5}}, {6, {2, 3, 4}}, {7, {2, 3}}};
  for (const Case& c : cases) {
    std::set<double> seen;
    enemies[0].type = c.type;
    for (int n = 0; n < 400; ++n) {
      rerollSpeed(0);
      seen.insert(enemies[0].speed);
    }
    EXPECT_EQ(c.speeds, seen) << "type " << c.type;
  }
  for (int32_t type : {0, 1, 3, 4, 8, 10, INT32_MIN, INT32_MAX}) {
    enemies[1].type = type;
    enemies[1].speed = 5;
    rerollSpeed(1);
    EXPECT_EQ(5, enemies[1].speed) << "type " << type << " keeps its speed";
  }
}

TEST_F(EnemyTable, CountersOfSlotsInUseGoDownToZero) {
  enemies[3].state = 2;
  enemies[3].safeTimer = 2;
  pairCooldown[3][0] = 10;
  pairCooldown[3][511] = 1;
  pairCooldown[3][5] = 0;
  pairCooldown[3][6] = -4;  // below zero: left alone
  playerBounceCooldown[3] = 1;
  shotBounceCooldown[3][0] = 3;
  shotBounceCooldown[3][511] = 10;
  advanceEnemyCounters();
  EXPECT_EQ(1, enemies[3].safeTimer);
  EXPECT_EQ(9, pairCooldown[3][0]);
  EXPECT_EQ(0, pairCooldown[3][511]);
  EXPECT_EQ(0, pairCooldown[3][5]);
  EXPECT_EQ(-4, pairCooldown[3][6]);
  EXPECT_EQ(0, playerBounceCooldown[3]);
  EXPECT_EQ(2, shotBounceCooldown[3][0]);
  EXPECT_EQ(9, shotBounceCooldown[3][511]);
  advanceEnemyCounters();
  advanceEnemyCounters();
  EXPECT_EQ(0, enemies[3].safeTimer);
  EXPECT_EQ(0, playerBounceCooldown[3]);
  EXPECT_EQ(0, shotBounceCooldown[3][0]);
}

TEST_F(EnemyTable, RowsOfAFreeSlotKeepTheirValuesUntilItIsTakenAgain) {
  pairCooldown[4][9] = 10;
  shotBounceCooldown[4][9] = 10;
  playerBounceCooldown[4] = 10;
  enemies[4].safeTimer = 10;  // a slot freed by its state only keeps this too
  for (int n = 0; n < 5; ++n) advanceEnemyCounters();
  EXPECT_EQ(10, pairCooldown[4][9]);
  EXPECT_EQ(10, shotBounceCooldown[4][9]);
  EXPECT_EQ(10, playerBounceCooldown[4]);
  EXPECT_EQ(10, enemies[4].safeTimer);
  enemies[4].state = 1;
  advanceEnemyCounters();
  EXPECT_EQ(9, pairCooldown[4][9]);
  EXPECT_EQ(9, shotBounceCooldown[4][9]);
  EXPECT_EQ(9, playerBounceCooldown[4]);
  EXPECT_EQ(9, enemies[4].safeTimer);
}

// The cool-down table against a plain array counted down cell by cell, under long
// random runs of writes, countdowns, reads and clears: rows that keep only a few
// live cells, rows that need more than their places and become full, counters
// that run down and give their place to others, values of 0 or less, and values
// so large that the row's clock must restart.
CooldownTable<SHOT_COOLDOWN_COLUMNS> cooldowns;
int32_t plainCooldowns[ENEMY_COUNT][SHOT_COOLDOWN_COLUMNS];

TEST(CooldownTableTest, ReadsAsAPlainArrayCountedDownCellByCell) {
  std::mt19937 rng(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int ROWS_USED = 12;
  for (int round = 0; round < 6; ++round) {
    cooldowns.clear();
    for (auto& row : plainCooldowns) std::fill(std::begin(row), std::end(row), 0);
    // Row r writes among 4 << (r % 6) columns: from a handful to every column.
    for (int step = 0; step < 20000; ++step) {
      if (step == 10000)  // more live counters at once than a row has places
        for (int col = 0; col < 2 * CooldownTable<SHOT_COOLDOWN_COLUMNS>::LIVE_CELLS; ++col) {
          cooldowns[ROWS_USED - 1][col] = 5;
          plainCooldowns[ROWS_USED - 1][col] = 5;
        }
      if (step % 500 == 0 || step == 10001) {  // every cell of the rows in use
        for (int r = 0; r < ROWS_USED; ++r) {
          for (int col = 0; col < SHOT_COOLDOWN_COLUMNS; ++col) {
            ASSERT_EQ(cooldowns.at(r, col), plainCooldowns[r][col]) << "round " << round << ", step " << step;
          }
        }
      }
      const int row = pick(0, ROWS_USED - 1);
      const int col = pick(0, (4 << (row % 6)) - 1) % SHOT_COOLDOWN_COLUMNS;
      const int what = pick(0, 99);
      if (what < 45) {
        const int kind = pick(0, 39);
        const int32_t v = kind == 0 ? INT32_MAX - pick(0, 2) : kind == 1 ? pick(-5, -1) : kind == 2 ? 0 : pick(1, 12);
        cooldowns[row][col] = v;
        plainCooldowns[row][col] = v;
      } else if (what < 80) {
        cooldowns.countDownRow(row);
        for (int32_t& c : plainCooldowns[row]) c -= c > 0;
      } else {
        ASSERT_EQ(cooldowns.at(row, col), plainCooldowns[row][col]) << "round " << round << ", step " << step;
      }
    }
    for (int row = 0; row < ENEMY_COUNT; ++row)
      for (int col = 0; col < SHOT_COOLDOWN_COLUMNS; ++col)
        ASSERT_EQ(cooldowns.at(row, col), plainCooldowns[row][col]) << "round " << round << ", row " << row;
    EXPECT_FALSE(cooldowns.rowFull(0)) << "a row of few columns keeps its live cells";
    EXPECT_TRUE(cooldowns.rowFull(ROWS_USED - 1)) << "a row with more live counters than places becomes full";
  }
}

TEST_F(EnemyTable, ResetEmptiesEverySlot) {
  for (auto& e : enemies) {
    e.state = 3;
    e.scale = 0.5;
  }
  resetEnemyTable();
  for (const auto& e : enemies) {
    EXPECT_EQ(0, e.state);
    EXPECT_EQ(0, e.scale);
  }
}

}  // namespace
