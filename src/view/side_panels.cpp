#include "view/side_panels.h"

ClockDigits clockDigits(int32_t) { return {}; }
void drawSidePanels() {}
void drawHitBoxes() {}
