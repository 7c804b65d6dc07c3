// autoplayer.h: the input sources of the simulator that are not replays: the
// autoplayer (plays like a reasonable human), the monkey (random buttons with some
// persistence, yet it starts the game and gets through the screens) and the idle
// player (starts the game and then never touches a button).
//
// All three read the game's tables after a frame and return the game buttons
// (BTN_* bits) to hold during the next one. They never write a table and never
// draw from the kit's random numbers, which belong to the game: the monkey has a
// generator of its own, seeded from the game seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/stage_clear.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "player/weapons.h"
#include "card_wish.h"
#include "dodge_planner.h"
#include "sim_common.h"
#include "view/popups.h"

namespace sim {

enum InputMode : int { INPUT_AUTO = 0, INPUT_MONKEY, INPUT_IDLE, INPUT_REPLAY, INPUT_SKILLED, INPUT_NOVICE };

inline const char* inputModeName(int m) {
  switch (m) {
    case INPUT_AUTO: return "auto";
    case INPUT_MONKEY: return "monkey";
    case INPUT_IDLE: return "idle";
    case INPUT_SKILLED: return "skilled";
    case INPUT_NOVICE: return "novice";
    default: return "replay";
  }
}

// The title takes button 10 from its 30th frame on, as a new press.
inline uint32_t titlePress(uint32_t last) {
  if (gameState == STATE_TITLE && stateFrame + 1 >= TITLE_ACCEPT_FRAMES && !(last & BTN_10)) return BTN_10;
  return 0;
}

// ---------------------------------------------------------------------------
// The autoplayer.
// ---------------------------------------------------------------------------

constexpr int AUTO_HORIZON_FRAMES = 30;  // how far ahead threats are predicted
constexpr int AUTO_MENU_GAP_FRAMES = 11; // release time between two menu presses (the lock-out is 10)
constexpr double AUTO_MARGIN = 3.0;      // pixels of safety added to every hit box
constexpr double AUTO_HOME_Y = 630.0;    // where the fighter likes to fly
constexpr double AUTO_HIGHEST_Y = 540.0; // it climbs no higher to shorten its shots' way
constexpr double AUTO_SHOT_GAP = 320.0;  // how far below a target it likes to be
constexpr double FIGHTER_HALF_W = 8.0, FIGHTER_HALF_H = 20.0;  // half of the 16 x 40 hit box

static_assert(WISH_WEAPON_TYPES == WEAPON_TYPE_COUNT && WISH_MAX_LEVEL == MAX_LEVEL && WISH_FRONT_SHOT == WPN_FRONT_SHOT,
              "card_wish.h follows the weapon catalogue");

inline int32_t ownedLevel(int32_t weaponId) {
  for (int s = 0; s < MAX_SLOTS; ++s)
    if (player.slotUsed[s] == 1 && player.weaponId[s] == weaponId) return player.weaponLevel[s];
  return 0;
}

inline int usedSlots() {
  int n = 0;
  for (int s = 0; s < MAX_SLOTS; ++s) n += player.slotUsed[s] == 1;
  return n;
}

// The card the autoplayer buys next, or -1 for none (go to the next stage).
inline int chooseCard() {
  int best = -1, bestWish = 0;
  for (int k = 0; k < OFFER_CARD_COUNT && k < offerCount; ++k) {
    const OfferCard& c = offerCards[k];
    if (c.state != OFFER_NEW) continue;
    if (player.exp < -c.cost) continue;
    int32_t lvl = ownedLevel(c.weaponId);
    if (lvl == 0 && usedSlots() >= MAX_SLOTS) continue;
    int w = cardWish(c.weaponId, lvl);
    if (w > bestWish) {
      bestWish = w;
      best = k;
    }
  }
  return best;
}

struct AutoPlayer {
  char route = 'B';
  uint32_t last = 0;      // buttons of the previous frame
  int menuWait = 0;       // frames to wait before the next menu press
  // Positions seen at the previous decision, to estimate how each entry moves.
  struct Seen {
    double x, y;
    int32_t state, kind, type;
  };
  Seen seen[ENEMY_COUNT] = {};
  int32_t seenStage = -1;

