// The game's state machine through whole frames on the headless kit: the table
// of transitions, a walk through both areas, the pause menu's way back to the
// title, and the music rule.
#include "support/test_support.h"

#include <string>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/pause_menu.h"
#include "flow/stage_clear.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "view/assets.h"

namespace {
// Program started, first frame run: the title with stateFrame 0.
void bootToTitle() {
  // Starts from a fresh world; the one frame after startUp takes STATE_INIT to the title.
  freshWorld();
  ASSERT_EQ(startUp(), 0);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_TITLE);
}

// From the title into the first frame of stage 11 (not yet run).
void startGame() {
  // The title ignores button 10 until TITLE_ACCEPT_FRAMES have run. One frame with it pressed goes
  // to STATE_START, and the button is released before the start frame, which moves to the stage
  // with stateFrame 0.
  bootToTitle();
  stepFrames(TITLE_ACCEPT_FRAMES);
  holdButtons(BTN_10);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_START);
  holdButtons(0);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_STAGE);
  ASSERT_EQ(stateFrame, 0);
}

// Keeps a stage running for as long as a test needs: no enemies to meet, one
// required enemy that never comes.
void keepStageRunning() {
  // With an empty enemy table and one required enemy that is never counted as cleared, the clear
  // condition never holds, so only the clock can end the stage.
  resetEnemyTable();
  enemiesToClear = 1;
  enemiesCleared = 0;
}

// Counts the recorded fontDrawText calls with exactly this text. The tests clear the records just
// before the frame they check, and a text that is shown is expected twice.
int countText(const char* text) {
  int n = 0;
  for (const HlDraw& d : hlDraws())
    if (d.op == "fontDrawText" && d.text == text) ++n;
  return n;
}

// Runs frames until the state changes (at most `limit`); the frames run.
int framesUntilStateLeaves(int32_t state, int limit) {
  int n = 0;
  while (gameState == state && n < limit) {
    stepFrames(1);
    ++n;
  }
  return n;
}
}  // namespace

