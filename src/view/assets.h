// assets.h: every colour, font, picture and sound the game uses, created once at
// start-up and read by every other module. A handle that failed to load holds -1
// and the kit ignores it.
#pragma once

#include <cstdint>

#include "kit/kit.h"

// --- palette (made before the window opens) ---
extern KitColour colWhite, colRed, colMaroon, colDarkMaroon, colLime, colGreen, colDarkGreen, colBlue, colNavy,
    colDarkNavy, colBlackNavy, colYellow, colMagenta, colCyan, colOrange, colGray, colDarkGray, colBrick,
    colRaspberry;
constexpr int STAR_COLOUR_COUNT = 7;
extern KitColour starColours[STAR_COLOUR_COUNT];  // white, red, lime, blue, yellow, magenta, cyan

// --- fonts ---
extern int32_t font40, font30, font20, font15, font10;

// --- images ---
constexpr int SHOT_IMAGE_COUNT = 7;
constexpr int ENEMY_IMAGE_COUNT = 11;
constexpr int BOSS_IMAGE_COUNT = 3;
constexpr int ENEMY_SHOT_IMAGE_COUNT = 3;
constexpr int ITEM_IMAGE_COUNT = 20;
constexpr int EQUIP_IMAGE_COUNT = 7;
extern int32_t imgFighter;                                // 3 x 2 sheet of equal frames
extern int32_t imgShot[SHOT_IMAGE_COUNT];                 // shot kinds 0..6
extern int32_t imgEnemy[ENEMY_IMAGE_COUNT];               // enemy types 0..10
extern int32_t imgBoss[BOSS_IMAGE_COUNT];
extern int32_t imgEnemyShot[ENEMY_SHOT_IMAGE_COUNT];
extern int32_t imgItem[ITEM_IMAGE_COUNT];                 // rewards 0..19
extern int32_t imgEquip[EQUIP_IMAGE_COUNT];               // weapon icons 0..6
extern int32_t imgExplosion;                              // row of 5 equal frames
extern int32_t imgBackdrop;                               // area-1 backdrop
extern int32_t imgTitle;

// --- sounds ---
constexpr int SOUND_BUFFERS = 3;
extern int32_t bgmTitle, bgmStage, bgmEnding;
extern int32_t seCursor, seDecide, seWeaponGet, seRefuse, seShotFront, seShotSide, seShotBack, seShotMissile,
    seShotBomb, seBombBurst, seLaser, seEnemyFire, seBossFire1, seBossFire2, seHit, seExplosion, seBigExplosion,
    seBlocked, seStrike, seItemGet, seStageClear, seTimeGain, sePenalty, seStart, seGameOver, sePause;

// One entry of the sound catalogue, in load order.
struct SoundEntry {
  int32_t* handle;   // where the handle goes
  const char* file;  // path under the game folder
  int volume;        // 0..255
};
constexpr int SOUND_COUNT = 29;
extern const SoundEntry SOUND_CATALOGUE[SOUND_COUNT];

// One group of images, in load order. "**" in the pattern stands for the index in two digits.
struct ImageGroup {
  int32_t* handles;     // first handle of the group
  const char* pattern;  // file name, with "**" when numbered
  int count;            // files in the group, indices 0 .. count - 1
  bool numbered;        // false: the pattern is the file name itself
};
constexpr int IMAGE_GROUP_COUNT = 10;
constexpr int IMAGE_COUNT = 55;
extern const ImageGroup IMAGE_CATALOGUE[IMAGE_GROUP_COUNT];

// "image/enemy**.png" with index 7 gives "image/enemy07.png"; index 10 "image/enemy10.png".
void numberedFileName(const char* pattern, int index, char* out, int outSize);

void initPalette();   // the nineteen colours, then starColours
void loadAssets();    // fonts, images, sounds and volumes, in catalogue order
void resetAssets();   // every handle back to 0 (tests)
