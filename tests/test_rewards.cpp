// The reward lottery and the items: reading the file (comments, odd and broken
// rows), building the pools, rolling, and the items' fall, pick-up and pictures.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "player/player.h"
#include "view/assets.h"
#include "view/popups.h"
#include "support/combat_fixtures.h"

namespace {

// Points the data root at the fixture folder only for the table read, then puts it back to the
// game's assets, so later reads in the same test, and later tests, see the real files again.
void readFixture(const char* folder) {
  hlSetDataRoot(fixturePath(folder).c_str());
  readRewardTable();
  hlSetDataRoot(KAKERA_ASSETS);
}

// Counts the log lines that hold the given text; each match adds one, so a result of 1 means the
// message was logged exactly once.
int logLinesContaining(const std::string& part) {
  int n = 0;
  for (const std::string& line : hlLog()) n += line.find(part) != std::string::npos;
  return n;
}

// Every entry of pool p in [from, to) holds this reward (state 1) or, with
// state 0, was left unfilled.
void expectPoolRange(int p, int from, int to, int32_t reward, int32_t state) {
  // The ASSERTs return from this helper only, not from the calling test, so the first wrong entry
  // ends this range check while the test goes on with its other checks.
  for (int k = from; k < to; ++k) {
    ASSERT_EQ(rewardPool[p][k].reward, reward) << "pool " << p << " entry " << k;
    ASSERT_EQ(rewardPool[p][k].state, state) << "pool " << p << " entry " << k;
  }
}

// An enemy in slot 0 at the fighter's place that drops from the given pattern.
void dropperAtFighter(int32_t pattern) {
  // The item appears where the enemy stands, so dropping it on the fighter lets a single
  // updateItems pick it up, which the pick-up tests rely on.
  EnemySlot& e = placeEnemy(0, player.x, player.y, 10);
  e.dropPattern = pattern;
}

// Each test starts from freshCombatWorld; tests that loop over cases call it again for each case
// so one case's pools, items and log cannot leak into the next.
class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCombatWorld(); }
};

// The fixture yields four rows. Row 4 stays unused, which shows that slots past the count are left
// alone, and the empty log shows that comment and hash rows are not treated as faults.
TEST_F(RewardsTest, CommentLinesAreSkippedAndAHashPrefixMakesAnAreaZeroRow) {
  readFixture("rewards_comment");
  ASSERT_EQ(rewardRowCount, 4);
  EXPECT_EQ(rewardRows[0].used, 1);
  EXPECT_EQ(rewardRows[0].area, 1);
  EXPECT_EQ(rewardRows[0].dropPattern, 0);
  EXPECT_EQ(rewardRows[0].reward, REWARD_NONE);
  EXPECT_EQ(rewardRows[0].weight, 700);
  EXPECT_EQ(rewardRows[1].reward, 0);
  EXPECT_EQ(rewardRows[1].weight, 300);
  EXPECT_EQ(rewardRows[2].area, 0);  // "#x"
  EXPECT_EQ(rewardRows[2].dropPattern, 1);
  EXPECT_EQ(rewardRows[3].area, 0);  // "# "
  EXPECT_EQ(rewardRows[4].used, 0);
  EXPECT_TRUE(hlLog().empty());
}

// Each unit of weight fills one pool entry in file order: area 1's 700-weight no-drop row takes
// entries 0..699, and its 300-weight reward 0 row takes 700..999, which makes 1000 in all.
TEST_F(RewardsTest, PoolsTakeTheRowsOfOneAreaInFileOrder) {
  readFixture("rewards_comment");
  buildRewardPool(1);
  expectPoolRange(0, 0, 700, REWARD_NONE, 1);
  expectPoolRange(0, 700, 1000, 0, 1);
  EXPECT_EQ(rewardPool[0][0].weight, 700);
  EXPECT_EQ(rewardPool[0][0].area, 1);
  expectPoolRange(1, 0, 1000, 0, 0);  // no row of area 1 feeds pattern 1
  buildRewardPool(0);                 // area 0 rows exist but no area uses them
  // Building area 0 puts the area 0 rows' reward 3 into the first five entries of pool 1; the rest
  // of pool 1 stays unfilled.
  expectPoolRange(1, 0, 5, 3, 1);
  expectPoolRange(1, 5, 1000, 0, 0);
}

