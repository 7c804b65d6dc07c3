// The shop between stages and the equipment panel. Everything here moves with
// the panel shake; the card icons follow their own card slots unless the whole
// panel shakes.
#include "player/weapon_choice.h"

#include <cstdio>

#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/popups.h"
#include "view/text.h"

// All three start at 0 through resetWeaponChoice. takeCard and confirm clear offersEvaluated so
// that the next updateWeaponChoice judges the cards again.
int32_t cardCursor, choiceRow, offersEvaluated;

namespace {
constexpr int32_t INPUT_LOCK_FRAMES = 10;  // the screen's first frames ignore every key
constexpr int32_t ROW_CARDS = 0;
constexpr int32_t ROW_NEXT_STAGE = 1;
constexpr int32_t CARD_SPACING = 120;  // pixels between card centres
constexpr int32_t CARD_X0 = 460;       // centre of card 0
constexpr int32_t EQUIP_SPACING = 35;  // pixels between equipment icons

// Which upgrade label a card shows under the cards: the label of the level the
// weapon is raised from (the label at level - 1), nothing for a new weapon.
struct UpgradeLabel {
  int32_t costIndex;   // the card's price
  int32_t labelIndex;  // index into the card's levelTexts
};
// The costIndex values match UPGRADE_PRICES in weapon_catalogue.cpp (22, 25, 28, 32), so a price
// change there needs the same change here. For example, a card priced at index 22 raises a level-1
// weapon and shows levelTexts[0]. A new weapon's index 20 has no entry, which gives -1 and no
// label.
constexpr UpgradeLabel UPGRADE_LABELS[] = {{22, 0}, {25, 1}, {28, 2}, {32, 3}};

int32_t labelIndexOf(const OfferCard& card) {
  for (const UpgradeLabel& u : UPGRADE_LABELS)
    if (u.costIndex == card.costIndex) return u.labelIndex;
  return -1;
}

// Every panel coordinate goes through these two, which add the panel shake and round with toInt.
int32_t px(double x) { return toInt(x + panelOffsetX()); }
int32_t py(double y) { return toInt(y + panelOffsetY()); }

void panelRect(int x1, int y1, int x2, int y2, KitColour colour, int filled) {
  gfxRect(px(x1), py(y1), px(x2), py(y2), colour, filled, 1.0);
}

void highlight(int x1, int y1, int x2, int y2) {
  gfxRoundRect(px(x1), py(y1), px(x2), py(y2), 10, 10, colDarkGray, 1);
  gfxRoundRect(px(x1), py(y1), px(x2), py(y2), 10, 10, colWhite, 0);
}

// Clamps value to 0..last and plays the cursor sound only when the step stayed inside. For
// example, at 0 a step of -1 lands back on 0 silently.
void moveCursor(int32_t& value, int32_t step, int32_t last) {
  value += step;
  if (value < 0) {
    value = 0;
  } else if (value > last) {
    value = last;
  } else {
    sndPlay(seCursor, SND_ONCE, 1);
  }
}

// Full only when every one of the four slots is marked 1.
bool slotsFull() {
  for (int s = 0; s < MAX_SLOTS; ++s)
    if (player.slotUsed[s] != 1) return false;
  return true;
}

bool carries(int32_t weaponId) {
  for (int s = 0; s < MAX_SLOTS; ++s)
    if (player.slotUsed[s] == 1 && player.weaponId[s] == weaponId) return true;
  return false;
}

// Only closes cards and never reopens them. A card is closed when the experience is below its
// price or when it needs a new slot while all four are taken. A carried weapon stays open because
// raising it takes no slot. For example, exp 1200 against cost -1500 gives 1200 < 1500, so the
// card closes.
void evaluateOffers() {
  for (OfferCard& card : offerCards) {
    if (card.state == OFFER_EMPTY) continue;
    if (player.exp < -card.cost || (slotsFull() && !carries(card.weaponId))) card.state = OFFER_CLOSED;
  }
  offersEvaluated = 1;
}

// Searches only the leading used slots, stopping at the first unused one. If the weapon is not
// found, it goes into the first slot not marked 1, at level 1. Otherwise its level rises, capped
// at MAX_LEVEL.
void takeCard(OfferCard& card) {
  int found = -1;
  for (int s = 0; s < MAX_SLOTS && player.slotUsed[s] != 0; ++s) {
    if (player.weaponId[s] == card.weaponId) {
      found = s;
      break;
    }
  }
  if (found < 0) {
    for (int s = 0; s < MAX_SLOTS; ++s) {
      if (player.slotUsed[s] == 1) continue;
      found = s;
      player.weaponId[s] = card.weaponId;
      player.weaponLevel[s] = 1;
      player.slotUsed[s] = 1;
      player.slotCount += 1;
      break;
    }
    if (found < 0) {  // no free slot: the evaluation closes such cards, so this is only a guard
      sndPlay(seRefuse, SND_ONCE, 1);
      return;
    }
  } else if (player.weaponLevel[found] < MAX_LEVEL) {
    player.weaponLevel[found] += 1;
  }
  // The cost is negative, so this subtracts the price. Clearing offersEvaluated re-judges the
  // other cards against the lower experience.
  player.exp += card.cost;
  card.state = OFFER_CLOSED;
  sndPlay(seWeaponGet, SND_ONCE, 1);
  offersEvaluated = 0;
  spawnPopup(card.costIndex);
}

void confirm() {
  if (choiceRow == ROW_NEXT_STAGE) {
    // Stages ending in 5 (5, 15, 25…) lead to the area choice and every other stage to the next
    // stage. stateFrame restarts so the next screen counts its own frames.
    gameState = stageNo % 10 == 5 ? STATE_AREA_SELECT : STATE_NEXT_STAGE;
    sndPlay(seDecide, SND_ONCE, 1);
    stateFrame = 0;
    offersEvaluated = 0;
    offerCount = 0;
    return;
  }
  if (cardCursor < 0 || cardCursor >= OFFER_CARD_COUNT) return;
  OfferCard& card = offerCards[cardCursor];
  if (card.state == OFFER_CLOSED) {
    sndPlay(seRefuse, SND_ONCE, 1);
  } else if (card.state == OFFER_NEW) {
    // A card opened by hand without the experience for it is refused too.
    if (player.exp < -card.cost) {
      sndPlay(seRefuse, SND_ONCE, 1);
    } else {
      takeCard(card);
    }
  }
}

// Up and down switch between the two rows. Left and right move only on the card row, bounded by
// the dealt cards, and a fresh press of the shot button confirms.
void readInput() {
  if (isRepeatTick(BTN_UP)) moveCursor(choiceRow, -1, ROW_NEXT_STAGE);
  if (isRepeatTick(BTN_DOWN)) moveCursor(choiceRow, +1, ROW_NEXT_STAGE);
  if (choiceRow == ROW_CARDS) {
    if (isRepeatTick(BTN_LEFT)) moveCursor(cardCursor, -1, offerCount - 1);
    if (isRepeatTick(BTN_RIGHT)) moveCursor(cardCursor, +1, offerCount - 1);
  }
  if (isPressedFresh(BTN_3)) confirm();
}
}  // namespace

