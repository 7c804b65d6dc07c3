// combat_fixtures.h: a small, fixed set of pictures and sounds for the combat
// tests (shots, hits, effects, items), loaded from tests/data/rewards_kit so the
// tests do not depend on the real art, plus a fighter ready to fight.
#pragma once

#include <string>

#include "enemy/enemy_table.h"
#include "flow/game_clock.h"
#include "kit/headless/headless_kit.h"
#include "player/player.h"
#include "support/test_support.h"
#include "view/assets.h"

// Picture sizes of the kit (width x height) the tests rely on.
constexpr int KIT_SHOT_W[7] = {8, 32, 12, 10, 16, 64, 8};
constexpr int KIT_SHOT_H[7] = {16, 16, 12, 20, 16, 64, 8};
constexpr int KIT_EXPLOSION_W = 320, KIT_EXPLOSION_H = 64;
constexpr int KIT_ITEM_SIZE = 24;
constexpr int KIT_FIGHTER_FRAME = 64;  // 192 x 128 sheet of 3 x 2 frames

inline std::string combatKitRoot() { return fixturePath("rewards_kit"); }

// Every sound the combat modules play, each its own handle.
inline int32_t* const COMBAT_SOUNDS[] = {&seShotFront, &seShotSide, &seShotBack, &seShotMissile, &seShotBomb,
                                         &seBombBurst, &seLaser,    &seHit,      &seExplosion,   &seBigExplosion,
                                         &seBlocked,   &seStrike,   &seItemGet,  &seTimeGain,    &sePenalty};

// A fresh world with the kit's pictures and sounds and a fighter at its start:
// alive, at (640, 660), 16 x 40 hit box, front shot level 1 in slot 0.
inline void freshCombatWorld() {
  freshWorld();
  hlSetDataRoot(combatKitRoot().c_str());
  for (int k = 0; k < 7; ++k) imgShot[k] = gfxLoadImage(("image/shot" + std::to_string(k) + ".png").c_str());
  imgExplosion = gfxLoadImage("image/explosion.png");
  for (int k = 0; k < ITEM_IMAGE_COUNT; ++k) imgItem[k] = gfxLoadImage("image/item.png");
  imgFighter = gfxLoadImage("image/fighter.png");
  imgEnemy[5] = gfxLoadImage("image/enemy32.png");
  imgEnemy[6] = gfxLoadImage("image/enemy64.png");
  imgEnemy[7] = gfxLoadImage("image/enemy96.png");
  for (int32_t* se : COMBAT_SOUNDS) *se = sndLoad("sound/se.mp3", 3);
  hlSetDataRoot(KAKERA_ASSETS);

  player.x = 640;
  player.y = 660;
  player.alive = 1;
  player.frameW = KIT_FIGHTER_FRAME;
  player.frameH = KIT_FIGHTER_FRAME;
  player.hitW = 16;
  player.hitH = 40;
  player.hitPenaltyIndex = 7;
  player.contactDamage = 10;
  player.weaponId[0] = 0;
  player.weaponLevel[0] = 1;
  player.slotUsed[0] = 1;
  player.slotCount = 1;
  deadlineMs = 200000;
  hlClearRecords();
}

// Gives the fighter exactly one weapon, in slot 0.
inline void equipOnly(int32_t type, int32_t level) {
  for (int s = 0; s < MAX_SLOTS; ++s) {
    player.weaponId[s] = 0;
    player.weaponLevel[s] = 0;
    player.slotUsed[s] = 0;
  }
  player.weaponId[0] = type;
  player.weaponLevel[0] = level;
  player.slotUsed[0] = 1;
  player.slotCount = 1;
}

// A plain enemy in slot i: a kind-1 target (or another kind) with a box and hit points.
inline EnemySlot& placeEnemy(int32_t i, double x, double y, int32_t hp, int32_t kind = KIND_TARGET,
                             int32_t type = 1, int32_t size = 32) {
  EnemySlot& e = enemies[i];
  e = {};
  e.x = e.anchorX = x;
  e.y = e.anchorY = y;
  e.state = 1;
  e.kind = kind;
  e.type = type;
  e.hp = hp;
  e.hitW = e.hitH = size;
  e.frameW = e.frameH = size;
  e.frames = 1;
  e.alpha = 255;
  return e;
}

// Records of one kit operation, in call order.
inline std::vector<HlDraw> drawsOf(const char* op) {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == op) out.push_back(d);
  return out;
}
