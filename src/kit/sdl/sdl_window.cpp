// The SDL adapter's window, kit life, message pump, input, clock and OS calls.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <csignal>
#include <dlfcn.h>
#ifndef __EMSCRIPTEN__
#include <malloc.h>
#include <unistd.h>
#else
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kit/common/key_names.h"
#include "kit/common/kit_common.h"
#include "kit/kit_filters.h"
#include "kit/sdl/sdl_kit_internal.h"

SDL_Renderer* sdlRenderer = nullptr;

namespace {
constexpr int ICON_RESOURCE = 101;
constexpr const char* ICON_PATH = "icon/kakera-64.png";
constexpr int MAX_CONTROLLERS = 8;
constexpr int STICK_DEAD_ZONE = 12000;   // of 32767: a resting stick never moves the fighter
constexpr int TRIGGER_PRESSED = 16000;   // of 32767: LT and RT count as buttons past half way
constexpr int SLEEP_SLICE_MS = 20;       // the longest sleep without a look at the window and the keys
constexpr int32_t CLOCK_START_MS = 1000;  // the game reads 0 as "not set"
// The present after which every loaded picture goes onto the atlas pages. A page has
// one thread, and the browser shows a frame only once the frame's work is done: there
// the placing waits until the title (the second frame) has been shown.
#ifdef __EMSCRIPTEN__
constexpr long PLACE_ALL_AT_PRESENT = 3;
#else
constexpr long PLACE_ALL_AT_PRESENT = 1;
#endif

struct Window {
  char title[256] = "";
  int logicalW = KIT_LOGICAL_W_DEFAULT;
  int logicalH = KIT_LOGICAL_H_DEFAULT;
  int windowed = 1;
  int iconResource = 0;
  bool modeForced = false;
  SdlRendererMode requestedMode = SdlRendererMode::Accelerated;
  SdlRendererMode mode = SdlRendererMode::Accelerated;
  bool askWebGl = false;  // the page: ask whether WebGL runs on the processor
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Surface* offscreen = nullptr;  // the picture of the off-screen renderer
  bool reshow = false;             // the window was exposed or resized: show the frame again
  bool logShown = false;           // the last present showed a line of the on-screen log
  bool spoilAfterPresent = false;  // sdlKitSpoilAfterPresent
  SDL_Surface* shown = nullptr;    // off-screen: what the last present showed, before the spoiling
  bool coversDisplay = false;      // full screen made by the kit (no window manager)
  SDL_Rect windowedRect{};         // where the window was before that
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
  uint64_t lastClockRead = 0;  // the steady clock at the last clockMs
  bool clockStarted = false;
  uint32_t (*padSource)() = nullptr;  // sdlKitSetPadSource
  char screenshotPath[1024] = "";     // sdlKitScreenshotAtPresent
  const KitFilters* filters = nullptr;  // kitSetFilters: recording or playing back a game
};
Window win;

// What sets each kit button (bit index of inputPad1): the player's bindings. SDL's
// scancodes are the USB HID key positions that the kit's key numbers are, so a
// key number is a scancode. Kept apart from the window: bound before kitInit.
struct Bindings {
  int key[KIT_BUTTON_COUNT] = {KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_Z, KEY_X, KEY_C, KEY_A,
                               KEY_S,    KEY_D,    KEY_Q,     KEY_W,  KEY_ESCAPE, KEY_SPACE};
  int pad[KIT_BUTTON_COUNT] = {PADB_DPAD_DOWN, PADB_DPAD_LEFT, PADB_DPAD_RIGHT, PADB_DPAD_UP, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};
Bindings bindings;
constexpr int QUIT_BUTTON_BIT = 12;  // kit button 9 (Esc unless rebound): bit 4 + 8 of inputPad1
static_assert((1u << QUIT_BUTTON_BIT) == (PAD_BUTTON_1 << 8));

// The numeric keypad's arrows move too, unless a player bound them to something.
constexpr struct {
  SDL_Scancode key;
  uint32_t bit;
} KEYPAD_MOVES[4] = {{SDL_SCANCODE_KP_2, PAD_DOWN}, {SDL_SCANCODE_KP_4, PAD_LEFT}, {SDL_SCANCODE_KP_6, PAD_RIGHT},
                     {SDL_SCANCODE_KP_8, PAD_UP}};

// Controller buttons of the kit's pad buttons 1..16 (the triggers 7 and 8 are axes).
constexpr SDL_GameControllerButton PAD_BUTTONS[PAD_BUTTON_LIMIT] = {
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_Y,            SDL_CONTROLLER_BUTTON_B,             // north, east
    SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_X,             // south, west
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,  // LB, RB
    SDL_CONTROLLER_BUTTON_INVALID,      SDL_CONTROLLER_BUTTON_INVALID,        // LT, RT
    SDL_CONTROLLER_BUTTON_BACK,         SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// Presses waiting for inputNextKey and inputNextPadButton ("press the new key").
struct RawPresses {
  static constexpr int SIZE = 16;
  int items[SIZE] = {};
  int count = 0;
  void push(int v) {
    if (count < SIZE) items[count++] = v;
  }
  int take() {
    if (count == 0) return 0;
    const int v = items[0];
    for (int i = 1; i < count; ++i) items[i - 1] = items[i];
    --count;
    return v;
  }
};
RawPresses rawKeys, rawPads;
bool triggerDown[2] = {};  // LT, RT past half way at the last axis event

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
  uint32_t mask = 0;
  for (int b = 0; b < KIT_BUTTON_COUNT; ++b)
    if (bindings.key[b] == key) mask |= 1u << b;
  if (mask != 0) return mask;
  for (const auto& m : KEYPAD_MOVES)
    if (m.key == key) return m.bit;
  return 0;
}

// Kit buttons a pad button (1..16) sets.
uint32_t padBits(int padButton) {
  uint32_t mask = 0;
  for (int b = 0; b < KIT_BUTTON_COUNT; ++b)
    if (bindings.pad[b] == padButton) mask |= 1u << b;
  return mask;
}

// The kit's pad button of an SDL controller button, 0 for none.
int padButtonOf(int sdlButton) {
  for (int p = 1; p < PAD_BUTTON_LIMIT; ++p)
    if (PAD_BUTTONS[p] == sdlButton && sdlButton != SDL_CONTROLLER_BUTTON_INVALID) return p;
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

// Whether a window manager runs on the window's X display (one that sets
// _NET_SUPPORTING_WM_CHECK on the root window). Full screen is a request to the
// window manager: with none (a bare X server, a kiosk) nobody resizes the window,
// and SDL would draw for the whole screen into the old window (a cropped picture).
// Other systems always have a window manager.
bool windowManagerRuns() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win.window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindowOf = ::Window (*)(Display*);  // X11's Window, not the kit's
  using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  auto rootWindow = reinterpret_cast<RootWindowOf>(dlsym(x11, "XDefaultRootWindow"));
  auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  auto xFree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  bool runs = true;
  if (internAtom && rootWindow && getProperty && xFree) {
    Display* display = info.info.x11.display;
    Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    runs = false;
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (getProperty(display, rootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                      &after, &data) == Success) {
        runs = items > 0;
        if (data) xFree(data);
      }
    }
  }
  dlclose(x11);
  return runs;
#else
  return true;
#endif
}

// F11 and Alt+Enter. With a window manager: SDL's desktop full screen. Without
// one the kit does it itself: the window, without borders, is moved and sized to
// cover its display, and put back where it was on the way out.
void toggleFullscreen() {
  if (!win.window) return;
  if (win.coversDisplay) {
    SDL_SetWindowBordered(win.window, SDL_TRUE);
    SDL_SetWindowSize(win.window, win.windowedRect.w, win.windowedRect.h);
    SDL_SetWindowPosition(win.window, win.windowedRect.x, win.windowedRect.y);
    win.coversDisplay = false;
    return;
  }
  bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full && !windowManagerRuns()) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win.window)), &bounds) != 0) {
      logf("Full screen switch failed: %s", SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(win.window, &win.windowedRect.x, &win.windowedRect.y);
    SDL_GetWindowSize(win.window, &win.windowedRect.w, &win.windowedRect.h);
    SDL_SetWindowBordered(win.window, SDL_FALSE);
    SDL_SetWindowPosition(win.window, bounds.x, bounds.y);
    SDL_SetWindowSize(win.window, bounds.w, bounds.h);
    win.coversDisplay = true;
    return;
  }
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

void startPads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logf("Game pads unavailable: %s", SDL_GetError());
}

