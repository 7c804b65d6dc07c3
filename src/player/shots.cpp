// The player-shot table. One pass per frame, entry by entry: missiles re-aim,
// everything moves, back 3-way shots bounce off the play-field borders, lives run
// down (a bomb leaves its burst, an expired beam lets go of the fighter), shots
// that left the screen go, and what remains is drawn with its shake offset.
// Hits are decided by the enemy side (hits.cpp), which reads this table.
#include "player/shots.h"

#include <cmath>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "flow/game_math.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "player/player.h"
#include "player/weapons.h"

ShotSlot shots[SHOT_COUNT];

namespace {

// The play field a back 3-way shot bounces inside.
constexpr double FIELD_LEFT = 320, FIELD_RIGHT = 960, FIELD_TOP = 0, FIELD_BOTTOM = 720;
// A shot whose centre leaves this box is gone.
constexpr double GONE_LEFT = 220, GONE_RIGHT = 1060, GONE_TOP = -100, GONE_BOTTOM = 820;
constexpr int32_t MISSILE_REAIM_FRAMES = 10;
constexpr double MISSILE_SKY_AIM = -720;  // without a target the missile aims this far above itself
constexpr double BEAM_TOP_LIMIT = -100;   // the beam's top never goes above this
constexpr int32_t BURST_FLASH_LIFE = 57;  // from here up the burst flashes inverted
constexpr int32_t BURST_PLAIN_LIFE = 55;  // from here up (below the flash) it is drawn plainly
constexpr int32_t BURST_FADE_ALPHA_PER_LIFE = 4;

int32_t levelOfSlot(int32_t slot) {
  if (slot < 0 || slot >= MAX_SLOTS) return 0;
  return player.weaponLevel[slot];
}

void steerMissile(ShotSlot& s) {
  const bool linkValid = s.link >= 0 && s.link < ENEMY_COUNT;
  if (!linkValid || enemies[s.link].state == 0) s.tracking = 0;
  if (s.life % MISSILE_REAIM_FRAMES != 0 || s.tracking != 1) return;
  if (s.link != 0 && enemies[s.link].y < s.y) {
    s.heading = std::atan2(enemies[s.link].y - s.y, enemies[s.link].x - s.x);
  } else {
    s.heading = std::atan2(MISSILE_SKY_AIM, player.x - s.x);
  }
  s.vx = std::cos(s.heading) * s.speed;
  s.vy = std::sin(s.heading) * s.speed;
  s.angleDeg = s.heading * 180 / PI_F;
  s.drawAngle = degToRad(s.angleDeg + 90);
}

void bounceBack3Way(ShotSlot& s) {
  const bool offTopOrBottom = s.y < FIELD_TOP || s.y > FIELD_BOTTOM;
  if (!offTopOrBottom && !(s.x < FIELD_LEFT || s.x > FIELD_RIGHT)) return;
  const int d = randUpTo(10) - 5;
  if (offTopOrBottom) {
    s.angleDeg = 180 - s.angleDeg + d;
    s.drawAngle = (-s.angleDeg - 2 * d) * PI_F / 180;
  } else {
    s.angleDeg = -(s.angleDeg + d);
    s.drawAngle = -s.angleDeg * PI_F / 180;
  }
  s.vx = std::sin(degToRad(s.angleDeg)) * s.speed;
  s.vy = std::cos(degToRad(s.angleDeg)) * s.speed;
}

bool leftTheScreen(const ShotSlot& s) {
  if (s.x < GONE_LEFT || s.x > GONE_RIGHT) return true;
  if (s.kind == SHOT_LASER) return s.beamBottom < GONE_TOP || s.beamTop > GONE_BOTTOM;
  return s.y < GONE_TOP || s.y > GONE_BOTTOM;
}

int32_t shifted(double v, double offset) { return toInt(toInt(v) + offset); }

void drawBurst(const ShotSlot& s, int32_t cx, int32_t cy) {
  const double scale = levelOfSlot(s.weaponSlot) / 10.0 + 1.0;
  auto draw = [&] { gfxDrawImagePartRotated(cx, cy, 0, 0, s.w, s.h, scale, s.drawAngle, s.image, 1, 0, 0); };
  if (s.life >= BURST_FLASH_LIFE) {
    gfxSetBlend(BLEND_INVERT, 255);
    draw();
    gfxSetBlend(BLEND_ADD, 255);
    draw();
    gfxSetBlend(BLEND_NONE, 255);
  } else if (s.life >= BURST_PLAIN_LIFE) {
    draw();
  } else if (s.life >= 1) {
    gfxSetBlend(BLEND_ALPHA, s.life * BURST_FADE_ALPHA_PER_LIFE);
    gfxSetTint(128, 128, 255);
    draw();
    gfxSetTint(255, 255, 255);
    gfxSetBlend(BLEND_NONE, 255);
  }
}

// Recomputes the beam's rectangle and draws it; false when the beam has no length left.
bool drawBeam(ShotSlot& s, double sx, double sy) {
  s.beamLeft = s.x - s.w * 0.5;
  s.beamRight = s.x + s.w * 0.5;
  s.beamTop = s.y - s.h * 0.5;
  if (s.beamTop < BEAM_TOP_LIMIT) s.beamTop = BEAM_TOP_LIMIT;
  if (s.link >= 1) {
    s.beamBottom = player.y;  // the tail sits at the fighter's centre
  } else {
    s.beamBottom += s.vy;     // a detached tail rises as fast as the head
  }
  if (!(s.beamBottom > s.beamTop)) return false;
  gfxDrawImagePartStretched(shifted(s.beamLeft, sx), shifted(s.beamTop, sy), shifted(s.beamRight, sx),
                            shifted(s.beamBottom, sy), 0, 0, s.w, s.h, s.image, 1);
  s.hitW = toInt(std::fabs(s.beamLeft - s.beamRight));
  s.hitH = toInt(std::fabs(s.beamTop - s.beamBottom));
  return true;
}

}  // namespace

