// Side panels: the remaining time as minutes, seconds and hundredths, what is drawn
// in which state, the panel shake, and the hit-box overlay.
#include <string>
#include <vector>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/side_panels.h"

namespace {

// Copies every draw record whose op matches, keeping the order in which they were drawn.
std::vector<HlDraw> drawsOf(const char* op) {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == op) out.push_back(d);
  return out;
}

// Returns the first plain or edged text draw with exactly this text, or nullptr if there is none.
const HlDraw* findText(const std::string& text) {
  for (const HlDraw& d : hlDraws())
    if ((d.op == "fontDrawText" || d.op == "fontDrawTextEdged") && d.text == text) return &d;
  return nullptr;
}

// Counts orange rectangles drawn with a[4] set to 1, the filled form; outlines carry 0 there.
int orangeBackgrounds() {
  int n = 0;
  for (const HlDraw& d : drawsOf("gfxRect"))
    if (d.colour == colOrange && d.a[4] == 1) ++n;
  return n;
}

// Starts every panel test in the stage state. 123450 ms reads as 2 minutes, 3 seconds and 45
// hundredths, shown as "02:03:45".
class PanelTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    gameState = STATE_STAGE;
    remainingMs = 123450;
    player.exp = 1234;
    player.totalExp = 56789;
  }
};

}  // namespace

TEST(ClockDigits, MinutesSecondsHundredths) {
  struct Case {
    int32_t ms;
    int32_t minutes, seconds, hundredths;
  };
  // Hundredths are truncated, not rounded: 999 ms gives 99 and 9 ms gives 0. For example, 61234 ms
  // splits into 1 minute, 1 second and 23 hundredths.
  const Case cases[] = {
      {180000, 3, 0, 0}, {999, 0, 0, 99}, {10, 0, 0, 1}, {9, 0, 0, 0},
      {0, 0, 0, 0},      {61234, 1, 1, 23}, {59999, 0, 59, 99},
  };
  for (const Case& c : cases) {
    const ClockDigits d = clockDigits(c.ms);
    EXPECT_EQ(d.minutes, c.minutes) << c.ms;
    EXPECT_EQ(d.seconds, c.seconds) << c.ms;
    EXPECT_EQ(d.hundredths, c.hundredths) << c.ms;
  }
}

TEST_F(PanelTest, RemainingTimeAsShown) {
  struct Case {
    int32_t ms;
    const char* shown;
  };
  // Each value is drawn as two-digit fields joined by colons, always at the same place, font and
  // colours.
  const Case cases[] = {{180000, "03:00:00"}, {999, "00:00:99"}, {10, "00:00:01"}, {0, "00:00:00"}};
  for (const Case& c : cases) {
    hlClearRecords();
    remainingMs = c.ms;
    drawSidePanels();
    const HlDraw* d = findText(c.shown);
    ASSERT_NE(d, nullptr) << c.shown;
    EXPECT_EQ(d->op, "fontDrawTextEdged");
    EXPECT_EQ(d->a[0], 1040);
    EXPECT_EQ(d->a[1], 365);
    EXPECT_EQ(d->a[2], font40);
    EXPECT_EQ(d->colour, colOrange);
    EXPECT_EQ(d->edgeColour, colBrick);
  }
}

