// The 180-second budget. The deadline is absolute on the kit's clock; a stop
// remembers when it began and pushes the deadline back by the stopped time when
// the clock runs again, so the remaining time continues where it stopped.
#include "flow/game_clock.h"

#include "kit/kit.h"

int32_t deadlineMs, pauseStartMs, clockRunning, remainingMs;

void updateClock() {
  if (deadlineMs == 0 && clockRunning == 1) {
    deadlineMs = clockMs() + TIME_LIMIT_MS;
    pauseStartMs = 0;
    remainingMs = deadlineMs - clockMs();
  }
  if (clockRunning == 1) {
    if (pauseStartMs > 0) {
      deadlineMs += clockMs() - pauseStartMs;
      pauseStartMs = 0;
    }
    const int32_t left = deadlineMs - clockMs();
    remainingMs = left > 0 ? left : 0;
  } else {
    if (pauseStartMs == 0) pauseStartMs = clockMs();
    // Frozen at the moment it stopped. A penalty taken while stopped can move the
    // deadline before that moment: the game is then over, and the panel shows 0.
    const int32_t left = deadlineMs - pauseStartMs;
    remainingMs = left > 0 ? left : 0;
  }
}

void resetGameClock() { deadlineMs = pauseStartMs = clockRunning = remainingMs = 0; }
