// The boss files and the two bosses: reading (good and broken files), the
// stage-15 boss's descent, orbit, reversals, shields and spread, the final boss's
// phases and growing aimed shots, and both flash sequences to the reward.
#include <cmath>
#include <string>

#include "enemy/bosses.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_drawing.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/popups.h"

namespace {

// Fixture for every boss test: the base set-up builds the world with its assets, then a live
// player is put low on the field with a 16 by 40 hit box, route flag 1 is set, and the game is
// placed in the boss-stage state, so each test starts inside a boss stage.
class BossTest : public AssetWorldTest {
 protected:
  // The base SetUp must run first because it rebuilds the world that the player fields below are
  // written into. The reversal test calls SetUp again inside its loop, so that each case restarts
  // from this same state.
  void SetUp() override {
    AssetWorldTest::SetUp();
    player.alive = 1;
    player.x = 640;
    player.y = 660;
    player.hitW = 16;
    player.hitH = 40;
    areaFlags = 1;
    gameState = STATE_BOSS_STAGE;
  }

  // Loads the boss file of a stage from a fixture folder under tests/data.
  static int32_t load(const char* fixture, int32_t stage, uint32_t flags = 1) {
    // Stage and route flags are set before reading because the reader uses them to pick the file
    // and the body picture. For example, stage 25 with flags 2 gives picture code 1, and with
    // flags 4 it gives code 2.
    stageNo = stage;
    areaFlags = flags;
    hlSetDataRoot(fixturePath(fixture).c_str());
    const int32_t r = loadBossFile();
    // The data root goes back to the real assets whatever the result, so a later load or asset
    // lookup in the same test is not pointed at the fixture folder.
    hlSetDataRoot(KAKERA_ASSETS);
    return r;
  }

  // One boss-stage frame as far as the bosses need: the frame counter, the
  // per-frame countdowns and the boss routine of the stage.
  static void bossFrame() {
    // The frame counter only rises while below STATE_FRAME_CAP, so long runs hold it at the cap
    // instead of letting it keep growing.
    if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
    advanceCounters();
    // Only stages 15 and 25 have a boss routine here; on any other stage this helper only advances
    // the counters.
    if (stageNo == 15) updateBoss15();
    if (stageNo == 25) updateBoss25();
  }

  // A front shot of the given damage centred on (x, y).
  static void shotAt(int j, double x, double y, int32_t damage) {
    // Resetting the slot with {} keeps fields left by an earlier shot in the same slot from
    // carrying over. The 8 by 8 box is used both as the drawn size and as the hit size.
    ShotSlot& s = shots[j];
    s = {};
    s.used = 1;
    s.kind = SHOT_FRONT;
    s.x = x;
    s.y = y;
    s.w = s.hitW = 8;
    s.h = s.hitH = 8;
    s.damage = damage;
  }

  static int countKind(int32_t kind) {
    // Only live slots (state not 0) are counted, so a freed slot that still holds its old kind is
    // not counted.
    int n = 0;
    for (const EnemySlot& e : enemies)
      if (e.state != 0 && e.kind == kind) ++n;
    return n;
  }

