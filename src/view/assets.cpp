// The game's colours, fonts, pictures and sounds, made once at start-up. Load
// results are never tested: a handle that failed holds -1 and the kit ignores it.
#include "view/assets.h"

#include <cstdio>
#include <cstring>

// The program-wide colour, font, image and sound handles, and the tables that fill them.
// initPalette turns each RGB triple into a colour and then copies seven of those colours into
// starColours. loadAssets creates the fonts, builds every image file name from its catalogue group
// and loads it, then loads all sounds before setting their volumes in a second pass. resetAssets
// sets every handle and colour back to 0.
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

namespace {
// Pairs a colour global with its channels, so initPalette and resetAssets walk the same list.
struct PaletteEntry {
  KitColour* colour;  // where the colour value goes
  int r, g, b;        // 0..255
};
// Nineteen entries; gfxColor writes through each pointer, so no colour global needs a separate
// assignment.
constexpr PaletteEntry PALETTE[] = {
    {&colWhite, 255, 255, 255},   {&colRed, 255, 0, 0},       {&colMaroon, 128, 0, 0},
    {&colDarkMaroon, 51, 0, 0},   {&colLime, 0, 255, 0},      {&colGreen, 0, 153, 0},
    {&colDarkGreen, 0, 51, 0},    {&colBlue, 0, 0, 255},      {&colNavy, 0, 0, 128},
    {&colDarkNavy, 0, 0, 64},     {&colBlackNavy, 0, 0, 32},  {&colYellow, 255, 255, 0},
    {&colMagenta, 255, 0, 255},   {&colCyan, 0, 255, 255},    {&colOrange, 255, 165, 0},
    {&colGray, 128, 128, 128},    {&colDarkGray, 64, 64, 64}, {&colBrick, 177, 60, 44},
    {&colRaspberry, 175, 2, 119},
};

// Pairs a font handle global with the arguments passed to fontCreate.
struct FontEntry {
  int32_t* handle;  // where the handle goes
  int size;         // pixel size
  int thickness;    // stroke weight
};
constexpr FontEntry FONTS[] = {
    {&font40, 40, 3}, {&font30, 30, 3}, {&font20, 20, 2}, {&font15, 15, 1}, {&font10, 10, 1},
};
}  // namespace

// Group counts add up to IMAGE_COUNT (1+7+11+3+3+20+7+1+1+1 = 55); array groups point at their
// first handle, and loadAssets writes handles[0 .. count - 1].
const ImageGroup IMAGE_CATALOGUE[IMAGE_GROUP_COUNT] = {
    {&imgFighter, "image/fighter**.png", 1, true},
    {imgShot, "image/p_bullet**.png", SHOT_IMAGE_COUNT, true},
    {imgEnemy, "image/enemy**.png", ENEMY_IMAGE_COUNT, true},
    {imgBoss, "image/boss**.png", BOSS_IMAGE_COUNT, true},
    {imgEnemyShot, "image/e_bullet**.png", ENEMY_SHOT_IMAGE_COUNT, true},
    {imgItem, "image/item**.png", ITEM_IMAGE_COUNT, true},
    {imgEquip, "image/equip**.png", EQUIP_IMAGE_COUNT, true},
    {&imgExplosion, "image/explosion**.png", 1, true},
    {&imgBackdrop, "image/bg**.png", 1, true},
    {&imgTitle, "image/title.png", 1, false},
};

