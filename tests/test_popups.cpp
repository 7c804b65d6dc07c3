// Floating texts: the amounts of every gain and loss, the kind of text each index
// shows, where the two copies appear, how they rise and how the table fills.
#include <string>
#include <vector>

#include "flow/shake.h"
#include "player/player.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/popups.h"

namespace {

// Only the text draws are kept, in the order they were recorded.
std::vector<HlDraw> textDraws() {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == "fontDrawText") out.push_back(d);
  return out;
}

class PopupTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    // The fractional position checks that the spawned text's x is truncated, not rounded.
    player.x = 500.7;
    player.y = 600.2;
    player.alive = 1;
  }
};

}  // namespace

TEST(RewardValue, TableAndIndicesOutsideIt) {
  struct Case {
    int32_t index, value;
  };
  // All 33 amounts (seconds for 0..8, experience for 9..32), then indices outside the table.
  const Case cases[] = {
      {0, 1},        {1, 3},        {2, 5},        {3, 7},        {4, 10},       {5, 15},       {6, 20},
      {7, -10},      {8, -20},      {9, 50},       {10, 100},     {11, 200},     {12, 300},     {13, 500},
      {14, 800},     {15, 1000},    {16, 2000},    {17, 3000},    {18, 4000},    {19, 5000},    {20, -500},
      {21, -1000},   {22, -1500},   {23, -2000},   {24, -2500},   {25, -3000},   {26, -4000},   {27, -5000},
      {28, -6000},   {29, -7000},   {30, -8000},   {31, -9000},   {32, -10000},  {-1, 0},       {33, 0},
      {1000, 0},     {INT32_MIN, 0}, {INT32_MAX, 0},
  };
  // Out-of-range indices, including both int32 limits, give 0.
  for (const Case& c : cases) EXPECT_EQ(rewardValue(c.index), c.value) << "reward amount of index " << c.index;
}

TEST(PopupKind, ByIndexRangeAndUnknownIndicesAsExperience) {
  struct Case {
    int32_t index, kind;
  };
  const Case cases[] = {
      {0, POPUP_TIME_GAIN}, {6, POPUP_TIME_GAIN},  {7, POPUP_TIME_LOSS},  {8, POPUP_TIME_LOSS},
      {9, POPUP_EXP_GAIN},  {19, POPUP_EXP_GAIN},  {20, POPUP_EXP_LOSS},  {32, POPUP_EXP_LOSS},
      {-1, POPUP_EXP_GAIN}, {33, POPUP_EXP_GAIN},  {INT32_MIN, POPUP_EXP_GAIN},
  };
  // 0–6 gain time, 7–8 lose time, 9–19 gain experience, 20–32 lose it, and anything outside the
  // table counts as an experience gain.
  for (const Case& c : cases) EXPECT_EQ(popupKind(c.index), c.kind) << "index " << c.index;
}

// Each kind: its text, colours, where the small text starts (measured in font10)
// and where the large one sits beside the panel value (measured in font40).
TEST_F(PopupTest, SpawnAndFirstDrawByKind) {
  struct Case {
    int32_t index;
    const char* text;
    const KitColour* main;
    const KitColour* smallShadow;
    const KitColour* largeShadow;
    // The large text's y is 360 for the time kinds and 455 for the experience kinds.
    int32_t largeY;
    // false for index 20: a lost amount of experience draws only the large text.
    bool small;
  };
  const Case cases[] = {
      {2, "5sec", &colLime, &colGreen, &colDarkGreen, 360, true},
      {7, "-10sec", &colRed, &colMaroon, &colDarkMaroon, 360, true},
      {13, "500", &colBlue, &colNavy, &colDarkNavy, 455, true},
      {20, "-500", &colRed, &colMaroon, &colDarkMaroon, 455, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so popups[0] is the new text and only its draws are recorded.
    resetPopups();
    hlClearRecords();
    spawnPopup(c.index);
    const PopupText& p = popups[0];
    ASSERT_EQ(p.active, 1);
    EXPECT_EQ(p.index, c.index);
    EXPECT_EQ(p.value, rewardValue(c.index));
    EXPECT_EQ(p.timer, POPUP_LIFE);
    const int32_t w10 = fontTextWidth(font10, "%s", c.text);
    const int32_t w40 = fontTextWidth(font40, "%s", c.text);
    // Centred on the player with the font10 width and truncated by the cast; for example, w10 = 20
    // gives 500.7 - 10 = 490.7, so x = 490.
    EXPECT_EQ(p.x, static_cast<int32_t>(500.7 - w10 * 0.5));
    EXPECT_EQ(p.y, 590);
    // Integer division: a w40 of 41 gives 1040 + 20.
    EXPECT_EQ(p.hudX, 1040 + w40 / 2);
    EXPECT_EQ(p.hudY, c.largeY);

    updatePopups();
    const std::vector<HlDraw> d = textDraws();
    std::vector<HlDraw> expected;
    auto text = [&](int32_t x, int32_t y, KitColour colour, int32_t font) {
      HlDraw e{};
      e.a[0] = x;
      e.a[1] = y;
      e.a[2] = font;
      e.colour = colour;
      expected.push_back(e);
    };
    // Each text is drawn as a shadow one pixel right and down, then the main colour on top; the
    // small text uses font20 although it was placed with the font10 width.
    if (c.small) {
      text(p.x + 1, p.y + 1, *c.smallShadow, font20);
      text(p.x, p.y, *c.main, font20);
    }
    // The first draw is at the spawn height: no rise yet.
    text(p.hudX + 1, c.largeY + 1, *c.largeShadow, font40);
    text(p.hudX, c.largeY, *c.main, font40);
    ASSERT_EQ(d.size(), expected.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].text, c.text);
      EXPECT_EQ(d[i].a[0], expected[i].a[0]) << "draw " << i;
      EXPECT_EQ(d[i].a[1], expected[i].a[1]) << "draw " << i;
      EXPECT_EQ(d[i].a[2], expected[i].a[2]) << "draw " << i;
      EXPECT_EQ(d[i].colour, expected[i].colour) << "draw " << i;
    }
  }
}