  static int logLinesContaining(const std::string& part) {
    // This counts lines, not occurrences, so a result of 1 shows that a message was written
    // exactly once.
    int n = 0;
    for (const std::string& line : hlLog())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace

// ---------------------------------------------------------------- the reader

TEST_F(BossTest, ImageAndZoneLinesOfTheStage15Boss) {
  // The good stage-15 file gives four entries in slots 0 to 3. The body is in slot 0 and is the
  // only target, and it starts centred at x 640 and y -270, above the field, with 100 hit points.
  ASSERT_EQ(load("boss_good", 15), 0);
  EXPECT_EQ(bossCount, 4);
  EXPECT_EQ(enemiesToClear, 1);
  const EnemySlot& body = enemies[0];
  EXPECT_EQ(body.kind, KIND_BOSS);
  EXPECT_EQ(body.type, 0);
  EXPECT_EQ(body.image, imgBoss[0]);
  EXPECT_EQ(body.frames, 1);
  // With a single frame, the frame size equals the whole picture size.
  int w = 0, h = 0;
  gfxImageSize(imgBoss[0], &w, &h);
  EXPECT_EQ(body.frameW, w);
  EXPECT_EQ(body.frameH, h);
  EXPECT_DOUBLE_EQ(body.x, 640.0);
  EXPECT_DOUBLE_EQ(body.anchorX, 640.0);
  EXPECT_DOUBLE_EQ(body.y, -270.0);
  EXPECT_EQ(body.hitW, 200);
  EXPECT_EQ(body.hitH, 160);
  EXPECT_EQ(body.hp, 100);
  EXPECT_EQ(body.state, 1);

  // Zones are placed from the body's top-left corner and have no picture.
  const EnemySlot& core = enemies[1];
  EXPECT_EQ(core.kind, KIND_BOSS);
  EXPECT_EQ(core.type, BOSS_CORE);
  EXPECT_EQ(core.image, 0);
  EXPECT_DOUBLE_EQ(core.anchorX, 110.0);
  // Zone offsets count from the body picture's top-left corner. For a picture 400 wide, the core's
  // x is 640 - 200 + 110 = 550.
  EXPECT_DOUBLE_EQ(core.x, 640.0 - w * 0.5 + 110);
  EXPECT_DOUBLE_EQ(core.y, -270.0 - h * 0.5 + 88);
  EXPECT_EQ(core.hitW, 46);
  EXPECT_EQ(core.frameW, 46);
  EXPECT_EQ(enemies[2].type, BOSS_SHIELD);
  EXPECT_EQ(enemies[3].type, BOSS_SHIELD);
  EXPECT_EQ(enemies[4].state, 0);

  // Read again (a second game): the count is only this file's.
  for (EnemySlot& e : enemies) e = {};
  enemiesToClear = 0;
  ASSERT_EQ(load("boss_good", 15), 0);
  EXPECT_EQ(bossCount, 4);
  EXPECT_EQ(enemiesToClear, 1);
}

TEST_F(BossTest, TheFinalBossesAreTwoFrameStripsNamedByTheRoute) {
  struct Case {
    uint32_t flags;
    int32_t code;
  };
  // Each case pairs a route flag with the picture it should select. The final boss is a two-frame
  // strip, so its frame width is half the picture; a strip 600 wide would give 300.
  for (const Case& t : {Case{2, 1}, Case{4, 2}}) {
    for (EnemySlot& e : enemies) e = {};
    ASSERT_EQ(load("boss_good", 25, t.flags), 0) << "route flags " << t.flags;
    int w = 0, h = 0;
    gfxImageSize(imgBoss[t.code], &w, &h);
    EXPECT_EQ(enemies[0].type, t.code);
    EXPECT_EQ(enemies[0].image, imgBoss[t.code]);
    EXPECT_EQ(enemies[0].frames, 2);
    EXPECT_EQ(enemies[0].frameW, w / 2);
    EXPECT_EQ(bossCount, 1);
  }
}

TEST_F(BossTest, AMissingFileIsReportedAndLeavesNoBoss) {
  // An unopenable file returns -1 and places nothing. The last log line is the open-failure
  // message, and the line before it names the file.
  EXPECT_EQ(load("boss_none", 15), -1);
  EXPECT_EQ(bossCount, 0);
  EXPECT_EQ(enemiesToClear, 0);
  ASSERT_GE(hlLog().size(), 2u);
  EXPECT_EQ(hlLog().back(), "ファイルが開けません\n");
  EXPECT_NE(hlLog()[hlLog().size() - 2].find("text/bossA5.csv"), std::string::npos) << "the kit names the file";
  for (const EnemySlot& e : enemies) EXPECT_EQ(e.state, 0);
}

TEST_F(BossTest, BrokenLinesAreReportedAndSkippedAndTheRestKeepTheirSlots) {
  ASSERT_EQ(load("boss_broken", 15), 0);
  // Lines 2, 3, 4 (short, text, empty) and 9 (a number far too large) are not
  // nine integers; line 6 has an unknown picture code; line 7 a state of 0.
  for (int line : {2, 3, 4, 6, 7, 9})
    EXPECT_EQ(logLinesContaining("text/bossA5.csv line " + std::to_string(line) + ":"), 1) << "line " << line;
  EXPECT_EQ(logLinesContaining("line 1:"), 0);
  EXPECT_EQ(logLinesContaining("line 5:"), 0) << "a disabled line is not an error";
  EXPECT_EQ(logLinesContaining("line 8:"), 0);

  EXPECT_EQ(enemies[0].type, 0);
  for (int slot : {1, 2, 3, 4, 6, 8}) EXPECT_EQ(enemies[slot].state, 0) << "slot " << slot;
  // The unknown code is placed without a picture and does not count as a target.
  EXPECT_EQ(enemies[5].kind, KIND_BOSS);
  EXPECT_EQ(enemies[5].image, 0);
  EXPECT_EQ(enemiesToClear, 1);
  // Line 8 keeps slot 7, placed from the body.
  EXPECT_EQ(enemies[7].type, BOSS_CORE);
  EXPECT_DOUBLE_EQ(enemies[7].x, enemies[0].anchorX - enemies[0].frameW * 0.5 + 110);
  // Slot 7 lies inside the first bossCount slots, so the per-entry loops that run up to bossCount
  // still reach it across the empty slots.
  EXPECT_EQ(bossCount, 8) << "every placed line is a boss entry";

  // The boss still runs, the core in slot 7 with it.
  player.alive = 1;
  // 200 frames is past the 80-frame descent, so both the body and the core in slot 7 should have
  // switched to the orbit state 2.
  for (int f = 0; f < 200; ++f) bossFrame();
  EXPECT_EQ(enemies[0].state, 2);
  EXPECT_EQ(enemies[7].state, 2);
}

TEST_F(BossTest, RecordsPastTheTablesEndAreIgnoredWithOneMessage) {
  ASSERT_EQ(load("boss_many", 15), 0);
  EXPECT_EQ(bossCount, ENEMY_COUNT);
  EXPECT_EQ(countKind(KIND_BOSS), ENEMY_COUNT);
  EXPECT_EQ(logLinesContaining("text/bossA5.csv line 513:"), 1);
  EXPECT_EQ(hlLog().size(), 1u);
  for (int f = 0; f < 100; ++f) bossFrame();  // a full table: no spread can be placed
  EXPECT_EQ(countKind(KIND_PROJECTILE), 0);
}

TEST_F(BossTest, AFileWithoutExactlyOneBodySaysWhatBecomesOfTheStage) {
  struct Case {
    const char* fixture;
    int32_t bodies;        // lines that count as a target
    const char* says;      // the one line about the bodies, or nullptr
    int32_t stateAfter;    // where a few boss-stage frames lead
  };
  // Each case names a fixture, how many target lines it should yield, the one expected message
  // about bodies, and where three boss-stage frames lead. With no target the stage clears; with
  // two targets it stays in the boss stage.
  const Case cases[] = {
      {"boss_zones_only", 0, "text/bossA5.csv: no body line (picture 0 to 2), so the stage clears at once",
       STATE_STAGE_CLEAR},
      {"boss_empty", 0, "text/bossA5.csv: no body line", STATE_STAGE_CLEAR},
      {"boss_unknown_body", 0, "text/bossA5.csv: no body line", STATE_STAGE_CLEAR},
      {"boss_two_bodies", 2, "text/bossA5.csv: 2 body lines, but the boss's death counts once", STATE_BOSS_STAGE},
      {"boss_good", 1, nullptr, STATE_BOSS_STAGE},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.fixture);
    // A fresh world per case keeps one fixture's slots and log lines out of the next case's
    // counts.
    freshWorldWithAssets();
    ASSERT_EQ(load(t.fixture, 15), 0);
    EXPECT_EQ(enemiesToClear, t.bodies);
    EXPECT_EQ(logLinesContaining("body line"), t.says ? 1 : 0);
    if (t.says) {
      EXPECT_EQ(logLinesContaining(t.says), 1);
    }
    gameState = STATE_BOSS_STAGE;
    stateFrame = 0;
    clockRunning = 1;
    // The loop stops as soon as the state leaves the boss stage, so a stage that clears is not
    // stepped any further.
    for (int f = 0; f < 3 && gameState == STATE_BOSS_STAGE; ++f) {
      ++stateFrame;
      stepBossStage();
    }
    EXPECT_EQ(gameState, t.stateAfter);
  }
}

TEST_F(BossTest, ZonesWithoutABodyAndBossStagesWithoutARoutineRunSafely) {
  struct Case {
    const char* fixture;
    int32_t stage;
    uint32_t flags;
  };
  // The cases mix stages with no boss routine (5 and 35), route flags that do not match the stage,
  // a body-less file, and a broken file read as the final boss.
  const Case cases[] = {
      {"boss_zones_only", 15, 1}, {"boss_zones_only", 25, 2}, {"boss_good", 5, 1}, {"boss_good", 35, 2},
      {"boss_good", 25, 2},        {"boss_broken", 25, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.fixture << " stage " << t.stage);
    freshWorldWithAssets();
    player.alive = 1;
    player.x = 640;
    player.y = 660;
    load(t.fixture, t.stage, t.flags);
    for (int f = 0; f < 1200; ++f) {
      // A 3-point shot is aimed at slot 0 every frame, whatever slot 0 holds, so hit handling runs
      // against that entry throughout.
      shotAt(0, enemies[0].x, enemies[0].y, 3);
      if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
      advanceCounters();
      updateEnemies();
      // Both routines on every stage, even where the game would call neither.
      updateBoss15();
      updateBoss25();
      drawEnemies();
      drawProjectiles();
    }
    for (const EnemySlot& e : enemies) {
      // The only pass rule is that every position is finite after 1200 frames; std::isfinite is
      // false for NaN as well as for infinities.
      EXPECT_TRUE(std::isfinite(e.x));
      EXPECT_TRUE(std::isfinite(e.y));
    }
  }
}

// ---------------------------------------------------------------- stage 15

TEST_F(BossTest, Stage15DescendsForEightyFramesThenCirclesAPivotBelow) {
  ASSERT_EQ(load("boss_good", 15), 0);
  // The descent moves every entry 5 px per frame, so after 79 frames each y has grown by 395.
  const double y0 = enemies[0].y, coreY0 = enemies[1].y;
  for (int f = 1; f <= 79; ++f) bossFrame();
  EXPECT_DOUBLE_EQ(enemies[0].y, y0 + 79 * 5);
  EXPECT_DOUBLE_EQ(enemies[1].y, coreY0 + 79 * 5);
  EXPECT_EQ(enemies[0].state, 1);
  bossFrame();  // frame 80 ends the descent
  EXPECT_EQ(enemies[0].state, 2);
  // When the descent ends, the orbit pivot is set 200 px straight below the body and the orbit
  // step swayAmp starts at 1.0.
  EXPECT_DOUBLE_EQ(enemies[0].targetX, enemies[0].x);
  EXPECT_DOUBLE_EQ(enemies[0].targetY, enemies[0].y + 200);
  EXPECT_DOUBLE_EQ(enemies[0].swayAmp, 1.0);

  // The whole boss turns together: every entry keeps its offset from the body.
  const double dx = enemies[1].x - enemies[0].x, dy = enemies[1].y - enemies[0].y;
  for (int f = 0; f < 90; ++f) bossFrame();
  EXPECT_NEAR(enemies[1].x - enemies[0].x, dx, 1e-9);
  EXPECT_NEAR(enemies[1].y - enemies[0].y, dy, 1e-9);
  // Ninety one-degree steps clockwise on screen about the pivot 200 below.
  EXPECT_NEAR(enemies[0].x, enemies[0].targetX + 200.0, 0.1);
  EXPECT_NEAR(enemies[0].y, enemies[0].targetY, 0.1);
}

TEST_F(BossTest, Stage15DamageReversesTheOrbitOncePerStartedTenPoints) {
  struct Case {
    double damage, step, left;
  };
  // Each reversal takes 10 from swayStep and multiplies swayAmp by -1.05, repeated while swayStep
  // is above 0. Damage 35 gives four reversals: (-1.05)^4 = 1.21550625, leaving 35 - 40 = -5.
  // Damage 1 gives one reversal, leaving -9. Damage 0 gives none.
  const Case cases[] = {{35, 1.21550625, -5}, {15, 1.1025, -5}, {10, -1.05, 0}, {1, -1.05, -9}, {0, 1.0, 0}};
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "damage " << t.damage);
    SetUp();
    ASSERT_EQ(load("boss_good", 15), 0);
    for (int f = 0; f < 80; ++f) bossFrame();
    ASSERT_EQ(enemies[0].state, 2);
    // The same amount is added to every entry because all entries orbit together and each one
    // reverses from its own swayStep.
    for (int j = 0; j < bossCount; ++j) enemies[j].swayStep += t.damage;  // as a hit on the core leaves it
    bossFrame();
    for (int j = 0; j < bossCount; ++j) {
      EXPECT_NEAR(enemies[j].swayAmp, t.step, 1e-12) << "entry " << j;
      EXPECT_DOUBLE_EQ(enemies[j].swayStep, t.left) << "entry " << j;
    }
  }
}