TEST_F(PanelTest, EveryPanelTextInItsPlace) {
  struct Case {
    const char* text;
    const char* op;
    int32_t x, y;
    int32_t* font;
  };
  const Case cases[] = {
      {"操作方法", "fontDrawText", 10, 295, &font30},
      {"Move : ↑↓←→ key or D-pad", "fontDrawText", 10, 332, &font20},
      {"Shot : c key or 3 Button", "fontDrawText", 10, 357, &font20},
      {"Quit App : esc key or 9 Button", "fontDrawText", 10, 382, &font20},
      {"残り時間", "fontDrawTextEdged", 1040, 320, &font40},
      {"02:03:45", "fontDrawTextEdged", 1040, 365, &font40},
      {"経験値", "fontDrawText", 1040, 415, &font40},
      {"    1234", "fontDrawTextEdged", 1040, 455, &font40},
      {"総取得経験値", "fontDrawTextEdged", 1040, 500, &font20},
      {"   56789", "fontDrawTextEdged", 1120, 530, &font20},
  };
  // One draw call produces every text, box and the title picture checked below.
  drawSidePanels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<const HlDraw*> found;
    for (const HlDraw& d : hlDraws())
      if (d.op == c.op && d.text == c.text) found.push_back(&d);
    // A plain text is recorded twice, shadow first, so found[0] is the shadow and found[1] is the
    // text.
    if (std::string(c.op) == "fontDrawText") {
      // Shadow one pixel down-right in brick, then the text in orange.
      ASSERT_EQ(found.size(), 2u);
      EXPECT_EQ(found[0]->a[0], c.x + 1);
      EXPECT_EQ(found[0]->a[1], c.y + 1);
      EXPECT_EQ(found[0]->colour, colBrick);
      EXPECT_EQ(found[1]->a[0], c.x);
      EXPECT_EQ(found[1]->a[1], c.y);
      EXPECT_EQ(found[1]->colour, colOrange);
      // Only the front copy's font is checked; the shadow is matched by its offset and colour
      // alone.
      EXPECT_EQ(found[1]->a[2], *c.font);
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0]->a[0], c.x);
      EXPECT_EQ(found[0]->a[1], c.y);
      EXPECT_EQ(found[0]->a[2], *c.font);
      EXPECT_EQ(found[0]->colour, colOrange);
      EXPECT_EQ(found[0]->edgeColour, colBrick);
    }
  }
  const std::vector<HlDraw> boxes = drawsOf("gfxRoundRect");
  // Three rounded boxes are drawn: one on the left panel and two stacked on the right. Each has
  // corner radius 10 and is drawn in raspberry.
  ASSERT_EQ(boxes.size(), 3u);
  const int32_t expected[3][4] = {{2, 285, 318, 410}, {962, 315, 1278, 410}, {962, 412, 1278, 555}};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(boxes[i].a[k], expected[i][k]) << i;
    EXPECT_EQ(boxes[i].a[4], 10);
    EXPECT_EQ(boxes[i].a[5], 10);
    EXPECT_EQ(boxes[i].colour, colRaspberry);
  }
  const std::vector<HlDraw> title = drawsOf("gfxDrawImageStretched");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].a[4], imgTitle);
  const int titleBox[4] = {960, 0, 1280, 160};  // the right panel's top, stretched
  for (int k = 0; k < 4; ++k) EXPECT_EQ(title[0].a[k], titleBox[k]) << "corner coordinate " << k;
  EXPECT_EQ(title[0].a[5], 1) << "drawn with its transparent colour";
}

TEST_F(PanelTest, ExperienceWiderThanEightDigitsAndNegative) {
  // Values are right-aligned to eight characters: -5 gets six leading spaces, and a nine-digit
  // total is not cut.
  player.exp = -5;
  player.totalExp = 123456789;
  drawSidePanels();
  EXPECT_NE(findText("      -5"), nullptr);
  EXPECT_NE(findText("123456789"), nullptr);
}

