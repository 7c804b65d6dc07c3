// Enemy behaviour: one pass over the table per frame. Targets and projectiles
// run their state machine (start, sway, turn, spin, hold, dive, chase, return,
// flight); wanderers wait above the screen, then wander, bouncing off the side
// walls and off every other entry that is not a projectile. Each entry moved
// here is hit-tested right after its move.
//
// The turn rate and the chase step divide by a distance; when that distance is
// 0 the turn completes at once and the chaser stands still until its next aim,
// so no position, speed or angle can ever become infinite or NaN.
#include "enemy/enemy_behaviour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "enemy/bosses.h"
#include "enemy/broad_phase.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/stage_file.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/heading.h"
#include "kit/kit.h"
#include "player/player.h"
#include "view/assets.h"

namespace {
constexpr double FIELD_LEFT = 320.0;
constexpr double FIELD_RIGHT = 960.0;
constexpr double SCREEN_BOTTOM = 720.0;
constexpr int32_t FIELD_WIDTH = 640;

// Sway (states 1 and 2).
constexpr double SWAY_START_PHASE = 180.0;
constexpr double SWAY_PHASE_STEP = 0.1;
constexpr double SWAY_RATE = 0.25;
constexpr double WOBBLE_PX = 5.0;
constexpr double SWAY_HEIGHT = 180.0;
constexpr double AMP_REF_X = -2560.0, AMP_REF_Y = -540.0;  // swayAmp = atan2(anchorY + 540, anchorX + 2560)
constexpr double WOBBLE_FREE_LEFT = 616.0, WOBBLE_FREE_RIGHT = 664.0;

// Turn (state 3).
constexpr int32_t TURN_TIMER = 999;
constexpr int32_t SLIDE_RANGE = 200;  // 100 either side
constexpr double SLIDE_MIN_X = 344.0, SLIDE_MAX_X = 936.0;
constexpr double HALF_TURN_DEG = 180.0;

// Spin (state 4) and dive (state 6).
constexpr int32_t SPIN_FRAMES = 65;
constexpr double SPIN_STEP_DEG = 6.0;
constexpr int32_t RING_STEP_DEG = 36;
constexpr int32_t SPINNER_FIRST_DELAY = 60;
constexpr int32_t SPINNER_DELAY_EXTRA = 210, SPINNER_DELAY_BASE = 30;
constexpr double SPINNER_FIRE_TOP = 0.0, SPINNER_FIRE_BOTTOM = 620.0;
constexpr int32_t DIVE_RANGE = 100;
constexpr int32_t DIVE_TIMER = 999;

// Chase (state 7).
constexpr int32_t CHASE_FRAMES = 240;
constexpr int32_t REAIM_FRAMES = 20;
constexpr double CHASE_EXIT_Y = 848.0;
constexpr double CHASE_PASSED_Y = 768.0;

// Return (state 8).
constexpr int32_t RETURN_FRAMES = 60;
constexpr double RETURN_STEP_PX = 14.0;
constexpr double RETURN_SCALE = 0.5;
constexpr double REENTRY_Y = -48.0;

// Wanderers.
constexpr int32_t WANDER_HEADING_RANGE = 90, WANDER_HEADING_HALF = 45;
constexpr int32_t WANDER_TIMER = 9999;
constexpr int32_t BOUNCE_JITTER_RANGE = 30, BOUNCE_JITTER_HALF = 15;
constexpr int32_t STAGE_ONE_CROSSING = 25;  // the final stage: wanderers cross once

// The boxes a wanderer may bounce off: every entry in use but projectiles, as it
// stands after its own update this frame (or before it, for the slots still to
// come). Valid while enemyGridOn.
BoxGrid enemyGrid;
bool enemyGridOn = false;

// The boxes as placed in the grid, side by side, so a wanderer's distance test
// reads one small record per candidate rather than two cache lines of its slot.
// Under the grid's own rule (whoever moves an entry places it again) they are the
// slots' current boxes; the wanderer's own record may be stale, and a bounce off
// itself is ruled out after the distance test anyway.
struct PlacedBox {
  double x, y;
  int32_t halfW, halfH;
};
PlacedBox placedBoxes[ENEMY_COUNT];

void placeEnemyBox(int32_t i) {
  const EnemySlot& e = enemies[i];
  if (e.state != ENEMY_FREE && e.kind != KIND_PROJECTILE) {
    placedBoxes[i] = {e.x, e.y, e.hitW / 2, e.hitH / 2};
    enemyGrid.place(i, e.x, e.y, e.hitW / 2, e.hitH / 2);
  } else {
    enemyGrid.remove(i);
  }
}

void placeEveryEnemyBox() {
  enemyGrid.clear();
  for (int32_t i = 0; i < ENEMY_COUNT; ++i)
    if (enemies[i].state != ENEMY_FREE && enemies[i].kind != KIND_PROJECTILE) placeEnemyBox(i);
}

// New heading as off a wall: mirrored with a little jitter, new speed.
void bounce(int32_t i) {
  EnemySlot& e = enemies[i];
  e.angleDeg = -(randUpTo(BOUNCE_JITTER_RANGE) - BOUNCE_JITTER_HALF + e.angleDeg);
  e.angleRad = degToRad(e.angleDeg);
  rerollSpeed(i);
  const HeadingSinCos h = headingSinCos(e.angleDeg);  // of e.angleRad
  e.vx = h.sin * e.speed;
  e.vy = h.cos * e.speed;
}

// Whether the wanderer bounce counts two centres as near on one axis: the distance
// d taken in single precision, truncated toward zero (saturating; a distance that
// is not a number is 0), below the sum of the half sizes. For a whole-number limit
// the truncation changes nothing (trunc(f) < limit exactly when f < limit, for
// f >= 0), so the test is one comparison with no branch to mispredict.
bool singleAxisWithin(double d, int32_t limit) {
  d = std::min(std::max(d, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX));  // NaN stays NaN
  const double f = std::fabs(static_cast<float>(d));
  return !(f >= static_cast<double>(limit)) & (limit > 0);
}

void stepStart(EnemySlot& e) {
  e.swayPhase = SWAY_START_PHASE;
  e.swayStep = SWAY_PHASE_STEP;
  e.swayRateX = e.swayRateY = SWAY_RATE;
  e.swayAmp = std::atan2(e.anchorY - AMP_REF_Y, e.anchorX - AMP_REF_X);
  e.state = ENEMY_SWAY;
}

void stepSway(EnemySlot& e) {
  if (e.timer == 0) e.state = ENEMY_TURN;  // the sway still runs this frame
  e.swayPhase += e.swayStep;
  const double dx = std::cos(e.swayPhase * e.swayRateX) * WOBBLE_PX;
  const double dy = std::sin(e.swayPhase * e.swayRateY) * SWAY_HEIGHT * e.swayAmp;
  if (e.anchorX > WOBBLE_FREE_RIGHT)
    e.x = e.anchorX + dx;
  else if (e.anchorX < WOBBLE_FREE_LEFT)
    e.x = e.anchorX - dx;  // mirrored in the left half
  e.y = e.anchorY + dy;
}

void stepTurn(EnemySlot& e) {
  if (e.timer == 0) {
    e.timer = TURN_TIMER;
    e.targetX = pickGoalInBand(e.x - SLIDE_RANGE / 2, SLIDE_RANGE, SLIDE_MIN_X, SLIDE_MAX_X);
    e.targetY = e.y;
    e.swayAmp = std::atan2(0.0, e.targetX - e.x);
    e.vx = std::cos(e.swayAmp) * e.speed;
    e.vy = std::sin(e.swayAmp) * e.speed;
    e.swayPhase = HALF_TURN_DEG / (std::fabs(e.targetX - e.x) / e.vx);
    // A goal at the current x (or a standing enemy) would turn infinitely fast:
    // the half turn is made in one frame instead.
    if (!std::isfinite(e.swayPhase)) e.swayPhase = e.vx < 0 ? -HALF_TURN_DEG : HALF_TURN_DEG;
  }
  e.x += e.vx;
  e.y += e.vy;
  e.angleDeg += e.swayPhase;
  if (e.angleDeg > HALF_TURN_DEG || e.angleDeg < -HALF_TURN_DEG) e.angleDeg = HALF_TURN_DEG;
  e.angleRad = degToRad(e.angleDeg);
  if (e.angleDeg >= HALF_TURN_DEG || e.angleDeg <= -HALF_TURN_DEG) {
    e.timer = 0;
    if (e.type == 0) {
      e.counter = SPINNER_FIRST_DELAY;
      e.state = ENEMY_DIVE;
    } else if (e.type == 3) {
      e.state = ENEMY_CHASE;
    } else {
      e.state = ENEMY_DIVE;
    }
  }
}

void stepSpin(int32_t i) {
  EnemySlot& e = enemies[i];
  if (e.timer < 1) e.timer = SPIN_FRAMES;
  e.angleDeg += SPIN_STEP_DEG;
  e.angleRad = -degToRad(e.angleDeg);
  if (toInt(e.angleDeg) % RING_STEP_DEG == 0) {
    const int32_t s = spawnEnemyShot(i, 0);
    if (s >= 0) {
      enemies[s].angleDeg = e.angleDeg;
      enemies[s].angleRad = -degToRad(e.angleDeg);
    }
    sndPlay(seEnemyFire, SND_ONCE, 1);
  }
  if (e.timer < 2) {
    e.angleDeg = HALF_TURN_DEG;
    e.angleRad = PI_F;
    e.counter = randUpTo(SPINNER_DELAY_EXTRA) + SPINNER_DELAY_BASE;
    e.state = ENEMY_DIVE;
  }
}

void stepDive(EnemySlot& e) {
  if (e.timer < 1) {
    e.timer = DIVE_TIMER;
    const DiveTarget t = pickDiveTarget(DIVE_RANGE, e.x, e.frameW, e.frameH);
    e.targetX = t.x;
    e.targetY = t.y;
    e.swayAmp = std::atan2(e.targetY - e.y, e.targetX - e.x);
    e.vx = std::cos(e.swayAmp) * e.speed;
    e.vy = std::sin(e.swayAmp) * e.speed;
  }
  e.x += e.vx;
  e.y += e.vy;
  if (e.type == 0 && e.y > SPINNER_FIRE_TOP && e.y < SPINNER_FIRE_BOTTOM) {
    if (e.counter < 1) {
      e.state = ENEMY_SPIN;
      e.timer = 0;
    }
    e.counter -= 1;
  }
}

void stepChase(EnemySlot& e) {
  const int32_t c = e.counter;
  if (c < CHASE_FRAMES && player.alive) {
    if (c % REAIM_FRAMES == 0) {
      const double px = toInt(player.x), py = toInt(player.y);
      e.angleDeg = std::sqrt((e.y - py) * (e.y - py) + (e.x - px) * (e.x - px));
      e.aimDx = px - e.x;
      e.aimDy = py - e.y;
    }
  } else if (c == CHASE_FRAMES || (!player.alive && e.swayStep == 0)) {
    const double gx = randUpTo(FIELD_WIDTH) + FIELD_LEFT;  // a way out through the bottom
    e.swayStep = gx;
    e.angleDeg = std::sqrt((CHASE_EXIT_Y - e.y) * (CHASE_EXIT_Y - e.y) + (gx - e.x) * (gx - e.x));
    e.aimDx = gx - e.x;
    e.aimDy = CHASE_EXIT_Y - e.y;
  }
  // angleDeg holds the distance at the last aim; standing on the aim point
  // means no movement until the next aim.
  if (e.angleDeg != 0 && std::isfinite(e.angleDeg)) {
    e.vx = e.aimDx / e.angleDeg * e.speed;
    e.vy = e.aimDy / e.angleDeg * e.speed;
  } else {
    e.vx = e.vy = 0;
  }
  e.x += e.vx;
  e.y += e.vy;
  if (e.y > CHASE_PASSED_Y) e.swayStep = 0;
  if (e.counter < INT32_MAX) e.counter += 1;
}

void stepReturn(EnemySlot& e) {
  if (e.timer < 1) {
    e.angleDeg = 0;
    e.timer = RETURN_FRAMES;
    e.safeTimer = RETURN_FRAMES;
    e.angleRad = 0;
    e.scale = RETURN_SCALE;
    e.y -= RETURN_STEP_PX;
  } else if (e.timer > 1) {
    e.y -= RETURN_STEP_PX;
  } else {
    e.safeTimer = 0;
    e.angleDeg = HALF_TURN_DEG;
    e.angleRad = PI_F;
    e.scale = 0;
    e.y = REENTRY_Y;
    e.timer = 0;
    if (e.type == 3) {
      e.state = ENEMY_CHASE;
      e.counter = 0;
    } else {
      e.state = ENEMY_DIVE;
    }
  }
}

void stepFlight(EnemySlot& e) {
  if (e.type == 2) {
    e.x += e.vx;
    e.y += e.vy;
  } else {
    const double a = degToRad(e.angleDeg);
    e.x += std::sin(a) * e.speed;
    e.y += std::cos(a) * e.speed;
  }
}

void updateScheduled(int32_t i) {
  EnemySlot& e = enemies[i];
  switch (e.state) {
    case ENEMY_START: stepStart(e); break;
    case ENEMY_SWAY: stepSway(e); break;
    case ENEMY_TURN: stepTurn(e); break;
    case ENEMY_SPIN: stepSpin(i); break;
    case ENEMY_DIVE: stepDive(e); break;
    case ENEMY_CHASE: stepChase(e); break;
    case ENEMY_RETURN: stepReturn(e); break;
    case ENEMY_FLIGHT: stepFlight(e); break;
    default: break;  // hold, and any unknown state: no movement
  }
  testEnemyHits(i);
  if (e.state == ENEMY_FREE) return;  // destroyed by the hit
  if (e.timer > 0) e.timer -= 1;
  if (e.kind == KIND_TARGET) {
    if (e.y > e.frameH + SCREEN_BOTTOM) {  // left through the bottom: fly back up
      e.timer = 0;
      e.state = ENEMY_RETURN;
    }
  } else if (e.y > e.frameH + SCREEN_BOTTOM || e.y < -e.frameH || e.x > e.frameW + FIELD_RIGHT ||
             e.x < FIELD_LEFT - e.frameW) {
    clearEnemy(i);
  }
}

void updateWanderer(int32_t i) {
  EnemySlot& e = enemies[i];
  if (e.state == ENEMY_WAITING && e.timer == 0) {
    e.angleDeg = randUpTo(WANDER_HEADING_RANGE) - WANDER_HEADING_HALF;
    e.angleRad = degToRad(e.angleDeg);
    e.safeTimer = 0;
    rerollSpeed(i);
    e.state = ENEMY_WANDER;
  }
  if (e.state == ENEMY_WANDER) {
    if (e.timer < 1) {
      e.timer = WANDER_TIMER;
      const HeadingSinCos h = headingSinCos(e.angleDeg);  // of e.angleRad
      e.vx = h.sin * e.speed;
      e.vy = h.cos * e.speed;
    }
    e.x += e.vx;
    e.y += e.vy;
  }
  bounceWanderers(i);
  testEnemyHits(i);
  if (e.state == ENEMY_FREE) return;  // destroyed by the hit
  if (e.timer > 0) e.timer -= 1;
  if (e.y > e.frameH + SCREEN_BOTTOM || e.y < -e.frameH) {
    if (stageNo == STAGE_ONE_CROSSING) {
      clearEnemy(i);
    } else {  // back to the top, waiting its own delay again
      e.x = randUpTo(FIELD_WIDTH) + FIELD_LEFT;
      e.state = ENEMY_WAITING;
      e.y = -e.frameH;
      e.timer = e.safeTimer = e.counter;
    }
    return;
  }
  const int32_t h = e.frameW / 2;
  bool touched = false;
  if (e.x - h <= FIELD_LEFT) {
    e.x = h + FIELD_LEFT;
    touched = true;
  }
  if (e.x + h >= FIELD_RIGHT) {
    e.x = FIELD_RIGHT - h;
    touched = true;
  }
  if (touched) bounce(i);
}
}  // namespace

