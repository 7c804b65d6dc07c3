#include "enemy/enemy_drawing.h"

void drawEnemySprite(int32_t, double) {}
void drawEnemies() {}
void drawProjectiles() {}
