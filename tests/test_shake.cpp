// Screen shake: request bits become an amplitude, a duration and oscillating
// offsets; the player-hit request run frame by frame, restarts, unprocessed
// slots and the per-object offset rule.
#include "support/test_support.h"

#include "flow/game_state.h"
#include "flow/shake.h"
#include "main/frame_loop.h"

// Fixture for the shake tests; WorldTest sets up the world, and freshWorld() resets it between the
// cases that run inside one test.
class ShakeTest : public WorldTest {};

TEST_F(ShakeTest, PlayerHitRequestFrameByFrame) {
  // Amplitude 5, 20 frames, both axes; offsets by the value of framesLeft in each update.
  shakeRequests[SHAKE_PANEL][0] = 0x411;
  // c is the framesLeft value the update starts from; x and y are the panel offsets expected after
  // that update.
  struct Row {
    int32_t c;
    double x, y;
  };
  // The X offset is +5 at 20, -5 from 19 down to 11, then +5 from 10 down to 1. The Y offset is +5
  // at 20, -5 from 19 to 16, +5 from 15 to 11, -5 from 10 to 6, then +5 from 5 to 1.
  const Row rows[] = {
      {20, 5, 5},  {19, -5, -5}, {18, -5, -5}, {17, -5, -5}, {16, -5, -5}, {15, -5, 5}, {14, -5, 5},
      {13, -5, 5}, {12, -5, 5},  {11, -5, 5},  {10, 5, 5},   {9, 5, -5},   {8, 5, -5},  {7, 5, -5},
      {6, 5, -5},  {5, 5, 5},    {4, 5, 5},    {3, 5, 5},    {2, 5, 5},    {1, 5, 5},
  };
  for (const Row& r : rows) {
    updateShakes();
    // The reference is bound to the slot itself, so each read sees the values the latest update
    // wrote.
    const ShakeSlot& s = shakes[SHAKE_PANEL][0];
    EXPECT_EQ(s.panelOffsetX, r.x) << "c = " << r.c;
    EXPECT_EQ(s.panelOffsetY, r.y) << "c = " << r.c;
    // The panel-offset accessor reports slot 0 of the panel group, so it must match the slot's own
    // field.
    EXPECT_EQ(panelOffsetX(), r.x);
    EXPECT_EQ(s.offsetX, 0.0) << "the panel group moves only its panel offsets";
    // Each update counts down before the check, so the update that starts at 20 leaves 19.
    EXPECT_EQ(s.framesLeft, r.c - 1);
    EXPECT_EQ(s.amplitude, 5.0);
    // After the first update only the axis bit is left; it goes on the last frame.
    EXPECT_EQ(shakeRequests[SHAKE_PANEL][0], r.c == 1 ? 0u : SHAKE_AXIS_XY) << "c = " << r.c;
  }
  // This is the 21st update. It starts at framesLeft 0 and puts amplitude and both offsets back to
  // 0.
  updateShakes();  // framesLeft 0: back at rest
  const ShakeSlot& s = shakes[SHAKE_PANEL][0];
  EXPECT_EQ(s.panelOffsetX, 0.0);
  EXPECT_EQ(s.panelOffsetY, 0.0);
  EXPECT_EQ(s.amplitude, 0.0);
  EXPECT_EQ(s.framesLeft, 0);
  // With no request left, later updates must not restart the slot; s still reads the live slot.
  for (int i = 0; i < 5; ++i) updateShakes();
  EXPECT_EQ(s.panelOffsetX, 0.0);
}

TEST_F(ShakeTest, OneAxisShakesFrameByFrame) {
  // Amplitude 10, 20 frames, one axis: the offset is +10 at framesLeft 20, -10 from
  // 19 down to 11, +10 from 10 down to 1; the other axis stays still.
  const double SIGN_BY_FRAMES_LEFT[21] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1};
  struct Case {
    uint32_t axis;
    bool movesX, movesY;
  };
  // Each axis runs in a fresh world, so the X run leaves no offset or request bits behind for the
  // Y run.
  for (const Case& c : {Case{SHAKE_AXIS_X, true, false}, Case{SHAKE_AXIS_Y, false, true}}) {
    freshWorld();
    shakeRequests[SHAKE_WORLD][0] = SHAKE_AMP_10 | SHAKE_FRAMES_20 | c.axis;
    // frames mirrors framesLeft at the start of the update and indexes the sign table; for
    // example, frames 15 gives -1, so the offset is -10.
    for (int32_t frames = 20; frames >= 1; --frames) {
      updateShakes();
      const double offset = 10 * SIGN_BY_FRAMES_LEFT[frames];
      EXPECT_EQ(worldOffsetX(), c.movesX ? offset : 0.0) << "axis " << c.axis << ", framesLeft " << frames;
      EXPECT_EQ(worldOffsetY(), c.movesY ? offset : 0.0) << "axis " << c.axis << ", framesLeft " << frames;
      // The amplitude and duration bits go on the first update, but the axis bit stays until the
      // update that starts at framesLeft 1.
      EXPECT_EQ(shakeRequests[SHAKE_WORLD][0], frames == 1 ? 0u : c.axis) << "framesLeft " << frames;
    }
    // The 21st update finds the run over, and both world offsets return to 0.
    updateShakes();
    EXPECT_EQ(worldOffsetX(), 0.0);
    EXPECT_EQ(worldOffsetY(), 0.0);
  }
}

