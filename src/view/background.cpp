#include "view/background.h"

Star screenStars[STAR_COUNT];
Star fieldStars[STAR_COUNT];
BackgroundObject bgObjects[BG_OBJECT_COUNT];

bool isPlayState(int32_t) { return false; }
void initStars() {}
void drawBackground(double) {}
void resetBackground() {
  for (auto& o : bgObjects) o = {};
}
void resetStars() {
  for (auto& s : screenStars) s = {};
  for (auto& s : fieldStars) s = {};
}