bool rendererIsSoftware(const SDL_RendererInfo& info) {
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
}

// --- which renderer draws the window ------------------------------------------------
// Without a graphics device, OpenGL is Mesa's llvmpipe: it rasterises on the CPU too,
// but through a compiler (LLVM's code alone is 55 MB of the process) and with more CPU
// a frame than SDL's own software renderer, which is also what a weak machine without
// a GPU draws fastest with (docs/performance.md, "Without a graphics device"). So on
// X11 or Wayland with no device that renders (sdl_graphics_device.cpp), a window the
// player starts draws with the software renderer.
bool videoDriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, name) == 0;
}

// SDL's software renderer shows its picture through an OpenGL texture when it can,
// which brings the whole of OpenGL back; on X11 the picture goes to the window as it
// is. A default only: SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
void showSoftwareFramesWithoutOpenGl() {
  if (videoDriverIs("x11")) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// The window's renderer: the accelerated one, else the software one, with one line on
// stderr when it falls back or when neither can be made.
SDL_Renderer* createWindowRenderer() {
  char accelerated[256] = "";  // why the accelerated renderer failed
  if (win.mode == SdlRendererMode::Accelerated) {
    // Some SDL releases (SDL2 over SDL3) hand back the software renderer when no GPU can
    // be had instead of failing: the renderer is asked what it is.
    if (SDL_Renderer* r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED)) {
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(r, &info) != 0 || !rendererIsSoftware(info)) return r;
      win.mode = SdlRendererMode::Software;
      std::fprintf(stderr, "kakera: no accelerated renderer (SDL gave its %s renderer); using the software renderer\n",
                   info.name ? info.name : "software");
      return r;
    }
    std::snprintf(accelerated, sizeof accelerated, "%s", SDL_GetError());
    win.mode = SdlRendererMode::Software;
  }
  showSoftwareFramesWithoutOpenGl();
  SDL_Renderer* r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (r && accelerated[0] != '\0')
    std::fprintf(stderr, "kakera: no accelerated renderer (%s); using the software renderer\n", accelerated);
  else if (!r && accelerated[0] != '\0')
    std::fprintf(stderr, "kakera: no renderer for the window: accelerated (%s), software (%s)\n", accelerated,
                 SDL_GetError());
  else if (!r)
    std::fprintf(stderr, "kakera: no renderer for the window: software (%s)\n", SDL_GetError());
  return r;
}

