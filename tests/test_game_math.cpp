// The shared geometry: truncation that never overflows and the box overlap test,
// whose fast form must agree with the truncating definition everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/game_math.h"

namespace {
// The overlap rule as the game states it: truncated distance against integer halves.
bool overlapByDefinition(double x1, double y1, int w1, int h1, double x2, double y2, int w2, int h2) {
  return absInt(toInt(x1 - x2)) < w1 / 2 + w2 / 2 && absInt(toInt(y1 - y2)) < h1 / 2 + h2 / 2;
}
}  // namespace

TEST(GameMath, ToIntTruncatesTowardZeroAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double in; int32_t out; } cases[] = {
      {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0}, {1e300, INT32_MAX}, {-1e300, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MAX}, {nan, 0}, {2147483646.7, 2147483646},
  };
  for (const Case& c : cases) EXPECT_EQ(toInt(c.in), c.out) << c.in;
}

TEST(GameMath, OverlapAgreesWithTheTruncatingRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double dx, dy; int w1, h1, w2, h2; bool expected; } cases[] = {
      {15.9, 0, 16, 40, 16, 40, true},    // truncated 15 < 16
      {16.0, 0, 16, 40, 16, 40, false},   // touching edges do not overlap
      {-15.99, 0, 16, 40, 16, 40, true},
      {0, 39.5, 16, 40, 16, 40, true},
      {0, 40, 16, 40, 16, 40, false},
      {0.5, 0.5, 1, 1, 1, 1, false},      // halves of 1 are 0: nothing overlaps
      {0, 0, 0, 0, 0, 0, false},
      {7, 0, 15, 15, 1, 1, false},        // 15 / 2 + 1 / 2 = 7
      {6.99, 0, 15, 15, 1, 1, true},
      {1e12, 0, 16, 40, 16, 40, false},   // saturated distances are far
      {nan, 0, 16, 40, 16, 40, true},     // a lost coordinate truncates to 0
      {nan, nan, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const double x2 = 500, y2 = 300;
    bool got = boxesOverlap(x2 + c.dx, y2 + c.dy, c.w1, c.h1, x2, y2, c.w2, c.h2);
    EXPECT_EQ(got, c.expected) << c.dx << "," << c.dy;
    EXPECT_EQ(got, overlapByDefinition(x2 + c.dx, y2 + c.dy, c.w1, c.h1, x2, y2, c.w2, c.h2)) << c.dx << "," << c.dy;
  }
}

TEST(GameMath, OverlapMatchesTheRuleOverASweep) {
  for (int w = 0; w <= 9; ++w)
    for (int k = -400; k <= 400; ++k) {
      double d = k * 0.037;
      ASSERT_EQ(boxesOverlap(100 + d, 50, w, 4, 100, 50, 3, 4), overlapByDefinition(100 + d, 50, w, 4, 100, 50, 3, 4))
          << "w " << w << " d " << d;
    }
}
