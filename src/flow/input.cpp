#include "flow/input.h"

InputState input;

void updateInput() {}
bool isDown(uint32_t) { return false; }
bool isPressed(uint32_t) { return false; }
bool isPressedFresh(uint32_t) { return false; }
bool isRepeatTick(uint32_t) { return false; }
void resetInput() { input = {}; }