constexpr const char* NO_DISPLAY_LINE =
    "kakera: no display to open a window on; start the game from a desktop session, or set DISPLAY";

// The environment names a display: an X server or a Wayland compositor.
bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// SDL falls back to its "offscreen" or "dummy" video driver when it finds no display,
// and a window there is a picture nobody sees. Only an explicit SDL_VIDEODRIVER (the
// tests, the tools) or the kit's own off-screen mode may run the game like that.
bool noDisplayForTheWindow() {
  if (win.mode == SdlRendererMode::Offscreen) return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) return false;
  return videoDriverIs("offscreen") || videoDriverIs("dummy");
}

#ifdef __EMSCRIPTEN__
// Whether the page's WebGL (the context SDL just made) draws on the processor:
// Chromium's SwiftShader, Mesa's llvmpipe or softpipe. The browser names its renderer
// only through the debugging extension; without it the answer is no.
bool webGlRunsInSoftware() {
  return EM_ASM_INT({
           const gl = typeof GLctx !== "undefined" ? GLctx : null;
           const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
           const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
           return /swiftshader|llvmpipe|softpipe/i.test(name) ? 1 : 0;
         }) != 0;
}
#endif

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
  sdlRenderer = createWindowRenderer();
#ifdef __EMSCRIPTEN__
  // On a page whose WebGL runs on the processor, SDL's software renderer draws the
  // crowded frames in about half the time (docs/performance.md). The context just made
  // tells, at no cost; the page remembers it for its next loads (Module.onWebGlInSoftware),
  // because changing renderers now would cost the title the start of a second one.
  if (sdlRenderer) {
    const bool software = win.mode == SdlRendererMode::Software;
    if (!software && win.askWebGl && webGlRunsInSoftware())
      EM_ASM({ if (Module.onWebGlInSoftware) Module.onWebGlInSoftware(); });
    EM_ASM({ Module.kakeraRenderer = UTF8ToString($0); }, software ? "software" : "accelerated");
  }