void updateWeaponChoice() {
  panelRect(340, 120, 940, 580, colDarkNavy, 1);
  panelRect(340, 240, 940, 430, colBlackNavy, 1);
  panelRect(340, 495, 940, 550, colBlackNavy, 1);
  panelRect(340, 120, 940, 580, colWhite, 0);

  if (offersEvaluated == 0) evaluateOffers();
  // Holds the count to 0..4, then the cursor to 0..offerCount-1. With no cards the cursor first
  // becomes -1, then 0.
  if (offerCount > OFFER_CARD_COUNT) offerCount = OFFER_CARD_COUNT;
  if (cardCursor >= offerCount) cardCursor = offerCount - 1;
  if (cardCursor < 0) cardCursor = 0;

  // Keeps the press that opened the screen from buying a card.
  if (stateFrame > INPUT_LOCK_FRAMES) readInput();

  if (choiceRow == ROW_CARDS) {
    const OfferCard& c = offerCards[cardCursor];
    const int32_t x = CARD_SPACING * cardCursor;
    // Wraps the cursor's icon, which is drawn from x-w to x-1+w, with two pixels to spare. For
    // example, cursor 1 with iconW 32 gives a box from 546 where the icon starts at 548.
    highlight(x + 458 - c.iconW, 278 - c.iconH, x + 461 + c.iconW, 281 + c.iconH);
  } else {
    highlight(520, 500, 761, 541);
  }

  for (int32_t k = 0; k < OFFER_CARD_COUNT; ++k)
    if (offerCards[k].state != OFFER_EMPTY) drawOfferCard(k, offerCards[k].state == OFFER_CLOSED ? 1 : 0);

  drawText(640, 180, colMaroon, colRed, font40, 1, gameText(TEXT_SHOP_TITLE), 0);
  drawText(640, 210, colMaroon, colRed, font20, 1, gameText(TEXT_CONFIRM_PROMPT), 0);
  drawText(640, 522, colNavy, colBlue, font40, 1, gameText(TEXT_SHOP_NEXT_STAGE), 0);
}

