// enemy_drawing.h: draws the enemy table in three passes (wanderers, then targets
// and boss entries, then projectiles) with hit feedback and the final fade.
#pragma once

#include <cstdint>

void drawEnemySprite(int32_t i, double scale);
void drawEnemies();
void drawProjectiles();