// With 10000 kills and 70% of the entries dropping nothing, about 3000 items are expected, with a
// tolerance of 200. The seed is fixed, so the count is the same on every run.
TEST_F(RewardsTest, A700WeightNoDropRowMeans70PercentOfKillsDropNothing) {
  readFixture("rewards_comment");
  buildRewardPool(1);
  hlSeed(2024);
  dropperAtFighter(0);
  player.alive = 0;
  const int kills = 10000;
  for (int k = 0; k < kills; ++k) {
    rollReward(0);
    // The item table is freed after each kill, so a full table never loses drops and lowers the
    // count.
    resetItems();
  }
  EXPECT_NEAR(itemsDropped, 3000, 200);
}

// Pool 2 is first filled with reward 13. A single 250-weight row of reward 4 then overwrites only
// entries 0..249, and entries 250..999 keep the old reward with state 1.
TEST_F(RewardsTest, PoolsKeepStaleEntriesPastTheirFilledPart) {
  for (auto& e : rewardPool[2]) e = {1, 1, 2, 13, 1000};
  rewardRows[0] = {1, 2, 2, 4, 250};
  rewardRowCount = 1;
  buildRewardPool(2);
  expectPoolRange(2, 0, 250, 4, 1);
  expectPoolRange(2, 250, 1000, 13, 1);
}

TEST_F(RewardsTest, BrokenFiles) {
  // This marker value stands in for an expected reward; the loop below checks such a range as
  // cycling rewards instead of as one fixed reward.
  constexpr int32_t CYCLING_REWARDS = -1000;  // the 300-row file's rewards 0..6 in turn
  struct PoolRange {
    int pattern, from, to;
    int32_t reward, state;
  };
  struct Case {
    const char* folder;
    int32_t rows;
    std::vector<std::string> messages;  // each must appear exactly once in the log
    std::vector<PoolRange> pool;        // area 1 pools after the build
  };
  // For example, the many-rows file has 300 rows: 255 are kept and 300 − 255 = 45 are dropped.
  // Rows with a bad reward id still fill their entries, as the pools holding 40, -1 and 100 show.
  const Case cases[] = {
      {"rewards_many_rows",
       255,
       {"more than 255 rows; 45 rows dropped"},
       {{1, 0, 255, CYCLING_REWARDS, 1}, {1, 255, 1000, 0, 0}}},
      {"rewards_blank_lines", 2, {}, {{0, 0, 400, 9, 1}, {0, 400, 1000, 10, 1}}},
      {"rewards_overweight",
       4,
       {"area 1 pattern 0 weighs more than 1000; 300 entries dropped"},
       {{0, 0, 600, 5, 1}, {0, 600, 1000, 9, 1}, {1, 0, 1000, REWARD_NONE, 1}}},
      {"rewards_bad_weights",
       5,
       {"enemyRewardGacha.csv: negative weight on 2 rows (line 1: -50, line 5: -2147483648); they fill no pool entry\n",
        "area 1 pattern 0 weighs more than 1000; 2147483647 entries dropped"},
       {{0, 0, 1000, 4, 1}, {1, 0, 300, 2, 1}, {1, 300, 1000, 0, 0}}},
      {"rewards_bad_ids",
       4,
       {"enemyRewardGacha.csv: reward is not 0..32 or 99 on 3 rows (line 1: 40, line 2: -1, line 3: 100); their "
        "entries drop nothing\n"},
       {{0, 0, 300, 40, 1}, {0, 300, 600, -1, 1}, {0, 600, 1000, 100, 1}, {1, 0, 1000, 20, 1}}},
      {"rewards_bad_patterns",
       3,
       {"enemyRewardGacha.csv: drop pattern is not 0..4 on 2 rows (line 1: 7, line 2: -1); they feed no pool\n"},
       {{0, 0, 1000, 0, 0}, {2, 0, 1000, 4, 1}}},
      {"rewards_odd_fields", 3, {}, {{0, 0, 500, 3, 1}, {0, 500, 944, 11, 1}, {0, 944, 1000, 0, 0}}},
      {"rewards_bom", 2, {}, {{2, 0, 1000, 9, 1}, {3, 0, 1000, 10, 1}}},  // a byte-order mark and CR LF ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    freshCombatWorld();
    readFixture(c.folder);
    EXPECT_EQ(rewardRowCount, c.rows);
    buildRewardPool(1);
    for (const std::string& m : c.messages) EXPECT_EQ(logLinesContaining(m), 1) << m;
    // Comparing the log size with the message count also fails if any message appears that the
    // case does not list.
    EXPECT_EQ(hlLog().size(), c.messages.size());
    for (const PoolRange& r : c.pool) {
      if (r.reward == CYCLING_REWARDS) {
        // The 300-row file: rows cycle through rewards 0..6, one entry each.
        for (int k = r.from; k < r.to; ++k) ASSERT_EQ(rewardPool[r.pattern][k].reward, k % 7) << k;
        continue;
      }
      expectPoolRange(r.pattern, r.from, r.to, r.reward, r.state);
    }
  }
}

