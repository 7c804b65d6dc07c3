// The game with a recorder or a player attached.
#include "main/game_session.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flow/game_state.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "view/background.h"

SessionResult lastSession;

namespace {

// Route letter of a route bit set: 'A' + its lowest set bit ('A' when none is set).
char routeLetterOf(uint32_t flags) {
  for (int b = 0; b < 26; ++b)
    if (flags & (1u << b)) return static_cast<char>('A' + b);
  return 'A';
}

std::string describeFinal(const ReplayFinalState& f) {
  char text[200];
  std::snprintf(text, sizeof text, "exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld",
                f.exp, f.totalExp, f.remainingMs, f.areaFlags, f.gameState, f.stageNo,
                static_cast<long long>(f.frame));
  return text;
}

void writeRecording(const char* path) {
  Replay& r = lastSession.recording;
  r.route = routeLetterOf(lastSession.final.areaFlags);
  r.hasExpect = true;
  r.expect = lastSession.final;
  std::string err;
  lastSession.recordingWritten = writeReplay(path, r, &err);
  const std::string line = lastSession.recordingWritten ? std::string("Replay written to ") + path
                                                         : "Replay not written: " + err;
  dbgPrint(line.c_str());
}

void reportPlayback(const Replay& r) {
  lastSession.playbackMatched = !r.hasExpect || lastSession.final == r.expect;
  if (!r.hasExpect) return;
  if (lastSession.playbackMatched) {
    std::printf("kakera: the replay ended as recorded: %s\n", describeFinal(lastSession.final).c_str());
  } else {
    std::printf("kakera: the replay went differently\n  recorded: %s\n  played:   %s\n",
                describeFinal(r.expect).c_str(), describeFinal(lastSession.final).c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int runSession(const SessionOptions& options) {
  lastSession = SessionResult{};
  if (startUp() == -1) return EXIT_FAILURE_STATUS;

  // Both seeds are fixed here, after start-up, in the same way for a recording
  // and its playback: the star field is scattered again from its seed.
  Replay& rec = lastSession.recording;
  if (options.playback) {
    rec.seed = options.playback->seed;
    rec.starSeed = options.playback->starSeed;
  } else {
    rec.starSeed = sysCalendarSeed();
    rec.seed = (static_cast<uint64_t>(rec.starSeed) << 20) ^ static_cast<uint64_t>(static_cast<uint32_t>(clockMs()));
  }
  std::srand(rec.starSeed);
  initStars();
  kitRandSeed(rec.seed);

  const bool recording = options.recordPath != nullptr && options.playback == nullptr;
  if (options.playback) replayStartPlayback(options.playback);
  else if (recording) replayStartRecording(&rec);

  bool started = false, over = false, written = false;
  int64_t frames = 0;
  int status = EXIT_OK;
  while (appRunning == 1) {
    if (options.beforeFrame) options.beforeFrame(frames);
    const int r = runFrame();
    ++frames;
    if (!over && !written) lastSession.final = captureReplayFinalState(frames);
    if (gameState == STATE_ENDING || gameState == STATE_GAME_OVER) over = true;
    if (gameState != STATE_INIT && gameState != STATE_TITLE) started = true;
    if (r == FRAME_WINDOW_CLOSED) {
      status = EXIT_FAILURE_STATUS;
      break;
    }
    if (r == FRAME_QUIT) break;
    // The game played is over once the title shows again: the recording ends there.
    if (recording && !written && started && gameState == STATE_TITLE) {
      replayStop();
      writeRecording(options.recordPath);
      written = true;
    }
    if (options.playback && replayPlaybackDone()) break;
  }
  replayStop();
  if (recording && !written) writeRecording(options.recordPath);
  if (options.playback) reportPlayback(*options.playback);
  if (status == EXIT_OK) kitEnd();  // a closed window ends at once, as in gameMain
  return status;
}
