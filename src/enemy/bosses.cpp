#include "enemy/bosses.h"

int32_t bossCount;

int32_t loadBossFile() { return -1; }
void updateBoss15() {}
void updateBoss25() {}
void resetBosses() { bossCount = 0; }
