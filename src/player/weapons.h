// weapons.h: firing: each equipped weapon fires on its own cool-down while the
// shot button is down, writing its level's shots into the shot table.
#pragma once

#include <cstdint>

enum WeaponType : int32_t {
  WPN_FRONT_SHOT = 0,
  WPN_SIDE_SHOT = 1,
  WPN_BACK_3WAY = 2,
  WPN_MISSILE = 3,
  WPN_ROTATION_BOMB = 4,
  WPN_SPEED_UP = 5,
  WPN_LASER_BEAM = 6,
};
constexpr int WEAPON_TYPE_COUNT = 7;
constexpr int32_t LASER_COOLDOWN_FRAMES = 20;

extern int32_t weaponCooldown[WEAPON_TYPE_COUNT];  // by weapon type; fires at 0 or less
extern double spinAngle;                           // ring angle of the rotation bomb, degrees

int32_t shotDamage(int32_t level, int32_t base);   // trunc((L + 0.1 - L / (L + 9)) x base)
void fireWeapons();                                // every slot whose cool-down has run out
void spawnShot(int32_t slot, int32_t type, int32_t variant);
void resetWeapons();