TEST_F(BossTest, Stage15CoreHitOf35PointsGivesFourReversals) {
  ASSERT_EQ(load("boss_good", 15), 0);
  for (int f = 0; f < 80; ++f) bossFrame();
  const EnemySlot& core = enemies[1];
  shotAt(0, core.x, core.y, 35);
  bossFrame();
  // A core hit costs the body the same points: 100 - 35 = 65 for both.
  EXPECT_EQ(enemies[1].hp, 65);
  EXPECT_EQ(enemies[0].hp, 65);
  // The hit lands after the entries turned this frame; the reversals come with the next turn.
  EXPECT_DOUBLE_EQ(enemies[0].swayStep, 35);
  bossFrame();
  EXPECT_NEAR(enemies[0].swayAmp, 1.21550625, 1e-12);
  EXPECT_DOUBLE_EQ(enemies[0].swayStep, -5);
}

TEST_F(BossTest, Stage15ShieldsBlockShotsAndGlowBlueOnTheBody) {
  ASSERT_EQ(load("boss_good", 15), 0);
  for (int f = 0; f < 80; ++f) bossFrame();
  const EnemySlot& shield = enemies[2];
  shotAt(0, shield.x, shield.y, 30);
  hlClearRecords();
  bossFrame();
  // The shield hit removes no points from any entry, plays the blocked sound instead of the hit
  // sound, and uses up the shot.
  for (int j = 0; j < bossCount; ++j) EXPECT_EQ(enemies[j].hp, 100) << "entry " << j;
  EXPECT_EQ(hlCountPlays(seBlocked), 1);
  EXPECT_EQ(hlCountPlays(seHit), 0);
  EXPECT_EQ(shots[0].used, 0) << "the shot is spent";

  hlClearRecords();
  drawEnemies();
  const EnemySlot& body = enemies[0];
  bool glow = false;
  // The glow is identified as a blue additive circle centred on the body's whole-pixel position.
  for (const HlDraw& d : hlDraws())
    if (d.op == "gfxCircle" && d.a[0] == static_cast<int>(body.x) && d.a[1] == static_cast<int>(body.y) &&
        d.colour == gfxColor(0, 0, 255) && d.blendMode == BLEND_ADD)
      glow = true;
  EXPECT_TRUE(glow) << "the blue glow is shown on the body";
}

