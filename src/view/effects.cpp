// Sparks, strip explosions and the boss flash. Spawning only fills an entry;
// the frame loop ages every entry before the state step, and the per-frame
// routines here move, draw and free them. Everything is drawn with the play
// field's shake offset added after truncation.
#include "view/effects.h"

#include <cmath>

#include "flow/game_math.h"
#include "flow/heading.h"
#include "flow/shake.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"

Particle particles[PARTICLE_COUNT];
Explosion explosions[EXPLOSION_COUNT];
FlashRay flashRays[FLASH_RAY_COUNT + 1];

namespace {

constexpr int32_t SPARK_VISIBLE_LIFE = 20;   // a spark with more life left waits, unseen and unmoved
constexpr int FIRST_STRIP_ENTRY = 1;         // entry 0 belongs to the boss flash

// Explosion sounds by destroyed enemy type: the wanderers and the chaser strike.
bool strikesOnDeath(int32_t type) { return type == 3 || type == 5 || type == 6 || type == 7; }

// The boss flash's timeline, in flash-age frames.
constexpr int32_t FLASH_RAYS_END = 270;     // rays shown while age < this; cleared at it
constexpr int32_t FLASH_DISC_START = 60;    // the disc grows from here, with the big bang
constexpr int32_t FLASH_DISC_END = 360;     // the disc fades until here, then is cleared
constexpr double FLASH_ALPHA_STEP = 3;
constexpr double FLASH_RAY_WIDTH_STEP = 0.2;
constexpr double FLASH_RAY_MAX_WIDTH = 10;
constexpr double FLASH_DISC_GROWTH = 6;
constexpr double FLASH_DISC_MAX_RADIUS = 720;
constexpr double FLASH_RAY_LENGTH = 720;
FlashRay& flashDisc() { return flashRays[FLASH_RAY_COUNT]; }

// While a spark run is open: every entry below this one is in use.
bool sparkRunOpen = false;
int sparkSearchFrom = 0;

int32_t shifted(double v, double offset) { return toInt(toInt(v) + offset); }

void drawDisc(int32_t cx, int32_t cy) {
  const FlashRay& d = flashDisc();
  gfxSetBlend(BLEND_ALPHA, toInt(d.alpha));
  gfxCircle(cx, cy, toInt(d.width), colWhite, 1, 1);
  gfxSetBlend(BLEND_NONE, 255);
}

}  // namespace

void spawnSparks(int32_t shotIndex, int32_t source) {
  double cx = 0, cy = 0;
  if (source == 1) {
    cx = player.x;
    cy = player.y;
  } else if (shotIndex >= 0 && shotIndex < SHOT_COUNT) {
    cx = shots[shotIndex].x;
    cy = shots[shotIndex].y;
  } else {
    return;  // no such shot: nowhere to put the sparks
  }
  int from = sparkRunOpen ? sparkSearchFrom : 0;
  for (int n = 0; n < SPARKS_PER_HIT; ++n) {
    while (from < PARTICLE_COUNT && particles[from].active == 1) ++from;
    if (sparkRunOpen) sparkSearchFrom = from;
    if (from == PARTICLE_COUNT) return;  // a full table drops the remaining sparks too
    Particle* p = &particles[from];
    p->active = 1;
    p->speed = randUpTo(5) + 3;
    p->angle = randUpTo(45) - 22.5;
    p->size = randUpTo(4) + 1;
    p->life = randUpTo(30) + 10;
    p->x = cx;
    p->y = cy;
    const int c = randUpTo(63) + 192;
    p->colour = gfxColor(c, c, 255);
  }
}

void beginSparkRun() {
  sparkRunOpen = true;
  sparkSearchFrom = 0;
}

void endSparkRun() { sparkRunOpen = false; }

void updateParticles() {
  const double wx = worldOffsetX();
  const double wy = worldOffsetY();
  for (Particle& p : particles) {
    if (p.active == 0 || p.life > SPARK_VISIBLE_LIFE) continue;
    const HeadingSinCos h = headingSinCos(p.angle);  // of degToRad(p.angle)
    p.x = p.x + h.sin * p.speed;
    p.y = p.y + h.cos * p.speed;
    gfxRect(shifted(p.x, wx), shifted(p.y, wy), shifted(p.x + p.size, wx), shifted(p.y + p.size, wy), p.colour, 1,
            1);
    if (p.life < 1) p = {};
  }
}

