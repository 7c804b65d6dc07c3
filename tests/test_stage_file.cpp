// Stage files: line k fills slot k, the per-type values, wanderers placed at
// random, the clear count, broken files that are reported and skipped, and the
// random dive goal that always stays in the field.
#include <iterator>
#include <string>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

class StageFile : public AssetWorldTest {
 protected:
  // Points the game's data root at tests/data/<folder>, which holds text/stageA1.csv.
  int32_t load(const char* folder) {
    hlSetDataRoot(fixturePath(folder).c_str());
    areaFlags = 1;
    stageNo = 11;
    return loadStageFile();
  }
  static int logLinesContaining(const std::string& part) {
    int n = 0;
    for (const std::string& line : hlLog())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(StageFile, FileNameFollowsRouteAndStage) {
  struct Case {
    uint32_t flags;
    int32_t stage;
    const char* prefix;
    const char* name;
  };
  const Case cases[] = {
      {1, 11, "text/stage", "text/stageA1.csv"}, {1, 14, "text/stage", "text/stageA4.csv"},
      {2, 21, "text/stage", "text/stageB1.csv"}, {6, 23, "text/stage", "text/stageB3.csv"},
      {4, 25, "text/boss", "text/bossC5.csv"},   {0, 12, "text/stage", "text/stageA2.csv"},
  };
  for (const Case& c : cases) {
    areaFlags = c.flags;
    stageNo = c.stage;
    char out[64];
    stageFileName(c.prefix, out, sizeof out);
    EXPECT_STREQ(c.name, out) << "flags " << c.flags << " stage " << c.stage;
  }
  char tiny[6];
  stageFileName("text/stage", tiny, sizeof tiny);  // cut, never overrun
  EXPECT_STREQ("text/", tiny);
  // No room: nothing is written (a size below zero would be taken as a vast one).
  for (int size : {0, -1, -64}) {
    char untouched[32] = "untouched";
    stageFileName("text/stage", untouched, size);
    EXPECT_STREQ("untouched", untouched) << size;
  }
}

TEST_F(StageFile, RecordsFillTheirSlotsWithThePerTypeValues) {
  ASSERT_EQ(0, load("stage_good"));
  int w = 0, h = 0;
  gfxImageSize(imgEnemy[1], &w, &h);
  const EnemySlot& a = enemies[0];
  EXPECT_EQ(1, a.state);
  EXPECT_EQ(KIND_TARGET, a.kind);
  EXPECT_EQ(1, a.type);
  EXPECT_EQ(imgEnemy[1], a.image);
  EXPECT_EQ(320.0, a.x);  // column 3 of 0: the field's left edge
  EXPECT_EQ(320.0, a.anchorX);
  EXPECT_EQ(100.0, a.y);
  EXPECT_EQ(100.0, a.anchorY);
  EXPECT_EQ(30, a.timer);
  EXPECT_EQ(2, a.dropPattern);
  EXPECT_EQ(2, a.frames);
  EXPECT_EQ(w / 2, a.frameW);
  EXPECT_EQ(h, a.frameH);
  EXPECT_EQ(44, a.hitW);
  EXPECT_EQ(42, a.hitH);
  EXPECT_EQ(10, a.hp);
  EXPECT_EQ(5.0, a.vx);
  EXPECT_EQ(5.0, a.vy);
  EXPECT_EQ(5.0, a.speed);
  EXPECT_EQ(255, a.alpha);
  EXPECT_EQ(0.0, a.scale);  // drawn at scale 1
  EXPECT_EQ(0.0, a.angleDeg);
  EXPECT_EQ(960.0, enemies[1].x);  // column 3 of 640: the right edge
  EXPECT_EQ(-200.0, enemies[1].y);

  struct Expect {
    int slot;
    int32_t type, kind, frames, hitW, hitH, hp;
  };
  const Expect table[] = {
      {0, 1, 1, 2, 44, 42, 10}, {1, 0, 1, 2, 28, 42, 60},   {2, 3, 1, 1, 28, 40, 150},
      {3, 8, 2, 2, 44, 42, 30}, {4, 10, 1, 2, 44, 42, 50},
  };
  for (const Expect& x : table) {
    const EnemySlot& e = enemies[x.slot];
    gfxImageSize(imgEnemy[x.type], &w, &h);
    EXPECT_EQ(x.type, e.type) << "slot " << x.slot;
    EXPECT_EQ(x.kind, e.kind) << "slot " << x.slot;
    EXPECT_EQ(x.frames, e.frames) << "slot " << x.slot;
    EXPECT_EQ(w / x.frames, e.frameW) << "slot " << x.slot;
    EXPECT_EQ(x.hitW, e.hitW) << "slot " << x.slot;
    EXPECT_EQ(x.hitH, e.hitH) << "slot " << x.slot;
    EXPECT_EQ(x.hp, e.hp) << "slot " << x.slot;
  }
  EXPECT_EQ(0, enemies[5].state);
  EXPECT_EQ(4, enemiesToClear);  // the kind-2 line does not count
  EXPECT_TRUE(hlLog().empty());
}

TEST_F(StageFile, EveryPlacedTypeTakesItsRowOfTheRoster) {
  // One line per placed type, in slots 0..7; the hit box also sets the outline the
  // hit-box overlay draws, so a pixel more shows there even where the halves agree.
  struct Row {
    int32_t type, frames, hitW, hitH, hp;
  };
  const Row roster[] = {
      {0, 2, 28, 42, 60},  {1, 2, 44, 42, 10}, {2, 1, 40, 42, 50}, {3, 1, 28, 40, 150},
      {4, 2, 40, 20, 30},  {8, 2, 44, 42, 30}, {9, 2, 44, 42, 50}, {10, 2, 44, 42, 50},
  };
  std::string file;
  for (const Row& r : roster) file += "1," + std::to_string(r.type) + ",100,100,10,0,1\n";
  hlSetDataRoot(fixturePath("stage_empty").c_str());
  hlServeFile("text/stageA1.csv", file.data(), file.size());
  areaFlags = 1;
  stageNo = 11;
  ASSERT_EQ(0, loadStageFile());
  hlServeFile(nullptr, nullptr, 0);
  for (size_t k = 0; k < std::size(roster); ++k) {
    const Row& r = roster[k];
    const EnemySlot& e = enemies[k];
    SCOPED_TRACE(testing::Message() << "type " << r.type);
    int w = 0, h = 0;
    gfxImageSize(imgEnemy[r.type], &w, &h);
    EXPECT_EQ(e.type, r.type);
    EXPECT_EQ(e.frames, r.frames);
    EXPECT_EQ(e.frameW, w / r.frames);
    EXPECT_EQ(e.hitW, r.hitW);
    EXPECT_EQ(e.hitH, r.hitH);
    EXPECT_EQ(e.hp, r.hp);
  }
  EXPECT_EQ(8, enemiesToClear);
}

TEST_F(StageFile, PerTypeTableMatchesTheEnemyRoster) {
  for (int32_t t : {5, 6, 7}) EXPECT_EQ(0, PLACED_TYPES[t].frames) << "type " << t << " is placed at random";
  for (int32_t t : {0, 1, 2, 3, 4, 8, 9, 10}) EXPECT_GE(PLACED_TYPES[t].frames, 1) << "type " << t;
}

TEST_F(StageFile, ADisabledRecordLeavesItsSlotForTheFirstProjectile) {
  ASSERT_EQ(0, load("stage_disabled_first"));
  EXPECT_EQ(0, enemies[0].state);
  EXPECT_EQ(1, enemies[1].state);
  EXPECT_EQ(2, enemies[1].type);
  EXPECT_EQ(1, enemiesToClear);
  EXPECT_EQ(0, spawnEnemyShot(1, 0));
  EXPECT_EQ(KIND_PROJECTILE, enemies[0].kind);
  EXPECT_EQ(2, spawnEnemyShot(1, 0));
}

TEST_F(StageFile, WandererRecordsIgnoreColumnsThreeToSix) {
  hlSeed(3);
  ASSERT_EQ(0, load("stage_wanderers"));
  struct Expect {
    int slot;
    int32_t type, kind, size, hp;
  };
  const Expect table[] = {{0, 5, 3, 32, 30}, {1, 6, 3, 64, 60}, {2, 7, 1, 96, 90}};
  for (const Expect& x : table) {
    const EnemySlot& e = enemies[x.slot];
    int w = 0, h = 0;
    gfxImageSize(imgEnemy[x.type], &w, &h);
    SCOPED_TRACE(x.slot);
    EXPECT_EQ(1, e.state);
    EXPECT_EQ(x.kind, e.kind);
    EXPECT_EQ(x.type, e.type);
    EXPECT_EQ(0, e.dropPattern);
    EXPECT_EQ(1, e.frames);
    EXPECT_EQ(w, e.frameW);
    EXPECT_EQ(h, e.frameH);
    EXPECT_EQ(x.size, e.hitW);
    EXPECT_EQ(x.size, e.hitH);
    EXPECT_EQ(x.hp, e.hp);
    EXPECT_EQ(-h, e.y);
    EXPECT_EQ(e.x, e.anchorX);
    EXPECT_GE(e.x, 320.0);
    EXPECT_LE(e.x, 960.0);
    EXPECT_GE(e.timer, 0);
    EXPECT_LE(e.timer, 300);
    EXPECT_EQ(e.timer, e.counter);
    EXPECT_EQ(e.timer, e.safeTimer);
    EXPECT_EQ(e.speed, e.vx);
    EXPECT_EQ(255, e.alpha);
  }
  EXPECT_EQ(1, enemiesToClear);  // the kind-1 wanderer line counts
}

TEST_F(StageFile, BrokenLinesAreReportedAndSkippedAndTheRestIsRead) {
  ASSERT_EQ(0, load("stage_broken"));
  // Line k still goes to slot k - 1: the good lines are 1, 6 and 7.
  EXPECT_EQ(1, enemies[0].state);
  for (int slot : {1, 2, 3, 4}) EXPECT_EQ(0, enemies[slot].state) << "slot " << slot;
  EXPECT_EQ(1, enemies[5].state);
  EXPECT_EQ(4, enemies[5].type);  // a "\r\n" ending is fine
  EXPECT_EQ(1, enemies[6].state);
  EXPECT_EQ(620.0, enemies[6].x);  // blanks around numbers are fine
  EXPECT_EQ(0, enemies[7].state);
  EXPECT_EQ(3, enemiesToClear);
  for (int line : {2, 3, 4, 5}) {
    EXPECT_EQ(1, logLinesContaining("text/stageA1.csv line " + std::to_string(line) + ":")) << "line " << line;
  }
  EXPECT_EQ(4u, hlLog().size());
}

TEST_F(StageFile, RecordsPastTheTableEndAreIgnoredWithOneMessage) {
  ASSERT_EQ(0, load("stage_overflow"));
  for (int i = 0; i < ENEMY_COUNT; ++i) ASSERT_EQ(1, enemies[i].state) << "slot " << i;
  EXPECT_EQ(512, enemiesToClear);
  EXPECT_EQ(1u, hlLog().size());
  EXPECT_EQ(1, logLinesContaining("line 513"));
}

TEST_F(StageFile, TypesOutsideTheRosterPlaceNothingButTargetsStillCount) {
  ASSERT_EQ(0, load("stage_bad_types"));
  EXPECT_EQ(0, enemies[0].state);
  EXPECT_EQ(0, enemies[1].state);
  EXPECT_EQ(1, enemies[2].state);
  EXPECT_EQ(9, enemies[2].dropPattern);  // accepted here; the reward roll drops nothing for it
  EXPECT_EQ(0, enemies[3].state);
  EXPECT_EQ(1, enemies[4].state);
  EXPECT_EQ(KIND_WANDERER, enemies[4].kind);  // a placed type under wanderer rules
  EXPECT_EQ(2, enemiesToClear);  // line 1 (type 11, kind 1) counts although nothing is placed
  EXPECT_EQ(1, logLinesContaining("line 1:"));
  EXPECT_EQ(1, logLinesContaining("line 1: enemy type is not 0..10, nothing placed, but it still counts"));
  EXPECT_EQ(1, logLinesContaining("line 2: enemy type is not 0..10"));
  EXPECT_EQ(1, logLinesContaining("line 6: kind is not 1, 2 or 3"));
  EXPECT_EQ(1, logLinesContaining("line 3: drop pattern 9 is not 0..4, the enemy drops nothing\n"));
  EXPECT_EQ(1, enemies[5].state);  // placed as written, but reported
  EXPECT_EQ(4u, hlLog().size());
}

TEST_F(StageFile, DropPatternsTheRewardTableCannotPayAreNamedInOneLine) {
  struct Case {
    int32_t stage;
    const char* says;  // the one line, or nullptr
  };
  // Lines 1 and 6 use pattern 3, which area 1 has no row for (its one row weighs
  // 0), line 3 pattern 7, which no area has; the wanderer's and the disabled
  // line's 9 are not used. Area 2 has a row for pattern 3 but none for 1 or 2.
  const Case cases[] = {
      {11, "text/stageA1.csv line 1: drop pattern 3 has no row for area 1 in the reward table "
           "(3 enemies of this file are not paid)\n"},
      {21, "text/stageB1.csv line 2: drop pattern 1 has no row for area 2 in the reward table "
           "(2 enemies of this file are not paid)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    freshWorldWithAssets();
    hlSetDataRoot(fixturePath("stage_unpaid").c_str());
    readRewardTable();
    ASSERT_TRUE(hlLog().empty()) << hlLog()[0];
    areaFlags = c.stage == 11 ? 1 : 2;
    stageNo = c.stage;
    ASSERT_EQ(0, loadStageFile());
    ASSERT_EQ(1u, hlLog().size());
    EXPECT_EQ(c.says, hlLog()[0]);
    EXPECT_EQ(7, enemies[2].dropPattern);  // placed all the same
  }
  // Without a table to ask (it could not be read, which was said), only the pattern
  // no table can pay is named.
  freshWorldWithAssets();
  ASSERT_EQ(0, load("stage_unpaid"));
  ASSERT_EQ(1u, hlLog().size());
  EXPECT_EQ("text/stageA1.csv line 3: drop pattern 7 is not 0..4, the enemy drops nothing\n", hlLog()[0]);
}

TEST_F(StageFile, EmptyFileLoadsNothing) {
  EXPECT_EQ(0, load("stage_empty"));
  EXPECT_EQ(0, findFreeEnemy());
  EXPECT_EQ(0, enemiesToClear);
  EXPECT_TRUE(hlLog().empty());
}

TEST_F(StageFile, MissingFileWritesTheMessageAndLoadsNothing) {
  EXPECT_EQ(-1, load("no_such_stage"));
  // The kit names the file, then the table's own message.
  ASSERT_EQ(2u, hlLog().size());
  EXPECT_NE(std::string::npos, hlLog()[0].find("text/stageA1.csv")) << hlLog()[0];
  EXPECT_EQ("ファイルが開けません\n", hlLog()[1]);
  EXPECT_EQ(0, enemies[0].state);
  EXPECT_EQ(0, enemiesToClear);
}

TEST_F(StageFile, ShippedStagesOfEveryRouteLoadCleanly) {
  readRewardTable();  // the game's own: it pays every pattern the stages use
  ASSERT_GT(rewardRowCount, 0);
  for (uint32_t flags : {1u, 2u, 4u}) {
    for (int32_t stage = 1; stage <= 4; ++stage) {
      resetEnemyTable();
      hlClearRecords();
      enemiesToClear = 0;
      areaFlags = flags;
      stageNo = (flags == 1 ? 10 : 20) + stage;
      ASSERT_EQ(0, loadStageFile()) << "route " << flags << " stage " << stageNo;
      EXPECT_TRUE(hlLog().empty()) << "route " << flags << " stage " << stageNo << ": " << hlLog()[0];
      EXPECT_GE(enemiesToClear, 1) << "route " << flags << " stage " << stageNo;
      for (const EnemySlot& e : enemies) {
        if (e.state == 0) continue;
        EXPECT_GE(e.frameW, 1) << "every placed enemy has its picture";
        EXPECT_GE(e.x, 320.0);
        EXPECT_LE(e.x, 960.0);
      }
    }
  }
}

TEST_F(StageFile, WanderersOfEveryTypeByTheSpawnRoutine) {
  hlSeed(11);
  for (int n = 0; n < 300; ++n) {
    const int32_t type = 5 + n % 3;
    spawnWanderer(n, type, 3);
    const EnemySlot& e = enemies[n];
    ASSERT_GE(e.speed, 2.0);
    ASSERT_LE(e.speed, type == 5 ? 5.0 : type == 6 ? 4.0 : 3.0);
    ASSERT_GE(e.x, 320.0);
    ASSERT_LE(e.x, 960.0);
  }
  spawnWanderer(400, 1, 3);  // not a wanderer type: nothing
  EXPECT_EQ(0, enemies[400].state);
  spawnWanderer(512, 5, 3);  // outside the table: nothing
}

TEST_F(StageFile, DiveTargetStaysInTheFieldForAnyWidth) {
  struct Case {
    int32_t range;
    double x;
    int32_t frameW;
    double lo, hi;  // where the goal must land
  };
  const Case cases[] = {
      {100, 640, 48, 590, 690},      // the usual dive: within 50 of x
      {100, 330, 48, 344, 380},      // near the left edge: kept inside
      {100, 950, 48, 900, 936},      // near the right edge
      {100, 330, 300, 470, 470},     // too wide to reach from the edge: clamped
      {100, 640, 700, 640, 640},     // wider than the field: its middle
      {100, -5000, 48, 344, 344},    // far outside: clamped
      {100, 1e9, 48, 936, 936},
      {0, 640, 48, 640, 640},
      {-7, 640, 48, 640, 640},
  };
  hlSeed(9);
  for (const Case& c : cases) {
    for (int n = 0; n < 50; ++n) {
      const DiveTarget t = pickDiveTarget(c.range, c.x, c.frameW, 40);
      ASSERT_GE(t.x, c.lo) << "x " << c.x << " width " << c.frameW;
      ASSERT_LE(t.x, c.hi) << "x " << c.x << " width " << c.frameW;
      ASSERT_EQ(810.0, t.y);
    }
  }
}

TEST_F(StageFile, GoalBandDrawsOnlyWhenAGoalIsReachable) {
  hlSeed(1);
  EXPECT_EQ(936.0, pickGoalInBand(2000 - 100, 200, 344, 936));
  EXPECT_EQ(344.0, pickGoalInBand(-400 - 100, 200, 344, 936));
  const double g = pickGoalInBand(900 - 100, 200, 344, 936);
  EXPECT_GE(g, 800.0);
  EXPECT_LE(g, 936.0);
}

}  // namespace
