// bosses.h: the boss files and the two bosses: the orbiting stage-15 boss with
// core and shields, and the final boss of stage 25. Also spawnEnemyShot, which
// every enemy uses to fire.
#pragma once

#include <cstdint>

constexpr int BOSS_FILE_COLUMNS = 9;
constexpr int32_t BOSS_CORE = 98;    // zone line: the stage-15 boss's core
constexpr int32_t BOSS_SHIELD = 99;  // zone line: a shield

extern int32_t bossCount;  // boss entries are slots 0 .. bossCount - 1

// Line k fills slot k. Lines that are not nine integers, lines with a state below
// 1 and lines past the table's end are reported on the log and skipped; a picture
// code outside 0..2 places an entry without a picture that does not count.
int32_t loadBossFile();                             // 0 read, -1 the file cannot be opened
int32_t spawnEnemyShot(int32_t parent, int32_t t);  // slot of the projectile, or -1 when the table is full
void updateBoss15();
void updateBoss25();
void resetBosses();
