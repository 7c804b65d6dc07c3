// headless_kit.h: controls of the headless kit, the complete kit without a screen
// used by tests, tools and the simulator. Its clock is virtual (sysSleepMs advances
// it), its pad mask is set by the caller, its random numbers are seeded, files are
// read for real, and every draw and sound call can be recorded for inspection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"

struct HlDraw {
  std::string op;        // kit operation name, e.g. "gfxLine", "fontDrawText"
  int32_t a[12];         // integer arguments in call order
  double d[2];           // floating arguments (scale, angle, thickness)
  KitColour colour;      // colour argument, if any
  KitColour edgeColour;  // fontDrawTextEdged only
  std::string text;      // formatted text of text operations
  int blendMode, blendValue;  // blending in force
  int tintR, tintG, tintB;    // tint in force
};

struct HlSound {
  std::string op;        // "sndPlay", "sndStop", "sndSetVolume"
  int32_t sound;
  int32_t mode;          // sndPlay: mode; sndSetVolume: volume
  int32_t fromStart;
};

void hlReset();                         // everything back to a fresh kit (clock at 1000 ms, seed 1)
void hlSetDataRoot(const char* folder); // where image/, sound/, text/ are read
void hlServeFile(const char* path, const void* data, size_t size);  // fileOpen(path) reads a copy of these bytes (null path: stop)
void hlSetPad(uint32_t kitMask);        // what inputPad1 returns from now on
void hlHoldKey(int key, int down);      // a key (key_names.h) down or up: it sets its bound kit button in
                                        //   inputPad1; a press is queued for inputNextKey, and M toggles the mute
void hlHoldPadButton(int padButton, int down);  // likewise a pad button 1..16
int hlBoundKey(int button);             // the key bound to a kit button (bit index), -1 outside 0..13
int hlBoundPadButton(int button);       // the pad button bound to it
int hlMasterMusic();                    // sndSetMasterVolumes' levels, 0..10
int hlMasterEffects();
int hlSoundHeardVolume(int32_t sound);  // its volume at the master level of its kind (.ogg is music), 0 muted
void hlSetActive(int active);           // what winIsActive returns
void hlSetFastKey(int held);            // the fast-forward key (F) held, as the sleep filter is told
void hlSetPadSource(uint32_t (*source)());  // inputPad1 asks source at every read (nullptr: hlSetPad's mask)
void hlLoseFocusFor(int reads);         // the next reads of winIsActive say inactive, then hlSetActive's value
void hlCloseWindow();                   // the next winPumpMessages returns -1
void hlRaiseStopSignal(int signal);     // as if the signal arrived: sysStopSignal says it, winPumpMessages returns -1
void hlFocusReturnsAfter(int pumps, uint32_t kitMask);  // the pumps-th winPumpMessages from now makes the window active and sets the pad
void hlFailInit(int fail);              // kitInit returns -1 while set
void hlSeed(uint64_t seed);             // seeds randUpTo
void hlAdvanceClock(int32_t ms);        // moves the virtual clock
void hlSetRecording(bool on);           // record draw and sound calls (on by default)
void hlClearRecords();                  // forget the records so far

const std::vector<HlDraw>& hlDraws();
const std::vector<HlSound>& hlSounds();
const std::vector<std::string>& hlLog();   // dbgPrint lines
int hlPresentCount();
int hlKitEndCount();
int hlCountDraws(const char* op);
int hlCountPlays(int32_t sound);            // sndPlay calls of one handle
bool hlSoundPlaying(int32_t sound);         // at least one buffer sounding (no length: until stopped or replaced)
std::string hlImagePath(int32_t image);     // file an image handle was loaded from
std::string hlSoundPath(int32_t sound);
int hlSoundVolume(int32_t sound);
int hlSoundBuffers(int32_t sound);         // play buffers it was loaded with (-1 for no sound)
int hlFontSize(int32_t font);
std::string hlWindowTitle();                // the caption winSetTitle was given last