// The icon is stretched to twice its size around the card centre and greyed when closed. The
// upgrade label and description always belong to the cursor's card, drawn by every call at the
// same place, shifted only by this card's icon height.
void drawOfferCard(int32_t k, int32_t closed) {
  if (k < 0 || k >= OFFER_CARD_COUNT) return;
  const OfferCard& card = offerCards[k];
  const int32_t w = card.iconW, h = card.iconH;
  const int32_t x = CARD_X0 + CARD_SPACING * k;

  if (closed) gfxSetTint(64, 64, 64);
  const double ox = objectOffsetX(SHAKE_CARDS, k), oy = objectOffsetY(SHAKE_CARDS, k);
  gfxDrawImageStretched(toInt(x - w + ox), toInt(280 - h + oy), toInt(x - 1 + w + ox), toInt(279 + h + oy),
                        card.icon, 1);
  if (closed) gfxSetTint(255, 255, 255);

  drawText(x, 300 + h, colGray, colWhite, font20, 1, "%d", card.cost);
  drawText(x, 325 + h, colGray, colWhite, font20, 1, card.name, 0);

  if (cardCursor >= 0 && cardCursor < OFFER_CARD_COUNT) {
    const OfferCard& c = offerCards[cardCursor];
    const int32_t label = labelIndexOf(c);
    if (label >= 0) drawText(360, 365 + h, colGray, colWhite, font20, 0, c.levelTexts[label], 0);
    drawText(360, 410 + h, colGray, colWhite, font20, 0, c.description, 0);
  }

  // A red bar just above the cost marks a closed card.
  if (closed) panelRect(x - 30, 297 + h, x + 30, 299 + h, colRed, 1);
}

void drawEquipmentPanel() {
  // The panel shows only in these in-play states.
  switch (gameState) {
    case STATE_STAGE:
    case STATE_GAME_OVER:
    case STATE_STAGE_CLEAR:
    case STATE_WEAPON_CHOICE:
    case STATE_BOSS_STAGE:
    case STATE_ENDING:
    case STATE_AREA_SELECT:
      break;
    default:
      return;
  }
  gfxRoundRect(px(2), py(3), px(318), py(60), 10, 10, colRaspberry, 1);
  drawText(40, 20, colGray, colWhite, font20, 1, gameText(TEXT_EQUIPMENT), 0);

  // Stops at the first unused slot and spaces the icons 35 pixels apart from x 125.
  for (int k = 0; k < MAX_SLOTS && player.slotUsed[k] != 0; ++k) {
    const int32_t id = player.weaponId[k];
    if (id < 0 || id >= WEAPON_TYPE_COUNT) continue;
    const WeaponDef& def = weaponDefs[id];
    const int32_t d = EQUIP_SPACING * k, hw = def.iconW / 2, hh = def.iconH / 2;
    gfxDrawImageStretched(px(125 + d - hw), py(22 - hh), px(124 + d + hw), py(19 + hh), def.icon, 1);
    // Five bytes hold "Lv" and two digits. snprintf cuts a longer number instead of writing past
    // the buffer.
    char level[5];
    std::snprintf(level, sizeof level, "Lv%d", static_cast<int>(player.weaponLevel[k]));
    drawText(125 + d, 40, colGray, colWhite, font15, 1, level, 0);
  }
}

void resetWeaponChoice() { cardCursor = choiceRow = offersEvaluated = 0; }
