// The weapon offers made after a cleared stage: which types are dealt, what each
// card costs, how many cards there are and how the count stays within the cards.
#include <cstring>
#include <set>
#include <string>

#include "flow/game_reset.h"
#include "flow/game_state.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

// Fixture over the asset-loaded world. Before each test the player carries only the front shot, at
// level 1 in slot 0, so makeOffers sees a single carried weapon unless a test calls carry again.
class OfferTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    carry({{WPN_FRONT_SHOT, 1}});
  }

  // One weapon to place in a slot: its type id and the level it is carried at.
  struct Carried {
    int32_t id, level;
  };
  // The player's slots, filled from slot 0 in order.
  static void carry(std::initializer_list<Carried> weapons) {
    // Clears all MAX_SLOTS slots first, so weapons from an earlier carry call cannot linger past
    // the new list.
    for (int s = 0; s < MAX_SLOTS; ++s) player.weaponId[s] = player.weaponLevel[s] = player.slotUsed[s] = 0;
    player.slotCount = 0;
    for (const Carried& w : weapons) {
      // slotCount doubles as the next free slot, so list order becomes slot order: the first
      // weapon lands in slot 0, the second in slot 1.
      const int s = player.slotCount++;
      player.weaponId[s] = w.id;
      player.weaponLevel[s] = w.level;
      player.slotUsed[s] = 1;
    }
  }

  // Scans the whole offerCards array, not just the first offerCount entries, so a stray card left
  // beyond the count shows up as a mismatch with offerCount.
  static int filledCards() {
    int n = 0;
    for (const OfferCard& c : offerCards)
      if (c.state != OFFER_EMPTY) ++n;
    return n;
  }

  // Value-initialises every card and zeroes the count before each seeded deal, so cards from the
  // previous seed cannot leak into the next check.
  static void clearCards() {
    for (OfferCard& c : offerCards) c = {};
    offerCount = 0;
  }
};

}  // namespace

// Forty seeds with the fixture's lone level-1 front shot. Every dealt card must be new, priced by
// whether it is the carried type, and carry the texts from WEAPON_INFO and the imgEquip icon with
// a measured size.
TEST_F(OfferTest, OnlyTheFrontShotAtLevelOneMakesItsCardCost1500AndEveryOther500) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    clearCards();
    hlSeed(seed);
    makeOffers();
    // Every seed deals three or four cards; which one is decided by the first draw, as
    // TheFirstDrawDecidesThreeOrFourCards checks.
    ASSERT_GE(offerCount, 3);
    ASSERT_LE(offerCount, 4);
    EXPECT_EQ(filledCards(), offerCount);
    for (int k = 0; k < offerCount; ++k) {
      const OfferCard& c = offerCards[k];
      SCOPED_TRACE(testing::Message() << "seed " << seed << " card " << k);
      EXPECT_EQ(c.state, OFFER_NEW);
      // The carried front shot is priced by its level, -1500 at level 1 as in the next test's
      // table. Every type not carried gets the new-weapon price, -500.
      if (c.weaponId == WPN_FRONT_SHOT) {
        EXPECT_EQ(c.cost, -1500);
        EXPECT_EQ(c.costIndex, 22);
      } else {
        EXPECT_EQ(c.cost, -500);
        EXPECT_EQ(c.costIndex, 20);
      }
      // The card carries its weapon's texts and icon.
      EXPECT_STREQ(c.name, gameText(WEAPON_INFO[c.weaponId].name));
      EXPECT_STREQ(c.description, gameText(WEAPON_INFO[c.weaponId].description));
      for (int i = 0; i < LEVEL_TEXT_COUNT; ++i) EXPECT_STREQ(c.levelTexts[i], gameText(WEAPON_INFO[c.weaponId].levelTexts[i]));
      EXPECT_EQ(c.icon, imgEquip[c.weaponId]);
      EXPECT_GT(c.iconW, 0);
      EXPECT_GT(c.iconH, 0);
    }
    // The pool lives only while the offers are made.
    for (const OfferCard& p : offerPool) EXPECT_EQ(p.state, OFFER_EMPTY);
  }
}

