// pause_menu.h: opening the pause menu (clock and music stopped, menu drawn once
// into the frame). The modal loop that runs while it is open lives in the frame loop.
#pragma once

void openPause();
void drawPauseMenu();