  uint32_t next() {
    uint32_t b = decide();
    remember();
    last = b;
    return b;
  }

 private:
  uint32_t menuPress(uint32_t button) {
    if (menuWait > 0) {
      --menuWait;
      return 0;
    }
    if (button) menuWait = AUTO_MENU_GAP_FRAMES;
    return button;
  }

  uint32_t decide() {
    switch (gameState) {
      case STATE_TITLE:
        return titlePress(last);
      case STATE_STAGE:
      case STATE_BOSS_STAGE:
        menuWait = 0;
        return play();
      case STATE_WEAPON_CHOICE:
        if (stateFrame < AREA_SELECT_INPUT_FRAMES + 2 || offerCount <= 0) return 0;
        return menuPress(shop());
      case STATE_AREA_SELECT: {
        if (stateFrame < AREA_SELECT_INPUT_FRAMES + 2) return 0;
        int want = route == 'C' ? 1 : 0;
        if (areaCursor < want) return menuPress(BTN_DOWN);
        if (areaCursor > want) return menuPress(BTN_UP);
        return menuPress(BTN_3);
      }
      default:
        return 0;  // clear, game over, ending and the one-frame states: hands off
    }
  }

  uint32_t shop() {
    int k = chooseCard();
    if (k < 0) {
      if (choiceRow != 1) return BTN_DOWN;
      return BTN_3;  // NEXT STAGE
    }
    if (choiceRow != 0) return BTN_UP;
    if (cardCursor < k) return BTN_RIGHT;
    if (cardCursor > k) return BTN_LEFT;
    return BTN_3;
  }

  void remember() {
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      seen[i] = {e.x, e.y, e.state, e.kind, e.type};
    }
    seenStage = stageNo;
  }

  // Step per frame of entry i: exact for flying projectiles, otherwise what it
  // moved since the previous frame.
  void velocityOf(int i, double* vx, double* vy) const {
    const EnemySlot& e = enemies[i];
    *vx = *vy = 0;
    if (e.kind == KIND_PROJECTILE && e.state == 9) {
      if (e.type == 2) {
        *vx = e.vx;
        *vy = e.vy;
      } else {
        double a = e.angleDeg * 3.1415927410125732 / 180.0;
        *vx = std::sin(a) * e.speed;
        *vy = std::cos(a) * e.speed;
      }
      return;
    }
    if (e.kind == KIND_WANDERER && e.state == 10) {
      *vx = e.vx;
      *vy = e.vy;
      return;
    }
    const Seen& s = seen[i];
    if (seenStage != stageNo || s.state == 0 || s.kind != e.kind || s.type != e.type) return;
    double dx = e.x - s.x, dy = e.y - s.y;
    if (std::fabs(dx) > 30 || std::fabs(dy) > 30) return;  // a jump (re-entry, respawn), not a motion
    *vx = dx;
    *vy = dy;
  }

  // Can entry i touch the fighter (the rules of the hit test), ignoring safeTimer?
  static bool touches(const EnemySlot& e) {
    if (e.state == 0) return false;
    if ((e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE || e.kind == KIND_WANDERER) && e.state >= 1) return true;
    if (e.kind != KIND_BOSS) return false;
    if (stageNo == 15) return (e.type == 98 || e.type == 99) && e.state != 3;
    if (stageNo / 10 >= 2) return !(stageNo == 25 && e.state == 99);
    return false;
  }

