#include "flow/game_clock.h"

int32_t deadlineMs, pauseStartMs, clockRunning, remainingMs;

void updateClock() {}
void resetGameClock() { deadlineMs = pauseStartMs = clockRunning = remainingMs = 0; }
