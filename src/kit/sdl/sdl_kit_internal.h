// sdl_kit_internal.h: what the files of the SDL adapter share among themselves,
// and the few hooks that the adapter's own tests and benchmarks use (renderer
// choice, pixel read-back, a simulated window close). Nothing in the game
// includes this header.
//
// Environment variables read by the adapter (all optional, for testing and
// measuring; the game itself takes no configuration):
//   KAKERA_RENDERER=accelerated the window uses SDL's accelerated renderer (the
//                              default where the machine has a graphics device)
//   KAKERA_RENDERER=software   the window uses SDL's software renderer (the default
//                              on X11 and Wayland without a graphics device that
//                              renders: no /dev/dri/renderD*, no /dev/dri/card* with a
//                              rendering driver, no /dev/nvidia0; and the choice of
//                              SDL_RENDER_DRIVER=software). Another value is refused
//                              with one line, and the machine chooses.
//   KAKERA_RENDERER=offscreen  no window: the software renderer draws into a
//                              1280 x 720 picture in memory
//   KAKERA_EXIT_AFTER_FRAMES=N winPumpMessages reports the window closed once N
//                              frames were presented (start-up measurement)
//   KAKERA_REPORT_FIRST_FRAME=1 prints "kakera-kit-ready <unix time in ns> <main
//                              thread CPU ms> <process CPU ms>" on stderr when kitInit
//                              is done, and the same as "kakera-first-frame ..." when
//                              the first frame is presented
//   KAKERA_MIXER_LIBRARY=FILE  SDL_mixer is loaded from FILE instead of the system's
//   KAKERA_TEXT_LIBRARY=FILE   SDL_ttf likewise (tests of a missing library)
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>  // its own names for its types: they changed between releases

#include <cstdint>

#include "kit/kit.h"

enum class SdlRendererMode {
  Accelerated,  // a window, SDL's accelerated renderer (software when that fails)
  Software,     // a window, SDL's software renderer
  Offscreen,    // no window, the software renderer into a picture in memory
};

// --- hooks for the adapter's tests and benchmarks ----------------------------
void sdlKitSetRendererMode(SdlRendererMode mode);  // before kitInit; overrides KAKERA_RENDERER
SdlRendererMode sdlKitRendererMode();              // the mode kitInit actually used
// Where kitInit looks for a graphics device (dri/renderD*, dri/card*, nvidia0): "/dev",
// and for a card's driver (sys/class/drm/cardN/device/driver): "/sys" (FOLDER/sys when
// a folder is given); nullptr puts both back.
void sdlKitSetDeviceFolder(const char* folder);
bool sdlGraphicsDeviceFound();  // a render node, a card whose driver renders, or NVIDIA's device
SDL_Renderer* sdlKitRenderer();                    // the kit's renderer (nullptr before kitInit)
SDL_Window* sdlKitWindow();                        // the kit's window (nullptr off-screen)
// Colour of one pixel of the frame drawn so far (logical coordinates); false outside.
bool sdlKitReadPixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b);
void sdlKitRequestClose();                         // as if the player closed the window
int sdlKitLogLineCount();                          // lines the on-screen log holds (shown while young)
const char* sdlKitLogLine(int i);                  // line i of them, oldest first
int sdlKitTextCacheCount();                        // rendered texts held in the cache
int64_t sdlKitTextCachePixels();                   // pixels of the textures held in the cache
bool sdlKitAudioOpen();                            // an audio device was opened
int sdlKitSoundPlayingBuffers(int sound);          // buffers of a sound sounding now
// Writes a PNG of w x h pixels (0xAARRGGBB, row by row): test pictures.
bool sdlKitWritePng(const char* path, int w, int h, const uint32_t* argb);
bool sdlKitSaveScreenshot(const char* path);       // the frame drawn so far as a PNG, at the logical size
// After every present, fill the window's buffer with a loud colour, as a driver that
// flips buffers may leave it: what shows next must be drawn again from the frame record.
void sdlKitSpoilAfterPresent(bool spoil);
// Colour of one pixel of what the off-screen output showed at the last present
// (the frame copied and the log over it); false outside it or with a window.
bool sdlKitReadShownPixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b);
// Tools that play the game in a real window (the autoplayer): while a source is
// set, inputPad1 returns what it returns instead of the keyboard and pads.
void sdlKitSetPadSource(uint32_t (*source)());     // nullptr: keyboard and pads again
// The next gfxPresent first saves the frame as a PNG at path (as sdlKitSaveScreenshot).
void sdlKitScreenshotAtPresent(const char* path);

