// broad_phase.h: the candidate sets of the two hit tests that would otherwise try
// every pair of a 512-entry table: an enemy against the player's shots (hits.cpp)
// and a wanderer against the other enemies (enemy_behaviour.cpp).
//
// A BoxGrid is a uniform grid of square cells over the play field and a margin
// around it; entries outside are counted in the nearest border cell. The cells
// are kept as their columns and their rows: each column (and each row) holds the
// set (512 bits) of the entries whose box reaches into it. The cells a box touches
// form a rectangle, and two such rectangles share a cell exactly when they share
// a column and a row, so a query ANDs the OR of the columns its box touches with
// the OR of its rows: the entries that share a cell with it. Narrow columns and
// rows keep the candidates few at a small cost (a box marks and reads the columns
// plus the rows it touches, not their product). The candidates come out as an
// IndexSet: in index order, each once. The caller walks them with next() and runs
// its own narrow test on each, in exactly the order of a plain loop over the table.
//
// Contract: a query returns every entry placed in the grid whose box overlaps the
// query box by the game's overlap test on the boxes' current places, the centre
// distance taken in double or in single precision and truncated toward zero,
// against the sum of the two integer half sizes. It may return more; the narrow
// test decides. An entry placed with a centre that is not a finite number is in
// every cell, and a query with such a centre returns every entry placed, because
// the game's test counts a NaN distance as near. The grid knows only what it is
// told: whoever moves, adds or removes an entry while the grid is in use places it
// again (or removes it) before the next query.
#pragma once

#include <bit>
#include <cstdint>

constexpr int BROAD_PHASE_ENTRIES = 512;

// A set of entry indices 0..511, walked in increasing order.
struct IndexSet {
  static constexpr int WORDS = BROAD_PHASE_ENTRIES / 64;
  uint64_t words[WORDS];

  // The lowest index in the set that is `from` or more; -1 when there is none.
  int next(int from) const {
    if (from < 0) from = 0;
    int w = from / 64;
    if (w >= WORDS) return -1;
    uint64_t bits = words[w] & (~uint64_t{0} << (from % 64));
    while (!bits) {
      if (++w == WORDS) return -1;
      bits = words[w];
    }
    return w * 64 + std::countr_zero(bits);
  }
  void add(int i) { words[i / 64] |= uint64_t{1} << (i % 64); }
  void drop(int i) { words[i / 64] &= ~(uint64_t{1} << (i % 64)); }
  bool has(int i) const { return (words[i / 64] >> (i % 64)) & 1; }
};

class BoxGrid {
 public:
  static constexpr int CELL_PX = 16;
  static constexpr int LEFT = 256, TOP = -128;  // the grid's top-left corner in screen pixels
  static constexpr int COLS = 768 / CELL_PX, ROWS = 960 / CELL_PX;  // x 256..1024, y -128..832

  // The cells a box touches, inclusive. While nothing is placed or removed, two
  // queries with the same span return the same set, so a caller whose box moved a
  // little may keep its set when the span did not change.
  struct Span {
    int16_t col0, col1, row0, row1;
    bool operator==(const Span&) const = default;
  };
  static Span spanOf(double x, double y, int32_t halfW, int32_t halfH);

  void clear();                                                          // no entry placed
  void place(int index, double x, double y, int32_t halfW, int32_t halfH);  // (re)place an entry's box
  void remove(int index);                                                // the entry is in no cell
  IndexSet query(double x, double y, int32_t halfW, int32_t halfH) const;  // candidates for this box
  // The candidates of a span with index `from` or more (lower ones may be missing).
  IndexSet query(const Span& span, int from = 0) const;

 private:
  // The entry in (or out of) bands first..last of columns_ or rows_.
  static void mark(uint64_t (*bands)[IndexSet::WORDS], int first, int last, int index, bool on);

  alignas(64) uint64_t columns_[COLS][IndexSet::WORDS] = {};  // the entries reaching into each column
  alignas(64) uint64_t rows_[ROWS][IndexSet::WORDS] = {};     // and into each row
  Span placed_[BROAD_PHASE_ENTRIES] = {};  // where each placed entry is
  IndexSet placedSet_ = {};                // which entries are placed
};
