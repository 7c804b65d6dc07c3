// The fighter: steps and the diagonal factor, the field bounds, banking and the
// sheet column, the blink after a collision, the shake offset, and letting go of
// the laser.
#include <cstdint>
#include <set>
#include <vector>

#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

// Fixture placing a living fighter at its start point in a running stage. It has speed 5 on both
// axes, no tilt and a 16 by 40 hit box.
class PlayerTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    gameState = STATE_STAGE;
    stateFrame = 1;
    int w = 0, h = 0;
    gfxImageSize(imgFighter, &w, &h);
    player.x = PLAYER_START_X;
    player.y = PLAYER_START_Y;
    player.baseSpeed = 5.0;
    player.speedX = player.speedY = 5.0;
    player.alive = 1;
    // The sheet is cut into three columns and two rows. The draw checks divide source coordinates
    // by these cell sizes to recover the column and row.
    player.frameW = w / 3;
    player.frameH = h / 2;
    player.hitW = 16;
    player.hitH = 40;
    tilt = 0;
  }

  // One frame of the fighter with these buttons down.
  static void frame(uint32_t buttons) {
    // Input is updated before updatePlayer so the held buttons count this frame. Records are
    // cleared first so shipDraws sees only this frame's drawing.
    holdButtons(buttons);
    updateInput();
    hlClearRecords();
    updatePlayer();
  }

  // Keeps only partial-image draws whose image argument, a[6], is the fighter sheet.
  static std::vector<HlDraw> shipDraws() {
    std::vector<HlDraw> out;
    for (const HlDraw& d : hlDraws())
      if (d.op == "gfxDrawImagePart" && d.a[6] == imgFighter) out.push_back(d);
    return out;
  }

  // Sheet column of this frame's picture, -1 when the fighter was not drawn.
  static int drawnColumn() {
    const std::vector<HlDraw> d = shipDraws();
    // No draw (hidden or not alive) and more than one draw both give -1.
    if (d.size() != 1) return -1;
    // Source x divided by the cell width; for example, a source x of 2 * frameW gives column 2.
    return player.frameW > 0 ? d[0].a[2] / player.frameW : -1;
  }
};

}  // namespace

// Both cell sizes must be positive: the sheet loaded and is at least three pixels wide and two
// tall.
TEST_F(PlayerTest, FighterSheetIsThreeByTwo) {
  ASSERT_GT(player.frameW, 0);
  ASSERT_GT(player.frameH, 0);
}

// The diagonal factor is 0.71 in single precision, widened: 7.0999998 at speed 10.
TEST_F(PlayerTest, StepsByButtonCombination) {
  // 0.71f widened to double is not exactly 0.71. The expected steps use the same widened value, so
  // EXPECT_DOUBLE_EQ matches bit for bit.
  const double f = static_cast<double>(0.71f);
  struct Case {
    uint32_t buttons;
    double speed;
    double dx, dy;
  };
  // Opposite buttons cancel on their axis. With up, down and left held, only left moves, yet still
  // by the diagonal factor (-5 * f, 0). All four held, or BTN_3 alone, does not move.
  const Case cases[] = {
      {BTN_UP, 5, 0, -5},
      {BTN_DOWN, 5, 0, 5},
      {BTN_LEFT, 5, -5, 0},
      {BTN_RIGHT, 5, 5, 0},
      {BTN_UP | BTN_RIGHT, 5, 5 * f, -5 * f},
      {BTN_UP | BTN_LEFT, 5, -5 * f, -5 * f},
      {BTN_DOWN | BTN_LEFT, 5, -5 * f, 5 * f},
      {BTN_DOWN | BTN_RIGHT, 5, 5 * f, 5 * f},
      {BTN_UP | BTN_RIGHT, 10, 10 * f, -10 * f},
      {BTN_UP | BTN_DOWN, 5, 0, 0},
      {BTN_LEFT | BTN_RIGHT, 5, 0, 0},
      {BTN_UP | BTN_DOWN | BTN_LEFT, 5, -5 * f, 0},
      {BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT, 8, 0, 0},
      {BTN_3, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "buttons " << c.buttons << " speed " << c.speed);
    player.x = 640;
    player.y = 400;
    player.speedX = player.speedY = c.speed;
    frame(c.buttons);
    EXPECT_DOUBLE_EQ(player.x - 640, c.dx);
    EXPECT_DOUBLE_EQ(player.y - 400, c.dy);
  }
  // Down-right at speed 10 steps x by 10 times the widened factor, about 7.0999998.
  player.x = 640;
  player.speedX = player.speedY = 10;
  frame(BTN_DOWN | BTN_RIGHT);
  EXPECT_NEAR(player.x - 640, 7.0999998, 1e-7);
}