// The orange backgrounds are left out on the one next-stage frame, so the stars
// show around the panel contents; states before the stage draw nothing more.
TEST_F(PanelTest, WhatEachStateDraws) {
  struct Case {
    int32_t state;
    int backgrounds;
    bool contents;
  };
  // The next-stage state draws contents without the two orange backgrounds. The title state draws
  // the backgrounds but no contents.
  const Case cases[] = {
      {STATE_STAGE, 2, true},        {STATE_BOSS_STAGE, 2, true},    {STATE_STAGE_CLEAR, 2, true},
      {STATE_WEAPON_CHOICE, 2, true}, {STATE_GAME_OVER, 2, true},    {STATE_ENDING, 2, true},
      {STATE_AREA_SELECT, 2, true},  {STATE_NEXT_STAGE, 0, true},    {STATE_TITLE, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    hlClearRecords();
    gameState = c.state;
    drawSidePanels();
    EXPECT_EQ(orangeBackgrounds(), c.backgrounds);
    EXPECT_EQ(hlCountDraws("gfxDrawImageStretched"), c.contents ? 1 : 0);
    EXPECT_EQ(hlCountDraws("gfxRoundRect"), c.contents ? 3 : 0);
    EXPECT_EQ(findText("残り時間") != nullptr, c.contents);
  }
}

// Backgrounds, boxes, texts and the title picture all move by the panel shake.
TEST_F(PanelTest, PanelShakeMovesEverythingTogether) {
  drawSidePanels();
  // The unshaken draws are copied so they can be compared record by record with the shaken ones,
  // which come in the same order.
  const std::vector<HlDraw> still = hlDraws();
  hlClearRecords();
  // The slot is set directly, without a request, so no shake update changes these values before
  // the draw.
  shakes[SHAKE_PANEL][0].amplitude = 5;
  shakes[SHAKE_PANEL][0].panelOffsetX = -5;
  shakes[SHAKE_PANEL][0].panelOffsetY = 3.7;
  shakes[SHAKE_WORLD][0].offsetX = 9;  // the play-field shake does not move the panels
  drawSidePanels();
  const std::vector<HlDraw>& moved = hlDraws();
  ASSERT_EQ(moved.size(), still.size());
  for (size_t i = 0; i < still.size(); ++i) {
    SCOPED_TRACE(still[i].op + " " + still[i].text);
    ASSERT_EQ(moved[i].op, still[i].op);
    const bool fourCorners = still[i].op == "gfxRect" || still[i].op == "gfxRoundRect" ||
                             still[i].op == "gfxDrawImageStretched";
    EXPECT_EQ(moved[i].a[0], still[i].a[0] - 5);
    // The fractional Y offset 3.7 moves coordinates by 3, so it is truncated, while -5 moves X by
    // exactly 5.
    EXPECT_EQ(moved[i].a[1], still[i].a[1] + 3);
    // Rectangles and stretched images carry a second corner in a[2] and a[3], which must move too;
    // texts have only one anchor point.
    if (fourCorners) {
      EXPECT_EQ(moved[i].a[2], still[i].a[2] - 5);
      EXPECT_EQ(moved[i].a[3], still[i].a[3] + 3);
    }
  }
}

class HitBoxTest : public PanelTest {
 protected:
  // Turns the overlay on and puts a living player at fractional coordinates, so the rounding of
  // the outline is tested.
  void SetUp() override {
    PanelTest::SetUp();
    debugOverlay = 1;
    player.alive = 1;
    player.x = 640.6;
    player.y = 660.4;
    player.hitW = 16;
    player.hitH = 40;
  }
  static std::vector<HlDraw> outlines() { return drawsOf("gfxRect"); }
};

TEST_F(HitBoxTest, NothingWithoutTheOverlay) {
  debugOverlay = 0;
  drawHitBoxes();
  EXPECT_TRUE(hlDraws().empty());
}

TEST_F(HitBoxTest, PlayerOutlineOnlyWhileAlive) {
  drawHitBoxes();
  std::vector<HlDraw> d = outlines();
  ASSERT_EQ(d.size(), 1u);
  // The outline is the centre minus and plus half the hit size, truncated: 640.6 - 8 gives 632,
  // 660.4 - 20 gives 640, and the far corners give 648 and 680.
  EXPECT_EQ(d[0].a[0], 632);
  EXPECT_EQ(d[0].a[1], 640);
  EXPECT_EQ(d[0].a[2], 648);
  EXPECT_EQ(d[0].a[3], 680);
  EXPECT_EQ(d[0].a[4], 0);  // outline, not filled
  EXPECT_DOUBLE_EQ(d[0].d[0], 1.0);
  EXPECT_EQ(d[0].colour, colLime);
  hlClearRecords();
  player.alive = 0;
  drawHitBoxes();
  EXPECT_TRUE(outlines().empty());
}

TEST_F(HitBoxTest, EnemyOutlinesByTypeKindAndSafeTime) {
  player.alive = 0;
  struct Case {
    int32_t type, kind, safeTimer;
    const KitColour* colour;  // nullptr: no outline
  };
  // These cases show that an outline's colour depends on type and kind, that a positive safeTimer
  // hides the outline, and that a negative one (-2) does not.
  const Case cases[] = {
      {99, 0, 0, &colRed},  {98, 7, 0, &colLime},   {100, 1, 0, nullptr}, {250, 99, 0, nullptr},
      {3, 1, 0, &colRed},   {0, 2, 0, &colRed},     {6, 3, 0, &colRed},   {1, 99, 0, &colRed},
      {3, 0, 0, nullptr},   {3, 4, 0, nullptr},     {3, 1, 1, nullptr},   {99, 1, 30, nullptr},
      {3, 1, -2, &colRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " kind " << c.kind << " safe " << c.safeTimer);
    // The table is reset for each case, so only slot 37 can produce an outline.
    resetEnemyTable();
    hlClearRecords();
    EnemySlot& e = enemies[37];
    e.state = 1;
    e.type = c.type;
    e.kind = c.kind;
    e.safeTimer = c.safeTimer;
    e.x = 400.7;
    e.y = 300.2;
    e.hitW = 28;
    e.hitH = 42;
    drawHitBoxes();
    const std::vector<HlDraw> d = outlines();
    if (!c.colour) {
      EXPECT_TRUE(d.empty());
      continue;
    }
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].colour, *c.colour);
    // The corners are 400.7 ± 14 and 300.2 ± 21, truncated to 386, 279, 414 and 321.
    EXPECT_EQ(d[0].a[0], 386);
    EXPECT_EQ(d[0].a[1], 279);
    EXPECT_EQ(d[0].a[2], 414);
    EXPECT_EQ(d[0].a[3], 321);
  }
  // A free slot has no outline whatever it holds.
  resetEnemyTable();
  hlClearRecords();
  enemies[3].type = 99;
  drawHitBoxes();
  EXPECT_TRUE(outlines().empty());
}

