// background.h: the falling star field and the backdrop of the current area (the
// receding celestial body of area 1, the drifting debris of area 2). Drawn first
// in every frame.
#pragma once

#include <cstdint>

constexpr int STAR_COUNT = 255;
constexpr int BG_OBJECT_COUNT = 64;

struct Star {
  double x;          // left end of the star's line
  double y;          // top end
  uint32_t colour;   // one of starColours; 0 = not scattered yet
};

struct BackgroundObject {
  double left;       // area 1: left edge of the backdrop
  double top;        // area 1: top edge
  double x;          // area 2: centre of a debris fragment
  double y;
  double targetX;    // area 2: point it travels toward
  double targetY;
  double speed;      // area 2: pixels per frame, 1..5
  double angle;      // area 2: drawing rotation, radians
  double spin;       // area 2: rotation per frame, radians
  int32_t used;      // 1 once set up since the last reset
  int32_t image;
  int32_t w, h;      // the image's size
  int32_t drawW, drawH;  // area 1: drawn size of the backdrop
  int32_t sink;      // area 1: downward drift in thousandths of a pixel
};

extern Star screenStars[STAR_COUNT];
extern Star fieldStars[STAR_COUNT];
extern BackgroundObject bgObjects[BG_OBJECT_COUNT];

bool isPlayState(int32_t state);  // stage, game over, clear, choice, boss stage, ending
void initStars();                 // scatter both layers once; scrollSpeed = 1
void drawBackground(double speed);
void resetBackground();           // bgObjects emptied (the reset); stars left alone
void resetStars();                // stars back to unscattered (tests)
