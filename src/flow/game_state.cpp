#include "flow/game_state.h"

int32_t gameState, stageNo;
uint32_t areaFlags;
int32_t scrollSpeed, currentMusic, musicState, enemiesToClear, enemiesCleared, itemsDropped, itemsSettled;

void switchMusic(int32_t) {}
void stopMusic() {}
void pauseCheck() {}
void setGameState(int32_t) {}
void runStateStep() {}
void stepInit() {}
void stepTitle() {}
void stepStart() {}
void stepStage() {}
void stepGameOver() {}
void stepStageClear() {}
void stepNextStage() {}
void stepWeaponChoice() {}
void stepBossStage() {}
void stepEnding() {}
void stepAreaSelect() {}
void resetGameStateModule() {
  gameState = stageNo = 0;
  areaFlags = 0;
  scrollSpeed = currentMusic = musicState = enemiesToClear = enemiesCleared = itemsDropped = itemsSettled = 0;
}
