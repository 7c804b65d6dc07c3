// The program's one loop. A frame: clear, background, input, counters, shakes,
// FPS text, the state step, then the focus check and either the present-and-wait
// or the modal pause loop. The program stops on button 9 (through kitEnd), when
// the window is closed (at once, without kitEnd) or when the kit fails to start.
//
// The loop is cut into steps that each end with one present: a new frame, one
// iteration of the inactive loop, one iteration of the pause loop. On the desktop
// runFrame runs the steps of one frame back to back and the wait after each present
// holds 60 frames a second. A browser page must hand control back after every
// present, so there the page calls browserTick at each display refresh, and a
// step runs only when the frame grid says the next frame is due.
#include "main/frame_loop.h"

#include <cstdlib>

#if defined(__EMSCRIPTEN__) && !defined(KAKERA_WEB_ASYNCIFY)
#include <emscripten.h>
#endif

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/options_screen.h"
#include "flow/pause_menu.h"
#include "flow/shake.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "main/frame_pacer.h"
#include "main/records.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/game_texts.h"

int32_t appRunning, stateFrame, pauseState, debugOverlay, loopPhase;
int32_t startFullScreen;

namespace {
// Every game played is recorded in memory, and a better ending kept at once: seeds
// chosen here, as the game session chooses them, so that the first game's replay
// knows them.
void keepRecordsOfEveryGame() {
  const uint32_t starSeed = sysCalendarSeed();
  const uint64_t seed = (static_cast<uint64_t>(starSeed) << 20) ^ static_cast<uint64_t>(static_cast<uint32_t>(clockMs()));
  std::srand(starSeed);
  initStars();
  kitRandSeed(seed);
  recordEveryGame(seed, starSeed, true);
}

constexpr int32_t PAUSE_CLOSING = 2;
constexpr int32_t PAUSE_OPEN = 1;

// Present what is in the back buffer, hold the frame rate and handle window
// messages; false when the window was closed.
bool presentAndWait() {
  gfxPresent();
  waitNextFrame();
  return winPumpMessages() != -1;
}

int pauseStep();

// The rest of a frame once the window is active (or the inactive loop has ended):
// the pause loop's first iteration, or the present-and-wait and the quit check.
int frameTail() {
  loopPhase = PHASE_UPDATE;
  if (winIsActive() == 1) {
    if (pauseState == PAUSE_OPEN) {
      loopPhase = PHASE_PAUSE;
      return pauseStep();
    }
    if (pauseState == PAUSE_CLOSING) pauseState = 0;
    if (!presentAndWait()) return FRAME_WINDOW_CLOSED;
    if ((input.current & BTN_9) != 0 && !optionsHoldButtons()) {
      appRunning = 0;
      return FRAME_QUIT;
    }
  }
  return FRAME_GO_ON;
}

// One iteration of the inactive loop: while the window has no focus the game
// pauses itself and only presents the frozen frame.
int inactiveStep() {
  if (winIsActive() == 0) return presentAndWait() ? FRAME_GO_ON : FRAME_WINDOW_CLOSED;
  return frameTail();
}

// One iteration of the pause loop, and its end once the menu has closed.
int pauseStep() {
  if (pauseState == PAUSE_OPEN) {
    const int r = pauseLoopStep();
    if (r == FRAME_WINDOW_CLOSED) return r;
    if (r == FRAME_GO_ON && pauseState == PAUSE_OPEN) return FRAME_GO_ON;
  }
  loopPhase = PHASE_UPDATE;
  // The stopped time goes onto the deadline. A clock that was never stopped
  // (pauseStartMs 0, e.g. a pause on the game-over screen) has nothing to add.
  if (pauseStartMs > 0) deadlineMs += clockMs() - pauseStartMs;
  pauseStartMs = 0;
  return appRunning == 0 ? FRAME_QUIT : FRAME_GO_ON;
}

// A new frame: the update and the drawing of the game, then its tail.
int updateStep() {
  recordsBeforeFrame();
  updateAndDraw();
  recordsAfterFrame();
  if (winIsActive() == 0) {
    openPause();
    loopPhase = PHASE_INACTIVE;
    return inactiveStep();
  }
  return frameTail();
}
}  // namespace

