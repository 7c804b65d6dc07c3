// game_reset.h: puts the game into a known state for a new game or for the next
// stage: the player's starting values, every object table emptied, the stage
// counters and the clock flag. Called by the state machine.
#pragma once

constexpr int RESET_NEW_GAME = 0;
constexpr int RESET_NEXT_STAGE = 1;

void resetGame(int mode);
