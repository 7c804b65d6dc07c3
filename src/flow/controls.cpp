// The player's controls. The game reads kit buttons only; this module decides
// which key and pad button set each of them, and what the texts say about it.
#include "flow/controls.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/common/key_names.h"
#include "kit/kit.h"

constexpr ActionInfo ACTIONS[ACTION_COUNT] = {
    {ACTION_UP, "up", 3, KEY_UP, PADB_DPAD_UP, TEXT_ACTION_UP},
    {ACTION_DOWN, "down", 0, KEY_DOWN, PADB_DPAD_DOWN, TEXT_ACTION_DOWN},
    {ACTION_LEFT, "left", 1, KEY_LEFT, PADB_DPAD_LEFT, TEXT_ACTION_LEFT},
    {ACTION_RIGHT, "right", 2, KEY_RIGHT, PADB_DPAD_RIGHT, TEXT_ACTION_RIGHT},
    {ACTION_SHOOT, "shoot", 6, KEY_C, PADB_SOUTH, TEXT_ACTION_SHOOT},
    {ACTION_START, "start", 13, KEY_SPACE, PADB_START, TEXT_ACTION_START},
    {ACTION_BACK, "back", 5, KEY_X, PADB_EAST, TEXT_ACTION_BACK},
    {ACTION_HIT_BOXES, "hitboxes", 7, KEY_A, PADB_WEST, TEXT_ACTION_HIT_BOXES},
    {ACTION_QUIT, "quit", 12, KEY_ESCAPE, PADB_BACK, TEXT_ACTION_QUIT},
};

Controls controls = defaultControls();

namespace {
constexpr bool actionsInOrder() {
  for (int32_t a = 0; a < ACTION_COUNT; ++a)
    if (ACTIONS[a].id != a) return false;
  return true;
}
static_assert(actionsInOrder(), "ACTIONS: one row per Action, in the enum's order");

// Kit buttons no action names, with the key and pad button they keep: button 1
// (Z) and 8 (W) do nothing in the game; 5, 6 and 7 work the title's extras.
struct FixedButton {
  int32_t kitButton;
  int32_t key, pad;
  bool title;  // kept for the title screen: no action may take it
};
constexpr FixedButton FIXED[] = {
    {4, KEY_Z, PADB_NORTH, false}, {8, KEY_S, PADB_LB, true}, {9, KEY_D, PADB_RB, true},
    {10, KEY_Q, PADB_LT, true},    {11, KEY_W, PADB_RT, false},
};

// Key-naming texts: the action each names and its table row with the default keys.
bool isDefault(const Controls& c, Action a) {
  return c.key[a] == ACTIONS[a].defaultKey && c.pad[a] == ACTIONS[a].defaultPad;
}

std::string keyLabel(int32_t key) {
  const char* name = keyShortName(key);
  return name ? name : "-";
}

std::string padLabel(int32_t pad) {
  const char* label = padButtonLabel(pad);
  return label[0] != '\0' ? label : "-";
}

// templ with a and b into the buffer of text id (a frame draws several such texts).
const char* composeWith(TextId id, TextId templ, Language lang, const std::string& a, const std::string& b) {
  static char buffers[TEXT_COUNT][160];
  char* out = buffers[id];
  std::snprintf(out, sizeof buffers[0], textIn(lang, templ), a.c_str(), b.c_str());
  return out;
}

const char* composeOne(const Controls& c, Action a, TextId id, TextId templ, Language lang) {
  if (isDefault(c, a)) return nullptr;
  return composeWith(id, templ, lang, keyLabel(c.key[a]), padLabel(c.pad[a]));
}

// "Move : ↑↓←→ key or D-pad" with the bound ones, as short as the left panel needs:
// one-letter keys side by side ("WSAD"), the keypad's as "KP8246", others with
// slashes; pad buttons by their numbers, the D-pad's by their arrows.
const char* composeMove(const Controls& c, Language lang) {
  constexpr Action ORDER[4] = {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT};  // as "↑↓←→" reads
  constexpr const char* ARROWS[4] = {"↑", "↓", "←", "→"};
  bool keysDefault = true, padsDefault = true, singleLetters = true, keypad = true;
  for (Action a : ORDER) {
    keysDefault = keysDefault && c.key[a] == ACTIONS[a].defaultKey;
    padsDefault = padsDefault && c.pad[a] == ACTIONS[a].defaultPad;
    const std::string label = keyLabel(c.key[a]);
    singleLetters = singleLetters && label.size() == 1;
    keypad = keypad && label.size() == 3 && label.compare(0, 2, "KP") == 0;
  }
  if (keysDefault && padsDefault) return nullptr;
  std::string keys, pads;
  for (int i = 0; i < 4; ++i) {
    const Action a = ORDER[i];
    keys += keysDefault ? ARROWS[i] : (i > 0 && !singleLetters ? "/" : "") + keyLabel(c.key[a]);
    // Arrows side by side, numbers apart: "↑↓←/12".
    const int32_t p = c.pad[a], before = i > 0 ? c.pad[ORDER[i - 1]] : 0;
    const bool arrow = p >= PADB_DPAD_UP, arrowBefore = before >= PADB_DPAD_UP;
    pads += (i > 0 && !(arrow && arrowBefore) ? "/" : "") + (arrow ? std::string(ARROWS[p - PADB_DPAD_UP]) : padLabel(p));
  }
  if (padsDefault) pads = "D-pad";
  if (keypad && !keysDefault) {  // the numeric keypad's four: "KP8246"
    keys = "KP";
    for (Action a : ORDER) keys += keyLabel(c.key[a])[2];
  }
  return composeWith(TEXT_PANEL_HELP_MOVE, TEXT_BOUND_HELP_MOVE, lang, keys, pads);
}

const char* boundTextInForce(TextId id, Language lang) { return composeBoundText(controls, id, lang); }
}  // namespace

