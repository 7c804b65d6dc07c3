#include "player/weapon_catalogue.h"

const WeaponInfo WEAPON_INFO[WEAPON_TYPE_COUNT] = {};
WeaponDef weaponDefs[WEAPON_TYPE_COUNT];
OfferCard offerCards[OFFER_CARD_COUNT];
OfferCard offerPool[WEAPON_TYPE_COUNT];
int32_t offerCount;

void initWeaponDefs() {}
void makeOffers() {}
void resetCatalogue() {
  for (auto& d : weaponDefs) d = {};
  for (auto& c : offerCards) c = {};
  for (auto& c : offerPool) c = {};
  offerCount = 0;
}