  // Where the fighter wants to be, ignoring danger: under its target, close
  // enough below it that the slow front shot does not take long to climb.
  double goalX(double* wantY) const {
    *wantY = AUTO_HOME_Y;
    const double px = player.x, py = player.y;
    int best = -1;
    double bestScore = 1e18;
    auto consider = [&](int i, double weight) {
      const EnemySlot& e = enemies[i];
      double score = (std::fabs(e.x - px) + 0.5 * std::fabs(py - e.y)) * weight;
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    };
    // Bosses: the stage-15 core; the final boss while it can be hurt.
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state == 0 || e.kind != KIND_BOSS) continue;
      if (stageNo == 15 && e.type == 98 && e.state != 3) consider(i, 1.0);
      if (stageNo == 25 && i == 0 && e.state == 3 && e.safeTimer == 0) consider(i, 1.0);
    }
    // Targets on the screen, then wanderers.
    if (best < 0)
      for (int i = 0; i < ENEMY_COUNT; ++i) {
        const EnemySlot& e = enemies[i];
        if (e.state < 1 || e.safeTimer > 0 || e.hidden) continue;
        if (e.y < -30 || e.y > py - 50) continue;
        if (e.kind == KIND_TARGET) consider(i, 1.0);
        else if (e.kind == KIND_WANDERER && e.state == 10) consider(i, 3.0);
      }
    if (best >= 0) {
      double y = enemies[best].y + enemies[best].hitH / 2 + AUTO_SHOT_GAP;
      *wantY = y < AUTO_HIGHEST_Y ? AUTO_HIGHEST_Y : y > AUTO_HOME_Y ? AUTO_HOME_Y : y;
    }
    if (best >= 0 && stageNo == 15 && enemies[best].kind == KIND_BOSS && enemies[best].state == 2) {
      // The circling boss: turn its core about the pivot, frame by frame, until
      // a front shot fired now would meet it; stand under that point.
      const EnemySlot& e = enemies[best];
      const double step = e.swayAmp * 3.1415927410125732 / 180.0;
      double dx = e.x - e.targetX, dy = e.y - e.targetY;
      const double c = std::cos(step), s = std::sin(step);
      double shotY = py - FIGHTER_HALF_H - 10.0;
      for (int t = 1; t <= 150; ++t) {
        double nx = dx * c - dy * s, ny = dy * c + dx * s;
        dx = nx;
        dy = ny;
        shotY -= 5.0;
        if (shotY <= e.targetY + dy) {
          double x = e.targetX + dx;
          return x < PLAYER_MIN_X ? PLAYER_MIN_X : x > PLAYER_MAX_X ? PLAYER_MAX_X : x;
        }
      }
    }
    if (best >= 0) {
      const EnemySlot& e = enemies[best];
      double vx, vy;
      velocityOf(best, &vx, &vy);
      double flight = (py - FIGHTER_HALF_H - e.y) / 5.0;  // the front shot climbs 5 pixels a frame
      if (flight < 0) flight = 0;
      if (flight > 30) flight = 30;
      double x = e.x + vx * flight;
      return x < PLAYER_MIN_X ? PLAYER_MIN_X : x > PLAYER_MAX_X ? PLAYER_MAX_X : x;
    }
    // Nothing on screen: wait under the target that will come down first.
    int soonest = -1;
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state < 1 || e.kind != KIND_TARGET) continue;
      if (soonest < 0 || e.timer < enemies[soonest].timer) soonest = i;
    }
    if (soonest >= 0) {
      double x = enemies[soonest].x;
      return x < PLAYER_MIN_X ? PLAYER_MIN_X : x > PLAYER_MAX_X ? PLAYER_MAX_X : x;
    }
    return 640.0;
  }

  uint32_t play() {
    const double px0 = player.x, py0 = player.y, s = player.speedX;
    PlanFighter fighter{px0, py0, s, static_cast<double>(DIAGONAL_FACTOR), PLAYER_MIN_X, PLAYER_MAX_X,
                        PLAYER_MIN_Y, PLAYER_MAX_Y, player.blinkFrames};
    DodgePlanner planner(fighter, AUTO_HORIZON_FRAMES, AUTO_MARGIN);

    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (!touches(e)) continue;
      double vx, vy;
      velocityOf(i, &vx, &vy);
      double hw = e.hitW / 2, hh = e.hitH / 2;
      if (e.kind == KIND_PROJECTILE && e.scale > 0 && e.scale < 1.0) {  // a growing shot: assume its full size
        hw = e.frameW / 2;
        hh = e.frameH / 2;
      }
      planner.sweep(e.x, e.y, vx, vy, hw, hh, e.safeTimer, 1.0, false, true);
    }
    for (int k = 0; k < ITEM_COUNT; ++k) {
      const ItemSlot& it = items[k];
      if (!it.used) continue;
      double worth = isExpReward(it.reward) ? it.value / 200.0 : static_cast<double>(it.value);
      if (worth < 0) planner.sweep(it.x, it.y, 0, 2, it.hitW / 2, it.hitH / 2, 0, -worth / 10.0, false, false);
      else if (worth > 0) planner.sweep(it.x, it.y, 0, 2, it.hitW / 2, it.hitH / 2, 0, worth, true, false);
    }

    double gy = AUTO_HOME_Y;
    double gx = goalX(&gy);
    // A good item that will reach the fighter's row soon and can be met there.
    double bestItem = 0;
    for (int k = 0; k < ITEM_COUNT; ++k) {
      const ItemSlot& it = items[k];
      if (!it.used || it.value <= 0 || it.y > py0) continue;
      double worth = isExpReward(it.reward) ? it.value / 200.0 : static_cast<double>(it.value);
      double t = (py0 - it.y) / 2.0;
      if (t > 90 || std::fabs(it.x - px0) > s * t + 10) continue;
      double score = worth / (t + 10);
      if (score > bestItem) {
        bestItem = score;
        gx = it.x;
      }
    }

    int d = planner.best(gx, gy);
    uint32_t b = BTN_3;  // keep firing
    if (PLAN_DX[d] < 0) b |= BTN_LEFT;
    if (PLAN_DX[d] > 0) b |= BTN_RIGHT;
    if (PLAN_DY[d] < 0) b |= BTN_UP;
    if (PLAN_DY[d] > 0) b |= BTN_DOWN;
    return b;
  }
};

