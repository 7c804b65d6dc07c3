// The game reset in both modes: the player's starting values, the clock, the
// speed weapon, every table emptied, what is left alone, and the reward table
// read again at every new game.
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_reset.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "flow/stage_clear.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/popups.h"

namespace fs = std::filesystem;

namespace {
// Every table the reset empties gets something in it.
void fillTables() {
  // Each table gets a mark, at its last index wherever one is set, so a reset that clears only
  // part of a table still leaves something behind; the two enemy marks use different nonzero
  // states.
  shots[0].used = 1;
  shots[511].used = 1;
  items[31].used = 1;
  enemies[0].state = 1;
  enemies[511].state = 3;
  popups[254].active = 1;
  // A filled card and a count of 4 are set together, so the check below catches a reset that
  // empties the cards but keeps the count, or the reverse.
  offerCards[3].state = OFFER_NEW;
  offerCount = 4;
  for (int32_t& c : weaponCooldown) c = 7;
  spinAngle = 45;
  flashRays[FLASH_RAY_COUNT].width = 3;
  particles[511].active = 1;
  explosions[0].active = 1;
  explosions[511].active = 1;
  bgObjects[63].used = 1;
  contacts[511].used = 1;
}

// Checks every element of every table, not only the marked ones. An ASSERT here returns from this
// helper at the first bad slot, and the mode string tells which reset failed.
void expectTablesEmpty(const char* mode) {
  for (const ShotSlot& s : shots) ASSERT_EQ(s.used, 0) << mode;
  for (const ItemSlot& s : items) ASSERT_EQ(s.used, 0) << mode;
  for (const EnemySlot& e : enemies) ASSERT_EQ(e.state, 0) << mode;
  for (const PopupText& p : popups) ASSERT_EQ(p.active, 0) << mode;
  for (const OfferCard& c : offerCards) ASSERT_EQ(c.state, 0) << mode;
  EXPECT_EQ(offerCount, 0) << mode << ": never more offers than filled cards";
  for (int32_t c : weaponCooldown) ASSERT_EQ(c, 0) << mode;
  EXPECT_EQ(spinAngle, 0.0) << mode;
  for (const FlashRay& r : flashRays) ASSERT_EQ(r.width, 0.0) << mode;
  for (const Particle& p : particles) ASSERT_EQ(p.active, 0) << mode;
  for (const Explosion& e : explosions) ASSERT_EQ(e.active, 0) << mode;
  for (const BackgroundObject& o : bgObjects) ASSERT_EQ(o.used, 0) << mode;
  for (const ContactRecord& c : contacts) ASSERT_EQ(c.used, 0) << mode;
}

// Puts a weapon id at the given level into a slot and marks the slot used. slotCount only grows to
// cover the slot: carry(2, ...) from a count of 1 gives 3, and a later carry(1, ...) leaves it at
// 3.
void carry(int slot, int32_t id, int32_t level) {
  player.weaponId[slot] = id;
  player.weaponLevel[slot] = level;
  player.slotUsed[slot] = 1;
  if (player.slotCount < slot + 1) player.slotCount = slot + 1;
}

// A game folder whose reward table the test writes.
struct RewardFolder {
  fs::path root;
  RewardFolder() {
    // The folder name carries the run's random seed, and anything left under that name is removed
    // before the folders are made.
    root = fs::temp_directory_path() / ("kakera_reset_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    fs::create_directories(root / "text");
    // The images come from the game's asset folder through a directory link, so the reset can load
    // its pictures while the text folder holds only the table the test writes.
    fs::create_directory_symlink(fs::path(KAKERA_ASSETS) / "image", root / "image");
  }
  ~RewardFolder() { fs::remove_all(root); }
  // The temporary stream truncates the file and closes it at the end of the statement, so the next
  // read sees exactly these rows.
  void write(const char* rows) { std::ofstream(root / "text" / "enemyRewardGacha.csv") << rows; }
};
}  // namespace

class GameResetTest : public AssetWorldTest {};

// Every value the reset should set is first given a different one, so each expectation shows that
// the reset wrote it rather than found it already there.
TEST_F(GameResetTest, NewGameFromTheStartScreen) {
  gameState = STATE_START;
  stageNo = 25;
  areaFlags = 4;
  player = {};
  player.exp = 900;
  player.totalExp = 1200;
  carry(2, WPN_MISSILE, 4);
  player.y = 10;
  deadlineMs = 99999;
  pauseStartMs = 5;
  remainingMs = 7;
  clockRunning = 0;
  cardCursor = 2;
  choiceRow = 1;
  enemiesToClear = enemiesCleared = itemsDropped = itemsSettled = 9;
  scrollSpeed = 3;
  fillTables();
  resetGame(RESET_NEW_GAME);

  EXPECT_EQ(stageNo, 11);
  EXPECT_EQ(areaFlags, 1u);
  int w = 0, h = 0;
  // The fighter picture is cut into 3 columns and 2 rows: a picture 96 by 80 would give frames of
  // 32 by 40. The ASSERT makes sure the picture loaded, so the frame checks cannot pass as 0
  // against 0.
  gfxImageSize(imgFighter, &w, &h);
  ASSERT_GT(w, 0);
  EXPECT_EQ(player.x, 640.0);
  EXPECT_EQ(player.y, 660.0);
  EXPECT_EQ(player.baseSpeed, 5.0);
  EXPECT_EQ(player.speedX, 5.0);
  EXPECT_EQ(player.speedY, 5.0);
  EXPECT_EQ(player.alive, 1);
  EXPECT_EQ(player.frameW, w / 3);
  EXPECT_EQ(player.frameH, h / 2);
  EXPECT_EQ(player.hitW, 16);
  EXPECT_EQ(player.hitH, 40);
  EXPECT_EQ(player.hitPenaltyIndex, 7);
  EXPECT_EQ(player.contactDamage, 10);
  EXPECT_EQ(player.laserHeld, 0);
  EXPECT_EQ(player.exp, 0);
  EXPECT_EQ(player.totalExp, 0);
  // After a new game only slot 0 is in use, holding weapon id 0 at level 1. The missile carried in
  // slot 2 is gone, and slotCount drops from 3 to 1.
  const int32_t ids[MAX_SLOTS] = {0, 0, 0, 0}, levels[MAX_SLOTS] = {1, 0, 0, 0}, used[MAX_SLOTS] = {1, 0, 0, 0};
  for (int s = 0; s < MAX_SLOTS; ++s) {
    EXPECT_EQ(player.weaponId[s], ids[s]) << s;
    EXPECT_EQ(player.weaponLevel[s], levels[s]) << s;
    EXPECT_EQ(player.slotUsed[s], used[s]) << s;
  }
  EXPECT_EQ(player.slotCount, 1);
  EXPECT_EQ(deadlineMs, 0);
  EXPECT_EQ(pauseStartMs, 0);
  EXPECT_EQ(remainingMs, 0);
  EXPECT_EQ(clockRunning, 1);
  EXPECT_EQ(cardCursor, 0);
  EXPECT_EQ(choiceRow, 0);
  EXPECT_EQ(enemiesToClear + enemiesCleared + itemsDropped + itemsSettled, 0);
  EXPECT_EQ(scrollSpeed, 1);
  // The catalogue entry for each weapon type is marked initialised, carries its own index as its
  // id, and uses the matching equipment icon.
  for (int k = 0; k < WEAPON_TYPE_COUNT; ++k) {
    EXPECT_EQ(weaponDefs[k].initialised, 1);
    EXPECT_EQ(weaponDefs[k].id, k);
    EXPECT_EQ(weaponDefs[k].icon, imgEquip[k]);
  }
  expectTablesEmpty("new game");
}

// Outside STATE_START the new-game reset leaves the stage and the route alone, but it still brings
// the player back to life.
TEST_F(GameResetTest, NewGameOnTheWayToTheTitleKeepsStageAndRoute) {
  gameState = STATE_INIT;
  stageNo = 23;
  areaFlags = 4;
  resetGame(RESET_NEW_GAME);
  EXPECT_EQ(stageNo, 23);
  EXPECT_EQ(areaFlags, 4u);
  EXPECT_EQ(player.alive, 1);
}

TEST_F(GameResetTest, NextStageKeepsWeaponsExperienceAndDeadline) {
  gameState = STATE_START;
  resetGame(RESET_NEW_GAME);
  // slotCount goes from 1 to 2; the expectations show that the reset keeps both the slot and the
  // count.
  carry(1, WPN_SIDE_SHOT, 3);
  player.exp = 300;
  player.totalExp = 800;
  player.x = 400;
  player.y = -3000;  // flown off the top on the clear screen
  player.laserHeld = 1;
  player.blinkFrames = 12;
  tilt = -4;
  deadlineMs = 123456;
  pauseStartMs = 4000;
  remainingMs = 55555;
  clockRunning = 0;
  stageNo = 13;
  areaCursor = 1;
  pairCooldown[3][4] = 6;
  shotBounceCooldown[5][6] = 7;
  playerBounceCooldown[8] = 9;
  shakeRequests[SHAKE_PANEL][0] = 0x411;
  // A held button is run through updateInput so the input state is not all zero, and a copy is
  // kept to show that the reset does not touch it.
  holdButtons(BTN_3);
  updateInput();
  const InputState inputBefore = input;
  stateFrame = 77;
  fillTables();
  resetGame(RESET_NEXT_STAGE);

  EXPECT_EQ(player.x, 640.0);
  EXPECT_EQ(player.y, 660.0);
  EXPECT_EQ(player.laserHeld, 0);
  EXPECT_EQ(player.weaponId[1], WPN_SIDE_SHOT);
  EXPECT_EQ(player.weaponLevel[1], 3);
  EXPECT_EQ(player.slotCount, 2);
  EXPECT_EQ(player.exp, 300);
  EXPECT_EQ(player.totalExp, 800);
  EXPECT_EQ(player.blinkFrames, 12);
  EXPECT_EQ(tilt, -4);
  EXPECT_EQ(deadlineMs, 123456);
  EXPECT_EQ(pauseStartMs, 4000);
  EXPECT_EQ(clockRunning, 1);
  EXPECT_EQ(stageNo, 13);
  expectTablesEmpty("next stage");
  // Left alone by the reset.
  EXPECT_EQ(stateFrame, 77);
  EXPECT_EQ(areaCursor, 1);
  EXPECT_EQ(pairCooldown[3][4], 6);
  EXPECT_EQ(shotBounceCooldown[5][6], 7);
  EXPECT_EQ(playerBounceCooldown[8], 9);
  EXPECT_EQ(shakeRequests[SHAKE_PANEL][0], 0x411u);
  EXPECT_EQ(input.current, inputBefore.current);
  EXPECT_EQ(input.lockout[6], inputBefore.lockout[6]);
}

TEST_F(GameResetTest, SpeedWeapon) {
  struct Slot {
    int slot;
    int32_t id, level, used;
  };
  struct Case {
    const char* name;
    Slot slots[3];
    int32_t slotCount;
    double speed;
  };
  // The expected speeds are the base speed 5 plus the level of the speed weapon found: 5 + 3 = 8,
  // 5 + 1 = 6, 5 + 2 = 7. When two used slots hold it, the higher slot wins. An unused slot, or
  // one at or past slotCount, adds nothing. A count of 99 still reaches slot 3.
  const Case cases[] = {
      {"speed weapon level 3", {{1, WPN_SPEED_UP, 3, 1}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}, 2, 8.0},
      {"a later slot overrides", {{1, WPN_SPEED_UP, 3, 1}, {3, WPN_SPEED_UP, 1, 1}, {-1, 0, 0, 0}}, 4, 6.0},
      {"an unused slot does not count", {{1, WPN_SPEED_UP, 5, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}, 2, 5.0},
      {"only the first slotCount slots", {{2, WPN_SPEED_UP, 4, 1}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}, 2, 5.0},
      {"a broken slot count is bounded", {{3, WPN_SPEED_UP, 2, 1}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}, 99, 7.0},
  };
  for (int mode : {RESET_NEXT_STAGE, RESET_NEW_GAME}) {
    for (const Case& c : cases) {
      gameState = STATE_STAGE;
      // Each case starts from a zeroed player with the base speed 5 and the front shot in slot 0
      // at level 1.
      player = {};
      player.baseSpeed = 5.0;
      player.speedX = player.speedY = 5.0;
      player.weaponLevel[0] = 1;
      player.slotUsed[0] = 1;
      for (const Slot& s : c.slots) {
        if (s.slot < 0) continue;
        player.weaponId[s.slot] = s.id;
        player.weaponLevel[s.slot] = s.level;
        player.slotUsed[s.slot] = s.used;
      }
      player.slotCount = c.slotCount;
      resetGame(mode);
      if (mode == RESET_NEW_GAME) {
        // A new game starts with the front shot only.
        EXPECT_EQ(player.speedX, 5.0) << c.name;
        continue;
      }
      EXPECT_EQ(player.speedX, c.speed) << c.name;
      EXPECT_EQ(player.speedY, c.speed) << c.name;
    }
  }
}

// Two new-game resets run in a row; the second must leave the catalogue as the test changed it.
TEST_F(GameResetTest, WeaponCatalogueIsInitialisedOnlyOnce) {
  gameState = STATE_START;
  resetGame(RESET_NEW_GAME);
  weaponDefs[2].iconW = 999;  // would be overwritten by a second initialisation
  resetGame(RESET_NEW_GAME);
  EXPECT_EQ(weaponDefs[2].iconW, 999);
}

TEST_F(GameResetTest, RewardTableIsReadAgainAtEveryNewGame) {
  RewardFolder folder;
  // The data root points at the test's folder before any reset reads from it.
  hlSetDataRoot(folder.root.string().c_str());
  folder.write("#,area,pattern,reward,weight\n1,0,9,600\n1,0,99,400\n");
  gameState = STATE_START;
  // Weights 600 and 400 fill area 1's pool in row order: entries 0 to 599 give reward 9, and
  // entries from 600 give 99.
  resetGame(RESET_NEW_GAME);
  ASSERT_EQ(rewardRowCount, 2);
  EXPECT_EQ(rewardRows[0].weight, 600);
  EXPECT_EQ(rewardPool[0][599].reward, 9) << "the pool of area 1 is built";
  EXPECT_EQ(rewardPool[0][600].reward, 99);

  folder.write("#,area,pattern,reward,weight\n1,0,10,300\n1,0,99,700\n");
  resetGame(RESET_NEXT_STAGE);
  EXPECT_EQ(rewardRows[0].weight, 600) << "a next-stage reset does not read it";
  // The new game reads the second table, where weight 300 moves the pool's boundary to entry 300.
  resetGame(RESET_NEW_GAME);
  EXPECT_EQ(rewardRows[0].reward, 10);
  EXPECT_EQ(rewardRows[0].weight, 300);
  EXPECT_EQ(rewardPool[0][299].reward, 10);
  EXPECT_EQ(rewardPool[0][300].reward, 99);
}

TEST_F(GameResetTest, AGameAbandonedOnTheChoiceScreenLeavesNoStaleOfferCount) {
  // Back to the title from the pause menu while the cards are shown, then a new game
  // cleared to its first choice screen: the count matches the cards filled.
  ASSERT_EQ(startUp(), 0);
  stepFrames(2);
  stageNo = 12;
  // A stage-clear frame that sees stateFrame 120 hands over to the weapon choice, which fills the
  // offer cards.
  gameState = STATE_STAGE_CLEAR;
  stateFrame = 119;
  stepFrames(1);
  ASSERT_EQ(gameState, STATE_WEAPON_CHOICE);
  ASSERT_GE(offerCount, 3);
  gameState = STATE_INIT;  // what the pause menu's back-to-title does
  stateFrame = 0;
  // One frame back through STATE_INIT must leave the count at 0 before the next choice screen.
  stepFrames(1);
  EXPECT_EQ(offerCount, 0);
  // makeOffers fills the cards again; the count must equal the number of cards not left
  // OFFER_EMPTY.
  makeOffers();
  int filled = 0;
  for (const OfferCard& c : offerCards) filled += c.state != OFFER_EMPTY;
  EXPECT_EQ(offerCount, filled);
}
