// The enemy table and the bounce cool-downs that belong to its slot index.
//
// The cool-down rows are counted down once per frame for every slot in use:
// with the table full that is 512 x 1024 entries, so the rows are walked
// without branches (v -= (v > 0)) in plain loops the compiler vectorises.
#include "enemy/enemy_table.h"

#include "kit/kit.h"

EnemySlot enemies[ENEMY_COUNT];
int32_t pairCooldown[ENEMY_COUNT][ENEMY_COUNT];
int32_t shotBounceCooldown[ENEMY_COUNT][512];
int32_t playerBounceCooldown[ENEMY_COUNT];

namespace {
constexpr int SHOT_ROW = 512;  // one cool-down per entry of the player-shot table

// Random speed of a wanderer: randUpTo(extra) + base pixels per frame.
struct WandererSpeed {
  int32_t type;   // enemy type 5, 6 or 7
  int32_t extra;  // randUpTo bound
  int32_t base;   // slowest speed
};
constexpr WandererSpeed WANDERER_SPEEDS[] = {
    {5, 3, 2},  // small: 2..5
    {6, 2, 2},  // medium: 2..4
    {7, 1, 2},  // large: 2..3
};

// Every entry of the row down by one while 1 or more.
inline void countDownRow(int32_t* row, int n) {
  for (int k = 0; k < n; ++k) row[k] -= (row[k] > 0);
}
}  // namespace

void clearEnemy(int32_t i) {
  if (i >= 0 && i < ENEMY_COUNT) enemies[i] = {};
}

int32_t findFreeEnemy() {
  for (int32_t i = 0; i < ENEMY_COUNT; ++i)
    if (enemies[i].state == 0) return i;
  return -1;
}

void rerollSpeed(int32_t i) {
  if (i < 0 || i >= ENEMY_COUNT) return;
  EnemySlot& e = enemies[i];
  for (const WandererSpeed& w : WANDERER_SPEEDS)
    if (e.type == w.type) e.speed = randUpTo(w.extra) + w.base;
}

void advanceEnemyCounters() {
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    if (enemies[i].state == 0) continue;  // a free slot keeps its rows as they are
    enemies[i].safeTimer -= (enemies[i].safeTimer > 0);
    countDownRow(pairCooldown[i], ENEMY_COUNT);
    playerBounceCooldown[i] -= (playerBounceCooldown[i] > 0);
    countDownRow(shotBounceCooldown[i], SHOT_ROW);
  }
}

void resetEnemyTable() {
  for (auto& e : enemies) e = {};
}

void resetEnemyCooldowns() {
  for (auto& row : pairCooldown)
    for (auto& c : row) c = 0;
  for (auto& row : shotBounceCooldown)
    for (auto& c : row) c = 0;
  for (auto& c : playerBounceCooldown) c = 0;
}