#endif
  if (!sdlRenderer) return false;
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

// --- showing a frame --------------------------------------------------------------------
// The frame was drawn straight into the window, scaled to fit with its aspect kept
// (the renderer's logical size puts black bars around it). When nothing was drawn
// since the last present (pause, inactive, expose, resize), the frame record draws it
// again first. Then the on-screen log over it, and the present.
void showFrame() {
  sdlDrawFlush();  // the frame's queued drawing belongs in the record
  sdlRecordShowAgain();
  sdlTextDrawLog();
  SDL_RenderPresent(sdlRenderer);
  if (win.spoilAfterPresent) {  // what a driver that flips buffers may leave behind
    SDL_RenderFlush(sdlRenderer);
    if (win.offscreen && win.shown) SDL_BlitSurface(win.offscreen, nullptr, win.shown, nullptr);
    SDL_SetRenderDrawColor(sdlRenderer, 255, 0, 255, 255);
    SDL_RenderClear(sdlRenderer);
    SDL_RenderFlush(sdlRenderer);
  }
  sdlRecordPresented();
}

void resetWindowState() {
  win.started = false;
  win.window = nullptr;
  win.offscreen = nullptr;
  win.shown = nullptr;
  win.spoilAfterPresent = false;
  win.reshow = false;
  win.logShown = false;
  win.coversDisplay = false;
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
void sdlKitSpoilAfterPresent(bool spoil) {
  win.spoilAfterPresent = spoil;
  if (spoil && win.offscreen && !win.shown) {
    SDL_Surface* out = win.offscreen;
    win.shown = SDL_CreateRGBSurfaceWithFormat(0, out->w, out->h, 32, out->format->format);
    SDL_SetSurfaceBlendMode(win.offscreen, SDL_BLENDMODE_NONE);  // copied as it is
  }
}
bool sdlKitReadShownPixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (sdlRenderer) SDL_RenderFlush(sdlRenderer);
  SDL_Surface* s = win.spoilAfterPresent && win.shown ? win.shown : win.offscreen;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
  Uint32 pixel = 0;
  SDL_LockSurface(s);
  std::memcpy(&pixel, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  SDL_UnlockSurface(s);
  SDL_GetRGB(pixel, s->format, r, g, b);
  return true;
}
void sdlKitRequestClose() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}
bool sdlKitReadPixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (!sdlRenderer || x < 0 || y < 0 || x >= win.logicalW || y >= win.logicalH) return false;
  Uint32 pixel = 0;
  if (!sdlRecordReadPixels(SDL_Rect{x, y, 1, 1}, win.logicalW, win.logicalH, &pixel, 4)) return false;
  *r = static_cast<uint8_t>(pixel >> 16);
  *g = static_cast<uint8_t>(pixel >> 8);
  *b = static_cast<uint8_t>(pixel);
  return true;
}

