// A uniform grid of 512-bit sets, the broad phase of the enemies' hit tests.
//
// Why the spans are safe: two boxes overlap when |trunc(d)| < hA + hB on each axis
// (integer halves). That needs |d| < hA + hB <= max(hA, 0) + max(hB, 0) in double;
// rounding d to single precision first cannot bring a distance of that sum or more
// below it (rounding keeps order, and such a whole number below 2^24 is exact; a
// half of 2^23 or more covers the whole grid anyway). So the boxes widened to
// non-negative halves, plus a pixel on each side, touch a common cell.
#include "enemy/broad_phase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {
constexpr double MARGIN_PX = 1.0;

// The cells an extent [c - half, c + half] touches on one axis, clamped to the grid.
void cellsOn(double centre, int32_t half, int origin, int cells, int16_t& first, int16_t& last) {
  if (!std::isfinite(centre)) {  // a NaN distance counts as near: in every cell
    first = 0;
    last = static_cast<int16_t>(cells - 1);
    return;
  }
  // Clamped to one cell beyond either end, the offsets are positive and small, so
  // truncation is the floor.
  const double h = std::max(half, 0) + MARGIN_PX;
  const double below = origin - BoxGrid::CELL_PX, beyond = origin + (cells + 1.0) * BoxGrid::CELL_PX;
  const double lo = std::clamp(centre - h, below, beyond) - below;
  const double hi = std::clamp(centre + h, below, beyond) - below;
  first = static_cast<int16_t>(std::clamp(static_cast<int>(lo) / BoxGrid::CELL_PX - 1, 0, cells - 1));
  last = static_cast<int16_t>(std::clamp(static_cast<int>(hi) / BoxGrid::CELL_PX - 1, 0, cells - 1));
}
}  // namespace

BoxGrid::Span BoxGrid::spanOf(double x, double y, int32_t halfW, int32_t halfH) {
  Span s{};
  cellsOn(x, halfW, LEFT, COLS, s.col0, s.col1);
  cellsOn(y, halfH, TOP, ROWS, s.row0, s.row1);
  return s;
}

void BoxGrid::mark(const Span& span, int index, bool on) {
  const uint64_t bit = uint64_t{1} << (index % 64);
  const int word = index / 64;
  for (int r = span.row0; r <= span.row1; ++r)
    for (int c = span.col0; c <= span.col1; ++c) {
      uint64_t& w = cells_[r * COLS + c][word];
      w = on ? (w | bit) : (w & ~bit);
    }
}

void BoxGrid::clear() {
  // Taking out what was placed costs less than wiping every cell when few are.
  const IndexSet placed = placedSet_;
  for (int index = placed.next(0); index >= 0; index = placed.next(index + 1)) remove(index);
}

void BoxGrid::place(int index, double x, double y, int32_t halfW, int32_t halfH) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES) return;
  remove(index);
  placed_[index] = spanOf(x, y, halfW, halfH);
  mark(placed_[index], index, true);
  placedSet_.add(index);
}

void BoxGrid::remove(int index) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES || !placedSet_.has(index)) return;
  mark(placed_[index], index, false);
  placedSet_.drop(index);
}

IndexSet BoxGrid::query(double x, double y, int32_t halfW, int32_t halfH) const {
  const Span s = spanOf(x, y, halfW, halfH);
  IndexSet set{};
  for (int r = s.row0; r <= s.row1; ++r)
    for (int c = s.col0; c <= s.col1; ++c)
      for (int w = 0; w < IndexSet::WORDS; ++w) set.words[w] |= cells_[r * COLS + c][w];
  return set;
}