// The front shot is held at level 5, so it must never be dealt. The missile is held at each level
// from 1 to 4, and its price doubles and then grows: -1500, -3000, -6000, -10000.
TEST_F(OfferTest, PricesFollowTheLevelOfTheCarriedWeapon) {
  struct Case {
    int32_t level, cost, costIndex;
  };
  const Case cases[] = {{1, -1500, 22}, {2, -3000, 25}, {3, -6000, 28}, {4, -10000, 32}};
  for (const Case& t : cases) {
    carry({{WPN_FRONT_SHOT, 5}, {WPN_MISSILE, t.level}});
    // Counts missile cards over 60 seeds. The final check requires at least one missile card per
    // level, so the price checks cannot pass without running.
    int seen = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      clearCards();
      hlSeed(seed);
      makeOffers();
      for (int k = 0; k < offerCount; ++k) {
        const OfferCard& c = offerCards[k];
        EXPECT_NE(c.weaponId, WPN_FRONT_SHOT) << "a weapon at level 5 is never offered";
        if (c.weaponId != WPN_MISSILE) continue;
        ++seen;
        EXPECT_EQ(c.cost, t.cost) << "level " << t.level;
        EXPECT_EQ(c.costIndex, t.costIndex) << "level " << t.level;
      }
    }
    EXPECT_GT(seen, 0) << "level " << t.level;
  }
}

// All four slots are full at level 5, so none of the carried types may be dealt, and exactly the
// three remaining types are offered at the new-weapon price. player.exp is set high, so the
// closing is tied to the full slots.
TEST_F(OfferTest, FourWeaponsAtLevelFiveLeaveThreeNewWeaponCardsAllClosedForWantOfASlot) {
  carry({{WPN_FRONT_SHOT, 5}, {WPN_SIDE_SHOT, 5}, {WPN_BACK_3WAY, 5}, {WPN_MISSILE, 5}});
  player.exp = 100000;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    clearCards();
    hlSeed(seed);
    makeOffers();
    // Exactly three cards for every seed, whatever the first draw, because only three types
    // remain.
    ASSERT_EQ(offerCount, 3) << "seed " << seed;
    std::set<int32_t> types;
    for (int k = 0; k < 3; ++k) {
      types.insert(offerCards[k].weaponId);
      EXPECT_EQ(offerCards[k].cost, -500);
      EXPECT_EQ(offerCards[k].costIndex, 20);
    }
    // The three remaining types each appear once, in any order.
    EXPECT_EQ(types, (std::set<int32_t>{WPN_ROTATION_BOMB, WPN_SPEED_UP, WPN_LASER_BEAM}));
    EXPECT_EQ(offerCards[3].state, OFFER_EMPTY);

    // The shop evaluates the cards before anything else: no slot is free.
    gameState = STATE_WEAPON_CHOICE;
    offersEvaluated = 0;
    stateFrame = 1;
    updateWeaponChoice();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(offerCards[k].state, OFFER_CLOSED) << "card " << k;
  }
}

// Over 300 seeds, every weaponId must be in range. A failed set insert means one deal repeated a
// type, and all deals together must cover every one of the WEAPON_TYPE_COUNT types.
TEST_F(OfferTest, TwoCardsNeverOfferTheSameTypeAndEveryTypeComesUp) {
  std::set<int32_t> everSeen;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    clearCards();
    hlSeed(seed);
    makeOffers();
    std::set<int32_t> types;
    for (int k = 0; k < offerCount; ++k) {
      ASSERT_GE(offerCards[k].weaponId, 0);
      ASSERT_LT(offerCards[k].weaponId, WEAPON_TYPE_COUNT);
      EXPECT_TRUE(types.insert(offerCards[k].weaponId).second) << "seed " << seed << " repeats a type";
      everSeen.insert(offerCards[k].weaponId);
    }
  }
  EXPECT_EQ(everSeen.size(), static_cast<size_t>(WEAPON_TYPE_COUNT));
}

