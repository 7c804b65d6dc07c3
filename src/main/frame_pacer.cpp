#include "main/frame_pacer.h"

FramePacer framePacer;

void waitNextFrame() {}
void drawFpsText() {}
void resetFramePacer() { framePacer = {}; }
