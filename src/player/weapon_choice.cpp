#include "player/weapon_choice.h"

int32_t cardCursor, choiceRow, offersEvaluated;

void updateWeaponChoice() {}
void drawOfferCard(int32_t, int32_t) {}
void drawEquipmentPanel() {}
void resetWeaponChoice() { cardCursor = choiceRow = offersEvaluated = 0; }
