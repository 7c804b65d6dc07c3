// The SDL adapter's window, kit life, message pump, input, clock and OS calls.
#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

SDL_Renderer* sdlRenderer = nullptr;

namespace {
constexpr int ICON_RESOURCE = 101;
constexpr const char* ICON_PATH = "icon/kakera-64.png";
constexpr int MAX_CONTROLLERS = 8;
constexpr int STICK_DEAD_ZONE = 12000;   // of 32767: a resting stick never moves the fighter
constexpr int TRIGGER_PRESSED = 16000;   // of 32767: LT and RT count as buttons past half way
constexpr int32_t CLOCK_START_MS = 1000;  // the game reads 0 as "not set"

struct Window {
  char title[256] = "";
  int logicalW = KIT_LOGICAL_W_DEFAULT;
  int logicalH = KIT_LOGICAL_H_DEFAULT;
  int windowed = 1;
  int iconResource = 0;
  bool modeForced = false;
  SdlRendererMode requestedMode = SdlRendererMode::Accelerated;
  SdlRendererMode mode = SdlRendererMode::Accelerated;
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Surface* offscreen = nullptr;  // the picture of the off-screen renderer
  int focused = 1;
  int minimised = 0;
  bool closeRequested = false;
  long exitAfterFrames = 0;  // KAKERA_EXIT_AFTER_FRAMES
  bool reportFirstFrame = false;
  long presented = 0;
  SDL_GameController* controllers[MAX_CONTROLLERS] = {};
  // Buttons pressed since inputPad1 was last read: a tap shorter than a frame
  // (pressed and released between two reads) still counts once.
  uint32_t tapped = 0;
  uint64_t clockBase = 0;
  bool clockStarted = false;
  uint32_t (*padSource)() = nullptr;  // sdlKitSetPadSource
  char screenshotPath[1024] = "";     // sdlKitScreenshotAtPresent
};
Window win;

// Scancodes (key positions, whatever the keyboard layout) of buttons 1..10.
constexpr SDL_Scancode BUTTON_KEYS[10] = {
    SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_A,      SDL_SCANCODE_S,
    SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE};

// Controller buttons of kit buttons 1..8 (the triggers 7 and 8 are axes), 9 and 10.
constexpr SDL_GameControllerButton PAD_BUTTONS[10] = {
    SDL_CONTROLLER_BUTTON_Y,            SDL_CONTROLLER_BUTTON_B,             // north, east
    SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_X,             // south, west
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,  // LB, RB
    SDL_CONTROLLER_BUTTON_INVALID,      SDL_CONTROLLER_BUTTON_INVALID,        // LT, RT
    SDL_CONTROLLER_BUTTON_BACK,         SDL_CONTROLLER_BUTTON_START};

void logf(const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);
void logf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  dbgPrint(line);
}

uint32_t keyBit(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return PAD_DOWN;
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return PAD_LEFT;
    case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return PAD_RIGHT;
    case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return PAD_UP;
    default: break;
  }
  for (int i = 0; i < 10; ++i)
    if (BUTTON_KEYS[i] == key) return PAD_BUTTON_1 << i;
  return 0;
}

uint32_t padButtonBit(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PAD_UP;
    default: break;
  }
  for (int i = 0; i < 10; ++i)
    if (PAD_BUTTONS[i] == button) return PAD_BUTTON_1 << i;
  return 0;
}

void openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : win.controllers)
    if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  for (SDL_GameController*& slot : win.controllers) {
    if (slot) continue;
    slot = SDL_GameControllerOpen(deviceIndex);
    if (slot)
      logf("Game pad connected: %s", SDL_GameControllerName(slot) ? SDL_GameControllerName(slot) : "(unnamed)");
    else
      logf("Game pad could not be opened: %s", SDL_GetError());
    return;
  }
  logf("Game pad ignored: %d pads are already in use", MAX_CONTROLLERS);
}

