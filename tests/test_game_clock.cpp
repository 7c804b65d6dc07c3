// The 180-second budget through whole frames: it runs out 180 s after the first
// stage frame, pauses and the screens between stages freeze it, bonuses and
// penalties move the deadline.
#include "support/test_support.h"

#include "enemy/enemy_table.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/pause_menu.h"
#include "kit/kit.h"
#include "main/frame_loop.h"

namespace {
void startGame() {
  freshWorld();
  ASSERT_EQ(startUp(), 0);
  stepFrames(1 + TITLE_ACCEPT_FRAMES);
  holdButtons(BTN_10);
  stepFrames(1);
  holdButtons(0);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_STAGE);
}

// A stage that never clears and has nothing to collide with.
void keepStageRunning() {
  resetEnemyTable();
  enemiesToClear = 1;
  enemiesCleared = 0;
}

// One frame of play; the clock as the frame's routines see it.
int32_t frame() {
  int32_t now = clockMs();
  stepFrames(1);
  return now;
}
}  // namespace

TEST(GameClock, UpdateRules) {
  freshWorld();
  hlAdvanceClock(100000);
  struct Case {
    const char* name;
    int32_t deadline, pauseStart, running;
    int32_t expectDeadline, expectPauseStart, expectRemaining;
  };
  const int32_t now = clockMs();
  const Case cases[] = {
      {"starts on the first update", 0, 0, 1, now + 180000, 0, 180000},
      {"counts down", now + 5000, 0, 1, now + 5000, 0, 5000},
      {"never below zero", now - 5000, 0, 1, now - 5000, 0, 0},
      {"the last millisecond still counts", now + 1, 0, 1, now + 1, 0, 1},
      {"zero at the deadline", now, 0, 1, now, 0, 0},
      {"a millisecond past it", now - 1, 0, 1, now - 1, 0, 0},
      {"a stop is added on running again", now + 5000, now - 2000, 1, now + 7000, 0, 7000},
      {"stopping remembers the moment", now + 5000, 0, 0, now + 5000, now, 5000},
      {"stopped: frozen at the stop", now + 5000, now - 2000, 0, now + 5000, now - 2000, 7000},
      {"not started and stopped: nothing starts, shows zero", 0, 0, 0, 0, now, 0},
      {"stopped past its deadline shows zero", now - 3000, now - 2000, 0, now - 3000, now - 2000, 0},
      {"stopped a millisecond before its deadline", now - 1999, now - 2000, 0, now - 1999, now - 2000, 1},
      {"stopped at its deadline", now - 2000, now - 2000, 0, now - 2000, now - 2000, 0},
  };
  for (const Case& c : cases) {
    deadlineMs = c.deadline;
    pauseStartMs = c.pauseStart;
    clockRunning = c.running;
    remainingMs = 12345;
    updateClock();
    EXPECT_EQ(deadlineMs, c.expectDeadline) << c.name;
    EXPECT_EQ(pauseStartMs, c.expectPauseStart) << c.name;
    EXPECT_EQ(remainingMs, c.expectRemaining) << c.name;
  }
}

TEST(GameClock, TimeRunsOut180SecondsAfterTheFirstStageFrame) {
  startGame();
  keepStageRunning();
  const int32_t first = frame();
  EXPECT_EQ(deadlineMs, first + TIME_LIMIT_MS);
  hlSetRecording(false);  // three minutes of frames: no need to keep every draw
  int32_t last = first;
  int frames = 1;
  while (gameState == STATE_STAGE && frames < 20000) {
    last = frame();
    ++frames;
  }
  ASSERT_EQ(gameState, STATE_GAME_OVER);
  EXPECT_GE(last, first + TIME_LIMIT_MS);
  EXPECT_LT(last - 17, first + TIME_LIMIT_MS) << "over in the first frame that finds no time left";
  EXPECT_EQ(remainingMs, 0);
  EXPECT_NEAR(frames, 180 * 60, 2);
}

TEST(GameClock, AThirtySecondPauseChangesNothing) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 100; ++i) frame();
  openPause();  // what the stage's pause check does on button 10
  const int32_t before = deadlineMs - clockMs();
  for (int i = 0; i < 5; ++i) pauseLoopStep();
  hlAdvanceClock(30000);
  for (int i = 0; i < 5; ++i) pauseLoopStep();
  holdButtons(BTN_10);
  pauseLoopStep();
  ASSERT_EQ(pauseState, 2);
  EXPECT_EQ(runPauseLoop(), FRAME_GO_ON);
  holdButtons(0);
  frame();
  EXPECT_EQ(remainingMs, before);
  hlAdvanceClock(100);  // the pacer is behind its grid after the stop and does not sleep
  frame();
  EXPECT_EQ(remainingMs, before - 100);
}