TEST_F(ShakeTest, ANewRequestRestartsARunningShake) {
  shakeRequests[SHAKE_PANEL][0] = 0x411;
  // Twelve updates from framesLeft 20 leave 8, part way through the run.
  for (int i = 0; i < 12; ++i) updateShakes();
  ASSERT_EQ(shakes[SHAKE_PANEL][0].framesLeft, 8);
  // Or-ing the full request back onto the leftover axis bit makes the next update start over:
  // framesLeft goes 20 to 19 and the X offset is +5, as on a first frame.
  shakeRequests[SHAKE_PANEL][0] |= 0x411;
  updateShakes();
  EXPECT_EQ(shakes[SHAKE_PANEL][0].framesLeft, 19);
  EXPECT_EQ(shakes[SHAKE_PANEL][0].panelOffsetX, 5.0);
  // frames starts at 1 to count the restarting update. The loop stops at the update that zeroes
  // amplitude, and the limit of 100 makes a shake that never ends fail instead of hang.
  int frames = 1;
  while (shakes[SHAKE_PANEL][0].amplitude != 0 && frames < 100) {
    updateShakes();
    ++frames;
  }
  EXPECT_EQ(frames, 21) << "20 shaking updates, then the one that zeroes it";
}

TEST_F(ShakeTest, SlotsOutsideTheProcessedRangeNeverMove) {
  struct Case {
    int group, slot;
  };
  // World slot 1, panel slot 1, and card slots 4 and 511 are not processed by updateShakes.
  for (Case c : {Case{SHAKE_WORLD, 1}, Case{SHAKE_PANEL, 1}, Case{SHAKE_CARDS, 4}, Case{SHAKE_CARDS, 511}}) {
    freshWorld();
    shakeRequests[c.group][c.slot] = SHAKE_AMP_15 | SHAKE_FRAMES_60 | SHAKE_AXIS_XY;
    for (int i = 0; i < 3; ++i) updateShakes();
    const ShakeSlot& s = shakes[c.group][c.slot];
    EXPECT_EQ(s.amplitude, 0.0) << c.group << "/" << c.slot;
    EXPECT_EQ(s.offsetX, 0.0);
    EXPECT_EQ(s.panelOffsetX, 0.0);
    // The request is not consumed either; it stays exactly as written.
    EXPECT_EQ(shakeRequests[c.group][c.slot], SHAKE_AMP_15 | SHAKE_FRAMES_60 | SHAKE_AXIS_XY);
  }
}

TEST_F(ShakeTest, AmplitudeAndDurationCombinations) {
  // The last amplitude bit and the last duration bit win; offsets after two updates.
  struct Case {
    uint32_t request;
    double amplitude;
    int32_t framesLeft;
    double x, y;
  };
  // For example, the first case keeps amplitude 15 from AMP_15 and reaches framesLeft 18 from
  // FRAMES_20. Its X offset is -15 because the second update starts at 19, as in the one-axis
  // table.
  const Case cases[] = {
      {SHAKE_AMP_5 | SHAKE_AMP_15 | SHAKE_FRAMES_20 | SHAKE_AXIS_X, 15, 18, -15, 0},
      {SHAKE_AMP_10 | SHAKE_FRAMES_20 | SHAKE_FRAMES_60 | SHAKE_AXIS_Y, 10, 58, 0, -10},
      {SHAKE_AMP_10 | SHAKE_FRAMES_30 | SHAKE_AXIS_X, 10, 28, 10, 0},
      {SHAKE_AMP_5 | SHAKE_AMP_10 | SHAKE_FRAMES_30 | SHAKE_AXIS_XY, 10, 28, 10, -10},
  };
  for (const Case& c : cases) {
    freshWorld();
    // Enemy slot 7 lies inside the processed range, unlike the slots in the previous test.
    shakeRequests[SHAKE_ENEMIES][7] = c.request;
    updateShakes();
    updateShakes();
    const ShakeSlot& s = shakes[SHAKE_ENEMIES][7];
    EXPECT_EQ(s.amplitude, c.amplitude) << std::hex << c.request;
    EXPECT_EQ(s.framesLeft, c.framesLeft) << std::hex << c.request;
    EXPECT_EQ(s.offsetX, c.x) << std::hex << c.request;
    EXPECT_EQ(s.offsetY, c.y) << std::hex << c.request;
    EXPECT_EQ(s.panelOffsetX, 0.0);
    // Only the requested slot moves; slot 6 in the same group keeps amplitude 0.
    EXPECT_EQ(shakes[SHAKE_ENEMIES][6].amplitude, 0.0) << "neighbours stay still";
  }
}