void sdlKitCanvasSize(int* w, int* h) {
  *w = win.logicalW;
  *h = win.logicalH;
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

void winSetWindowed(int windowed) {
  win.windowed = windowed;
  if (!win.window) return;
  const bool full = win.coversDisplay || (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full == (windowed == 0)) return;
  toggleFullscreen();
}
void winSetIcon(int resourceId) { win.iconResource = resourceId; }
void winSetAlwaysRun(int) {}  // the adapter always keeps running while inactive

int kitInit() {
  if (win.started) return 0;
  // Keep freed heap memory in the process: without this glibc hands memory back to
  // the system hundreds of times a frame (renderer command buffers, vertex arrays)
  // and a busy frame takes several times longer.
#ifndef __EMSCRIPTEN__
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif

  // Game paths are relative to the executable's folder, whatever the working folder.
  sdlSetDataRootFromBase();
  kitRandSeed(static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(SDL_GetPerformanceCounter()) << 20));

  win.mode = win.requestedMode;
  bool modeChosen = win.modeForced;  // by a test or by KAKERA_RENDERER
  if (!win.modeForced) {
    const char* env = std::getenv("KAKERA_RENDERER");
    if (env && *env) {
      modeChosen = true;
      if (std::strcmp(env, "accelerated") == 0) win.mode = SdlRendererMode::Accelerated;
      else if (std::strcmp(env, "software") == 0) win.mode = SdlRendererMode::Software;
      else if (std::strcmp(env, "offscreen") == 0) win.mode = SdlRendererMode::Offscreen;
      else {  // a typo must not pass for a choice
        modeChosen = false;
        std::fprintf(stderr, "kakera: KAKERA_RENDERER=%.40s is not understood (accelerated, software or offscreen); "
                     "the machine chooses\n", env);
      }
    }
  }
  if (const char* env = std::getenv("KAKERA_EXIT_AFTER_FRAMES")) win.exitAfterFrames = std::strtol(env, nullptr, 10);
  win.reportFirstFrame = std::getenv("KAKERA_REPORT_FIRST_FRAME") != nullptr;

  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the game paces itself by sleeping
  // Nearest-pixel sampling: linear filtering would smooth rotated sprites and a scaled
  // window, but costs Mesa's rasteriser about an eighth of a busy frame.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL would turn interrupt and terminate into a closed window (status 255); the
  // kit keeps them apart (sysStopSignal).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdlInstallStopSignals();
  // The off-screen mode needs no display: SDL2 falls back to a driver that shows nothing
  // by itself, SDL3 fails instead, so that driver is asked for by name.
  const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool driverAsked = askedDriver && *askedDriver;
  const bool driverSet = win.mode == SdlRendererMode::Offscreen && !driverAsked;
  if (driverSet) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (driverSet) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later start in a window chooses again
  if (started != 0) {
    // SDL3 fails here where SDL2 started on a driver that shows nothing (below).
    if (!driverAsked && !displayNamed())
      std::fprintf(stderr, "%s\n", NO_DISPLAY_LINE);
    else
      std::fprintf(stderr, "kakera: SDL could not start: %s\n", SDL_GetError());
    SDL_Quit();
    return -1;
  }
  if (noDisplayForTheWindow()) {
    std::fprintf(stderr, "%s\n", NO_DISPLAY_LINE);
    SDL_Quit();
    return -1;
  }
  // SDL_RENDER_DRIVER=software asks for the software renderer: the same lean way as
  // the machine's own choice of it, without OpenGL. Any other name leaves it to SDL.
  const char* askedRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (!modeChosen && win.mode == SdlRendererMode::Accelerated && askedRenderer &&
      std::strcmp(askedRenderer, "software") == 0) {
    win.mode = SdlRendererMode::Software;
    modeChosen = true;
  }
  // Nobody chose the renderer: the machine does.
  const bool machineChooses =
      !modeChosen && win.mode == SdlRendererMode::Accelerated && !(askedRenderer && *askedRenderer);
#ifdef __EMSCRIPTEN__
  win.askWebGl = machineChooses;
#else
  if (machineChooses && (videoDriverIs("x11") || videoDriverIs("wayland")) && !sdlGraphicsDeviceFound())
    win.mode = SdlRendererMode::Software;
#endif
  // Game pads: a window starts them after its first frame (reading the controller
  // database and looking for devices is a few milliseconds of the start-up); pads
  // plugged in already then arrive as plugged in, before the title takes input.
  if (win.mode == SdlRendererMode::Offscreen) startPads();
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) logf("PNG support missing: %s", IMG_GetError());

  // Pictures decoded and the sound opened on a second thread while the renderer starts
  // (a window only: the off-screen renderer serves tests and benchmarks, which load their
  // own files and open the sound here).
  if (win.mode == SdlRendererMode::Offscreen || !sdlPrefetchStart()) sdlSoundInit();
  if (!createRenderer()) {
    sdlPrefetchRelease();
    sdlSoundShutdown();
    sdlTextShutdown();  // what the decoding thread opened of the text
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
    win.clockBase = win.lastClockRead = steadyMs();
    win.clockStarted = true;
  }
  sdlDrawInit();
  sdlRecordClear(SDL_Color{0, 0, 0, 255});  // a present before the first clear shows black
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
  if (win.shown) SDL_FreeSurface(win.shown);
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
        switch (e.window.event) {  // the window's buffer no longer shows the frame
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: win.reshow = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) {
          win.tapped |= keyBit(e.key.keysym.scancode);
          if (e.key.keysym.scancode > 0 && e.key.keysym.scancode < KEY_CODE_LIMIT)
            rawKeys.push(e.key.keysym.scancode);
          if (e.key.keysym.scancode == SDL_SCANCODE_M) sndSetMuted(sndMuted() ? 0 : 1);
        }
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                               (e.key.keysym.mod & KMOD_ALT))))
          toggleFullscreen();
        break;
      case SDL_CONTROLLERBUTTONDOWN: {
        const int p = padButtonOf(e.cbutton.button);
        win.tapped |= padBits(p);
        if (p != 0) rawPads.push(p);
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
          const int t = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
          const bool down = e.caxis.value > TRIGGER_PRESSED;
          if (down && !triggerDown[t]) {
            win.tapped |= padBits(PADB_LT + t);
            rawPads.push(PADB_LT + t);
          }
          triggerDown[t] = down;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
      default: break;
    }
  }
  // Pumped between two frames: the record holds the last presented frame.
  if (win.reshow && win.presented > 0) showFrame();
  win.reshow = false;
  if (win.exitAfterFrames > 0 && win.presented >= win.exitAfterFrames) win.closeRequested = true;
  return win.closeRequested || sysStopSignal() != 0 ? -1 : 0;
}