// ---------------------------------------------------------------------------
// The monkey: random buttons that persist for a while. It presses Space only on
// the title (anywhere else it would open the pause menu, whose modal loop waits
// for a fresh press that a mask held for a whole frame cannot give) and never
// presses the quit button.
// ---------------------------------------------------------------------------
struct Monkey {
  SplitMix rng;
  uint32_t last = 0;
  uint32_t held = 0;
  int holdFrames = 0;

  explicit Monkey(uint64_t seed = 1) { rng.s = seed * 0x2545F4914F6CDD1Dull + 0x1234567ull; }

  uint32_t next() {
    uint32_t b = decide();
    last = b;
    return b;
  }

 private:
  uint32_t decide() {
    static constexpr uint32_t EXTRAS[] = {BTN_1, BTN_2, BTN_4, BTN_5, BTN_6, BTN_7, BTN_8};
    switch (gameState) {
      case STATE_TITLE:
        return rng.chance(60) ? titlePress(last) : 0;
      case STATE_STAGE:
      case STATE_BOSS_STAGE:
        if (--holdFrames <= 0) {
          held = static_cast<uint32_t>(rng.below(16));  // any mix of the four directions
          if (rng.chance(85)) held |= BTN_3;
          if (rng.chance(5)) held |= EXTRAS[rng.below(7)];
          holdFrames = 1 + rng.below(40);
        }
        return held;
      default: {
        // Screens: short random taps, the confirm button often.
        uint32_t b = 0;
        if (rng.chance(20)) b |= 1u << rng.below(4);
        if (rng.chance(25)) b |= BTN_3;
        if (rng.chance(2)) b |= EXTRAS[rng.below(7)];
        return b;
      }
    }
  }
};

// The idle player: starts the game, then never presses anything.
struct IdlePlayer {
  uint32_t last = 0;
  uint32_t next() {
    last = titlePress(last);
    return last;
  }
};

}  // namespace sim
