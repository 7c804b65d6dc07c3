// Weapon firing. fireWeapons walks the four weapon slots once per frame while the
// shot button is down; a weapon whose cool-down has run out calls spawnShot, which
// writes that weapon's shots for the slot's level into the lowest free shot
// entries and plays its sound. The laser is the odd one: one beam stays attached
// while the button is held, and its cool-down is set when the beam lets go.
#include "player/weapons.h"

#include "enemy/hits.h"

#include <cmath>

#include "enemy/enemy_table.h"
#include "flow/game_math.h"
#include "flow/input.h"
#include "kit/kit.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"

int32_t weaponCooldown[WEAPON_TYPE_COUNT];
double spinAngle;

namespace {

// How each weapon type fires: the spawnShot calls of one volley and the
// cool-down set after it, base + perLevel x L frames.
struct WeaponFiring {
  int32_t calls;          // spawnShot calls per volley
  int32_t firstVariant;   // variant of the first call; each further call takes the next one
  int32_t cooldownBase;   // frames; for the front shot: after a fresh press
  int32_t cooldownPerLevel;
  int32_t cooldownHeld;   // front shot only: frames while the button stays down
};
constexpr WeaponFiring FIRING[WEAPON_TYPE_COUNT] = {
    {1, 0, 10, 0, 15},   // WPN_FRONT_SHOT: tapping fires every 10 frames, holding every 15
    {2, 1, 60, -6, 0},   // WPN_SIDE_SHOT: left then right, (10 - L) x 6
    {3, 0, 90, -6, 0},   // WPN_BACK_3WAY: three directions, (15 - L) x 6
    {1, 0, 30, 0, 0},    // WPN_MISSILE
    {1, 0, 30, 0, 0},    // WPN_ROTATION_BOMB
    {0, 0, 0, 0, 0},     // WPN_SPEED_UP fires nothing
    {0, 0, 0, 0, 0},     // WPN_LASER_BEAM: its own hold-and-release rules
};

// What one shot of each kind is made with.
struct ShotStats {
  int32_t lifeBase;       // frames
  int32_t lifePerLevel;   // frames added per weapon level
  int32_t damageBase;     // base of shotDamage (the front shot has its own rule)
  double speed;           // pixels per frame along its heading
};
constexpr ShotStats SHOT_STATS[WEAPON_TYPE_COUNT] = {
    {999, 0, 0, 5},      // SHOT_FRONT: leaves the screen long before its life ends
    {20, 5, 20, 5},      // SHOT_SIDE
    {120, 24, 13, 10},   // SHOT_BACK_3WAY
    {120, 0, 10, 5},     // SHOT_MISSILE: speed 5 + L / 2
    {30, 0, 10, 5},      // SHOT_BOMB
    {60, 0, 3, 0},       // SHOT_BURST: stands still
    {30, 20, 5, -24},    // SHOT_LASER: the head rises 24 pixels a frame
};

constexpr double BOMB_RING_TURN_DEG = 20;      // the ring turns by this per volley
constexpr double BOMB_FIRST_ANGLE_DEG = 160;   // bomb 0's heading relative to spinAngle
constexpr double BOMB_SPACING_DEG = 72;
constexpr int32_t BEAM_SIZE = 8;               // the beam's column width and nominal height
constexpr int32_t MISSILE_SCORE_LIMIT = 100000;

int32_t lifeOf(int32_t type, int32_t level) { return SHOT_STATS[type].lifeBase + SHOT_STATS[type].lifePerLevel * level; }
int32_t damageOf(int32_t type, int32_t level) { return shotDamage(level, SHOT_STATS[type].damageBase); }

// The back 3-way's three shots by variant.
struct BackShot {
  double angleDeg;    // heading, (sin, cos)
  double drawAngle;   // picture rotation, radians
};
constexpr BackShot BACK_SHOTS[3] = {
    {-45, PI_F / 4},
    {0, 0},
    {45, -PI_F / 4},
};

// The sound each spawnShot call ends with, by shot kind (the laser's is played by fireWeapons).
int32_t* const SHOT_SOUNDS[WEAPON_TYPE_COUNT] = {&seShotFront, &seShotSide, &seShotBack, &seShotMissile,
                                                   &seShotBomb,  &seBombBurst, nullptr};

// Levels are 1..5; a corrupt one is held to 0..5 so it can neither make
// thousands of shots nor overflow a life or a cool-down.
int32_t slotLevel(int32_t slot) {
  const int32_t raw = player.weaponLevel[slot];
  return raw < 0 ? 0 : raw > MAX_LEVEL ? MAX_LEVEL : raw;
}

ShotSlot* freeShot() {
  for (ShotSlot& s : shots)
    if (s.used == 0) return &s;
  return nullptr;
}

// A new shot with the fields every kind shares; nullptr when the table is full.
// Entries filled by the current spawnShot call, reported to the hit test at its end.
int32_t madeShots[SHOT_COUNT];
int32_t madeShotCount = 0;

ShotSlot* newShot(int32_t slot, int32_t type) {
  ShotSlot* s = freeShot();
  if (!s) return nullptr;
  if (madeShotCount < SHOT_COUNT) madeShots[madeShotCount++] = static_cast<int32_t>(s - shots);
  s->used = 1;
  s->kind = type;
  s->image = imgShot[type];
  s->weaponSlot = slot;
  s->frame = 1;
  int w = 0, h = 0;
  gfxImageSize(s->image, &w, &h);
  s->w = w;
  s->h = h;
  s->hitW = w;
  s->hitH = h;
  return s;
}

// The homing target of a missile fired from (px, py): the nearest target (or
// stage-15 core) above the fighter by half the Manhattan distance; -1 for none.
int32_t pickMissileTarget(double px, double py) {
  int32_t best = -1;
  int64_t bestScore = MISSILE_SCORE_LIMIT;
  for (int32_t e = 0; e < ENEMY_COUNT; ++e) {
    const EnemySlot& en = enemies[e];
    if (en.state == 0) continue;
    if (!(en.kind == KIND_TARGET || (en.kind == KIND_BOSS && en.type == 98))) continue;
    if (!(en.y < py)) continue;
    const int64_t dx = absInt(toInt(en.x - px));
    const int64_t dy = absInt(toInt(en.y - py));
    const int64_t score = (dx + dy) / 2;
    if (score < bestScore) {
      bestScore = score;
      best = e;
    }
  }
  return best;
}

void aimMissile(ShotSlot& s) {
  s.vx = std::cos(s.heading) * s.speed;
  s.vy = std::sin(s.heading) * s.speed;
  s.angleDeg = s.heading * 180 / PI_F;
  s.drawAngle = degToRad(s.angleDeg + 90);
}

void fireLaser(int32_t slot, int32_t c) {
  if (player.laserHeld == 0) {
    if (c <= 0) {
      spawnShot(slot, WPN_LASER_BEAM, 0);
      player.laserHeld = 1;
      sndPlay(seLaser, SND_ONCE, 1);
    }
  } else if (c >= 1) {
    // The held beam ran out of life and let go: the next beam comes once the
    // cool-down that the expired beam holds up has run down.
    player.laserHeld = 0;
  }
}

}  // namespace

