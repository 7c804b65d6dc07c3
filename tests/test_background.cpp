// The background: which star layer each screen shows, how each class of star moves
// and wraps, the receding area-1 body, the area-2 debris, and images that failed
// to load.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flow/game_state.h"
#include "flow/shake.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/background.h"

namespace {

// Collects the recorded calls of one operation, in call order, so a test can index star i's line
// or the n-th image draw.
std::vector<HlDraw> drawsOf(const char* op) {
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == op) out.push_back(d);
  return out;
}

class BackgroundTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    // The seed is set before initStars scatters the stars.
    std::srand(7);
    initStars();
    gameState = STATE_TITLE;
    stageNo = 11;
  }
  // One background frame with a clean record.
  static void frame(double speed = 1.0) {
    // Clearing first leaves only this frame's calls for drawsOf and hlCountDraws.
    hlClearRecords();
    drawBackground(speed);
  }
};

// Compares the position and colour of all STAR_COUNT stars. It shows that a layer was left
// untouched.
bool sameStars(const Star* a, const Star* b) {
  for (int i = 0; i < STAR_COUNT; ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].colour != b[i].colour) return false;
  return true;
}

}  // namespace

TEST(PlayState, WhichStatesArePlay) {
  struct Case {
    int32_t state;
    bool play;
  };
  const Case cases[] = {
      {STATE_INIT, false},         {STATE_TITLE, false},      {STATE_START, false},
      {STATE_STAGE, true},         {STATE_GAME_OVER, true},   {STATE_STAGE_CLEAR, true},
      {STATE_NEXT_STAGE, false},   {STATE_WEAPON_CHOICE, true}, {STATE_BOSS_STAGE, true},
      {STATE_ENDING, true},        {STATE_AREA_SELECT, false}, {9, false}, {-1, false},
  };
  // 9 and -1 fall outside the listed states and are not play.
  for (const Case& c : cases) EXPECT_EQ(isPlayState(c.state), c.play) << c.state;
}

TEST_F(BackgroundTest, StarsScatteredOnceOverTheirLayers) {
  for (int i = 0; i < STAR_COUNT; ++i) {
    const Star& s = screenStars[i];
    EXPECT_GE(s.x, 0);
    EXPECT_LT(s.x, 1280);
    EXPECT_GE(s.y, 0);
    EXPECT_LT(s.y, 720);
    EXPECT_NE(std::find(std::begin(starColours), std::end(starColours), s.colour), std::end(starColours));
    const Star& f = fieldStars[i];
    // Field stars lie in the field's band, x 320 to 960, at whole-pixel x positions.
    EXPECT_GE(f.x, 320);
    EXPECT_LT(f.x, 960);
    EXPECT_EQ(f.x, std::floor(f.x));
  }
  Star before[STAR_COUNT];
  std::memcpy(before, screenStars, sizeof before);
  scrollSpeed = 3;
  initStars();  // a second call leaves the scattered stars alone
  EXPECT_TRUE(sameStars(before, screenStars));
  // scrollSpeed goes back to 1 even though the stars are kept.
  EXPECT_EQ(scrollSpeed, 1);
}

// The title shows the whole-screen layer; a stage the field layer, and the
// whole-screen layer comes back unchanged afterwards.
TEST_F(BackgroundTest, LayerByScreen) {
  frame();
  std::vector<HlDraw> lines = drawsOf("gfxLine");
  // One line per star, 255 here, with line i drawn for star i. The later tests index lines by star
  // this way.
  ASSERT_EQ(lines.size(), 255u);
  bool outsideField = false;
  // At least one title star lies outside the field band, which shows this is the whole-screen
  // layer.
  for (const HlDraw& d : lines) outsideField |= d.a[0] < 320 || d.a[0] >= 960;
  EXPECT_TRUE(outsideField);

  Star title[STAR_COUNT];
  std::memcpy(title, screenStars, sizeof title);
  gameState = STATE_STAGE;
  for (int i = 0; i < 50; ++i) frame();
  lines = drawsOf("gfxLine");
  ASSERT_EQ(lines.size(), 255u);
  for (const HlDraw& d : lines) {
    EXPECT_GE(d.a[0], 320);
    EXPECT_LE(d.a[2], 960);
  }
  // The whole-screen layer waits, unchanged, while the field layer is shown.
  EXPECT_TRUE(sameStars(title, screenStars));

  gameState = STATE_AREA_SELECT;
  frame();
  lines = drawsOf("gfxLine");
  ASSERT_EQ(lines.size(), 255u);
  // On a screen that is not play, star 1 is drawn from its saved position plus this frame's step:
  // 4 pixels for class 1 at speed 1.
  EXPECT_EQ(lines[1].a[0], static_cast<int32_t>(title[1].x));
  EXPECT_EQ(lines[1].a[1], static_cast<int32_t>(title[1].y + 4));
}

