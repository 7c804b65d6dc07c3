// sim_common.h: small pieces shared by the headless simulator, the soak test and
// the replay test: the kit mask of the game's buttons, state and route names, and
// the final state of a game that two runs are compared by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "kit/kit.h"
#include "main/replay.h"
#include "player/player.h"

namespace sim {

// Kit mask (what inputPad1 returns) for a set of the game's BTN_* bits.
inline uint32_t kitMask(uint32_t gameButtons) {
  uint32_t k = 0;
  if (gameButtons & BTN_UP) k |= PAD_UP;
  if (gameButtons & BTN_DOWN) k |= PAD_DOWN;
  if (gameButtons & BTN_LEFT) k |= PAD_LEFT;
  if (gameButtons & BTN_RIGHT) k |= PAD_RIGHT;
  k |= gameButtons & 0x3FF0u;  // buttons 1..10 share their bits
  return k;
}

inline const char* stateName(int32_t s) {
  switch (s) {
    case STATE_INIT: return "INIT";
    case STATE_TITLE: return "TITLE";
    case STATE_START: return "START";
    case STATE_STAGE: return "STAGE";
    case STATE_GAME_OVER: return "GAME_OVER";
    case STATE_STAGE_CLEAR: return "STAGE_CLEAR";
    case STATE_NEXT_STAGE: return "NEXT_STAGE";
    case STATE_WEAPON_CHOICE: return "WEAPON_CHOICE";
    case STATE_BOSS_STAGE: return "BOSS_STAGE";
    case STATE_ENDING: return "ENDING";
    case STATE_AREA_SELECT: return "AREA_SELECT";
    default: return "?";
  }
}

// Route letter of a route bit set: 'A' + the lowest set bit (bits 0..25), else 'A'.
inline char routeLetter(uint32_t flags) {
  for (int b = 0; b < 26; ++b)
    if (flags & (1u << b)) return static_cast<char>('A' + b);
  return 'A';
}

// How a simulated game ended.
enum Outcome : int {
  OUTCOME_NONE = 0,      // still running
  OUTCOME_ENDING,        // stage 25 cleared, the ending shown
  OUTCOME_GAME_OVER,     // the time ran out
  OUTCOME_CAP,           // the frame cap was reached first
  OUTCOME_REPLAY_END,    // a replay ran out of frames before the game ended
  OUTCOME_QUIT,          // the program was told to quit (button 9 or a closed window)
  OUTCOME_START_FAILED,  // the kit did not start
};

inline const char* outcomeName(int o) {
  switch (o) {
    case OUTCOME_ENDING: return "ending";
    case OUTCOME_GAME_OVER: return "game-over";
    case OUTCOME_CAP: return "frame-cap";
    case OUTCOME_REPLAY_END: return "replay-end";
    case OUTCOME_QUIT: return "quit";
    case OUTCOME_START_FAILED: return "start-failed";
    default: return "running";
  }
}

// What two runs of the same replay must agree on (the replay module's record).
using FinalState = ReplayFinalState;

inline FinalState captureFinalState(int64_t frame) { return captureReplayFinalState(frame); }

inline std::string describe(const FinalState& f) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "exp=%d totalExp=%d remainingMs=%d route=%c state=%s stage=%d frame=%lld", f.exp,
                f.totalExp, f.remainingMs, routeLetter(f.areaFlags), stateName(f.gameState), f.stageNo,
                static_cast<long long>(f.frame));
  return buf;
}

// A tiny seeded generator of the tools' own (never the kit's, which belongs to the game).
struct SplitMix {
  uint64_t s = 0;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

}  // namespace sim
