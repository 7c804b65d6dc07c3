#include "player/weapons.h"

int32_t weaponCooldown[WEAPON_TYPE_COUNT];
double spinAngle;

int32_t shotDamage(int32_t, int32_t) { return 0; }
void fireWeapons() {}
void spawnShot(int32_t, int32_t, int32_t) {}
void resetWeapons() {
  for (auto& c : weaponCooldown) c = 0;
  spinAngle = 0;
}
