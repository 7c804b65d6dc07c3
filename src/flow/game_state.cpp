// The flat state machine of a game. Each frame the frame loop runs the step of
// the current state; a step calls the other modules' update-and-draw routines in
// a fixed order (later routines draw on top) and decides the transitions.
#include "flow/game_state.h"

#include <cstdio>

#include "enemy/bosses.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_drawing.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_reset.h"
#include "flow/input.h"
#include "flow/options_screen.h"
#include "flow/pause_menu.h"
#include "flow/shake.h"
#include "flow/stage_clear.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/records.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/game_texts.h"
#include "view/popups.h"
#include "view/side_panels.h"
#include "view/text.h"

int32_t gameState, stageNo;
uint32_t areaFlags;
int32_t scrollSpeed, currentMusic, musicState, enemiesToClear, enemiesCleared, itemsDropped, itemsSettled;

namespace {
constexpr int32_t LAST_STAGE = 25;
constexpr int32_t TITLE_BLINK_PERIOD = 60;
constexpr int32_t TITLE_BLINK_ON_UNTIL = 30;  // shown while stateFrame mod 60 is 0..30

// Time is up: the fighter stops, the music stops and the game-over screen follows.
void endGameOnTimeUp() {
  clockRunning = 0;
  player.alive = 0;
  stopMusic();
  setGameState(STATE_GAME_OVER);
}

// The clock stops the moment the required enemies are gone; the stage ends once
// every dropped item has also been collected or lost.
void testStageClear() {
  if (enemiesCleared == enemiesToClear) {
    clockRunning = 0;
    if (itemsSettled == itemsDropped) setGameState(STATE_STAGE_CLEAR);
  }
}

// The clock, the side panels and the floating texts of every screen after a stage.
void clockAndPanels() {
  updateClock();
  drawSidePanels();
  drawEquipmentPanel();
  updatePopups();
}
}  // namespace

void switchMusic(int32_t track) {
  if (track == 0) {
    if (musicState == MUSIC_PAUSED) {
      sndPlay(currentMusic, SND_LOOP, 0);
      musicState = MUSIC_PLAYING;
    }
    return;
  }
  if (track == currentMusic && musicState == MUSIC_PLAYING) return;
  if (musicState != MUSIC_STOPPED) sndStop(currentMusic);
  sndPlay(track, SND_LOOP, 1);
  currentMusic = track;
  musicState = MUSIC_PLAYING;
}

void stopMusic() {
  sndStop(currentMusic);
  currentMusic = 0;
  musicState = MUSIC_STOPPED;
}

void pauseCheck() {
  if (isPressedFresh(BTN_10)) openPause();
}

void setGameState(int32_t state) {
  gameState = state;
  stateFrame = 0;
}

void runStateStep() {
  switch (gameState) {
    case STATE_INIT: stepInit(); break;
    case STATE_TITLE: stepTitle(); break;
    case STATE_START: stepStart(); break;
    case STATE_STAGE: stepStage(); break;
    case STATE_GAME_OVER: stepGameOver(); break;
    case STATE_STAGE_CLEAR: stepStageClear(); break;
    case STATE_NEXT_STAGE: stepNextStage(); break;
    case STATE_WEAPON_CHOICE: stepWeaponChoice(); break;
    case STATE_BOSS_STAGE: stepBossStage(); break;
    case STATE_ENDING: stepEnding(); break;
    case STATE_AREA_SELECT: stepAreaSelect(); break;
    default: {
      // A state nobody runs would leave the game on a blank screen for good.
      char line[80];
      std::snprintf(line, sizeof line, "unknown game state %d: back to the title", static_cast<int>(gameState));
      dbgPrint(line);
      setGameState(STATE_INIT);
      break;
    }
  }
}

void stepInit() {
  resetGame(RESET_NEW_GAME);
  deadlineMs = 0;
  setGameState(STATE_TITLE);
}

void stepTitle() {
  if (optionsOnTitle()) return;  // the options screen, while it is open, instead of the title
  if (stateFrame == 1) switchMusic(bgmTitle);
  int w = 0, h = 0;
  gfxImageSize(imgTitle, &w, &h);
  gfxDrawImage(toInt(640 - w * 0.5 + worldOffsetX()), toInt(232 - h * 0.5 + worldOffsetY()), imgTitle, 1);
  if (stateFrame % TITLE_BLINK_PERIOD <= TITLE_BLINK_ON_UNTIL)
    drawText(640, 540, colMaroon, colRed, font40, 1, gameText(TEXT_TITLE_PROMPT), 0);
  drawTitleRecords();
  if (stateFrame >= TITLE_ACCEPT_FRAMES && isPressed(BTN_10)) {
    stopMusic();
    sndPlay(seStart, SND_ONCE, 1);
    setGameState(STATE_START);
  }
}

