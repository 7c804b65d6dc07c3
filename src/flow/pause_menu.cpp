#include "flow/pause_menu.h"

void openPause() {}
void drawPauseMenu() {}
