// effects.h: sparks where shots hit, strip explosions where enemies die, and the
// boss flash (light rays and a white disc). Fixed tables; the frame loop ages them.
#pragma once

#include <cstdint>

#include "kit/kit.h"

constexpr int PARTICLE_COUNT = 512;
constexpr int EXPLOSION_COUNT = 512;    // entry 0 is the boss flash
constexpr int FLASH_RAY_COUNT = 32;
constexpr int32_t EXPLOSION_FRAMES = 5;
constexpr int32_t EXPLOSION_LIFE = 60;
constexpr int32_t EXPLOSION_AGE_CAP = 36000;
constexpr int32_t FLAG_BOSS_FLASH = 0x1;
constexpr int32_t FLAG_STRIP = 0x2;
constexpr int SPARKS_PER_HIT = 5;

struct Particle {
  int32_t active;
  double x, y;        // top-left of the square
  double angle;       // degrees; 0 straight down
  int32_t size;       // 1..5
  int32_t speed;      // 3..8
  int32_t life;       // frames left
  KitColour colour;
};

struct Explosion {
  int32_t active;
  int32_t flags;      // FLAG_BOSS_FLASH, FLAG_STRIP
  int32_t age;        // frames since the start
  int32_t kind;       // the destroyed enemy's type
  double x, y;        // centre
};

struct FlashRay {
  int32_t startAge;   // flash age from which the ray is drawn
  double alpha;
  double width;       // line thickness; the disc's radius
  double length;
  double angle;       // degrees
};

extern Particle particles[PARTICLE_COUNT];
extern Explosion explosions[EXPLOSION_COUNT];
extern FlashRay flashRays[FLASH_RAY_COUNT + 1];  // 32 rays, then the disc

void spawnSparks(int32_t shotIndex, int32_t source);  // source 0: at the shot; 1: at the fighter
// A spark run, opened and closed around the hit tests of a pass: while it is open the
// caller promises that nothing but spawnSparks writes the particle table, so every
// entry below the last one taken stays taken and each search for a free entry picks
// up where the last one stopped, landing on the entry a search from 0 would find.
// Outside a run every search starts at entry 0.
void beginSparkRun();
void endSparkRun();
void spawnExplosion(double x, double y, int32_t type);
void updateExplosions();
void drawBossFlash();
void updateParticles();
void resetEffects();
