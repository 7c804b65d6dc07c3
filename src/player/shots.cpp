#include "player/shots.h"

ShotSlot shots[SHOT_COUNT];

void updateShots() {}
void removeShot(int32_t index) {
  if (index >= 0 && index < SHOT_COUNT) shots[index] = {};
}
void resetShots() {
  for (auto& s : shots) s = {};
}