void updateAndDraw() {
  gfxClear();
  drawBackground(static_cast<double>(scrollSpeed));
  updateInput();
  if (stateFrame < STATE_FRAME_CAP) ++stateFrame;
  advanceCounters();
  updateShakes();
  drawFpsText();
  runStateStep();
  drawMuteNote();
}

int startUp() {
  initPalette();
  winSetTitle(gameText(TEXT_WINDOW_TITLE));
  winSetGraphMode(1280, 720, 32, 60);
  winSetWindowed(startFullScreen != 0 ? 0 : 1);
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

int loopStep() {
  switch (loopPhase) {
    case PHASE_INACTIVE: return inactiveStep();
    case PHASE_PAUSE: return pauseStep();
    default: return updateStep();
  }
}

int runFrame() {
  loopPhase = PHASE_UPDATE;
  int r = FRAME_GO_ON;
  do r = loopStep();
  while (r == FRAME_GO_ON && loopPhase != PHASE_UPDATE);
  return r;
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
  loopPhase = PHASE_PAUSE;
  int r = FRAME_GO_ON;
  do r = loopStep();
  while (r == FRAME_GO_ON && loopPhase == PHASE_PAUSE);
  return r;
}

int browserTick() {
  if (!browserFrameDue()) return FRAME_GO_ON;  // the page keeps showing the latest frame
  return loopStep();
}

// KAKERA_WEB_ASYNCIFY: the desktop's blocking loop in the browser, for comparison only
// (web/CMakeLists.txt); its sleeps and presents hand control back through ASYNCIFY.
#if defined(__EMSCRIPTEN__) && !defined(KAKERA_WEB_ASYNCIFY)
namespace {
// The page learns the end through the module's onExit: status 0 or 255.
void stopInBrowser(int status) {
  emscripten_cancel_main_loop();
  emscripten_force_exit(status == EXIT_OK ? 0 : 255);
}

void browserRefresh() {
  // The page's clock when the title was first drawn and presented (the browser test
  // holds it to the start-up goal): a frame ran in a tick that began on the title.
  static bool titleShown = false;
  const bool onTitle = !titleShown && gameState == STATE_TITLE;
  const int32_t frameBefore = stateFrame;
  const int r = browserTick();
  if (onTitle && stateFrame != frameBefore) {
    titleShown = true;
    EM_ASM({ Module.kakeraTitleMs = performance.now(); });
  }
  if (r == FRAME_WINDOW_CLOSED) {
    stopInBrowser(EXIT_FAILURE_STATUS);
  } else if (r == FRAME_QUIT || appRunning != 1) {
    kitEnd();
    stopInBrowser(EXIT_OK);
  }
}
}  // namespace

int gameMain() {
  if (startUp() == -1) {
    stopInBrowser(EXIT_FAILURE_STATUS);
    return EXIT_FAILURE_STATUS;
  }
  framePacer.browser = 1;
  keepRecordsOfEveryGame();
  loopPhase = PHASE_UPDATE;
  emscripten_set_main_loop(browserRefresh, 0, 1);  // at each display refresh; does not return
  return EXIT_OK;
}
#else
int gameMain() {
  if (startUp() == -1) return EXIT_FAILURE_STATUS;
  keepRecordsOfEveryGame();
  while (appRunning == 1) {
    const int r = runFrame();
    if (r == FRAME_WINDOW_CLOSED) return EXIT_FAILURE_STATUS;
    if (r == FRAME_QUIT) break;
  }
  kitEnd();
  return EXIT_OK;
}
#endif

void resetFrameLoop() { appRunning = stateFrame = pauseState = debugOverlay = loopPhase = startFullScreen = 0; }
