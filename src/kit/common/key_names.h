// key_names.h: the kit's names for the keys and pad buttons a player can bind
// (kit.h's inputBindKey, inputBindPadButton, inputNextKey, inputNextPadButton).
// Keys are numbered by their position on a keyboard as the USB HID usage table
// numbers them (a position, whatever the layout: Z is beside X on a German
// keyboard too); pad buttons are the kit's own numbers 1..16. Names are what the
// settings file holds and what the screens show; both adapters and the game use
// this one table, so a name read from a file means the same key everywhere.
#pragma once

// Keys the kit's default controls use.
constexpr int KEY_A = 4, KEY_C = 6, KEY_D = 7, KEY_F = 9, KEY_M = 16, KEY_Q = 20, KEY_S = 22, KEY_W = 26,
              KEY_X = 27, KEY_Z = 29;
constexpr int KEY_RETURN = 40, KEY_ESCAPE = 41, KEY_SPACE = 44, KEY_F11 = 68;
constexpr int KEY_RIGHT = 79, KEY_LEFT = 80, KEY_DOWN = 81, KEY_UP = 82;
constexpr int KEY_KP_ENTER = 88, KEY_KP_2 = 90, KEY_KP_4 = 92, KEY_KP_6 = 94, KEY_KP_8 = 96;
constexpr int KEY_CODE_LIMIT = 512;  // key codes are 1..511

// Pad buttons: the face buttons by their place (north is Y on an Xbox pad,
// triangle on a PlayStation pad), then shoulders, triggers, Back, Start, the
// stick presses and the four directions of the D-pad.
constexpr int PADB_NORTH = 1, PADB_EAST = 2, PADB_SOUTH = 3, PADB_WEST = 4, PADB_LB = 5, PADB_RB = 6, PADB_LT = 7,
              PADB_RT = 8, PADB_BACK = 9, PADB_START = 10, PADB_LEFT_STICK = 11, PADB_RIGHT_STICK = 12,
              PADB_DPAD_UP = 13, PADB_DPAD_DOWN = 14, PADB_DPAD_LEFT = 15, PADB_DPAD_RIGHT = 16;
constexpr int PAD_BUTTON_LIMIT = 17;  // pad buttons are 1..16

const char* keyName(int key);             // "Z", "Space", "Left Shift", "Keypad 8"...; nullptr for a key without a name
int keyFromName(const char* name);        // the key of a name (letters in either case), 0 for none
const char* keyShortName(int key);        // the name a line of text has room for: "KP8", "LShift", "Esc"...; nullptr likewise
const char* padButtonName(int button);    // "south", "lb", "dpad-up"...: the settings file's words; nullptr outside 1..16
int padButtonFromName(const char* name);  // the button of such a word, 0 for none
const char* padButtonLabel(int button);   // what a screen says: "3" (the kit's button number) or "D-pad ↑"; "" outside
