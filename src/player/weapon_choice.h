// weapon_choice.h: the shop between stages (cards, cursor, buying with experience,
// "NEXT STAGE") and the equipment panel showing the weapons and their levels.
#pragma once

#include <cstdint>

extern int32_t cardCursor;       // highlighted card
extern int32_t choiceRow;        // 0 the cards, 1 the NEXT STAGE button
extern int32_t offersEvaluated;  // 0: takeability must be evaluated before the next input

void updateWeaponChoice();
void drawOfferCard(int32_t k, int32_t closed);
void drawEquipmentPanel();
void resetWeaponChoice();
