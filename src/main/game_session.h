// game_session.h: the game with a recorder or a player attached: kakera --record
// and --replay. Runs the same start-up and frames as gameMain, seeds the random
// numbers and the star field from the replay (or picks seeds and keeps them),
// keeps the game's final state, and writes the recording when the game is over.
// Called by main(); the tests drive it on the headless kit.
#pragma once

#include <cstdint>

#include "main/replay.h"

struct SessionOptions {
  const char* recordPath = nullptr;            // write the game played to this file
  const Replay* playback = nullptr;            // play this game back (version 2)
  void (*beforeFrame)(int64_t frames) = nullptr;  // tests: called before every frame
};

// What the last session saw (for the tests and for main's messages).
struct SessionResult {
  ReplayFinalState final;   // the ending or game over, else the state after the last frame
  bool recordingWritten = false;
  bool playbackMatched = false;  // a playback ended in the state its file expects
  Replay recording;        // what was recorded (seeds, readings, final state)
};
extern SessionResult lastSession;

// The whole program as gameMain, with recording or playback: 0 or -1 (window closed,
// kit failed). A recording is written when the game played is over (the title shows
// again after it), or when the program stops earlier (the part played so far).
int runSession(const SessionOptions& options);
