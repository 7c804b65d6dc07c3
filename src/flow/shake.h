// shake.h: screen shake: small oscillating offsets that drawing adds to its
// coordinates, in seven groups of slots. Anyone may request a shake by setting
// bits; updateShakes turns requests into offsets once per frame.
#pragma once

#include <cstdint>

constexpr int SHAKE_GROUPS = 7;
constexpr int SHAKE_SLOTS = 512;

enum ShakeGroup : int {
  SHAKE_WORLD = 0,    // slot 0: the whole play field
  SHAKE_PANEL = 1,    // slot 0: the side panels and every drawText
  SHAKE_PLAYER = 2,
  SHAKE_SHOTS = 3,
  SHAKE_ENEMIES = 4,
  SHAKE_ITEMS = 5,
  SHAKE_CARDS = 6,    // slots 0..3: the offer cards
};

constexpr uint32_t SHAKE_AMP_5 = 0x001;
constexpr uint32_t SHAKE_AMP_10 = 0x002;
constexpr uint32_t SHAKE_AMP_15 = 0x004;
constexpr uint32_t SHAKE_FRAMES_20 = 0x010;
constexpr uint32_t SHAKE_FRAMES_30 = 0x020;
constexpr uint32_t SHAKE_FRAMES_60 = 0x040;
constexpr uint32_t SHAKE_AXIS_X = 0x100;
constexpr uint32_t SHAKE_AXIS_Y = 0x200;
constexpr uint32_t SHAKE_AXIS_XY = 0x400;

struct ShakeSlot {
  int32_t framesLeft;   // frames the shake still runs
  double offsetX;       // current offset (every group but SHAKE_PANEL)
  double offsetY;
  double panelOffsetX;  // current offset of the SHAKE_PANEL group
  double panelOffsetY;
  double amplitude;     // 0 idle; else 5, 10 or 15 pixels
};

extern ShakeSlot shakes[SHAKE_GROUPS][SHAKE_SLOTS];
extern uint32_t shakeRequests[SHAKE_GROUPS][SHAKE_SLOTS];

void updateShakes();
void resetShakes();

// The offsets an object of a group draws with: the world's while the world
// shakes, otherwise its own slot's (panel offsets for SHAKE_CARDS).
double worldOffsetX();
double worldOffsetY();
double panelOffsetX();
double panelOffsetY();
double objectOffsetX(int group, int slot);
double objectOffsetY(int group, int slot);