// Reseeding with the same seed before makeOffers replays the same random sequence, so the value
// drawn first predicts the card count. For example, a first draw of 1 must give four filled cards
// and a 0 three.
TEST_F(OfferTest, TheFirstDrawDecidesThreeOrFourCards) {
  // randUpTo(1) is the first draw of makeOffers: 1 deals four cards, 0 three.
  int fours = 0, threes = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    hlSeed(seed);
    const int first = randUpTo(1);
    clearCards();
    hlSeed(seed);
    makeOffers();
    EXPECT_EQ(offerCount, first == 1 ? 4 : 3) << "seed " << seed;
    EXPECT_EQ(filledCards(), offerCount);
    (first == 1 ? fours : threes) += 1;
  }
  // Both outcomes must occur among the 60 seeds, so both branches are exercised.
  EXPECT_GT(fours, 0);
  EXPECT_GT(threes, 0);
}

TEST_F(OfferTest, TheCountNeverExceedsTheCardsAfterAGameAbandonedOnTheShop) {
  // A game left through the pause menu while the shop was open keeps its count;
  // the next game's reset empties the cards and its offers are counted afresh.
  hlSeed(7);
  makeOffers();
  // The count left behind by the abandoned shop, at least three.
  const int32_t abandoned = offerCount;
  ASSERT_GE(abandoned, 3);
  gameState = STATE_START;
  resetGame(RESET_NEW_GAME);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    hlSeed(seed);
    for (OfferCard& c : offerCards) c = {};  // what the next-stage reset does
    makeOffers();
    // Each deal must replace the count, not add to the abandoned one: it stays within
    // OFFER_CARD_COUNT and equals the number of filled cards.
    EXPECT_LE(offerCount, OFFER_CARD_COUNT);
    EXPECT_EQ(offerCount, filledCards()) << "seed " << seed;
  }
  // Even a count left far too high by hand is replaced, not added to.
  for (OfferCard& c : offerCards) c = {};
  // Starts from a count already at the maximum; if makeOffers added to it, the result would exceed
  // the filled cards.
  offerCount = 4;
  makeOffers();
  EXPECT_EQ(offerCount, filledCards());
}

// Entries start with initialised 0. The first initWeaponDefs fills each one with its index as id,
// its imgEquip image and that image's measured size.
TEST_F(OfferTest, CatalogueEntriesAreFilledOncePerRun) {
  for (const WeaponDef& d : weaponDefs) EXPECT_EQ(d.initialised, 0);
  initWeaponDefs();
  for (int32_t k = 0; k < WEAPON_TYPE_COUNT; ++k) {
    const WeaponDef& d = weaponDefs[k];
    EXPECT_EQ(d.initialised, 1);
    EXPECT_EQ(d.id, k);
    EXPECT_EQ(d.icon, imgEquip[k]);
    int w = 0, h = 0;
    gfxImageSize(imgEquip[k], &w, &h);
    EXPECT_EQ(d.iconW, w);
    EXPECT_EQ(d.iconH, h);
  }
  // Entry 3 is altered but still marked initialised, and entry 4 is wiped. The second call must
  // keep the 99 and refill only entry 4.
  weaponDefs[3].iconW = 99;  // a later call leaves initialised entries alone
  weaponDefs[4] = {};
  initWeaponDefs();
  EXPECT_EQ(weaponDefs[3].iconW, 99);
  EXPECT_EQ(weaponDefs[4].initialised, 1);
  EXPECT_EQ(weaponDefs[4].id, 4);
}

