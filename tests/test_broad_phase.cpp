// The broad phase's grid on its own: a query gives the entries whose boxes share a
// cell with its box, and no others (every extra candidate costs a narrow test on
// every crowded frame); placing again, removing and clearing move entries out of
// the answers; index sets walk in index order across their words.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemy/broad_phase.h"

namespace {

struct PlacedCase {
  const char* what;
  int index;
  double x, y;
  int32_t halfW, halfH;
  bool candidate;  // for the query box at (400, 300), halves 4 x 4
};

// The grid's cells are 16 px from (256, -128); the query box touches columns 8..9
// and rows 26..27 (its box widened by the pixel of margin).
constexpr double QX = 400, QY = 300;
constexpr int32_t QHALF = 4;
const PlacedCase PLACED[] = {
    {"on the same spot", 3, 400, 300, 4, 4, true},
    {"same column, far below", 70, 400, 700, 4, 4, false},
    {"same row, far right", 130, 900, 300, 4, 4, false},
    {"far along both axes", 200, 900, 700, 4, 4, false},
    {"near but in the next cells but one", 201, 440, 300, 4, 4, false},
    {"a wide box reaching over it", 300, 600, 300, 200, 4, true},
    {"a tall box reaching over it", 301, 400, 600, 4, 300, true},
    {"meeting it in one row of cells", 302, 400, 318, 4, 4, true},
    {"a centre that is no number is everywhere", 450, NAN, NAN, 4, 4, true},
    {"no number across, far below", 451, NAN, 700, 4, 4, false},
    {"far off the field is in the border cells", 511, -5000, -9000, 4, 4, false},
    {"a negative half counts as none", 64, 400, 300, -50, -50, true},
};

std::vector<int> walk(const IndexSet& set) {
  std::vector<int> out;
  for (int i = set.next(0); i >= 0; i = set.next(i + 1)) out.push_back(i);
  return out;
}

}  // namespace

TEST(BoxGridTest, AQueryGivesTheBoxesSharingACellAndNoOthers) {
  auto grid = std::make_unique<BoxGrid>();
  std::vector<int> expected;
  for (const PlacedCase& c : PLACED) grid->place(c.index, c.x, c.y, c.halfW, c.halfH);
  for (int i = 0; i < BROAD_PHASE_ENTRIES; ++i)
    for (const PlacedCase& c : PLACED)
      if (c.index == i && c.candidate) expected.push_back(i);
  EXPECT_EQ(walk(grid->query(QX, QY, QHALF, QHALF)), expected);
  // Each case alone, so a failure names its box.
  for (const PlacedCase& c : PLACED) {
    SCOPED_TRACE(c.what);
    grid->clear();
    grid->place(c.index, c.x, c.y, c.halfW, c.halfH);
    EXPECT_EQ(grid->query(QX, QY, QHALF, QHALF).has(c.index), c.candidate);
  }
  // The border cells: a query at the field's top-left corner meets the box far off it.
  grid->clear();
  grid->place(511, -5000, -9000, 4, 4);
  EXPECT_EQ(walk(grid->query(BoxGrid::LEFT, BoxGrid::TOP, 4, 4)), std::vector<int>{511});
}

TEST(BoxGridTest, PlacingAgainRemovingAndClearingTakeEntriesOut) {
  auto grid = std::make_unique<BoxGrid>();
  grid->place(5, 900, 700, 4, 4);
  grid->place(5, QX, QY, 4, 4);  // moved in along both axes
  grid->place(6, QX, QY, 4, 4);
  grid->place(6, 900, QY, 4, 4);  // moved out along x only (its rows stay)
  grid->place(7, QX, QY, 4, 4);
  grid->place(7, QX, 700, 4, 4);  // moved out along y only (its columns stay)
  grid->place(8, QX, QY, 4, 4);
  grid->remove(8);
  grid->remove(9);  // never placed: nothing happens
  grid->place(10, QX, QY, 4, 4);
  grid->place(10, QX + 1, QY + 1, 4, 4);  // same cells
  EXPECT_EQ(walk(grid->query(QX, QY, QHALF, QHALF)), (std::vector<int>{5, 10}));
  // Entries out of range are ignored.
  grid->place(-1, QX, QY, 4, 4);
  grid->place(BROAD_PHASE_ENTRIES, QX, QY, 4, 4);
  grid->remove(-1);
  EXPECT_EQ(walk(grid->query(QX, QY, QHALF, QHALF)), (std::vector<int>{5, 10}));
  grid->clear();
  EXPECT_EQ(walk(grid->query(QX, QY, QHALF, QHALF)), std::vector<int>{});
  grid->place(5, QX, QY, 4, 4);  // placed afresh after the clear
  EXPECT_EQ(walk(grid->query(QX, QY, QHALF, QHALF)), std::vector<int>{5});
}

TEST(BoxGridTest, SpansAreTheCellsTheWidenedBoxTouches) {
  struct Case {
    double x, y;
    int32_t halfW, halfH;
    BoxGrid::Span span;
  };
  const Case cases[] = {
      {400, 300, 4, 4, {8, 9, 26, 27}},
      {256, -128, 0, 0, {0, 0, 0, 0}},           // the corner, the margin below 0 clamped
      {271, -113, 0, 0, {0, 1, 0, 1}},           // 270..272: a pixel over into the next cell
      {270, -114, 0, 0, {0, 0, 0, 0}},           // 269..271 stays in cell 0
      {1023, 831, 0, 0, {47, 47, 59, 59}},       // the far corner
      {5000, 5000, 4, 4, {47, 47, 59, 59}},      // far beyond: the border cells
      {400, 300, 100000000, 4, {0, 47, 26, 27}},  // wider than the grid
      {NAN, 300, 4, 4, {0, 47, 26, 27}},          // no number: every column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(BoxGrid::spanOf(c.x, c.y, c.halfW, c.halfH), c.span);
  }
}

TEST(IndexSetTest, NextWalksInIndexOrderAcrossWords) {
  IndexSet set{};
  for (int i : {0, 63, 64, 200, 511}) set.add(i);
  set.add(100);
  set.drop(100);
  struct Case {
    int from, next;
  };
  const Case cases[] = {{-5, 0}, {0, 0}, {1, 63}, {63, 63}, {64, 64}, {65, 200}, {201, 511}, {511, 511}, {512, -1}};
  for (const Case& c : cases) EXPECT_EQ(set.next(c.from), c.next) << "from " << c.from;
  EXPECT_EQ(walk(set), (std::vector<int>{0, 63, 64, 200, 511}));
  EXPECT_TRUE(set.has(64));
  EXPECT_FALSE(set.has(100));
  EXPECT_EQ(IndexSet{}.next(0), -1);
}
