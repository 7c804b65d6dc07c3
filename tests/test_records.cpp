// Records: the file (good, broken, cut short, foreign, kept by another version), the
// rule that only a better ending replaces a route's record, two games writing at
// once, and whole games on the headless kit: a game recorded with --record still
// counts, its kept replay plays back to the same ending (even when it was the second
// game of a program, with the area select's cursor left where the first put it),
// and a game played back, from the command line or from the title, never writes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "../tools/sim/autoplayer.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/stage_clear.h"
#include "kit/common/player_files.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/records.h"
#include "main/replay.h"
#include "support/test_support.h"

namespace {

std::string dataFolder() { return playerDataFolder(); }

void clearDataFolder() {
  const std::string cmd = "rm -rf '" + dataFolder() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

std::string fileText(const std::string& path) {
  std::string text, err;
  return readPlayerFile(path, 1 << 26, &text, &err) == PLAYER_FILE_READ ? text : "";
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

Records oneRoute(int route, int32_t ms) {
  Records r;
  RouteRecord& rec = r.routes[route];
  rec.kept = 1;
  rec.remainingMs = ms;
  rec.date = "2025-06-01 14:03";
  for (int i = 0; i < RECORD_STAGE_COUNT; ++i) rec.stageCostMs[i] = 10000 + i * 1111 - (i == 9 ? 20000 : 0);
  rec.replayFile = "best-B-00000000000000ab.replay";
  return r;
}

constexpr int32_t NO_STAGES[RECORD_STAGE_COUNT] = {};

class RecordsFile : public WorldTest {};

TEST_F(RecordsFile, WhatIsWrittenReadsBackTheSame) {
  Records both = oneRoute(0, 35250);
  both.routes[1] = oneRoute(1, 1).routes[1];
  Records back;
  std::string err;
  ASSERT_TRUE(parseRecords(recordsText(both, 77), "r.txt", 77, &back, &err)) << err;
  for (int i = 0; i < RECORD_ROUTE_COUNT; ++i) {
    EXPECT_EQ(back.routes[i].kept, 1);
    EXPECT_EQ(back.routes[i].remainingMs, both.routes[i].remainingMs);
    EXPECT_EQ(back.routes[i].date, both.routes[i].date);
    EXPECT_EQ(back.routes[i].replayFile, both.routes[i].replayFile);
    for (int s = 0; s < RECORD_STAGE_COUNT; ++s) EXPECT_EQ(back.routes[i].stageCostMs[s], both.routes[i].stageCostMs[s]);
  }
  EXPECT_NE(recordsText(both, 77).find("time-left 35.250\n"), std::string::npos) << "a person can read it";
}

TEST_F(RecordsFile, UnusableFilesAreRefusedNamingFileAndLine) {
  const std::string good = recordsText(oneRoute(0, 35250), 0xabc);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* where;  // "file:line"
    const char* why;
  } cases[] = {
      {"empty", "", "r.txt:0", "empty file"},
      {"foreign", "[settings]\nvolume=3\n", "r.txt:1", "not a Kakera records file"},
      {"a replay", "kakera-replay 2\nseed 1\n", "r.txt:1", "not a Kakera records file"},
      {"other version", replaced("fingerprint 0000000000000abc", "fingerprint 0000000000000abd"), "r.txt:2",
       "plays differently"},
      {"no fingerprint", replaced("fingerprint 0000000000000abc\n", ""), "r.txt:5", "no fingerprint"},
      {"cut short", good.substr(0, good.find("stages")), "r.txt:", "ends before its end line"},
      {"cut in a route", replaced("replay best", "end\nreplay best"), "r.txt:10", "not complete"},
      {"bad time", replaced("time-left 35.250", "time-left 35.25"), "r.txt:7", "three decimals"},
      {"negative time", replaced("time-left 35.250", "time-left -1.000"), "r.txt:7", "three decimals"},
      {"stages short", replaced(" 18.888", ""), "r.txt:9", "ten times"},
      {"route A", replaced("route B", "route A"), "r.txt:6", "B or C"},
      {"route twice", replaced("end\n", "route B\n"), "r.txt:11", "named twice"},
      {"path outside", replaced("best-B-00000000000000ab.replay", "../../etc/passwd"), "r.txt:10", "plain file name"},
      {"fields swapped", replaced("date 2025", "replay 2025"), "r.txt:8", "expected the date line"},
      {"text after end", good + "route C\n", "r.txt:12", "after the end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records out = oneRoute(1, 5);
    std::string err;
    EXPECT_FALSE(parseRecords(c.text, "r.txt", 0xabc, &out, &err));
    EXPECT_NE(err.find(c.where), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(out.routes[1].remainingMs, 5) << "nothing of a refused file is used";
  }
  Records out;
  std::string err;
  EXPECT_TRUE(parseRecords(replaced("\n", "\r\n# a note\n\n"), "r.txt", 0xabc, &out, &err)) << err;
}

TEST_F(RecordsFile, TheFingerprintFollowsTheGamesTables) {
  const uint64_t before = recordsFingerprint();
  EXPECT_EQ(recordsFingerprint(), before);
  const std::string copy = testing::TempDir() + "kakera-assets-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("rm -rf '" + copy + "' && mkdir -p '" + copy + "' && cp -r '" KAKERA_ASSETS "/text' '" +
                         copy + "/' && echo '# changed' >> '" + copy + "/text/stageB3.csv'")
                            .c_str()),
            0);
  hlSetDataRoot(copy.c_str());
  EXPECT_NE(recordsFingerprint(), before) << "a changed stage file plays another game";
  hlSetDataRoot(KAKERA_ASSETS);
  EXPECT_EQ(recordsFingerprint(), before);
  (void)std::system(("rm -rf '" + copy + "'").c_str());
}

class RecordsUpdate : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    clearDataFolder();
  }
  static int32_t keptMs(int route) {
    std::string err;
    EXPECT_TRUE(loadRecords(&err)) << err;
    return records.routes[route].kept ? records.routes[route].remainingMs : -1;
  }
  static bool offer(char route, int32_t ms) {
    Replay game;
    game.seed = static_cast<uint64_t>(ms) * 7 + static_cast<uint64_t>(route);
    std::string line;
    return offerRecord(route, ms, "2025-06-01 14:03", NO_STAGES, game, &line);
  }
};

