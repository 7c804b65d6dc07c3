// screen_view.h: what a person sees on the screen in one frame, and nothing more:
// the screen that is showing, the sprites drawn in the play field (where, how
// large, what they look like), the items with the value printed on them, the
// fighter, the clock and the panels, the shop's cards and the cursors.
//
// The modelled players (modelled_player.h) decide from a history of these views
// alone. This header includes no header of the game, so a player built on it
// cannot name the game's tables: the random numbers, the stage files' entries
// still above the screen, the timers, hit points and states of the enemies are
// out of its reach. look.h is the one place that copies the tables into a view,
// and it copies only what the frame draws.
#pragma once

#include <cstdint>

namespace sim {

// Buttons a modelled player presses (the game's bits, checked in look.h).
constexpr uint32_t VIEW_UP = 0x0001, VIEW_DOWN = 0x0002, VIEW_LEFT = 0x0004, VIEW_RIGHT = 0x0008;
constexpr uint32_t VIEW_FIRE = 0x0040;     // button 3: fire, and confirm on the screens
constexpr uint32_t VIEW_START = 0x2000;    // button 10: the title's start

enum ViewScreen : int { SCREEN_OTHER = 0, SCREEN_TITLE, SCREEN_PLAY, SCREEN_SHOP, SCREEN_AREA_SELECT };

// How a sprite in the play field looks to a person.
enum SpriteLook : int {
  LOOK_ENEMY = 0,   // an enemy that came down from the top
  LOOK_WANDERER,    // a drifting wanderer
  LOOK_SHOT,        // an enemy's shot
  LOOK_BOSS_BODY,   // the boss's body
  LOOK_BOSS_CORE,   // the first boss's core
  LOOK_BOSS_SHIELD  // the first boss's shields around the core
};

constexpr int VIEW_MAX_SPRITES = 512;
constexpr int VIEW_MAX_ITEMS = 64;
constexpr int VIEW_MAX_CARDS = 8;
constexpr int VIEW_SLOTS = 4;

struct SeenSprite {
  int32_t id;        // which object it is, from one frame to the next (a person follows it with the eye)
  int32_t look;      // SpriteLook
  int32_t picture;   // which picture it is drawn with
  double x, y;       // centre on the screen
  double w, h;       // the solid part of the picture
  bool darkened;     // drawn darkened (not yet at full size)
};

struct SeenItem {
  int32_t id;
  double x, y, w, h;
  double worth;      // the value printed on it: seconds, or experience / 200; below 0 a loss
};

struct SeenCard {
  int32_t weaponId;  // the weapon pictured on the card
  int32_t cost;      // the price printed on it
  bool open;         // can still be taken (not sold, not closed)
};

struct ScreenView {
  int32_t screen = SCREEN_OTHER;
  bool acceptsInput = false;  // the screen has stopped animating in and answers buttons
  int32_t stage = 0;          // stage number shown (11..15, 21..25)

  // The fighter and the play field.
  double fighterX = 0, fighterY = 0;
  double fighterSpeed = 0;    // pixels a frame along an axis (a player feels it)
  double diagonal = 0.71;     // diagonal steps are this much shorter
  double fieldMinX = 0, fieldMaxX = 0, fieldMinY = 0, fieldMaxY = 0;  // where the fighter can go
  bool blinking = false;      // just hit: the fighter blinks

  int32_t spriteCount = 0;
  SeenSprite sprites[VIEW_MAX_SPRITES];
  int32_t itemCount = 0;
  SeenItem items[VIEW_MAX_ITEMS];

  // The panels.
  int32_t clockMs = 0;        // the clock's remaining time
  int32_t exp = 0;            // experience to spend
  int32_t slotWeapon[VIEW_SLOTS] = {};  // the equipment panel: weapon and level per slot (level 0: empty)
  int32_t slotLevel[VIEW_SLOTS] = {};

  // The shop and the area select.
  int32_t cardCount = 0;
  SeenCard cards[VIEW_MAX_CARDS];
  int32_t cardCursor = 0;
  int32_t choiceRow = 0;      // 0 the cards, 1 the NEXT STAGE button
  int32_t areaCursor = 0;     // 0 the upper route, 1 the lower
};

}  // namespace sim
