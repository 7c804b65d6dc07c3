#include "enemy/enemy_behaviour.h"

void updateEnemies() {}
void bounceWanderers(int32_t) {}
