// Floating texts: every gain or loss of time or experience is shown twice for a
// second, a small number rising from the fighter and a large one rising beside the
// matching value of the right panel.
#include "view/popups.h"

#include "flow/game_math.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "player/player.h"
#include "view/assets.h"

PopupText popups[POPUP_COUNT];

namespace {

// Amounts by index: seconds for 0..8, experience points for 9..32.
constexpr int32_t REWARD_VALUES[REWARD_VALUE_COUNT] = {
    1,     3,     5,     7,     10,    15,    20,                                    // 0..6 time gained
    -10,   -20,                                                                     // 7..8 time lost
    50,    100,   200,   300,   500,   800,   1000,  2000,  3000,  4000, 5000,      // 9..19 experience gained
    -500,  -1000, -1500, -2000, -2500, -3000, -4000, -5000, -6000, -7000, -8000,   // 20..30 experience lost
    -9000, -10000,                                                                  // 31..32
};

// Where each kind of index begins; an index belongs to the last kind whose first index it reaches.
constexpr int32_t FIRST_INDEX_OF_KIND[4] = {0, 7, 9, 20};

// An index outside the table is shown as an experience gain: its value is 0, and
// a neutral "0" beside the experience says the least that could mislead.
constexpr int32_t KIND_OF_UNKNOWN_INDEX = POPUP_EXP_GAIN;

struct PopupStyle {
  const char* format;             // the text of both copies
  const KitColour* mainColour;    // both copies' text
  const KitColour* smallShadow;   // shadow of the small text at the fighter
  const KitColour* largeShadow;   // shadow of the large text in the panel
  int32_t largeY;                 // top of the large text: beside the time (360) or the experience (455)
  bool showSmall;                 // false: only the large text is shown
};

constexpr PopupStyle POPUP_STYLES[4] = {
    {"%dsec", &colLime, &colGreen, &colDarkGreen, 360, true},    // POPUP_TIME_GAIN
    {"%dsec", &colRed, &colMaroon, &colDarkMaroon, 360, true},   // POPUP_TIME_LOSS
    {"%d", &colBlue, &colNavy, &colDarkNavy, 455, true},         // POPUP_EXP_GAIN
    {"%d", &colRed, &colMaroon, &colDarkMaroon, 455, false},     // POPUP_EXP_LOSS
};

constexpr int32_t HUD_TEXT_X = 1040;   // left edge of the panel values the large text sits beside
constexpr double SMALL_TEXT_RISE = 10;  // the small text starts this far above the fighter's centre
constexpr int32_t HOLD_EVERY_FRAMES = 30;  // the texts hold still when the timer is a multiple of this

const PopupStyle& styleOf(int32_t kind) {
  if (kind < POPUP_TIME_GAIN || kind > POPUP_EXP_LOSS) kind = KIND_OF_UNKNOWN_INDEX;
  return POPUP_STYLES[kind];
}

}  // namespace

int32_t rewardValue(int32_t index) {
  if (index < 0 || index >= REWARD_VALUE_COUNT) return 0;
  return REWARD_VALUES[index];
}

int32_t popupKind(int32_t index) {
  if (index < 0 || index >= REWARD_VALUE_COUNT) return KIND_OF_UNKNOWN_INDEX;
  int32_t kind = POPUP_TIME_GAIN;
  for (int32_t k = 0; k < 4; ++k)
    if (index >= FIRST_INDEX_OF_KIND[k]) kind = k;
  return kind;
}

void spawnPopup(int32_t index) {
  if (index < 0 || index >= REWARD_VALUE_COUNT) dbgPrint("spawnPopup: reward index outside 0..32, shown as 0\n");
  PopupText* p = nullptr;
  for (auto& entry : popups)
    if (entry.active == 0) {
      p = &entry;
      break;
    }
  if (!p) return;  // a full table drops the text; the caller applies the amount anyway
  p->active = 1;
  p->index = index;
  p->value = rewardValue(index);
  p->kind = popupKind(index);
  const PopupStyle& s = styleOf(p->kind);
  // The small text is measured in font10 but drawn in font20: it starts left of the
  // fighter's centre by half its font10 width.
  const int32_t w10 = fontTextWidth(font10, s.format, p->value);
  const int32_t w40 = fontTextWidth(font40, s.format, p->value);
  p->x = toInt(player.x - w10 * 0.5);
  p->y = toInt(player.y - SMALL_TEXT_RISE);
  p->hudX = HUD_TEXT_X + w40 / 2;
  p->hudY = s.largeY;
  p->timer = POPUP_LIFE;
}

void updatePopups() {
  const double wx = worldOffsetX();
  const double wy = worldOffsetY();
  for (auto& p : popups) {
    if (p.active == 0) continue;
    const PopupStyle& s = styleOf(p.kind);
    if (s.showSmall) {
      fontDrawText(toInt(p.x + 1 + wx), toInt(p.y + 1 + wy), *s.smallShadow, font20, s.format, p.value);
      fontDrawText(toInt(p.x + wx), toInt(p.y + wy), *s.mainColour, font20, s.format, p.value);
    }
    fontDrawText(toInt(p.hudX + 1 + wx), toInt(p.hudY + 1 + wy), *s.largeShadow, font40, s.format, p.value);
    fontDrawText(toInt(p.hudX + wx), toInt(p.hudY + wy), *s.mainColour, font40, s.format, p.value);
    if (p.timer % HOLD_EVERY_FRAMES != 0) {
      p.y -= 1;
      p.hudY -= 1;
    }
    p.timer -= 1;
    if (p.timer <= 0) p = {};
  }
}

void resetPopups() {
  for (auto& p : popups) p = {};
}
