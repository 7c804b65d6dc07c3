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
constexpr double CELLS_PER_PX = 1.0 / BoxGrid::CELL_PX;  // exact: the cell side is a power of two

// The cell that screen coordinate p falls in on one axis, clamped to the grid.
// (p is a number here, never NaN.)
inline int16_t cellAt(double p, int origin, int cells) {
  const double c = std::clamp((p - origin) * CELLS_PER_PX, 0.0, cells - 1.0);
  return static_cast<int16_t>(c);  // 0 or more: truncation is the floor
}

// The cells an extent [c - half, c + half] touches on one axis, widened by the
// margin; a centre that is not a finite number is in every cell (a NaN distance
// counts as near).
inline void cellsOn(double centre, int32_t half, int origin, int cells, int16_t& first, int16_t& last) {
  if (!std::isfinite(centre)) {
    first = 0;
    last = static_cast<int16_t>(cells - 1);
    return;
  }
  const double h = std::max(half, 0) + MARGIN_PX;
  first = cellAt(centre - h, origin, cells);
  last = cellAt(centre + h, origin, cells);
}
}  // namespace

static_assert((BoxGrid::CELL_PX & (BoxGrid::CELL_PX - 1)) == 0, "the cell side is a power of two");

BoxGrid::Span BoxGrid::spanOf(double x, double y, int32_t halfW, int32_t halfH) {
  Span s{};
  cellsOn(x, halfW, LEFT, COLS, s.col0, s.col1);
  cellsOn(y, halfH, TOP, ROWS, s.row0, s.row1);
  return s;
}

void BoxGrid::mark(const Span& span, int index, bool on) {
  const uint64_t bit = uint64_t{1} << (index % 64);
  const int word = index / 64;
  const uint64_t set = on ? bit : 0;
  auto markOne = [&](uint64_t& w) { w = (w & ~bit) | set; };
  for (int c = span.col0; c <= span.col1; ++c) markOne(columns_[c][word]);
  for (int r = span.row0; r <= span.row1; ++r) markOne(rows_[r][word]);
}

void BoxGrid::clear() {
  for (auto& column : columns_) std::fill(std::begin(column), std::end(column), uint64_t{0});
  for (auto& row : rows_) std::fill(std::begin(row), std::end(row), uint64_t{0});
  placedSet_ = {};
}

void BoxGrid::place(int index, double x, double y, int32_t halfW, int32_t halfH) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES) return;
  const Span span = spanOf(x, y, halfW, halfH);
  if (placedSet_.has(index)) {
    if (placed_[index] == span) return;  // moved within the same cells
    mark(placed_[index], index, false);
  }
  placed_[index] = span;
  mark(span, index, true);
  placedSet_.add(index);
}

void BoxGrid::remove(int index) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES || !placedSet_.has(index)) return;
  mark(placed_[index], index, false);
  placedSet_.drop(index);
}

IndexSet BoxGrid::query(double x, double y, int32_t halfW, int32_t halfH) const {
  return query(spanOf(x, y, halfW, halfH));
}

// Whole sets, words below `from` included: the eight words of a column or row go
// in a few vector steps (the loops unrolled, so the sums stay in registers), where
// skipping some would cost a loop of unknown length.
IndexSet BoxGrid::query(const Span& s, int from) const {
  IndexSet inColumns{}, inRows{};
  for (int c = s.col0; c <= s.col1; ++c) {
#pragma GCC unroll 8
    for (int w = 0; w < IndexSet::WORDS; ++w) inColumns.words[w] |= columns_[c][w];
  }
  for (int r = s.row0; r <= s.row1; ++r) {
#pragma GCC unroll 8
    for (int w = 0; w < IndexSet::WORDS; ++w) inRows.words[w] |= rows_[r][w];
  }
#pragma GCC unroll 8
  for (int w = 0; w < IndexSet::WORDS; ++w) inColumns.words[w] &= inRows.words[w];
  return inColumns;
}
