#include "flow/game_reset.h"

void resetGame(int) {}
