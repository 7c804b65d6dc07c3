// Enemy projectiles: every enemy that fires places its projectile here, in the
// lowest free slot of the enemy table, flying straight down until the caller
// gives it a heading.
#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "kit/kit.h"
#include "view/assets.h"

namespace {
constexpr double ENEMY_SHOT_SPEED = 5.0;
}

int32_t spawnEnemyShot(int32_t parent, int32_t t) {
  if (parent < 0 || parent >= ENEMY_COUNT || t < 0 || t >= ENEMY_SHOT_IMAGE_COUNT) return -1;
  const int32_t s = findFreeEnemy();
  if (s < 0) return -1;
  const double px = enemies[parent].x, py = enemies[parent].y;
  EnemySlot& e = enemies[s];
  e.state = ENEMY_FLIGHT;
  e.kind = KIND_PROJECTILE;
  e.type = t;
  e.image = imgEnemyShot[t];
  gfxImageSize(e.image, &e.frameW, &e.frameH);
  e.hitW = e.frameW;
  e.hitH = e.frameH;
  e.frames = 1;
  e.anchorX = e.x = px;
  e.anchorY = e.y = py;
  e.speed = ENEMY_SHOT_SPEED;
  e.vx = 0;
  e.vy = ENEMY_SHOT_SPEED;
  e.scale = 1;
  e.hp = -1;
  return s;
}
