// The pause menu: what opening it does, and its loop driven one iteration at a
// time: resume, back to the title, the overlay toggle, focus loss and quitting.
#include "support/test_support.h"

#include <string>
#include <vector>

#include "enemy/enemy_table.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/pause_menu.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "view/assets.h"

namespace {
// A stage running with its music, no enemies, clock started.
void inStage() {
  freshWorld();
  ASSERT_EQ(startUp(), 0);
  stepFrames(1);
  gameState = STATE_START;
  stepFrames(1);
  resetEnemyTable();
  stepFrames(3);
  enemiesToClear = 1;
  ASSERT_EQ(gameState, STATE_STAGE);
  ASSERT_TRUE(hlSoundPlaying(bgmStage));
}

// Button 10 pressed in a stage frame opens the menu (the frame's pause check).
void openWithButton10() {
  holdButtons(BTN_10);
  updateInput();
  ASSERT_TRUE(isPressedFresh(BTN_10));
  pauseCheck();
  ASSERT_EQ(pauseState, 1);
}
}  // namespace

TEST(PauseMenu, OpeningStopsClockAndMusicAndDrawsTheMenu) {
  inStage();
  hlClearRecords();
  openPause();
  EXPECT_EQ(pauseState, 1);
  EXPECT_EQ(pauseStartMs, clockMs());
  EXPECT_EQ(musicState, MUSIC_PAUSED);
  EXPECT_EQ(currentMusic, bgmStage);
  EXPECT_FALSE(hlSoundPlaying(bgmStage));
  EXPECT_EQ(hlCountPlays(sePause), 1);
  std::vector<std::string> texts;
  for (const HlDraw& d : hlDraws())
    if (d.op == "fontDrawText" && d.colour == colRed) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"PAUSE", "ゲームへ戻る", "  SPACEキー or 10ボタン", "タイトルへ戻る",
                                             "  Xキー or 2ボタン"}));
  // The four lines of the box start at its left edge, one under the other.
  struct Line {
    const char* text;
    int x, y;
  };
  const Line lines[] = {{"ゲームへ戻る", 370, 430},
                        {"  SPACEキー or 10ボタン", 370, 470},
                        {"タイトルへ戻る", 370, 510},
                        {"  Xキー or 2ボタン", 370, 550}};
  for (const Line& line : lines) {
    int found = 0;
    for (const HlDraw& d : hlDraws()) {
      if (d.op != "fontDrawText" || d.colour != colRed || d.text != line.text) continue;
      ++found;
      EXPECT_EQ(d.a[0], line.x) << line.text;
      EXPECT_EQ(d.a[1], line.y) << line.text;
    }
    EXPECT_EQ(found, 1) << line.text;
  }
  int rects = 0;
  for (const HlDraw& d : hlDraws()) {
    if (d.op != "gfxRect") continue;
    ++rects;
    if (rects == 1) {
      EXPECT_EQ(d.a[0], 0);
      EXPECT_EQ(d.a[1], 340);
      EXPECT_EQ(d.a[2], 1280);
      EXPECT_EQ(d.a[3], 380);
      EXPECT_EQ(d.blendMode, BLEND_ALPHA);
      EXPECT_EQ(d.blendValue, 192);
    }
    if (rects == 3) {
      EXPECT_EQ(d.a[4], 0) << "the frame is not filled";
      EXPECT_EQ(d.colour, colMaroon);
      EXPECT_EQ(d.d[0], 3.0);
      EXPECT_EQ(d.blendMode, BLEND_NONE);
    }
  }
  EXPECT_EQ(rects, 3);
}

TEST(PauseMenu, MenuTextsShakeWithThePanelsButTheBoxesDoNot) {
  inStage();
  shakes[SHAKE_PANEL][0].panelOffsetX = -5;
  hlClearRecords();
  drawPauseMenu();
  for (const HlDraw& d : hlDraws()) {
    if (d.op == "fontDrawText" && d.text == "タイトルへ戻る" && d.colour == colRed) { EXPECT_EQ(d.a[0], 365); }
    if (d.op == "gfxRect") { EXPECT_TRUE(d.a[0] == 0 || d.a[0] == 360); }
  }
}

