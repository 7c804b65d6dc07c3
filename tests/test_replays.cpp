// Replays: a recorded whole game on each route, played back in-process, must end
// exactly as it ended when it was recorded (experience, remaining time, route,
// state). Any change to the game's rules or data that alters a game shows up
// here; after a deliberate change, record the replays again with the simulator
// (any seed whose game reaches the ending; these are seeds 4 and 8):
//   kakera-sim --route B --seed 4 --data assets --record tests/data/replays/route_b.replay
//   kakera-sim --route C --seed 8 --data assets --record tests/data/replays/route_c.replay
// Also: a game recorded here plays back identically, and broken replay files are
// refused rather than half played. Version 1 files (one mask a frame) are still read.
#include <cstdio>
#include <string>

#include "../tools/sim/sim_runner.h"
#include "support/test_support.h"

namespace {

sim::GameResult play(const sim::Replay& r) {
  sim::SimConfig cfg;
  cfg.seed = r.seed;
  cfg.route = r.route;
  cfg.input = sim::INPUT_REPLAY;
  cfg.replay = &r;
  cfg.dataRoot = KAKERA_ASSETS;
  return sim::runGame(cfg);
}

struct RecordedGame {
  const char* file;
  char route;
  uint32_t areaFlags;
};

constexpr RecordedGame RECORDED[] = {
    {"replays/route_b.replay", 'B', 2},
    {"replays/route_c.replay", 'C', 4},
};

std::string writeTemp(const char* name, const char* text) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text, f);
  std::fclose(f);
  return path;
}

}  // namespace

TEST(Replays, RecordedGamesEndAsRecorded) {
  for (const RecordedGame& g : RECORDED) {
    SCOPED_TRACE(g.file);
    sim::Replay r;
    std::string err;
    ASSERT_TRUE(sim::readReplay(fixturePath(g.file), &r, &err)) << err;
    ASSERT_TRUE(r.hasExpect);
    EXPECT_EQ(r.route, g.route);
    // A whole game on its route: it went through area 2 to the ending.
    EXPECT_EQ(r.expect.areaFlags, g.areaFlags);
    EXPECT_EQ(r.expect.gameState, STATE_ENDING);
    sim::GameResult res = play(r);
    EXPECT_EQ(res.final.exp, r.expect.exp);
    EXPECT_EQ(res.final.totalExp, r.expect.totalExp);
    EXPECT_EQ(res.final.remainingMs, r.expect.remainingMs);
    EXPECT_EQ(res.final.areaFlags, r.expect.areaFlags);
    EXPECT_EQ(res.final.gameState, r.expect.gameState);
    EXPECT_EQ(res.final.stageNo, r.expect.stageNo);
    EXPECT_EQ(res.final.frame, r.expect.frame);
  }
}

TEST(Replays, AGameRecordedHerePlaysBackIdentically) {
  sim::SimConfig cfg;
  cfg.seed = 77;
  cfg.route = 'C';
  cfg.input = sim::INPUT_MONKEY;
  cfg.maxFrames = 3000;
  cfg.recordMasks = true;
  cfg.dataRoot = KAKERA_ASSETS;
  sim::GameResult first = sim::runGame(cfg);
  ASSERT_EQ(first.recording.masks.size(), static_cast<size_t>(first.frames)) << "no pause: one update a frame";

  const sim::Replay& r = first.recording;
  ASSERT_TRUE(r.hasExpect);
  std::string path = testing::TempDir() + "kakera_roundtrip.replay", err;
  ASSERT_TRUE(sim::writeReplay(path, r, &err)) << err;
  sim::Replay back;
  ASSERT_TRUE(sim::readReplay(path, &back, &err)) << err;
  EXPECT_EQ(back.masks, r.masks);
  EXPECT_EQ(back.reads, r.reads);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_TRUE(back.expect == r.expect);

  sim::GameResult again = play(back);
  EXPECT_TRUE(again.final == first.final) << sim::describe(again.final) << " vs " << sim::describe(first.final);
}

