// Showing a frame again: the real game on the SDL kit's off-screen renderer, with
// the output (the window's stand-in) spoiled after every present, as a driver that
// flips buffers leaves it. What the pause loop shows must still be the frozen
// frame with the pause menu, because each present draws the frame again from the
// kit's frame record.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "flow/game_state.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "main/frame_loop.h"

namespace {
constexpr uint32_t BUTTON_9 = PAD_BUTTON_1 << 8;
constexpr uint32_t BUTTON_10 = PAD_BUTTON_1 << 9;
constexpr int PAUSE_STEPS_CHECKED = 12;  // more than the press lock-out, so Space resumes after them
constexpr int FRAME_LIMIT = 600;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Script {
  int pauseSteps = 0;       // pad reads inside the pause loop
  int menuShown = 0;        // of those (after the first present), how many showed the menu
  int spoiledShown = 0;     // how many were mostly the spoiling colour
  bool resumed = false;
  Rgb band, box, frameCorner;  // samples of the last check
};
Script script;

Rgb shown(int x, int y) {
  uint8_t r = 0, g = 0, b = 0;
  EXPECT_TRUE(sdlKitReadShownPixel(x, y, &r, &g, &b)) << x << "," << y;
  return {r, g, b};
}

// The spoiling colour is the loud magenta of sdlKitSpoilAfterPresent; a magenta
// star may show it on a few pixels, a spoiled picture on most.
bool isSpoil(Rgb c) { return c.r == 255 && c.g == 0 && c.b == 255; }
constexpr int SPOILED_SAMPLES = 40;  // of 1600 samples

// The pause menu, as drawPauseMenu lays it: a translucent white band across the
// screen at y 340..380 with "PAUSE" in red, and a translucent white box from
// (360, 420) to (920, 580) framed in maroon.
bool showsPauseMenu() {
  script.band = shown(200, 345);
  script.box = shown(500, 500);
  script.frameCorner = shown(361, 421);
  bool band = script.band.g > 150 && script.band.b > 100;
  bool box = script.box.r > 150 && script.box.g > 150 && script.box.b > 150;
  bool frame = script.frameCorner.r > 90 && script.frameCorner.g < 60 && script.frameCorner.b < 60;
  int red = 0;
  for (int y = 345; y < 378; y += 2)
    for (int x = 560; x < 720; x += 2) {
      Rgb c = shown(x, y);
      if (c.r > 200 && c.g < 80 && c.b < 80) ++red;
    }
  return band && box && frame && red > 10;
}

bool mostlySpoiled() {
  int n = 0;
  for (int y = 0; y < 720; y += 18)
    for (int x = 0; x < 1280; x += 32) n += isSpoil(shown(x, y)) ? 1 : 0;
  return n > SPOILED_SAMPLES;
}

// Title: hold Space from the frame it is taken. Stage: a fresh Space opens the
// pause. Pause loop: check what is shown, then Space resumes. Afterwards Esc quits.
uint32_t pad() {
  if (pauseState == 1) {
    ++script.pauseSteps;
    if (script.pauseSteps > 1) {  // the first read comes before the menu's first present
      if (showsPauseMenu()) ++script.menuShown;
      if (mostlySpoiled()) ++script.spoiledShown;
    }
    if (script.pauseSteps > PAUSE_STEPS_CHECKED) {
      script.resumed = true;
      return BUTTON_10;
    }
    return 0;
  }
  if (script.resumed) return BUTTON_9;
  if (gameState == STATE_TITLE) return stateFrame + 1 >= TITLE_ACCEPT_FRAMES ? BUTTON_10 : 0;
  if (gameState == STATE_STAGE && stateFrame + 1 >= 30) return BUTTON_10;
  return 0;
}

TEST(SdlFramePicture, PauseLoopShowsTheMenuThoughTheWindowBufferIsSpoiledAfterEveryPresent) {
  sdlKitSetRendererMode(SdlRendererMode::Offscreen);
  sdlKitSetPadSource(pad);
  ASSERT_EQ(startUp(), 0);
  sdlKitSpoilAfterPresent(true);
  int frames = 0, result = FRAME_GO_ON;
  while (appRunning == 1 && frames++ < FRAME_LIMIT) {
    result = runFrame();
    if (result != FRAME_GO_ON) break;
  }
  EXPECT_EQ(result, FRAME_QUIT) << "the game did not reach the pause and quit after it";
  EXPECT_EQ(script.pauseSteps, PAUSE_STEPS_CHECKED + 1);
  EXPECT_EQ(script.menuShown, PAUSE_STEPS_CHECKED)
      << "band (" << script.band.r << "," << script.band.g << "," << script.band.b << ") box (" << script.box.r << ","
      << script.box.g << "," << script.box.b << ") frame (" << script.frameCorner.r << "," << script.frameCorner.g
      << "," << script.frameCorner.b << ")";
  EXPECT_EQ(script.spoiledShown, 0);

  // A screenshot is the frame as drawn, whatever the window's buffer holds now.
  const std::string shot = std::string(KAKERA_BINARY_DIR) + "/sdl_frame_test_screenshot.png";
  ASSERT_TRUE(sdlKitSaveScreenshot(shot.c_str()));
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1280);
  EXPECT_EQ(s->h, 720);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(argb, nullptr);
  int spoiled = 0;
  for (int y = 0; y < 720; y += 18)
    for (int x = 0; x < 1280; x += 32) {
      Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
      if (isSpoil({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)}))
        ++spoiled;
    }
  EXPECT_LE(spoiled, SPOILED_SAMPLES);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  std::remove(shot.c_str());
  sdlKitSpoilAfterPresent(false);
  sdlKitSetPadSource(nullptr);
  kitEnd();
}
}  // namespace
