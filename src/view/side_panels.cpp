// The two panels beside the play field: controls help on the left; the title
// picture, the remaining time and the experience on the right. Both move together
// with the panel shake. Also the debug overlay of every hit box, which never shakes.
#include "view/side_panels.h"

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/text.h"

namespace {

constexpr int32_t PANEL_CORNER_RADIUS = 10;

struct PanelBox {
  int32_t x1, y1, x2, y2;  // rounded rectangle behind a group of texts
};
constexpr PanelBox PANEL_BOXES[3] = {
    {2, 285, 318, 410},     // left: controls help
    {962, 315, 1278, 410},  // right: remaining time
    {962, 412, 1278, 555},  // right: experience
};

struct HelpLine {
  int32_t x, y;       // top-left corner
  int32_t* font;      // which of the five fonts
  TextId text;
};
constexpr HelpLine HELP_LINES[4] = {
    {10, 295, &font30, TEXT_PANEL_CONTROLS},
    {10, 332, &font20, TEXT_PANEL_HELP_MOVE},
    {10, 357, &font20, TEXT_PANEL_HELP_SHOT},
    {10, 382, &font20, TEXT_PANEL_HELP_QUIT},
};

// Debug overlay enemy types: 99 a boss shield zone, 98 a boss core, 100 and above never outlined.
constexpr int32_t TYPE_SHIELD_ZONE = 99;
constexpr int32_t TYPE_CORE = 98;
constexpr int32_t TYPE_NOT_OUTLINED = 100;

void outlineBox(double cx, double cy, int32_t w, int32_t h, KitColour colour) {
  gfxRect(toInt(cx - w * 0.5), toInt(cy - h * 0.5), toInt(cx + w * 0.5), toInt(cy + h * 0.5), colour, 0, 1.0);
}

// Which enemies the overlay outlines, and in which colour; nullptr for none.
const KitColour* enemyOutlineColour(const EnemySlot& e) {
  if (e.type == TYPE_SHIELD_ZONE) return &colRed;
  if (e.type == TYPE_CORE) return &colLime;
  if (e.type >= TYPE_NOT_OUTLINED) return nullptr;
  if (e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE || e.kind == KIND_WANDERER || e.kind == KIND_BOSS)
    return &colRed;
  return nullptr;
}

}  // namespace

ClockDigits clockDigits(int32_t ms) {
  const int32_t t = ms / 1000;
  const int32_t minutes = t / 60;
  return {minutes, t - minutes * 60, (ms - t * 1000) / 10};
}

void drawSidePanels() {
  const double px = panelOffsetX();
  const double py = panelOffsetY();
  auto at = [](int32_t v, double offset) { return toInt(v + offset); };

  // Without the orange backgrounds the stars show through on the one next-stage frame.
  if (gameState != STATE_NEXT_STAGE) {
    gfxRect(at(0, px), at(0, py), at(320, px), at(720, py), colOrange, 1, 1.0);
    gfxRect(at(960, px), at(0, py), at(1280, px), at(720, py), colOrange, 1, 1.0);
  }
  if (gameState < STATE_STAGE) return;

  for (const PanelBox& b : PANEL_BOXES)
    gfxRoundRect(at(b.x1, px), at(b.y1, py), at(b.x2, px), at(b.y2, py), PANEL_CORNER_RADIUS, PANEL_CORNER_RADIUS,
                 colRaspberry, 1);

  // drawText adds the panel shake itself.
  for (const HelpLine& line : HELP_LINES)
    drawText(line.x, line.y, colBrick, colOrange, *line.font, 0, gameText(line.text), 0);

  gfxDrawImageStretched(at(960, px), at(0, py), at(1280, px), at(160, py), imgTitle, 1);

  const ClockDigits c = clockDigits(remainingMs);
  fontDrawTextEdged(at(1040, px), at(320, py), colOrange, colBrick, font40, "%s", gameText(TEXT_PANEL_TIME_LEFT));
  fontDrawTextEdged(at(1040, px), at(365, py), colOrange, colBrick, font40, "%02d:%02d:%02d", c.minutes, c.seconds,
                    c.hundredths);
  drawText(1040, 415, colBrick, colOrange, font40, 0, gameText(TEXT_PANEL_EXP), 0);
  fontDrawTextEdged(at(1040, px), at(455, py), colOrange, colBrick, font40, "%8d", player.exp);
  fontDrawTextEdged(at(1040, px), at(500, py), colOrange, colBrick, font20, "%s", gameText(TEXT_PANEL_TOTAL_EXP));
  fontDrawTextEdged(at(1120, px), at(530, py), colOrange, colBrick, font20, "%8d", player.totalExp);
}

void drawHitBoxes() {
  if (debugOverlay != 1) return;
  for (const EnemySlot& e : enemies) {
    if (e.state == 0 || e.safeTimer >= 1) continue;
    if (const KitColour* colour = enemyOutlineColour(e)) outlineBox(e.x, e.y, e.hitW, e.hitH, *colour);
  }
  for (const ShotSlot& s : shots) {
    if (s.used == 0) continue;
    if (s.kind == SHOT_LASER)
      gfxRect(toInt(s.beamLeft), toInt(s.beamTop), toInt(s.beamRight), toInt(s.beamBottom), colLime, 0, 1.0);
    else
      outlineBox(s.x, s.y, s.hitW, s.hitH, colLime);
  }
  for (const ItemSlot& item : items)
    if (item.used != 0) outlineBox(item.x, item.y, item.hitW, item.hitH, colLime);
  if (player.alive == 1) outlineBox(player.x, player.y, player.hitW, player.hitH, colLime);
}
