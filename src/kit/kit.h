// kit.h: the game kit, the one door between the game and the machine.
//
// Everything that touches the machine (window, drawing, fonts, sound, pad and
// keyboard, the millisecond clock, random numbers, text files, sleeping and
// calendar time) is declared here and nowhere else. Two adapters implement it and
// are picked at link time: src/kit/sdl (the real window, SDL2) and
// src/kit/headless (no screen; a virtual clock, scripted input and a record of
// every draw and sound call, for tests and tools). Handles are 32-bit integers;
// a handle that holds nothing (a failed load is -1, and 0 is never valid)
// makes every operation on it do nothing. Texts are UTF-8.
#pragma once

#include <cstdint>

using KitColour = uint32_t;  // opaque colour value made by gfxColor

// Blend modes of gfxSetBlend.
constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;
constexpr int BLEND_ADD = 2;
constexpr int BLEND_INVERT = 10;  // draws the inverted source colour

// Play modes of sndPlay.
constexpr int SND_ONCE = 1;
constexpr int SND_LOOP = 3;

// Target of gfxDrawToBackBuffer.
constexpr int GFX_BACK_BUFFER = -2;

// Kit bits of inputPad1 (directions are in the kit's own order).
constexpr uint32_t PAD_DOWN = 0x0001;
constexpr uint32_t PAD_LEFT = 0x0002;
constexpr uint32_t PAD_RIGHT = 0x0004;
constexpr uint32_t PAD_UP = 0x0008;
constexpr uint32_t PAD_BUTTON_1 = 0x0010;  // buttons n = 1..10 are 0x10 << (n - 1)

// --- window and kit life ------------------------------------------------------
void winSetTitle(const char* title);                          // window caption (before kitInit)
void winSetGraphMode(int width, int height, int bits, int refreshHz);  // logical canvas size (before kitInit)
void winSetWindowed(int windowed);                            // 1 windowed, 0 fullscreen (before kitInit; after it, switches now)
void winSetIcon(int resourceId);                              // window icon by resource number (before kitInit)
void winSetAlwaysRun(int alwaysRun);                          // 1: keep running while inactive (before kitInit)
int kitInit();                                                // start the kit: 0 ok, -1 failure
void kitEnd();                                                // shut down, releasing every handle
int winPumpMessages();                                        // handle pending events: 0, or -1 when the window was closed
int winIsActive();                                            // 1 while the window has focus and is not minimised

// --- frame ---------------------------------------------------------------------
void gfxSetBackground(int r, int g, int b, int unused);       // colour gfxClear fills with
void gfxDrawToBackBuffer(int target);                         // all drawing goes to the back buffer (GFX_BACK_BUFFER)
void gfxClear();                                              // fill the back buffer with the background colour
void gfxPresent();                                            // show the back buffer

// --- time, random numbers, input, operating system ---------------------------
int32_t clockMs();                                            // monotonic milliseconds since a fixed start
int randUpTo(int n);                                          // uniform integer in 0..n inclusive (0 when n <= 0)
uint32_t inputPad1();                                         // kit button mask: keyboard OR every game controller
void sysSleepMs(int ms);                                      // sleep (the headless kit advances its clock instead)
uint32_t sysCalendarSeed();                                   // wall-clock value for seeding the star field
int sysStopSignal();                                          // the signal that asked the program to stop (2 interrupt,
                                                              //   15 terminate; from kitInit on), else 0; winPumpMessages
                                                              //   then returns -1

// --- controls and loudness the player chooses ----------------------------------
// The game still reads only inputPad1's mask: bindings change which key or pad
// button sets a kit button, never what the game sees of it (a replay keeps masks).
// Key and pad button numbers and names: kit/common/key_names.h. All work before kitInit.
constexpr int KIT_BUTTON_COUNT = 14;                          // kit buttons are the bits 0..13 of inputPad1's mask
void inputBindKey(int button, int key);                       // key sets kit button `button` (bit index) instead of its
                                                              //   previous key; 0 leaves it without a key
void inputBindPadButton(int button, int padButton);           // likewise a pad button (1..16); the left stick always moves
int inputNextKey();                                           // the oldest key pressed since the last call (any key,
                                                              //   bound or not; a few are kept), 0 when none
