// frame_pacer.h: holds the game at 60 frames per second on a grid of 60-frame
// groups and measures the real frame time for the FPS text. Called by the frame
// loop after every presented frame.
#pragma once

#include <cstdint>

constexpr double FRAME_MS = 1000.0 / 60.0;  // 16.666666666666668
constexpr int FRAMES_PER_GROUP = 60;

struct FramePacer {
  int32_t frameIndex;                 // position of the next frame in its group, 0..59
  int32_t groupStartMs;               // clock after the wait of the group's first frame
  int32_t lastFrameMs;                // clock after the previous frame's wait; 0 before the first
  int32_t frameMs[FRAMES_PER_GROUP];  // measured duration of each frame of the group
  double avgFrameMs;                  // mean of the last completed group; 0 until one completes
};

extern FramePacer framePacer;

void waitNextFrame();     // sleep until the frame's grid time, then measure
void drawFpsText();       // " FPS[%.1f]" at (860, 680) once a group has completed
void resetFramePacer();
