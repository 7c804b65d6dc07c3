// The names of keys and pad buttons, one table each.
#include "kit/common/key_names.h"

#include <strings.h>

namespace {
// One row of the key table. Lookups scan the rows from the first, so the first row that matches
// wins.
struct KeyRow {
  int key;           // USB HID usage of the key's position
  const char* name;  // the settings file's word and the screens' name
};

// Codes that no row lists, such as 50, 70 to 72, 83, 100 to 223, 227 and 231 and up, have no name.
// keyName returns nullptr for them, and no name ever reads back as one of them.
constexpr KeyRow KEYS[] = {
    {4, "A"}, {5, "B"}, {6, "C"}, {7, "D"}, {8, "E"}, {9, "F"}, {10, "G"}, {11, "H"}, {12, "I"}, {13, "J"},
    {14, "K"}, {15, "L"}, {16, "M"}, {17, "N"}, {18, "O"}, {19, "P"}, {20, "Q"}, {21, "R"}, {22, "S"}, {23, "T"},
    {24, "U"}, {25, "V"}, {26, "W"}, {27, "X"}, {28, "Y"}, {29, "Z"},
    {30, "1"}, {31, "2"}, {32, "3"}, {33, "4"}, {34, "5"}, {35, "6"}, {36, "7"}, {37, "8"}, {38, "9"}, {39, "0"},
    {40, "Return"}, {41, "Escape"}, {42, "Backspace"}, {43, "Tab"}, {44, "Space"}, {45, "-"}, {46, "="},
    {47, "["}, {48, "]"}, {49, "\\"}, {51, ";"}, {52, "'"}, {53, "`"}, {54, ","}, {55, "."}, {56, "/"},
    {57, "Caps Lock"}, {58, "F1"}, {59, "F2"}, {60, "F3"}, {61, "F4"}, {62, "F5"}, {63, "F6"}, {64, "F7"},
    {65, "F8"}, {66, "F9"}, {67, "F10"}, {68, "F11"}, {69, "F12"}, {73, "Insert"}, {74, "Home"},
    {75, "Page Up"}, {76, "Delete"}, {77, "End"}, {78, "Page Down"}, {79, "Right"}, {80, "Left"}, {81, "Down"},
    {82, "Up"}, {84, "Keypad /"}, {85, "Keypad *"}, {86, "Keypad -"}, {87, "Keypad +"}, {88, "Keypad Enter"},
    {89, "Keypad 1"}, {90, "Keypad 2"}, {91, "Keypad 3"}, {92, "Keypad 4"}, {93, "Keypad 5"}, {94, "Keypad 6"},
    {95, "Keypad 7"}, {96, "Keypad 8"}, {97, "Keypad 9"}, {98, "Keypad 0"}, {99, "Keypad ."},
    {224, "Left Ctrl"}, {225, "Left Shift"}, {226, "Left Alt"}, {228, "Right Ctrl"}, {229, "Right Shift"},
    {230, "Right Alt"},
};

struct PadRow {
  const char* word;   // in the settings file
  const char* label;  // on screen: the kit's button numbers, as the game's texts name them
};

// Rows are indexed directly by button number. Row 0 is a blank placeholder, so PAD_BUTTONS[3] is
// button 3, with the word "south" and the label "3".
constexpr PadRow PAD_BUTTONS[PAD_BUTTON_LIMIT] = {
    {nullptr, ""},  {"north", "1"},   {"east", "2"},     {"south", "3"},       {"west", "4"},
    {"lb", "5"},    {"rb", "6"},      {"lt", "7"},       {"rt", "8"},          {"back", "9"},
    {"start", "10"}, {"ls", "11"},    {"rs", "12"},      {"dpad-up", "D-pad ↑"}, {"dpad-down", "D-pad ↓"},
    {"dpad-left", "D-pad ←"}, {"dpad-right", "D-pad →"},
};
}  // namespace

// Linear search by code. For example, keyName(44) gives "Space" and keyName(50) gives nullptr.
const char* keyName(int key) {
  for (const KeyRow& k : KEYS)
    if (k.key == key) return k.name;
  return nullptr;
}

// Names are compared with strcasecmp, so "space", "Space" and "SPACE" all give 44. Returning 0
// means no key, because no row uses code 0.
int keyFromName(const char* name) {
  if (name == nullptr) return 0;
  for (const KeyRow& k : KEYS)
    if (strcasecmp(k.name, name) == 0) return k.key;
  return 0;
}

const char* keyShortName(int key) {
  // Names longer than a line of help has room for, shortened as keyboards print them.
  static constexpr KeyRow SHORT[] = {
      {40, "Enter"},  {41, "Esc"},    {42, "BS"},     {57, "Caps"},   {73, "Ins"},    {75, "PgUp"},
      {76, "Del"},    {78, "PgDn"},   {84, "KP/"},    {85, "KP*"},    {86, "KP-"},    {87, "KP+"},
      {88, "KPEnter"}, {89, "KP1"},   {90, "KP2"},    {91, "KP3"},    {92, "KP4"},    {93, "KP5"},
      {94, "KP6"},    {95, "KP7"},    {96, "KP8"},    {97, "KP9"},    {98, "KP0"},    {99, "KP."},
      {224, "LCtrl"}, {225, "LShift"}, {226, "LAlt"}, {228, "RCtrl"}, {229, "RShift"}, {230, "RAlt"},
  };
  // The short table is tried first, and any key not in it falls back to its full name. So
  // keyShortName(96) is "KP8", but keyShortName(4) is "A".
  for (const KeyRow& k : SHORT)
    if (k.key == key) return k.name;
  return keyName(key);
}

const char* padButtonName(int button) {
  // The range test keeps placeholder row 0 and codes past 16 out: padButtonName(0) and
  // padButtonName(17) both give nullptr.
  return button > 0 && button < PAD_BUTTON_LIMIT ? PAD_BUTTONS[button].word : nullptr;
}

int padButtonFromName(const char* name) {
  if (name == nullptr) return 0;
  // The scan starts at 1 because row 0 has no word to compare against.
  for (int b = 1; b < PAD_BUTTON_LIMIT; ++b)
    if (strcasecmp(PAD_BUTTONS[b].word, name) == 0) return b;
  return 0;
}

const char* padButtonLabel(int button) {
  // An out-of-range button gives "" rather than nullptr, so a screen can print the result without
  // checking it.
  return button > 0 && button < PAD_BUTTON_LIMIT ? PAD_BUTTONS[button].label : "";
}
