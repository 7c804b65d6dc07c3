// Frames are placed on a 1000/60 ms grid anchored at the first frame of each group
// of 60, so truncation to whole milliseconds never accumulates: frames last 16 or
// 17 ms and every group lasts exactly one second while the game keeps up.
#include "main/frame_pacer.h"

#include <algorithm>

#include "flow/game_math.h"
#include "kit/kit.h"
#include "view/assets.h"

FramePacer framePacer;

int32_t frameWaitMs() {
  const FramePacer& p = framePacer;
  if (p.frameIndex != 0) return toInt(p.frameIndex * FRAME_MS + p.groupStartMs) - clockMs();
  if (p.lastFrameMs != 0) return p.groupStartMs - clockMs() + 1000;  // the previous group ends one second after it began
  return 0;
}

bool browserFrameDue() {
  FramePacer& p = framePacer;
  const int32_t now = clockMs();
  const int32_t refreshMs = p.lastRefreshMs != 0 ? now - p.lastRefreshMs : 2 * BROWSER_LEAD_MS;
  p.lastRefreshMs = now;
  return frameWaitMs() <= std::min(BROWSER_LEAD_MS, refreshMs / 2);
}

void waitNextFrame() {
  FramePacer& p = framePacer;
  const int32_t waitMs = frameWaitMs();
  // A late frame does not sleep; nothing is skipped or caught up.
  if (waitMs > 0 && p.browser == 0) sysSleepMs(waitMs);

  // A browser frame run a little early counts from its grid time, so a group never
  // lasts less than a second.
  const int32_t now = p.browser != 0 && waitMs > 0 ? clockMs() + waitMs : clockMs();
  if (p.frameIndex == 0) p.groupStartMs = now;
  p.frameMs[p.frameIndex] = now - p.lastFrameMs;
  p.lastFrameMs = now;
  if (p.frameIndex == FRAMES_PER_GROUP - 1) {
    double sum = 0.0;
    for (int32_t ms : p.frameMs) sum += ms;
    p.avgFrameMs = sum / FRAMES_PER_GROUP;
  }
  p.frameIndex = (p.frameIndex + 1) % FRAMES_PER_GROUP;
}

void drawFpsText() {
  if (framePacer.avgFrameMs != 0) dbgDrawText(860, 680, colLime, " FPS[%.1f]", 1000 / framePacer.avgFrameMs);
}

void resetFramePacer() { framePacer = {}; }
