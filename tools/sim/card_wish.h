// card_wish.h: how much a planning player wants a card in the shop, from what
// the card and the equipment panel show (the weapon and the level it has now).
// Reads no table of the game: the autoplayer and the skilled player share it.
#pragma once

#include <cstdint>

namespace sim {

constexpr int WISH_WEAPON_TYPES = 7;  // the weapons of the catalogue (checked against the game's in autoplayer.h)
constexpr int WISH_MAX_LEVEL = 5;
constexpr int WISH_FRONT_SHOT = 0;

// 0 means never buy it. New weapons come first (cheap, and a slot of firepower
// each); the front shot's second level changes nothing by itself, so it waits
// behind everything else.
inline int cardWish(int32_t weaponId, int32_t ownedLevel) {
  static constexpr int NEW_WISH[WISH_WEAPON_TYPES] = {0, 70, 40, 100, 80, 50, 95};
  static constexpr int UPGRADE_WISH[WISH_WEAPON_TYPES] = {90, 60, 30, 85, 75, 45, 80};
  if (weaponId < 0 || weaponId >= WISH_WEAPON_TYPES) return 0;
  if (ownedLevel <= 0) return NEW_WISH[weaponId];
  if (ownedLevel >= WISH_MAX_LEVEL) return 0;
  if (weaponId == WISH_FRONT_SHOT && ownedLevel == 1) return 20;
  return UPGRADE_WISH[weaponId] - ownedLevel * 5;
}

}  // namespace sim
