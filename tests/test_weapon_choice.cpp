// The weapon shop between stages and the equipment panel: evaluation of the
// cards, the input lock, the cursor, buying, "NEXT STAGE", and what is drawn.
#include <string>
#include <vector>

#include "flow/game_state.h"
#include "flow/input.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/popups.h"

namespace {

// Each test starts from the shop state on stage 12 with the offers not yet evaluated. The fighter
// carries only the front shot at level 1. Tests that need more call carry and offer after SetUp.
class ShopTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    initWeaponDefs();
    gameState = STATE_WEAPON_CHOICE;
    stageNo = 12;
    stateFrame = 0;
    offersEvaluated = 0;
    player.alive = 1;
    player.x = 640;
    player.y = 300;
    carry({{WPN_FRONT_SHOT, 1}});
  }

  struct Carried {
    int32_t id, level;
  };
  static void carry(std::initializer_list<Carried> weapons) {
    // Every slot is cleared before filling, so slots from an earlier carry never remain. Weapons
    // then fill slots from 0 upward in the order given.
    for (int s = 0; s < MAX_SLOTS; ++s) player.weaponId[s] = player.weaponLevel[s] = player.slotUsed[s] = 0;
    player.slotCount = 0;
    for (const Carried& w : weapons) {
      const int s = player.slotCount++;
      player.weaponId[s] = w.id;
      player.weaponLevel[s] = w.level;
      player.slotUsed[s] = 1;
    }
  }

  // Card k offering weapon id at a price (rewardValue index).
  static void offer(int k, int32_t id, int32_t cost, int32_t costIndex) {
    OfferCard& c = offerCards[k];
    c = {};
    c.weaponId = id;
    c.state = OFFER_NEW;
    c.cost = cost;
    c.costIndex = costIndex;
    // Card texts are copied through gameText into the card's fixed buffers, with snprintf cutting
    // anything longer than a buffer.
    std::snprintf(c.name, sizeof c.name, "%s", gameText(WEAPON_INFO[id].name));
    std::snprintf(c.description, sizeof c.description, "%s", gameText(WEAPON_INFO[id].description));
    for (int i = 0; i < LEVEL_TEXT_COUNT; ++i)
      std::snprintf(c.levelTexts[i], sizeof c.levelTexts[i], "%s", gameText(WEAPON_INFO[id].levelTexts[i]));
    c.icon = imgEquip[id];
    // The icon's real size is read back because the draw positions checked below, such as the red
    // bar and the highlight, depend on it.
    gfxImageSize(c.icon, &c.iconW, &c.iconH);
    // offerCount only grows here, to one past the highest card placed, so offering cards out of
    // order still counts them all.
    offerCount = k + 1 > offerCount ? k + 1 : offerCount;
  }

  // One frame of the shop as the state machine runs it: input, the frame
  // counter, then the screen. Records only this frame's draws and sounds.
  static void shopFrame(uint32_t buttons = 0) {
    holdButtons(buttons);
    hlClearRecords();
    updateInput();
    // stateFrame is advanced before updateWeaponChoice reads it, so the first shopFrame after
    // SetUp runs as frame 1. Counting stops at STATE_FRAME_CAP.
    if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
    updateWeaponChoice();
  }

  static void shopFrames(int n, uint32_t buttons = 0) {
    for (int i = 0; i < n; ++i) shopFrame(buttons);
  }

  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const HlDraw& d : hlDraws())
      if (d.op == "fontDrawText") out.push_back(d.text);
    return out;
  }

  // Each text drawn with a shadow counts twice, once for the shadow and once for the text, which
  // is why most expectations below are 2.
  static int countText(const std::string& t) {
    int n = 0;
    for (const std::string& s : texts())
      if (s == t) ++n;
    return n;
  }

  // Returns the first active popup with that index, or null when none is active.
  static const PopupText* popupOf(int32_t index) {
    for (const PopupText& p : popups)
      if (p.active && p.index == index) return &p;
    return nullptr;
  }
};

}  // namespace