TEST_F(BossTest, Stage15SpreadLeavesTheSecondLineEvery120Frames) {
  ASSERT_EQ(load("boss_good", 15), 0);
  player.x = 360;  // out of the way
  for (int f = 1; f <= 119; ++f) bossFrame();
  EXPECT_EQ(countKind(KIND_PROJECTILE), 0);
  // The spread leaves before the entries turn in that frame.
  const double x = enemies[1].x, y = enemies[1].y;
  hlClearRecords();
  bossFrame();  // frame 120
  ASSERT_EQ(countKind(KIND_PROJECTILE), 3);
  EXPECT_EQ(hlCountPlays(seBossFire1), 1);
  double headings[3];
  int n = 0;
  for (const EnemySlot& e : enemies) {
    if (e.state == 0 || e.kind != KIND_PROJECTILE) continue;
    EXPECT_EQ(e.type, 1);
    EXPECT_DOUBLE_EQ(e.x, x);
    EXPECT_DOUBLE_EQ(e.y, y);
    headings[n++] = e.angleDeg;
  }
  // The three shots are expected in slot order at -15, 0 and 15 degrees.
  EXPECT_DOUBLE_EQ(headings[0], -15);
  EXPECT_DOUBLE_EQ(headings[1], 0);
  EXPECT_DOUBLE_EQ(headings[2], 15);
  for (int f = 121; f <= 239; ++f) bossFrame();
  EXPECT_EQ(countKind(KIND_PROJECTILE), 3);
  bossFrame();  // frame 240
  // With the player moved aside, the first three shots are still alive when the second volley
  // arrives, so the count goes from 3 to 6.
  EXPECT_EQ(countKind(KIND_PROJECTILE), 6);
}