void closeController(SDL_JoystickID id) {
  for (SDL_GameController*& slot : win.controllers) {
    if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == id) {
      SDL_GameControllerClose(slot);
      slot = nullptr;
      dbgPrint("Game pad disconnected");
    }
  }
}

void toggleFullscreen() {
  if (!win.window) return;
  bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    logf("Full screen switch failed: %s", SDL_GetError());
}

void setIcon() {
  if (!win.window || win.iconResource == 0) return;
  if (win.iconResource != ICON_RESOURCE) {
    logf("No window icon for resource %d", win.iconResource);
    return;
  }
  char path[2048];
  if (!kitResolvePath(ICON_PATH, path, sizeof path)) return;
  SDL_Surface* icon = IMG_Load(path);
  if (!icon) {
    logf("Window icon not loaded (%s): %s", ICON_PATH, IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(win.window, icon);
  SDL_FreeSurface(icon);
}

bool createRenderer() {
  if (win.mode == SdlRendererMode::Offscreen) {
    win.offscreen = SDL_CreateRGBSurfaceWithFormat(0, win.logicalW, win.logicalH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!win.offscreen) return false;
    sdlRenderer = SDL_CreateSoftwareRenderer(win.offscreen);
    return sdlRenderer != nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (win.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  win.window = SDL_CreateWindow(win.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, win.logicalW,
                                win.logicalH, flags);
  if (!win.window) {
    std::fprintf(stderr, "kakera: no window: %s\n", SDL_GetError());
    return false;
  }
  if (win.mode == SdlRendererMode::Accelerated) {
    sdlRenderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer) {
      std::fprintf(stderr, "kakera: no accelerated renderer (%s); using the software renderer\n", SDL_GetError());
      win.mode = SdlRendererMode::Software;
    }
  }
  if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer) {
    std::fprintf(stderr, "kakera: no renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_RenderSetLogicalSize(sdlRenderer, win.logicalW, win.logicalH);
  setIcon();
  return true;
}

// The steady clock rather than SDL's ticks, which start again from 0 when SDL restarts.
uint64_t steadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// "<what> <unix time in ns> <CPU ms of this thread> <CPU ms of the process>": on a
// busy machine the CPU times tell the work done where the wall clock also counts
// the waits for a core.
void reportMoment(const char* what) {
  timespec now{}, thread{}, process{};
  clock_gettime(CLOCK_REALTIME, &now);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
  auto ms = [](const timespec& t) { return t.tv_sec * 1000.0 + t.tv_nsec / 1e6; };
  std::fprintf(stderr, "%s %lld %.0f %.0f\n", what,
               static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec), ms(thread),
               ms(process));
}

void resetWindowState() {
  win.started = false;
  win.window = nullptr;
  win.offscreen = nullptr;
  win.focused = 1;
  win.minimised = 0;
  win.closeRequested = false;
  win.presented = 0;
  win.tapped = 0;
  for (auto& c : win.controllers) c = nullptr;
}
}  // namespace

// --- hooks --------------------------------------------------------------------------
void sdlKitSetRendererMode(SdlRendererMode mode) {
  win.requestedMode = mode;
  win.modeForced = true;
}
SdlRendererMode sdlKitRendererMode() { return win.mode; }
SDL_Renderer* sdlKitRenderer() { return sdlRenderer; }
SDL_Window* sdlKitWindow() { return win.window; }
void sdlKitSetPadSource(uint32_t (*source)()) { win.padSource = source; }
void sdlKitScreenshotAtPresent(const char* path) {
  std::snprintf(win.screenshotPath, sizeof win.screenshotPath, "%s", path ? path : "");
}
void sdlKitRequestClose() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}
bool sdlKitReadPixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (!sdlRenderer || x < 0 || y < 0 || x >= win.logicalW || y >= win.logicalH) return false;
  sdlDrawFlush();
  // The logical canvas maps 1:1 onto the output in the adapter's tests (window of
  // the logical size, or off-screen); scale the point for any other size.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh);
  SDL_Rect px{x * ow / win.logicalW, y * oh / win.logicalH, 1, 1};
  Uint32 pixel = 0;
  if (SDL_RenderReadPixels(sdlRenderer, &px, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return false;
  *r = static_cast<uint8_t>(pixel >> 16);
  *g = static_cast<uint8_t>(pixel >> 8);
  *b = static_cast<uint8_t>(pixel);
  return true;
}

// --- window and kit life --------------------------------------------------------
void winSetTitle(const char* title) {
  std::snprintf(win.title, sizeof win.title, "%s", title ? title : "");
  if (win.window) SDL_SetWindowTitle(win.window, win.title);
}

void winSetGraphMode(int width, int height, int, int) {
  if (win.started) return;
  if (width > 0 && height > 0) {
    win.logicalW = width;
    win.logicalH = height;
  }
}

void winSetWindowed(int windowed) { win.windowed = windowed; }
void winSetIcon(int resourceId) { win.iconResource = resourceId; }
void winSetAlwaysRun(int) {}  // the adapter always keeps running while inactive

int kitInit() {
  if (win.started) return 0;
  // Keep freed heap memory in the process: without this glibc hands memory back to
  // the system hundreds of times a frame (renderer command buffers, vertex arrays)
  // and a busy frame takes several times longer.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);

  // Game paths are relative to the executable's folder, whatever the working folder.
  if (char* base = SDL_GetBasePath()) {
    size_t n = std::strlen(base);
    if (n > 1 && base[n - 1] == '/') base[n - 1] = '\0';  // kitResolvePath adds its own
    kitSetDataRoot(base);
    SDL_free(base);
  } else {
    kitSetDataRoot(".");
  }
  kitRandSeed(static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(SDL_GetPerformanceCounter()) << 20));

  win.mode = win.requestedMode;
  if (!win.modeForced) {
    const char* env = std::getenv("KAKERA_RENDERER");
    if (env && std::strcmp(env, "software") == 0) win.mode = SdlRendererMode::Software;
    if (env && std::strcmp(env, "offscreen") == 0) win.mode = SdlRendererMode::Offscreen;
  }
  if (const char* env = std::getenv("KAKERA_EXIT_AFTER_FRAMES")) win.exitAfterFrames = std::strtol(env, nullptr, 10);
  win.reportFirstFrame = std::getenv("KAKERA_REPORT_FIRST_FRAME") != nullptr;

  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the game paces itself by sleeping
  // Nearest-pixel sampling: linear filtering would smooth rotated sprites and a scaled
  // window, but costs Mesa's rasteriser about an eighth of a busy frame.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "kakera: SDL could not start: %s\n", SDL_GetError());
    return -1;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    logf("Game pads unavailable: %s", SDL_GetError());
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) logf("PNG support missing: %s", IMG_GetError());

  // Sound first, so the effects can be decoded while the renderer starts (a window only:
  // the off-screen renderer serves tests and benchmarks, which load their own files).
  sdlSoundInit();
  if (win.mode != SdlRendererMode::Offscreen) sdlPrefetchStart(sdlKitAudioOpen());
  if (!createRenderer()) {
    sdlPrefetchRelease();
    sdlSoundShutdown();
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
    if (win.window) SDL_DestroyWindow(win.window);
    if (win.offscreen) SDL_FreeSurface(win.offscreen);
    resetWindowState();
    IMG_Quit();
    SDL_Quit();
    return -1;
  }
  win.started = true;
  if (!win.clockStarted) {  // a clock read before kitInit keeps its start: the clock never runs back
    win.clockBase = steadyMs();
    win.clockStarted = true;
  }
  sdlDrawInit();
  sdlTextInit();
  if (win.reportFirstFrame) reportMoment("kakera-kit-ready");
  return 0;
}