TEST(PauseMenu, Button10HeldDoesNotCloseItAFreshPressDoes) {
  // The opening press began at update 0; the button is released at update `release`
  // and pressed again at update `again`: it closes only if that is 10 or more updates later.
  struct Case {
    int release, again;
    bool closes;
  };
  for (Case c : {Case{30, 1000, false}, Case{2, 5, false}, Case{3, 9, false}, Case{3, 10, true},
                 Case{1, 12, true}}) {
    inStage();
    openWithButton10();
    bool closedEarly = false;
    for (int t = 1; t <= 30 && pauseState == 1; ++t) {
      holdButtons(t < c.release || t == c.again ? BTN_10 : 0);
      EXPECT_EQ(pauseLoopStep(), FRAME_GO_ON);
      if (pauseState != 1 && t != c.again) closedEarly = true;
    }
    EXPECT_FALSE(closedEarly) << c.release << "/" << c.again;
    EXPECT_EQ(pauseState == 2, c.closes) << c.release << "/" << c.again;
  }
}

TEST(PauseMenu, ResumingPlaysTheTrackOnWithoutRewinding) {
  inStage();
  openWithButton10();
  holdButtons(0);
  for (int i = 0; i < 12; ++i) pauseLoopStep();
  hlClearRecords();
  holdButtons(BTN_10);
  pauseLoopStep();
  EXPECT_EQ(pauseState, 2);
  EXPECT_EQ(gameState, STATE_STAGE);
  ASSERT_EQ(hlSounds().size(), 1u);
  EXPECT_EQ(hlSounds()[0].op, "sndPlay");
  EXPECT_EQ(hlSounds()[0].sound, bgmStage);
  EXPECT_EQ(hlSounds()[0].mode, SND_LOOP);
  EXPECT_EQ(hlSounds()[0].fromStart, 0);
  EXPECT_EQ(musicState, MUSIC_PLAYING);
  EXPECT_EQ(runPauseLoop(), FRAME_GO_ON);
  EXPECT_EQ(pauseStartMs, 0);
  holdButtons(0);
  stepFrames(1);
  EXPECT_EQ(pauseState, 0) << "the next complete frame closes it for good";
}

TEST(PauseMenu, Buttons2And10InOneIterationGoToTheTitle) {
  inStage();
  openPause();
  holdButtons(BTN_2 | BTN_10);
  EXPECT_EQ(pauseLoopStep(), FRAME_GO_ON);
  EXPECT_EQ(pauseState, 2);
  EXPECT_EQ(gameState, STATE_INIT);
  EXPECT_EQ(stateFrame, 0);
  EXPECT_EQ(runPauseLoop(), FRAME_GO_ON);
  holdButtons(0);
  stepFrames(2);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_TRUE(hlSoundPlaying(bgmTitle));
  EXPECT_FALSE(hlSoundPlaying(bgmStage));
}

TEST(PauseMenu, Button4TogglesTheOverlayWhileTheMenuStaysOpen) {
  inStage();
  openPause();
  std::vector<int> overlay;
  for (int t = 0; t < 40; ++t) {
    holdButtons(t % 10 == 0 ? BTN_4 : 0);  // a fresh press every 10 updates
    pauseLoopStep();
    if (t % 10 == 0) overlay.push_back(debugOverlay);
  }
  EXPECT_EQ(overlay, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(pauseState, 1);
}

TEST(PauseMenu, FocusLossIgnores2And4And10ButNot9) {
  inStage();
  openPause();
  hlSetActive(0);
  const int32_t state = gameState;
  for (uint32_t b : {BTN_2, BTN_4, BTN_10, BTN_2 | BTN_4 | BTN_10}) {
    holdButtons(0);
    for (int i = 0; i < 10; ++i) pauseLoopStep();
    holdButtons(b);
    EXPECT_EQ(pauseLoopStep(), FRAME_GO_ON);
    EXPECT_EQ(pauseState, 1) << b;
    EXPECT_EQ(debugOverlay, 0) << b;
    EXPECT_EQ(gameState, state) << b;
    EXPECT_EQ(musicState, MUSIC_PAUSED) << b;
  }
  holdButtons(BTN_9);
  int presents = hlPresentCount();
  EXPECT_EQ(runPauseLoop(), FRAME_QUIT);
  EXPECT_EQ(appRunning, 0);
  EXPECT_EQ(hlPresentCount(), presents) << "quits without presenting again";
}

TEST(PauseMenu, EachIterationPresentsWaitsAndPumps) {
  inStage();
  openPause();
  holdButtons(0);
  int presents = hlPresentCount();
  int32_t before = clockMs();
  for (int i = 0; i < 60; ++i) pauseLoopStep();
  EXPECT_EQ(hlPresentCount(), presents + 60);
  EXPECT_NEAR(clockMs() - before, 1000, 17) << "paced at 60 per second";
  hlCloseWindow();
  EXPECT_EQ(pauseLoopStep(), FRAME_WINDOW_CLOSED);
}

TEST(PauseMenu, PausingWhereTheClockNeverStoppedLeavesTheDeadlineAlone) {
  // On the game-over screen the clock is stopped but no stop moment was taken
  // (pauseStartMs 0): closing the menu must not add the whole clock to the deadline.
  inStage();
  deadlineMs = clockMs() - 1;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_GAME_OVER);
  ASSERT_EQ(pauseStartMs, 0);
  const int32_t deadline = deadlineMs;
  openPause();
  EXPECT_EQ(pauseStartMs, 0);
  hlAdvanceClock(5000);
  holdButtons(BTN_10);
  pauseLoopStep();
  EXPECT_EQ(runPauseLoop(), FRAME_GO_ON);
  EXPECT_EQ(deadlineMs, deadline);
}

