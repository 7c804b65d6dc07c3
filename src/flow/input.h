// input.h: the pad and keyboard as the game sees them: one record updated once
// per frame (and once per pause-loop iteration) from the kit's button mask, with
// press edges, a 10-update lock-out per button and auto-repeat.
#pragma once

#include <cstdint>

constexpr uint32_t BTN_UP = 0x0001;
constexpr uint32_t BTN_DOWN = 0x0002;
constexpr uint32_t BTN_LEFT = 0x0004;
constexpr uint32_t BTN_RIGHT = 0x0008;
constexpr uint32_t BTN_1 = 0x0010;
constexpr uint32_t BTN_2 = 0x0020;
constexpr uint32_t BTN_3 = 0x0040;
constexpr uint32_t BTN_4 = 0x0080;
constexpr uint32_t BTN_5 = 0x0100;
constexpr uint32_t BTN_6 = 0x0200;
constexpr uint32_t BTN_7 = 0x0400;
constexpr uint32_t BTN_8 = 0x0800;
constexpr uint32_t BTN_9 = 0x1000;
constexpr uint32_t BTN_10 = 0x2000;
constexpr int BUTTON_COUNT = 14;
constexpr int32_t LOCKOUT_FRAMES = 10;

struct InputState {
  uint32_t current;                // buttons down as of the last update
  uint32_t previous;               // buttons down at the previous update (equals current after an update)
  uint32_t held;                   // buttons down for two or more consecutive updates
  int32_t lockout[BUTTON_COUNT];   // re-trigger counters, 0..9 after an update
};

extern InputState input;

void updateInput();                 // sample inputPad1 and update the record
bool isDown(uint32_t button);       // in current
bool isPressed(uint32_t button);    // first update of a press
bool isPressedFresh(uint32_t button);  // a press at least 10 updates after the previous one began
bool isRepeatTick(uint32_t button); // down and its lock-out is 0: first update, then every 10th
void resetInput();