void kitEnd() {
  if (!win.started) return;
  kitCloseAllFiles();
  sdlPrefetchRelease();
  sdlSoundShutdown();
  sdlTextShutdown();
  sdlDrawShutdown();
  for (auto& c : win.controllers)
    if (c) SDL_GameControllerClose(c);
  SDL_DestroyRenderer(sdlRenderer);
  sdlRenderer = nullptr;
  if (win.window) SDL_DestroyWindow(win.window);
  if (win.offscreen) SDL_FreeSurface(win.offscreen);
  resetWindowState();
  IMG_Quit();
  SDL_Quit();
}

int winPumpMessages() {
  if (!win.started) return -1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        win.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: win.closeRequested = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: win.focused = 1; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: win.focused = 0; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: win.minimised = 1; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: win.minimised = 0; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) win.tapped |= keyBit(e.key.keysym.scancode);
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                               (e.key.keysym.mod & KMOD_ALT))))
          toggleFullscreen();
        break;
      case SDL_CONTROLLERBUTTONDOWN: win.tapped |= padButtonBit(e.cbutton.button); break;
      case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
      default: break;
    }
  }
  if (win.exitAfterFrames > 0 && win.presented >= win.exitAfterFrames) win.closeRequested = true;
  return win.closeRequested ? -1 : 0;
}

