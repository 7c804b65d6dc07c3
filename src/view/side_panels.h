// side_panels.h: the two 320-pixel panels beside the play field (controls help;
// title picture, remaining time, experience) and the debug hit-box overlay.
#pragma once

#include <cstdint>

struct ClockDigits {
  int32_t minutes, seconds, hundredths;
};
ClockDigits clockDigits(int32_t ms);  // what "%02d:%02d:%02d" shows for a remaining time

void drawSidePanels();
void drawHitBoxes();
