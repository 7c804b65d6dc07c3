// Shadowed text: the shadow one pixel down-right under the text, centring by the
// measured width and the font's nominal height, and the panel shake.
#include "support/test_support.h"

#include <vector>

#include "flow/shake.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "view/text.h"

namespace {
// Keeps only the text draws among the recorded draws, in recorded order. The tests read index 0 as
// the shadow and index 1 as the text, since drawText records the shadow first.
std::vector<HlDraw> texts() {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == "fontDrawText") out.push_back(d);
  return out;
}
}  // namespace

class TextTest : public AssetWorldTest {};

TEST_F(TextTest, ShadowThenTextPlacedAndCentred) {
  // Headless widths: half the font size per ASCII character.
  struct Case {
    const char* name;
    int32_t font;
    int32_t centred;
    const char* text;
    int32_t textX, textY, shadowX, shadowY;
  };
  // A font made here is a valid handle, so drawText still draws it. The font matches no table
  // entry, so its shadow offset and nominal height are both 0, and centring moves x only.
  const int32_t otherFont = fontCreate(nullptr, 12, 1);  // a real font, but none of the five
  // Worked case: "PAUSE" in font40 is 5 × 20 = 100 wide, so centring subtracts 50 from x and half
  // the nominal 40 from y. That puts the text at (50, 180) and the shadow one pixel down-right at
  // (51, 181). With font15, "ab" is 14 wide and half of 15 truncates to 7.
  const Case cases[] = {
      {"top-left", font40, 0, "PAUSE", 100, 200, 101, 201},
      {"centred 40", font40, 1, "PAUSE", 100 - 50, 200 - 20, 51, 181},    // width 100
      {"centred 15 moves up by 7", font15, 1, "ab", 100 - 7, 200 - 7, 94, 194},  // width 14
      {"any other font: no shadow offset, not moved up", otherFont, 1, "x", 97, 200, 97, 200},  // width 6
      {"empty text centred: half the height only", font20, 1, "", 100, 190, 101, 191},
      {"centred other than 1 is top-left", font30, 2, "ab", 100, 200, 101, 201},
  };
  for (const Case& c : cases) {
    hlClearRecords();
    drawText(100, 200, colMaroon, colRed, c.font, c.centred, c.text, 0);
    auto t = texts();
    ASSERT_EQ(t.size(), 2u) << c.name;
    EXPECT_EQ(t[0].colour, colMaroon) << c.name;
    EXPECT_EQ(t[0].a[0], c.shadowX) << c.name;
    EXPECT_EQ(t[0].a[1], c.shadowY) << c.name;
    EXPECT_EQ(t[1].colour, colRed) << c.name;
    EXPECT_EQ(t[1].a[0], c.textX) << c.name;
    EXPECT_EQ(t[1].a[1], c.textY) << c.name;
    EXPECT_EQ(t[1].text, c.text);
  }
  // The invalid handle −1 also gives a nominal height of 0, not a failure.
  EXPECT_EQ(nominalHeight(otherFont), 0);
  EXPECT_EQ(shadowOffset(otherFont), 0);
  EXPECT_EQ(nominalHeight(-1), 0);
}

TEST_F(TextTest, FormatAndValue) {
  drawText(0, 0, colGray, colWhite, font20, 0, "STAGE %d", 12);
  auto t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].text, "STAGE 12");
}

TEST_F(TextTest, MovesWithThePanelShake) {
  struct Case {
    double offsetX, offsetY;
    int32_t textX, shadowX, textY;
  };
  // A panel offset of −5 moves the text from 10 to 5 and its shadow to 6. An offset of (5, −5)
  // moves the text to (15, 15). The world shake of 9 stays set and must change nothing.
  for (Case c : {Case{0, 0, 10, 11, 20}, Case{-5, 0, 5, 6, 20}, Case{5, -5, 15, 16, 15}}) {
    shakes[SHAKE_PANEL][0].panelOffsetX = c.offsetX;
    shakes[SHAKE_PANEL][0].panelOffsetY = c.offsetY;
    shakes[SHAKE_WORLD][0].offsetX = 9;  // the play-field shake does not move texts
    hlClearRecords();
    drawText(10, 20, colMaroon, colRed, font40, 0, "X", 0);
    auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].a[0], c.textX);
    EXPECT_EQ(t[0].a[0], c.shadowX);
    EXPECT_EQ(t[1].a[1], c.textY);
  }
}

TEST_F(TextTest, MultiLineTextIsCentredByItsWidestLine) {
  drawText(640, 300, colGray, colWhite, font40, 1, "Thank you for Playing\n\nまだまだ開発は続くんじゃ", 0);
  auto t = texts();
  ASSERT_EQ(t.size(), 2u);
  const int width = fontTextWidth(font40, "Thank you for Playing\n\nまだまだ開発は続くんじゃ");
  // x centres on the width fontTextWidth gives for the whole three-line string. y is 300 minus
  // half of 40 once, not once per line.
  EXPECT_EQ(t[1].a[0], 640 - width / 2);
  EXPECT_EQ(t[1].a[1], 280);
}