TEST_F(ShopTest, ExperienceJustShortClosesTheCardAndEnoughBuysIt) {
  struct Case {
    int32_t exp;
    bool open;
  };
  // Cost and experience are added: 1500 + (−1500) = 0 can pay, while 1499 leaves −1 and closes the
  // card on its first evaluated frame.
  for (const Case& t : {Case{1499, false}, Case{1500, true}}) {
    SCOPED_TRACE(testing::Message() << "exp " << t.exp);
    SetUp();
    player.exp = t.exp;
    offer(0, WPN_FRONT_SHOT, -1500, 22);
    shopFrame();
    EXPECT_EQ(offerCards[0].state, t.open ? OFFER_NEW : OFFER_CLOSED);

    // A closed card is drawn darkened and struck through with a red bar over its price.
    bool darkIcon = false, redBar = false;
    const int32_t h = offerCards[0].iconH;
    for (const HlDraw& d : hlDraws()) {
      if (d.op == "gfxDrawImageStretched" && d.a[4] == imgEquip[WPN_FRONT_SHOT] && d.tintR == 64 && d.tintG == 64 &&
          d.tintB == 64)
        darkIcon = true;
      // The red bar runs from x 430 to 490 and is two pixels high, placed by the icon height h.
      // Any other rectangle does not count.
      if (d.op == "gfxRect" && d.colour == colRed && d.a[0] == 430 && d.a[1] == 297 + h && d.a[2] == 490 &&
          d.a[3] == 299 + h)
        redBar = true;
    }
    EXPECT_EQ(darkIcon, !t.open);
    EXPECT_EQ(redBar, !t.open);
    EXPECT_EQ(countText("-1500"), 2);  // shadow and text

    // Frame 1 plus ten idle frames brings stateFrame to 11, so the press lands on frame 12, past
    // the input lock.
    shopFrames(10);
    shopFrame(BTN_3);
    if (t.open) {
      EXPECT_EQ(player.exp, 0);
      EXPECT_EQ(player.weaponLevel[0], 2);
      EXPECT_EQ(offerCards[0].state, OFFER_CLOSED);
      EXPECT_EQ(hlCountPlays(seWeaponGet), 1);
      // A purchase leaves a floating popup under the card's costIndex, carrying the cost as its
      // value.
      const PopupText* p = popupOf(22);
      ASSERT_NE(p, nullptr) << "a floating -1500";
      EXPECT_EQ(p->value, -1500);
    } else {
      EXPECT_EQ(player.exp, 1499);
      EXPECT_EQ(player.weaponLevel[0], 1);
      EXPECT_EQ(hlCountPlays(seRefuse), 1);
      EXPECT_EQ(hlCountPlays(seWeaponGet), 0);
      EXPECT_EQ(popupOf(22), nullptr);
    }
  }
}

// With three of four slots filled, buying the missile takes the last slot. The other new-weapon
// cards are closed on the following frame's evaluation, not in the frame of the purchase.
TEST_F(ShopTest, ANewWeaponInTheLastFreeSlotClosesEveryOtherNewWeaponCardNextFrame) {
  carry({{WPN_FRONT_SHOT, 2}, {WPN_SIDE_SHOT, 1}, {WPN_BACK_3WAY, 1}});
  player.exp = 100000;
  offer(0, WPN_MISSILE, -500, 20);
  offer(1, WPN_ROTATION_BOMB, -500, 20);
  offer(2, WPN_LASER_BEAM, -500, 20);
  offer(3, WPN_FRONT_SHOT, -3000, 25);
  shopFrames(11);
  shopFrame(BTN_3);
  EXPECT_EQ(player.slotUsed[3], 1);
  EXPECT_EQ(player.weaponId[3], WPN_MISSILE);
  EXPECT_EQ(player.weaponLevel[3], 1);
  EXPECT_EQ(player.slotCount, 4);
  // 100000 − 500 = 99500. The later upgrade takes 3000 more, leaving 96500.
  EXPECT_EQ(player.exp, 99500);
  EXPECT_EQ(offerCards[1].state, OFFER_NEW) << "closed only on the next frame";
  shopFrame();
  EXPECT_EQ(offerCards[0].state, OFFER_CLOSED);
  EXPECT_EQ(offerCards[1].state, OFFER_CLOSED);
  EXPECT_EQ(offerCards[2].state, OFFER_CLOSED);
  EXPECT_EQ(offerCards[3].state, OFFER_NEW) << "an upgrade needs no slot";

  // Several cards in one visit while the experience lasts: the upgrade too.
  for (int i = 0; i < 3; ++i) {
    // Each right press is followed by ten released frames, so every press is a fresh one and moves
    // the cursor once, from card 0 to card 3.
    shopFrame(BTN_RIGHT);
    shopFrames(10);
  }
  ASSERT_EQ(cardCursor, 3);
  shopFrame(BTN_3);
  EXPECT_EQ(player.weaponLevel[0], 3);
  EXPECT_EQ(player.exp, 96500);
}

