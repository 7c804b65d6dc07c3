// The stage clear and area select screens: the announced result, the clear sound,
// the fly-out with its trail, the hand-over after 120 frames, the route cursor
// with its input delay and repeat, and the route letter the choice makes.
#include <cstdio>
#include <string>
#include <vector>

#include "flow/game_reset.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "flow/stage_clear.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_choice.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

std::vector<HlDraw> drawsOf(const char* op) {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == op) out.push_back(d);
  return out;
}

std::vector<std::string> textsDrawn() {
  std::vector<std::string> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == "fontDrawText") out.push_back(d.text);
  return out;
}

bool drewText(const std::string& text) {
  for (const std::string& t : textsDrawn())
    if (t == text) return true;
  return false;
}

// A sound handle that plays, whether or not the game's sound files exist yet.
int32_t testSound(const char* name) {
  const std::string path = std::string(KAKERA_BINARY_DIR) + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs("test sound", f);
    std::fclose(f);
  }
  return sndLoad(path.c_str(), 3);
}

class ScreensTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    seStageClear = testSound("view_test_clear.mp3");
    seCursor = testSound("view_test_cursor.mp3");
    seDecide = testSound("view_test_decide.mp3");
    int w = 0, h = 0;
    gfxImageSize(imgFighter, &w, &h);
    player.frameW = w / 3;
    player.frameH = h / 2;
    player.x = PLAYER_START_X;
    player.y = PLAYER_START_Y;
    player.alive = 1;
    stageNo = 12;
    areaFlags = 1;
  }
};

class StageClearTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    gameState = STATE_STAGE_CLEAR;
    stateFrame = 0;
  }
  // One frame of the screen, as the frame loop counts it.
  static void frame() {
    ++stateFrame;
    hlClearRecords();
    updateStageClear();
  }
  static std::vector<HlDraw> shipDraws() {
    std::vector<HlDraw> out;
    for (const HlDraw& d : drawsOf("gfxDrawImagePart"))
      if (d.a[6] == imgFighter) out.push_back(d);
    return out;
  }
};

class AreaSelectTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    stageNo = 15;
    gameState = STATE_AREA_SELECT;
    stateFrame = 0;
  }
  // One frame with these buttons down, input read first as the frame loop does.
  static void frame(uint32_t buttons) {
    holdButtons(buttons);
    updateInput();
    ++stateFrame;
    hlClearRecords();
    updateAreaSelect();
  }
  static int selectedFrame() {
    for (const HlDraw& d : drawsOf("gfxRect"))
      if (d.colour == colWhite && d.a[4] == 0 && d.d[0] == 3.0) return d.a[1] == 280 ? 0 : d.a[1] == 380 ? 1 : -1;
    return -1;
  }
};

}  // namespace

TEST(StageClearText, ByStage) {
  struct Case {
    int32_t stage;
    const char* text;
  };
  const Case cases[] = {
      {11, "GO TO NEXT STAGE"}, {12, "GO TO NEXT STAGE"}, {14, "GO TO NEXT STAGE"},
      {15, "GO TO NEXT AREA"},  {21, "GO TO NEXT STAGE"}, {24, "GO TO NEXT STAGE"},
      {25, "AREA ALL CLEAR!\nCONGRATULATIONS!!"},        {35, "GO TO NEXT AREA"},
  };
  for (const Case& c : cases) EXPECT_STREQ(stageClearText(c.stage), c.text) << c.stage;
}

TEST_F(StageClearTest, MessageCentredInRed) {
  struct Case {
    int32_t stage;
    const char* text;
  };
  const Case cases[] = {{12, "GO TO NEXT STAGE"}, {15, "GO TO NEXT AREA"}, {25, "AREA ALL CLEAR!\nCONGRATULATIONS!!"}};
  for (const Case& c : cases) {
    stageNo = c.stage;
    stateFrame = 0;
    frame();
    const std::vector<HlDraw> t = drawsOf("fontDrawText");
    ASSERT_EQ(t.size(), 2u) << c.stage;
    EXPECT_EQ(t[1].text, c.text);
    EXPECT_EQ(t[1].colour, colRed);
    EXPECT_EQ(t[0].colour, colMaroon);
    EXPECT_EQ(t[1].a[2], font40);
    EXPECT_EQ(t[1].a[0], 640 - fontTextWidth(font40, "%s", c.text) / 2);
    EXPECT_EQ(t[1].a[1], 360 - 20);
  }
}

