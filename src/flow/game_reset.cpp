// Puts the game into a known state: a new game (player's starting values, clock,
// catalogue icons, reward table and pool) or the next stage (position only), then
// the common part: stage counters, clock flag, speed weapon, every table emptied.
#include "flow/game_reset.h"

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/popups.h"

namespace {
constexpr double START_SPEED = 5.0;
constexpr int32_t FIGHTER_SHEET_COLUMNS = 3;
constexpr int32_t FIGHTER_SHEET_ROWS = 2;
constexpr int32_t FIGHTER_HIT_W = 16;
constexpr int32_t FIGHTER_HIT_H = 40;
constexpr int32_t HIT_PENALTY_INDEX = 7;  // -10 seconds
constexpr int32_t CONTACT_DAMAGE = 10;
constexpr int32_t FIRST_STAGE = 11;

void resetForNewGame() {
  if (gameState == STATE_START) {
    stageNo = FIRST_STAGE;
    areaFlags = 1;
  }
  int sheetW = 0, sheetH = 0;
  gfxImageSize(imgFighter, &sheetW, &sheetH);
  player.x = PLAYER_START_X;
  player.y = PLAYER_START_Y;
  player.baseSpeed = START_SPEED;
  player.speedX = START_SPEED;
  player.speedY = START_SPEED;
  player.alive = 1;
  player.frameW = sheetW / FIGHTER_SHEET_COLUMNS;
  player.frameH = sheetH / FIGHTER_SHEET_ROWS;
  player.hitW = FIGHTER_HIT_W;
  player.hitH = FIGHTER_HIT_H;
  player.hitPenaltyIndex = HIT_PENALTY_INDEX;
  player.contactDamage = CONTACT_DAMAGE;
  player.laserHeld = 0;
  player.exp = 0;
  player.totalExp = 0;
  for (int s = 0; s < MAX_SLOTS; ++s) {
    player.weaponId[s] = 0;
    player.weaponLevel[s] = s == 0 ? 1 : 0;
    player.slotUsed[s] = s == 0 ? 1 : 0;
  }
  player.slotCount = 1;

  pauseStartMs = 0;
  remainingMs = 0;
  deadlineMs = 0;

  cardCursor = 0;
  choiceRow = 0;

  initWeaponDefs();
  readRewardTable();
  buildRewardPool(stageNo / 10);
}

void resetForNextStage() {
  player.x = PLAYER_START_X;
  player.y = PLAYER_START_Y;
  player.laserHeld = 0;  // an attached beam is dropped
}

// The speed weapon: a later slot overrides an earlier one.
void applySpeedWeapon() {
  const int32_t slots = player.slotCount < 0 ? 0 : player.slotCount > MAX_SLOTS ? MAX_SLOTS : player.slotCount;
  for (int s = 0; s < slots; ++s) {
    if (player.slotUsed[s] != 0 && player.weaponId[s] == WPN_SPEED_UP) {
      player.speedX = player.baseSpeed + player.weaponLevel[s];
      player.speedY = player.baseSpeed + player.weaponLevel[s];
    }
  }
}

void emptyTables() {
  for (ShotSlot& s : shots) s = {};
  resetItems();
  resetEnemyTable();
  for (PopupText& p : popups) p = {};
  for (OfferCard& c : offerCards) c = {};
  offerCount = 0;  // never more offers than filled cards
  for (int32_t& c : weaponCooldown) c = 0;
  spinAngle = 0;
  for (FlashRay& r : flashRays) r = {};
  for (Particle& p : particles) p = {};
  for (Explosion& e : explosions) e = {};
  resetBackground();
  for (ContactRecord& c : contacts) c = {};
}
}  // namespace

void resetGame(int mode) {
  if (mode == RESET_NEXT_STAGE)
    resetForNextStage();
  else
    resetForNewGame();

  enemiesToClear = 0;
  enemiesCleared = 0;
  scrollSpeed = 1;
  itemsDropped = 0;
  itemsSettled = 0;
  clockRunning = 1;
  applySpeedWeapon();
  emptyTables();
}
