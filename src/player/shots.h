// shots.h: every projectile of the player's weapons in one 512-entry table:
// moved, bounced, steered, expired and drawn by updateShots once per frame.
#pragma once

#include <cstdint>

constexpr int SHOT_COUNT = 512;

enum ShotKind : int32_t {
  SHOT_FRONT = 0,
  SHOT_SIDE = 1,
  SHOT_BACK_3WAY = 2,
  SHOT_MISSILE = 3,
  SHOT_BOMB = 4,
  SHOT_BURST = 5,
  SHOT_LASER = 6,
};

struct ShotSlot {
  double x, y;              // centre; beam: centre line and head
  double vx, vy;            // step per frame
  int32_t link;             // missile: target enemy index (0 none); beam: 1 attached
  int32_t tracking;         // missile: 1 re-aiming; beam: 1 head rising
  double beamLeft, beamTop, beamRight, beamBottom;  // beam rectangle
  double speed;
  double angleDeg;          // heading in degrees
  double drawAngle;         // picture rotation, radians
  double heading;           // missile heading, radians, direction (cos, sin)
  int32_t used;
  int32_t kind;             // ShotKind
  int32_t image;
  int32_t frame;            // 1-based column of the picture
  int32_t w, h;             // one picture column
  int32_t hitW, hitH;
  int32_t life;             // frames left
  int32_t damage;
  int32_t weaponSlot;       // the firing slot; its level sizes the burst
};

extern ShotSlot shots[SHOT_COUNT];

void updateShots();
void removeShot(int32_t index);
void resetShots();