// stateFrame runs 1 to 10 in each round, and none of those frames may move the cursor, the row or
// the state, or play a sound.
TEST_F(ShopTest, TheFirstTenFramesIgnoreEveryKey) {
  player.exp = 100000;
  offer(0, WPN_MISSILE, -500, 20);
  offer(1, WPN_LASER_BEAM, -500, 20);
  const uint32_t keys[] = {BTN_3, BTN_RIGHT, BTN_DOWN, BTN_UP | BTN_3};
  for (uint32_t k : keys) {
    SetUp();
    player.exp = 100000;
    offer(0, WPN_MISSILE, -500, 20);
    offer(1, WPN_LASER_BEAM, -500, 20);
    // A key with BTN_UP starts on row 1, the button row. There, an unlocked up press would move to
    // row 0, so an unchanged row shows the lock held.
    choiceRow = (k & BTN_UP) ? 1 : 0;
    const int32_t row = choiceRow;
    for (int f = 1; f <= 10; ++f) {
      // Pressing on odd frames and releasing on even ones makes every press fresh, so a
      // held-repeat rule cannot be what hides them.
      shopFrame(f % 2 ? k : 0);  // pressed afresh on every other frame
      EXPECT_TRUE(hlSounds().empty()) << "frame " << f;
    }
    EXPECT_EQ(choiceRow, row);
    EXPECT_EQ(cardCursor, 0);
    EXPECT_EQ(gameState, STATE_WEAPON_CHOICE);
    EXPECT_EQ(offerCards[0].state, OFFER_NEW);
    EXPECT_EQ(player.slotCount, 1);
  }
  // Frame 11 takes a fresh press.
  shopFrame(0);
  shopFrame(BTN_3);
  EXPECT_EQ(stateFrame, 0);
  EXPECT_EQ(gameState, STATE_NEXT_STAGE);
}

