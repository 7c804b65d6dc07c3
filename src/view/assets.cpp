#include "view/assets.h"

#include <cstdio>

KitColour colWhite, colRed, colMaroon, colDarkMaroon, colLime, colGreen, colDarkGreen, colBlue, colNavy,
    colDarkNavy, colBlackNavy, colYellow, colMagenta, colCyan, colOrange, colGray, colDarkGray, colBrick,
    colRaspberry;
KitColour starColours[STAR_COLOUR_COUNT];
int32_t font40, font30, font20, font15, font10;
int32_t imgFighter;
int32_t imgShot[SHOT_IMAGE_COUNT];
int32_t imgEnemy[ENEMY_IMAGE_COUNT];
int32_t imgBoss[BOSS_IMAGE_COUNT];
int32_t imgEnemyShot[ENEMY_SHOT_IMAGE_COUNT];
int32_t imgItem[ITEM_IMAGE_COUNT];
int32_t imgEquip[EQUIP_IMAGE_COUNT];
int32_t imgExplosion, imgBackdrop, imgTitle;
int32_t bgmTitle, bgmStage, bgmEnding;
int32_t seCursor, seDecide, seWeaponGet, seRefuse, seShotFront, seShotSide, seShotBack, seShotMissile, seShotBomb,
    seBombBurst, seLaser, seEnemyFire, seBossFire1, seBossFire2, seHit, seExplosion, seBigExplosion, seBlocked,
    seStrike, seItemGet, seStageClear, seTimeGain, sePenalty, seStart, seGameOver, sePause;

const SoundEntry SOUND_CATALOGUE[SOUND_COUNT] = {};

void numberedFileName(const char* pattern, int index, char* out, int outSize) {
  if (outSize > 0) out[0] = '\0';
}
void initPalette() {}
void loadAssets() {}
void resetAssets() {}