TEST_F(PlayerTest, KeptInsideTheField) {
  struct Case {
    double x, y;
    uint32_t buttons;
    double endX, endY;
  };
  // Each case starts 2 pixels inside a limit and steps 5 toward it, ending on the limit: x 344 to
  // 936, y 24 to 696. The corner case already sits on both limits and stays.
  const Case cases[] = {
      {346, 400, BTN_LEFT, 344, 400},   {934, 400, BTN_RIGHT, 936, 400},
      {640, 26, BTN_UP, 640, 24},       {640, 694, BTN_DOWN, 640, 696},
      {344, 24, BTN_UP | BTN_LEFT, 344, 24},
  };
  for (const Case& c : cases) {
    player.x = c.x;
    player.y = c.y;
    frame(c.buttons);
    EXPECT_DOUBLE_EQ(player.x, c.endX);
    EXPECT_DOUBLE_EQ(player.y, c.endY);
  }
}

TEST_F(PlayerTest, AgainstTheWallTiltStillClimbsToSix) {
  // Left tilts up to 6, right down to -6, each against its own wall.
  struct Case {
    uint32_t held;
    double wallX;
    int sign, column;  // the banking column
  };
  // At each wall x stays clamped while tilt still rises one per frame to ±6 and holds. The first
  // frame shows column 0, later frames the banking column: 1 for left, 2 for right.
  for (const Case& c : {Case{BTN_LEFT, PLAYER_MIN_X, 1, 1}, Case{BTN_RIGHT, PLAYER_MAX_X, -1, 2}}) {
    tilt = 0;
    player.x = c.wallX;
    const int expectedTilt[] = {1, 2, 3, 4, 5, 6, 6, 6};
    for (int i = 0; i < 8; ++i) {
      frame(c.held);
      EXPECT_DOUBLE_EQ(player.x, c.wallX);
      EXPECT_EQ(tilt, c.sign * expectedTilt[i]) << "frame " << i;
      EXPECT_EQ(drawnColumn(), i == 0 ? 0 : c.column) << "frame " << i;
    }
  }
}

// Letting go at tilt 6 shows the banking picture for four more frames.
TEST_F(PlayerTest, BankingFadesOutAfterRelease) {
  struct Case {
    int32_t startTilt;
    uint32_t released;
    int column;  // the banking column
  };
  // With nothing held, tilt steps back one per frame from ±6 to 0. The banking column shows for
  // tilts 5 to 2, and column 0 from tilt 1 on.
  const Case cases[] = {{6, BTN_LEFT, 1}, {-6, BTN_RIGHT, 2}};
  for (const Case& c : cases) {
    tilt = c.startTilt;
    const int sign = c.startTilt > 0 ? 1 : -1;
    const int expectedTilt[] = {5, 4, 3, 2, 1, 0, 0};
    for (int i = 0; i < 7; ++i) {
      frame(0);
      EXPECT_EQ(tilt, sign * expectedTilt[i]) << "frame " << i;
      EXPECT_EQ(drawnColumn(), i < 4 ? c.column : 0) << "frame " << i;
    }
  }
}

// With left and right both held, neither tilt nor x changes for any start from -5 to 5.
TEST_F(PlayerTest, LeftAndRightTogetherKeepTheTilt) {
  for (int32_t start = -5; start <= 5; ++start) {
    tilt = start;
    player.x = 640;
    frame(BTN_LEFT | BTN_RIGHT);
    EXPECT_EQ(tilt, start);
    EXPECT_DOUBLE_EQ(player.x, 640);
  }
}

TEST_F(PlayerTest, SheetRowFollowsTheStateFrame) {
  struct Case {
    int32_t stateFrame;
    int row;
  };
  // The row flips every 10 state frames: 1 to 9 give row 0, 10 to 19 row 1, 20 row 0 again. 215999
  // / 10 = 21599, which is odd, so row 1.
  const Case cases[] = {{1, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 0}, {215999, 1}};
  for (const Case& c : cases) {
    stateFrame = c.stateFrame;
    frame(0);
    const std::vector<HlDraw> d = shipDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].a[3], c.row * player.frameH) << c.stateFrame;
    EXPECT_EQ(d[0].a[4], player.frameW);
    EXPECT_EQ(d[0].a[5], player.frameH);
    EXPECT_EQ(d[0].a[7], 1);  // transparent
    EXPECT_EQ(d[0].a[8], 0);
    EXPECT_EQ(d[0].a[9], 0);
  }
}

// Hidden where the counted-down blinkFrames mod 4 is 2 or 3.
TEST_F(PlayerTest, BlinkPatternAfterACollision) {
  // The first frame leaves 29, and each later frame one less, down to 0 and held there. For
  // example, at 27 (27 mod 4 = 3) nothing is drawn, and at 25 (mod 4 = 1) the fighter is. From the
  // thirtieth frame on it is always drawn.
  player.blinkFrames = BLINK_FRAMES;
  const std::set<int> hidden = {27, 26, 23, 22, 19, 18, 15, 14, 11, 10, 7, 6, 3, 2};
  for (int i = 0; i < 32; ++i) {
    frame(0);
    const int left = player.blinkFrames;
    EXPECT_EQ(left, i < 30 ? 29 - i : 0);
    EXPECT_EQ(shipDraws().empty(), hidden.count(left) == 1 && i < 30) << "blinkFrames " << left;
  }
}