// The lock ends exactly on its boundary: a fresh press on frame 10 (the last
// locked frame) does nothing, the same press on frame 11 is taken.
TEST_F(ShopTest, TheInputLockEndsExactlyAfterFrameTen) {
  struct Case {
    int pressFrame;
    uint32_t button;
    bool taken;
  };
  const Case cases[] = {
      {10, BTN_RIGHT, false}, {11, BTN_RIGHT, true}, {10, BTN_3, false}, {11, BTN_3, true},
      {10, BTN_DOWN, false},  {11, BTN_DOWN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("weapon choice: press on frame " + std::to_string(c.pressFrame));
    SetUp();
    resetInput();
    player.exp = 100000;
    offer(0, WPN_MISSILE, -500, 20);
    offer(1, WPN_LASER_BEAM, -500, 20);
    // pressFrame − 1 idle frames leave stateFrame one short, so the pressing shopFrame runs
    // exactly on pressFrame.
    shopFrames(c.pressFrame - 1);
    ASSERT_EQ(stateFrame, c.pressFrame - 1);
    shopFrame(c.button);
    if (c.button == BTN_RIGHT) {
      EXPECT_EQ(cardCursor, c.taken ? 1 : 0) << "card cursor after the press";
    } else if (c.button == BTN_DOWN) {
      EXPECT_EQ(choiceRow, c.taken ? 1 : 0) << "row after the press";
    } else {
      // On the card row the press buys card 0's missile, taking a second slot and closing that
      // card.
      EXPECT_EQ(player.slotCount, c.taken ? 2 : 1) << "the missile bought";
      EXPECT_EQ(offerCards[0].state, c.taken ? OFFER_CLOSED : OFFER_NEW);
    }
    EXPECT_EQ(hlSounds().empty(), !c.taken) << "a sound only once the lock is over";
  }
}

// Four cards offering weapon ids 1 to 4. Held right moves on frames 11, 21 and 31, then stays
// silent on 41 and 51 at the last card. cursorByFrame[i] belongs to frame 11 + i.
TEST_F(ShopTest, HeldRightRepeatsEveryTenFramesAndStopsSilentlyAtTheLastCard) {
  for (int k = 0; k < 4; ++k) offer(k, k + 1, -500, 20);
  shopFrames(10);
  int moves = 0;
  std::vector<int> cursorByFrame;
  for (int f = 11; f <= 60; ++f) {
    shopFrame(BTN_RIGHT);
    moves += hlCountPlays(seCursor);
    cursorByFrame.push_back(cardCursor);
  }
  EXPECT_EQ(moves, 3);
  EXPECT_EQ(cursorByFrame[0], 1);   // frame 11
  EXPECT_EQ(cursorByFrame[9], 1);   // frame 20
  EXPECT_EQ(cursorByFrame[10], 2);  // frame 21
  EXPECT_EQ(cursorByFrame[20], 3);  // frame 31
  EXPECT_EQ(cardCursor, 3);

  // Left at the first card, up on the card row and down on the button row: silent.
  shopFrame(0);
  // Forty frames of held left give room for three repeated moves, enough to bring the cursor back
  // from card 3 to card 0.
  for (int i = 0; i < 40; ++i) shopFrame(BTN_LEFT);
  EXPECT_EQ(cardCursor, 0);
  shopFrame(0);
  shopFrame(BTN_LEFT);
  shopFrame(BTN_UP);
  // shopFrame clears the records each frame, so this count covers only the up press, not the left
  // press before it.
  EXPECT_EQ(hlCountPlays(seCursor), 0);
  EXPECT_EQ(choiceRow, 0);
  // Ten released frames before each later press keep it fresh, so held repeat plays no part in
  // what follows.
  shopFrames(10);
  shopFrame(BTN_DOWN);
  EXPECT_EQ(choiceRow, 1);
  EXPECT_EQ(hlCountPlays(seCursor), 1);
  shopFrames(10);
  shopFrame(BTN_DOWN);
  EXPECT_EQ(choiceRow, 1);
  EXPECT_EQ(hlCountPlays(seCursor), 0);
  // Left and right do nothing on the button row.
  shopFrames(10);
  shopFrame(BTN_RIGHT);
  EXPECT_EQ(cardCursor, 0);
  EXPECT_EQ(hlCountPlays(seCursor), 0);
}

// Keeping the cursor within the cards present clamps it to offerCount − 1, here 3 cards give card
// 2. The first frame does this before any input is taken.
TEST_F(ShopTest, TheCursorIsKeptWithinTheCardsPresent) {
  offer(0, WPN_MISSILE, -500, 20);
  offer(1, WPN_LASER_BEAM, -500, 20);
  offer(2, WPN_SIDE_SHOT, -500, 20);
  cardCursor = 3;  // left there at an earlier visit with four cards
  shopFrame();
  EXPECT_EQ(cardCursor, 2);
}

TEST_F(ShopTest, NextStageLeadsToTheAreaSelectAfterAnAreasBossElseToTheNextStage) {
  struct Case {
    int32_t stage, next;
  };
  // Stage 15 leads to the area select, while stages 12 and 14 lead to the next stage.
  for (const Case& t : {Case{15, STATE_AREA_SELECT}, Case{12, STATE_NEXT_STAGE}, Case{14, STATE_NEXT_STAGE}}) {
    SCOPED_TRACE(testing::Message() << "stage " << t.stage);
    SetUp();
    stageNo = t.stage;
    offer(0, WPN_MISSILE, -500, 20);
    // Row 1 is the button row, so BTN_3 picks NEXT STAGE and buys nothing, even though a card is
    // open.
    choiceRow = 1;
    shopFrames(11);
    shopFrame(BTN_3);
    EXPECT_EQ(gameState, t.next);
    EXPECT_EQ(stateFrame, 0);
    // Leaving clears offerCount and offersEvaluated, so the next visit starts with no cards and
    // evaluates them again.
    EXPECT_EQ(offerCount, 0);
    EXPECT_EQ(offersEvaluated, 0);
    EXPECT_EQ(hlCountPlays(seDecide), 1);
    EXPECT_EQ(player.slotCount, 1) << "nothing bought";
  }
}

TEST_F(ShopTest, TheScreenShowsItsTitlesTheSelectedCardsUpgradeLabelAndDescription) {
  carry({{WPN_FRONT_SHOT, 2}});
  player.exp = 100000;
  offer(0, WPN_FRONT_SHOT, -3000, 25);   // from level 2: "BULLET PLUS"
  offer(1, WPN_BACK_3WAY, -500, 20);     // new weapon: no label
  shopFrame();
  // Each of these is drawn once with a shadow, hence 2 per text.
  EXPECT_EQ(countText("Choose Your Weapons"), 2);
  EXPECT_EQ(countText("Press  c Key  or  3 Button"), 2);
  EXPECT_EQ(countText("NEXT STAGE"), 2);
  EXPECT_EQ(countText("-3000"), 2);
  EXPECT_EQ(countText("-500"), 2);
  EXPECT_EQ(countText("BACK 3WAY\nRECOIL SHOT"), 2);
  // The selected card's texts are drawn by each card's call.
  EXPECT_EQ(countText("BULLET PLUS"), 4);
  EXPECT_EQ(countText(gameText(WEAPON_INFO[WPN_FRONT_SHOT].description)), 4);

  cardCursor = 1;
  shopFrame();
  // With the cursor on the new-weapon card, neither upgrade label appears, because that card has
  // no label.
  EXPECT_EQ(countText("BULLET PLUS"), 0);
  EXPECT_EQ(countText("POWER UP"), 0);
  EXPECT_EQ(countText(gameText(WEAPON_INFO[WPN_BACK_3WAY].description)), 4);

  // The highlight sits under card 1, sized by its icon.
  const int32_t w = offerCards[1].iconW, h = offerCards[1].iconH;
  // The highlight is a round rectangle spanning card 1's icon size on both sides of a fixed
  // centre. Only one with exactly these corners counts.
  bool highlight = false;
  for (const HlDraw& d : hlDraws())
    if (d.op == "gfxRoundRect" && d.a[0] == 578 - w && d.a[1] == 278 - h && d.a[2] == 581 + w && d.a[3] == 281 + h)
      highlight = true;
  EXPECT_TRUE(highlight);
}

TEST_F(ShopTest, EquipmentPanelShowsEachCarriedWeaponWithItsLevel) {
  carry({{WPN_FRONT_SHOT, 5}, {WPN_LASER_BEAM, 1}, {WPN_MISSILE, 3}, {WPN_SPEED_UP, 2}});
  // The panel is drawn in these seven states and in none of the four checked at the end.
  const int32_t drawn[] = {STATE_STAGE,     STATE_GAME_OVER, STATE_STAGE_CLEAR,     STATE_WEAPON_CHOICE,
                           STATE_BOSS_STAGE, STATE_ENDING,   STATE_AREA_SELECT};
  for (int32_t s : drawn) {
    gameState = s;
    hlClearRecords();
    drawEquipmentPanel();
    EXPECT_EQ(hlCountDraws("gfxDrawImageStretched"), 4) << "state " << s;
    EXPECT_EQ(countText("現在の\n装備"), 2);
  }
  std::vector<const HlDraw*> icons;
  for (const HlDraw& d : hlDraws())
    if (d.op == "gfxDrawImageStretched") icons.push_back(&d);
  for (int k = 0; k < 4; ++k) {
    const WeaponDef& def = weaponDefs[player.weaponId[k]];
    // Icon k spans from 125 + 35k − half its width to 124 + 35k + half its width, so each icon
    // sits 35 pixels right of the one before. Its height is spread around y 20 the same way.
    const int32_t hw = def.iconW / 2, hh = def.iconH / 2, d = 35 * k;
    EXPECT_EQ(icons[k]->a[0], 125 + d - hw);
    EXPECT_EQ(icons[k]->a[1], 22 - hh);
    EXPECT_EQ(icons[k]->a[2], 124 + d + hw);
    EXPECT_EQ(icons[k]->a[3], 19 + hh);
    EXPECT_EQ(icons[k]->a[4], imgEquip[player.weaponId[k]]);
  }
  EXPECT_EQ(countText("Lv5"), 2);
  EXPECT_EQ(countText("Lv1"), 2);
  EXPECT_EQ(countText("Lv3"), 2);
  EXPECT_EQ(countText("Lv2"), 2);

  // The walk stops at the first empty slot.
  player.slotUsed[1] = 0;
  hlClearRecords();
  drawEquipmentPanel();
  // Only slot 0's icon is drawn, even though slots 2 and 3 are still marked used.
  EXPECT_EQ(hlCountDraws("gfxDrawImageStretched"), 1);

  // In these states the panel draws nothing at all, not even its title.
  for (int32_t s : {STATE_INIT, STATE_TITLE, STATE_START, STATE_NEXT_STAGE}) {
    gameState = s;
    hlClearRecords();
    drawEquipmentPanel();
    EXPECT_TRUE(hlDraws().empty()) << "state " << s;
  }
}
