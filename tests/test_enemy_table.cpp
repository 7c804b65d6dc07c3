// The enemy table: clearing, the free-slot search, the wanderers' speeds and
// the per-frame countdowns that belong to each slot index.
#include <cstring>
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
  for (int32_t type : {0, 1, 3, 8, 10}) {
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