int winIsActive() {
  int active = win.mode == SdlRendererMode::Offscreen || (win.focused && !win.minimised) ? 1 : 0;
  if (sdlTakeContinuedForFocus()) active = 0;  // continued after a stop: paused, as after a focus loss
  return win.filters && win.filters->active ? win.filters->active(active) : active;
}

// --- frame --------------------------------------------------------------------------
void gfxDrawToBackBuffer(int) {}  // the kit draws into the back buffer only

void gfxPresent() {
  if (!sdlRenderer) return;
  if (win.filters && win.filters->present && win.filters->present() == 0) return;  // a replay played fast
  if (win.screenshotPath[0] != '\0') {  // the frame, without the on-screen log
    if (!sdlKitSaveScreenshot(win.screenshotPath))
      logf("Screenshot not saved: %s (%s)", win.screenshotPath, SDL_GetError());
    win.screenshotPath[0] = '\0';
  }
  // Nothing drawn since the last present, and no line of the on-screen log shown
  // then or now: the window still shows that frame, so it is left alone (a pause or
  // a game in the background costs no drawing). An exposed or resized window is
  // shown again from the record by the message pump.
  const bool logShowing = sdlTextLogShowing();
  if (win.presented == 0 || !sdlRecordNothingNew() || logShowing || win.logShown) showFrame();
  win.logShown = logShowing;
  ++win.presented;
  if (win.presented == 1) {
    if (win.reportFirstFrame) reportMoment("kakera-first-frame");
#ifdef __EMSCRIPTEN__
    // The page's clock (milliseconds since the page began loading) when the first
    // frame went to the canvas: the browser test holds it to the start-up goal.
    EM_ASM({ Module.kakeraFirstFrameMs = performance.now(); });
#endif
    sdlPrefetchRelease();  // the game has loaded what it wanted
    sdlSoundSettle();      // a game that loaded no sound still hears of a sound off
    if (win.mode != SdlRendererMode::Offscreen) startPads();
  }
  // Off the way to the first frame, before the pictures are wanted in play.
  if (win.presented == PLACE_ALL_AT_PRESENT) {
    sdlDrawPlaceAll();
    sdlSoundOpenLate();  // a page: the sound too, after the title (sdl_sound.cpp)
  }
#ifndef __EMSCRIPTEN__
  // The decoding thread's scratch memory (compressed files, rows, sound being
  // converted) is free now but stays resident, as the trim threshold is high: give
  // its pages back once.
  if (win.presented == 1) malloc_trim(0);
#endif
}