TEST_F(RecordsUpdate, OnlyABetterEndingReplacesItsRoutesRecord) {
  struct Step {
    char route;
    int32_t ms;
    bool kept;
    int32_t upper, lower;  // the records after it (-1 none)
  } steps[] = {
      {'B', 30000, true, 30000, -1},   // the first ending is the record
      {'B', 29999, false, 30000, -1},  // worse keeps
      {'B', 30000, false, 30000, -1},  // equal keeps the older
      {'C', 10000, true, 30000, 10000},  // each route on its own
      {'B', 45000, true, 45000, 10000},
      {'A', 90000, false, 45000, 10000},  // no route of area 2 reached: no record
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.route) + " " + std::to_string(s.ms));
    EXPECT_EQ(offer(s.route, s.ms), s.kept);
    EXPECT_EQ(keptMs(0), s.upper);
    EXPECT_EQ(keptMs(1), s.lower);
  }
  // Only the records' own replays are in the folder: a replaced one is removed.
  EXPECT_TRUE(exists(dataFolder() + "/" + records.routes[0].replayFile));
  EXPECT_TRUE(exists(dataFolder() + "/" + records.routes[1].replayFile));
  EXPECT_FALSE(exists(dataFolder() + "/best-B-" + std::string("000000000000d0b2.replay")));  // 30000's
}

TEST_F(RecordsUpdate, AnUnusableFileIsKeptAsideBeforeItIsWrittenOver) {
  std::string err;
  ASSERT_TRUE(writePlayerFile(recordsPath(), "kakera-records 1\nfingerprint 1\nroute B\n", &err)) << err;
  EXPECT_FALSE(loadRecords(&err));
  EXPECT_NE(err.find(recordsPath() + ":2"), std::string::npos) << err;
  EXPECT_FALSE(exists(recordsPath() + ".bad")) << "reading alone changes nothing";
  ASSERT_TRUE(offer('C', 5000));
  EXPECT_EQ(fileText(recordsPath() + ".bad"), "kakera-records 1\nfingerprint 1\nroute B\n");
  EXPECT_EQ(keptMs(1), 5000);
}

