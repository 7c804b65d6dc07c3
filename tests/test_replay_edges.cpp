// Recording and playback where the other replay tests do not look: the star field
// follows the recording's star seed whatever the process did before, an update
// line whose mask has trailing garbage is refused, and a recording that cannot be
// written leaves the folder as it was.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/replay.h"
#include "support/test_support.h"
#include "view/background.h"

namespace {

constexpr uint32_t SPACE = PAD_BUTTON_1 << 9;
constexpr uint32_t ESC = PAD_BUTTON_1 << 8;

// One folder per process: the test runner starts each case in its own process.
std::string freshFolder(const char* name) {
  const std::string dir = testing::TempDir() + std::to_string(getpid()) + "_" + name + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A short game: started from the title, a second of play, then Esc.
Replay recordShortGame() {
  freshWorld();
  SessionOptions options;
  options.beforeFrame = [](int64_t frames) {
    hlSetPad(frames == 60 ? SPACE : frames >= 160 ? ESC : 0);
  };
  const std::string path = freshFolder("short") + "short.replay";
  options.recordPath = path.c_str();
  EXPECT_EQ(runSession(options), EXIT_OK);
  return lastSession.recording;
}

std::vector<double> starField() {
  std::vector<double> v;
  for (const Star* layer : {screenStars, fieldStars})
    for (int i = 0; i < STAR_COUNT; ++i) v.insert(v.end(), {layer[i].x, layer[i].y, double(layer[i].colour)});
  return v;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ReplayEdges, TheStarFieldFollowsTheRecordingsStarSeedWhateverCameBefore) {
  const Replay recorded = recordShortGame();
  ASSERT_GT(recorded.masks.size(), 160u);
  // Played back with two star seeds, each after two different uses of the C
  // library's generator (as another game in the same process would leave it).
  std::vector<double> field[2][2];
  for (int s = 0; s < 2; ++s) {
    for (int before = 0; before < 2; ++before) {
      freshWorld();
      std::srand(before == 0 ? 1 : 4711);
      Replay r = recorded;
      r.starSeed = s == 0 ? 12345 : 54321;
      SessionOptions options;
      options.playback = &r;
      EXPECT_EQ(runSession(options), EXIT_OK);
      EXPECT_TRUE(lastSession.playbackMatched);
      field[s][before] = starField();
    }
  }
  EXPECT_EQ(field[0][0], field[0][1]) << "the same star seed scatters and twinkles the same stars";
  EXPECT_EQ(field[1][0], field[1][1]);
  EXPECT_NE(field[0][0], field[1][0]) << "another star seed, other stars";
}

TEST(ReplayEdges, AnUpdateMaskWithTrailingCharactersIsRefused) {
  struct Case {
    const char* update;
    bool read;
  };
  const Case cases[] = {{"10 1", true}, {"ff 1", true}, {"1g 1", false}, {"10z 1", false}, {"g 1", false}};
  const std::string dir = freshFolder("masks");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    const std::string path = dir + "m.replay";
    std::ofstream(path) << "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 1\nreads\n" << c.update << "\nend\n";
    Replay r;
    std::string err;
    EXPECT_EQ(readReplay(path, &r, &err), c.read) << err;
    if (!c.read) {
      EXPECT_NE(err.find("line 7"), std::string::npos) << err;
    }
  }
}

TEST(ReplayEdges, ARecordingThatCannotBeWrittenLeavesTheFolderAsItWas) {
  const Replay recorded = recordShortGame();
  const std::string dir = freshFolder("full");
  const std::string path = dir + "game.replay";
  std::ofstream(path) << "the player's older recording\n";
  // A full disk, as the process sees it: no file may grow past 200 bytes.
  struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    FileSizeLimit() {
      getrlimit(RLIMIT_FSIZE, &old);
      oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
      rlimit small = old;
      small.rlim_cur = 200;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
  };
  std::string err;
  bool saved = true;
  {
    FileSizeLimit full;
    saved = saveReplay(path, recorded, &err);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
  EXPECT_EQ(fileText(path), "the player's older recording\n") << "the older file is kept whole";
  std::vector<std::string> others;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != "game.replay") others.push_back(e.path().filename().string());
  EXPECT_TRUE(others.empty()) << "left behind: " << others.front();
}

TEST(ReplayEdges, NothingIsRecordedAfterTheRecordingIsWritten) {
  // Idle at the stage until the time runs out; the recording is written when the
  // title shows, and the title is left on for a while before Esc.
  freshWorld();
  static int64_t quitAt;
  quitAt = -1;
  const std::string path = freshFolder("after") + "game.replay";
  SessionOptions options;
  options.recordPath = path.c_str();
  options.beforeFrame = [](int64_t frames) {
    hlSetPad(frames == 100 ? SPACE : 0);
    if (frames > 200 && frames < 20000 && gameState == STATE_STAGE) hlAdvanceClock(60000);  // time flies
    if (quitAt < 0 && lastSession.recordingWritten) quitAt = frames + 300;
    if (frames == quitAt || frames > 40000) hlSetPad(ESC);
  };
  ASSERT_EQ(runSession(options), EXIT_OK);
  ASSERT_GT(quitAt, 0) << "the recording was written at the title";
  Replay written;
  std::string err;
  ASSERT_TRUE(readReplay(path, &written, &err)) << err;
  EXPECT_EQ(lastSession.recording.masks.size(), written.masks.size()) << "the title's 300 frames are not recorded";
  EXPECT_EQ(lastSession.recording.reads.size(), written.reads.size());
}
