// The table of headings in half degrees. Every entry is made by the same library
// calls as a heading off the table, at start-up, so a table read and a call give
// the same bits; a test holds every entry to the calls.
#include "flow/heading.h"

#include <cmath>

#include "flow/game_math.h"

namespace {
constexpr int TABLE_HALF_DEG = 1440;  // -720..720 degrees in halves

HeadingSinCos workedOut(double deg) {
  const double rad = degToRad(deg);
  return {std::sin(rad), std::cos(rad)};
}

struct HeadingTable {
  HeadingSinCos entries[2 * TABLE_HALF_DEG + 1];
  HeadingTable() {
    for (int h = -TABLE_HALF_DEG; h <= TABLE_HALF_DEG; ++h) entries[h + TABLE_HALF_DEG] = workedOut(h * 0.5);
  }
};
const HeadingTable table;
}  // namespace

HeadingSinCos headingSinCos(double deg) {
  const double halves = deg * 2;  // exact in this range
  if (halves >= -TABLE_HALF_DEG && halves <= TABLE_HALF_DEG && !(deg == 0 && std::signbit(deg))) {  // false for NaN
    const int h = static_cast<int>(halves);
    if (h == halves) return table.entries[h + TABLE_HALF_DEG];
  }
  return workedOut(deg);
}
