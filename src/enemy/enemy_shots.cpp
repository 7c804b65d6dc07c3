#include "enemy/bosses.h"

int32_t spawnEnemyShot(int32_t, int32_t) { return -1; }
