#include "flow/shake.h"

ShakeSlot shakes[SHAKE_GROUPS][SHAKE_SLOTS];
uint32_t shakeRequests[SHAKE_GROUPS][SHAKE_SLOTS];

void updateShakes() {}
void resetShakes() {
  for (auto& group : shakes)
    for (auto& slot : group) slot = {};
  for (auto& group : shakeRequests)
    for (auto& word : group) word = 0;
}
double worldOffsetX() { return 0; }
double worldOffsetY() { return 0; }
double panelOffsetX() { return 0; }
double panelOffsetY() { return 0; }
double objectOffsetX(int, int) { return 0; }
double objectOffsetY(int, int) { return 0; }
