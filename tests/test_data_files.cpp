// The game's own data files: every stage file, boss file and the reward lottery
// under assets/text/ loads without a single skipped line or log message, and
// holds what the game needs from it: stages that can be cleared, bosses that
// count once, a lottery whose pools are full and never pays out the ids that turn
// experience-sized amounts into seconds.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "support/test_support.h"

namespace {

struct LevelFile {
  const char* name;
  int32_t stageNo;
  uint32_t areaFlags;
  bool boss;
};

constexpr LevelFile LEVEL_FILES[] = {
    {"stageA1.csv", 11, 1, false}, {"stageA2.csv", 12, 1, false}, {"stageA3.csv", 13, 1, false},
    {"stageA4.csv", 14, 1, false}, {"bossA5.csv", 15, 1, true},   {"stageB1.csv", 21, 2, false},
    {"stageB2.csv", 22, 2, false}, {"stageB3.csv", 23, 2, false}, {"stageB4.csv", 24, 2, false},
    {"bossB5.csv", 25, 2, true},   {"stageC1.csv", 21, 4, false}, {"stageC2.csv", 22, 4, false},
    {"stageC3.csv", 23, 4, false}, {"stageC4.csv", 24, 4, false}, {"bossC5.csv", 25, 4, true},
};
constexpr const char* REWARD_FILE = "enemyRewardGacha.csv";

std::string logText() {
  std::string all;
  for (const std::string& line : hlLog()) all += line;
  return all;
}

class DataFiles : public AssetWorldTest {};

}  // namespace

TEST_F(DataFiles, EveryFileUnderTextIsOneTheGameLoads) {
  std::set<std::string> known{REWARD_FILE};
  for (const LevelFile& f : LEVEL_FILES) known.insert(f.name);
  std::set<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KAKERA_ASSETS) + "/text"))
    present.insert(entry.path().filename().string());
  EXPECT_EQ(present, known);
}

TEST_F(DataFiles, StageAndBossFilesLoadCleanly) {
  for (const LevelFile& f : LEVEL_FILES) {
    SCOPED_TRACE(f.name);
    resetEnemyTable();
    hlClearRecords();
    stageNo = f.stageNo;
    areaFlags = f.areaFlags;
    enemiesToClear = enemiesCleared = 0;
    ASSERT_EQ(f.boss ? loadBossFile() : loadStageFile(), 0);
    EXPECT_EQ(logText(), "");
    int placed = 0, cores = 0, shields = 0;
    for (const EnemySlot& e : enemies) {
      if (e.state == 0) continue;
      ++placed;
      if (f.boss) {
        EXPECT_EQ(e.kind, KIND_BOSS);
        cores += e.type == BOSS_CORE;
        shields += e.type == BOSS_SHIELD;
      } else {
        EXPECT_TRUE(e.kind == KIND_TARGET || e.kind == KIND_WANDERER) << "kind " << e.kind;
        EXPECT_GE(e.dropPattern, 0);
        EXPECT_LT(e.dropPattern, DROP_PATTERN_COUNT);
      }
    }
    EXPECT_GT(placed, 0);
    if (f.boss) {
      // One body (the only line that counts), and on stage 15 a core that shields guard.
      EXPECT_EQ(enemiesToClear, 1);
      EXPECT_GE(enemies[0].hp, 1);
      if (f.stageNo == 15) {
        EXPECT_EQ(cores, 1);
        EXPECT_GE(shields, 3);
      }
    } else {
      // Every counted enemy was placed, so the stage can be cleared.
      int targets = 0;
      for (const EnemySlot& e : enemies) targets += e.state != 0 && e.kind == KIND_TARGET;
      EXPECT_GT(enemiesToClear, 0);
      EXPECT_EQ(enemiesToClear, targets);
    }
  }
}

TEST_F(DataFiles, TheLotteryFillsEveryPoolAndNeverPaysSecondsForExperience) {
  hlClearRecords();
  readRewardTable();
  EXPECT_EQ(logText(), "");
  ASSERT_GT(rewardRowCount, 0);
  const std::set<int32_t> forbidden{16, 17, 18, 19, 20, 24, 26, 28, 29, 30, 31, 32};
  int32_t weight[3][DROP_PATTERN_COUNT] = {};
  for (int r = 0; r < rewardRowCount; ++r) {
    const RewardRow& row = rewardRows[r];
    SCOPED_TRACE("row " + std::to_string(r));
    ASSERT_TRUE(row.area == 1 || row.area == 2) << row.area;
    ASSERT_GE(row.dropPattern, 0);
    ASSERT_LT(row.dropPattern, DROP_PATTERN_COUNT);
    EXPECT_TRUE((row.reward >= 0 && row.reward <= 32) || row.reward == REWARD_NONE) << row.reward;
    EXPECT_EQ(forbidden.count(row.reward), 0u) << "reward " << row.reward;
    EXPECT_GT(row.weight, 0);
    weight[row.area][row.dropPattern] += row.weight;
  }
  for (int area = 1; area <= 2; ++area) {
    for (int p = 0; p < DROP_PATTERN_COUNT; ++p) EXPECT_EQ(weight[area][p], POOL_SIZE) << "area " << area << " pattern " << p;
    hlClearRecords();
    buildRewardPool(area);
    EXPECT_EQ(logText(), "") << "area " << area;
    for (int p = 0; p < DROP_PATTERN_COUNT; ++p)
      for (int k = 0; k < POOL_SIZE; ++k) ASSERT_EQ(rewardPool[p][k].area, area) << "pattern " << p << " entry " << k;
  }
}

