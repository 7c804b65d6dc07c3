// test_support.h: a clean world for every test: the headless kit reset, every
// game module back to zero, the palette made, and (optionally) the real assets
// loaded. Plus helpers to hold buttons and step whole frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/headless/headless_kit.h"

// Resets the kit and every module; data root = the repository's assets/.
void freshWorld();
// freshWorld, then loadAssets (fonts, images and sounds from assets/).
void freshWorldWithAssets();
// Kit mask for game button bits (BTN_UP ... BTN_10).
uint32_t kitMaskFor(uint32_t gameButtons);
// Holds exactly these game buttons from now on.
void holdButtons(uint32_t gameButtons);
// Runs n whole frames; stops early and returns the first result that is not FRAME_GO_ON.
int stepFrames(int n);
// Path of a fixture under tests/data.
std::string fixturePath(const char* name);

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { freshWorld(); }
};

class AssetWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { freshWorldWithAssets(); }
};
