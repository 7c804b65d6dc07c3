// The pad as the game sees it: press edges, held buttons, the 10-update lock-out
// and the auto-repeat, driven by the headless kit's pad mask.
#include "support/test_support.h"

#include "flow/input.h"
#include "kit/kit.h"

namespace {
// The four queries for one button, read together after an update.
struct Tests {
  bool down, pressed, fresh, repeat;
};

Tests testsOf(uint32_t b) { return {isDown(b), isPressed(b), isPressedFresh(b), isRepeatTick(b)}; }

// One frame of input: the headless pad holds these buttons, then the game reads them.
void update(uint32_t buttons) {
  holdButtons(buttons);
  updateInput();
}
}  // namespace

class InputTest : public WorldTest {};

TEST_F(InputTest, PressHoldAndRelease) {
  // Update by update while button 10 is held for 12 updates and then released.
  struct Row {
    int update;
    bool down, pressed, fresh, repeat;
    int32_t lockout;
  };
  // Button 10's lock-out, read at entry 13, is set to 9 on the update after the fresh press and
  // falls by one each update. On update 10 it is 0 and a repeat tick fires, and then it is set to
  // 9 again.
  const Row rows[] = {
      {0, true, true, true, true, 0},     {1, true, false, false, false, 9},
      {2, true, false, false, false, 8},  {9, true, false, false, false, 1},
      {10, true, false, false, true, 0},  {11, true, false, false, false, 9},
  };
  int t = 0;
  for (const Row& r : rows) {
    // Runs updates until update r.update has been done, counting from 0, so each row reads the
    // state right after that update.
    while (t <= r.update) {
      update(BTN_10);
      ++t;
    }
    Tests s = testsOf(BTN_10);
    EXPECT_EQ(s.down, r.down) << "update " << r.update;
    EXPECT_EQ(s.pressed, r.pressed) << "update " << r.update;
    EXPECT_EQ(s.fresh, r.fresh) << "update " << r.update;
    EXPECT_EQ(s.repeat, r.repeat) << "update " << r.update;
    EXPECT_EQ(input.lockout[13], r.lockout) << "update " << r.update;
  }
  EXPECT_NE(input.held & BTN_10, 0u);
  // Releasing the button clears every query and all three masks in one update.
  update(0);
  Tests s = testsOf(BTN_10);
  EXPECT_FALSE(s.down || s.pressed || s.fresh || s.repeat);
  EXPECT_EQ(input.current, 0u);
  EXPECT_EQ(input.previous, 0u);
  EXPECT_EQ(input.held, 0u);
}

TEST_F(InputTest, RepeatTickEveryTenUpdatesWhileHeld) {
  std::vector<int> ticks;
  // Held from update 0 for 35 updates, the button ticks on the press itself and then on every 10th
  // update.
  for (int t = 0; t < 35; ++t) {
    update(BTN_DOWN);
    if (isRepeatTick(BTN_DOWN)) ticks.push_back(t);
  }
  EXPECT_EQ(ticks, (std::vector<int>{0, 10, 20, 30}));
}

TEST_F(InputTest, SecondPressIsFreshOnlyTenUpdatesAfterTheFirstBegan) {
  // A one-update tap, then a second tap starting `gap` updates after the first.
  struct Case {
    int gap;
    bool fresh;
  };
  // Gaps below 10 fall inside the first press's lock-out, so the second tap counts as pressed but
  // not fresh.
  for (Case c : {Case{2, false}, Case{9, false}, Case{10, true}, Case{15, true}}) {
    freshWorld();
    update(BTN_10);
    ASSERT_TRUE(isPressedFresh(BTN_10));
    // gap - 1 idle updates put the second tap gap updates after the first.
    for (int t = 1; t < c.gap; ++t) update(0);
    update(BTN_10);
    EXPECT_TRUE(isPressed(BTN_10)) << "gap " << c.gap;
    EXPECT_EQ(isPressedFresh(BTN_10), c.fresh) << "gap " << c.gap;
  }
}

TEST_F(InputTest, KitBitsMapOntoTheGameLayout) {
  struct Case {
    uint32_t kit, game;
  };
  const Case cases[] = {
      {PAD_UP, BTN_UP},         {PAD_DOWN, BTN_DOWN}, {PAD_LEFT, BTN_LEFT}, {PAD_RIGHT, BTN_RIGHT},
      {PAD_BUTTON_1, BTN_1},    {0x0040, BTN_3},      {0x1000, BTN_9},      {0x2000, BTN_10},
  };
  for (Case c : cases) {
    freshWorld();
    hlSetPad(c.kit);
    updateInput();
    // After one update from a fresh world, both current and previous hold the mapped bit.
    EXPECT_EQ(input.current, c.game) << std::hex << c.kit;
    EXPECT_EQ(input.previous, c.game);
  }
}

TEST_F(InputTest, OppositeDirectionsAreBothRecorded) {
  // Opposite directions are kept together; neither cancels the other.
  update(BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT);
  EXPECT_EQ(input.current, BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT);
}

TEST_F(InputTest, ButtonsKeepTheirOwnLockout) {
  update(BTN_3);
  update(BTN_3 | BTN_10);
  EXPECT_FALSE(isPressed(BTN_3));
  EXPECT_TRUE(isPressedFresh(BTN_10));
  // Button 3 held over two updates is no longer pressed, while button 10, new on the second
  // update, is fresh. Each keeps its own lock-out entry, 6 and 13.
  EXPECT_EQ(input.lockout[6], 9);
  EXPECT_EQ(input.lockout[13], 0);
}

TEST_F(InputTest, MasksThatNameNoButtonAreNeverPressed) {
  // All of the low 14 bits are held; 0, bit 14 and bit 31 name no button, so all three queries say
  // no.
  update(0x3FFF);
  for (uint32_t b : {0u, 0x4000u, 0x80000000u}) {
    EXPECT_FALSE(isPressed(b));
    EXPECT_FALSE(isPressedFresh(b));
    EXPECT_FALSE(isRepeatTick(b));
  }
}