TEST_F(StageClearTest, ClearSoundOnceOnTheFirstFrame) {
  for (int i = 0; i < 119; ++i) {
    ++stateFrame;
    updateStageClear();
    EXPECT_EQ(hlCountPlays(seStageClear), 1) << "frame " << stateFrame;
  }
  ASSERT_FALSE(hlSounds().empty());
  EXPECT_EQ(hlSounds()[0].mode, SND_ONCE);
  EXPECT_EQ(hlSounds()[0].fromStart, 1);
}

// 0.5 x (1 + 2 + ... + 119) = 3570 pixels up.
TEST_F(StageClearTest, FlyOutAccelerates) {
  struct Step {
    int frame;
    double y;
  };
  const Step steps[] = {{1, 659.5}, {2, 658.5}, {3, 657.0}, {119, 660.0 - 3570.0}};
  size_t next = 0;
  for (int f = 1; f <= 119; ++f) {
    frame();
    if (next < std::size(steps) && steps[next].frame == f) {
      EXPECT_DOUBLE_EQ(player.y, steps[next].y) << "frame " << f;
      ++next;
    }
  }
  EXPECT_EQ(gameState, STATE_STAGE_CLEAR);
}

TEST_F(StageClearTest, ShipAndTrailCopies) {
  struct Case {
    int32_t frame;
    int copies;
  };
  const Case cases[] = {{1, 1}, {14, 1}, {15, 2}, {29, 2}, {30, 3}, {119, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    player.x = 640.6;
    player.y = 500.2;
    stateFrame = c.frame - 1;
    frame();
    const double y = 500.2 - c.frame * 0.5;
    const std::vector<HlDraw> d = shipDraws();
    ASSERT_EQ(static_cast<int>(d.size()), c.copies);
    const double below[3] = {0, 96, 192};
    const int tint[3] = {255, 128, 64};
    for (int k = 0; k < c.copies; ++k) {
      EXPECT_EQ(d[k].a[0], static_cast<int32_t>(640.6 - player.frameW * 0.5));
      EXPECT_EQ(d[k].a[1], static_cast<int32_t>(y + below[k] - player.frameH * 0.5));
      EXPECT_EQ(d[k].a[2], 0);
      EXPECT_EQ(d[k].a[3], 0);
      EXPECT_EQ(d[k].a[4], player.frameW);
      EXPECT_EQ(d[k].a[5], player.frameH);
      EXPECT_EQ(d[k].a[7], 1);
      EXPECT_EQ(d[k].tintR, tint[k]);
      EXPECT_EQ(d[k].tintG, tint[k]);
    }
  }
  // The tint is back to normal for whatever is drawn next.
  gfxRect(0, 0, 1, 1, colWhite, 1, 1.0);
  EXPECT_EQ(hlDraws().back().tintR, 255);
}

TEST_F(StageClearTest, FlyOutMovesWithTheWorldShakeAfterTruncation) {
  shakes[SHAKE_WORLD][0].amplitude = 5;
  shakes[SHAKE_WORLD][0].offsetX = -0.5;
  shakes[SHAKE_WORLD][0].offsetY = 5;
  player.x = 640.6;
  player.y = 500.0;
  frame();
  const HlDraw d = shipDraws().at(0);
  EXPECT_EQ(d.a[0], static_cast<int32_t>(static_cast<int32_t>(640.6 - player.frameW * 0.5) - 0.5));
  EXPECT_EQ(d.a[1], static_cast<int32_t>(499.5 - player.frameH * 0.5) + 5);
}

TEST_F(StageClearTest, HandOverAfterOneHundredTwentyFrames) {
  struct Case {
    int32_t stage;
    int32_t next;
  };
  const Case cases[] = {{12, STATE_WEAPON_CHOICE}, {15, STATE_WEAPON_CHOICE}, {25, STATE_NEXT_STAGE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    gameState = STATE_STAGE_CLEAR;
    stageNo = c.stage;
    offersEvaluated = 1;
    stateFrame = 119;
    frame();
    EXPECT_EQ(gameState, c.next);
    EXPECT_EQ(stateFrame, 0);
    EXPECT_EQ(shipDraws().size(), 0u);  // nothing else is drawn on the switching frame
    if (c.next == STATE_WEAPON_CHOICE) {
      EXPECT_EQ(offersEvaluated, 0);
    }
  }
}

TEST(AreaLetter, LowestSetBitOfTheRoute) {
  struct Case {
    uint32_t flags;
    char letter;
  };
  const Case cases[] = {{0, 'A'},       {1, 'A'},         {2, 'B'},         {4, 'C'},         {6, 'B'},
                        {1u << 25, 'Z'}, {1u << 26, 'A'}, {0x80000000u, 'A'}, {0x84000008u, 'D'}};
  for (const Case& c : cases) {
    areaFlags = c.flags;
    EXPECT_EQ(areaLetter(), c.letter) << std::hex << c.flags;
  }
  areaFlags = 0;
}

TEST_F(AreaSelectTest, PanelLettersAndTitles) {
  frame(0);
  const std::vector<std::string> t = textsDrawn();
  // Each text: shadow then text.
  const std::vector<std::string> expected = {"A", "A", "B", "B", "C", "C", "Select Next Area", "Select Next Area",
                                             "Press  c Key  or  3 Button", "Press  c Key  or  3 Button"};
  EXPECT_EQ(t, expected);
  const std::vector<HlDraw> d = drawsOf("fontDrawText");
  ASSERT_EQ(d.size(), expected.size());
  EXPECT_EQ(d[1].colour, colGray);
  EXPECT_EQ(d[0].colour, colDarkGray);
  EXPECT_EQ(d[3].colour, colLime);   // the upper route is selected
  EXPECT_EQ(d[5].colour, colGreen);
  EXPECT_EQ(d[2].colour, colDarkGreen);
  EXPECT_EQ(d[9].a[2], font20);
  const std::vector<HlDraw> rects = drawsOf("gfxRect");
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].colour, colDarkNavy);
  EXPECT_EQ(rects[1].colour, colBlackNavy);
  EXPECT_EQ(rects[2].colour, colWhite);
  EXPECT_EQ(rects[2].a[4], 0);
  EXPECT_EQ(selectedFrame(), 0);
  const std::vector<HlDraw> lines = drawsOf("gfxLine");
  ASSERT_EQ(lines.size(), 5u);
  // Unselected branch dark first, then the stem and the selected branch lit.
  EXPECT_EQ(lines[0].colour, colDarkGreen);
  EXPECT_EQ(lines[0].a[3], 410);
  EXPECT_EQ(lines[2].colour, colLime);
  EXPECT_EQ(lines[2].a[0], 600);
  EXPECT_EQ(lines[4].colour, colLime);
  EXPECT_EQ(lines[4].a[1], 310);
  for (const HlDraw& l : lines) EXPECT_DOUBLE_EQ(l.d[0], 3.0);
}