// Each case boots a fresh title, then overwrites the state, frame count, stage, counters and
// clock, and runs exactly one frame. The step adds one to stateFrame first, so a frameBefore of 29
// is the title seeing frame 30, and 419 is game over seeing frame 420.
TEST(GameStates, TransitionTable) {
  // FRESH_10 is held only before the frame, which then sees a new press. HELD_10 also runs
  // updateInput first, so by the frame the button is already down.
  enum Buttons { NONE, FRESH_10, HELD_10 };
  struct Case {
    const char* name;
    int32_t state;
    int32_t frameBefore;  // stateFrame before the frame; the step sees one more
    int32_t stage;
    int32_t toClear, cleared, dropped, settled;
    bool timeUp;
    Buttons buttons;
    int32_t expectState;
    int32_t expectStage;
  };
  // A stage clears once cleared has reached toClear and settled has reached dropped, and a time up
  // wins over a clear. The cases trace the route: 12 to 13, 14 to boss 15, 15 to 21, 21 to 22, 24
  // to boss 25, and 25 to the ending. At stage 25 the clear skips the weapon choice.
  const Case cases[] = {
      {"init goes to the title", STATE_INIT, 5, 0, 0, 0, 0, 0, false, NONE, STATE_TITLE, 0},
      {"title before frame 30 ignores button 10", STATE_TITLE, 28, 0, 0, 0, 0, 0, false, FRESH_10, STATE_TITLE, 0},
      {"title from frame 30 takes button 10", STATE_TITLE, 29, 0, 0, 0, 0, 0, false, FRESH_10, STATE_START, 0},
      {"title needs a press, not a held button", STATE_TITLE, 40, 0, 0, 0, 0, 0, false, HELD_10, STATE_TITLE, 0},
      {"title without button 10", STATE_TITLE, 200, 0, 0, 0, 0, 0, false, NONE, STATE_TITLE, 0},
      {"start goes to stage 11", STATE_START, 0, 24, 0, 0, 0, 0, false, NONE, STATE_STAGE, 11},
      {"stage: time up", STATE_STAGE, 50, 12, 5, 1, 0, 0, true, NONE, STATE_GAME_OVER, 12},
      {"stage: time up beats the clear", STATE_STAGE, 50, 12, 5, 5, 0, 0, true, NONE, STATE_GAME_OVER, 12},
      {"stage: enemies left", STATE_STAGE, 50, 12, 5, 4, 0, 0, false, NONE, STATE_STAGE, 12},
      {"stage: items still falling", STATE_STAGE, 50, 12, 5, 5, 2, 1, false, NONE, STATE_STAGE, 12},
      {"stage: cleared", STATE_STAGE, 50, 12, 5, 5, 2, 2, false, NONE, STATE_STAGE_CLEAR, 12},
      {"boss stage: time up", STATE_BOSS_STAGE, 50, 15, 1, 0, 0, 0, true, NONE, STATE_GAME_OVER, 15},
      {"boss stage: cleared", STATE_BOSS_STAGE, 50, 15, 1, 1, 0, 0, false, NONE, STATE_STAGE_CLEAR, 15},
      {"game over shows until frame 420", STATE_GAME_OVER, 418, 12, 0, 0, 0, 0, false, NONE, STATE_GAME_OVER, 12},
      {"game over ends at frame 420", STATE_GAME_OVER, 419, 12, 0, 0, 0, 0, false, NONE, STATE_INIT, 12},
      {"stage clear hands over to the choice", STATE_STAGE_CLEAR, 119, 12, 0, 0, 0, 0, false, NONE,
       STATE_WEAPON_CHOICE, 12},
      {"after 25 the clear goes straight on", STATE_STAGE_CLEAR, 119, 25, 0, 0, 0, 0, false, NONE,
       STATE_NEXT_STAGE, 25},
      {"next stage in the area", STATE_NEXT_STAGE, 0, 12, 0, 0, 0, 0, false, NONE, STATE_STAGE, 13},
      {"14 leads to the boss", STATE_NEXT_STAGE, 0, 14, 0, 0, 0, 0, false, NONE, STATE_BOSS_STAGE, 15},
      {"15 leads to 21, not 16", STATE_NEXT_STAGE, 0, 15, 0, 0, 0, 0, false, NONE, STATE_STAGE, 21},
      {"21 leads to 22", STATE_NEXT_STAGE, 0, 21, 0, 0, 0, 0, false, NONE, STATE_STAGE, 22},
      {"24 leads to the final boss", STATE_NEXT_STAGE, 0, 24, 0, 0, 0, 0, false, NONE, STATE_BOSS_STAGE, 25},
      {"25 leads to the ending", STATE_NEXT_STAGE, 0, 25, 0, 0, 0, 0, false, NONE, STATE_ENDING, 25},
      {"ending shows until frame 300", STATE_ENDING, 298, 25, 0, 0, 0, 0, false, NONE, STATE_ENDING, 25},
      {"ending ends at frame 300", STATE_ENDING, 299, 25, 0, 0, 0, 0, false, NONE, STATE_INIT, 25},
  };
  for (const Case& c : cases) {
    bootToTitle();
    // Area flag 1 is used for stages up to 20 and 2 above, so the stage and the route agree.
    areaFlags = c.stage > 20 ? 2 : 1;
    if (c.buttons == HELD_10) {
      holdButtons(BTN_10);
      updateInput();
    }
    if (c.buttons == FRESH_10) holdButtons(BTN_10);
    gameState = c.state;
    stateFrame = c.frameBefore;
    stageNo = c.stage;
    resetEnemyTable();
    enemiesToClear = c.toClear;
    enemiesCleared = c.cleared;
    itemsDropped = c.dropped;
    itemsSettled = c.settled;
    clockRunning = 1;
    // A deadline 500 ms in the past makes the running clock read as run out.
    deadlineMs = c.timeUp ? clockMs() - 500 : 0;
    // The clear screen and the ending run with the clock stopped, as the game enters them.
    if (c.state == STATE_STAGE_CLEAR || c.state == STATE_ENDING) clockRunning = 0;
    EXPECT_NE(stepFrames(1), FRAME_WINDOW_CLOSED) << c.name;
    EXPECT_EQ(gameState, c.expectState) << c.name;
    EXPECT_EQ(stageNo, c.expectStage) << c.name;
    EXPECT_EQ(pauseState, 0) << c.name;
    if (c.expectState != c.state) {
      EXPECT_EQ(stateFrame, 0) << c.name << ": a transition restarts the state's frame count";
    }
  }
}

// A STATE_START frame overwrites stage 23 and area flag 4 with stage 11 and flag 1, and revives
// the player.
TEST(GameStates, StartingAGameSetsTheFirstStageAndRoute) {
  bootToTitle();
  stageNo = 23;
  areaFlags = 4;
  gameState = STATE_START;
  stepFrames(1);
  EXPECT_EQ(stageNo, 11);
  EXPECT_EQ(areaFlags, 1u);
  EXPECT_EQ(player.alive, 1);
}

