// Frame pacing on the headless kit's virtual clock: sleeping advances it, so the
// grid of 60-frame groups and the measured FPS can be checked exactly.
#include "support/test_support.h"

#include <string>
#include <vector>

#include "kit/kit.h"
#include "main/frame_pacer.h"
#include "view/assets.h"

namespace {
// One frame that takes workMs of game work, then the wait. Returns the slept ms.
int32_t frame(int32_t workMs) {
  hlAdvanceClock(workMs);
  int32_t before = clockMs();
  waitNextFrame();
  return clockMs() - before;
}

int fpsTexts() { return hlCountDraws("dbgDrawText"); }
}  // namespace

class FramePacerTest : public WorldTest {};

TEST_F(FramePacerTest, GroupsOfSixtyFramesSpanOneSecond) {
  std::vector<int32_t> groupStarts;
  for (int i = 0; i < 240; ++i) {
    frame(5);
    if (framePacer.frameIndex == 1) groupStarts.push_back(framePacer.groupStartMs);
  }
  ASSERT_EQ(groupStarts.size(), 4u);
  for (size_t g = 1; g < groupStarts.size(); ++g) EXPECT_EQ(groupStarts[g] - groupStarts[g - 1], 1000);
  // Inside a group every frame lasts 16 or 17 ms.
  for (int i = 1; i < FRAMES_PER_GROUP; ++i) {
    EXPECT_GE(framePacer.frameMs[i], 16);
    EXPECT_LE(framePacer.frameMs[i], 17);
  }
  EXPECT_DOUBLE_EQ(framePacer.avgFrameMs, 1000.0 / 60.0);
}

TEST_F(FramePacerTest, TheFirstFrameStartsAtOnceWhateverTheClockSays) {
  // Before any frame there is no grid to wait for. The clock counts from the kit's
  // start, so the first frame comes at any reading, under a second too after a quick
  // load (the headless clock starts at a second; it is set back for those).
  for (int32_t startMs : {0, 1, 2, 300, 999, 1000, 5000}) {
    freshWorld();
    hlAdvanceClock(startMs - clockMs());
    EXPECT_EQ(frameWaitMs(), 0) << "clock at " << startMs;
    EXPECT_EQ(frame(0), 0) << "clock at " << startMs;
    EXPECT_EQ(framePacer.groupStartMs, startMs);
    EXPECT_EQ(frame(0), 16) << "the second frame is on the grid";
  }
}

TEST_F(FramePacerTest, FramesEndOnTheGridTruncatedToWholeMilliseconds) {
  // Frame k of a group ends k * 1000/60 ms after the group's start, truncated toward
  // zero (16, 33, 50, 66, ...): rounding instead would give 17, 33, 50, 67, and the
  // frames would last 17, 16, 17 rather than 16, 17, 17, still a second a group.
  struct Case {
    int k;
    int32_t endMs;  // after the group's start
  };
  const Case cases[] = {{1, 16}, {2, 33}, {3, 50}, {4, 66}, {5, 83}, {6, 100}, {7, 116},
                        {29, 483}, {30, 500}, {31, 516}, {58, 966}, {59, 983}};
  for (int i = 0; i < 60; ++i) frame(2);  // the first group, to settle the grid
  std::vector<int32_t> ends(FRAMES_PER_GROUP, -1);
  for (int i = 0; i < FRAMES_PER_GROUP; ++i) {
    const int k = framePacer.frameIndex;
    frame(1);
    ends[k] = clockMs() - framePacer.groupStartMs;
  }
  for (const Case& c : cases) EXPECT_EQ(ends[c.k], c.endMs) << "frame " << c.k;
  EXPECT_EQ(framePacer.frameMs[1], 16);
  EXPECT_EQ(framePacer.frameMs[2], 17);
  EXPECT_EQ(framePacer.frameMs[3], 17);
  EXPECT_EQ(framePacer.frameMs[4], 16);
}

TEST_F(FramePacerTest, FpsTextOnlyOnceAGroupHasCompleted) {
  for (int i = 0; i < 59; ++i) {
    frame(3);
    drawFpsText();
  }
  EXPECT_EQ(fpsTexts(), 0);
  frame(3);
  drawFpsText();
  EXPECT_EQ(fpsTexts(), 1);
  // The second group kept up: about 60 frames per second, at (860, 680) in lime.
  for (int i = 0; i < 60; ++i) frame(3);
  hlClearRecords();
  drawFpsText();
  ASSERT_EQ(hlDraws().size(), 1u);
  const HlDraw& d = hlDraws()[0];
  EXPECT_EQ(d.text, " FPS[60.0]");
  EXPECT_EQ(d.a[0], 860);
  EXPECT_EQ(d.a[1], 680);
  EXPECT_EQ(d.colour, colLime);
}

TEST_F(FramePacerTest, NoSleepAfterAStallUntilTheGridIsAheadAgain) {
  for (int i = 0; i < 70; ++i) frame(2);  // into the second group, frame index 10
  ASSERT_EQ(framePacer.frameIndex, 10);
  const int32_t groupStart = framePacer.groupStartMs;
  hlAdvanceClock(1500);  // the window was dragged
  // The rest of the group, and the first frame of the next, are late: no sleep.
  for (int i = 10; i < 60; ++i) EXPECT_EQ(frame(2), 0) << "frame index " << i;
  EXPECT_EQ(frame(2), 0) << "first frame of the next group";
  EXPECT_GT(framePacer.groupStartMs, groupStart + 1000);
  // The new group's grid starts at its first frame, so the next frame sleeps again.
  EXPECT_GT(frame(2), 0);
  // Only the stalled group's rate dropped: one group later the pace is back at 60.
  EXPECT_GT(framePacer.avgFrameMs, 25.0);
  for (int i = 0; i < 59; ++i) frame(2);
  EXPECT_NEAR(framePacer.avgFrameMs, 1000.0 / 60.0, 0.5);
  for (int i = 0; i < 60; ++i) frame(2);
  EXPECT_DOUBLE_EQ(framePacer.avgFrameMs, 1000.0 / 60.0);
}

TEST_F(FramePacerTest, LateFramesAreNotCaughtUp) {
  frame(0);
  EXPECT_EQ(frame(40), 0);  // frame 1 ends after its grid time
  // Frame 2's grid time (33 ms after the group start) has passed too.
  EXPECT_EQ(frame(0), 0);
  // Frame 3 is at 50 ms: the grid is ahead again.
  EXPECT_GT(frame(0), 0);
}

TEST_F(FramePacerTest, AFrameSleepsToItsGridTimeEvenForOneMillisecond) {
  // The second frame of a group ends 16 ms after the first: whatever its work
  // leaves of that is slept, to the last millisecond; a late frame sleeps nothing.
  struct Case {
    int32_t workMs, sleptMs;
  };
  for (const Case& c : {Case{0, 16}, Case{14, 2}, Case{15, 1}, Case{16, 0}, Case{17, 0}}) {
    freshWorld();
    frame(0);
    const int32_t start = framePacer.groupStartMs;
    EXPECT_EQ(frame(c.workMs), c.sleptMs) << "work " << c.workMs << " ms";
    EXPECT_EQ(clockMs() - start, c.workMs > 16 ? c.workMs : 16) << "work " << c.workMs << " ms";
  }
}
