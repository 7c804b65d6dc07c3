#include "view/effects.h"

Particle particles[PARTICLE_COUNT];
Explosion explosions[EXPLOSION_COUNT];
FlashRay flashRays[FLASH_RAY_COUNT + 1];

void spawnSparks(int32_t, int32_t) {}
void spawnExplosion(double, double, int32_t) {}
void updateExplosions() {}
void drawBossFlash() {}
void updateParticles() {}
void resetEffects() {
  for (auto& p : particles) p = {};
  for (auto& e : explosions) e = {};
  for (auto& r : flashRays) r = {};
}
