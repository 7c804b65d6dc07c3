// Recording and playing back a game through the kit's filters, on the headless
// kit. A game is recorded as the window would see it (the clock moving by uneven
// amounts as frames take their time, a pause with presses inside the pause loop, a
// focus loss) and played back to the same final state: by the game's own session,
// by the simulator, and from the file. Fast-forward shortens the playback's sleeps.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "../tools/sim/autoplayer.h"
#include "../tools/sim/sim_runner.h"
#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/replay.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t SPACE = PAD_BUTTON_1 << 9;
constexpr uint32_t ESC = PAD_BUTTON_1 << 8;
constexpr uint32_t BUTTON_4 = PAD_BUTTON_1 << 3;
constexpr int64_t PAUSE_AT_UPDATE = 300;    // well into the first stage (it lasts about 600 updates)
constexpr int64_t FOCUS_LOST_AT_UPDATE = 1000;
constexpr int64_t QUIT_AT_UPDATE = 1400;

// The player at the keys: the autoplayer, plus a pause (with button 4 pressed while
// the window is inactive, which the menu ignores, then Space), a focus loss, and Esc
// at the end. Every read also moves the clock by an uneven amount, as a real
// frame's work does.
struct Script {
  sim::AutoPlayer autoPlayer;
  sim::SplitMix jitter{7};
  int64_t updates = 0;
  int64_t pausedAt = -1;
} script;

uint32_t scriptedPad() {
  const int64_t u = script.updates++;
  hlAdvanceClock(script.jitter.below(9));
  if (u >= QUIT_AT_UPDATE) return ESC;
  if (pauseState == 1) {  // inside the pause loop
    if (script.pausedAt < 0) script.pausedAt = u;
    const int64_t step = u - script.pausedAt;
    if (step == 10) hlLoseFocusFor(1);  // the press of button 4 below is read while inactive: ignored
    if (step == 10 || step == 30) return BUTTON_4;
    if (step == 50) {
      script.pausedAt = -1;
      return SPACE;
    }
    return 0;
  }
  if (u == PAUSE_AT_UPDATE) return SPACE;
  if (u == FOCUS_LOST_AT_UPDATE) hlLoseFocusFor(25);  // the game pauses itself; the script resumes it
  return sim::kitMask(script.autoPlayer.next());
}

// One name per process: the test runner starts each case in its own process, in parallel.
std::string tempPath(const char* name) { return testing::TempDir() + std::to_string(getpid()) + "_" + name; }

}  // namespace

class GameSession : public ::testing::Test {
 protected:
  // Records the scripted game once for every case of this file.
  static void SetUpTestSuite() {
    freshWorld();
    script = Script{};
    hlSetPadSource(scriptedPad);
    path = tempPath("kakera_session.replay");
    SessionOptions options;
    options.recordPath = path.c_str();
    status = runSession(options);
    hlSetPadSource(nullptr);
    recorded = lastSession;
  }
  static std::string path;
  static int status;
  static SessionResult recorded;
};
std::string GameSession::path;
int GameSession::status;
SessionResult GameSession::recorded;

TEST_F(GameSession, TheRecordingHoldsThePausesTheFocusLossAndTheClock) {
  EXPECT_EQ(status, EXIT_OK) << "Esc ended the game";
  ASSERT_TRUE(recorded.recordingWritten);
  const Replay& r = recorded.recording;
  EXPECT_EQ(r.masks.size(), static_cast<size_t>(QUIT_AT_UPDATE + 1)) << "one update per pad read, pause loop included";
  EXPECT_GT(static_cast<int64_t>(r.masks.size()), recorded.final.frame) << "the pause loop read the pad too";
  int inactive = 0;
  for (int32_t v : r.reads) inactive += v == REPLAY_INACTIVE;
  EXPECT_EQ(inactive, 1 + 25 + 1) << "the first pause, the focus loss, the second pause";
  EXPECT_TRUE(recorded.final.gameState == STATE_STAGE || recorded.final.gameState == STATE_BOSS_STAGE ||
              recorded.final.gameState == STATE_WEAPON_CHOICE || recorded.final.gameState == STATE_STAGE_CLEAR)
      << recorded.final.gameState;
  EXPECT_GT(recorded.final.totalExp, 0) << "the game was played";
  EXPECT_LT(recorded.final.remainingMs, 180000);
}

TEST_F(GameSession, APlaybackEndsInTheRecordedState) {
  Replay fromFile;
  std::string err;
  ASSERT_TRUE(readReplay(path, &fromFile, &err)) << err;
  EXPECT_EQ(fromFile.masks, recorded.recording.masks);
  EXPECT_EQ(fromFile.reads, recorded.recording.reads);
  EXPECT_EQ(fromFile.readsFrom, recorded.recording.readsFrom);
  EXPECT_EQ(fromFile.seed, recorded.recording.seed);
  EXPECT_EQ(fromFile.starSeed, recorded.recording.starSeed);
  ASSERT_TRUE(fromFile.hasExpect);
  EXPECT_TRUE(fromFile.expect == recorded.final);

  // The game's own playback, on a kit whose clock runs quite differently.
  freshWorld();
  hlAdvanceClock(123456);
  SessionOptions options;
  options.playback = &fromFile;
  EXPECT_EQ(runSession(options), EXIT_OK);
  EXPECT_TRUE(lastSession.playbackMatched);
  EXPECT_TRUE(lastSession.final == recorded.final);

  // The simulator's playback of the same file.
  sim::SimConfig cfg;
  cfg.seed = fromFile.seed;
  cfg.input = sim::INPUT_REPLAY;
  cfg.replay = &fromFile;
  cfg.dataRoot = KAKERA_ASSETS;
  cfg.report = false;
  const sim::GameResult res = sim::runGame(cfg);
  EXPECT_TRUE(res.final == recorded.final) << sim::describe(res.final) << " vs " << sim::describe(recorded.final);
}