int inputNextPadButton();                                     // likewise the pad buttons, 0 when none
void sndSetMasterVolumes(int music, int effects);             // 0..10 each, scaling every volume sndSetVolume set;
                                                              //   10 plays exactly as set
void sndSetMuted(int muted);                                  // 1 silences every sound until 0 (M toggles it too)
int sndMuted();                                               // 1 while muted; the M key toggles it in winPumpMessages

// --- colours, images and primitives ------------------------------------------
KitColour gfxColor(int r, int g, int b);                      // colour value of (r, g, b), each 0..255
int gfxLoadImage(const char* path);                           // image handle, -1 on failure (path relative to the game folder)
int gfxImageSize(int image, int* width, int* height);         // pixel size: 0 ok; -1 and 0 x 0 for no image
void gfxDrawImage(int x, int y, int image, int transparent);  // whole image, top-left at (x, y)
void gfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);  // whole image into a rectangle
void gfxDrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int flipX,
                      int flipY);                             // source rectangle, top-left at (x, y)
void gfxDrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                               int transparent);              // source rectangle into a rectangle
void gfxDrawImagePartRotated(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                             int transparent, int flipX, int flipY);  // source rectangle centred, scaled, rotated (radians, clockwise)
void gfxRect(int x1, int y1, int x2, int y2, KitColour colour, int filled, double thickness);  // rectangle, lower-right exclusive
void gfxRoundRect(int x1, int y1, int x2, int y2, int rx, int ry, KitColour colour, int filled);  // rounded rectangle
void gfxLine(int x1, int y1, int x2, int y2, KitColour colour, double thickness);  // anti-aliased line; thickness 0 is a hairline
void gfxCircle(int cx, int cy, int r, KitColour colour, int filled, double thickness);  // circle, filled or outlined
void gfxSetBlend(int mode, int value);                        // blending of later drawing: BLEND_*, value clamped to 0..255
void gfxSetTint(int r, int g, int b);                         // per-channel multiplier of later drawing; 255,255,255 is normal

// --- fonts and text -------------------------------------------------------------
int fontCreate(const char* face, int size, int thickness);    // font handle (-1 on failure); face nullptr = default face
void fontDrawText(int x, int y, KitColour colour, int font, const char* format, ...);  // printf-style text, top-left at (x, y)
void fontDrawTextEdged(int x, int y, KitColour colour, KitColour edgeColour, int font, const char* format,
                       ...);                                  // text with an edge of edgeColour
int fontTextWidth(int font, const char* format, ...);         // pixel width of the formatted text (0 for no font)
void dbgDrawText(int x, int y, KitColour colour, const char* format, ...);  // text in the kit's default font
void dbgPrint(const char* text);                              // a line in the on-screen log, also written to stderr

// --- sound ------------------------------------------------------------------------
int sndLoad(const char* path, int buffers);                   // sound handle with that many play buffers; -1 on failure
void sndSetVolume(int volume, int sound);                     // volume 0..255
void sndPlay(int sound, int mode, int fromStart);             // SND_ONCE or SND_LOOP; fromStart 0 resumes where it stopped
void sndStop(int sound);                                      // stop every buffer of the sound

// --- text files ------------------------------------------------------------------
int fileOpen(const char* path);                               // text file handle, 0 on failure (path relative to the game folder)
int fileEof(int file);                                        // 1 at the end of the file (or for no file), else 0
char* fileGets(char* buffer, int size, int file);             // one line without its line break, cut to size-1 bytes; nullptr at the end
int fileScanf(int file, const char* format, ...);             // one line parsed with %d and literals: fields matched, -1 at the end
void fileClose(int file);                                     // close

// --- the game's folder (all three work before kitInit) -------------------------------
const char* kitGameFolder();                                  // the folder the game's files are read from (settled by this call)
int kitFolderExists(const char* path);                        // 1 when the folder exists (relative to the folder kitGameFolder gave)
void kitShowError(const char* title, const char* text);       // stderr, and a message box where a desktop shows one
                                                              //   (lines wrapped to fit a 1024-pixel screen)
