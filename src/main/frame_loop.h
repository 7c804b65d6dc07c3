// frame_loop.h: the program's entry sequence and its one loop. Owns the frame
// counter of the current state, the pause flags, the per-frame counters of the
// other modules' tables and the three ways the program stops. Called by main().
#pragma once

#include <cstdint>

constexpr int32_t STATE_FRAME_CAP = 216000;  // one hour at 60 frames per second

extern int32_t appRunning;    // 1 while frames run
extern int32_t startFullScreen;  // 1: startUp opens the window full screen (the player's settings)
extern int32_t stateFrame;    // frames spent in the current game state (first frame sees 1)
extern int32_t pauseState;    // 0 closed, 1 pause menu open, 2 closed during the pause loop
extern int32_t debugOverlay;  // 1 draws the hit-box overlay
extern int32_t loopPhase;     // a LoopPhase: where the next loopStep resumes

// Outcome of one frame (or of the pause and inactive loops inside it).
enum FrameResult : int { FRAME_GO_ON = 0, FRAME_QUIT = 1, FRAME_WINDOW_CLOSED = -1 };

// Where the program stands between two presents: the next step starts a new frame,
// or runs one more iteration of the inactive loop or of the pause loop.
enum LoopPhase : int { PHASE_UPDATE = 0, PHASE_INACTIVE = 1, PHASE_PAUSE = 2 };

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = -1;  // the process status 255

int startUp();               // kit set-up, seeding, stars, assets: 0 ok, -1 when the kit failed to start
int loopStep();              // the program up to its next present (or its end): a FrameResult
int runFrame();              // one whole frame, its pause and inactive loops included: a FrameResult
int browserTick();           // one display refresh in the browser: a step when the frame grid says so
void advanceCounters();      // step 5: the per-frame counters of the other modules' tables
void updateAndDraw();        // a frame up to its present: clear, background, input, counters, shakes, FPS, the state's step
int runPauseLoop();          // the modal pause loop: a FrameResult
int pauseLoopStep();         // one iteration of the pause loop: FRAME_GO_ON, or how it ended the program
int gameMain();              // the whole program: start-up, frames, shut-down; the exit status (0 or -1)
void resetFrameLoop();       // all globals of this module back to zero
