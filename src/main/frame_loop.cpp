#include "main/frame_loop.h"

int32_t appRunning, stateFrame, pauseState, debugOverlay;

int startUp() { return 0; }
int runFrame() { return FRAME_GO_ON; }
void advanceCounters() {}
int runPauseLoop() { return FRAME_GO_ON; }
int gameMain() { return EXIT_OK; }
void resetFrameLoop() { appRunning = stateFrame = pauseState = debugOverlay = 0; }
