// The frame loop on the headless kit: the order of a frame, the per-frame
// counters, focus loss, and the three ways the program stops.
#include "support/test_support.h"

#include <string>

#include "enemy/enemy_table.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/frame_pacer.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/effects.h"

namespace {
// Index of the first recorded draw of an operation, or -1.
int firstDraw(const char* op) {
  // Scans the recorded draws from the start, so the result is the earliest position of that
  // operation; the ordering test compares these positions against each other and against the last
  // draw.
  const auto& d = hlDraws();
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].op == op) return static_cast<int>(i);
  return -1;
}
}  // namespace

class FrameLoopTest : public WorldTest {};

// Quitting with button 9 returns 0 after one present and one kit end; a closed window returns -1
// with no kit end; a kit that fails to start returns -1 before anything is presented.
TEST_F(FrameLoopTest, ExitStatuses) {
  enum Setup { QUIT_BUTTON, WINDOW_CLOSED, KIT_FAILS };
  struct Case {
    const char* name;
    Setup setup;
    int status;
    int presents;
    int kitEnds;
  };
  const Case cases[] = {
      {"button 9 quits after presenting", QUIT_BUTTON, 0, 1, 1},
      {"closing the window ends at once", WINDOW_CLOSED, -1, 1, 0},
      {"a kit that fails to start", KIT_FAILS, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh world, since a held button, a closed window or a failing start
    // would otherwise carry into the next case.
    freshWorld();
    if (c.setup == QUIT_BUTTON) holdButtons(BTN_9);
    if (c.setup == WINDOW_CLOSED) hlCloseWindow();
    if (c.setup == KIT_FAILS) hlFailInit(1);
    EXPECT_EQ(gameMain(), c.status) << c.name;
    EXPECT_EQ(hlPresentCount(), c.presents) << c.name;
    EXPECT_EQ(hlKitEndCount(), c.kitEnds) << c.name;
    if (c.setup == KIT_FAILS) {
      EXPECT_TRUE(hlDraws().empty()) << c.name;
      // The font handle stays 0, so assets are loaded only after the kit has started.
      EXPECT_EQ(font40, 0) << "nothing is loaded when the kit fails";
    }
  }
}

TEST_F(FrameLoopTest, StartUpLoadsEverythingAndStartsAtInit) {
  ASSERT_EQ(startUp(), 0);
  EXPECT_EQ(appRunning, 1);
  EXPECT_NE(colLime, 0u);
  EXPECT_NE(font40, 0);
  EXPECT_EQ(gameState, STATE_INIT);
  // The first stepped frame leaves STATE_INIT for the title, whose counter then reads 0.
  EXPECT_EQ(stepFrames(1), FRAME_GO_ON);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(stateFrame, 0);
}

TEST_F(FrameLoopTest, OneFrameInOrder) {
  ASSERT_EQ(startUp(), 0);
  // The first frame plus one whole group of 60, so the pacer has a completed group and the FPS
  // text is drawn.
  stepFrames(61);  // a completed pacing group, so the FPS text shows
  ASSERT_EQ(gameState, STATE_TITLE);
  hlClearRecords();
  // The frame counts 29 up to 30 before the title step runs, and that step also sees the press of
  // button 10 from this frame's input update.
  stateFrame = 29;
  holdButtons(BTN_10);  // read in this frame's input update, before the title step
  EXPECT_EQ(stepFrames(1), FRAME_GO_ON);
  EXPECT_EQ(gameState, STATE_START) << "the title saw stateFrame 30 and the fresh press";
  const int clear = firstDraw("gfxClear");
  const int fps = firstDraw("dbgDrawText");
  const int title = firstDraw("fontDrawText");
  const int present = firstDraw("gfxPresent");
  EXPECT_EQ(clear, 0);
  EXPECT_LT(clear, fps);
  EXPECT_LT(fps, title) << "the state's drawing lies on top of the FPS text";
  EXPECT_LT(title, present);
  EXPECT_EQ(present, static_cast<int>(hlDraws().size()) - 1);
}

TEST_F(FrameLoopTest, FirstFrameOfAStateSeesOneAndTheCounterStopsAtTheCap) {
  ASSERT_EQ(startUp(), 0);
  // Frame one moves to the title at 0 and frame two counts it to 1; then three frames from one
  // below the cap end exactly at the cap.
  stepFrames(2);
  EXPECT_EQ(stateFrame, 1);
  stateFrame = STATE_FRAME_CAP - 1;
  stepFrames(3);
  EXPECT_EQ(stateFrame, STATE_FRAME_CAP);
}

TEST_F(FrameLoopTest, PerFrameCountersOfTheOtherTables) {
  explosions[0] = {1, FLAG_BOSS_FLASH, 10, 0, 0, 0};
  explosions[5] = {1, FLAG_STRIP, EXPLOSION_AGE_CAP, 0, 0, 0};
  explosions[6] = {1, FLAG_STRIP, EXPLOSION_AGE_CAP + 1, 0, 0, 0};
  explosions[7] = {0, 0, 3, 0, 0, 0};  // free: keeps its value
  weaponCooldown[0] = 2;
  weaponCooldown[6] = 0;
  particles[3].active = 1;
  particles[3].life = 1;
  particles[4].active = 0;
  particles[4].life = 9;
  enemies[2].state = 1;
  enemies[2].safeTimer = 4;
  enemies[3].safeTimer = 4;  // free slot
  // Two calls: the boss-flash explosion ages from 10 to 12, and the strip at the cap stops at cap
  // + 1. A free explosion, an inactive particle and a free enemy slot keep their values, and a
  // weapon cooldown of 0 stays at 0.
  advanceCounters();
  advanceCounters();
  EXPECT_EQ(explosions[0].age, 12);
  EXPECT_EQ(explosions[5].age, EXPLOSION_AGE_CAP + 1);
  EXPECT_EQ(explosions[6].age, EXPLOSION_AGE_CAP + 1) << "an explosion's age stops one above 36000";
  EXPECT_EQ(explosions[7].age, 3);
  EXPECT_EQ(weaponCooldown[0], 0);
  EXPECT_EQ(weaponCooldown[6], 0);
  EXPECT_EQ(particles[3].life, 0);
  EXPECT_EQ(particles[4].life, 9);
  EXPECT_EQ(enemies[2].safeTimer, 2);
  EXPECT_EQ(enemies[3].safeTimer, 4);
  // And the frame runs them once.
  ASSERT_EQ(startUp(), 0);
  stepFrames(2);  // past the reset of the first frame
  // One frame takes this cooldown from 5 to 4, so the counters advance exactly once per frame.
  weaponCooldown[3] = 5;
  stepFrames(1);
  EXPECT_EQ(weaponCooldown[3], 4);
}

TEST_F(FrameLoopTest, PauseClosedDuringTheLoopIsClearedByTheNextCompleteFrame) {
  ASSERT_EQ(startUp(), 0);
  stepFrames(2);
  // A pause state of 2 is cleared to 0 by the next frame, which still presents once.
  pauseState = 2;
  int presents = hlPresentCount();
  stepFrames(1);
  EXPECT_EQ(pauseState, 0);
  EXPECT_EQ(hlPresentCount(), presents + 1);
}

TEST_F(FrameLoopTest, FocusLossOnTheTitlePausesAndClosingTheWindowThenEnds) {
  ASSERT_EQ(startUp(), 0);
  stepFrames(3);
  ASSERT_TRUE(hlSoundPlaying(bgmTitle));
  // With focus lost and the window closed, the one frame opens the pause, stops the title music
  // and plays the pause sound once. It draws the menu, presents once and counts stateFrame once,
  // then reports the closed window without ending the kit.
  hlSetActive(0);
  hlCloseWindow();
  int presents = hlPresentCount();
  int32_t frame = stateFrame;
  EXPECT_EQ(runFrame(), FRAME_WINDOW_CLOSED);
  EXPECT_EQ(pauseState, 1);
  EXPECT_EQ(musicState, MUSIC_PAUSED);
  EXPECT_FALSE(hlSoundPlaying(bgmTitle)) << "the title music stops";
  EXPECT_EQ(hlCountPlays(sePause), 1);
  EXPECT_GT(hlCountDraws("fontDrawText"), 0) << "the pause menu is drawn";
  EXPECT_EQ(hlPresentCount(), presents + 1) << "the inactive loop presents the frozen frame";
  EXPECT_EQ(stateFrame, frame + 1) << "only the frame itself counted";
  EXPECT_EQ(hlKitEndCount(), 0);
}

TEST_F(FrameLoopTest, ClosingTheWindowWhileInactiveGivesStatus255) {
  hlSetActive(0);
  hlCloseWindow();
  // The -1 becomes 255 as an 8-bit exit status.
  EXPECT_EQ(gameMain(), -1);
  EXPECT_EQ(hlKitEndCount(), 0);
}

TEST_F(FrameLoopTest, ClosingTheWindowInThePauseLoopEndsAtOnce) {
  ASSERT_EQ(startUp(), 0);
  stepFrames(3);
  holdButtons(BTN_10);
  pauseState = 1;
  hlCloseWindow();
  // The closed window ends the loop even while button 10 is held.
  EXPECT_EQ(runPauseLoop(), FRAME_WINDOW_CLOSED);
  EXPECT_EQ(hlKitEndCount(), 0);
}

TEST_F(FrameLoopTest, QuitButtonInThePauseLoopQuitsWithoutPresentingAgain) {
  ASSERT_EQ(startUp(), 0);
  stepFrames(3);
  pauseState = 1;
  holdButtons(BTN_9);
  int presents = hlPresentCount();
  EXPECT_EQ(runPauseLoop(), FRAME_QUIT);
  EXPECT_EQ(appRunning, 0);
  EXPECT_EQ(hlPresentCount(), presents);
}

TEST_F(FrameLoopTest, QuitFromThePauseMenuEndsTheProgramWithStatusZero) {
  // Stage running, button 10 opens the menu, button 9 in the loop quits.
  ASSERT_EQ(startUp(), 0);
  stepFrames(2);
  gameState = STATE_STAGE;
  stateFrame = 0;
  // This frame starts the stage. Setting enemiesToClear afterwards keeps it from clearing, and
  // holding both buttons lets button 10 open the pause while the pause loop inside the same frame
  // sees button 9 and quits.
  stepFrames(1);
  enemiesToClear = 1;  // keep the stage going
  holdButtons(BTN_10 | BTN_9);
  EXPECT_EQ(runFrame(), FRAME_QUIT);
  EXPECT_EQ(pauseState, 1);
  EXPECT_EQ(appRunning, 0);
}
