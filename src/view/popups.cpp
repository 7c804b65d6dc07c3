#include "view/popups.h"

PopupText popups[POPUP_COUNT];

int32_t rewardValue(int32_t) { return 0; }
int32_t popupKind(int32_t) { return 0; }
void spawnPopup(int32_t) {}
void updatePopups() {}
void resetPopups() {
  for (auto& p : popups) p = {};
}