TEST_F(BossTest, Stage15FlashSequenceEndsWith1000Experience) {
  ASSERT_EQ(load("boss_good", 15), 0);
  for (int f = 0; f < 80; ++f) bossFrame();
  enemiesCleared = 0;
  // 100 points equals the core's full 100, so this one hit empties it.
  shotAt(0, enemies[1].x, enemies[1].y, 100);  // the core's last hit points
  bossFrame();
  // The kill puts the body into state 3, frees the core, restarts stateFrame at 0, and starts
  // flash explosion 0 at the body's x.
  ASSERT_EQ(enemies[0].state, 3);
  EXPECT_EQ(enemies[1].state, 0);
  EXPECT_EQ(stateFrame, 0);
  EXPECT_EQ(explosions[0].active, 1);
  EXPECT_NE(explosions[0].flags & FLAG_BOSS_FLASH, 0);
  EXPECT_DOUBLE_EQ(explosions[0].x, enemies[0].x);

  int hiddenAt = -1;
  for (int f = 1; f <= 400 && enemies[0].kind == KIND_BOSS; ++f) {
    bossFrame();
    if (hiddenAt < 0 && enemies[0].hidden == 1) hiddenAt = explosions[0].age;
  }
  // The body is hidden when the flash reaches age 270 and is removed later. The reward is then
  // paid once: 1000 experience, one cleared target, and popup index 15.
  EXPECT_EQ(hiddenAt, 270);
  EXPECT_EQ(enemies[0].kind, KIND_NONE);
  EXPECT_EQ(enemies[0].state, 0);
  EXPECT_EQ(player.exp, 1000);
  EXPECT_EQ(player.totalExp, 1000);
  EXPECT_EQ(enemiesCleared, 1);
  EXPECT_EQ(explosions[0].active, 0);
  bool popup = false;
  for (const PopupText& p : popups)
    if (p.active && p.index == 15) popup = true;
  EXPECT_TRUE(popup);
}