TEST(GameStates, TitleScreen) {
  bootToTitle();
  // The prompt blinks with a 60-frame period: shown at stateFrame mod 60 = 0..30.
  struct Case {
    int32_t seen;
    bool shown;
  };
  for (Case c : {Case{1, true}, Case{30, true}, Case{31, false}, Case{59, false}, Case{60, true}, Case{90, true},
                 Case{91, false}}) {
    // stateFrame is set one below, so the frame itself sees the value in seen.
    stateFrame = c.seen - 1;
    hlClearRecords();
    stepFrames(1);
    EXPECT_EQ(countText("Press Space Key or 10 Button") == 2, c.shown) << c.seen;
  }
  // The title picture centred on (640, 232).
  int w = 0, h = 0;
  gfxImageSize(imgTitle, &w, &h);
  ASSERT_GT(w, 0);
  bool found = false;
  for (const HlDraw& d : hlDraws()) {
    if (d.op != "gfxDrawImage") continue;
    found = true;
    // The top-left corner is the centre minus half the picture, truncated to int: a width of 801
    // gives 640 - 400.5 = 239.5, drawn at 239.
    EXPECT_EQ(d.a[0], static_cast<int>(640 - w * 0.5));
    EXPECT_EQ(d.a[1], static_cast<int>(232 - h * 0.5));
    EXPECT_EQ(d.a[2], imgTitle);
    EXPECT_EQ(d.a[3], 1);
  }
  EXPECT_TRUE(found);
  // Accepting: title music stops, the start sound plays.
  stateFrame = 40;
  holdButtons(BTN_10);
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_START);
  EXPECT_FALSE(hlSoundPlaying(bgmTitle));
  EXPECT_EQ(musicState, MUSIC_STOPPED);
  EXPECT_EQ(hlCountPlays(seStart), 1);
}

TEST(GameStates, Button10HeldFromTheTitleIntoTheFirstStageFrameDoesNotPause) {
  bootToTitle();
  stepFrames(TITLE_ACCEPT_FRAMES);
  holdButtons(BTN_10);
  stepFrames(2);  // the title takes it, then the start frame
  ASSERT_EQ(gameState, STATE_STAGE);
  keepStageRunning();
  holdButtons(BTN_10 | BTN_9);  // 9: a wrong pause would end in the pause loop instead of hanging
  // FRAME_QUIT with pauseState 0 and no pause sound shows the frame ended without opening the
  // pause, and stateFrame 1 shows that the stage frame itself ran.
  EXPECT_EQ(stepFrames(1), FRAME_QUIT);
  EXPECT_EQ(pauseState, 0);
  EXPECT_EQ(hlCountPlays(sePause), 0);
  EXPECT_EQ(stateFrame, 1);
}

TEST(GameStates, GameOverScreen) {
  startGame();
  keepStageRunning();
  stepFrames(5);
  // A deadline 1 ms in the past ends the stage on the next frame.
  deadlineMs = clockMs() - 1;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_GAME_OVER);
  EXPECT_EQ(player.alive, 0);
  EXPECT_EQ(clockRunning, 0);
  hlClearRecords();
  // The first game-over frame plays the sound and draws no text; from the second frame on, the
  // text is drawn and the sound is not played again.
  stepFrames(1);
  EXPECT_EQ(hlCountPlays(seGameOver), 1) << "on the first frame";
  EXPECT_EQ(countText("GAME OVER"), 0);
  hlClearRecords();
  stepFrames(1);
  EXPECT_EQ(countText("GAME OVER"), 2);
  EXPECT_EQ(hlCountPlays(seGameOver), 0);
  // Two game-over frames have already run, and 418 more reach stateFrame 420, where the state
  // leaves for STATE_INIT.
  EXPECT_EQ(framesUntilStateLeaves(STATE_GAME_OVER, 1000), 418);
  EXPECT_EQ(gameState, STATE_INIT);
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_TITLE);
}

TEST(GameStates, EndingScreen) {
  bootToTitle();
  stageNo = 25;
  areaFlags = 2;
  gameState = STATE_NEXT_STAGE;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_ENDING);
  EXPECT_EQ(clockRunning, 0);
  hlClearRecords();
  stepFrames(1);
  EXPECT_EQ(countText("Thank you for Playing\n\nまだまだ開発は続くんじゃ"), 2);
  // One frame already ran, so 299 more make the 300 after which the ending leaves.
  EXPECT_EQ(framesUntilStateLeaves(STATE_ENDING, 1000), 299);
  EXPECT_EQ(gameState, STATE_INIT);
  EXPECT_EQ(musicState, MUSIC_STOPPED);
}