TEST_F(ShakeTest, IncompleteRequestsLeaveTheSlotAtRest) {
  // Amplitude without duration stops at once; an axis without amplitude shakes by 0.
  for (uint32_t request : {SHAKE_AMP_10 | SHAKE_AXIS_XY, SHAKE_FRAMES_60 | SHAKE_AXIS_X, SHAKE_AXIS_Y}) {
    freshWorld();
    shakeRequests[SHAKE_WORLD][0] = request;
    for (int i = 0; i < 3; ++i) {
      updateShakes();
      const ShakeSlot& s = shakes[SHAKE_WORLD][0];
      EXPECT_EQ(s.offsetX, 0.0) << std::hex << request;
      EXPECT_EQ(s.offsetY, 0.0) << std::hex << request;
      EXPECT_EQ(s.amplitude, 0.0);
      EXPECT_EQ(s.framesLeft, 0);
    }
  }
}

TEST_F(ShakeTest, ObjectsFollowTheWorldWhileItShakes) {
  // These offsets are set directly on the slots, so no update is involved.
  shakes[SHAKE_ENEMIES][3].offsetX = 7;
  shakes[SHAKE_ENEMIES][3].offsetY = -7;
  shakes[SHAKE_CARDS][2].offsetX = 2;
  shakes[SHAKE_CARDS][2].offsetY = 3;
  // When nothing shakes, the object offset is the slot's own offset.
  EXPECT_EQ(objectOffsetX(SHAKE_ENEMIES, 3), 7);
  EXPECT_EQ(objectOffsetY(SHAKE_ENEMIES, 3), -7);
  EXPECT_EQ(objectOffsetX(SHAKE_CARDS, 2), 2);
  EXPECT_EQ(objectOffsetY(SHAKE_CARDS, 2), 3);

  shakeRequests[SHAKE_WORLD][0] = SHAKE_AMP_10 | SHAKE_FRAMES_20 | SHAKE_AXIS_XY;
  updateShakes();
  EXPECT_EQ(worldOffsetX(), 10);
  // While the world shakes, an enemy slot reports the world's offsets (+10, +10) instead of its
  // own 7 and -7.
  EXPECT_EQ(objectOffsetX(SHAKE_ENEMIES, 3), 10) << "the world's offsets while it shakes";
  EXPECT_EQ(objectOffsetY(SHAKE_ENEMIES, 3), 10);
  EXPECT_EQ(objectOffsetX(SHAKE_CARDS, 2), 2) << "cards follow the panels, not the world";

  // Once the panel shakes, cards report the panel offsets.
  shakeRequests[SHAKE_PANEL][0] = 0x411;
  updateShakes();
  EXPECT_EQ(objectOffsetX(SHAKE_CARDS, 2), panelOffsetX());
  EXPECT_EQ(objectOffsetY(SHAKE_CARDS, 2), panelOffsetY());
  EXPECT_NE(panelOffsetX(), 0.0);
  // Out-of-range slots and groups read as still.
  freshWorld();
  // SHAKE_SLOTS, -1 and SHAKE_GROUPS each lie one step outside the valid range; reading them must
  // give 0, not whatever sits next to the array.
  EXPECT_EQ(objectOffsetX(SHAKE_SHOTS, SHAKE_SLOTS), 0.0);
  EXPECT_EQ(objectOffsetY(SHAKE_ITEMS, -1), 0.0);
  EXPECT_EQ(objectOffsetX(SHAKE_GROUPS, 0), 0.0);
}

TEST_F(ShakeTest, PanelShakeRequestedDuringAFrameMovesTheTextsFromTheNextFrame) {
  // The title prompt is drawn through drawText, which adds the panel shake.
  ASSERT_EQ(startUp(), 0);
  stepFrames(2);
  ASSERT_EQ(gameState, STATE_TITLE);
  // Returns the x of the last matching text draw, or -1 if the prompt was not drawn this frame.
  auto promptX = []() {
    int x = -1;
    for (const HlDraw& d : hlDraws())
      if (d.op == "fontDrawText" && d.text == "Press Space Key or 10 Button") x = d.a[0];  // the text, not its shadow
    return x;
  };
  stateFrame = 0;  // keep the prompt visible: frames 1..30 of the blink
  // Records are cleared before each stepped frame, so promptX sees only that frame's draws.
  hlClearRecords();
  stepFrames(1);
  const int rest = promptX();
  ASSERT_GE(rest, 0);
  // The request is set between frames. The first stepped frame already shows the prompt at rest +
  // 5, so the shake is applied before the texts are drawn.
  shakeRequests[SHAKE_PANEL][0] = 0x411;
  int shaken = 0;
  for (int i = 0; i < 25; ++i) {
    hlClearRecords();
    stepFrames(1);
    if (promptX() != rest) ++shaken;
    if (i == 0) { EXPECT_EQ(promptX(), rest + 5); }
  }
  // Of the 25 frames, the first 20 are shaken and the last 5 are back at rest.
  EXPECT_EQ(shaken, 20);
  EXPECT_EQ(promptX(), rest) << "back exactly at rest";
}