TEST_F(AreaSelectTest, InputIgnoredForTheFirstTenFrames) {
  for (int f = 1; f <= 10; ++f) {
    frame(f % 2 ? BTN_DOWN | BTN_3 : 0);
    EXPECT_EQ(areaCursor, 0);
    EXPECT_EQ(gameState, STATE_AREA_SELECT);
  }
  EXPECT_EQ(hlCountPlays(seCursor), 0);
  frame(0);
  frame(BTN_DOWN);
  EXPECT_EQ(areaCursor, 1);
  EXPECT_EQ(hlCountPlays(seCursor), 1);
}

// The lock ends exactly on its boundary: a fresh press on frame 10 (the last
// locked frame) does nothing, the same press on frame 11 is taken.
TEST_F(AreaSelectTest, TheInputLockEndsExactlyAfterFrameTen) {
  struct Case {
    int pressFrame;
    uint32_t button;
    bool taken;
  };
  const Case cases[] = {
      {9, BTN_DOWN, false}, {10, BTN_DOWN, false}, {11, BTN_DOWN, true}, {12, BTN_DOWN, true},
      {10, BTN_3, false},   {11, BTN_3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("area select: press on frame " + std::to_string(c.pressFrame));
    SetUp();
    resetInput();
    areaCursor = 0;
    for (int f = 1; f < c.pressFrame; ++f) frame(0);
    frame(c.button);
    ASSERT_EQ(stateFrame, c.taken && c.button == BTN_3 ? 0 : c.pressFrame);
    if (c.button == BTN_DOWN) {
      EXPECT_EQ(areaCursor, c.taken ? 1 : 0) << "cursor after the press";
      EXPECT_EQ(hlCountPlays(seCursor), c.taken ? 1 : 0);
    } else {
      EXPECT_EQ(gameState, c.taken ? STATE_NEXT_STAGE : STATE_AREA_SELECT) << "confirm";
      EXPECT_EQ(hlCountPlays(seDecide), c.taken ? 1 : 0);
    }
  }
}

TEST_F(AreaSelectTest, NoSoundAtTheEnds) {
  struct Case {
    int32_t cursor;
    uint32_t button;
  };
  const Case cases[] = {{0, BTN_UP}, {1, BTN_DOWN}};
  for (const Case& c : cases) {
    stateFrame = 20;
    areaCursor = c.cursor;
    frame(0);
    frame(c.button);
    EXPECT_EQ(areaCursor, c.cursor);
    EXPECT_EQ(hlCountPlays(seCursor), 0);
  }
}

// Up and down held together: on every repeat tick up then down, so the cursor
// bounces once per 10 frames and says so with the cursor sound.
TEST_F(AreaSelectTest, HeldDirectionsRepeatEveryTenFrames) {
  stateFrame = 20;
  areaCursor = 0;
  frame(0);
  std::vector<int> soundFrames;
  for (int f = 1; f <= 30; ++f) {
    frame(BTN_UP | BTN_DOWN);
    if (hlCountPlays(seCursor) > 0) soundFrames.push_back(f);
    EXPECT_EQ(areaCursor, 1);
  }
  EXPECT_EQ(soundFrames, (std::vector<int>{1, 11, 21}));
}

TEST_F(AreaSelectTest, ConfirmChoosesTheRoute) {
  // The area's number (stage / 10) moves the route up by that many places, the
  // lower option by one more: after stage 5 the upper route keeps A.
  struct Case {
    int32_t stage;
    uint32_t from;
    int32_t cursor;
    uint32_t flags;
    char letter;
  };
  const Case cases[] = {{12, 1, 0, 2, 'B'}, {12, 1, 1, 4, 'C'}, {5, 1, 0, 1, 'A'}, {5, 1, 1, 2, 'B'},
                        {15, 2, 0, 4, 'C'}, {15, 2, 1, 8, 'D'}, {15, 1, 0, 2, 'B'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << ", from " << c.from << ", cursor " << c.cursor);
    resetInput();
    hlClearRecords();
    stageNo = c.stage;
    gameState = STATE_AREA_SELECT;
    areaFlags = c.from;
    areaCursor = c.cursor;
    stateFrame = 15;
    frame(0);
    frame(BTN_3);
    EXPECT_EQ(areaFlags, c.flags);
    EXPECT_EQ(areaLetter(), c.letter);
    EXPECT_EQ(gameState, STATE_NEXT_STAGE);
    EXPECT_EQ(stateFrame, 0);
    EXPECT_EQ(hlCountPlays(seDecide), 1);
    // The screen still finishes drawing on the confirm frame.
    EXPECT_TRUE(drewText("Press  c Key  or  3 Button"));
    EXPECT_EQ(selectedFrame(), c.cursor);
    EXPECT_TRUE(hlLog().empty()) << "a route shift in range says nothing";
  }
}

// After a later area the letters run on; a route shifted past the top leaves no
// route bit and says so instead of shifting by more than the word holds.
TEST_F(AreaSelectTest, RouteShiftsOutOfRange) {
  stageNo = 25;
  areaFlags = 4;  // 'C'
  frame(0);
  EXPECT_TRUE(drewText("E"));
  EXPECT_TRUE(drewText("F"));

  resetInput();
  stageNo = 320;  // area 32
  areaFlags = 1;
  areaCursor = 0;
  stateFrame = 15;
  frame(0);
  frame(BTN_3);
  EXPECT_EQ(areaFlags, 0u);
  EXPECT_EQ(areaLetter(), 'A');
  EXPECT_FALSE(hlLog().empty());
}

TEST_F(AreaSelectTest, ShapesMoveWithThePanelShake) {
  frame(0);
  const std::vector<HlDraw> still = hlDraws();
  shakes[SHAKE_PANEL][0].amplitude = 5;
  shakes[SHAKE_PANEL][0].panelOffsetX = 5;
  shakes[SHAKE_PANEL][0].panelOffsetY = -5;
  frame(0);
  const std::vector<HlDraw>& moved = hlDraws();
  ASSERT_EQ(moved.size(), still.size());
  for (size_t i = 0; i < still.size(); ++i) {
    EXPECT_EQ(moved[i].a[0], still[i].a[0] + 5) << still[i].op;
    EXPECT_EQ(moved[i].a[1], still[i].a[1] - 5) << still[i].op;
  }
}

// The cursor is never reset: a new game starts the area select where the last left it.
TEST_F(AreaSelectTest, CursorKeptAcrossGames) {
  areaCursor = 1;
  gameState = STATE_INIT;
  resetGame(RESET_NEW_GAME);
  gameState = STATE_START;
  resetGame(RESET_NEW_GAME);
  gameState = STATE_AREA_SELECT;
  stateFrame = 0;
  frame(0);
  EXPECT_EQ(areaCursor, 1);
  EXPECT_EQ(selectedFrame(), 1);
}
