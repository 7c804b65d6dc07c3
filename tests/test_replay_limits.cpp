// Replay files from strangers, and what a replayed or recorded game's process
// status says. The reader reads regular files only, refuses the moment a count or
// a limit is passed (a few bytes cannot ask for megabytes), quotes at most about
// 80 bytes of a bad line with unprintable bytes replaced, and keeps seeds in
// range. A session's status: a playback that goes differently 1 (naming what
// differed), a recording that cannot be written 3, a stop signal 128 + its number
// with the part played written, atomically.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/replay.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t SPACE = PAD_BUTTON_1 << 9;
constexpr uint32_t ESC = PAD_BUTTON_1 << 8;

// One folder per process: the test runner starts each case in its own process.
std::string tempDir() {
  const std::string d = testing::TempDir() + "kakera_limits_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(d);
  return d;
}

std::string writeTemp(const std::string& name, const std::string& text) {
  const std::string path = tempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

const std::string HEAD = "kakera-replay 2\nseed 1\nstars 2\nroute B\n";

std::string repeated(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(ReplayLimits, HostileFilesAreRefusedAtOnceWithAShortReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      // Counts: the header's count first, within a replay's limit, never passed.
      {"count_too_big", HEAD + "updates 432001\nreads\nend\n", "the count must be a whole number from 0 to 432000"},
      {"count_huge", HEAD + "updates 99999999999999999999999\nreads\nend\n", "the count must be"},
      {"count_negative", HEAD + "updates -1\nreads\nend\n", "the count must be"},
      {"no_count", HEAD + "reads\n0 1 1 *4\nend\n", "no updates line before the body"},
      {"repeat_passes_count", HEAD + "updates 1\nreads\n0 1 1 *49999999\nend\n", "line 7: more updates than the 1 announced"},
      {"lines_pass_count", HEAD + "updates 2\nreads\n0 17\n0 17\n0 17\nnot even a line\nend\n",
       "line 9: more updates than the 2 announced"},
      {"v1_passes_count", "kakera-replay 1\nseed 1\nroute B\nframes 3\nmasks\n0 2\n0 2\nend\n",
       "line 7: more frames than the 3 announced"},
      {"reads_pass_limit", HEAD + "updates 250000\nreads\n0 1 1 1 1 1 1 1 1 *250000\nend\n",
       "more clock and focus readings than a replay holds"},
      {"repeat_out_of_range", HEAD + "updates 5\nreads\n0 1 *99999999999999999999\nend\n", "bad line 7"},
      // Seeds in their ranges: the random numbers' 64 bits, the star field's 32.
      {"seed_negative", "kakera-replay 2\nseed -1\nstars 2\nroute B\nupdates 0\nreads\nend\n",
       "the seed must be a whole number from 0 to 18446744073709551615"},
      {"seed_too_big", "kakera-replay 2\nseed 18446744073709551616\nstars 2\nroute B\nupdates 0\nreads\nend\n",
       "the seed must be"},
      {"seed_not_a_number", "kakera-replay 2\nseed 12abc\nstars 2\nroute B\nupdates 0\nreads\nend\n", "the seed must be"},
      {"stars_negative", "kakera-replay 2\nseed 1\nstars -1\nroute B\nupdates 0\nreads\nend\n",
       "the star seed must be a whole number from 0 to 4294967295"},
      {"stars_too_big", "kakera-replay 2\nseed 1\nstars 4294967296\nroute B\nupdates 0\nreads\nend\n", "the star seed"},
      {"seed_of_many_digits", "kakera-replay 2\nseed " + repeated('9', 100000) + "\n", "line 2 is too long"},
      {"expect_out_of_range",
       HEAD + "updates 0\nexpect exp=99999999999 totalExp=0 remainingMs=0 areaFlags=0 state=0 stage=0 frame=0\nreads\nend\n",
       "a bad expect line"},
      {"expect_cut", HEAD + "updates 0\nexpect exp=1 totalExp=0\nreads\nend\n", "a bad expect line"},
      {"version_huge", "kakera-replay 99999999999999999999\n", "not a Kakera replay"},
      // A bad line is quoted short, whatever its length.
      {"long_bad_line", HEAD + "updates 1\nreads\n0 " + repeated('x', 300000) + "\nend\n", "more bytes)"},
      {"long_header_line", HEAD + repeated('z', 5000) + "\n", "is too long"},
      // A NUL inside a line is quoted as "?", and its line break is not swallowed.
      {"nul_in_line", HEAD + "updates 2\nreads\n" + std::string("0 17\0 x\n", 8) + "0 17\nend\n",
       "bad line 7: \"0 17? x\""},
      // Clock steps no game makes: an hour's stall between two reads, or steps adding
      // up past what the game's clock counts.
      {"step_over_an_hour", HEAD + "updates 1\nreads\n0 3600001\nend\n", "bad line 7: \"0 3600001\""},
      {"steps_past_the_clock", HEAD + "updates 300\nreads\n0 3600000 *300\nend\n",
       "its clock steps add up to 1080000000 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp(c.name, c.text);
    Replay r;
    r.masks.assign(3, 7);  // whatever was in it goes
    std::string err;
    EXPECT_FALSE(readReplay(path, &r, &err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << "the message names the file: " << err;
    EXPECT_LT(err.size(), path.size() + 260) << "a refusal is a short line: " << err.substr(0, 400);
    EXPECT_TRUE(r.masks.empty() && r.reads.empty() && r.readsFrom.empty()) << "nothing of a refused file is kept";
    // Memory was never taken for what the file asked: capacity stays at the announced count.
    EXPECT_LE(r.masks.capacity(), REPLAY_MAX_UPDATES);
  }
}

TEST(ReplayLimits, ABadLineIsQuotedCutAndCleaned) {
  const std::string path =
      writeTemp("escape", HEAD + "updates 1\nreads\n0 \x1b[2J\x1b]0;owned\x07 " + repeated('y', 500) + "\nend\n");
  Replay r;
  std::string err;
  ASSERT_FALSE(readReplay(path, &r, &err));
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "no terminal escape reaches stderr";
  EXPECT_EQ(err.find('\x07'), std::string::npos);
  const size_t open = err.find('"'), close = err.find('"', open + 1);
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, open);
  EXPECT_LE(close - open - 1, REPLAY_QUOTE_BYTES) << err;
  EXPECT_NE(err.find("?[2J?]0;owned?"), std::string::npos) << err;
  const size_t lineBytes = 2 + 4 + 10 + 1 + 500;
  EXPECT_NE(err.find("\"... (" + std::to_string(lineBytes - REPLAY_QUOTE_BYTES) + " more bytes)"), std::string::npos)
      << err;
}

TEST(ReplayLimits, OnlyRegularFilesAreRead) {
  const std::string dir = tempDir() + "a_folder";
  std::filesystem::create_directories(dir);
  const std::string fifo = tempDir() + "a_pipe";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = tempDir() + "big.replay";
  {
    FILE* f = std::fopen(big.c_str(), "wb");
    std::fputs(HEAD.c_str(), f);
    std::fclose(f);
    std::filesystem::resize_file(big, REPLAY_MAX_FILE_BYTES + 1);  // sparse: no disk taken
  }
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir, "it is a folder"},
      {fifo, "it is a named pipe"},  // opening it would wait for a writer for ever
      {"/dev/zero", "it is a device"},  // reading it would never end
      {"/dev/null", "it is a device"},
      {tempDir() + "no_such.replay", "no such file"},
      {big, "too big for a replay (67108865 bytes; at most 67108864)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Replay r;
    std::string err;
    EXPECT_FALSE(readReplay(c.path, &r, &err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
  std::remove(fifo.c_str());
}

TEST(ReplayLimits, FilesAtTheLimitsAreRead) {
  struct Case {
    const char* name;
    std::string text;
    uint64_t seed;
    uint32_t stars;
    size_t updates;
  };
  const Case cases[] = {
      {"largest_seeds", "kakera-replay 2\nseed 18446744073709551615\nstars 4294967295\nroute B\nupdates 0\nreads\nend\n",
       UINT64_MAX, UINT32_MAX, 0},
      {"zero_seeds", "kakera-replay 2\nseed 0\nstars 0\nroute C\nupdates 1\nreads\n0\nend\n", 0, 0, 1},
      {"most_updates", "kakera-replay 2\nseed 5\nstars 6\nroute B\nupdates 432000\nreads\n0 17 *432000\nend\n", 5, 6,
       REPLAY_MAX_UPDATES},
      {"most_reads",
       "kakera-replay 2\nseed 5\nstars 6\nroute B\nupdates 432000\nreads\n0 1 2 3 4 *432000\nend\n", 5, 6,
       REPLAY_MAX_UPDATES},
      {"longest_step", "kakera-replay 2\nseed 5\nstars 6\nroute B\nupdates 1\nreads\n0 3600000\nend\n", 5, 6, 1},
      // Saved by an editor on Windows: a byte-order mark and CRLF line ends.
      {"byte_order_mark", "\xEF\xBB\xBFkakera-replay 2\r\nseed 7\r\nstars 8\r\nroute B\r\nupdates 2\r\nreads\r\n0 17 *2\r\nend\r\n",
       7, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    std::string err;
    ASSERT_TRUE(readReplay(writeTemp(c.name, c.text), &r, &err)) << err;
    EXPECT_EQ(r.seed, c.seed);
    EXPECT_EQ(r.starSeed, c.stars);
    EXPECT_EQ(r.masks.size(), c.updates);
  }
}

// --- what the process status says ------------------------------------------------

namespace {

// A short game: Space at the title, a few seconds of the stage, Esc.
void shortGame(int64_t frames) {
  if (frames == 60) hlSetPad(SPACE);
  if (frames == 61) hlSetPad(PAD_LEFT | PAD_BUTTON_1 << 2);
  if (frames == 400) hlSetPad(ESC);
}

Replay recordShortGame(const std::string& path) {
  freshWorld();
  SessionOptions options;
  options.recordPath = path.c_str();
  options.beforeFrame = shortGame;
  EXPECT_EQ(runSession(options), EXIT_OK);
  EXPECT_EQ(sessionExitStatus(EXIT_OK), 0);
  Replay r;
  std::string err;
  EXPECT_TRUE(readReplay(path, &r, &err)) << err;
  return r;
}

struct Played {
  int status;
  std::string out, err;  // what the playback said on stdout and on stderr
  int32_t sleptMs;        // the headless kit's clock moved by the playback's sleeps
};

Played playBack(const Replay& r, void (*beforeFrame)(int64_t) = nullptr) {
  freshWorld();
  SessionOptions options;
  options.playback = &r;
  options.beforeFrame = beforeFrame;
  const int32_t before = clockMs();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int result = runSession(options);
  Played p;
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  p.status = sessionExitStatus(result);
  p.sleptMs = clockMs() - before;  // the playback's filters are gone: the kit's own clock
  return p;
}

}  // namespace

TEST(SessionStatus, APlaybackSaysHowItEndedAndItsStatusAgrees) {
  const Replay recorded = recordShortGame(tempDir() + "short.replay");
  ASSERT_TRUE(recorded.hasExpect);
  struct Case {
    const char* name;
    void (*change)(Replay*);
    void (*beforeFrame)(int64_t);
    int status;
    const char* says;
    bool onStderr;  // a playback that went differently is an error: stderr, not stdout
  };
  const Case cases[] = {
      {"as_recorded", [](Replay*) {}, nullptr, 0, "the replay ended as recorded", false},
      {"other_exp", [](Replay* r) { r->expect.exp += 1; }, nullptr, STATUS_PLAYBACK_DIFFERED,
       "went differently (at frame", true},
      {"other_time", [](Replay* r) { r->expect.remainingMs -= 5; }, nullptr, STATUS_PLAYBACK_DIFFERED,
       "remainingMs (recorded", true},
      {"no_expect", [](Replay* r) { r->hasExpect = false; }, nullptr, 0, "no recorded ending", false},
      {"stopped_early", [](Replay*) {}, [](int64_t f) { if (f == 100) hlSetPad(ESC); }, 0, "was stopped at update",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r = recorded;
    c.change(&r);
    const Played p = playBack(r, c.beforeFrame);
    EXPECT_EQ(p.status, c.status) << p.out << p.err;
    EXPECT_NE((c.onStderr ? p.err : p.out).find(c.says), std::string::npos) << p.out << p.err;
    EXPECT_EQ((c.onStderr ? p.out : p.err).find(c.says), std::string::npos) << p.out << p.err;
  }
  // The differing fields are named with both values, the others are not.
  Replay r = recorded;
  r.expect.exp += 1;
  const Played p = playBack(r);
  EXPECT_NE(p.err.find("exp (recorded " + std::to_string(recorded.expect.exp + 1) + ", played " +
                       std::to_string(recorded.expect.exp) + ")"),
            std::string::npos)
      << p.err;
  EXPECT_EQ(p.err.find("totalExp (recorded"), std::string::npos) << p.err;
}

TEST(SessionStatus, ALongRecordedClockStepPlaysBackAsAShortPause) {
  // A game stopped (Ctrl+Z) or stalled leaves one long clock step in its recording: it
  // plays back as a pause of at most a second, not as a window frozen for its length.
  const Replay recorded = recordShortGame(tempDir() + "stall.replay");
  const Played plain = playBack(recorded);
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  Replay stalled = recorded;
  size_t from = stalled.readsFrom[200];
  ASSERT_LT(from, stalled.reads.size());
  ASSERT_NE(stalled.reads[from], REPLAY_INACTIVE);
  stalled.reads[from] += 3'000'000;  // fifty minutes
  stalled.hasExpect = false;         // its clock, and so its ending, differ
  const Played p = playBack(stalled);
  EXPECT_EQ(p.status, 0) << p.out << p.err;
  EXPECT_LE(p.sleptMs, plain.sleptMs + REPLAY_LONGEST_SHOWN_STEP_MS + 100);
  EXPECT_GE(p.sleptMs, plain.sleptMs + REPLAY_LONGEST_SHOWN_STEP_MS - 100) << "the pause still shows, for a second";
}

TEST(SessionStatus, AStopSignalWritesThePartPlayedAndGivesItsStatus) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{2, 130}, Case{15, 143}}) {
    SCOPED_TRACE(c.signal);
    static int signal;
    signal = c.signal;
    const std::string path = tempDir() + "signal" + std::to_string(c.signal) + ".replay";
    std::remove(path.c_str());
    freshWorld();
    SessionOptions options;
    options.recordPath = path.c_str();
    options.beforeFrame = [](int64_t frames) {
      shortGame(frames);
      if (frames == 200) hlRaiseStopSignal(signal);
    };
    const int result = runSession(options);
    EXPECT_EQ(sessionExitStatus(result), c.status);
    EXPECT_EQ(hlKitEndCount(), 0) << "a signal ends at once, as a closed window does";
    ASSERT_TRUE(lastSession.recordingWritten);
    Replay r;
    std::string err;
    ASSERT_TRUE(readReplay(path, &r, &err)) << err;
    EXPECT_EQ(r.expect.frame, 201) << "the part played, up to the frame the signal came in";
    // The part played plays back to the same state.
    const Played p = playBack(r);
    EXPECT_EQ(p.status, 0) << p.out;
    EXPECT_NE(p.out.find("ended as recorded"), std::string::npos) << p.out;
  }
}

TEST(SessionStatus, ARecordingThatCannotBeWrittenGivesItsStatus) {
  // The folder of the recording goes away during the game, which ends by itself or by
  // a signal: the status says the recording was lost either way.
  for (int signal : {0, 15}) {
    SCOPED_TRACE(signal);
    static std::string folder;
    static int stopWith;
    stopWith = signal;
    folder = tempDir() + "gone/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "game.replay";
    freshWorld();
    SessionOptions options;
    options.recordPath = path.c_str();
    options.beforeFrame = [](int64_t frames) {
      shortGame(frames);
      if (frames == 100) std::filesystem::remove_all(folder);
      if (frames == 200 && stopWith != 0) hlRaiseStopSignal(stopWith);
    };
    const int result = runSession(options);
    EXPECT_EQ(result, signal == 0 ? EXIT_OK : EXIT_FAILURE_STATUS);
    EXPECT_FALSE(lastSession.recordingWritten);
    EXPECT_EQ(sessionExitStatus(result), STATUS_RECORDING_LOST);
    bool said = false;
    for (const std::string& line : hlLog()) said |= line.rfind("Replay not written: " + path, 0) == 0;
    EXPECT_TRUE(said) << "the player is told, naming the file";
  }
}

TEST(SessionStatus, RecordingsAreWrittenWholeAndRenamedIntoPlace) {
  const std::string dir = tempDir() + "atomic/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "game.replay";
  // A longer file was there: it is replaced as a whole, never overwritten in place.
  {
    FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < 20000; ++i) std::fputs("an older and much longer file\n", f);
    std::fclose(f);
  }
  std::filesystem::create_hard_link(path, dir + "old_link");
  Replay r;
  r.masks = {0x10, 0};
  r.readsFrom = {0, 1};
  r.reads = {1000, 17};
  std::string err;
  ASSERT_TRUE(saveReplay(path, r, &err)) << err;
  Replay back;
  ASSERT_TRUE(readReplay(path, &back, &err)) << err;
  EXPECT_EQ(back.masks, r.masks);
  EXPECT_EQ(std::filesystem::file_size(dir + "old_link"), 20000u * 30u) << "a new file was renamed into place";
  int others = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) others += e.path().filename() != "game.replay";
  EXPECT_EQ(others, 1) << "no temporary file is left beside it";
  // Into a folder that is not there: refused, nothing left behind.
  EXPECT_FALSE(saveReplay(dir + "missing/game.replay", r, &err));
  EXPECT_EQ(err.rfind(dir + "missing/game.replay: ", 0), 0u) << err;
  // A folder where the file should go is refused before the game.
  EXPECT_FALSE(canSaveReplay(dir, &err));
  EXPECT_NE(err.find("a folder"), std::string::npos) << err;
  EXPECT_TRUE(canSaveReplay(path, &err)) << err;
}

// A machine whose every frame takes this long of real time (the kit's clock moves on
// at each pad read, once a frame).
int32_t frameCostMs = 0;
uint32_t costlyFrame() {
  hlAdvanceClock(frameCostMs);
  return 0;
}

TEST(SessionStatus, AFastPlaybackDrawsOnlyTheFramesItShows) {
  const Replay recorded = recordShortGame(tempDir() + "fast.replay");
  struct Case {
    int fast;
    int32_t costMs;  // real time a frame takes
    int shownOneIn;  // frames per frame drawn and shown
  } cases[] = {
      {0, 0, 1},                        // played at its speed: every frame
      {1, 0, REPLAY_FAST_FACTOR},       // fast: one in four, the others not even drawn
      {1, 3, REPLAY_FAST_FACTOR},       // fast on a machine that keeps up
      {1, 30, 2 * REPLAY_FAST_FACTOR},  // fast and behind: one in eight, to catch up
      {0, 30, 1},                       // behind at its own speed: still every frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fast " << c.fast << ", frames of " << c.costMs << " ms");
    freshWorld();
    hlSetFastKey(c.fast);
    frameCostMs = c.costMs;
    hlSetPadSource(c.costMs > 0 ? costlyFrame : nullptr);
    SessionOptions options;
    options.playback = &recorded;
    testing::internal::CaptureStdout();
    runSession(options);
    const std::string out = testing::internal::GetCapturedStdout();
    hlSetPadSource(nullptr);
    EXPECT_NE(out.find("ended as recorded"), std::string::npos) << "leaving the drawing out changes nothing else";
    // Frames (each starts with a clear) with and without any drawing after the clear.
    int frames = 0, drawn = 0;
    bool drawing = false;
    for (const HlDraw& d : hlDraws()) {
      const std::string op = d.op;
      if (op == "gfxClear") {
        ++frames;
        drawing = false;
      } else if (op != "gfxPresent" && !drawing) {
        drawing = true;
        ++drawn;
      }
    }
    ASSERT_GT(frames, 300);
    EXPECT_NEAR(drawn, frames / c.shownOneIn, 2) << "frames left out are not drawn";
    EXPECT_NEAR(hlPresentCount(), frames / c.shownOneIn, 2) << "nor shown";
  }
}

TEST(SessionStatus, ARecordingIsOnTheDiskAsTheGameGoesAndACutShortOnePlaysToItsEnd) {
  // What a kill or a crash at frame 300 would leave: the recording's .part file as it
  // stands then (copied aside while the game runs).
  static std::string dir;
  dir = tempDir() + "stream/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "game.replay";
  freshWorld();
  SessionOptions options;
  options.recordPath = path.c_str();
  options.beforeFrame = [](int64_t frames) {
    shortGame(frames);
    if (frames != 300) return;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".part") std::filesystem::copy_file(e.path(), dir + "killed.replay");
  };
  ASSERT_EQ(runSession(options), EXIT_OK);
  ASSERT_TRUE(lastSession.recordingWritten);
  const Replay whole = lastSession.recording;
  int parts = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) parts += e.path().extension() == ".part";
  EXPECT_EQ(parts, 0) << "the .part file goes once the whole replay is in place";

  Replay cut;
  std::string err;
  ASSERT_TRUE(readReplay(dir + "killed.replay", &cut, &err)) << err;
  EXPECT_TRUE(cut.cutShort);
  EXPECT_FALSE(cut.hasExpect);
  EXPECT_EQ(cut.seed, whole.seed);
  EXPECT_GE(cut.masks.size(), 300u - 31u) << "at most half a second is lost";
  EXPECT_LT(cut.masks.size(), 300u);
  for (size_t i = 0; i < cut.masks.size(); ++i) ASSERT_EQ(cut.masks[i], whole.masks[i]) << "update " << i;
  const Played p = playBack(cut);
  EXPECT_EQ(p.status, 0) << p.out << p.err;
  EXPECT_NE(p.out.find("the replay was cut short"), std::string::npos) << p.out;
  EXPECT_EQ(lastSession.final.frame, static_cast<int64_t>(cut.masks.size())) << "played to its end";
}
