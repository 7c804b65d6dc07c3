// game_math.h: the geometry every module shares: single-precision pi, degrees,
// truncation toward zero and the box overlap test.
#pragma once

#include <cmath>
#include <cstdint>

// Pi taken at single precision and widened: the game's angles are tuned to it.
constexpr double PI_F = 3.1415927410125732;

inline double degToRad(double deg) { return deg * PI_F / 180.0; }

// Truncation toward zero into 32 bits. Values that do not fit (or NaN) saturate
// instead of being undefined, so a runaway coordinate can never crash a frame.
inline int32_t toInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

inline int32_t absInt(int32_t v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

// Two boxes overlap when, on each axis, the centre distance truncated toward
// zero is strictly less than the sum of the halved sizes (integer halves).
// For a whole-number limit, |trunc(d)| < limit is the same as |d| < limit, which
// needs no conversion; a distance that is not a number truncates to 0 and so
// counts as near (the saturating truncation above gives the same).
inline bool axisWithin(double distance, int32_t limit) {
  return !(std::fabs(distance) >= static_cast<double>(limit)) && limit > 0;
}

inline bool boxesOverlap(double x1, double y1, int32_t w1, int32_t h1, double x2, double y2, int32_t w2,
                         int32_t h2) {
  return axisWithin(x1 - x2, w1 / 2 + w2 / 2) && axisWithin(y1 - y2, h1 / 2 + h2 / 2);
}
