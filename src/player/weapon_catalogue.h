// weapon_catalogue.h: the seven weapons (names, descriptions, upgrade labels,
// icons) and the three or four random offer cards made after each cleared stage.
#pragma once

#include <cstdint>

#include "player/weapons.h"
#include "view/game_texts.h"

constexpr int OFFER_CARD_COUNT = 4;
constexpr int WEAPON_TEXT_SIZE = 255;
constexpr int LEVEL_TEXT_COUNT = 5;

enum OfferState : int32_t {
  OFFER_EMPTY = 0,
  OFFER_NEW = 1,     // can be taken
  OFFER_CLOSED = 2,  // taken already, or not takeable
};

// Rows of the game's texts (view/game_texts.h); "\n" in a text breaks it into lines.
struct WeaponInfo {
  TextId name;
  TextId description;
  TextId levelTexts[LEVEL_TEXT_COUNT];  // the label of the next level, by the level carried
};
extern const WeaponInfo WEAPON_INFO[WEAPON_TYPE_COUNT];

struct WeaponDef {
  int32_t initialised;   // 1 once the icon is loaded
  int32_t id;
  int32_t icon;
  int32_t iconW, iconH;
};

struct OfferCard {
  int32_t weaponId;
  int32_t state;        // OfferState
  int32_t cost;         // negative experience change
  int32_t costIndex;    // rewardValue index of the cost
  char name[WEAPON_TEXT_SIZE];
  char description[WEAPON_TEXT_SIZE];
  char levelTexts[LEVEL_TEXT_COUNT][WEAPON_TEXT_SIZE];
  int32_t icon;
  int32_t iconW, iconH;
};

extern WeaponDef weaponDefs[WEAPON_TYPE_COUNT];
extern OfferCard offerCards[OFFER_CARD_COUNT];
extern OfferCard offerPool[WEAPON_TYPE_COUNT];
extern int32_t offerCount;

void initWeaponDefs();   // fill entries not yet initialised (once per run)
void makeOffers();
void resetCatalogue();   // everything back to zero, weaponDefs included (tests)
