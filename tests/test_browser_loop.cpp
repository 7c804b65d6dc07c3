// The frame loop as a browser page runs it: browserTick at every display refresh,
// no sleeping, one present per step. Whatever the display's rate, the game updates
// 60 times a second on the frame grid, and the pause and inactive loops behave as
// on the desktop.
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/game_state.h"
#include "flow/input.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/frame_pacer.h"

namespace {
constexpr double WORK_MS = 3.0;  // what a frame's own work takes

struct Display {
  double hz;
  double jitterMs;  // how late a refresh callback may run, repeating in a fixed pattern
};

// Runs the page for `seconds` of refreshes of the display; returns the refresh
// index of every present.
std::vector<int> runPage(const Display& d, double seconds) {
  std::vector<int> presentedAt;
  const double interval = 1000.0 / d.hz;
  const double start = clockMs();
  const int refreshes = static_cast<int>(seconds * d.hz);
  for (int i = 0; i < refreshes; ++i) {
    const double jitter = d.jitterMs * ((i * 7) % 5) / 4.0;  // 0 .. jitterMs
    const int32_t at = static_cast<int32_t>(std::floor(start + i * interval + jitter));
    if (at > clockMs()) hlAdvanceClock(at - clockMs());
    const int before = hlPresentCount();
    const int32_t clockBefore = clockMs();
    EXPECT_EQ(browserTick(), FRAME_GO_ON);
    EXPECT_EQ(clockMs(), clockBefore) << "a browser step never sleeps";
    const int presents = hlPresentCount() - before;
    EXPECT_LE(presents, 1) << "one present per refresh at most";
    if (presents == 1) {
      presentedAt.push_back(i);
      hlAdvanceClock(static_cast<int32_t>(WORK_MS));
    }
  }
  return presentedAt;
}

void startPage() {
  ASSERT_EQ(startUp(), 0);
  framePacer.browser = 1;
}
}  // namespace

class BrowserLoopTest : public WorldTest {};

TEST_F(BrowserLoopTest, SixtyUpdatesASecondWhateverTheDisplay) {
  const Display displays[] = {{60, 0}, {60, 2.5}, {59.94, 1}, {75, 1}, {120, 1.5}, {144, 1}, {165, 1}, {240, 1}};
  for (const Display& d : displays) {
    freshWorld();
    startPage();
    hlSetRecording(false);
    const std::vector<int> at = runPage(d, 4.0);
    EXPECT_NEAR(static_cast<double>(at.size()), 240.0 * (d.hz < 60 ? d.hz / 60 : 1.0), 2) << d.hz << " Hz";
    // A display faster than the game shows each frame for one or more refreshes, never
    // skipping a frame's slot; a 60 Hz display updates at every refresh.
    const int minGap = std::max(1, static_cast<int>(std::floor(d.hz / 60.0 + 1e-9)));
    const int maxGap = std::max(1, static_cast<int>(std::ceil(d.hz / 60.0 - 1e-9)));
    int wrongGaps = 0;
    for (size_t i = 1; i < at.size(); ++i)
      if (at[i] - at[i - 1] < minGap || at[i] - at[i - 1] > maxGap) ++wrongGaps;
    EXPECT_EQ(wrongGaps, 0) << d.hz << " Hz";
    EXPECT_NEAR(framePacer.avgFrameMs, 1000.0 / 60.0, 0.5) << d.hz << " Hz";
  }
}

TEST_F(BrowserLoopTest, PauseMenuOpensAndClosesOneIterationPerStep) {
  startPage();
  const Display d{120, 1};
  runPage(d, 0.5);
  // Space on the title starts a stage; Space in the stage opens the menu.
  holdButtons(BTN_10);
  runPage(d, 0.1);
  holdButtons(0);
  runPage(d, 2.0);
  ASSERT_EQ(gameState, STATE_STAGE);
  holdButtons(BTN_10);
  runPage(d, 0.05);
  EXPECT_EQ(pauseState, 1);
  EXPECT_EQ(loopPhase, PHASE_PAUSE) << "the page is held in the pause loop";
  const int32_t frame = stateFrame;
  holdButtons(0);
  const std::vector<int> at = runPage(d, 1.0);
  EXPECT_NEAR(static_cast<double>(at.size()), 60.0, 1) << "the pause loop presents 60 times a second too";
  EXPECT_EQ(stateFrame, frame) << "no game frame runs while paused";
  holdButtons(BTN_10);
  runPage(d, 0.05);
  holdButtons(0);
  runPage(d, 0.1);
  EXPECT_EQ(pauseState, 0);
  EXPECT_EQ(loopPhase, PHASE_UPDATE);
  EXPECT_GT(stateFrame, frame);
}

TEST_F(BrowserLoopTest, FocusLossHoldsThePageInTheInactiveLoopUntilFocusReturns) {
  startPage();
  const Display d{60, 0};
  runPage(d, 0.2);
  hlSetActive(0);
  runPage(d, 0.5);
  EXPECT_EQ(loopPhase, PHASE_INACTIVE);
  EXPECT_EQ(pauseState, 1) << "the game paused itself";
  const int32_t frame = stateFrame;
  runPage(d, 0.5);
  EXPECT_EQ(stateFrame, frame);
  hlSetActive(1);
  runPage(d, 0.1);
  EXPECT_EQ(loopPhase, PHASE_PAUSE) << "focus back: the pause menu waits for the player";
  hlCloseWindow();
  hlAdvanceClock(20);
  EXPECT_EQ(browserTick(), FRAME_WINDOW_CLOSED);
}

TEST_F(BrowserLoopTest, EscapeQuitsFromAStep) {
  startPage();
  runPage({60, 0}, 0.2);
  holdButtons(BTN_9);
  hlAdvanceClock(20);
  EXPECT_EQ(browserTick(), FRAME_QUIT);
  EXPECT_EQ(appRunning, 0);
}
