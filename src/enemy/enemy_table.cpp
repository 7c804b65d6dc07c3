#include "enemy/enemy_table.h"

EnemySlot enemies[ENEMY_COUNT];
int32_t pairCooldown[ENEMY_COUNT][ENEMY_COUNT];
int32_t shotBounceCooldown[ENEMY_COUNT][512];
int32_t playerBounceCooldown[ENEMY_COUNT];

void clearEnemy(int32_t i) {
  if (i >= 0 && i < ENEMY_COUNT) enemies[i] = {};
}
int32_t findFreeEnemy() {
  for (int32_t i = 0; i < ENEMY_COUNT; ++i)
    if (enemies[i].state == 0) return i;
  return -1;
}
void rerollSpeed(int32_t) {}
void advanceEnemyCounters() {}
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
