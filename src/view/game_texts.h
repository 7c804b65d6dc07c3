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
const char* textIn(Language lang, TextId id);  // the text in a given language ("" outside the tables)
int parseLanguage(const char* name);         // "ja" or "en": a Language; anything else -1
const char* languageName(Language lang);     // "ja", "en"
void resetTexts();                           // back to the game's own Japanese