// --- shared between the adapter's files ----------------------------------------
void sdlSetDataRootFromBase();  // the data root becomes the executable's folder (sdl_game_folder.cpp)
constexpr int KIT_LOGICAL_W_DEFAULT = 1280;
constexpr int KIT_LOGICAL_H_DEFAULT = 720;

struct SdlDrawState {
  int blendMode = BLEND_NONE;
  int blendValue = 255;
  int tintR = 255, tintG = 255, tintB = 255;
};
extern SdlDrawState sdlDraw;
extern SDL_Renderer* sdlRenderer;

// True while the frame being drawn will not be shown (a replay played fast): the
// drawing calls return at once. Set by gfxClear from the kit's filters.
extern bool sdlFrameLeftOut;
bool sdlFrameStartsLeftOut();  // gfxClear asks the filters (sdl_window.cpp)
void sdlInstallStopSignals();  // kitInit: interrupt, terminate, hang-up and quit set the flag sysStopSignal reads
bool sdlTakeContinuedForClock();  // the process was stopped and continued since the clock last asked
bool sdlTakeContinuedForFocus();  // the same, for the window's focus (the game pauses once)
void sdlKitCanvasSize(int* w, int* h);  // the logical size the game draws at (1280 x 720)
void sdlDrawInit();      // after the renderer exists
void sdlDrawShutdown();  // releases every image
void sdlTextInit();      // TTF and the default font
void sdlTextLoadElsewhere();  // the decoding thread loads SDL_ttf (sdlTextLoadNow); text calls wait for it
void sdlTextLoadNow();
void sdlTextShutdown();  // releases every font and cached text
void sdlTextDrawLog();   // the on-screen log, over the picture, just before presenting
void sdlLogShow(const char* text);  // a line on the on-screen log only (dbgPrint also writes stderr)
bool sdlTextLogShowing();  // a line of the on-screen log is shown now
void sdlSoundInit();     // opens the audio device (a failure is a message, not an error)
void sdlSoundShutdown(); // releases every sound and closes the device
// The decoding thread opens the device instead: sdlSoundOpenElsewhere on the main
// thread before it starts, sdlSoundOpenNow on it; sound calls wait for that.
void sdlSoundOpenElsewhere();
bool sdlSoundOpenNow();  // loads the mixer and opens the device; false: sound off
void sdlSoundSettle();   // waits for the device and shows its "Sound off" line, if any
void sdlSoundOpenLate(); // a page: opens the device and decodes what was loaded before (else nothing)

// Decodes a picture file (full path) into 32-bit ARGB; nullptr on failure, with the reason in *problem.
SDL_Surface* sdlDecodeImage(const char* full, const char** problem);

// Pictures and sound effects decoded, and the sound opened, on a second thread during kitInit (sdl_prefetch.cpp).
bool sdlPrefetchStart();  // lists image/ and sound/ and starts the thread, which loads SDL_ttf and opens the sound too
void sdlPrefetchJoin();                               // waits until the decoding is done
void sdlPrefetchWaitForText();                        // waits until the thread has loaded SDL_ttf (or not)
void sdlPrefetchWaitForSound();                       // waits until the thread has opened the sound (or not)
SDL_Surface* sdlPrefetchTakeImage(const char* full);  // the decoded picture of that file, now the caller's
Mix_Chunk* sdlPrefetchTakeSound(const char* full);    // the decoded sound of that file, now the caller's
Mix_Music* sdlPrefetchTakeMusic(const char* full);    // the opened music stream of that file, now the caller's
void sdlPrefetchRelease();
void sdlKitDelayPrefetchedEffects(int ms);            // tests: the decoding thread waits this long before the effects
int sdlKitPrefetchedSoundsTaken();                    // tests: effects sndLoad took decoded from the thread, so far                            // frees whatever was never taken

// Sets the renderer's blend mode and draw colour for a primitive of colour c
// under the current blend and tint; returns false when nothing would show.
bool sdlPrimitiveColour(KitColour c, SDL_Color* out, SDL_BlendMode* mode);

