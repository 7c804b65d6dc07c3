// A uniform grid of 512-bit sets, the broad phase of the enemies' hit tests.
//
// Why the spans are safe: two boxes overlap when |trunc(d)| < hA + hB on each axis
// (integer halves). That needs |d| < hA + hB <= max(hA, 0) + max(hB, 0) in double;
// rounding d to single precision first cannot bring a distance of that sum or more
// below it while the sum is below 2^24 (rounding keeps order, and such a whole
// number is exact). From 2^24 on it can: the rounding may take up to 2^-24 of the
// distance off, so a box with a half of 2^23 or more (the larger of two halves
// that add up to 2^24) is widened by 2^-23 of its half, which covers that for both.
// (A hand-made boss file can give such boxes; the big box's far end may lie just
// inside the grid while the other box is a few cells beyond it.) So the boxes
// widened to non-negative halves, plus a pixel on each side, touch a common cell.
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
  constexpr double NEAR_CELLS = 1 << 24;  // ends this near the grid convert to int as they are
  constexpr int32_t ROUNDING_FROM = 1 << 23;   // a half this big may meet single-precision rounding
  constexpr double ROUNDING_PART = 0x1p-23;    // the part of such a half added for it
  const double h = std::max(half, 0) + MARGIN_PX + (half >= ROUNDING_FROM ? half * ROUNDING_PART : 0.0);
  const double from = (centre - h - origin) * CELLS_PER_PX, to = (centre + h - origin) * CELLS_PER_PX;
  if (from >= -NEAR_CELLS && to <= NEAR_CELLS) {  // the usual case, with no branch per end (false for NaN)
    // Truncated: the floor, or a number below 0 that the clamp takes to 0.
    first = static_cast<int16_t>(std::clamp(static_cast<int>(from), 0, cells - 1));
    last = static_cast<int16_t>(std::clamp(static_cast<int>(to), 0, cells - 1));
    return;
  }
  if (!std::isfinite(centre)) {
    first = 0;
    last = static_cast<int16_t>(cells - 1);
    return;
  }
  first = cellAt(centre - h, origin, cells);
  last = cellAt(centre + h, origin, cells);
}
}  // namespace

static_assert((BoxGrid::CELL_PX & (BoxGrid::CELL_PX - 1)) == 0, "the cell side is a power of two");

BoxGrid::Span BoxGrid::spanOf(double x, double y, int32_t halfW, int32_t halfH) {
  // An enemy's box is asked about a few times in a row (its bounces, its hit test,
  // placing it again): the last answer is kept. (A NaN centre never matches.)
  static double lastX = NAN, lastY = NAN;
  static int32_t lastHalfW = 0, lastHalfH = 0;
  static Span last{};
  if (x == lastX && y == lastY && halfW == lastHalfW && halfH == lastHalfH) return last;
  Span s{};
  cellsOn(x, halfW, LEFT, COLS, s.col0, s.col1);
  cellsOn(y, halfH, TOP, ROWS, s.row0, s.row1);
  lastX = x;
  lastY = y;
  lastHalfW = halfW;
  lastHalfH = halfH;
  last = s;
  return s;
}

void BoxGrid::mark(uint64_t (*bands)[IndexSet::WORDS], int first, int last, int index, bool on) {
  const uint64_t bit = uint64_t{1} << (index % 64);
  const int word = index / 64;
  const uint64_t set = on ? bit : 0;
  for (int b = first; b <= last; ++b) bands[b][word] = (bands[b][word] & ~bit) | set;
}

void BoxGrid::clear() {
  for (auto& column : columns_) std::fill(std::begin(column), std::end(column), uint64_t{0});
  for (auto& row : rows_) std::fill(std::begin(row), std::end(row), uint64_t{0});
  placedSet_ = {};
}

void BoxGrid::place(int index, double x, double y, int32_t halfW, int32_t halfH) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES) return;
  const Span span = spanOf(x, y, halfW, halfH);
  // Only the columns, or only the rows, that changed are marked again (an entry on
  // the move mostly leaves one of the two as they were).
  const bool placed = placedSet_.has(index);
  const Span old = placed_[index];
  if (!placed || old.col0 != span.col0 || old.col1 != span.col1) {
    if (placed) mark(columns_, old.col0, old.col1, index, false);
    mark(columns_, span.col0, span.col1, index, true);
  }
  if (!placed || old.row0 != span.row0 || old.row1 != span.row1) {
    if (placed) mark(rows_, old.row0, old.row1, index, false);
    mark(rows_, span.row0, span.row1, index, true);
  }
  placed_[index] = span;
  placedSet_.add(index);
}

void BoxGrid::remove(int index) {
  if (index < 0 || index >= BROAD_PHASE_ENTRIES || !placedSet_.has(index)) return;
  mark(columns_, placed_[index].col0, placed_[index].col1, index, false);
  mark(rows_, placed_[index].row0, placed_[index].row1, index, false);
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