TEST(GameStates, AreaOneThroughTheChoiceAndSelectScreensIntoAreaTwo) {
  startGame();
  stageNo = 15;
  gameState = STATE_STAGE_CLEAR;
  stateFrame = 0;
  clockRunning = 0;
  // Entered at stateFrame 0, the clear screen runs 120 frames before the weapon choice, matching
  // the table's case at 119.
  EXPECT_EQ(framesUntilStateLeaves(STATE_STAGE_CLEAR, 200), 120);
  ASSERT_EQ(gameState, STATE_WEAPON_CHOICE);
  EXPECT_GT(offerCount, 0);
  // The shop: down to "NEXT STAGE", then confirm.
  stepFrames(15);
  holdButtons(BTN_DOWN);
  stepFrames(1);
  holdButtons(0);
  stepFrames(1);
  holdButtons(BTN_3);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_AREA_SELECT) << "after an area's boss stage the route is chosen";
  holdButtons(0);
  // The lower route: area 2 letter C.
  stepFrames(15);
  holdButtons(BTN_DOWN);
  stepFrames(1);
  holdButtons(0);
  stepFrames(1);
  holdButtons(BTN_3);
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_NEXT_STAGE);
  holdButtons(0);
  // One frame of STATE_NEXT_STAGE leads from 15 to 21; area flag 4 is what the lower route sets,
  // shown as letter C.
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_STAGE);
  EXPECT_EQ(stageNo, 21);
  EXPECT_EQ(areaFlags, 4u);
  EXPECT_EQ(areaLetter(), 'C');
}

TEST(GameStates, LastStageGoesToTheEndingWithoutAWeaponChoice) {
  startGame();
  stageNo = 25;
  areaFlags = 2;
  gameState = STATE_STAGE_CLEAR;
  stateFrame = 0;
  clockRunning = 0;
  bool sawChoice = false;
  // Up to 200 frames are run, noting any frame that lands on the weapon choice on the way to the
  // ending.
  for (int i = 0; i < 200 && gameState != STATE_ENDING; ++i) {
    stepFrames(1);
    if (gameState == STATE_WEAPON_CHOICE) sawChoice = true;
  }
  EXPECT_EQ(gameState, STATE_ENDING);
  EXPECT_FALSE(sawChoice);
}

TEST(GameStates, PauseMenuBackToTitle) {
  startGame();
  keepStageRunning();
  stepFrames(3);
  stageNo = 13;
  // The stage's pause check opens the menu; the loop's iterations are driven one by one.
  openPause();
  // Button 2, read in one loop step, sets the pause state to 2 and puts the game in STATE_INIT
  // with a fresh frame count before the step returns.
  holdButtons(BTN_2);
  EXPECT_EQ(pauseLoopStep(), FRAME_GO_ON);
  EXPECT_EQ(pauseState, 2);
  EXPECT_EQ(gameState, STATE_INIT);
  EXPECT_EQ(stateFrame, 0);
  // With pauseState at 2 the loop returns FRAME_GO_ON. The next frame takes STATE_INIT to the
  // title and clears the pause, and the one after that has the title track playing in place of the
  // stage track.
  EXPECT_EQ(runPauseLoop(), FRAME_GO_ON);
  holdButtons(0);
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(pauseState, 0);
  stepFrames(1);
  EXPECT_TRUE(hlSoundPlaying(bgmTitle));
  EXPECT_FALSE(hlSoundPlaying(bgmStage));
}

TEST(GameStates, UnknownStateReturnsToTheTitle) {
  bootToTitle();
  // An unknown state value is logged and replaced by STATE_INIT, and the next frame reaches the
  // title.
  gameState = 9;
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_INIT);
  EXPECT_FALSE(hlLog().empty());
  stepFrames(1);
  EXPECT_EQ(gameState, STATE_TITLE);
}