namespace {

// The placed types of a stage or boss file, read as the game reads it.
std::set<int32_t> typesIn(const LevelFile& f) {
  resetEnemyTable();
  stageNo = f.stageNo;
  areaFlags = f.areaFlags;
  enemiesToClear = enemiesCleared = 0;
  if (f.boss) loadBossFile();
  else loadStageFile();
  std::set<int32_t> types;
  for (const EnemySlot& e : enemies)
    if (e.state != 0 && e.kind != KIND_BOSS) types.insert(e.type);
  return types;
}

}  // namespace

// Every rule in play: each enemy type is placed by some stage file, and each of
// the upper route's stages 22 to 24 places a type the stage before did not, so
// that no stage of the route plays like the one before it.
TEST_F(DataFiles, EveryEnemyTypeIsMetAndTheUpperRouteBringsSomethingNewEachStage) {
  std::set<int32_t> all;
  for (const LevelFile& f : LEVEL_FILES)
    if (!f.boss)
      for (int32_t t : typesIn(f)) all.insert(t);
  for (int32_t t = 0; t < ENEMY_TYPE_COUNT; ++t) EXPECT_EQ(all.count(t), 1u) << "enemy type " << t << " is in no stage file";
  for (int k = 6; k <= 8; ++k) {  // stageB2..B4 against the stage before
    SCOPED_TRACE(LEVEL_FILES[k].name);
    const std::set<int32_t> before = typesIn(LEVEL_FILES[k - 1]), now = typesIn(LEVEL_FILES[k]);
    bool fresh = false;
    for (int32_t t : now) fresh = fresh || before.count(t) == 0;
    EXPECT_TRUE(fresh) << "no type the stage before did not have";
  }
}

// Fair at every hit: a medium or large wanderer shot right above the fighter
// splits beside him, where nobody could dodge the fragments, so the stage files
// place these two only as targets (kind 1), which drift down and do not split.
// Splitting stays in play through the wanderers the final bosses release.
TEST_F(DataFiles, StageFilesPlaceNoWandererThatSplits) {
  for (const LevelFile& f : LEVEL_FILES) {
    if (f.boss) continue;
    SCOPED_TRACE(f.name);
    resetEnemyTable();
    stageNo = f.stageNo;
    areaFlags = f.areaFlags;
    enemiesToClear = enemiesCleared = 0;
    ASSERT_EQ(loadStageFile(), 0);
    for (const EnemySlot& e : enemies) {
      if (e.state != 0 && (e.type == 6 || e.type == 7)) {
        EXPECT_EQ(e.kind, KIND_TARGET) << "wanderer type " << e.type;
      }
    }
  }
}

// The two final bosses are two fights: besides their pictures they differ in
// where they stand, their hit box or their hit points.
TEST_F(DataFiles, TheTwoFinalBossesDifferBeyondTheirPicture) {
  EnemySlot body[2];
  int k = 0;
  for (const LevelFile& f : LEVEL_FILES) {
    if (!f.boss || f.stageNo != 25) continue;
    resetEnemyTable();
    stageNo = f.stageNo;
    areaFlags = f.areaFlags;
    ASSERT_EQ(loadBossFile(), 0);
    body[k++] = enemies[0];
  }
  ASSERT_EQ(k, 2);
  const bool differ = body[0].x != body[1].x || body[0].y != body[1].y || body[0].hitW != body[1].hitW ||
                      body[0].hitH != body[1].hitH || body[0].hp != body[1].hp;
  EXPECT_TRUE(differ) << "the final bosses differ only in their picture";
}

// The lottery pays out the red clock (a time penalty) somewhere in each area, so
// a player meets one in most games.
TEST_F(DataFiles, TheLotteryPaysOutTimePenaltiesInBothAreas) {
  hlClearRecords();
  readRewardTable();
  int32_t penaltyWeight[3] = {};
  for (int r = 0; r < rewardRowCount; ++r) {
    const RewardRow& row = rewardRows[r];
    if ((row.reward == 7 || row.reward == 8) && row.area >= 1 && row.area <= 2) penaltyWeight[row.area] += row.weight;
  }
  EXPECT_GT(penaltyWeight[1], 0);
  EXPECT_GT(penaltyWeight[2], 0);
}

// Stage 15 is the climax of area 1: the boss circles so high that its core is
// out of every shot's reach over part of its circle and in reach over another,
// so the fight is a run of openings (never none: the stage could not be
// cleared; never all the circle: the fight is short again), and the three-way
// spread leaving the core stays far above the fighter's line.
TEST_F(DataFiles, TheStage15CoreSwingsInAndOutOfReachFarAboveTheFighter) {
  constexpr double SHOTS_VANISH_Y = -100;  // a fighter's shot is gone above this line
  constexpr double FIGHTER_LINE_Y = 660;
  constexpr double SPREAD_CLEARANCE = 400;
  resetEnemyTable();
  stageNo = 15;
  areaFlags = 1;
  ASSERT_EQ(loadBossFile(), 0);
  int inReach = 0, outOfReach = 0;
  double lowest = -1e9;
  constexpr int FRAMES = 80 + 360;  // the descent, then one whole circle at its starting pace
  for (stateFrame = 1; stateFrame <= FRAMES; ++stateFrame) {
    updateBoss15();
    const EnemySlot& core = enemies[1];
    ASSERT_EQ(core.type, BOSS_CORE);
    if (stateFrame <= 80) continue;
    lowest = std::max(lowest, core.y);
    if (core.y + core.hitH * 0.5 > SHOTS_VANISH_Y) ++inReach;
    else ++outOfReach;
  }
  EXPECT_GT(inReach, 360 / 4) << "the core must come into reach for a good part of its circle";
  EXPECT_GT(outOfReach, 360 / 4) << "the core must leave the shots' reach for a good part of its circle";
  EXPECT_LT(lowest, FIGHTER_LINE_Y - SPREAD_CLEARANCE) << "the spread would leave too close above the fighter";
}
