// frame_pacer.h: holds the game at 60 frames per second on a grid of 60-frame
// groups and measures the real frame time for the FPS text. Called by the frame
// loop after every presented frame.
#pragma once

#include <cstdint>

constexpr double FRAME_MS = 1000.0 / 60.0;  // 16.666666666666668
constexpr int FRAMES_PER_GROUP = 60;
// In a browser a frame may run up to this much, and up to half a display refresh,
// before its grid time: the refreshes never fall exactly on the grid, and waiting
// for the next one would make the frame a whole refresh late.
constexpr int32_t BROWSER_LEAD_MS = 4;

struct FramePacer {
  int32_t frameIndex;                 // position of the next frame in its group, 0..59
  int32_t groupStartMs;               // clock after the wait of the group's first frame
  int32_t lastFrameMs;                // clock after the previous frame's wait; 0 before the first
  int32_t frameMs[FRAMES_PER_GROUP];  // measured duration of each frame of the group
  double avgFrameMs;                  // mean of the last completed group; 0 until one completes
  int32_t browser;                    // 1: the page calls at each display refresh and frames never sleep
  int32_t lastRefreshMs;              // clock at the page's previous display refresh; 0 before the first
};

extern FramePacer framePacer;

void waitNextFrame();     // sleep until the frame's grid time, then measure
int32_t frameWaitMs();    // ms from now to the next frame's grid time (0 or less: due)
bool browserFrameDue();   // called at each browser display refresh: true when it should run the next frame
void drawFpsText();       // " FPS[%.1f]" at (860, 680) once a group has completed
void resetFramePacer();
