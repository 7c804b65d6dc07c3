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
  bool keepRecords = false;                    // a better ending becomes its route's record (the program; not tests)
  void (*beforeFrame)(int64_t frames) = nullptr;  // tests: called before every frame
};

// What the last session saw (for the tests and for main's messages).
struct SessionResult {
  ReplayFinalState final;   // the ending or game over, else the state after the last frame
  bool recordingAsked = false;   // the session records (kakera --record)
  bool recordingWritten = false;
  bool recordingFull = false;    // the recording reached a replay's limits and stopped there
  bool playbackMatched = false;  // a playback ended in the state its file expects
  bool playbackChecked = false;  // a playback ran to its end and its file held an ending to compare
  int stopSignal = 0;            // the signal that stopped the session (sysStopSignal), else 0
  Replay recording;        // what was recorded (seeds, readings, final state)
};

// The process status of a session that ran (after runSession returned result):
constexpr int STATUS_PLAYBACK_DIFFERED = 1;   // the playback did not end as recorded
constexpr int STATUS_RECORDING_LOST = 3;      // the recording could not be written
constexpr int STATUS_SIGNAL_BASE = 128;       // stopped by signal n: 128 + n (interrupt 130, terminate 143)
int sessionExitStatus(int result);            // 0, one of these, or 255 (window closed, kit failed)
extern SessionResult lastSession;

// The whole program as gameMain, with recording or playback: 0 or -1 (window closed,
// kit failed, a stop signal). A recording is written when the game played is over
// (the title shows again after it), or when the program stops earlier (the part
// played so far), a signal included.
int runSession(const SessionOptions& options);
