// The weapon catalogue and the offer cards. makeOffers shuffles the seven types
// into a pool, prices each by what buying it would do (a new weapon, or the next
// level of one already carried), drops the ones at their last level and deals
// the first three or four survivors onto the cards.
#include "player/weapon_catalogue.h"

#include <cstdio>

#include "kit/kit.h"
#include "player/player.h"
#include "view/assets.h"
#include "view/game_texts.h"

// Names, descriptions and upgrade labels by weapon id, as rows of the game's texts.
const WeaponInfo WEAPON_INFO[WEAPON_TYPE_COUNT] = {
    {TEXT_WEAPON_NAME_FRONT_SHOT, TEXT_WEAPON_ABOUT_FRONT_SHOT,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_BULLET_PLUS, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_BULLET_PLUS, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_SIDE_SHOT, TEXT_WEAPON_ABOUT_SIDE_SHOT,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_BACK_3WAY, TEXT_WEAPON_ABOUT_BACK_3WAY,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_MISSILE, TEXT_WEAPON_ABOUT_MISSILE,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_ROTATION_BOMB, TEXT_WEAPON_ABOUT_ROTATION_BOMB,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_SPEED_UP, TEXT_WEAPON_ABOUT_SPEED_UP,
     {TEXT_LEVEL_SPEED_UP, TEXT_LEVEL_SPEED_UP, TEXT_LEVEL_SPEED_UP, TEXT_LEVEL_SPEED_UP, TEXT_LEVEL_MAX}},
    {TEXT_WEAPON_NAME_LASER_BEAM, TEXT_WEAPON_ABOUT_LASER_BEAM,
     {TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_POWER_UP, TEXT_LEVEL_MAX}},
};

WeaponDef weaponDefs[WEAPON_TYPE_COUNT];
OfferCard offerCards[OFFER_CARD_COUNT];
OfferCard offerPool[WEAPON_TYPE_COUNT];
int32_t offerCount;

namespace {
struct OfferPrice {
  int32_t cost;       // experience change when the card is taken
  int32_t costIndex;  // the same amount's rewardValue index, for the floating text
};
constexpr OfferPrice NEW_WEAPON_PRICE = {-500, 20};
// Raising a carried weapon, by its current level 1..4 (index level - 1).
constexpr OfferPrice UPGRADE_PRICES[MAX_LEVEL - 1] = {{-1500, 22}, {-3000, 25}, {-6000, 28}, {-10000, 32}};

// The shuffle redraws until it finds an unused type; with a fair generator that
// takes a handful of draws. The bound only guards against a broken generator.
constexpr int SHUFFLE_DRAW_LIMIT = 10000;

bool takenBefore(int32_t t, int j) {
  for (int i = 0; i < j; ++i)
    if (offerPool[i].weaponId == t) return true;
  return false;
}

int32_t drawUnusedType(int j) {
  for (int tries = 0; tries < SHUFFLE_DRAW_LIMIT; ++tries) {
    int32_t t = randUpTo(WEAPON_TYPE_COUNT - 1);
    if (!takenBefore(t, j)) return t;
  }
  for (int32_t t = 0; t < WEAPON_TYPE_COUNT; ++t)
    if (!takenBefore(t, j)) return t;
  return 0;
}

int32_t carriedSlotCount() {
  if (player.slotCount < 0) return 0;
  return player.slotCount > MAX_SLOTS ? MAX_SLOTS : player.slotCount;
}

void copyText(char* out, const char* text) { std::snprintf(out, WEAPON_TEXT_SIZE, "%s", text); }

void fillCard(OfferCard& card, const OfferCard& candidate) {
  const int32_t id = candidate.weaponId;
  const WeaponInfo& info = WEAPON_INFO[id];
  card.state = OFFER_NEW;
  card.weaponId = id;
  card.icon = imgEquip[id];
  gfxImageSize(card.icon, &card.iconW, &card.iconH);
  card.cost = candidate.cost;
  card.costIndex = candidate.costIndex;
  // In the language of the run: it is picked before the first frame and never changes.
  copyText(card.name, gameText(info.name));
  copyText(card.description, gameText(info.description));
  for (int i = 0; i < LEVEL_TEXT_COUNT; ++i) copyText(card.levelTexts[i], gameText(info.levelTexts[i]));
}
}  // namespace

void initWeaponDefs() {
  for (int32_t k = 0; k < WEAPON_TYPE_COUNT; ++k) {
    WeaponDef& d = weaponDefs[k];
    if (d.initialised) continue;
    d.initialised = 1;
    d.id = k;
    d.icon = imgEquip[k];
    gfxImageSize(d.icon, &d.iconW, &d.iconH);
  }
}

void makeOffers() {
  const int n = randUpTo(1) + 3;

  for (int j = 0; j < WEAPON_TYPE_COUNT; ++j) {
    OfferCard& c = offerPool[j];
    c.weaponId = drawUnusedType(j);
    c.cost = NEW_WEAPON_PRICE.cost;
    c.costIndex = NEW_WEAPON_PRICE.costIndex;
    c.state = OFFER_NEW;
  }

  int removed = 0;
  const int32_t slots = carriedSlotCount();
  for (OfferCard& c : offerPool) {
    for (int32_t s = 0; s < slots; ++s) {
      if (player.weaponId[s] != c.weaponId) continue;
      const int32_t level = player.weaponLevel[s];
      if (level >= MAX_LEVEL) {
        c = {};
        ++removed;
      } else if (level >= 1) {
        c.cost = UPGRADE_PRICES[level - 1].cost;
        c.costIndex = UPGRADE_PRICES[level - 1].costIndex;
      }
      break;
    }
  }

  if (removed < WEAPON_TYPE_COUNT) {
    for (int k = 0; k < n; ++k) {
      if (offerCards[k].state != OFFER_EMPTY) continue;
      for (OfferCard& c : offerPool) {
        if (c.state != OFFER_NEW) continue;
        c.state = OFFER_EMPTY;  // taken by this card
        fillCard(offerCards[k], c);
        break;
      }
    }
  }
  // The count is what the cards hold now, never a running sum: a count kept from
  // a game abandoned on the choice screen must not push the cursor past the cards.
  offerCount = 0;
  for (int k = 0; k < n; ++k)
    if (offerCards[k].state != OFFER_EMPTY) ++offerCount;

  for (OfferCard& c : offerPool) c = {};
}

void resetCatalogue() {
  for (auto& d : weaponDefs) d = {};
  for (auto& c : offerCards) c = {};
  for (auto& c : offerPool) c = {};
  offerCount = 0;
}