TEST_F(RecordsUpdate, AFolderThatCannotBeWrittenCostsOnlyTheRecord) {
  // A plain file where the data folder should be.
  const std::string parent = dataFolder().substr(0, dataFolder().rfind('/'));
  ASSERT_EQ(std::system(("mkdir -p '" + parent + "' && echo x > '" + dataFolder() + "'").c_str()), 0);
  Replay game;
  std::string line;
  EXPECT_FALSE(offerRecord('B', 1000, "d", NO_STAGES, game, &line));
  EXPECT_NE(line.find("Record not kept"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  ::unlink(dataFolder().c_str());
}

TEST_F(RecordsUpdate, TwoGamesWritingAtOnceKeepTheBetter) {
  constexpr int OFFERS = 25;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = ::fork();
    if (kids[k] == 0) {
      ::close(go[1]);
      char c;
      (void)::read(go[0], &c, 1);  // both start together
      bool ok = true;
      for (int i = 0; i < OFFERS; ++i) {
        // Interleaved times: each game's offers climb, the best of all is the last of game 1.
        const int32_t ms = 1000 + i * 100 + k * 50;
        Replay game;
        game.seed = static_cast<uint64_t>(ms);
        std::string line;
        offerRecord('B', ms, "d", NO_STAGES, game, &line);
        ok = ok && line.find("not kept") == std::string::npos;
      }
      _exit(ok ? 0 : 1);
    }
  }
  ::close(go[0]);
  ::close(go[1]);  // the pipe's end lets both read at once
  for (pid_t kid : kids) {
    int status = 0;
    ::waitpid(kid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game could not keep its record";
  }
  EXPECT_EQ(keptMs(0), 1000 + (OFFERS - 1) * 100 + 50);
  // Exactly one replay is left: the record's.
  std::string listing;
  FILE* p = ::popen(("ls '" + dataFolder() + "'").c_str(), "r");
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) listing += buf;
  if (p) ::pclose(p);
  EXPECT_EQ(listing, records.routes[0].replayFile + "\nrecords.txt\nrecords.txt.lock\n");
}

// --- whole games ------------------------------------------------------------------

constexpr uint32_t SPACE = PAD_BUTTON_1 << 9;
constexpr uint32_t ESC = PAD_BUTTON_1 << 8;
constexpr uint32_t BUTTON_2 = PAD_BUTTON_1 << 1;
constexpr uint32_t BUTTON_6 = PAD_BUTTON_1 << 5;

// The player: a first game left through the pause menu at once, then a whole game by
// the autoplayer that confirms the area select without moving its cursor (left on
// the lower route before the program began, as a game before it would have), then Esc.
struct Player {
  sim::AutoPlayer autoPlayer;
  int games = 0;        // games started
  bool ended = false;   // the second game reached its ending
  int32_t lastState = -1;
  bool watchAt = false;  // press button 6 on the title once (watch the upper record)
  bool watched = false;
  int64_t playbackFrames = 0;
  bool sawPlaybackEnding = false;
} player;

uint32_t playerPad() {
  Player& p = player;
  if (recordsPlayingBack()) {
    ++p.playbackFrames;
    p.watched = true;
    return 0;
  }
  if (gameState == STATE_START && p.lastState != STATE_START) ++p.games;
  p.lastState = gameState;
  if (gameState == STATE_ENDING) p.ended = true;
  if (p.watchAt) {
    if (p.watched && gameState != STATE_TITLE && gameState != STATE_INIT) return ESC;  // never a game of its own
    if (gameState == STATE_TITLE && !p.watched) return stateFrame > 40 && stateFrame % 2 ? BUTTON_6 : 0;
    return gameState == STATE_TITLE && stateFrame > 60 ? ESC : 0;
  }
  if (p.games == 0) return gameState == STATE_TITLE && stateFrame > 40 ? SPACE : 0;
  if (p.games == 1) {
    if (pauseState == 1) return BUTTON_2;  // back to the title
    if (gameState == STATE_TITLE) return stateFrame > 40 ? SPACE : 0;  // and the second game
    return gameState == STATE_STAGE && stateFrame == 100 ? SPACE : 0;
  }
  if (p.ended && gameState == STATE_TITLE) return ESC;
  uint32_t mask = sim::kitMask(p.autoPlayer.next());
  if (gameState == STATE_AREA_SELECT) mask &= ~(PAD_UP | PAD_DOWN);
  return mask;
}

class RecordedGames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    freshWorld();
    clearDataFolder();
    areaCursor = 1;
    player = Player{};
    player.autoPlayer.route = 'C';
    hlSetPadSource(playerPad);
    recordPath = testing::TempDir() + "kakera-records-" + std::to_string(getpid()) + ".replay";
    SessionOptions options;
    options.recordPath = recordPath.c_str();
    options.keepRecords = true;
    status = runSession(options);
    hlSetPadSource(nullptr);
    session = lastSession;
    std::string err;
    loaded = loadRecords(&err);
    kept = records;
    recordsFileText = fileText(recordsPath());
  }
  static std::string recordPath, recordsFileText;
  static int status;
  static bool loaded;
  static SessionResult session;
  static Records kept;
};
std::string RecordedGames::recordPath, RecordedGames::recordsFileText;
int RecordedGames::status;
bool RecordedGames::loaded;
SessionResult RecordedGames::session;
Records RecordedGames::kept;