int winIsActive() {
  if (win.mode == SdlRendererMode::Offscreen) return 1;
  return win.focused && !win.minimised ? 1 : 0;
}

// --- frame --------------------------------------------------------------------------
void gfxDrawToBackBuffer(int) {}  // the kit draws into the back buffer only

void gfxPresent() {
  if (!sdlRenderer) return;
  sdlTextDrawLog();
  if (win.screenshotPath[0] != '\0') {
    if (!sdlKitSaveScreenshot(win.screenshotPath)) logf("Screenshot not saved: %s", SDL_GetError());
    win.screenshotPath[0] = '\0';
  }
  SDL_RenderPresent(sdlRenderer);
  ++win.presented;
  if (win.presented == 1) sdlPrefetchRelease();  // the game has loaded what it wanted
  if (win.presented == 1 && win.reportFirstFrame) reportMoment("kakera-first-frame");
}

// --- time, input, operating system ---------------------------------------------
int32_t clockMs() {
  if (!win.clockStarted) {
    win.clockBase = steadyMs();
    win.clockStarted = true;
  }
  return static_cast<int32_t>(CLOCK_START_MS + (steadyMs() - win.clockBase));
}

uint32_t inputPad1() {
  uint32_t mask = win.tapped;
  win.tapped = 0;
  if (win.padSource) return win.padSource();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  if (keys) {
    if (keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_KP_2]) mask |= PAD_DOWN;
    if (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_KP_4]) mask |= PAD_LEFT;
    if (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_KP_6]) mask |= PAD_RIGHT;
    if (keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_KP_8]) mask |= PAD_UP;
    for (int i = 0; i < 10; ++i)
      if (keys[BUTTON_KEYS[i]]) mask |= PAD_BUTTON_1 << i;
  }
  for (SDL_GameController* c : win.controllers) {
    if (!c) continue;
    int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > STICK_DEAD_ZONE) mask |= PAD_DOWN;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -STICK_DEAD_ZONE) mask |= PAD_LEFT;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > STICK_DEAD_ZONE) mask |= PAD_RIGHT;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -STICK_DEAD_ZONE) mask |= PAD_UP;
    for (int i = 0; i < 10; ++i)
      if (PAD_BUTTONS[i] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, PAD_BUTTONS[i]))
        mask |= PAD_BUTTON_1 << i;
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_PRESSED) mask |= PAD_BUTTON_1 << 6;
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_PRESSED) mask |= PAD_BUTTON_1 << 7;
  }
  return mask;
}

void sysSleepMs(int ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

uint32_t sysCalendarSeed() { return static_cast<uint32_t>(std::time(nullptr)); }
