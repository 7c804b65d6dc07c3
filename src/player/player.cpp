#include "player/player.h"

Player player;
int32_t tilt;

void updatePlayer() {}
void resetPlayer() {
  player = {};
  tilt = 0;
}