TEST_F(GameSession, AChangedClockReadingChangesTheGame) {
  // The clock is an input like the pad: a playback told a different time for one
  // read ends differently, which is why every read is recorded.
  Replay changed = recorded.recording;
  for (size_t i = changed.readsFrom[PAUSE_AT_UPDATE + 60]; i < changed.reads.size(); ++i) {
    if (changed.reads[i] != REPLAY_INACTIVE && changed.reads[i] > 0) {
      changed.reads[i] += 5000;
      break;
    }
  }
  freshWorld();
  SessionOptions options;
  options.playback = &changed;
  runSession(options);
  EXPECT_FALSE(lastSession.playbackMatched);
  EXPECT_NE(lastSession.final.remainingMs, recorded.final.remainingMs);
}

TEST_F(GameSession, HoldingFPlaysFourTimesAsFast) {
  const Replay& r = recorded.recording;
  int64_t recordedMs = 0;
  for (int32_t v : r.reads)
    if (v != REPLAY_INACTIVE) recordedMs += v;
  recordedMs -= r.reads[0];  // the first step is the clock's starting value
  for (int fast : {0, 1}) {
    SCOPED_TRACE(fast);
    freshWorld();
    hlSetFastKey(fast);
    const int32_t before = clockMs();
    SessionOptions options;
    options.playback = &r;
    runSession(options);
    const double slept = clockMs() - before;
    const double expected = static_cast<double>(recordedMs) / (fast ? REPLAY_FAST_FACTOR : 1);
    EXPECT_NEAR(slept, expected, expected * 0.03) << "the headless clock only moves by sleeping";
    // Every update presents at normal speed; played fast, one frame in four is drawn
    // and shown (the pause loop's presents follow the frame before them).
    const double shown = fast ? static_cast<double>(lastSession.final.frame) / REPLAY_FAST_FACTOR
                              : static_cast<double>(r.masks.size());
    EXPECT_NEAR(hlPresentCount(), shown, shown * 0.05) << "played fast, one frame in four is shown";
  }
}

TEST(GameSessionRecording, ARecordingEndsWhenTheTitleShowsAgain) {
  // Idle at the stage: the time runs out, the game-over screen runs out into the
  // title, and the recording is written there while the program goes on.
  freshWorld();
  static int64_t quitAfter;
  quitAfter = -1;
  static std::string p;
  p = tempPath("kakera_gameover.replay");
  std::remove(p.c_str());
  SessionOptions options;
  options.recordPath = p.c_str();
  options.beforeFrame = [](int64_t frames) {
    if (frames == 100) hlSetPad(SPACE);
    if (frames == 101) hlSetPad(0);
    if (frames > 200 && frames < 20000 && gameState == STATE_STAGE) hlAdvanceClock(60000);  // time flies
    if (quitAfter < 0 && lastSession.recordingWritten) quitAfter = frames + 30;
    if (frames == quitAfter || frames > 40000) hlSetPad(ESC);
  };
  ASSERT_EQ(runSession(options), EXIT_OK);
  ASSERT_TRUE(lastSession.recordingWritten);
  EXPECT_EQ(lastSession.final.gameState, STATE_GAME_OVER) << "the final state is taken when the game is over";
  Replay r;
  std::string err;
  ASSERT_TRUE(readReplay(p, &r, &err)) << err;
  EXPECT_EQ(r.route, 'A');
  EXPECT_GT(static_cast<int64_t>(r.masks.size()), lastSession.final.frame) << "the game-over screen is in it";
  EXPECT_LT(static_cast<int64_t>(r.masks.size()), quitAfter) << "the frames after the title are not";
  EXPECT_EQ(r.masks.back() & ESC, 0u);
}

TEST(GameSessionRecording, AKitThatCannotStartEndsTheSessionAtOnceWithTheFailureStatus) {
  freshWorld();
  hlFailInit(1);
  const std::string p = tempPath("kakera_no_kit.replay");
  std::remove(p.c_str());
  SessionOptions options;
  options.recordPath = p.c_str();
  options.beforeFrame = [](int64_t) { ADD_FAILURE() << "no frame runs without a kit"; };
  EXPECT_EQ(runSession(options), EXIT_FAILURE_STATUS);
  hlFailInit(0);
  EXPECT_EQ(hlPresentCount(), 0);
  EXPECT_FALSE(lastSession.recordingWritten);
  std::FILE* written = std::fopen(p.c_str(), "r");
  EXPECT_EQ(written, nullptr) << "no recording written";
  if (written) std::fclose(written);
}