TEST_F(HitBoxTest, ShotsItemsAndTheBeamRectangle) {
  player.alive = 0;
  shots[4] = {};
  shots[4].used = 1;
  shots[4].kind = SHOT_LASER;
  // A laser shot is outlined from its beam edges instead of its centre; -99.5 becomes -99 and
  // 660.8 becomes 660, so values are truncated toward zero.
  shots[4].beamLeft = 636.9;
  shots[4].beamTop = -99.5;
  shots[4].beamRight = 643.2;
  shots[4].beamBottom = 660.8;
  shots[9] = {};
  shots[9].used = 1;
  shots[9].kind = SHOT_FRONT;
  shots[9].x = 500.5;
  shots[9].y = 200.5;
  shots[9].hitW = 10;
  shots[9].hitH = 21;
  // Slot 10 is left unused, so its kind alone must not produce an outline.
  shots[10].kind = SHOT_FRONT;  // unused
  items[2].used = 1;
  items[2].x = 700;
  items[2].y = 100;
  items[2].hitW = 32;
  items[2].hitH = 32;
  drawHitBoxes();
  const std::vector<HlDraw> d = outlines();
  ASSERT_EQ(d.size(), 3u);
  // Shot 9's box is 500.5 ± 5 and 200.5 ± 10.5, truncated to 495, 190, 505 and 211; the item's box
  // is 700 ± 16 and 100 ± 16.
  const int32_t expected[3][4] = {{636, -99, 643, 660}, {495, 190, 505, 211}, {684, 84, 716, 116}};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d[i].a[k], expected[i][k]) << i << "," << k;
    EXPECT_EQ(d[i].colour, colLime);
  }
}

TEST_F(HitBoxTest, TheOverlayNeverShakes) {
  drawHitBoxes();
  const std::vector<HlDraw> still = outlines();
  hlClearRecords();
  // Both the panel and the world shake are set directly, and neither may move the outlines.
  shakes[SHAKE_PANEL][0].amplitude = 5;
  shakes[SHAKE_PANEL][0].panelOffsetX = 5;
  shakes[SHAKE_WORLD][0].amplitude = 5;
  shakes[SHAKE_WORLD][0].offsetX = -5;
  shakes[SHAKE_WORLD][0].offsetY = 5;
  drawHitBoxes();
  const std::vector<HlDraw> moved = outlines();
  ASSERT_EQ(moved.size(), still.size());
  for (size_t i = 0; i < still.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(moved[i].a[k], still[i].a[k]);
}
