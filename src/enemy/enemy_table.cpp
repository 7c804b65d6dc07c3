// The enemy table and the bounce cool-downs that belong to its slot index.
//
// The cool-down rows are counted down once per frame for every slot in use; a
// row counts its countdowns instead of touching its 512 cells (CooldownTable).
#include "enemy/enemy_table.h"

#include <cstddef>
#include <iterator>

#include "kit/kit.h"

EnemySlot enemies[ENEMY_COUNT];
CooldownTable<ENEMY_COUNT> pairCooldown;
CooldownTable<SHOT_COOLDOWN_COLUMNS> shotBounceCooldown;
int32_t playerBounceCooldown[ENEMY_COUNT];

namespace {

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
constexpr bool typesRunOn() {  // the table is read by type - 5
  for (std::size_t k = 0; k < std::size(WANDERER_SPEEDS); ++k)
    if (WANDERER_SPEEDS[k].type != WANDERER_SPEEDS[0].type + static_cast<int32_t>(k)) return false;
  return true;
}
static_assert(typesRunOn(), "one row per wanderer type, types in a run");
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
  const uint32_t k = static_cast<uint32_t>(e.type) - static_cast<uint32_t>(WANDERER_SPEEDS[0].type);
  if (k < std::size(WANDERER_SPEEDS)) e.speed = randUpTo(WANDERER_SPEEDS[k].extra) + WANDERER_SPEEDS[k].base;
}

void advanceEnemyCounters() {
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    if (enemies[i].state == 0) continue;  // a free slot keeps its rows as they are
    enemies[i].safeTimer -= (enemies[i].safeTimer > 0);
    pairCooldown.countDownRow(i);
    playerBounceCooldown[i] -= (playerBounceCooldown[i] > 0);
    shotBounceCooldown.countDownRow(i);
  }
}

void resetEnemyTable() {
  for (auto& e : enemies) e = {};
}

void resetEnemyCooldowns() {
  pairCooldown.clear();
  shotBounceCooldown.clear();
  for (auto& c : playerBounceCooldown) c = 0;
}