TEST_F(RecordedGames, AGameRecordedWithRecordStillBecomesItsRoutesRecord) {
  ASSERT_EQ(status, EXIT_OK);
  ASSERT_EQ(player.games, 2);
  ASSERT_TRUE(player.ended) << "the autoplayer did not reach the ending";
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(kept.routes[0].kept) << "the cursor, left on the lower route, chose it";
  ASSERT_TRUE(kept.routes[1].kept);
  int32_t spent = 0;
  for (int32_t c : kept.routes[1].stageCostMs) {
    EXPECT_NE(c, 0);
    spent += c;
  }
  EXPECT_EQ(spent, TIME_LIMIT_MS - kept.routes[1].remainingMs) << "the stages' costs add up to the time spent";
  EXPECT_TRUE(session.recordingWritten) << "--record wrote the first game";
}

TEST_F(RecordedGames, TheKeptReplayOfTheSecondGamePlaysBackAlone) {
  ASSERT_TRUE(kept.routes[1].kept);
  Replay r;
  std::string err;
  ASSERT_TRUE(readReplay(dataFolder() + "/" + kept.routes[1].replayFile, &r, &err)) << err;
  EXPECT_EQ(r.route, 'C');
  EXPECT_EQ(r.areaCursor, 1) << "the cursor the game began with";
  ASSERT_TRUE(r.hasExpect);
  EXPECT_EQ(r.expect.gameState, STATE_ENDING);
  EXPECT_EQ(r.expect.remainingMs, kept.routes[1].remainingMs);

  // Played back in a new program (kakera --replay): the same ending, and nothing written.
  const std::string before = fileText(recordsPath());
  ASSERT_TRUE(::unlink(recordsPath().c_str()) == 0);
  freshWorld();
  SessionOptions options;
  options.playback = &r;
  options.keepRecords = true;  // the program asks for records; a playback still keeps none
  EXPECT_EQ(runSession(options), EXIT_OK);
  EXPECT_TRUE(lastSession.playbackChecked);
  EXPECT_TRUE(lastSession.playbackMatched);
  EXPECT_FALSE(exists(recordsPath())) << "a game played back wrote a record";
  ASSERT_TRUE(writePlayerFile(recordsPath(), before, &err)) << err;
}

TEST_F(RecordedGames, TheFirstGameOfTheRecordingIsTheGameLeftAtTheTitle) {
  Replay r;
  std::string err;
  ASSERT_TRUE(readReplay(recordPath, &r, &err)) << err;
  EXPECT_EQ(r.route, 'A') << "left before the area select";
  EXPECT_EQ(r.areaCursor, 1);
  freshWorld();
  SessionOptions options;
  options.playback = &r;
  EXPECT_EQ(runSession(options), EXIT_OK);
  EXPECT_EQ(lastSession.final.gameState, STATE_INIT) << "it ends back at the title";
}

TEST_F(RecordedGames, WatchingARecordFromTheTitleWritesNothingAndReturnsToTheTitle) {
  ASSERT_TRUE(kept.routes[1].kept);
  // Make the lower route's record the upper's too, so button 6 plays it.
  Records both = kept;
  both.routes[0] = both.routes[1];
  std::string err;
  ASSERT_TRUE(writePlayerFile(recordsPath(), recordsText(both, recordsFingerprint()), &err)) << err;
  const std::string before = fileText(recordsPath());
  freshWorld();
  player = Player{};
  player.watchAt = true;
  hlSetPadSource(playerPad);
  SessionOptions options;
  options.keepRecords = true;
  options.beforeFrame = [](int64_t) {
    if (recordsPlayingBack() && gameState == STATE_ENDING) player.sawPlaybackEnding = true;
  };
  EXPECT_EQ(runSession(options), EXIT_OK);
  hlSetPadSource(nullptr);
  EXPECT_TRUE(player.watched);
  EXPECT_TRUE(player.sawPlaybackEnding) << "the whole game was shown, to its ending";
  EXPECT_GT(player.playbackFrames, 5000);
  EXPECT_FALSE(recordsPlayingBack());
  EXPECT_EQ(fileText(recordsPath()), before) << "watching a record changed the records";
  EXPECT_EQ(areaCursor, 0) << "the live game's cursor is given back";
  ASSERT_TRUE(writePlayerFile(recordsPath(), recordsFileText, &err)) << err;
}

}  // namespace
