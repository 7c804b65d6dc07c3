// game_clock.h: the single 180-second budget of a game, an absolute deadline on
// the kit's clock that is pushed back by every stop (clear screens, pause, focus
// loss) and moved by time bonuses and penalties.
#pragma once

#include <cstdint>

constexpr int32_t TIME_LIMIT_MS = 180000;

extern int32_t deadlineMs;    // clock value at which time runs out; 0 = not started
extern int32_t pauseStartMs;  // clock value at which the clock stopped; 0 = not stopped
extern int32_t clockRunning;  // 1 running, 0 stopped
extern int32_t remainingMs;   // time left, recomputed by updateClock

void updateClock();           // once per frame in the timed states
void resetGameClock();