// Volumes go to sndSetVolume once every entry is loaded; the order here is the load order.
const SoundEntry SOUND_CATALOGUE[SOUND_COUNT] = {
    {&bgmTitle, "sound/tune_bgm_neorock73.ogg", 112},
    {&bgmStage, "sound/tune_bgm_fantasy11.ogg", 112},
    {&bgmEnding, "sound/tune_bgm_fantasy05.ogg", 112},
    {&seCursor, "sound/カーソル移動1.mp3", 144},
    {&seDecide, "sound/決定ボタンを押す12.mp3", 144},
    {&seWeaponGet, "sound/決定ボタンを押す14.mp3", 144},
    {&seRefuse, "sound/ビープ音4.mp3", 144},
    {&seShotFront, "sound/ショット.mp3", 144},
    {&seShotSide, "sound/手裏剣を投げる.mp3", 124},
    {&seShotBack, "sound/ナイフを投げる.mp3", 124},
    {&seShotMissile, "sound/ドアを蹴破る.mp3", 104},
    {&seShotBomb, "sound/大砲2.mp3", 109},
    {&seBombBurst, "sound/爆発1.mp3", 114},
    {&seLaser, "sound/レーザー.mp3", 144},
    {&seEnemyFire, "sound/拳銃を撃つ.mp3", 144},
    {&seBossFire1, "sound/火炎魔法1.mp3", 144},
    {&seBossFire2, "sound/水ぶくぶく2.mp3", 144},
    {&seHit, "sound/ショット命中.mp3", 144},
    {&seExplosion, "sound/爆発2.mp3", 144},
    {&seBigExplosion, "sound/爆発4.mp3", 144},
    {&seBlocked, "sound/刀で打ち合う1.mp3", 144},
    {&seStrike, "sound/打撃6.mp3", 184},
    {&seItemGet, "sound/アイテムを入手1.mp3", 144},
    {&seStageClear, "sound/ステータス上昇魔法2.mp3", 144},
    {&seTimeGain, "sound/ゲージ回復2.mp3", 144},
    {&sePenalty, "sound/ビープ音4.mp3", 144},  // same file as seRefuse, its own buffers
    {&seStart, "sound/決定ボタンを押す24.mp3", 128},
    {&seGameOver, "sound/ドーン.mp3", 148},
    {&sePause, "sound/決定ボタンを押す37.mp3", 128},
};

// Leaves out empty whenever it writes nothing else, so a caller never reads stale text; only the
// first "**" is replaced.
void numberedFileName(const char* pattern, int index, char* out, int outSize) {
  if (out == nullptr || outSize <= 0) return;
  out[0] = '\0';
  if (pattern == nullptr) return;
  // Two digits cover only 0..99; larger indices would need a third character.
  if (index < 0 || index > 99) {
    dbgPrint("numberedFileName: index outside 00..99");
    return;
  }
  const char* stars = std::strstr(pattern, "**");
  if (stars == nullptr) {
    std::snprintf(out, static_cast<size_t>(outSize), "%s", pattern);
    return;
  }
  // With "image/enemy**.png" and 7, %.*s copies the 11 characters before the stars, then '0' and
  // '7', then ".png", giving "image/enemy07.png"; snprintf cuts anything longer than outSize - 1.
  std::snprintf(out, static_cast<size_t>(outSize), "%.*s%c%c%s", static_cast<int>(stars - pattern), pattern,
                '0' + index / 10, '0' + index % 10, stars + 2);
}

void initPalette() {
  for (const PaletteEntry& p : PALETTE) *p.colour = gfxColor(p.r, p.g, p.b);
  // Reads the globals set by the loop above, so this copy must follow it.
  const KitColour stars[STAR_COLOUR_COUNT] = {colWhite, colRed, colLime, colBlue, colYellow, colMagenta, colCyan};
  for (int i = 0; i < STAR_COLOUR_COUNT; ++i) starColours[i] = stars[i];
}

void loadAssets() {
  for (const FontEntry& f : FONTS) *f.handle = fontCreate(nullptr, f.size, f.thickness);
  // Large enough for every catalogue name; a longer pattern would be truncated by snprintf, not
  // overrun.
  char path[256];
  for (const ImageGroup& g : IMAGE_CATALOGUE) {
    for (int i = 0; i < g.count; ++i) {
      // Un-numbered groups (only the title) use the pattern unchanged as the file name.
      if (g.numbered)
        numberedFileName(g.pattern, i, path, sizeof path);
      else
        std::snprintf(path, sizeof path, "%s", g.pattern);
      g.handles[i] = gfxLoadImage(path);
    }
  }
  // All sounds are loaded before any volume is set; each sndSetVolume reads the handle stored
  // here.
  for (const SoundEntry& s : SOUND_CATALOGUE) *s.handle = sndLoad(s.file, SOUND_BUFFERS);
  for (const SoundEntry& s : SOUND_CATALOGUE) sndSetVolume(s.volume, *s.handle);
}

void resetAssets() {
  // Zero, not -1, so after a reset no colour or handle keeps a value from loadAssets.
  for (const PaletteEntry& p : PALETTE) *p.colour = 0;
  for (KitColour& c : starColours) c = 0;
  for (const FontEntry& f : FONTS) *f.handle = 0;
  for (const ImageGroup& g : IMAGE_CATALOGUE)
    for (int i = 0; i < g.count; ++i) g.handles[i] = 0;
  for (const SoundEntry& s : SOUND_CATALOGUE) *s.handle = 0;
}
