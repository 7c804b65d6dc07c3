// Weapon firing. fireWeapons walks the four weapon slots once per frame while the
// shot button is down; a weapon whose cool-down has run out calls spawnShot, which
// writes that weapon's shots for the slot's level into the lowest free shot
// entries and plays its sound. The laser is the odd one: one beam stays attached
// while the button is held, and its cool-down is set when the beam lets go.
#include "player/weapons.h"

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

constexpr int32_t FRONT_COOLDOWN_TAPPED = 10;  // a fresh press
constexpr int32_t FRONT_COOLDOWN_HELD = 15;    // the button held since the last update
constexpr int32_t MISSILE_COOLDOWN = 30;
constexpr int32_t BOMB_COOLDOWN = 30;
constexpr int32_t SIDE_COOLDOWN_BASE = 10;     // (10 - L) x 6
constexpr int32_t BACK_COOLDOWN_BASE = 15;     // (15 - L) x 6
constexpr int32_t COOLDOWN_PER_STEP = 6;

constexpr int32_t FRONT_LIFE = 999;
constexpr double FRONT_SPEED = 5;
constexpr double SIDE_SPEED = 5;
constexpr double BACK_SPEED = 10;
constexpr int32_t MISSILE_LIFE = 120;
constexpr double BOMB_SPEED = 5;
constexpr int32_t BOMB_LIFE = 30;
constexpr double BOMB_RING_TURN_DEG = 20;      // the ring turns by this per volley
constexpr double BOMB_FIRST_ANGLE_DEG = 160;   // bomb 0's heading relative to spinAngle
constexpr double BOMB_SPACING_DEG = 72;
constexpr int32_t BURST_LIFE = 60;
constexpr int32_t BEAM_SIZE = 8;               // the beam's column width and nominal height
constexpr double BEAM_SPEED = -24;             // the head rises this much per frame
constexpr int32_t MISSILE_SCORE_LIMIT = 100000;

// Damage bases of shotDamage by shot kind (the front shot has its own rule).
constexpr int32_t SIDE_DAMAGE_BASE = 20;
constexpr int32_t BACK_DAMAGE_BASE = 13;
constexpr int32_t MISSILE_DAMAGE_BASE = 10;
constexpr int32_t BOMB_DAMAGE_BASE = 10;
constexpr int32_t BURST_DAMAGE_BASE = 3;
constexpr int32_t BEAM_DAMAGE_BASE = 5;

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
ShotSlot* newShot(int32_t slot, int32_t type) {
  ShotSlot* s = freeShot();
  if (!s) return nullptr;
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
    switch (type) {
      case WPN_FRONT_SHOT:
        if (c > 0) break;
        spawnShot(i, SHOT_FRONT, 0);
        c = (input.held & BTN_3) ? FRONT_COOLDOWN_HELD : FRONT_COOLDOWN_TAPPED;
        break;
      case WPN_SIDE_SHOT:
        if (c > 0) break;
        spawnShot(i, SHOT_SIDE, 1);
        spawnShot(i, SHOT_SIDE, 2);
        c = (SIDE_COOLDOWN_BASE - level) * COOLDOWN_PER_STEP;
        break;
      case WPN_BACK_3WAY:
        if (c > 0) break;
        for (int32_t v = 0; v < 3; ++v) spawnShot(i, SHOT_BACK_3WAY, v);
        c = (BACK_COOLDOWN_BASE - level) * COOLDOWN_PER_STEP;
        break;
      case WPN_MISSILE:
        if (c > 0) break;
        spawnShot(i, SHOT_MISSILE, 0);
        c = MISSILE_COOLDOWN;
        break;
      case WPN_ROTATION_BOMB:
        if (c > 0) break;
        spawnShot(i, SHOT_BOMB, 0);
        c = BOMB_COOLDOWN;
        break;
      case WPN_LASER_BEAM:
        fireLaser(i, c);
        break;
      default:  // the speed weapon fires nothing
        break;
    }
  }
}

void spawnShot(int32_t slot, int32_t type, int32_t variant) {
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
        s->vy = -FRONT_SPEED;
        s->life = FRONT_LIFE;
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
      s->vx = side * SIDE_SPEED;
      s->vy = 0;
      s->life = 5 * level + 20;
      s->damage = shotDamage(level, SIDE_DAMAGE_BASE);
      break;
    }
    case SHOT_BACK_3WAY: {
      if (variant < 0 || variant > 2) break;
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py + ph * 0.5;
      s->speed = BACK_SPEED;
      s->angleDeg = BACK_SHOTS[variant].angleDeg;
      s->vx = std::sin(degToRad(s->angleDeg)) * BACK_SPEED;
      s->vy = std::cos(degToRad(s->angleDeg)) * BACK_SPEED;
      s->drawAngle = BACK_SHOTS[variant].drawAngle;
      s->life = 24 * level + 120;
      s->damage = shotDamage(level, BACK_DAMAGE_BASE);
      break;
    }
    case SHOT_MISSILE: {
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py;
      s->speed = level * 0.5 + 5;
      s->life = MISSILE_LIFE;
      s->damage = shotDamage(level, MISSILE_DAMAGE_BASE);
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
        s->speed = BOMB_SPEED;
        s->vx = std::sin(degToRad(a)) * BOMB_SPEED;
        s->vy = std::cos(degToRad(a)) * BOMB_SPEED;
        s->angleDeg = a;
        s->drawAngle = degToRad(a);
        s->life = BOMB_LIFE;
        s->damage = shotDamage(level, BOMB_DAMAGE_BASE);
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
      s->life = BURST_LIFE;
      s->damage = shotDamage(level, BURST_DAMAGE_BASE);
      s->hitW = toInt(level / 10.0 + 0.8 * s->w);
      s->hitH = toInt(level / 10.0 + 0.8 * s->h);
      break;
    }
    case SHOT_LASER: {
      ShotSlot* s = newShot(slot, type);
      if (!s) break;
      s->x = px;
      s->y = py;
      s->speed = BEAM_SPEED;
      s->vx = 0;
      s->vy = BEAM_SPEED;
      s->life = 20 * level + 30;
      s->damage = shotDamage(level, BEAM_DAMAGE_BASE);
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

void resetWeapons() {
  for (auto& c : weaponCooldown) c = 0;
  spinAngle = 0;
}