// The six rows with rewards 40..45 are named in one message that lists four of them and then
// "...". The row of area 2, pattern 1 with weight 1001 loses 1 entry.
TEST_F(RewardsTest, EachFaultIsNamedOncePerFileNotPerRowOrGame) {
  const std::string root = testing::TempDir() + "kakera_rewards_once/";
  std::filesystem::create_directories(root + "text");
  std::string rows;
  for (int r = 0; r < 6; ++r) rows += "1,0," + std::to_string(40 + r) + ",200\n";
  rows += "2,1,3,1001\n";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  auto write = [&](const std::string& text) { std::ofstream(root + "text/enemyRewardGacha.csv") << text; };
  write(rows);
  const std::vector<std::string> named = {
      "enemyRewardGacha.csv: reward is not 0..32 or 99 on 6 rows (line 1: 40, line 2: 41, line 3: 42, line 4: 43, "
      "...); their entries drop nothing\n",
      "enemyRewardGacha.csv: area 1 pattern 0 weighs more than 1000; 200 entries dropped\n",
      "enemyRewardGacha.csv: area 2 pattern 1 weighs more than 1000; 1 entries dropped\n",
  };
  hlSetDataRoot(root.c_str());
  // Three rounds of reading and building log each fault only once.
  for (int game = 0; game < 3; ++game) {  // what every new game and the second area do
    readRewardTable();
    buildRewardPool(1);
    buildRewardPool(2);
  }
  EXPECT_EQ(hlLog(), named);
  // The file changed between games: it is named again.
  write(rows + "1,4,99,1000\n");
  readRewardTable();
  // The data root is restored before the ASSERT, so a failing ASSERT cannot leave later tests
  // reading from the temporary folder.
  hlSetDataRoot(KAKERA_ASSETS);
  ASSERT_EQ(hlLog().size(), 6u);
  EXPECT_EQ(std::vector<std::string>(hlLog().begin() + 3, hlLog().end()), named);
  std::filesystem::remove_all(root);
}

// Row 0 is preset with 5s. After the read, the area and pattern come from the file, but the reward
// and weight keep the 5s because the row lacks those trailing fields.
TEST_F(RewardsTest, MissingTrailingFieldsKeepWhatTheRowHeld) {
  rewardRows[0] = {0, 5, 5, 5, 5};
  readFixture("rewards_odd_fields");
  EXPECT_EQ(rewardRows[0].area, 1);
  EXPECT_EQ(rewardRows[0].dropPattern, 0);
  EXPECT_EQ(rewardRows[0].reward, 5);
  EXPECT_EQ(rewardRows[0].weight, 5);
  EXPECT_EQ(rewardRows[1].area, 1);  // " 1 ", "+0", " 3x ": read as the C library would
  EXPECT_EQ(rewardRows[1].dropPattern, 0);
  EXPECT_EQ(rewardRows[1].reward, 3);
  EXPECT_EQ(rewardRows[1].weight, 500);
  // Weight 444 follows the 500 of row 1, which is why the BrokenFiles case fills entries 500..943
  // with reward 11 and leaves the rest unfilled.
  EXPECT_EQ(rewardRows[2].weight, 444);  // a line longer than 511 characters is cut, not split
}

