// game_state.h: the flat state machine of a game: which step runs each frame,
// stage numbering and routes, the music rule, the clear and game-over tests and
// the title, game-over and ending screens. The frame loop runs one step per frame.
#pragma once

#include <cstdint>

enum GameState : int32_t {
  STATE_INIT = 0,           // one frame: prepares a new game, goes to the title
  STATE_TITLE = 1,
  STATE_START = 2,          // one frame: starts a game
  STATE_STAGE = 3,
  STATE_GAME_OVER = 4,
  STATE_STAGE_CLEAR = 5,
  STATE_NEXT_STAGE = 6,     // one frame: sets up the next stage
  STATE_WEAPON_CHOICE = 7,
  STATE_BOSS_STAGE = 8,
  STATE_ENDING = 10,
  STATE_AREA_SELECT = 11,
};

constexpr int32_t TITLE_ACCEPT_FRAMES = 30;  // the title takes button 10 from this frame on
constexpr int32_t GAME_OVER_FRAMES = 420;
constexpr int32_t ENDING_FRAMES = 300;
constexpr int32_t MUSIC_STOPPED = 0, MUSIC_PLAYING = 1, MUSIC_PAUSED = 2;

extern int32_t gameState;       // current GameState
extern int32_t stageNo;         // area x 10 + stage 1..5
extern uint32_t areaFlags;      // route bit set; lowest set bit names the route letter
extern int32_t scrollSpeed;     // star-field speed: 1, 2 past half-way, 3 on clear and boss stages
extern int32_t currentMusic;    // track last started by switchMusic; 0 none
extern int32_t musicState;      // MUSIC_STOPPED, MUSIC_PLAYING, MUSIC_PAUSED
extern int32_t enemiesToClear;  // enemies the stage requires
extern int32_t enemiesCleared;  // required enemies destroyed so far
extern int32_t itemsDropped;    // items released this stage
extern int32_t itemsSettled;    // items collected or lost this stage

void switchMusic(int32_t track);  // start a track looping (0: resume the paused one)
void stopMusic();
void pauseCheck();                // a fresh press of button 10 opens the pause menu
void setGameState(int32_t state); // a transition: state and stateFrame = 0
void runStateStep();              // the step of the current gameState

void stepInit();
void stepTitle();
void stepStart();
void stepStage();
void stepGameOver();
void stepStageClear();
void stepNextStage();
void stepWeaponChoice();
void stepBossStage();
void stepEnding();
void stepAreaSelect();

void resetGameStateModule();