// Step and streak by class k = index mod 20 and speed s.
TEST_F(BackgroundTest, StarMotionByClassAndSpeed) {
  struct Case {
    int index;
    double speed;
    double step, length;
  };
  // Classes 0 to 3 step 2(k+1)s with a streak of (k+1)s. Class 4 steps 10s with a streak of 20s;
  // for example, index 244 is class 4 and at speed 2 steps 20 and streaks 40. The other listed
  // classes stand still.
  const Case cases[] = {
      {0, 1, 2, 1},   {1, 1, 4, 2},   {2, 1, 6, 3},    {3, 1, 8, 4},    {4, 1, 10, 20},
      {24, 3, 30, 60}, {20, 2, 4, 2},  {5, 1, 0, 0},    {6, 3, 0, 1},    {19, 1, 0, 1},
      {254, 3, 0, 1}, {244, 2, 20, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Star& s = screenStars[c.index];
    s.x = 100;
    s.y = 100;
    frame(c.speed);
    EXPECT_DOUBLE_EQ(s.y, 100 + c.step);
    const HlDraw d = drawsOf("gfxLine").at(c.index);
    EXPECT_EQ(d.a[0], 100);
    EXPECT_EQ(d.a[1], static_cast<int32_t>(100 + c.step));
    // Each streak runs from x to x + 1, starting at the star's new y.
    EXPECT_EQ(d.a[2], 101);
    EXPECT_EQ(d.a[3], static_cast<int32_t>(100 + c.step + c.length));
    EXPECT_EQ(d.colour, s.colour);
    EXPECT_DOUBLE_EQ(d.d[0], 1.0);
  }
}

TEST_F(BackgroundTest, BelowTheScreenComesBackAtMinusTen) {
  struct Case {
    double y, speed;
    double after;
    int32_t drawnY;
  };
  // A star wraps once its stepped y passes 720, but it is drawn at the stepped y first. For
  // example, 715 + 6 (class 0 at speed 3) draws at 721 and resets to -10, while 718 + 2 = 720
  // stays. At speed 0, 725 still wraps.
  const Case cases[] = {{715, 3, -10, 721}, {718, 1, 720, 720}, {719, 1, -10, 721}, {725, 0, -10, 725}};
  for (const Case& c : cases) {
    Star& s = screenStars[0];
    s.x = 333;
    s.y = c.y;
    frame(c.speed);
    EXPECT_DOUBLE_EQ(s.y, c.after);
    EXPECT_DOUBLE_EQ(s.x, 333);
    EXPECT_EQ(drawsOf("gfxLine")[0].a[1], c.drawnY);
  }
}

TEST_F(BackgroundTest, StarsMoveWithTheWorldShake) {
  Star& s = screenStars[6];
  s.x = 100.0;
  s.y = 200.5;
  shakes[SHAKE_WORLD][0].amplitude = 5;
  shakes[SHAKE_WORLD][0].offsetX = -5;
  shakes[SHAKE_WORLD][0].offsetY = 0.5;
  frame();
  const HlDraw d = drawsOf("gfxLine").at(6);
  EXPECT_EQ(d.a[0], 95);
  EXPECT_EQ(d.a[1], 200);  // trunc(200.5) + 0.5, truncated again
  EXPECT_EQ(d.a[2], 96);
  EXPECT_EQ(d.a[3], 201);
}

// The area-1 body at 1/n of its size in stage n, centred at x 640, a quarter showing.
TEST_F(BackgroundTest, AreaOneBackdropBySizeOfStage) {
  int w = 0, h = 0;
  ASSERT_EQ(gfxImageSize(imgBackdrop, &w, &h), 0);
  gameState = STATE_STAGE;
  for (int32_t n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    resetBackground();
    stageNo = 10 + n;
    frame();
    const std::vector<HlDraw> d = drawsOf("gfxDrawImagePartStretched");
    ASSERT_EQ(d.size(), 1u);
    // For example, stage 13 (n = 3) gives a w/3 by h/3 body: its left edge is at 640 minus half
    // its width, and its top leaves only a quarter of its height above y 720.
    const int32_t drawW = w / n, drawH = h / n;
    const double left = 640 - drawW * 0.5, top = 720 - drawH * 0.25;
    EXPECT_EQ(bgObjects[0].drawW, drawW);
    EXPECT_EQ(d[0].a[0], static_cast<int32_t>(left));
    EXPECT_EQ(d[0].a[1], static_cast<int32_t>(top));
    EXPECT_EQ(d[0].a[2], static_cast<int32_t>(left + drawW));
    EXPECT_EQ(d[0].a[3], static_cast<int32_t>(top + drawH));
    // The source rectangle is always the whole picture.
    EXPECT_EQ(d[0].a[4], 0);
    EXPECT_EQ(d[0].a[5], 0);
    EXPECT_EQ(d[0].a[6], w);
    EXPECT_EQ(d[0].a[7], h);
    EXPECT_EQ(d[0].a[8], imgBackdrop);
    EXPECT_EQ(d[0].a[9], 1);
    // The body is tinted to 64 on each channel.
    EXPECT_EQ(d[0].tintR, 64);
    EXPECT_EQ(d[0].tintG, 64);
    EXPECT_EQ(d[0].tintB, 64);
    // Drawn first, under the stars, whose tint is back to normal.
    EXPECT_EQ(hlDraws()[0].op, "gfxDrawImagePartStretched");
    EXPECT_EQ(hlDraws().back().op, "gfxLine");
    EXPECT_EQ(hlDraws().back().tintR, 255);
  }
}

TEST_F(BackgroundTest, StageThirteenBackdropAtAThirdCentredOnTheScreen) {
  int w = 0, h = 0;
  gfxImageSize(imgBackdrop, &w, &h);
  gameState = STATE_STAGE;
  stageNo = 13;
  frame();
  const HlDraw d = drawsOf("gfxDrawImagePartStretched").at(0);
  EXPECT_NEAR((d.a[0] + d.a[2]) * 0.5, 640, 1);
  EXPECT_EQ(d.a[2] - d.a[0], w / 3);
  EXPECT_EQ(d.a[1], static_cast<int32_t>(720 - (h / 3) * 0.25));
}

// One pixel lower every thousand frames, with the world shake added after truncation.
TEST_F(BackgroundTest, BackdropSinksAndShakes) {
  gameState = STATE_STAGE;
  stageNo = 12;
  frame();
  const int32_t top0 = drawsOf("gfxDrawImagePartStretched").at(0).a[1];
  // Recording is off for the 999 frames between, so the record keeps only the measured frame. With
  // the first frame, that makes a thousand frames and one pixel of sinking.
  hlSetRecording(false);
  for (int i = 0; i < 999; ++i) drawBackground(1.0);
  hlSetRecording(true);
  frame();
  EXPECT_EQ(drawsOf("gfxDrawImagePartStretched").at(0).a[1], top0 + 1);

  shakes[SHAKE_WORLD][0].amplitude = 5;
  shakes[SHAKE_WORLD][0].offsetX = 5;
  shakes[SHAKE_WORLD][0].offsetY = -5;
  frame();
  const HlDraw d = drawsOf("gfxDrawImagePartStretched").at(0);
  // The shake is added to the truncated left and top: 5 pixels right and 5 pixels up.
  EXPECT_EQ(d.a[0], static_cast<int32_t>(bgObjects[0].left) + 5);
  EXPECT_EQ(d.a[1], top0 + 1 - 5);
}

TEST_F(BackgroundTest, NoBackdropOutsidePlayOrOutsideAreaOne) {
  struct Case {
    int32_t state, stage;
  };
  // Title, next stage and area select are not play, and stages 21 and 31 are not in area 1, so
  // none of these draws a body.
  const Case cases[] = {{STATE_TITLE, 11}, {STATE_NEXT_STAGE, 12}, {STATE_AREA_SELECT, 15}, {STATE_STAGE, 21},
                        {STATE_STAGE, 31}};
  for (const Case& c : cases) {
    resetBackground();
    gameState = c.state;
    stageNo = c.stage;
    frame();
    EXPECT_EQ(hlCountDraws("gfxDrawImagePartStretched"), 0) << c.state << " " << c.stage;
  }
}

// A stage number without a stage in its area (stage 10) would divide by zero.
TEST_F(BackgroundTest, StageZeroOfAnAreaDrawsTheBodyAtFullSize) {
  int w = 0, h = 0;
  gfxImageSize(imgBackdrop, &w, &h);
  gameState = STATE_STAGE;
  stageNo = 10;
  frame();
  EXPECT_EQ(bgObjects[0].drawW, w);
  // The frame still records calls rather than stopping.
  EXPECT_FALSE(hlLog().empty());
}

TEST_F(BackgroundTest, FirstAreaTwoFrameSetsUpTheDebrisThenAllDrift) {
  gameState = STATE_STAGE;
  stageNo = 21;
  frame();
  // The set-up frame places the debris but draws none of it, only the 255 star lines.
  EXPECT_EQ(hlCountDraws("gfxDrawImagePartRotated"), 0);
  EXPECT_EQ(hlCountDraws("gfxLine"), 255);
  for (int i = 0; i < BG_OBJECT_COUNT; ++i) {
    const BackgroundObject& o = bgObjects[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(o.used, 1);
    ASSERT_TRUE(o.image == imgEnemy[5] || o.image == imgEnemy[6]);
    int w = 0, h = 0;
    gfxImageSize(o.image, &w, &h);
    EXPECT_EQ(o.w, w);
    EXPECT_EQ(o.h, h);
    // Each fragment starts inside the field with room for its width, and at most 670 down.
    EXPECT_GE(o.x, 320 + w);
    EXPECT_LE(o.x, 960);
    EXPECT_GE(o.y, 0);
    EXPECT_LE(o.y, 670);
    EXPECT_GE(o.speed, 1);
    EXPECT_LE(o.speed, 5);
    EXPECT_GT(o.angle, 0);
    // The bounds allow for π held as a float.
    EXPECT_LE(o.angle, 2 * 3.1415927410125732 + 1e-9);
    EXPECT_LE(std::fabs(o.spin), 2 * 3.1415927410125732 / 180 + 1e-12);
    EXPECT_GT(o.targetY, 720 + h);  // always carried off the bottom
  }

  BackgroundObject before[BG_OBJECT_COUNT];
  std::memcpy(before, bgObjects, sizeof before);
  frame();
  const std::vector<HlDraw> d = drawsOf("gfxDrawImagePartRotated");
  ASSERT_EQ(d.size(), 64u);
  // Debris is drawn after the stars.
  EXPECT_EQ(hlDraws()[255].op, "gfxDrawImagePartRotated");
  for (int i = 0; i < BG_OBJECT_COUNT; ++i) {
    SCOPED_TRACE(i);
    const BackgroundObject& b = before[i];
    const BackgroundObject& o = bgObjects[i];
    // Each fragment steps speed pixels toward its target along the atan2 heading and turns by
    // spin.
    const double dir = std::atan2(b.targetY - b.y, b.targetX - b.x);
    EXPECT_DOUBLE_EQ(o.x, b.x + std::cos(dir) * b.speed);
    EXPECT_DOUBLE_EQ(o.y, b.y + std::sin(dir) * b.speed);
    EXPECT_DOUBLE_EQ(o.angle, b.angle + b.spin);
    EXPECT_EQ(d[i].a[0], static_cast<int32_t>(o.x));
    EXPECT_EQ(d[i].a[1], static_cast<int32_t>(o.y));
    EXPECT_EQ(d[i].a[2], 0);
    EXPECT_EQ(d[i].a[3], 0);
    EXPECT_EQ(d[i].a[4], o.w);
    EXPECT_EQ(d[i].a[5], o.h);
    EXPECT_EQ(d[i].a[6], o.image);
    EXPECT_EQ(d[i].a[7], 1);
    EXPECT_EQ(d[i].a[8], i % 2);
    EXPECT_EQ(d[i].a[9], 0);
    EXPECT_DOUBLE_EQ(d[i].d[0], 1.0);
    EXPECT_DOUBLE_EQ(d[i].d[1], o.angle);
    // The tint rises by one every second fragment from 16; for example, fragment 10 gets 21.
    EXPECT_EQ(d[i].tintR, i / 2 + 16);
    EXPECT_EQ(d[i].tintB, i / 2 + 16);
  }
}

TEST_F(BackgroundTest, DebrisPastTheBottomComesBackAboveAtANewX) {
  gameState = STATE_STAGE;
  stageNo = 22;
  frame();
  BackgroundObject& o = bgObjects[7];
  o.x = 640;
  // Half a pixel above 720 + h, so one 1-pixel step straight down carries it past the bottom
  // limit.
  o.y = 720 + o.h - 0.5;
  o.targetX = 640;
  o.targetY = 2000;
  o.speed = 1;
  const double speed = o.speed, spin = o.spin, angle = o.angle;
  const int32_t image = o.image;
  frame();
  // It respawns at -1.5h with a new x and target, but keeps its speed, spin and picture, and still
  // turns this frame.
  EXPECT_DOUBLE_EQ(o.y, -1.5 * o.h);
  EXPECT_GE(o.x, 320);
  EXPECT_LE(o.x, 960);
  EXPECT_GT(o.targetY, 720 + o.h);
  EXPECT_DOUBLE_EQ(o.speed, speed);
  EXPECT_DOUBLE_EQ(o.spin, spin);
  EXPECT_DOUBLE_EQ(o.angle, angle + spin);
  EXPECT_EQ(o.image, image);
}

TEST_F(BackgroundTest, DebrisLeavingBySideComesBackAbove) {
  gameState = STATE_STAGE;
  stageNo = 21;
  frame();
  struct Case {
    double x, targetX;
  };
  // Each case starts half a pixel inside one side limit (320 - w or 960 + w) and heads away, so
  // one step crosses it.
  const Case cases[] = {{320.0 - bgObjects[3].w + 0.5, -5000}, {960.0 + bgObjects[3].w - 0.5, 5000}};
  for (const Case& c : cases) {
    BackgroundObject& o = bgObjects[3];
    o.x = c.x;
    o.y = 300;
    o.targetX = c.targetX;
    o.targetY = 300;
    o.speed = 1;
    frame();
    EXPECT_DOUBLE_EQ(o.y, -1.5 * o.h) << c.x;
  }
}

// A fragment whose position is no longer a number is sent back above the screen
// instead of hanging in the field for ever.
TEST_F(BackgroundTest, DebrisWithAPositionThatIsNotANumberRespawns) {
  gameState = STATE_STAGE;
  stageNo = 21;
  frame();
  // A NaN x fails every comparison, so only an explicit check can catch it.
  bgObjects[5].x = std::nan("");
  frame();
  EXPECT_TRUE(std::isfinite(bgObjects[5].x));
  EXPECT_DOUBLE_EQ(bgObjects[5].y, -1.5 * bgObjects[5].h);
}

// Debris wider than the play field still sets up, drifts and comes back.
TEST_F(BackgroundTest, DebrisWiderThanTheField) {
  // Both debris kinds use the backdrop picture. 300 frames of set-up and drift must leave every
  // position finite.
  imgEnemy[5] = imgEnemy[6] = imgBackdrop;
  gameState = STATE_STAGE;
  stageNo = 21;
  for (int i = 0; i < 300; ++i) frame();
  for (const BackgroundObject& o : bgObjects) {
    EXPECT_TRUE(std::isfinite(o.x));
    EXPECT_TRUE(std::isfinite(o.y));
  }
}

// An image that failed to load has no size: set-up finishes and nothing is drawn.
TEST_F(BackgroundTest, ImagesThatFailedToLoad) {
  struct Case {
    int32_t stage;
    const char* op;
  };
  const Case cases[] = {{11, "gfxDrawImagePartStretched"}, {13, "gfxDrawImagePartStretched"},
                        {21, "gfxDrawImagePartRotated"}, {25, "gfxDrawImagePartRotated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    resetBackground();
    // Both the failed handle -1 and handle 0 are given to the pictures, and every object checked
    // below ends with a 0 x 0 size.
    imgBackdrop = -1;
    imgEnemy[5] = -1;
    imgEnemy[6] = 0;
    gameState = STATE_STAGE;
    stageNo = c.stage;
    for (int i = 0; i < 200; ++i) {
      frame();
      // Checked on every frame, so a draw that appears late still fails, while the stars keep
      // drawing.
      ASSERT_EQ(hlCountDraws(c.op), 0);
      ASSERT_EQ(hlCountDraws("gfxLine"), 255);
    }
    // Area 1 sets up one backdrop object and area 2 sets up all BG_OBJECT_COUNT fragments.
    const int used = c.stage < 20 ? 1 : BG_OBJECT_COUNT;
    for (int i = 0; i < used; ++i) {
      EXPECT_EQ(bgObjects[i].used, 1);
      EXPECT_EQ(bgObjects[i].w, 0);
      EXPECT_EQ(bgObjects[i].h, 0);
      EXPECT_TRUE(std::isfinite(bgObjects[i].x));
      EXPECT_TRUE(std::isfinite(bgObjects[i].y));
    }
  }
}