Controls defaultControls() {
  Controls c{};
  for (const ActionInfo& a : ACTIONS) {
    c.key[a.id] = a.defaultKey;
    c.pad[a.id] = a.defaultPad;
  }
  return c;
}

void applyControls() {
  for (const ActionInfo& a : ACTIONS) {
    inputBindKey(a.kitButton, controls.key[a.id]);
    inputBindPadButton(a.kitButton, controls.pad[a.id]);
  }
  for (const FixedButton& f : FIXED) {
    bool keyTaken = false, padTaken = false;
    for (const ActionInfo& a : ACTIONS) {
      keyTaken = keyTaken || controls.key[a.id] == f.key;
      padTaken = padTaken || controls.pad[a.id] == f.pad;
    }
    inputBindKey(f.kitButton, keyTaken ? 0 : f.key);
    inputBindPadButton(f.kitButton, padTaken ? 0 : f.pad);
  }
  setBoundTexts(boundTextInForce);
}

BindResult bindingRefusal(bool pad, int32_t code) {
  if (pad ? padButtonName(code) == nullptr : keyName(code) == nullptr) return BIND_REFUSED_UNNAMED;
  for (const FixedButton& f : FIXED)
    if (f.title && code == (pad ? f.pad : f.key)) return BIND_REFUSED_TITLE;
  if (!pad && code == KEY_M) return BIND_REFUSED_MUTE;
  if (!pad && code == KEY_F11) return BIND_REFUSED_FULL_SCREEN;
  return BIND_DONE;
}

BindResult bindControl(Controls* c, Action action, bool pad, int32_t code, Action* other) {
  const BindResult refusal = bindingRefusal(pad, code);
  if (refusal != BIND_DONE) return refusal;
  int32_t* table = pad ? c->pad : c->key;
  if (table[action] == code) return BIND_DONE;
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    if (a == action || table[a] != code) continue;
    table[a] = table[action];
    table[action] = code;
    if (other) *other = static_cast<Action>(a);
    return BIND_SWAPPED;
  }
  table[action] = code;
  return BIND_DONE;
}

const char* composeBoundText(const Controls& c, TextId id, Language lang) {
  switch (id) {
    case TEXT_TITLE_PROMPT: return composeOne(c, ACTION_START, id, TEXT_BOUND_TITLE_PROMPT, lang);
    case TEXT_PAUSE_RESUME_KEYS: return composeOne(c, ACTION_START, id, TEXT_BOUND_MENU_KEYS, lang);
    case TEXT_PAUSE_TO_TITLE_KEYS: return composeOne(c, ACTION_BACK, id, TEXT_BOUND_MENU_KEYS, lang);
    case TEXT_CONFIRM_PROMPT: return composeOne(c, ACTION_SHOOT, id, TEXT_BOUND_CONFIRM_PROMPT, lang);
    case TEXT_PANEL_HELP_MOVE: return composeMove(c, lang);
    case TEXT_PANEL_HELP_SHOT: return composeOne(c, ACTION_SHOOT, id, TEXT_BOUND_HELP_SHOT, lang);
    case TEXT_PANEL_HELP_QUIT: return composeOne(c, ACTION_QUIT, id, TEXT_BOUND_HELP_QUIT, lang);
    default: return nullptr;
  }
}

void resetControls() {
  controls = defaultControls();
  setBoundTexts(nullptr);
}