// ---------------------------------------------------------------- stage 25

TEST_F(BossTest, FinalBossCanOnlyBeHurtDuringItsAttack) {
  ASSERT_EQ(load("boss_good", 25, 2), 0);
  player.x = 360;
  player.y = 690;
  int damagedFrames = 0, attackFrames = 0, firstDamaged = -1;
  // 1000 frames covers the 180-frame approach, the 480-frame attack and part of the rest, but not
  // the next attack.
  for (int f = 1; f <= 1000; ++f) {  // one whole cycle; the next attack starts near frame 1100
    shotAt(0, enemies[0].x, enemies[0].y, 1);
    const int32_t hp = enemies[0].hp;
    bossFrame();
    if (enemies[0].hp < hp) {
      ++damagedFrames;
      if (firstDamaged < 0) firstDamaged = f;
    }
    if (enemies[0].state == 3) ++attackFrames;
  }
  EXPECT_EQ(attackFrames, 480);
  EXPECT_EQ(damagedFrames, 480);
  EXPECT_GT(firstDamaged, 180) << "untouchable while approaching";
  // One point is lost on each attack frame and none on any other frame: 2500 - 480 = 2020.
  EXPECT_EQ(enemies[0].hp, 2500 - 480);
}

TEST_F(BossTest, FinalBossPhasesApproachAttackRetreatWaitAndAgain) {
  ASSERT_EQ(load("boss_good", 25, 2), 0);
  player.x = 360;
  bossFrame();
  EXPECT_EQ(enemies[0].state, 2);
  // After the first frame the body is in state 2 with a scale of 0.0116, growing as it approaches.
  EXPECT_DOUBLE_EQ(enemies[0].scale, 0.0116);
  int f = 1, attackAt = 0, retreatAt = 0, waitAt = 0, againAt = 0;
  while (f < 2000 && againAt == 0) {
    bossFrame();
    ++f;
    const int32_t s = enemies[0].state;
    if (s == 3 && !attackAt) attackAt = f;
    if (s == 90 && !retreatAt) retreatAt = f;
    if (s == 91 && !waitAt) waitAt = f;
    if (s == 1 && waitAt) againAt = f;
  }
  // The frame-1 step plus 180 more puts the attack at frame 181. The retreat follows exactly 480
  // frames later, and the wait begins more than 80 frames after that.
  EXPECT_EQ(attackAt, 181);  // 180 untouchable frames after the first
  EXPECT_EQ(retreatAt, attackAt + 480);
  EXPECT_GT(waitAt, retreatAt + 80);
  // The 180-frame wait is counted from its first frame, so state 1 comes back 179 loop frames
  // after the wait was first seen.
  EXPECT_EQ(againAt, waitAt + 179);  // the wait of 180 frames, counted down from its first
  EXPECT_GT(countKind(KIND_WANDERER), 10) << "wanderers released during retreat and wait";
}