// --- time, input, operating system ---------------------------------------------
int32_t clockMs() {
  const uint64_t now = steadyMs();
  if (!win.clockStarted) {
    win.clockBase = now;
    win.clockStarted = true;
  } else if (sdlTakeContinuedForClock() && now > win.lastClockRead) {
    win.clockBase += now - win.lastClockRead;  // the process was stopped: that time is not the game's
  }
  win.lastClockRead = now;
  const auto ms = static_cast<int32_t>(CLOCK_START_MS + (now - win.clockBase));
  return win.filters && win.filters->clock ? win.filters->clock(ms) : ms;
}

namespace {
uint32_t readPad() {
  uint32_t mask = win.tapped;
  win.tapped = 0;
  if (win.padSource) return win.padSource();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  if (keys) {
    for (int b = 0; b < KIT_BUTTON_COUNT; ++b)
      if (bindings.key[b] > 0 && keys[bindings.key[b]]) mask |= 1u << b;
    for (const auto& m : KEYPAD_MOVES)
      if (keys[m.key] && keyBit(m.key) == m.bit) mask |= m.bit;
  }
  for (SDL_GameController* c : win.controllers) {
    if (!c) continue;
    // The left stick always moves; the D-pad and the buttons as bound.
    int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (y > STICK_DEAD_ZONE) mask |= PAD_DOWN;
    if (x < -STICK_DEAD_ZONE) mask |= PAD_LEFT;
    if (x > STICK_DEAD_ZONE) mask |= PAD_RIGHT;
    if (y < -STICK_DEAD_ZONE) mask |= PAD_UP;
    for (int p = 1; p < PAD_BUTTON_LIMIT; ++p)
      if (PAD_BUTTONS[p] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, PAD_BUTTONS[p]))
        mask |= padBits(p);
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_PRESSED) mask |= padBits(PADB_LT);
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_PRESSED) mask |= padBits(PADB_RT);
  }
  return mask;
}
}  // namespace

uint32_t inputPad1() {
  const uint32_t mask = readPad();
  return win.filters && win.filters->pad ? win.filters->pad(mask) : mask;
}

void inputBindKey(int button, int key) {
  if (button < 0 || button >= KIT_BUTTON_COUNT || key < 0 || key >= KEY_CODE_LIMIT) return;
  bindings.key[button] = key;
}

void inputBindPadButton(int button, int padButton) {
  if (button < 0 || button >= KIT_BUTTON_COUNT || padButton < 0 || padButton >= PAD_BUTTON_LIMIT) return;
  bindings.pad[button] = padButton;
}

int inputNextKey() { return rawKeys.take(); }
int inputNextPadButton() { return rawPads.take(); }

void sysSleepMs(int ms) {
  if (win.filters && win.filters->sleep) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    ms = win.filters->sleep(ms, keys && keys[SDL_SCANCODE_F] ? 1 : 0);  // F: a replay plays four times as fast
  }
  // A long sleep (a replay's recorded pause) is cut into slices: the window, the quit
  // key and a stop signal are answered within a frame. A frame's own wait is one slice.
  while (ms > 0) {
    const int slice = std::min(ms, SLEEP_SLICE_MS);
    SDL_Delay(static_cast<Uint32>(slice));
    ms -= slice;
    if (ms <= 0 || sysStopSignal() != 0) break;
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const int quitKey = bindings.key[QUIT_BUTTON_BIT];
    if (SDL_HasEvent(SDL_QUIT) || SDL_HasEvent(SDL_WINDOWEVENT) || (keys && quitKey > 0 && keys[quitKey])) break;
  }
}

void kitSetFilters(const KitFilters* filters) {
  win.filters = filters;
  sdlFrameLeftOut = false;
}

bool sdlFrameLeftOut = false;
bool sdlFrameStartsLeftOut() { return win.filters && win.filters->draw && win.filters->draw() == 0; }


uint32_t sysCalendarSeed() { return static_cast<uint32_t>(std::time(nullptr)); }