void spawnExplosion(double x, double y, int32_t type) {
  for (int i = FIRST_STRIP_ENTRY; i < EXPLOSION_COUNT; ++i) {
    Explosion& e = explosions[i];
    if (e.active != 0) continue;
    e.flags |= FLAG_STRIP;
    e.x = x;
    e.y = y;
    e.kind = type;
    e.active = 1;
    e.age = 0;
    return;
  }
}

void updateExplosions() {
  const double wx = worldOffsetX();
  const double wy = worldOffsetY();
  int w = 0, h = 0;
  gfxImageSize(imgExplosion, &w, &h);
  const int32_t fw = w / EXPLOSION_FRAMES;
  for (int i = FIRST_STRIP_ENTRY; i < EXPLOSION_COUNT; ++i) {
    Explosion& e = explosions[i];
    if (e.active == 0 || (e.flags & FLAG_STRIP) == 0) continue;
    if (e.age == 1) sndPlay(strikesOnDeath(e.kind) ? seStrike : seExplosion, SND_ONCE, 1);
    const int32_t frame = toInt(std::floor(e.age * 1.75 / 10));
    if (frame >= 0 && frame < EXPLOSION_FRAMES) {
      gfxDrawImagePart(shifted(e.x - (w / 5.0) * 0.5, wx), shifted(e.y - h * 0.5, wy), toInt(frame * w / 5.0), 0, fw,
                       h, imgExplosion, 1, 0, 0);
    }
    if (e.age > EXPLOSION_LIFE) e = {};
  }
}

void drawBossFlash() {
  Explosion& f = explosions[0];
  if (f.active == 0 || (f.flags & FLAG_BOSS_FLASH) == 0) return;
  const int32_t age = f.age;
  const double wx = worldOffsetX();
  const double wy = worldOffsetY();
  const int32_t cx = shifted(f.x, wx);
  const int32_t cy = shifted(f.y, wy);

  if (age == 1) {
    for (int r = 0; r < FLASH_RAY_COUNT; ++r) {
      FlashRay& ray = flashRays[r];
      ray.startAge = randUpTo(60) + 1;
      ray.alpha = 0;
      ray.width = 0;
      ray.length = FLASH_RAY_LENGTH;
      ray.angle = randUpTo(360);
    }
    FlashRay& d = flashDisc();
    d.startAge = FLASH_DISC_START;
    d.alpha = 0;
    d.width = 0;
    d.length = FLASH_RAY_LENGTH;
    d.angle = randUpTo(360);
  }

  if (age >= 1 && age < FLASH_RAYS_END) {
    for (int r = 0; r < FLASH_RAY_COUNT; ++r) {
      FlashRay& ray = flashRays[r];
      if (ray.startAge > age) continue;
      if (ray.alpha <= 255) ray.alpha += FLASH_ALPHA_STEP;
      if (ray.width <= FLASH_RAY_MAX_WIDTH) ray.width += FLASH_RAY_WIDTH_STEP;
      gfxSetBlend(BLEND_ALPHA, toInt(ray.alpha));
      const double a = degToRad(ray.angle);
      gfxLine(shifted(f.x + std::cos(a) * ray.length, wx), shifted(f.y + std::sin(a) * ray.length, wy), cx, cy,
              colWhite, toInt(ray.width));
      gfxSetBlend(BLEND_NONE, 255);
    }
  }

  if (age == FLASH_DISC_START) sndPlay(seBigExplosion, SND_ONCE, 1);

  FlashRay& disc = flashDisc();
  if (age >= FLASH_DISC_START && age < FLASH_RAYS_END) {
    if (disc.alpha <= 255) disc.alpha += FLASH_ALPHA_STEP;
    if (disc.width <= FLASH_DISC_MAX_RADIUS) disc.width += FLASH_DISC_GROWTH;
    drawDisc(cx, cy);
  }

  if (age == FLASH_RAYS_END)
    for (int r = 0; r < FLASH_RAY_COUNT; ++r) flashRays[r] = {};

  if (age >= FLASH_RAYS_END && age < FLASH_DISC_END) {
    if (disc.alpha >= 0) disc.alpha -= FLASH_ALPHA_STEP;
    drawDisc(cx, cy);
  }

  if (age >= FLASH_DISC_END) disc = {};
}

void resetEffects() {
  endSparkRun();
  for (auto& p : particles) p = {};
  for (auto& e : explosions) e = {};
  for (auto& r : flashRays) r = {};
}