void updateShots() {
  for (int32_t i = 0; i < SHOT_COUNT; ++i) {
    ShotSlot& s = shots[i];
    if (s.used != 1) continue;

    if (s.kind == SHOT_MISSILE) steerMissile(s);

    if (s.kind == SHOT_LASER) {
      if (s.link >= 1) s.x = player.x;
      if (s.tracking >= 1) s.y += s.vy;
    } else {
      s.x += s.vx;
      s.y += s.vy;
    }

    if (s.kind == SHOT_BACK_3WAY) bounceBack3Way(s);

    if (s.life > 0) s.life -= 1;
    if (s.life <= 0) {
      if (s.kind == SHOT_BOMB) spawnShot(s.weaponSlot, SHOT_BURST, i);
      if (s.kind == SHOT_LASER) {
        // The expired beam lets go and holds the laser back until it has flown off.
        weaponCooldown[WPN_LASER_BEAM] = LASER_COOLDOWN_FRAMES;
        s.link = 0;
      } else {
        const int32_t kind = s.kind;
        removeShot(i);
        deleteShotContacts(kind, i);
        continue;
      }
    }

    if (leftTheScreen(s)) {
      removeShot(i);
      continue;
    }

    const double sx = objectOffsetX(SHAKE_SHOTS, i);
    const double sy = objectOffsetY(SHAKE_SHOTS, i);
    if (s.kind == SHOT_LASER) {
      if (!drawBeam(s, sx, sy)) removeShot(i);
      continue;
    }
    const int32_t cx = shifted(s.x, sx);
    const int32_t cy = shifted(s.y, sy);
    if (s.kind == SHOT_BURST) {
      drawBurst(s, cx, cy);
    } else {
      gfxDrawImagePartRotated(cx, cy, s.w * (s.frame - 1), 0, s.w, s.h, 1.0, s.drawAngle, s.image, 1, 0, 0);
    }
  }
}

void removeShot(int32_t index) {
  if (index >= 0 && index < SHOT_COUNT) shots[index] = {};
  noteShotChanged(index);
}

void resetShots() {
  for (auto& s : shots) s = {};
}
