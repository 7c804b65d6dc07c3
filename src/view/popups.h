// popups.h: the amounts of every gain and loss (rewardValue) and the floating
// texts that show them twice for a second: at the fighter and beside the panel value.
#pragma once

#include <cstdint>

constexpr int REWARD_VALUE_COUNT = 33;
constexpr int POPUP_COUNT = 255;
constexpr int32_t POPUP_LIFE = 60;

enum PopupKind : int32_t {
  POPUP_TIME_GAIN = 0,  // indices 0..6
  POPUP_TIME_LOSS = 1,  // 7..8
  POPUP_EXP_GAIN = 2,   // 9..19
  POPUP_EXP_LOSS = 3,   // 20..32
};

struct PopupText {
  int32_t x, y;          // top-left of the small text
  int32_t hudX, hudY;    // top-left of the large text
  int32_t active;        // 0 free, 1 showing
  int32_t kind;          // PopupKind
  int32_t index;         // rewardValue index it was spawned with
  int32_t value;         // the number shown
  int32_t timer;         // frames left, POPUP_LIFE down to 0
};

extern PopupText popups[POPUP_COUNT];

int32_t rewardValue(int32_t index);  // seconds for 0..8, experience for 9..32, else 0
int32_t popupKind(int32_t index);
void spawnPopup(int32_t index);      // a floating text at the fighter for that amount
void updatePopups();
void resetPopups();
