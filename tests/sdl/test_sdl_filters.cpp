// The SDL adapter passes its readings through the kit's filters (recording and
// playing back games): the pad mask, the clock, the focus, sleeps and presents,
// and gives them back untouched once the filters are removed.
#include <gtest/gtest.h>

#include <chrono>

#include "kit/kit.h"
#include "kit/kit_filters.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
int presentsAsked = 0;
int lastFastKey = -1;
const KitFilters FILTERS = {
    [](uint32_t mask) { return mask | PAD_BUTTON_1; },
    [](int32_t ms) { return ms + 500000; },
    [](int) { return 0; },
    [](int, int fastKey) {
      lastFastKey = fastKey;
      return 0;
    },
    []() {
      ++presentsAsked;
      return 0;
    },
    nullptr,  // draw: every frame is drawn
};
}  // namespace

TEST(SdlKitFilters, EveryReadingGoesThroughTheFilters) {
  sdlKitSetRendererMode(SdlRendererMode::Offscreen);
  ASSERT_EQ(kitInit(), 0);
  const int32_t before = clockMs();
  kitSetFilters(&FILTERS);
  EXPECT_EQ(inputPad1(), PAD_BUTTON_1);
  EXPECT_GE(clockMs(), before + 500000);
  EXPECT_EQ(winIsActive(), 0);
  const auto t0 = std::chrono::steady_clock::now();
  sysSleepMs(400);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300)) << "the filter's sleep was taken";
  EXPECT_EQ(lastFastKey, 0) << "F is not held";
  gfxPresent();
  EXPECT_EQ(presentsAsked, 1);

  kitSetFilters(nullptr);
  EXPECT_EQ(inputPad1(), 0u);
  EXPECT_LT(clockMs(), before + 500000);
  EXPECT_EQ(winIsActive(), 1);
  kitEnd();
}
