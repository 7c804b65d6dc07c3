// The fighter: moved by the pad, banked by tilt, fires through the weapons and is
// drawn from a 3 x 2 sheet (columns straight, banking left, banking right; the
// rows alternate every 10 frames).
#include "player/player.h"

#include "flow/game_math.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "view/assets.h"

Player player;
int32_t tilt;

namespace {

constexpr int32_t BANK_COLUMN_TILT = 2;     // |tilt| from which the banking picture is shown
constexpr int32_t ROW_SWITCH_FRAMES = 10;   // each sheet row is shown this many frames
constexpr int32_t COLUMN_STRAIGHT = 0, COLUMN_LEFT = 1, COLUMN_RIGHT = 2;

bool bothDown(uint32_t down, uint32_t a, uint32_t b) { return (down & a) != 0 && (down & b) != 0; }

// The fighter's diagonal factor: 0.71 widened from single precision, so a step at
// speed 10 is 7.0999998 pixels, as the game has always flown.
double diagonalFactor(uint32_t down) {
  const bool diagonal = bothDown(down, BTN_UP, BTN_RIGHT) || bothDown(down, BTN_DOWN, BTN_LEFT) ||
                        bothDown(down, BTN_DOWN, BTN_RIGHT) || bothDown(down, BTN_UP, BTN_LEFT);
  return diagonal ? static_cast<double>(DIAGONAL_FACTOR) : 1.0;
}

// Letting go of the shot button detaches every attached beam, which flies on.
void releaseLaser() {
  for (auto& s : shots)
    if (s.used != 0 && s.kind == SHOT_LASER && s.link >= 1) s.link = 0;
  weaponCooldown[WPN_LASER_BEAM] = LASER_COOLDOWN_FRAMES;
  player.laserHeld = 0;
}

}  // namespace

void updatePlayer() {
  const uint32_t down = input.current;
  const double f = diagonalFactor(down);

  if (down & BTN_UP) {
    player.y -= f * player.speedY;
    if (player.y < PLAYER_MIN_Y) player.y = PLAYER_MIN_Y;
  }
  if (down & BTN_DOWN) {
    player.y += f * player.speedY;
    if (player.y > PLAYER_MAX_Y) player.y = PLAYER_MAX_Y;
  }

  if (down & BTN_LEFT) {
    player.x -= f * player.speedX;
    if (player.x < PLAYER_MIN_X) player.x = PLAYER_MIN_X;
    if (tilt <= TILT_LIMIT - 1) tilt += 1;
  } else if (tilt > 0) {
    tilt -= 1;
  }
  if (down & BTN_RIGHT) {
    player.x += f * player.speedX;
    if (player.x > PLAYER_MAX_X) player.x = PLAYER_MAX_X;
    if (tilt >= -(TILT_LIMIT - 1)) tilt -= 1;
  } else if (tilt < 0) {
    tilt += 1;
  }

  if (down & BTN_3)
    fireWeapons();
  else if (player.laserHeld == 1)
    releaseLaser();

  const int32_t column = tilt >= BANK_COLUMN_TILT ? COLUMN_LEFT : tilt <= -BANK_COLUMN_TILT ? COLUMN_RIGHT : COLUMN_STRAIGHT;

  // Two frames shown, two hidden while invincible.
  if (player.blinkFrames > 0) player.blinkFrames -= 1;
  const int32_t phase = player.blinkFrames % 4;
  if (phase == 2 || phase == 3) return;
  if (player.alive != 1) return;

  const int32_t row = (stateFrame % (2 * ROW_SWITCH_FRAMES)) < ROW_SWITCH_FRAMES ? 0 : 1;
  const double sx = objectOffsetX(SHAKE_PLAYER, 0);
  const double sy = objectOffsetY(SHAKE_PLAYER, 0);
  gfxDrawImagePart(toInt(toInt(player.x - player.frameW * 0.5) + sx), toInt(toInt(player.y - player.frameH * 0.5) + sy),
                   column * player.frameW, row * player.frameH, player.frameW, player.frameH, imgFighter, 1, 0, 0);
}

void resetPlayer() {
  player = {};
  tilt = 0;
}
