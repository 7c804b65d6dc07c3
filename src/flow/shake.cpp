// Screen shake. A request word collects amplitude, duration and axis bits; the
// once-per-frame update turns them into a running shake whose offsets flip sign
// on a 20-frame (x) and 10-frame (y, two-axis pattern) rhythm.
#include "flow/shake.h"

ShakeSlot shakes[SHAKE_GROUPS][SHAKE_SLOTS];
uint32_t shakeRequests[SHAKE_GROUPS][SHAKE_SLOTS];

namespace {
// Slots the update visits per group: the world and the panels have one slot,
// the offer cards four, the per-object groups all of theirs.
constexpr int PROCESSED_SLOTS[SHAKE_GROUPS] = {1, 1, SHAKE_SLOTS, SHAKE_SLOTS, SHAKE_SLOTS, SHAKE_SLOTS, 4};

struct BitValue {
  uint32_t bit;
  int32_t value;
};
constexpr BitValue AMPLITUDE_BITS[] = {{SHAKE_AMP_5, 5}, {SHAKE_AMP_10, 10}, {SHAKE_AMP_15, 15}};
constexpr BitValue DURATION_BITS[] = {{SHAKE_FRAMES_20, 20}, {SHAKE_FRAMES_30, 30}, {SHAKE_FRAMES_60, 60}};

void updateSlot(int group, ShakeSlot& s, uint32_t& r) {
  double a = s.amplitude;
  if (a == 0 && r == 0) return;
  for (const BitValue& b : AMPLITUDE_BITS) {
    if (r & b.bit) {
      s.amplitude = b.value;
      a = b.value;
      r &= ~b.bit;
    }
  }
  for (const BitValue& b : DURATION_BITS) {
    if (r & b.bit) {
      s.framesLeft = b.value;
      r &= ~b.bit;
    }
  }
  const int32_t c = s.framesLeft;
  double& x = group == SHAKE_PANEL ? s.panelOffsetX : s.offsetX;
  double& y = group == SHAKE_PANEL ? s.panelOffsetY : s.offsetY;
  if (r & SHAKE_AXIS_X) {
    x = c % 20 <= 10 ? a : -a;
    if (c == 1) r &= ~SHAKE_AXIS_X;
  }
  if (r & SHAKE_AXIS_Y) {
    y = c % 20 <= 10 ? a : -a;
    if (c == 1) r &= ~SHAKE_AXIS_Y;
  }
  if (r & SHAKE_AXIS_XY) {
    x = c % 20 <= 10 ? a : -a;
    y = c % 10 <= 5 ? a : -a;
    if (c == 1) r &= ~SHAKE_AXIS_XY;
  }
  if (a > 0 && s.framesLeft > 0) {
    --s.framesLeft;
  } else {
    s = {};  // back at rest: offsets, amplitude and frames all zero
  }
}

bool validSlot(int group, int slot) { return group >= 0 && group < SHAKE_GROUPS && slot >= 0 && slot < SHAKE_SLOTS; }
}  // namespace

void updateShakes() {
  for (int g = 0; g < SHAKE_GROUPS; ++g)
    for (int i = 0; i < PROCESSED_SLOTS[g]; ++i) updateSlot(g, shakes[g][i], shakeRequests[g][i]);
}

void resetShakes() {
  for (auto& group : shakes)
    for (auto& slot : group) slot = {};
  for (auto& group : shakeRequests)
    for (auto& word : group) word = 0;
}

double worldOffsetX() { return shakes[SHAKE_WORLD][0].offsetX; }
double worldOffsetY() { return shakes[SHAKE_WORLD][0].offsetY; }
double panelOffsetX() { return shakes[SHAKE_PANEL][0].panelOffsetX; }
double panelOffsetY() { return shakes[SHAKE_PANEL][0].panelOffsetY; }

double objectOffsetX(int group, int slot) {
  if (group == SHAKE_CARDS) {
    if (shakes[SHAKE_PANEL][0].amplitude != 0) return panelOffsetX();
    return validSlot(group, slot) ? shakes[group][slot].offsetX : 0.0;
  }
  if (shakes[SHAKE_WORLD][0].amplitude != 0) return worldOffsetX();
  return validSlot(group, slot) ? shakes[group][slot].offsetX : 0.0;
}

double objectOffsetY(int group, int slot) {
  if (group == SHAKE_CARDS) {
    if (shakes[SHAKE_PANEL][0].amplitude != 0) return panelOffsetY();
    return validSlot(group, slot) ? shakes[group][slot].offsetY : 0.0;
  }
  if (shakes[SHAKE_WORLD][0].amplitude != 0) return worldOffsetY();
  return validSlot(group, slot) ? shakes[group][slot].offsetY : 0.0;
}