TEST_F(PlayerTest, NotDrawnWhenNotAliveButStillMoves) {
  // A fighter that is not alive is skipped only when drawing: it still steps up by its speed of 5.
  player.alive = 0;
  frame(BTN_UP);
  EXPECT_TRUE(shipDraws().empty());
  EXPECT_DOUBLE_EQ(player.y, PLAYER_START_Y - 5);
}

// The position is truncated first and the shake added after: the world's while
// the world shakes, the fighter's own slot otherwise.
TEST_F(PlayerTest, ShakeOffsetAddedAfterTruncation) {
  struct Case {
    double worldAmplitude, worldX, worldY, ownX, ownY;
    double x, y;
    int32_t drawnX, drawnY;  // relative to the truncated top-left
  };
  // With world amplitude 0 the world offsets (9, 9) are ignored and the fighter's own offset is
  // used, floored: -0.5 gives -1, 0.5 gives 0, 2.5 gives 2, -2.5 gives -3. With amplitude 5 the
  // world's (-5, 5) replaces the fighter's own.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 640.6, 660.6, 0, 0},
      {0, 9, 9, -0.5, 0.5, 640.6, 660.6, -1, 0},
      {0, 9, 9, 2.5, -2.5, 640.6, 660.6, 2, -3},
      {5, -5, 5, 2.5, 2.5, 640.6, 660.6, -5, 5},
  };
  for (const Case& c : cases) {
    resetShakes();
    shakes[SHAKE_WORLD][0].amplitude = c.worldAmplitude;
    shakes[SHAKE_WORLD][0].offsetX = c.worldX;
    shakes[SHAKE_WORLD][0].offsetY = c.worldY;
    shakes[SHAKE_PLAYER][0].offsetX = c.ownX;
    shakes[SHAKE_PLAYER][0].offsetY = c.ownY;
    player.x = c.x;
    player.y = c.y;
    frame(0);
    const std::vector<HlDraw> d = shipDraws();
    ASSERT_EQ(d.size(), 1u);
    // Reference top-left: the centre minus half a cell, truncated before any offset is added.
    const int32_t left = static_cast<int32_t>(c.x - player.frameW * 0.5);
    const int32_t top = static_cast<int32_t>(c.y - player.frameH * 0.5);
    EXPECT_EQ(d[0].a[0], left + c.drawnX);
    EXPECT_EQ(d[0].a[1], top + c.drawnY);
  }
}

// Letting go of the shot button detaches attached beams and starts the laser cool-down.
TEST_F(PlayerTest, ReleasingTheShotButtonDetachesTheLaser) {
  // Resets one shot slot and gives it a kind, link and used flag at a fixed point.
  auto place = [](int i, int32_t kind, int32_t link, int32_t used) {
    shots[i] = {};
    shots[i].kind = kind;
    shots[i].link = link;
    shots[i].used = used;
    shots[i].x = 640;
    shots[i].y = 300;
  };
  // Slots 3 to 5 are used lasers with links 1, 0 and 2, slot 6 a missile, and slot 7 an unused
  // laser. After the release every used laser has link 0, while the missile and the unused laser
  // keep theirs.
  place(3, SHOT_LASER, 1, 1);
  place(4, SHOT_LASER, 0, 1);
  place(5, SHOT_LASER, 2, 1);
  place(6, SHOT_MISSILE, 7, 1);
  place(7, SHOT_LASER, 1, 0);
  player.laserHeld = 1;
  weaponCooldown[WPN_LASER_BEAM] = 0;
  frame(0);
  EXPECT_EQ(shots[3].link, 0);
  EXPECT_EQ(shots[4].link, 0);
  EXPECT_EQ(shots[5].link, 0);
  EXPECT_EQ(shots[6].link, 7);
  EXPECT_EQ(shots[7].link, 1);
  EXPECT_EQ(weaponCooldown[WPN_LASER_BEAM], LASER_COOLDOWN_FRAMES);
  EXPECT_EQ(player.laserHeld, 0);

  // Nothing to let go of: the cool-down is left alone.
  weaponCooldown[WPN_LASER_BEAM] = 3;
  // laserHeld was cleared by the release above, so this frame with no button down must leave both
  // the relinked laser and the cool-down untouched.
  shots[3].link = 1;
  frame(0);
  EXPECT_EQ(weaponCooldown[WPN_LASER_BEAM], 3);
  EXPECT_EQ(shots[3].link, 1);
}

// With BTN_3 held and laserHeld set, the attached laser keeps its link of 1.
TEST_F(PlayerTest, HoldingTheShotButtonKeepsTheBeamAttached) {
  shots[3] = {};
  shots[3].used = 1;
  shots[3].kind = SHOT_LASER;
  shots[3].link = 1;
  player.laserHeld = 1;
  frame(BTN_3);
  EXPECT_EQ(shots[3].link, 1);
}