TEST_F(BossTest, FinalBossAimedShotsGrowToFullSizeInTwentyFrames) {
  ASSERT_EQ(load("boss_good", 25, 2), 0);
  player.x = 500;
  player.y = 600;
  EnemySlot& body = enemies[0];
  // The body is forced into the attack state at full size with stateFrame 59, so the next frame is
  // 60, the first shot of a volley.
  body.state = 3;
  body.timer = 480;
  body.scale = 1.0;
  stateFrame = 59;
  hlClearRecords();
  bossFrame();  // frame 60: the first shot of a volley
  ASSERT_EQ(countKind(KIND_PROJECTILE), 1);
  EXPECT_EQ(hlCountPlays(seBossFire2), 1);
  int s = -1;
  for (int i = 1; i < ENEMY_COUNT; ++i)
    if (enemies[i].state != 0 && enemies[i].kind == KIND_PROJECTILE) s = i;
  const EnemySlot& p = enemies[s];
  EXPECT_EQ(p.type, 2);
  EXPECT_DOUBLE_EQ(p.y, body.y + 70);
  // The shot leaves 70 px below the body centre, aimed at the player at (500, 600), with speed 5
  // split along that angle.
  EXPECT_NEAR(p.angleRad, std::atan2(600 - (body.y + 70), 500 - body.x), 1e-12);
  EXPECT_NEAR(p.vx, std::cos(p.angleRad) * 5, 1e-12);
  EXPECT_NEAR(p.vy, std::sin(p.angleRad) * 5, 1e-12);
  // Placed at 0.001 (a 0 x 0 box), it has grown once by the end of its first frame.
  EXPECT_NEAR(p.scale, 0.051, 1e-12);
  EXPECT_EQ(p.hitW, static_cast<int>(p.frameW * 0.051));
  EXPECT_EQ(static_cast<int>(p.frameW * 0.001), 0);
  for (int f = 2; f <= 19; ++f) bossFrame();
  EXPECT_LT(p.scale, 1.0);
  bossFrame();  // its twentieth frame
  EXPECT_GE(p.scale, 1.0);
  EXPECT_EQ(p.hitW, static_cast<int>(p.frameW * p.scale));
  EXPECT_EQ(p.hitH, static_cast<int>(p.frameH * p.scale));
  const double full = p.scale;
  bossFrame();
  EXPECT_DOUBLE_EQ(p.scale, full);

  // A volley is five shots, ten frames apart (frames 60 to 100 of each 120).
  EXPECT_EQ(stateFrame, 80);
  EXPECT_EQ(countKind(KIND_PROJECTILE), 3);
  while (stateFrame < 179) bossFrame();
  EXPECT_EQ(countKind(KIND_PROJECTILE), 5);
}

