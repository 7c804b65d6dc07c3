// text.h: the shadowed, optionally centred text of every fixed screen text. It
// moves with the panel shake.
#pragma once

#include <cstdint>

#include "kit/kit.h"

int32_t nominalHeight(int32_t font);  // 40, 30, 20, 15, 10 for the five fonts, 0 for any other
int32_t shadowOffset(int32_t font);   // 1 for the five fonts, 0 for any other

// Draws format (with value) twice: the shadow one pixel down-right, then the text.
// centred 1 centres it on (x, y); otherwise (x, y) is the top-left corner.
void drawText(int32_t x, int32_t y, KitColour shadowColour, KitColour textColour, int32_t font, int32_t centred,
              const char* format, int32_t value);