// Every weapon's name, description and five upgrade labels, as the choice
// screen shows them.
TEST(WeaponTexts, EveryNameDescriptionAndUpgradeLabel) {
  struct Case {
    int32_t id;
    const char* name;
    const char* description;
    const char* firstLabels;  // the labels of levels 1 to 4
  };
  const Case cases[] = {
      {WPN_FRONT_SHOT, "FRONT SHOT", "自機の正面に遅めの弾を発射する。", "POWER UP|BULLET PLUS|POWER UP|BULLET PLUS"},
      {WPN_SIDE_SHOT, "SIDE SHOT", "自機の左右にエネルギー破を発射。\n距離は短め。間隔は長め。",
       "POWER UP|POWER UP|POWER UP|POWER UP"},
      {WPN_BACK_3WAY, "BACK 3WAY\nRECOIL SHOT", "自機の後方3方向に、一定時間跳ね返る弾を発射する。",
       "POWER UP|POWER UP|POWER UP|POWER UP"},
      {WPN_MISSILE, "MISSILE", "近くの敵を狙って攻撃するミサイルを発射する。", "POWER UP|POWER UP|POWER UP|POWER UP"},
      {WPN_ROTATION_BOMB, "ROTATION\nBOMB", "一定間隔で周囲に爆発する弾を発射する。",
       "POWER UP|POWER UP|POWER UP|POWER UP"},
      {WPN_SPEED_UP, "SPEED UP", "自機の速度をアップする。", "SPEED UP|SPEED UP|SPEED UP|SPEED UP"},
      {WPN_LASER_BEAM, "LASER BEAM", "自機の正面にレーザービームを照射する。\n照射中は自機を追従する。",
       "POWER UP|POWER UP|POWER UP|POWER UP"},
  };
  // For each weapon, the labels of levels 1 to 4 are joined with "|" so one comparison covers all
  // four, and the fifth label must be "MAX".
  for (const Case& c : cases) {
    const WeaponInfo& w = WEAPON_INFO[c.id];
    EXPECT_STREQ(textIn(LANG_JA, w.name), c.name) << "name of weapon " << c.id;
    EXPECT_STREQ(textIn(LANG_JA, w.description), c.description) << "description of weapon " << c.id;
    std::string labels;
    // A separator goes before every label but the first, giving for example "POWER UP|BULLET
    // PLUS|POWER UP|BULLET PLUS".
    for (int level = 0; level < 4; ++level) labels += std::string(level ? "|" : "") + textIn(LANG_JA, w.levelTexts[level]);
    EXPECT_EQ(labels, c.firstLabels) << "upgrade labels of weapon " << c.id;
    EXPECT_STREQ(textIn(LANG_JA, w.levelTexts[4]), "MAX") << "last upgrade label of weapon " << c.id;
  }
}

// The two-line names and descriptions must keep their newline at the shown place, checked in
// LANG_JA.
TEST(WeaponTexts, TwoLineNamesAndDescriptionsBreakWhereTheGameShowsThem) {
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_BACK_3WAY].name), "BACK 3WAY\nRECOIL SHOT");
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_ROTATION_BOMB].name), "ROTATION\nBOMB");
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_SIDE_SHOT].description), "自機の左右にエネルギー破を発射。\n距離は短め。間隔は長め。");
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_LASER_BEAM].description),
               "自機の正面にレーザービームを照射する。\n照射中は自機を追従する。");
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_FRONT_SHOT].levelTexts[1]), "BULLET PLUS");
  EXPECT_STREQ(textIn(LANG_JA, WEAPON_INFO[WPN_SPEED_UP].levelTexts[0]), "SPEED UP");
  // For every weapon in both languages: the last label is "MAX", and the name and description are
  // strictly shorter than WEAPON_TEXT_SIZE, leaving room for the terminator in a buffer of that
  // size.
  for (const WeaponInfo& w : WEAPON_INFO) {
    for (Language lang : {LANG_JA, LANG_EN}) {
      EXPECT_STREQ(textIn(lang, w.levelTexts[4]), "MAX");
      EXPECT_LT(std::strlen(textIn(lang, w.name)), static_cast<size_t>(WEAPON_TEXT_SIZE));
      EXPECT_LT(std::strlen(textIn(lang, w.description)), static_cast<size_t>(WEAPON_TEXT_SIZE));
    }
  }
}