TEST_F(BossTest, FinalBossFlashClearsTheFieldAt270AndPays2000At360) {
  ASSERT_EQ(load("boss_good", 25, 2), 0);
  EnemySlot& body = enemies[0];
  body.state = 3;
  body.timer = 480;
  body.scale = 1.0;
  // Projectiles and wanderers about.
  for (int i = 0; i < 4; ++i) spawnEnemyShot(0, 2);
  spawnWanderer(10, 5, KIND_WANDERER);
  spawnWanderer(11, 6, KIND_WANDERER);
  enemiesCleared = 0;
  // 2500 is the body's full hit points, so this single shot kills it while it is attackable.
  shotAt(0, body.x, body.y, 2500);
  stateFrame = 3;
  bossFrame();
  // The kill sets state 99, restarts stateFrame, stops the game clock, and gives every other live
  // slot a safeTimer of 9000.
  ASSERT_EQ(body.state, 99);
  EXPECT_EQ(stateFrame, 0);
  EXPECT_EQ(clockRunning, 0);
  EXPECT_EQ(explosions[0].active, 1);
  for (int i = 1; i < ENEMY_COUNT; ++i)
    if (enemies[i].state != 0) { EXPECT_EQ(enemies[i].safeTimer, 9000) << "slot " << i; }

  while (explosions[0].age < 269) bossFrame();
  EXPECT_GT(countKind(KIND_PROJECTILE) + countKind(KIND_WANDERER), 0);
  bossFrame();
  ASSERT_EQ(explosions[0].age, 270);
  EXPECT_EQ(countKind(KIND_PROJECTILE), 0);
  EXPECT_EQ(countKind(KIND_WANDERER), 0);
  EXPECT_EQ(body.hidden, 1);
  EXPECT_EQ(player.exp, 0);

  while (explosions[0].age < 359) bossFrame();
  EXPECT_EQ(body.kind, KIND_BOSS);
  bossFrame();
  EXPECT_EQ(body.state, 0);
  EXPECT_EQ(body.kind, KIND_NONE);
  EXPECT_EQ(player.exp, 2000);
  EXPECT_EQ(player.totalExp, 2000);
  EXPECT_EQ(enemiesCleared, 1);
  EXPECT_EQ(explosions[0].active, 0);
  bool popup = false;
  for (const PopupText& p : popups)
    if (p.active && p.index == 16) popup = true;
  EXPECT_TRUE(popup);
  // Later frames change nothing more.
  for (int f = 0; f < 60; ++f) bossFrame();
  EXPECT_EQ(player.exp, 2000);
  EXPECT_EQ(enemiesCleared, 1);
}

TEST_F(BossTest, FinalBossReleasesAWandererEvery15FramesWhileAway) {
  ASSERT_EQ(load("boss_good", 25, 2), 0);
  EnemySlot& body = enemies[0];
  // The body starts in wait state 91 with 180 frames left, nearly invisible at scale 0.005.
  body.state = 91;
  body.timer = 180;
  body.safeTimer = 180;
  body.scale = 0.005;
  int released = 0;
  for (int f = 0; f < 200 && body.state == 91; ++f) {
    const int before = countKind(KIND_WANDERER);
    const int32_t timer = body.timer;
    bossFrame();
    const int now = countKind(KIND_WANDERER);
    if (now > before) {
      ++released;
      // A wanderer is released only when the timer, read before the frame, is a multiple of 15:
      // 180, 165, down to 15, which is 12 releases before state 1 returns.
      EXPECT_EQ(timer % 15, 0) << "released with the timer at " << timer;
    }
  }
  EXPECT_EQ(body.state, 1);
  EXPECT_EQ(released, 12);  // timer 180, 165, ..., 15
  for (const EnemySlot& e : enemies)
    if (e.state != 0 && e.kind == KIND_WANDERER) {
      // Each released wanderer is of type 5 to 7 and has no safe time.
      EXPECT_GE(e.type, 5);
      EXPECT_LE(e.type, 7);
      EXPECT_EQ(e.safeTimer, 0);
    }
}