TEST(Music, SwitchingRule) {
  freshWorldWithAssets();
  struct Step {
    int32_t track;  // 0: resume
    int32_t stateBefore;
    int32_t expectPlays;  // sndPlay calls made
    int32_t expectStops;
    int32_t expectState;
  };
  // Each row starts from currentMusic = bgmStage in the given music state.
  const Step steps[] = {
      {bgmStage, MUSIC_PLAYING, 0, 0, MUSIC_PLAYING},  // keeps playing
      {bgmStage, MUSIC_PAUSED, 1, 1, MUSIC_PLAYING},   // restarted from the start
      {bgmTitle, MUSIC_PLAYING, 1, 1, MUSIC_PLAYING},
      {bgmTitle, MUSIC_STOPPED, 1, 0, MUSIC_PLAYING},
      {0, MUSIC_PAUSED, 1, 0, MUSIC_PLAYING},          // resumed without rewinding
      {0, MUSIC_PLAYING, 0, 0, MUSIC_PLAYING},
      {0, MUSIC_STOPPED, 0, 0, MUSIC_STOPPED},
  };
  // Read together, the rows give the rule. The same track playing is left alone. A paused track,
  // or another track, is stopped and played from the start. From stopped, a new track plays with
  // no stop. A resume (0) plays the current track without rewinding only when it is paused.
  for (const Step& s : steps) {
    currentMusic = bgmStage;
    musicState = s.stateBefore;
    hlClearRecords();
    switchMusic(s.track);
    int plays = 0, stops = 0;
    for (const HlSound& r : hlSounds()) {
      if (r.op == "sndPlay") {
        ++plays;
        EXPECT_EQ(r.mode, SND_LOOP);
        // Every play is looped. A resume replays bgmStage without rewinding, and any other call
        // plays the requested track from the start.
        EXPECT_EQ(r.fromStart, s.track == 0 ? 0 : 1);
        EXPECT_EQ(r.sound, s.track == 0 ? bgmStage : s.track);
      }
      if (r.op == "sndStop") {
        ++stops;
        EXPECT_EQ(r.sound, bgmStage);
      }
    }
    EXPECT_EQ(plays, s.expectPlays) << s.track << "/" << s.stateBefore;
    EXPECT_EQ(stops, s.expectStops) << s.track << "/" << s.stateBefore;
    EXPECT_EQ(musicState, s.expectState);
    if (s.track != 0) { EXPECT_EQ(currentMusic, s.track); }
  }
  stopMusic();
  EXPECT_EQ(currentMusic, 0);
  EXPECT_EQ(musicState, MUSIC_STOPPED);
}

TEST(Music, StageTrackStartsOnceFromElevenIntoTwentyOneAndStopsAtGameOver) {
  startGame();
  // Stages 11 to 14, the boss stage 15 and stage 21, each run for a few frames.
  for (int32_t stage : {11, 12, 13, 14, 15, 21}) {
    keepStageRunning();
    EXPECT_EQ(stageNo, stage);
    stepFrames(3);
    EXPECT_EQ(gameState, stage == 15 ? STATE_BOSS_STAGE : STATE_STAGE);
    EXPECT_TRUE(hlSoundPlaying(bgmStage)) << stage;
    gameState = STATE_NEXT_STAGE;  // as if cleared and through the screens after it
    // After boss stage 15 the area flag becomes 2, so the next stage is 21.
    if (stage == 15) areaFlags = 2;
    stepFrames(1);
  }
  EXPECT_EQ(hlCountPlays(bgmStage), 1) << "started once, never restarted";
  keepStageRunning();
  stepFrames(2);
  deadlineMs = clockMs() - 1;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_GAME_OVER);
  EXPECT_FALSE(hlSoundPlaying(bgmStage));
  EXPECT_EQ(musicState, MUSIC_STOPPED);
  framesUntilStateLeaves(STATE_GAME_OVER, 1000);
  stepFrames(2);
  ASSERT_EQ(gameState, STATE_TITLE);
  // The count covers the whole test: once at boot and once after game over.
  EXPECT_EQ(hlCountPlays(bgmTitle), 2) << "the title track starts again";
  EXPECT_TRUE(hlSoundPlaying(bgmTitle));
}

TEST(Music, EndingTrackAndBackToTheTitle) {
  startGame();
  keepStageRunning();
  stepFrames(2);
  stageNo = 25;
  gameState = STATE_NEXT_STAGE;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_ENDING);
  EXPECT_FALSE(hlSoundPlaying(bgmStage)) << "entering the ending stops the stage track";
  // The ending track starts on the frame after the ending is entered.
  stepFrames(1);
  EXPECT_TRUE(hlSoundPlaying(bgmEnding));
  framesUntilStateLeaves(STATE_ENDING, 1000);
  EXPECT_FALSE(hlSoundPlaying(bgmEnding));
  stepFrames(2);
  EXPECT_TRUE(hlSoundPlaying(bgmTitle));
}