// --- batched drawing and the picture atlas (sdl_draw.cpp, sdl_atlas.cpp) ----------
// Sprites, texts and primitives are queued as triangles and sent to SDL in one
// SDL_RenderGeometry call for each run of one texture and one blend mode; the tint
// and alpha travel as vertex colour. Anything that reads or shows the picture
// flushes the queue first.
enum class SdlBatching {
  Off,         // call by call: SDL_RenderCopy(Ex) with colour mods, one call per primitive
  Auto,        // primitives in batches; pictures and texts too on an accelerated renderer
  Everything,  // pictures and texts in batches on the software renderer too (tests)
};
void sdlKitSetBatching(SdlBatching how);  // hook; Auto from kitInit on
bool sdlDrawTexturesBatched();            // pictures and texts go in batches now
void sdlDrawFlush();              // sends the queued triangles to the renderer
void sdlDrawPlaceAll();           // puts every loaded picture not drawn yet onto the atlas pages
void sdlDrawRelease(SDL_Texture* t);  // before destroying t: sends the queue if it draws from t
// Queues the src part of texture t (texW x texH) drawn into dst, turned angleDeg
// clockwise about pivot (screen coordinates; nullptr: dst's centre) after flipping
// (SDL_RendererFlip bits), multiplied by colour.
void sdlDrawQuad(SDL_Texture* t, int texW, int texH, SDL_BlendMode mode, const SDL_Rect& src, const SDL_FRect& dst,
                 double angleDeg, int flip, SDL_Color colour, const SDL_FPoint* pivot = nullptr);

// --- the frame record (sdl_record.cpp) -----------------------------------------------
// The kit draws straight into the window and notes every SDL drawing call since the
// last clear, so that a present with nothing new drawn (pause, inactive, expose,
// resize) draws the frame again, at the window's current scale. Each call below is
// sent to SDL at once and noted.
void sdlRecordClear(SDL_Color background);  // a new record: the output black, the canvas in background
void sdlRecordGeometry(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* verts, int vertCount,
                       const int* indices, int indexCount);
void sdlRecordFillRects(SDL_BlendMode mode, SDL_Color colour, const SDL_Rect* rects, int count);
// One copy of the src part of texture into dst with the colour and alpha mods, turned
// angleDeg clockwise about dst's centre after flipping (SDL_RendererFlip bits).
void sdlRecordCopy(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color mods, const SDL_Rect& src,
                   const SDL_FRect& dst, double angleDeg, int flip);
// Destroys t now, or once the record no longer draws from it (the next clear).
void sdlRecordDestroyTexture(SDL_Texture* t);
void sdlRecordPause(bool pause);  // while paused, calls are drawn but not noted (the on-screen log)
void sdlRecordShowAgain();        // just before a present: the record again if the output was presented since
void sdlRecordPresented();        // just after a present: the output's buffer is undefined now
bool sdlRecordNothingNew();       // nothing was drawn since the last present
// Pixels of the canvas (logical coordinates), read from the record drawn at the
// logical size; false when they cannot be read.
bool sdlRecordReadPixels(const SDL_Rect& area, int logicalW, int logicalH, Uint32* argb, int pitch);
void sdlRecordShutdown();  // drops the record and every texture it kept alive

// --- turned pictures kept for the software renderer (sdl_turned.cpp) -----------------
// A copy as sdlRecordCopy draws it, turned or mirrored, blended or added: when the
// same part was drawn at the same size, angle and mirroring before, the picture SDL
// turned then is blended again (pixel for pixel what SDL would draw). False when the
// copy is left to the caller (first sighting, other blend modes, a scaled output).
bool sdlTurnedCopy(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color mods, const SDL_Rect& src,
                   const SDL_FRect& dst, double angleDeg, int flip);
void sdlTurnedNewFrame();  // at every clear: forgets what was not drawn for a while
int sdlTurnedKeptCount();  // turned pictures kept now (tests)
bool sdlTurnedAgrees();    // kept pictures give SDL's own pixels here (found out once per start)
void sdlTurnedShutdown();  // drops every kept picture

struct SdlAtlasPlace {
  SDL_Texture* texture;  // the atlas page
  int x, y;              // the picture's top-left corner on it
  int pageW, pageH;
};
// Copies the picture onto an atlas page; false when it fits on none.
bool sdlAtlasPlace(SDL_Surface* picture, SdlAtlasPlace* out);
int sdlAtlasPageCount();
void sdlAtlasShutdown();  // releases every page
