// enemy_table.h: everything hostile lives in one 512-slot table: placed enemies,
// wanderers, boss entries and enemy projectiles. Also the bounce cool-downs that
// belong to the slot index.
#pragma once

#include <cstdint>

constexpr int ENEMY_COUNT = 512;
constexpr int32_t BOUNCE_COOLDOWN = 10;

enum EnemyKind : int32_t {
  KIND_NONE = 0,
  KIND_TARGET = 1,      // must be destroyed to clear the stage
  KIND_PROJECTILE = 2,
  KIND_WANDERER = 3,
  KIND_BOSS = 99,
};

// Behaviour states of kinds 1 and 2 (and the two of the wanderers).
enum EnemyStateId : int32_t {
  ENEMY_FREE = 0,     // the slot holds no entry
  ENEMY_START = 1,    // sets up the sway; wanderers: waiting above the screen
  ENEMY_SWAY = 2,     // bobs about the anchor until the hold runs out
  ENEMY_TURN = 3,     // slides sideways while turning half a circle
  ENEMY_SPIN = 4,     // spinner: turns and fires a ring
  ENEMY_HOLD = 5,     // does not move
  ENEMY_DIVE = 6,     // flies to a goal below the screen
  ENEMY_CHASE = 7,    // chaser: homes on the fighter, then leaves downwards
  ENEMY_RETURN = 8,   // flies back up at half size after leaving the bottom
  ENEMY_FLIGHT = 9,   // projectiles: straight flight
  ENEMY_WANDER = 10,  // wanderers: moving and bouncing
};
constexpr int32_t ENEMY_WAITING = ENEMY_START;  // a wanderer's first state

struct EnemySlot {
  double anchorX, anchorY;  // where the entry was placed; sway centre
  double x, y;              // centre
  double vx, vy;            // step per frame
  double targetX, targetY;  // goal of a slide or dive; stage-15 orbit pivot
  double aimDx, aimDy;      // chase vector; offset from the orbit pivot
  double speed;
  double angleDeg;          // heading (sin, cos); state 7: distance to the chase goal
  double angleRad;          // drawing rotation
  double swayPhase;         // sway phase; turn rate; orbit step in radians
  double swayStep;          // phase step; chaser way-out x; stage-15 damage not yet turned
  double swayRateX;         // x wobble rate; sine of the orbit step
  double swayRateY;         // y sway rate; cosine of the orbit step
  double swayAmp;           // sway amplitude; direction of travel; orbit step in degrees
  double scale;             // 0 draws at 1; below 1 drawn darkened
  int32_t state;            // 0 = free
  int32_t kind;             // EnemyKind
  int32_t type;             // enemy type 0..10; projectile type; boss line code
  int32_t image;
  int32_t frames;           // frames side by side in the image
  int32_t frameW, frameH;
  int32_t hitW, hitH;
  int32_t alpha;            // 0..255, the final boss's fade
  int32_t hp;               // projectiles carry -1
  int32_t timer;            // count-down of the current state
  int32_t counter;          // spinner volley delay, chase frames, wanderer respawn delay
  int32_t hitFlash;         // 1 red once, 2 blue glow once
  int32_t safeTimer;        // above 0: no collisions at all
  int32_t dropPattern;      // reward pool 0..4
  int32_t hidden;           // 1 = not drawn
};

extern EnemySlot enemies[ENEMY_COUNT];
extern int32_t pairCooldown[ENEMY_COUNT][ENEMY_COUNT];
extern int32_t shotBounceCooldown[ENEMY_COUNT][512];
extern int32_t playerBounceCooldown[ENEMY_COUNT];

void clearEnemy(int32_t i);   // slot i back to the all-zero record
int32_t findFreeEnemy();      // lowest index whose state is 0, or -1
void rerollSpeed(int32_t i);  // wanderers' random speed by type
void advanceEnemyCounters();  // the frame loop's per-slot countdowns (safeTimer and the bounce tables)
void resetEnemyTable();       // the table emptied (the game reset)
void resetEnemyCooldowns();   // the bounce tables zeroed (tests; the game never does)
