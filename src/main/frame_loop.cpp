// The program's one loop. A frame: clear, background, input, counters, shakes,
// FPS text, the state step, then the focus check and either the present-and-wait
// or the modal pause loop. The program stops on button 9 (through kitEnd), when
// the window is closed (at once, without kitEnd) or when the kit fails to start.
#include "main/frame_loop.h"

#include <cstdlib>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/pause_menu.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_pacer.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"

int32_t appRunning, stateFrame, pauseState, debugOverlay;

namespace {
constexpr int32_t PAUSE_CLOSING = 2;
constexpr int32_t PAUSE_OPEN = 1;

// Present what is in the back buffer, hold the frame rate and handle window
// messages; false when the window was closed.
bool presentAndWait() {
  gfxPresent();
  waitNextFrame();
  return winPumpMessages() != -1;
}

// The window lost focus: the game pauses itself and only presents the frozen
// frame until focus returns.
int runInactiveLoop() {
  openPause();
  while (winIsActive() == 0) {
    if (!presentAndWait()) return FRAME_WINDOW_CLOSED;
  }
  return FRAME_GO_ON;
}
}  // namespace

int startUp() {
  initPalette();
  winSetTitle("ソラノカケラ");
  winSetGraphMode(1280, 720, 32, 60);
  winSetWindowed(1);
  winSetIcon(101);
  winSetAlwaysRun(1);
  if (kitInit() == -1) return -1;
  gfxSetBackground(0, 0, 0, 0);
  gfxDrawToBackBuffer(GFX_BACK_BUFFER);
  std::srand(sysCalendarSeed());  // only the star field draws from this generator
  initStars();
  loadAssets();
  appRunning = 1;
  return 0;
}

void advanceCounters() {
  advanceContactCounters();
  for (Explosion& e : explosions)
    if (e.active != 0 && e.age <= EXPLOSION_AGE_CAP) ++e.age;
  for (int32_t& c : weaponCooldown)
    if (c > 0) --c;
  for (Particle& p : particles)
    if (p.active != 0 && p.life > 0) --p.life;
  advanceEnemyCounters();
}

int runFrame() {
  gfxClear();
  drawBackground(static_cast<double>(scrollSpeed));
  updateInput();
  if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
  advanceCounters();
  updateShakes();
  drawFpsText();
  runStateStep();

  if (winIsActive() == 0) {
    const int r = runInactiveLoop();
    if (r != FRAME_GO_ON) return r;
  }
  if (winIsActive() == 1) {
    if (pauseState == PAUSE_OPEN) return runPauseLoop();
    if (pauseState == PAUSE_CLOSING) pauseState = 0;
    if (!presentAndWait()) return FRAME_WINDOW_CLOSED;
    if ((input.current & BTN_9) != 0) {
      appRunning = 0;
      return FRAME_QUIT;
    }
  }
  return FRAME_GO_ON;
}

int pauseLoopStep() {
  updateInput();
  if ((input.current & BTN_9) != 0) {
    appRunning = 0;
    return FRAME_QUIT;
  }
  if (isPressedFresh(BTN_2) && winIsActive() == 1) {
    switchMusic(0);
    pauseState = PAUSE_CLOSING;
    stateFrame = 0;
    gameState = STATE_INIT;  // the next frame resets the game and shows the title
  }
  if (isPressedFresh(BTN_4) && winIsActive() == 1) debugOverlay = 1 - debugOverlay;
  if (isPressedFresh(BTN_10) && winIsActive() == 1) {
    switchMusic(0);
    pauseState = PAUSE_CLOSING;
  }
  if (!presentAndWait()) return FRAME_WINDOW_CLOSED;
  return FRAME_GO_ON;
}

int runPauseLoop() {
  while (pauseState == PAUSE_OPEN) {
    const int r = pauseLoopStep();
    if (r == FRAME_WINDOW_CLOSED) return r;
    if (r == FRAME_QUIT) break;
  }
  // The stopped time goes onto the deadline. A clock that was never stopped
  // (pauseStartMs 0, e.g. a pause on the game-over screen) has nothing to add.
  if (pauseStartMs > 0) deadlineMs += clockMs() - pauseStartMs;
  pauseStartMs = 0;
  return appRunning == 0 ? FRAME_QUIT : FRAME_GO_ON;
}

int gameMain() {
  if (startUp() == -1) return EXIT_FAILURE_STATUS;
  while (appRunning == 1) {
    const int r = runFrame();
    if (r == FRAME_WINDOW_CLOSED) return EXIT_FAILURE_STATUS;
    if (r == FRAME_QUIT) break;
  }
  kitEnd();
  return EXIT_OK;
}

void resetFrameLoop() { appRunning = stateFrame = pauseState = debugOverlay = 0; }