TEST(Replays, BrokenFilesAreRefused) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"no_version", "seed 1\nroute B\nframes 1\nmasks\n0 1\nend\n"},
      {"other_version", "kakera-replay 3\nseed 1\nroute B\nframes 1\nmasks\n0 1\nend\n"},
      {"v1_body_in_v2", "kakera-replay 2\nseed 1\nroute B\nframes 1\nmasks\n0 1\nend\n"},
      {"v2_cut_short", "kakera-replay 2\nseed 1\nstars 2\nroute B\nupdates 2\nreads\n0 17 *2\n"},
      {"v2_negative_step", "kakera-replay 2\nseed 1\nstars 2\nroute B\nupdates 1\nreads\n0 -17\nend\n"},
      {"v2_after_end", "kakera-replay 2\nseed 1\nstars 2\nroute B\nupdates 1\nreads\n0 17\nend\n0 1\n"},
      {"cut_short", "kakera-replay 1\nseed 1\nroute B\nframes 2\nmasks\n0 2\n"},
      {"count_differs", "kakera-replay 1\nseed 1\nroute B\nframes 5\nmasks\n0 2\nend\n"},
      {"bad_route", "kakera-replay 1\nseed 1\nroute D\nframes 1\nmasks\n0 1\nend\n"},
      {"bad_mask_line", "kakera-replay 1\nseed 1\nroute B\nframes 1\nmasks\nzz\nend\n"},
      {"unknown_line", "kakera-replay 1\nseed 1\nroute B\nspeed 2\nframes 1\nmasks\n0 1\nend\n"},
  };
  for (const Case& c : cases) {
    sim::Replay r;
    std::string err;
    EXPECT_FALSE(sim::readReplay(writeTemp(c.name, c.text), &r, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
  sim::Replay ok;
  std::string err;
  EXPECT_TRUE(sim::readReplay(writeTemp("good", "kakera-replay 1\nseed 9\nroute C\nframes 3\nmasks\n40 2\n2000 1\nend\n"),
                              &ok, &err))
      << err;
  EXPECT_EQ(ok.masks, (std::vector<uint32_t>{0x40, 0x40, 0x2000}));
  EXPECT_EQ(ok.version, 1);

  sim::Replay v2;
  ASSERT_TRUE(sim::readReplay(
      writeTemp("good2", "kakera-replay 2\nseed 9\nstars 5\nroute A\nupdates 4\nreads\n10 1000 0 17 *2\n2000 i 3\n0\nend\n"),
      &v2, &err))
      << err;
  EXPECT_EQ(v2.masks, (std::vector<uint32_t>{0x10, 0x10, 0x2000, 0}));
  EXPECT_EQ(v2.readsFrom, (std::vector<uint32_t>{0, 3, 6, 8}));
  EXPECT_EQ(v2.reads, (std::vector<int32_t>{1000, 0, 17, 1000, 0, 17, REPLAY_INACTIVE, 3}));
  EXPECT_EQ(v2.starSeed, 5u);
  EXPECT_EQ(v2.route, 'A');
}

TEST(Replays, ALongFocusLossMakesALongLineThatReadsBack) {
  // Minutes away from the window: one update followed by a hundred thousand reads.
  sim::Replay r;
  r.masks = {0x10, 0};
  r.readsFrom = {0, 1};
  r.reads = {1000};
  for (int i = 0; i < 50000; ++i) r.reads.insert(r.reads.end(), {REPLAY_INACTIVE, 16});
  std::string path = testing::TempDir() + "kakera_long.replay", err;
  ASSERT_TRUE(sim::writeReplay(path, r, &err)) << err;
  sim::Replay back;
  ASSERT_TRUE(sim::readReplay(path, &back, &err)) << err;
  EXPECT_EQ(back.masks, r.masks);
  EXPECT_EQ(back.readsFrom, r.readsFrom);
  EXPECT_EQ(back.reads, r.reads);
}