int32_t shotDamage(int32_t level, int32_t base) {
  const double l = level;
  return toInt((l + 0.1 - l / (l + 9)) * base);
}

void fireWeapons() {
  for (int32_t i = 0; i < MAX_SLOTS; ++i) {
    if (player.slotUsed[i] != 1) continue;
    const int32_t type = player.weaponId[i];
    if (type < 0 || type >= WEAPON_TYPE_COUNT) continue;
    const int32_t level = slotLevel(i);
    int32_t& c = weaponCooldown[type];
    if (type == WPN_LASER_BEAM) {
      fireLaser(i, c);
      continue;
    }
    const WeaponFiring& f = FIRING[type];
    if (f.calls == 0 || c > 0) continue;
    for (int32_t k = 0; k < f.calls; ++k) spawnShot(i, type, f.firstVariant + k);
    c = f.cooldownBase + f.cooldownPerLevel * level;
    if (f.cooldownHeld > 0 && (input.held & BTN_3)) c = f.cooldownHeld;
  }
}

namespace {
void makeShots(int32_t slot, int32_t type, int32_t variant) {
  if (slot < 0 || slot >= MAX_SLOTS || type < 0 || type >= WEAPON_TYPE_COUNT) return;
  const int32_t level = slotLevel(slot);
  const double px = player.x;
  const double py = player.y;
  const double pw = player.frameW;
  const double ph = player.frameH;

  switch (type) {
    case SHOT_FRONT: {
      const int32_t n = level / 2 + level % 2;
      for (int32_t j = 0; j < n; ++j) {
        ShotSlot* s = newShot(slot, type);
        if (!s) break;
        s->x = px - s->w * 0.5 * (n - 1) + s->w * j;
        s->y = py - ph * 0.5 - s->h * 0.5;
        s->vx = 0;
        s->vy = -SHOT_STATS[type].speed;
        s->life = lifeOf(type, level);
        s->damage = toInt((level / 4 + 0.75) * 10);
      }
      break;
    }
    case SHOT_SIDE: {
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      const double side = variant == 1 ? -1 : 1;  // variant 1 left, 2 right
      s->w = s->w / 2;
      s->hitW = s->w;
      s->frame = variant;
      s->x = px + side * pw * 0.5;
      s->y = py;
      s->vx = side * SHOT_STATS[type].speed;
      s->vy = 0;
      s->life = lifeOf(type, level);
      s->damage = damageOf(type, level);
      break;
    }
    case SHOT_BACK_3WAY: {
      if (variant < 0 || variant > 2) break;
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py + ph * 0.5;
      s->speed = SHOT_STATS[type].speed;
      s->angleDeg = BACK_SHOTS[variant].angleDeg;
      s->vx = std::sin(degToRad(s->angleDeg)) * s->speed;
      s->vy = std::cos(degToRad(s->angleDeg)) * s->speed;
      s->drawAngle = BACK_SHOTS[variant].drawAngle;
      s->life = lifeOf(type, level);
      s->damage = damageOf(type, level);
      break;
    }
    case SHOT_MISSILE: {
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py;
      s->speed = level * 0.5 + SHOT_STATS[type].speed;
      s->life = lifeOf(type, level);
      s->damage = damageOf(type, level);
      s->tracking = 1;
      const int32_t target = pickMissileTarget(px, py);
      if (target >= 0) {
        s->link = target;
        s->heading = std::atan2(enemies[target].y - py, enemies[target].x - px);
      } else {
        s->link = 0;
        s->heading = std::atan2(-720.0, 0.0);
      }
      aimMissile(*s);
      break;
    }
    case SHOT_BOMB: {
      spinAngle += BOMB_RING_TURN_DEG;
      for (int32_t k = 0; k < level; ++k) {
        ShotSlot* s = newShot(slot, type);
        if (!s) break;
        const double a = spinAngle + BOMB_FIRST_ANGLE_DEG + BOMB_SPACING_DEG * k;
        s->x = px;
        s->y = py;
        s->speed = SHOT_STATS[type].speed;
        s->vx = std::sin(degToRad(a)) * s->speed;
        s->vy = std::cos(degToRad(a)) * s->speed;
        s->angleDeg = a;
        s->drawAngle = degToRad(a);
        s->life = lifeOf(type, level);
        s->damage = damageOf(type, level);
      }
      break;
    }
    case SHOT_BURST: {
      if (variant < 0 || variant >= SHOT_COUNT) break;
      const double bx = shots[variant].x;
      const double by = shots[variant].y;
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = bx;
      s->y = by;
      s->life = lifeOf(type, level);
      s->damage = damageOf(type, level);
      s->hitW = toInt(level / 10.0 + 0.8 * s->w);
      s->hitH = toInt(level / 10.0 + 0.8 * s->h);
      break;
    }
    case SHOT_LASER: {
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py;
      s->speed = SHOT_STATS[type].speed;
      s->vx = 0;
      s->vy = s->speed;
      s->life = lifeOf(type, level);
      s->damage = damageOf(type, level);
      s->w = s->h = BEAM_SIZE;
      s->hitW = s->hitH = BEAM_SIZE;
      s->link = 1;
      s->tracking = 1;
      break;
    }
    default:
      break;
  }
  if (SHOT_SOUNDS[type]) sndPlay(*SHOT_SOUNDS[type], SND_ONCE, 1);
}
}  // namespace

void spawnShot(int32_t slot, int32_t type, int32_t variant) {
  madeShotCount = 0;
  makeShots(slot, type, variant);
  // A burst made during the enemies' pass is hit-tested in the same pass.
  for (int32_t k = 0; k < madeShotCount; ++k) noteShotChanged(madeShots[k]);
  madeShotCount = 0;
}

void resetWeapons() {
  for (auto& c : weaponCooldown) c = 0;
  spinAngle = 0;
}
