// controls.h: the player's controls: which key and which pad button does each
// action, handing them to the kit (which turns them into the kit buttons the game
// reads, so play and replays never see a binding), the rules a new binding must
// keep, and the texts that name the bound keys. Called by the settings (at start
// and when they change) and by the options screen.
#pragma once

#include <cstdint>

#include "view/game_texts.h"

enum Action : int32_t {
  ACTION_UP = 0,
  ACTION_DOWN,
  ACTION_LEFT,
  ACTION_RIGHT,
  ACTION_SHOOT,      // also confirms
  ACTION_START,      // also pauses
  ACTION_BACK,       // back to the title from the pause menu
  ACTION_HIT_BOXES,  // the hit-box overlay
  ACTION_QUIT,
  ACTION_COUNT,
};

struct ActionInfo {
  Action id;           // its own index
  const char* word;    // in the settings file: key_<word>, pad_<word>
  int32_t kitButton;   // the kit button (bit index of inputPad1) it sets
  int32_t defaultKey;  // key_names.h key
  int32_t defaultPad;  // key_names.h pad button
  TextId name;         // its name on the options screen
};
extern const ActionInfo ACTIONS[ACTION_COUNT];

struct Controls {
  int32_t key[ACTION_COUNT];  // key of each action (0: none)
  int32_t pad[ACTION_COUNT];  // pad button of each action (0: none)
  bool operator==(const Controls&) const = default;
};

Controls defaultControls();
extern Controls controls;  // the controls in force

// Gives controls to the kit: every action's key and pad button; the kit buttons no
// action names keep their own keys (S, D, Q on the title), and lose those an action
// took. Also makes the key-naming texts name the bound keys.
void applyControls();

enum BindResult : int32_t {
  BIND_DONE = 0,          // bound (or it was bound already)
  BIND_SWAPPED,           // bound; the action that had it took this action's old one
  BIND_REFUSED_TITLE,     // a key or button kept for the title screen (options, records)
  BIND_REFUSED_MUTE,      // M
  BIND_REFUSED_FULL_SCREEN,  // F11
  BIND_REFUSED_UNNAMED,   // a key or button the settings file could not name
};
// Binds a key (pad false) or pad button (pad true) to an action in *c, swapping
// with the action that had it; *other (when given) names that action.
BindResult bindControl(Controls* c, Action action, bool pad, int32_t code, Action* other);
// Why a key or pad button cannot be bound (BIND_DONE when it can).
BindResult bindingRefusal(bool pad, int32_t code);

// A key-naming text in the bindings of c (nullptr: the table's own, as with defaults).
const char* composeBoundText(const Controls& c, TextId id, Language lang);

void resetControls();  // the defaults, the table's texts (the kit is left as it is)