void updateEnemies() {
  beginEnemyPass();
  for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
    const EnemySlot& e = enemies[i];
    if (e.state == ENEMY_FREE) continue;
    if (e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE)
      updateScheduled(i);
    else if (e.kind == KIND_WANDERER)
      updateWanderer(i);
    noteEnemyPlaced(i);  // moved, bounced, re-entered or gone
  }
  endEnemyPass();
}

void beginEnemyPass() {
  beginShotBoxes();
  placeEveryEnemyBox();
  enemyGridOn = true;
}

void endEnemyPass() {
  enemyGridOn = false;
  endShotBoxes();
}

void noteEnemyPlaced(int32_t i) {
  if (enemyGridOn && i >= 0 && i < ENEMY_COUNT) placeEnemyBox(i);
}

void bounceWanderers(int32_t a) {
  if (a < 0 || a >= ENEMY_COUNT) return;
  EnemySlot& ea = enemies[a];
  if (ea.safeTimer != 0 || ea.kind != KIND_WANDERER || ea.state < 1) return;
  // Outside the enemies' pass (a test calling this alone) the grid is made here.
  if (!enemyGridOn) placeEveryEnemyBox();
  // a's box, read again after each bounce (the step back moves it).
  double ax = ea.x, ay = ea.y;
  int32_t halfW = ea.hitW / 2, halfH = ea.hitH / 2;
  // The slots near a, in index order; every test below is free of side effects.
  BoxGrid::Span span = BoxGrid::spanOf(ax, ay, halfW, halfH);
  IndexSet near = enemyGrid.query(span);
  for (int32_t b = near.next(0); b >= 0; b = near.next(b + 1)) {
    const PlacedBox& pb = placedBoxes[b];
    // Both axes decided in one branch (& on the two answers as numbers, not &&).
    if ((static_cast<int>(singleAxisWithin(ax - pb.x, halfW + pb.halfW)) &
         static_cast<int>(singleAxisWithin(ay - pb.y, halfH + pb.halfH))) == 0)
      continue;
    const EnemySlot& eb = enemies[b];
    if (b == a || pairCooldown.at(a, b) >= 1 || eb.state == ENEMY_FREE || eb.kind == KIND_PROJECTILE ||
        eb.safeTimer >= 1)
      continue;
    ea.x -= 2 * ea.vx;  // step back out of the overlap
    ea.y -= 2 * ea.vy;
    bounce(a);
    if (eb.kind == KIND_WANDERER) bounce(b);
    pairCooldown[b][a] = BOUNCE_COOLDOWN;
    pairCooldown[a][b] = BOUNCE_COOLDOWN;
    ax = ea.x;
    ay = ea.y;
    halfW = ea.hitW / 2;
    halfH = ea.hitH / 2;
    // a stepped back: the slots after b again, unless a still touches the same cells
    // (the grid itself does not change during this walk).
    const BoxGrid::Span moved = BoxGrid::spanOf(ax, ay, halfW, halfH);
    if (moved != span) {
      span = moved;
      near = enemyGrid.query(span, b + 1);
    }
  }
}
