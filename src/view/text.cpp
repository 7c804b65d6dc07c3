#include "view/text.h"

int32_t nominalHeight(int32_t) { return 0; }
int32_t shadowOffset(int32_t) { return 0; }
void drawText(int32_t, int32_t, KitColour, KitColour, int32_t, int32_t, const char*, int32_t) {}