TEST_F(PopupTest, UnknownIndexShowsZeroBesideTheExperienceAndSaysSo) {
  spawnPopup(40);
  EXPECT_EQ(popups[0].value, 0);
  EXPECT_EQ(popups[0].kind, POPUP_EXP_GAIN);
  EXPECT_EQ(popups[0].hudY, 455);
  // The unknown index writes a message to the log.
  EXPECT_FALSE(hlLog().empty());
  updatePopups();
  const std::vector<HlDraw> d = textDraws();
  ASSERT_EQ(d.size(), 4u);
  // d[3] is the large main text, which shows 0.
  EXPECT_EQ(d[3].text, "0");
}

TEST_F(PopupTest, DrawnWithTheWorldShakeAddedAfterTheTextPosition) {
  spawnPopup(2);
  const PopupText p = popups[0];
  shakes[SHAKE_WORLD][0].amplitude = 5;
  shakes[SHAKE_WORLD][0].offsetX = -5;
  shakes[SHAKE_WORLD][0].offsetY = 5;
  shakes[SHAKE_PANEL][0].panelOffsetX = 40;  // the panel shake does not move floating texts
  updatePopups();
  const std::vector<HlDraw> d = textDraws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[1].a[0], p.x - 5);
  EXPECT_EQ(d[1].a[1], p.y + 5);
  EXPECT_EQ(d[3].a[0], p.hudX - 5);
  // 365 is the time kinds' 360 plus the world shake's offsetY of 5.
  EXPECT_EQ(d[3].a[1], 365);
}

// Drawn 60 times; holds still while the timer is 60 and 30, rises one pixel on
// every other frame, and is gone after its sixtieth frame.
TEST_F(PopupTest, RisesFiftyEightPixelsInItsSixtyFrames) {
  spawnPopup(13);
  struct Step {
    int frame;
    int32_t drawnLargeY;
  };
  // The text holds for two frames, then rises one pixel every other frame: frame 60 is drawn at
  // 398 = 455 - 57.
  const Step steps[] = {{1, 455}, {2, 455}, {3, 454}, {30, 427}, {31, 426}, {32, 426}, {33, 425}, {60, 398}};
  size_t next = 0;
  int draws = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    hlClearRecords();
    updatePopups();
    const std::vector<HlDraw> d = textDraws();
    ASSERT_EQ(d.size(), 4u) << "frame " << frame;
    ++draws;
    if (next < std::size(steps) && steps[next].frame == frame) {
      EXPECT_EQ(d[3].a[1], steps[next].drawnLargeY) << "frame " << frame;
      ++next;
    }
    if (frame == 59) {
      EXPECT_EQ(popups[0].timer, 1);
      EXPECT_EQ(popups[0].hudY, 455 - 57);
    }
  }
  EXPECT_EQ(draws, 60);
  // The last step of the rise happens as the text vanishes: 58 pixels in all.
  EXPECT_EQ(popups[0].active, 0);
  // After the last frame the entry is inactive and its hudY reads 0.
  EXPECT_EQ(popups[0].hudY, 0);
  hlClearRecords();
  updatePopups();
  EXPECT_TRUE(textDraws().empty());
}

TEST_F(PopupTest, TheTwoHundredFiftySixthTextIsDropped) {
  // Indices 0–6 fill every entry with time gains, so no entry shows "500".
  for (int i = 0; i < POPUP_COUNT; ++i) spawnPopup(i % 7);
  for (int i = 0; i < POPUP_COUNT; ++i) ASSERT_EQ(popups[i].active, 1);
  // With the table full, this spawn changes no entry and is never drawn.
  spawnPopup(13);
  for (int i = 0; i < POPUP_COUNT; ++i) {
    EXPECT_EQ(popups[i].index, i % 7) << i;
    EXPECT_EQ(popups[i].timer, POPUP_LIFE) << i;
  }
  hlClearRecords();
  updatePopups();
  for (const HlDraw& d : textDraws()) EXPECT_NE(d.text, "500");

  // A freed entry is taken again, lowest first.
  popups[17] = {};
  spawnPopup(13);
  EXPECT_EQ(popups[17].index, 13);
}

TEST_F(PopupTest, AnEntryWithABrokenKindOrTimerIsStillDrawnAndFreed) {
  // The entry is set directly with values spawnPopup would not give it; one update still draws
  // both its texts (4 draws) and frees it.
  popups[0] = {100, 100, 1100, 300, 1, 57, 0, 5, 0};
  updatePopups();
  EXPECT_EQ(textDraws().size(), 4u);
  EXPECT_EQ(popups[0].active, 0);
}
