// The game with a recorder or a player attached.
#include "main/game_session.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow/game_state.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/records.h"
#include "flow/stage_clear.h"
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

// The recording on the disk as the game goes (kakera --record): a kill or a crash
// loses at most the last half second.
ReplayStream stream;
bool streaming = false, streamTried = false;
constexpr int64_t STREAM_EVERY_FRAMES = 30;

void writeRecording(const char* path) {
  Replay& r = lastSession.recording;
  r = recordsCurrentGame();  // the recorder that keeps records also records for --record
  r.route = routeLetterOf(lastSession.final.areaFlags);
  // A recording cut at the limits ends somewhere inside a frame: it holds no ending
  // to compare, and its playback gives no verdict.
  r.hasExpect = !lastSession.recordingFull;
  r.expect = lastSession.final;
  std::string err;
  lastSession.recordingWritten = saveReplay(path, r, &err);
  std::string line = lastSession.recordingWritten ? std::string("Replay written to ") + path
                                                   : "Replay not written: " + err;
  if (streaming && lastSession.recordingWritten) stream.finish();
  else if (streaming && stream.keepUp(r) && std::filesystem::exists(stream.path()))
    line += " (the game as far as it went is in " + stream.path() + ")";
  streaming = false;
  dbgPrint(line.c_str());
}

// Where two final states part: "exp (recorded 9200, played 9100), ...".
std::string differences(const ReplayFinalState& recorded, const ReplayFinalState& played) {
  struct Field {
    const char* name;
    long long a, b;
  };
  const Field fields[] = {
      {"exp", recorded.exp, played.exp},
      {"totalExp", recorded.totalExp, played.totalExp},
      {"remainingMs", recorded.remainingMs, played.remainingMs},
      {"areaFlags", recorded.areaFlags, played.areaFlags},
      {"state", recorded.gameState, played.gameState},
      {"stage", recorded.stageNo, played.stageNo},
      {"frame", recorded.frame, played.frame},
  };
  std::string out;
  for (const Field& f : fields) {
    if (f.a == f.b) continue;
    if (!out.empty()) out += ", ";
    out += std::string(f.name) + " (recorded " + std::to_string(f.a) + ", played " + std::to_string(f.b) + ")";
  }
  return out;
}

void reportPlayback(const Replay& r) {
  const size_t at = replayPlaybackPosition();
  if (!replayPlaybackDone()) {
    std::printf("kakera: the replay was stopped at update %zu of %zu: not compared with its recording\n", at,
                r.masks.size());
  } else if (r.cutShort) {
    std::printf("kakera: the replay was cut short (its game was stopped before the recording was written: a kill "
                "or a crash); it played to its end, with no recorded ending to compare\n");
  } else if (!r.hasExpect) {
    std::printf("kakera: the replay ended; its file holds no recorded ending (no expect line), so it was not compared\n");
  } else {
    lastSession.playbackChecked = true;
    lastSession.playbackMatched = lastSession.final == r.expect;
    if (lastSession.playbackMatched) {
      std::printf("kakera: the replay ended as recorded: %s\n", describeFinal(lastSession.final).c_str());
    } else {
      std::fprintf(stderr, "kakera: the replay went differently (at frame %lld, update %zu of %zu): %s\n"
                  "  recorded: %s\n  played:   %s\n",
                  static_cast<long long>(lastSession.final.frame), at, r.masks.size(),
                  differences(r.expect, lastSession.final).c_str(), describeFinal(r.expect).c_str(),
                  describeFinal(lastSession.final).c_str());
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

int runSession(const SessionOptions& options) {
  lastSession = SessionResult{};
  streaming = streamTried = false;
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
  lastSession.recordingAsked = recording;
  if (options.playback) {
    areaCursor = options.playback->areaCursor;
    replayStartPlayback(options.playback);
  } else if (recording || options.keepRecords) {
    recordEveryGame(rec.seed, rec.starSeed, options.keepRecords);
  }

  bool started = false, over = false, written = false;
  int64_t frames = 0;
  int status = EXIT_OK;
  while (appRunning == 1) {
    if (options.beforeFrame) options.beforeFrame(frames);
    const int r = runFrame();
    ++frames;
    // A record watched from the title is no part of this game.
    const bool watching = recordsPlayingBack();
    if (!watching) {
      // A recorded game counts its frames from its own first frame (after a record
      // watched from the title, from the title shown again).
      const int64_t gameFrames =
          !options.playback && (recording || options.keepRecords) ? recordsCurrentGameFrames() : frames;
      if (!over && !written) lastSession.final = captureReplayFinalState(gameFrames);
      if (gameState == STATE_ENDING || gameState == STATE_GAME_OVER) over = true;
      if (gameState != STATE_INIT && gameState != STATE_TITLE) started = true;
    }
    if (recording && !written && !watching) {
      const Replay& game = recordsCurrentGame();
      if (!streamTried && !game.masks.empty()) {
        std::string err;
        streamTried = true;
        streaming = stream.start(options.recordPath, game, &err);
        if (!streaming) dbgPrint(("The recording is kept in memory only: " + err).c_str());
      } else if (streaming && frames % STREAM_EVERY_FRAMES == 0 && !stream.keepUp(game)) {
        dbgPrint(("The recording is kept in memory only: " + stream.path() + " could not be written").c_str());
        streaming = false;
      }
    }
    if (r == FRAME_WINDOW_CLOSED) {
      status = EXIT_FAILURE_STATUS;
      break;
    }
    if (r == FRAME_QUIT) break;
    if (watching) continue;
    // The game played is over once it goes back to the title (the next frame begins
    // the next game's recording). A recording that reached a replay's limits is
    // written as it stands.
    const bool full = recording && !written && replayRecordingFull();
    if (recording && !written && ((started && gameState == STATE_INIT) || full)) {
      lastSession.recordingFull = full;
      if (full) dbgPrint("Recording full (a replay holds two hours): the rest of the game is not recorded");
      replayStop();
      writeRecording(options.recordPath);
      written = true;
    }
    if (options.playback && replayPlaybackDone()) break;
  }
  lastSession.stopSignal = sysStopSignal();
  if (recording && !written) {
    lastSession.recordingFull = replayRecordingFull();
    replayStop();
    writeRecording(options.recordPath);
  }
  if (options.playback) reportPlayback(*options.playback);
  replayStop();
  // A closed window or a signal ends at once, as in gameMain; the recording is
  // written by then.
  if (status == EXIT_OK) kitEnd();
  return status;
}

int sessionExitStatus(int result) {
  // A lost recording is what the player must hear of first, whatever ended the game.
  if (lastSession.recordingAsked && !lastSession.recordingWritten) return STATUS_RECORDING_LOST;
  if (lastSession.stopSignal != 0) return STATUS_SIGNAL_BASE + lastSession.stopSignal;
  if (result != EXIT_OK) return 255;
  if (lastSession.playbackChecked && !lastSession.playbackMatched) return STATUS_PLAYBACK_DIFFERED;
  return 0;
}
