// player.h: the fighter: position, speed, hit box, the four weapon slots and the
// experience that pays for weapons. It cannot be destroyed; a collision costs ten
// seconds and makes it blink. updatePlayer moves, fires and draws it each frame.
#pragma once

#include <cstdint>

constexpr int MAX_SLOTS = 4;
constexpr int32_t MAX_LEVEL = 5;
constexpr double PLAYER_START_X = 640.0;
constexpr double PLAYER_START_Y = 660.0;
constexpr double PLAYER_MIN_X = 344.0, PLAYER_MAX_X = 936.0;
constexpr double PLAYER_MIN_Y = 24.0, PLAYER_MAX_Y = 696.0;
constexpr float DIAGONAL_FACTOR = 0.71f;   // single precision on purpose
constexpr int32_t BLINK_FRAMES = 30;
constexpr int32_t TILT_LIMIT = 6;

struct Player {
  double x, y;                     // centre, kept in 344..936 x 24..696
  double speedX, speedY;           // step per frame
  double baseSpeed;                // 5.0, the speed without the speed weapon
  int32_t alive;                   // 1 during a game
  int32_t frameW, frameH;          // one frame of the 3 x 2 sheet
  int32_t hitW, hitH;              // 16 x 40
  int32_t laserHeld;               // 1 while an attached beam is kept alive
  int32_t blinkFrames;             // invincibility frames left
  int32_t hitPenaltyIndex;         // 7: -10 seconds
  int32_t weaponId[MAX_SLOTS];     // weapon type per slot
  int32_t weaponLevel[MAX_SLOTS];  // 1..5
  int32_t slotUsed[MAX_SLOTS];
  int32_t slotCount;
  int32_t exp;                     // spendable experience
  int32_t totalExp;                // experience gained this game
  int32_t contactDamage;           // 10: damage to an enemy that touches the fighter
};

extern Player player;
extern int32_t tilt;  // -6..6: positive while moving left

void updatePlayer();
void resetPlayer();