TEST(GameClock, PausingWhileStoppedChangesNothingEither) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 10; ++i) frame();
  enemiesToClear = 0;  // cleared: the clock stops
  frame();
  ASSERT_EQ(gameState, STATE_STAGE_CLEAR);
  frame();
  const int32_t frozen = remainingMs;
  openPause();
  hlAdvanceClock(30000);
  holdButtons(BTN_10);
  for (int i = 0; i < 12 && pauseState == 1; ++i) {
    holdButtons(i % 2 ? BTN_10 : 0);
    pauseLoopStep();
  }
  runPauseLoop();
  holdButtons(0);
  frame();
  EXPECT_EQ(remainingMs, frozen);
}

TEST(GameClock, FrozenThroughClearChoiceAndSelectThenCountingAgain) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 30; ++i) frame();
  stageNo = 15;
  gameState = STATE_BOSS_STAGE;
  stateFrame = 0;
  frame();
  enemiesCleared = 1;  // the boss is down
  frame();
  ASSERT_EQ(gameState, STATE_STAGE_CLEAR);
  frame();  // the first update that finds the clock stopped fixes the frozen value
  const int32_t frozen = remainingMs;
  for (int32_t state : {STATE_STAGE_CLEAR, STATE_WEAPON_CHOICE, STATE_AREA_SELECT}) {
    gameState = state;
    stateFrame = 0;
    for (int i = 0; i < 100; ++i) {
      frame();
      EXPECT_EQ(remainingMs, frozen) << "state " << state;
      if (gameState != state) break;
    }
  }
  gameState = STATE_NEXT_STAGE;
  areaFlags = 2;
  frame();
  ASSERT_EQ(gameState, STATE_STAGE);
  EXPECT_EQ(stageNo, 21);
  keepStageRunning();
  frame();
  EXPECT_EQ(remainingMs, frozen) << "the first frame of the next stage continues from the frozen value";
  frame();
  EXPECT_LT(remainingMs, frozen);
}

TEST(GameClock, BonusWhileStoppedRaisesTheFrozenValue) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 10; ++i) frame();
  enemiesCleared = 1;  // the last enemy is down, an item still falls
  itemsDropped = 1;
  frame();
  ASSERT_EQ(gameState, STATE_STAGE);
  ASSERT_EQ(clockRunning, 0);
  frame();
  const int32_t frozen = remainingMs;
  frame();
  EXPECT_EQ(remainingMs, frozen);
  deadlineMs += 5 * 1000;  // a 5-second bonus collected
  frame();
  EXPECT_EQ(remainingMs, frozen + 5000);
}

TEST(GameClock, PenaltyIntoThePastEndsTheGameOnTheNextUpdate) {
  // A ten-second penalty with five seconds left; and one so large that the
  // deadline ends up before the clock's zero (the game must still end).
  for (int32_t penaltyMs : {10 * 1000, 400 * 1000}) {
    startGame();
    keepStageRunning();
    for (int i = 0; i < 10; ++i) frame();
    deadlineMs = clockMs() + 5000;
    frame();
    ASSERT_EQ(gameState, STATE_STAGE);
    deadlineMs -= penaltyMs;
    frame();
    EXPECT_EQ(remainingMs, 0) << penaltyMs;
    EXPECT_EQ(gameState, STATE_GAME_OVER) << penaltyMs;
  }
}

TEST(GameClock, ANewGameStartsAFreshBudget) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 60; ++i) frame();
  deadlineMs = clockMs() - 1;
  frame();
  ASSERT_EQ(gameState, STATE_GAME_OVER);
  while (gameState != STATE_TITLE) frame();
  EXPECT_EQ(deadlineMs, 0);
  stepFrames(TITLE_ACCEPT_FRAMES);
  holdButtons(BTN_10);
  frame();
  holdButtons(0);
  frame();
  keepStageRunning();
  const int32_t first = frame();
  EXPECT_EQ(deadlineMs, first + TIME_LIMIT_MS);
  EXPECT_EQ(remainingMs, TIME_LIMIT_MS);
}

// The last required enemy is gone (the clock stopped) and a penalty still lands:
// the game is over, and the panel shows 00:00:00, never a negative time.
TEST(GameClock, APenaltyWhileStoppedEndsTheGameAtZeroNotBelow) {
  startGame();
  keepStageRunning();
  for (int i = 0; i < 10; ++i) frame();
  deadlineMs = clockMs() + 4000;
  frame();
  clockRunning = 0;  // as when the last required enemy is destroyed with items still falling
  itemsDropped = 1;
  frame();
  ASSERT_EQ(gameState, STATE_STAGE);
  deadlineMs -= 10000;  // a collision penalty
  frame();
  EXPECT_EQ(gameState, STATE_GAME_OVER);
  EXPECT_EQ(remainingMs, 0);
}