// The resuming press of button 10 starts a new lock-out: pressed again 9 updates
// later the stage ignores it, 10 updates later the menu opens again.
TEST(PauseMenu, AfterResumingButton10IsLockedOutForTenUpdates) {
  struct Case {
    int again;  // updates after the resuming press
    bool reopens;
  };
  for (Case c : {Case{2, false}, Case{9, false}, Case{10, true}, Case{14, true}}) {
    SCOPED_TRACE("pause pressed again " + std::to_string(c.again) + " updates after resuming");
    inStage();
    openWithButton10();
    holdButtons(0);
    for (int i = 0; i < 12; ++i) pauseLoopStep();
    holdButtons(BTN_10);
    pauseLoopStep();  // the resuming press
    ASSERT_EQ(pauseState, 2);
    ASSERT_EQ(runPauseLoop(), FRAME_GO_ON);
    holdButtons(0);
    for (int u = 1; u < c.again; ++u) ASSERT_EQ(stepFrames(1), FRAME_GO_ON);
    ASSERT_EQ(gameState, STATE_STAGE);
    holdButtons(BTN_10);
    updateInput();
    pauseCheck();
    EXPECT_EQ(pauseState == 1, c.reopens) << "pause state " << pauseState;
  }
}

// Focus lost during a stage: the menu is drawn once and stays on screen while the
// inactive loop only presents; when focus returns the pause loop takes over, and
// after resuming the remaining time is what it was when the window lost focus.
TEST(PauseMenu, FocusReturnsThroughTheInactiveLoopWithTheMenuShownAndTheClockStopped) {
  inStage();
  holdButtons(0);
  stepFrames(30);
  ASSERT_NE(deadlineMs, 0);
  constexpr int INACTIVE_PUMPS = 40;
  hlSetActive(0);
  hlFocusReturnsAfter(INACTIVE_PUMPS, kitMaskFor(BTN_10));
  hlClearRecords();
  const int presents = hlPresentCount();
  const int32_t frame = stateFrame;
  const int32_t clockBefore = clockMs();

  EXPECT_EQ(runFrame(), FRAME_GO_ON);
  const int32_t remainingWhenPaused = remainingMs;
  EXPECT_EQ(stateFrame, frame + 1) << "the inactive and pause loops count no frames";
  EXPECT_EQ(hlCountPlays(sePause), 1);
  EXPECT_EQ(pauseState, 2) << "button 10 on focus return resumes from the pause loop";
  EXPECT_EQ(hlPresentCount(), presents + INACTIVE_PUMPS + 1) << "inactive presents, then one pause-loop iteration";
  EXPECT_GE(clockMs() - clockBefore, INACTIVE_PUMPS * 16) << "each inactive present waits for the next frame";

  // After the menu's last text only presents follow: the frozen frame stays shown.
  const std::vector<HlDraw>& d = hlDraws();
  size_t lastMenuText = 0;
  int pauseTitles = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i].op == "fontDrawText" && d[i].text == "  Xキー or 2ボタン") lastMenuText = i;
    if (d[i].op == "fontDrawText" && d[i].text == "PAUSE") ++pauseTitles;
  }
  EXPECT_EQ(pauseTitles, 2) << "the menu title (shadow and text) drawn once";
  ASSERT_GT(lastMenuText, 0u) << "the pause menu is drawn";
  for (size_t i = lastMenuText + 1; i < d.size(); ++i) EXPECT_EQ(d[i].op, "gfxPresent") << "record " << i;

  holdButtons(0);
  stepFrames(1);
  EXPECT_EQ(pauseState, 0);
  EXPECT_EQ(musicState, MUSIC_PLAYING);
  EXPECT_EQ(remainingMs, remainingWhenPaused) << "the clock did not move while the window was inactive";
}
