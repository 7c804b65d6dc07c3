// game_texts.h: every word the game shows, in its own Japanese and in English,
// with the box each text has to fit. The game reads its texts only through
// gameText(); the command line picks the language once, before the first frame
// (kakera --lang en). The language changes what is drawn, never what is played.
#pragma once

#include <cstdint>

enum Language : int32_t {
  LANG_JA = 0,  // the game's own texts, the default
  LANG_EN = 1,
  LANGUAGE_COUNT = 2,
};

enum TextId : int32_t {
  // Outside the picture: the window caption (and the start-up error box's title)
  // and a line of the on-screen log.
  TEXT_WINDOW_TITLE,
  TEXT_LOG_CANNOT_OPEN_FILE,
  // Title, game over, ending.
  TEXT_TITLE_PROMPT,
  TEXT_GAME_OVER,
  TEXT_ENDING,
  TEXT_TITLE_RECORD_UPPER,  // a route's record: time left (%s seconds), date (%s), the key that plays it back
  TEXT_TITLE_RECORD_LOWER,
  // Pause menu.
  TEXT_PAUSE,
  TEXT_PAUSE_RESUME,
  TEXT_PAUSE_RESUME_KEYS,
  TEXT_PAUSE_TO_TITLE,
  TEXT_PAUSE_TO_TITLE_KEYS,
  // Stage clear and area select.
  TEXT_CLEAR_NEXT_STAGE,
  TEXT_CLEAR_NEXT_AREA,
  TEXT_CLEAR_ALL,
  TEXT_AREA_SELECT,
  TEXT_CONFIRM_PROMPT,  // also on the shop
  // Shop.
  TEXT_SHOP_TITLE,
  TEXT_SHOP_NEXT_STAGE,
  TEXT_EQUIPMENT,
  TEXT_WEAPON_NAME_FRONT_SHOT,
  TEXT_WEAPON_NAME_SIDE_SHOT,
  TEXT_WEAPON_NAME_BACK_3WAY,
  TEXT_WEAPON_NAME_MISSILE,
  TEXT_WEAPON_NAME_ROTATION_BOMB,
  TEXT_WEAPON_NAME_SPEED_UP,
  TEXT_WEAPON_NAME_LASER_BEAM,
  TEXT_WEAPON_ABOUT_FRONT_SHOT,
  TEXT_WEAPON_ABOUT_SIDE_SHOT,
  TEXT_WEAPON_ABOUT_BACK_3WAY,
  TEXT_WEAPON_ABOUT_MISSILE,
  TEXT_WEAPON_ABOUT_ROTATION_BOMB,
  TEXT_WEAPON_ABOUT_SPEED_UP,
  TEXT_WEAPON_ABOUT_LASER_BEAM,
  TEXT_LEVEL_POWER_UP,
  TEXT_LEVEL_BULLET_PLUS,
  TEXT_LEVEL_SPEED_UP,
  TEXT_LEVEL_MAX,
  // Side panels.
  TEXT_PANEL_CONTROLS,
  TEXT_PANEL_HELP_MOVE,
  TEXT_PANEL_HELP_SHOT,
  TEXT_PANEL_HELP_QUIT,
  TEXT_PANEL_TIME_LEFT,
  TEXT_PANEL_EXP,
  TEXT_PANEL_TOTAL_EXP,
  // The texts above that name a key or a button, as they read when the player
  // bound other ones: "%s" stands for the bound key's name, then the pad button's.
  TEXT_BOUND_TITLE_PROMPT,
  TEXT_BOUND_MENU_KEYS,       // the pause menu's two key lines
  TEXT_BOUND_CONFIRM_PROMPT,
  TEXT_BOUND_HELP_MOVE,       // the four keys, then the pad's four
  TEXT_BOUND_HELP_SHOT,
  TEXT_BOUND_HELP_QUIT,
  // The title's way to the options screen, the screen itself and the mute note.
  TEXT_TITLE_OPTIONS,
  TEXT_OPTIONS_HEADING,
  TEXT_OPTIONS_LANGUAGE,
  TEXT_OPTIONS_LANGUAGE_SYSTEM,
  TEXT_OPTIONS_LANGUAGE_JA,
  TEXT_OPTIONS_LANGUAGE_EN,
  TEXT_OPTIONS_MUSIC_VOLUME,
  TEXT_OPTIONS_EFFECTS_VOLUME,
  TEXT_OPTIONS_FULL_SCREEN,
  TEXT_OPTIONS_ON,
  TEXT_OPTIONS_OFF,
  TEXT_OPTIONS_KEY_COLUMN,
  TEXT_OPTIONS_PAD_COLUMN,
  TEXT_OPTIONS_PAD_BUTTON,    // "%s": a pad button's number
  TEXT_ACTION_UP,
  TEXT_ACTION_DOWN,
  TEXT_ACTION_LEFT,
  TEXT_ACTION_RIGHT,
  TEXT_ACTION_SHOOT,
  TEXT_ACTION_START,
  TEXT_ACTION_BACK,
  TEXT_ACTION_HIT_BOXES,
  TEXT_ACTION_QUIT,
  TEXT_OPTIONS_DEFAULTS,
  TEXT_OPTIONS_BACK,
  TEXT_OPTIONS_HELP,
  TEXT_OPTIONS_PRESS_KEY,
  TEXT_OPTIONS_PRESS_PAD_BUTTON,
  TEXT_OPTIONS_NOTHING_PRESSED,
  TEXT_OPTIONS_SWAPPED,       // "%s": the other action's name
  TEXT_OPTIONS_REFUSED_TITLE,
  TEXT_OPTIONS_REFUSED_MUTE,
  TEXT_OPTIONS_REFUSED_FULL_SCREEN,
  TEXT_OPTIONS_REFUSED_UNNAMED,
  TEXT_OPTIONS_DEFAULTS_DONE,
  TEXT_MUTE_ON,
  TEXT_MUTE_OFF,
  TEXT_COUNT,
};

// One text in both languages and the room it is drawn in. "\n" breaks lines.
struct GameText {
  TextId id;             // its own index: the table's order is checked at compile time
  const char* ja;        // the game's own text
  const char* en;        // the same in English
  int32_t fontSize;      // nominal size of the font it is drawn in: 40, 30, 20 or 15 (0: not on the canvas)
  int32_t boxWidth;      // widest line allowed, in canvas pixels at that size (0: not on the canvas)
  int32_t boxLines;      // most lines allowed
};
extern const GameText GAME_TEXTS[TEXT_COUNT];

extern int32_t textLanguage;  // a Language; LANG_JA after a reset

const char* gameText(TextId id);             // the text in the current language ("" for an id outside the table)
// Texts that name a key or a button name the bound ones: the controls module gives
// a function that composes such a text, or answers nullptr for the table's own
// (always so with the default bindings). nullptr: the table's texts only.
using BoundTextFn = const char* (*)(TextId id, Language lang);
void setBoundTexts(BoundTextFn compose);
const char* textIn(Language lang, TextId id);  // the text in a given language ("" outside the tables), bound keys named
int parseLanguage(const char* name);         // "ja" or "en" (either case): a Language; anything else -1
// The language of a locale name (the first set of LC_ALL, LC_MESSAGES, LANG):
// "ja..." Japanese, any other name English, none (nullptr, "") or C / POSIX the
// game's own Japanese.
Language languageOfLocale(const char* locale);
const char* languageName(Language lang);     // "ja", "en"
void resetTexts();                           // back to the game's own Japanese, the table's texts
