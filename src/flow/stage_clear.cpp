// The two screens between stages: the stage clear, where the fighter flies off the
// top of the field while the result is announced, and the area select, where the
// player picks the next area's route after a boss stage.
#include "flow/stage_clear.h"

#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/text.h"

int32_t areaCursor;

namespace {

constexpr int32_t LAST_STAGE = 25;
constexpr int32_t ROUTE_LETTERS = 26;  // bits 0..25 of areaFlags name the routes 'A'..'Z'

// Copies of the fighter trailing its fly-out, each further down and darker.
struct TrailCopy {
  int32_t fromFrame;  // first stateFrame the copy is drawn
  double below;       // pixels below the ship
  int32_t tint;       // grey level of the copy
};
constexpr TrailCopy TRAIL_COPIES[2] = {
    {15, 96, 128},
    {30, 192, 64},
};

// The route diagram: a stem and one two-segment branch per option.
struct Segment {
  int32_t x1, y1, x2, y2;
};
constexpr Segment ROUTE_STEM = {600, 360, 640, 360};
constexpr Segment ROUTE_BRANCHES[2][2] = {
    {{640, 360, 640, 310}, {640, 310, 680, 310}},  // upper route, option 0
    {{640, 360, 640, 410}, {640, 410, 680, 410}},  // lower route, option 1
};
constexpr Segment OPTION_FRAMES[2] = {{680, 280, 740, 340}, {680, 380, 740, 440}};
constexpr int32_t OPTION_TEXT_X = 710;
constexpr int32_t OPTION_TEXT_Y[2] = {310, 410};
constexpr double ROUTE_LINE_THICKNESS = 3.0;

void drawFlyingShip(double y) {
  gfxDrawImagePart(toInt(toInt(player.x - player.frameW * 0.5) + worldOffsetX()),
                   toInt(toInt(y - player.frameH * 0.5) + worldOffsetY()), 0, 0, player.frameW, player.frameH,
                   imgFighter, 1, 0, 0);
}

// A route letter as drawn: letters past the alphabet are not printable text.
int32_t printableLetter(int32_t c) { return (c >= 0x20 && c <= 0x7E) ? c : '?'; }

void drawSegment(const Segment& s, KitColour colour, double px, double py) {
  gfxLine(toInt(s.x1 + px), toInt(s.y1 + py), toInt(s.x2 + px), toInt(s.y2 + py), colour, ROUTE_LINE_THICKNESS);
}

// areaFlags moved up by n route places; bits moved past the top are lost.
uint32_t shiftedRoute(uint32_t flags, int32_t n) {
  if (n < 0 || n >= 32) {
    dbgPrint("updateAreaSelect: route shift outside 0..31, no route left\n");
    return 0;
  }
  return flags << n;
}

}  // namespace

char areaLetter() {
  for (int32_t bit = 0; bit < ROUTE_LETTERS; ++bit)
    if (areaFlags & (1u << bit)) return static_cast<char>('A' + bit);
  return 'A';
}

const char* stageClearText(int32_t stage) {
  if (stage == LAST_STAGE) return gameText(TEXT_CLEAR_ALL);
  if (stage % 10 == 5) return gameText(TEXT_CLEAR_NEXT_AREA);
  return gameText(TEXT_CLEAR_NEXT_STAGE);
}

void updateStageClear() {
  drawText(640, 360, colMaroon, colRed, font40, 1, stageClearText(stageNo), 0);
  if (stateFrame == 1) sndPlay(seStageClear, SND_ONCE, 1);

  if (stateFrame >= STAGE_CLEAR_FRAMES) {
    stateFrame = 0;
    if (stageNo == LAST_STAGE) {
      gameState = STATE_NEXT_STAGE;  // which becomes the ending
    } else {
      makeOffers();
      offersEvaluated = 0;
      gameState = STATE_WEAPON_CHOICE;
    }
    return;
  }

  // The ship accelerates upward: half a pixel more every frame.
  player.y -= stateFrame * 0.5;
  drawFlyingShip(player.y);
  for (const TrailCopy& t : TRAIL_COPIES) {
    if (stateFrame < t.fromFrame) continue;
    gfxSetTint(t.tint, t.tint, t.tint);
    drawFlyingShip(player.y + t.below);
    gfxSetTint(255, 255, 255);
  }
}

void updateAreaSelect() {
  const double px = panelOffsetX();
  const double py = panelOffsetY();
  auto at = [](int32_t v, double offset) { return toInt(v + offset); };

  gfxRect(at(340, px), at(150, py), at(940, px), at(500, py), colDarkNavy, 1, 1.0);
  gfxRect(at(340, px), at(250, py), at(940, px), at(460, py), colBlackNavy, 1, 1.0);
  gfxRect(at(340, px), at(150, py), at(940, px), at(500, py), colWhite, 0, 1.0);

  const int32_t letter = areaLetter();
  const int32_t a = stageNo / 10;
  const int32_t options[2] = {printableLetter(letter + a), printableLetter(letter + a + 1)};
  drawText(570, 360, colDarkGray, colGray, font40, 1, "%c", printableLetter(letter));

  if (stateFrame > AREA_SELECT_INPUT_FRAMES) {
    if (isRepeatTick(BTN_UP)) {
      areaCursor -= 1;
      if (areaCursor < 0)
        areaCursor = 0;  // already on the upper route: no sound
      else
        sndPlay(seCursor, SND_ONCE, 1);
    }
    if (isRepeatTick(BTN_DOWN)) {
      areaCursor += 1;
      if (areaCursor > 1)
        areaCursor = 1;  // already on the lower route: no sound
      else
        sndPlay(seCursor, SND_ONCE, 1);
    }
    if (isPressedFresh(BTN_3)) {
      if (areaCursor == 0) areaFlags = shiftedRoute(areaFlags, a);
      if (areaCursor == 1) areaFlags = shiftedRoute(areaFlags, a + 1);
      sndPlay(seDecide, SND_ONCE, 1);
      stateFrame = 0;
      gameState = STATE_NEXT_STAGE;  // the screen still finishes drawing this frame
    }
  }

  const int32_t selected = areaCursor == 1 ? 1 : 0;
  const int32_t other = 1 - selected;
  for (const Segment& s : ROUTE_BRANCHES[other]) drawSegment(s, colDarkGreen, px, py);
  drawSegment(ROUTE_STEM, colLime, px, py);
  for (const Segment& s : ROUTE_BRANCHES[selected]) drawSegment(s, colLime, px, py);

  const Segment& f = OPTION_FRAMES[selected];
  gfxRect(at(f.x1, px), at(f.y1, py), at(f.x2, px), at(f.y2, py), colWhite, 0, 3.0);

  for (int32_t k = 0; k < 2; ++k)
    drawText(OPTION_TEXT_X, OPTION_TEXT_Y[k], colDarkGreen, k == selected ? colLime : colGreen, font40, 1, "%c",
             options[k]);

  drawText(640, 200, colMaroon, colRed, font40, 1, gameText(TEXT_AREA_SELECT), 0);
  drawText(640, 230, colMaroon, colRed, font20, 1, gameText(TEXT_CONFIRM_PROMPT), 0);
}

void resetStageClear() { areaCursor = 0; }
