// The table of whole-degree headings. Every entry is made by the same library calls
// as a heading off the table, at start-up, so a table read and a call give the same
// bits; a test holds every entry to the calls.
#include "flow/heading.h"

#include <cmath>

#include "flow/game_math.h"

namespace {
constexpr int TABLE_DEG = 720;  // whole degrees -720..720

HeadingSinCos workedOut(double deg) {
  const double rad = degToRad(deg);
  return {std::sin(rad), std::cos(rad)};
}

struct HeadingTable {
  HeadingSinCos entries[2 * TABLE_DEG + 1];
  HeadingTable() {
    for (int d = -TABLE_DEG; d <= TABLE_DEG; ++d) entries[d + TABLE_DEG] = workedOut(d);
  }
};
const HeadingTable table;
}  // namespace

HeadingSinCos headingSinCos(double deg) {
  if (deg >= -TABLE_DEG && deg <= TABLE_DEG && deg != 0) {  // false for NaN
    const int d = static_cast<int>(deg);
    if (d == deg) return table.entries[d + TABLE_DEG];
  }
  return workedOut(deg);
}
