// options_screen.h: the options screen, opened from the title with kit button 5
// (S, or LB on a pad): language, volumes, full screen at start and every action's
// key and pad button, each taking effect at once and kept when the screen closes;
// and the short note the M key's mute leaves on screen. The title step calls
// optionsOnTitle first; the frame calls drawMuteNote last.
#pragma once

#include <cstdint>

constexpr int32_t OPTIONS_CAPTURE_FRAMES = 300;  // "press the new key" waits 5 seconds
constexpr int32_t OPTIONS_MESSAGE_FRAMES = 180;  // a swap or a refusal is shown 3 seconds
constexpr int32_t MUTE_NOTE_FRAMES = 120;

enum OptionsRow : int32_t {
  ROW_LANGUAGE = 0,
  ROW_MUSIC_VOLUME,
  ROW_EFFECTS_VOLUME,
  ROW_FULL_SCREEN,
  ROW_FIRST_ACTION,  // one row per Action from here
  ROW_DEFAULTS = ROW_FIRST_ACTION + 9,
  ROW_BACK,
  OPTIONS_ROW_COUNT,
};

enum OptionsCapture : int32_t { CAPTURE_NONE = 0, CAPTURE_KEY = 1, CAPTURE_PAD_BUTTON = 2 };

struct OptionsScreen {
  int32_t open;            // 1 while the screen shows instead of the title
  int32_t row;             // OptionsRow under the cursor
  int32_t capture;         // OptionsCapture: waiting for the new key or pad button
  int32_t captureFrames;   // frames left to press it
  int32_t waitRelease;     // 1: every button must be let go before the next choice
  int32_t message;         // TextId shown under the rows (0: none)
  int32_t messageFrames;   // frames it stays
  char messageArg[64];     // its "%s"
  int32_t mutedSeen;       // sndMuted at the last frame
  int32_t muteNoteFrames;  // frames the mute note stays
};
extern OptionsScreen optionsScreen;
extern int32_t optionsOffered;  // 1: the title offers the screen (not while a game is recorded or played back)

bool optionsOnTitle();  // the title's line naming the screen; the screen itself while open (true: the title waits)
void drawMuteNote();    // after M: "Sound off" or "Sound on" for two seconds
// True from a new key's press until every button is let go: the key just bound
// (Esc, say, to "quit") must not act while it is still held.
bool optionsHoldButtons();
void resetOptionsScreen();