void stepStart() {
  resetGame(RESET_NEW_GAME);  // in this state it also sets stage 11 and route A
  loadStageFile();
  setGameState(STATE_STAGE);
}

void stepStage() {
  if (stateFrame == 1) switchMusic(bgmStage);
  updateItems();
  updateExplosions();
  updateEnemies();
  updateShots();
  updatePlayer();
  drawEnemies();
  drawProjectiles();
  drawBossFlash();
  updateParticles();
  updateClock();
  drawSidePanels();
  drawEquipmentPanel();
  updatePopups();
  drawHitBoxes();
  pauseCheck();
  // A started clock (deadline not 0) with no time left ends the game; a penalty
  // may have moved the deadline below the clock's zero.
  if (deadlineMs != 0 && remainingMs <= 0)
    endGameOnTimeUp();
  else
    testStageClear();
}

void stepGameOver() {
  updateItems();
  updateExplosions();
  updateEnemies();
  updateShots();
  drawEnemies();
  drawProjectiles();
  drawBossFlash();
  updateParticles();
  drawSidePanels();
  drawEquipmentPanel();
  updatePopups();
  drawHitBoxes();
  pauseCheck();
  if (stateFrame <= 1) {
    sndPlay(seGameOver, SND_ONCE, 1);
  } else if (stateFrame < GAME_OVER_FRAMES) {
    drawText(640, 360, colMaroon, colRed, font40, 1, gameText(TEXT_GAME_OVER), 0);
  } else {
    setGameState(STATE_INIT);
  }
}

void stepStageClear() {
  scrollSpeed = 3;
  clockAndPanels();
  updateStageClear();
  pauseCheck();
}

void stepNextStage() {
  drawSidePanels();
  drawEquipmentPanel();
  resetGame(RESET_NEXT_STAGE);
  stateFrame = 0;
  if (stageNo == LAST_STAGE) {
    clockRunning = 0;
    stopMusic();
    setGameState(STATE_ENDING);
  } else if (stageNo % 10 == 5) {
    stageNo = ((stageNo + 10) / 10) * 10 + 1;  // the first stage of the next area: 15 becomes 21
    loadStageFile();
    buildRewardPool(stageNo / 10);
    setGameState(STATE_STAGE);
  } else {
    const int32_t old = stageNo;
    stageNo += 1;
    if (old % 10 == 4) {
      loadBossFile();
      setGameState(STATE_BOSS_STAGE);
    } else {
      loadStageFile();
      setGameState(STATE_STAGE);
    }
  }
}

void stepWeaponChoice() {
  clockAndPanels();
  if (offerCount > 0) updateWeaponChoice();
  pauseCheck();
}

void stepBossStage() {
  scrollSpeed = 3;
  if (stateFrame == 1) switchMusic(bgmStage);
  updateItems();
  updateExplosions();
  updateEnemies();
  updateShots();
  if (stageNo == 15)
    updateBoss15();
  else if (stageNo == LAST_STAGE)
    updateBoss25();
  updatePlayer();
  drawEnemies();
  drawProjectiles();
  drawBossFlash();
  updateParticles();
  updateClock();
  drawSidePanels();
  drawEquipmentPanel();
  updatePopups();
  drawHitBoxes();
  pauseCheck();
  if (remainingMs <= 0)
    endGameOnTimeUp();
  else
    testStageClear();
}

void stepEnding() {
  if (stateFrame == 1) switchMusic(bgmEnding);
  clockAndPanels();
  if (stateFrame < ENDING_FRAMES) {
    drawText(640, 300, colGray, colWhite, font40, 1, gameText(TEXT_ENDING), 0);
  } else {
    stopMusic();
    setGameState(STATE_INIT);
  }
  pauseCheck();
}

void stepAreaSelect() {
  clockAndPanels();
  updateAreaSelect();
  pauseCheck();
}

void resetGameStateModule() {
  gameState = stageNo = 0;
  areaFlags = 0;
  scrollSpeed = currentMusic = musicState = enemiesToClear = enemiesCleared = itemsDropped = itemsSettled = 0;
}