// A missing file neither clears the rows nor resets the row count, so the table read earlier stays
// in force.
TEST_F(RewardsTest, AMissingFileIsNamedInTheLogAndTheRowsStay) {
  rewardRows[0] = {1, 1, 0, 9, 1000};
  rewardRowCount = 1;
  readFixture("rewards_no_such_folder");
  // The kit names the file, then the table's own message.
  ASSERT_EQ(hlLog().size(), 2u);
  EXPECT_NE(hlLog()[0].find("rewards_no_such_folder/text/enemyRewardGacha.csv"), std::string::npos) << hlLog()[0];
  EXPECT_EQ(hlLog()[1], "ファイルが開けません\n");
  EXPECT_EQ(rewardRowCount, 1);
  EXPECT_EQ(rewardRows[0].reward, 9);
}

TEST_F(RewardsTest, RollsThatDropNothing) {
  struct Case {
    const char* name;
    int32_t poolReward;
    int32_t dropPattern;
  };
  const Case cases[] = {
      {"REWARD_NONE", REWARD_NONE, 0}, {"an id above 32", 40, 0}, {"a negative id", -1, 0},
      {"pattern 5", 0, 5},             {"pattern -1", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCombatWorld();
    // Every entry of every pool gets the case's reward, so the outcome depends only on the reward
    // id or on the enemy's drop pattern.
    for (auto& pool : rewardPool)
      for (auto& e : pool) e = {1, 1, 0, c.poolReward, 1000};
    dropperAtFighter(c.dropPattern);
    rollReward(0);
    EXPECT_EQ(itemsDropped, 0);
    for (const ItemSlot& it : items) EXPECT_EQ(it.used, 0);
  }
}

// No updateItems runs, so the item stays at the enemy's exact coordinates. Reward 12 carries value
// 300 and takes picture 12.
TEST_F(RewardsTest, ARollMakesAnItemAtTheEnemy) {
  for (auto& e : rewardPool[3]) e = {1, 1, 3, 12, 1000};
  EnemySlot& e = placeEnemy(7, 500.5, 123.25, 10);
  e.dropPattern = 3;
  rollReward(7);
  ASSERT_EQ(items[0].used, 1);
  EXPECT_DOUBLE_EQ(items[0].x, 500.5);
  EXPECT_DOUBLE_EQ(items[0].y, 123.25);
  EXPECT_EQ(items[0].reward, 12);
  EXPECT_EQ(items[0].value, 300);
  EXPECT_EQ(items[0].image, imgItem[12]);
  EXPECT_EQ(items[0].w, KIT_ITEM_SIZE);
  EXPECT_EQ(items[0].hitH, KIT_ITEM_SIZE);
  EXPECT_EQ(itemsDropped, 1);
}

// When no free slot exists, the drop is lost and is not counted as dropped.
TEST_F(RewardsTest, AFullItemTableLosesTheDrop) {
  for (ItemSlot& it : items) it.used = 1;
  dropperAtFighter(0);
  rollReward(0);
  EXPECT_EQ(itemsDropped, 0);
}

TEST_F(RewardsTest, PickUps) {
  struct Case {
    int32_t reward;
    int32_t deadlineChangeMs;
    int32_t expChange;
    int32_t* sound;
  };
  const Case cases[] = {
      {0, 1000, 0, &seTimeGain},     {6, 20000, 0, &seTimeGain},   {7, -10000, 0, &sePenalty},
      {8, -20000, 0, &sePenalty},    {9, 0, 50, &seItemGet},       {15, 0, 1000, &seItemGet},
      {16, 2000000, 0, &seTimeGain}, {21, 0, -1000, &seItemGet},   {20, -500000, 0, &seTimeGain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reward " << c.reward);
    freshCombatWorld();
    // Different experience and total-experience values show that both change by the same amount.
    player.exp = 5000;
    player.totalExp = 7000;
    const int32_t deadline = deadlineMs;
    for (auto& e : rewardPool[0]) e = {1, 1, 0, c.reward, 1000};
    dropperAtFighter(0);
    rollReward(0);
    ASSERT_EQ(items[0].used, 1);
    // The item lies on the fighter, so one update picks it up. Because the item is freed before
    // drawing, nothing is drawn and only the pickup sound plays.
    updateItems();
    EXPECT_EQ(items[0].used, 0);
    EXPECT_EQ(itemsSettled, 1);
    EXPECT_EQ(deadlineMs, deadline + c.deadlineChangeMs);
    EXPECT_EQ(player.exp, 5000 + c.expChange);
    EXPECT_EQ(player.totalExp, 7000 + c.expChange);
    EXPECT_EQ(hlCountPlays(*c.sound), 1);
    EXPECT_EQ(hlSounds().size(), 1u);
    EXPECT_EQ(hlCountDraws("gfxDrawImagePart"), 0);
  }
}

// The pick-up box: a 24 x 24 item and the 16 x 40 fighter touch while the
// truncated distance is below 12 + 8 across and 12 + 20 down, on either side.
TEST_F(RewardsTest, ThePickUpBoxEndsExactlyAtItsLimitsOnEachSide) {
  struct Case {
    double dx, dy;
    bool picked;
  };
  // Distances are truncated before comparing: 19.9 becomes 19, which is below 20, so it is picked
  // up, while 20.5 becomes 20, which is not below 20, so it is missed. Down the screen, the limit
  // is 32.
  const Case cases[] = {
      {19.9, 0, true},  {20, 0, false},  {-19.9, 0, true},  {-20, 0, false},
      {0, 31.9, true},  {0, 32, false},  {0, -31.9, true},  {0, -32, false},
      {19.9, 31.9, true}, {-19.9, -31.9, true}, {20.5, -10, false}, {-5, 32.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.dx << ", " << c.dy << " from the fighter");
    freshCombatWorld();
    ItemSlot& it = items[0];
    it = {};
    it.used = 1;
    it.reward = 0;
    it.value = rewardValue(0);
    it.image = imgItem[0];
    it.w = it.hitW = KIT_ITEM_SIZE;
    it.h = it.hitH = KIT_ITEM_SIZE;
    it.x = player.x + c.dx;
    it.y = player.y + c.dy;
    const int32_t deadline = deadlineMs;
    updateItems();
    EXPECT_EQ(items[0].used == 0, c.picked) << "picked up";
    EXPECT_EQ(deadlineMs, c.picked ? deadline + 1000 : deadline);
  }
}

TEST_F(RewardsTest, NoPickUpAfterGameOverButTheItemStillFallsAndIsDrawn) {
  dropperAtFighter(0);
  rollReward(0);
  player.alive = 0;
  const int32_t deadline = deadlineMs;
  updateItems();
  EXPECT_EQ(items[0].used, 1);
  // The item falls 2 in one update.
  EXPECT_DOUBLE_EQ(items[0].y, player.y + 2);
  EXPECT_EQ(deadlineMs, deadline);
  EXPECT_EQ(itemsSettled, 0);
  const auto draws = drawsOf("gfxDrawImagePart");
  ASSERT_EQ(draws.size(), 1u);
  // The draw corner is the item's position less half of its 24-pixel size.
  EXPECT_EQ(draws[0].a[0], 640 - 12);
  EXPECT_EQ(draws[0].a[1], 662 - 12);
  EXPECT_EQ(draws[0].a[4], KIT_ITEM_SIZE);
  // The whole picture from its corner, transparent, neither mirrored nor upside down.
  struct Arg {
    int index;
    int32_t value;
    const char* what;
  };
  // Argument indices: 2 and 3 are the source corner, 5 is the height, 7 is transparency, and 8 and
  // 9 are the mirror flags.
  for (const Arg& arg : {Arg{2, 0, "source x"}, Arg{3, 0, "source y"}, Arg{5, KIT_ITEM_SIZE, "height"},
                         Arg{7, 1, "transparent"}, Arg{8, 0, "flipped left to right"}, Arg{9, 0, "upside down"}})
    EXPECT_EQ(draws[0].a[arg.index], arg.value) << arg.what;
}

TEST_F(RewardsTest, ResetLeavesNoRowsAndNoItems) {
  dropperAtFighter(0);
  rollReward(0);
  rewardRowCount = 3;  // as a table read leaves it
  // A reset clears both the row count and every item slot.
  resetRewards();
  EXPECT_EQ(rewardRowCount, 0) << "a reset table has no rows";
  for (const auto& it : items) EXPECT_EQ(it.used, 0);
}

// The enemy stands at y 760 and the item falls 2 per update: after three updates it is at 766 and
// still in play, and the fourth brings it to 768, where it is lost. It counts as settled but not
// as picked up.
TEST_F(RewardsTest, AnItemIsLostAtTheBottom) {
  player.x = 400;  // out of the way
  EnemySlot& e = placeEnemy(0, 800, 760, 10);
  e.dropPattern = 0;
  rollReward(0);
  updateItems();
  updateItems();
  updateItems();
  EXPECT_EQ(items[0].used, 1);
  updateItems();  // y reaches 768
  EXPECT_EQ(items[0].used, 0);
  EXPECT_EQ(itemsSettled, 1);
  EXPECT_EQ(itemsDropped, 1);
}

TEST(RewardIds, ExperienceRewards) {
  // Every id from -5 to 100 is checked, so exactly the twelve listed ids count as experience
  // rewards.
  for (int32_t id = -5; id <= 100; ++id) {
    bool expected = false;
    for (int32_t e : {9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 25, 27}) expected = expected || e == id;
    EXPECT_EQ(isExpReward(id), expected) << id;
  }
}

TEST_F(RewardsTest, PicturesOfEveryRewardId) {
  // Losses of experience (20..32) borrow the crystal of the nearest gain.
  const int32_t pictureOf[33] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 13, 15, 15, 16, 16, 17, 18, 19, 19, 19, 19, 19, 19};
  for (int32_t id = 0; id <= 32; ++id) EXPECT_EQ(itemImageFor(id), imgItem[pictureOf[id]]) << id;
  // Ids outside 0..32, including 99, have no picture.
  for (int32_t id : {-1, 33, 99, 1000, INT32_MIN, INT32_MAX}) EXPECT_EQ(itemImageFor(id), 0) << id;
}

TEST_F(RewardsTest, TheGamesLotteryFileFillsEveryPoolOfBothAreas) {
  readRewardTable();  // from assets/
  EXPECT_TRUE(hlLog().empty());
  for (int32_t area = 1; area <= 2; ++area) {
    // The pools are cleared before each area because a build leaves stale entries past its filled
    // part, and those could otherwise pass as this area's entries.
    for (auto& pool : rewardPool)
      for (auto& e : pool) e = {};
    buildRewardPool(area);
    EXPECT_TRUE(hlLog().empty());
    for (int p = 0; p < DROP_PATTERN_COUNT; ++p) {
      int noDrop = 0;
      for (const RewardEntry& e : rewardPool[p]) {
        ASSERT_EQ(e.state, 1) << "area " << area << " pattern " << p;
        ASSERT_EQ(e.area, area);
        // Gains of seconds and experience, blanks, and the time penalties (the
        // red clocks, 7 and 8); never a loss of experience.
        const bool allowed = (e.reward >= 0 && e.reward <= 8) || (e.reward >= 9 && e.reward <= 15) ||
                             e.reward == REWARD_NONE;
        ASSERT_TRUE(allowed) << e.reward;
        noDrop += e.reward == REWARD_NONE;
      }
      // Every pool of both areas holds at least one entry that drops nothing.
      EXPECT_GT(noDrop, 0);
    }
  }
}

}  // namespace
