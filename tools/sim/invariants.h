// invariants.h: what must hold after every frame of any game, whatever the input:
// every position, speed, angle and scale finite; every index that points into a
// table inside it; the stage counters consistent; the clock never below zero while
// a game runs; and the state machine moving only along its transitions.
//
// Notes on the rules behind some checks:
// - enemiesCleared never exceeds enemiesToClear. A kill is counted only for an
//   entry of kind 1, and every kind-1 entry was counted by its loader; a boss
//   counts once, at the end of its explosion, and only image lines count for it.
//   Bad data can make a stage uncompletable (a kind-1 line with an unknown type,
//   two image lines in a boss file) but never over-counted.
// - remainingMs may drop below zero, but only as the game ends: an item of minus
//   seconds picked up (or a collision) while the clock is stopped moves the
//   deadline before the frozen moment; the same frame's time-up test then ends the
//   game, and the game-over screen no longer updates the clock. So a negative value
//   is accepted on the game-over screen only.
// - exp <= totalExp: both grow by the same pick-ups and boss awards; only exp is
//   spent.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "flow/stage_clear.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "player/weapons.h"
#include "sim_common.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/popups.h"

namespace sim {

// Is a move from one state to another one of the state machine's transitions?
// Any state may go back to the title through the pause menu (STATE_INIT).
inline bool allowedTransition(int32_t from, int32_t to) {
  if (from == to) return true;
  if (to == STATE_INIT) return true;
  switch (from) {
    case STATE_INIT: return to == STATE_TITLE;
    case STATE_TITLE: return to == STATE_START;
    case STATE_START: return to == STATE_STAGE;
    case STATE_STAGE:
    case STATE_BOSS_STAGE: return to == STATE_GAME_OVER || to == STATE_STAGE_CLEAR;
    case STATE_STAGE_CLEAR: return to == STATE_WEAPON_CHOICE || to == STATE_NEXT_STAGE;
    case STATE_WEAPON_CHOICE: return to == STATE_AREA_SELECT || to == STATE_NEXT_STAGE;
    case STATE_AREA_SELECT: return to == STATE_NEXT_STAGE;
    case STATE_NEXT_STAGE: return to == STATE_STAGE || to == STATE_BOSS_STAGE || to == STATE_ENDING;
    default: return false;
  }
}

struct InvariantChecker {
  uint64_t game = 0;          // seed of the game, for the messages
  int64_t frame = 0;          // frame being checked
  int64_t count = 0;          // violations found
  int keep = 20;              // messages kept per game
  std::vector<std::string> messages;
  int32_t prevState = STATE_INIT;
  int32_t prevStageNo = 0;

  void beforeFrame() {
    prevState = gameState;
    prevStageNo = stageNo;
  }

  void afterFrame(int64_t frameNo) {
    frame = frameNo;
    checkTransition();
    checkPlayer();
    checkEnemies();
    checkShots();
    checkItemsAndCounters();
    checkEffects();
    checkShop();
  }

 private:
  void fail(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    ++count;
    if (static_cast<int>(messages.size()) >= keep) return;
    char detail[400];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(detail, sizeof detail, fmt, args);
    va_end(args);
    char line[512];
    std::snprintf(line, sizeof line, "game %llu frame %lld (%s, stage %d): %s", static_cast<unsigned long long>(game),
                  static_cast<long long>(frame), stateName(gameState), stageNo, detail);
    messages.push_back(line);
  }

  void finite(double v, const char* what, int index) {
    if (!std::isfinite(v)) fail("%s[%d] is not finite (%g)", what, index, v);
  }

  // Everything that moves stays within a few screens of the field: the table
  // removes or turns round whatever leaves it, so a value far beyond means a
  // runaway step (a division by a tiny distance, a speed that keeps growing).
  static bool farAway(double x, double y) { return std::fabs(x) > 20000.0 || std::fabs(y) > 20000.0; }

  static bool validState(int32_t s) {
    return (s >= STATE_INIT && s <= STATE_BOSS_STAGE) || s == STATE_ENDING || s == STATE_AREA_SELECT;
  }
  static bool playing(int32_t s) { return s == STATE_STAGE || s == STATE_BOSS_STAGE; }

  void checkTransition() {
    if (!validState(gameState)) {
      fail("gameState %d is no state", gameState);
      return;
    }
    if (gameState != prevState) {
      if (!allowedTransition(prevState, gameState))
        fail("transition %s -> %s is not one of the state machine's", stateName(prevState), stateName(gameState));
      if (stateFrame != 0) fail("stateFrame %d after the transition %s -> %s", stateFrame, stateName(prevState), stateName(gameState));
    }
    if (stateFrame < 0 || stateFrame > STATE_FRAME_CAP) fail("stateFrame %d out of 0..%d", stateFrame, STATE_FRAME_CAP);
    if (playing(gameState) || gameState == STATE_STAGE_CLEAR || gameState == STATE_WEAPON_CHOICE) {
      int area = stageNo / 10, n = stageNo % 10;
      if (area < 1 || area > 2 || n < 1 || n > 5) fail("stageNo %d is no stage", stageNo);
      if (area == 1 && areaFlags != 1) fail("areaFlags %u in area 1", areaFlags);
      if (area == 2 && areaFlags != 2 && areaFlags != 4) fail("areaFlags %u in area 2", areaFlags);
      if (gameState == STATE_BOSS_STAGE && n != 5) fail("boss stage on stage %d", stageNo);
      if (gameState == STATE_STAGE && n == 5) fail("normal stage state on boss stage %d", stageNo);
    }
    if (scrollSpeed < 1 || scrollSpeed > 3) fail("scrollSpeed %d out of 1..3", scrollSpeed);
  }

  void checkPlayer() {
    const Player& p = player;
    finite(p.x, "player.x", 0);
    finite(p.y, "player.y", 0);
    finite(p.speedX, "player.speedX", 0);
    finite(p.speedY, "player.speedY", 0);
    finite(p.baseSpeed, "player.baseSpeed", 0);
    if (playing(gameState) && p.alive == 1) {
      if (p.x < PLAYER_MIN_X || p.x > PLAYER_MAX_X || p.y < PLAYER_MIN_Y || p.y > PLAYER_MAX_Y)
        fail("fighter at (%g, %g) outside its bounds", p.x, p.y);
    }
    if (p.blinkFrames < 0 || p.blinkFrames > BLINK_FRAMES) fail("blinkFrames %d out of 0..%d", p.blinkFrames, BLINK_FRAMES);
    if (tilt < -TILT_LIMIT || tilt > TILT_LIMIT) fail("tilt %d out of -6..6", tilt);
    if (gameState == STATE_TITLE || gameState == STATE_INIT) return;
    if (p.slotCount < 1 || p.slotCount > MAX_SLOTS) fail("slotCount %d out of 1..4", p.slotCount);
    int used = 0;
    for (int s = 0; s < MAX_SLOTS; ++s) {
      if (p.slotUsed[s] != 1) continue;
      if (s != used) fail("weapon slot %d used after an empty slot", s);
      ++used;
      if (p.weaponId[s] < 0 || p.weaponId[s] >= WEAPON_TYPE_COUNT) fail("weaponId[%d] = %d", s, p.weaponId[s]);
      if (p.weaponLevel[s] < 1 || p.weaponLevel[s] > MAX_LEVEL) fail("weaponLevel[%d] = %d", s, p.weaponLevel[s]);
      for (int o = 0; o < s; ++o)
        if (p.slotUsed[o] == 1 && p.weaponId[o] == p.weaponId[s]) fail("weapon %d in slots %d and %d", p.weaponId[s], o, s);
    }
    if (used != p.slotCount) fail("slotCount %d but %d slots used", p.slotCount, used);
    if (used > 0 && p.weaponId[0] != WPN_FRONT_SHOT) fail("slot 0 holds weapon %d", p.weaponId[0]);
    if (p.exp > p.totalExp) fail("exp %d above totalExp %d", p.exp, p.totalExp);
  }

  void checkEnemies() {
    if (bossCount < 0 || bossCount > ENEMY_COUNT) fail("bossCount %d", bossCount);
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state == 0) continue;
      const double* d[] = {&e.anchorX, &e.anchorY, &e.x,         &e.y,         &e.vx,        &e.vy,
                           &e.targetX, &e.targetY, &e.aimDx,     &e.aimDy,     &e.speed,     &e.angleDeg,
                           &e.angleRad, &e.swayPhase, &e.swayStep, &e.swayRateX, &e.swayRateY, &e.swayAmp,
                           &e.scale};
      static const char* NAMES[] = {"anchorX", "anchorY", "x", "y", "vx", "vy", "targetX", "targetY", "aimDx", "aimDy",
                                    "speed", "angleDeg", "angleRad", "swayPhase", "swayStep", "swayRateX",
                                    "swayRateY", "swayAmp", "scale"};
      for (size_t k = 0; k < sizeof d / sizeof d[0]; ++k)
        if (!std::isfinite(*d[k])) fail("enemies[%d].%s is not finite (%g)", i, NAMES[k], *d[k]);
      if (farAway(e.x, e.y)) fail("enemies[%d] at (%g, %g), far outside the world", i, e.x, e.y);
      switch (e.kind) {
        case KIND_TARGET:
        case KIND_WANDERER:
          if (e.type < 0 || e.type > 10) fail("enemies[%d] kind %d has type %d", i, e.kind, e.type);
          if (e.dropPattern < 0 || e.dropPattern >= DROP_PATTERN_COUNT) fail("enemies[%d].dropPattern %d", i, e.dropPattern);
          break;
        case KIND_PROJECTILE:
          if (e.type < 0 || e.type > 10) fail("enemies[%d] projectile type %d", i, e.type);
          break;
        case KIND_BOSS:
          if (!((e.type >= 0 && e.type <= 2) || e.type == BOSS_CORE || e.type == BOSS_SHIELD))
            fail("enemies[%d] boss line code %d", i, e.type);
          if (i >= bossCount && e.state != 0) fail("boss entry in slot %d beyond bossCount %d", i, bossCount);
          break;
        default:
          fail("enemies[%d] in state %d has kind %d", i, e.state, e.kind);
      }
      if (e.frames < 1 || e.frames > 2) fail("enemies[%d].frames %d", i, e.frames);
      if (e.alpha < 0 || e.alpha > 255) fail("enemies[%d].alpha %d", i, e.alpha);
    }
    for (int c = 0; c < CONTACT_COUNT; ++c) {
      const ContactRecord& r = contacts[c];
      if (r.used <= 0) continue;
      if (r.shotKind != SHOT_BURST && r.shotKind != SHOT_LASER) fail("contacts[%d].shotKind %d", c, r.shotKind);
      if (r.shotIndex < 0 || r.shotIndex >= SHOT_COUNT) fail("contacts[%d].shotIndex %d", c, r.shotIndex);
      if (r.enemyIndex < 0 || r.enemyIndex >= ENEMY_COUNT) fail("contacts[%d].enemyIndex %d", c, r.enemyIndex);
      if (r.cooldown < 0 || r.cooldown > CONTACT_COOLDOWN) fail("contacts[%d].cooldown %d", c, r.cooldown);
    }
  }

  void checkShots() {
    for (int i = 0; i < SHOT_COUNT; ++i) {
      const ShotSlot& s = shots[i];
      if (!s.used) continue;
      const double d[] = {s.x, s.y, s.vx, s.vy, s.beamLeft, s.beamTop, s.beamRight, s.beamBottom, s.speed,
                          s.angleDeg, s.drawAngle, s.heading};
      for (size_t k = 0; k < sizeof d / sizeof d[0]; ++k)
        if (!std::isfinite(d[k])) fail("shots[%d] field %zu is not finite (%g)", i, k, d[k]);
      if (farAway(s.x, s.y)) fail("shots[%d] at (%g, %g), far outside the world", i, s.x, s.y);
      if (s.kind < SHOT_FRONT || s.kind > SHOT_LASER) fail("shots[%d].kind %d", i, s.kind);
      if (s.weaponSlot < 0 || s.weaponSlot >= MAX_SLOTS) fail("shots[%d].weaponSlot %d", i, s.weaponSlot);
      else if (player.slotUsed[s.weaponSlot] != 1) fail("shots[%d] from the empty weapon slot %d", i, s.weaponSlot);
      if (s.kind == SHOT_MISSILE && (s.link < 0 || s.link >= ENEMY_COUNT)) fail("missile shots[%d].link %d", i, s.link);
      if (s.kind == SHOT_LASER && s.link != 0 && s.link != 1) fail("beam shots[%d].link %d", i, s.link);
      if (s.frame < 1 || s.frame > 2) fail("shots[%d].frame %d", i, s.frame);
      if (s.life < 0) fail("shots[%d].life %d", i, s.life);
    }
    finite(spinAngle, "spinAngle", 0);
    for (int t = 0; t < WEAPON_TYPE_COUNT; ++t)
      if (weaponCooldown[t] < 0) fail("weaponCooldown[%d] = %d", t, weaponCooldown[t]);
  }

  void checkItemsAndCounters() {
    for (int k = 0; k < ITEM_COUNT; ++k) {
      const ItemSlot& it = items[k];
      if (!it.used) continue;
      finite(it.x, "items.x", k);
      finite(it.y, "items.y", k);
      if (farAway(it.x, it.y)) fail("items[%d] at (%g, %g), far outside the world", k, it.x, it.y);
      if (it.reward < 0 || it.reward >= REWARD_VALUE_COUNT) fail("items[%d].reward %d", k, it.reward);
      else if (it.value != rewardValue(it.reward)) fail("items[%d].value %d for reward %d", k, it.value, it.reward);
    }
    if (itemsDropped < 0 || itemsSettled < 0) fail("item counters %d dropped, %d settled", itemsDropped, itemsSettled);
    if (itemsSettled > itemsDropped) fail("itemsSettled %d above itemsDropped %d", itemsSettled, itemsDropped);
    if (enemiesCleared < 0 || enemiesToClear < 0) fail("stage counters %d of %d", enemiesCleared, enemiesToClear);
    if (enemiesCleared > enemiesToClear) fail("enemiesCleared %d above enemiesToClear %d", enemiesCleared, enemiesToClear);
    if (remainingMs < 0 && gameState != STATE_GAME_OVER) fail("remainingMs %d below zero", remainingMs);
    if (remainingMs > 3600000) fail("remainingMs %d beyond an hour", remainingMs);
  }

  void checkEffects() {
    for (int i = 0; i < PARTICLE_COUNT; ++i) {
      const Particle& p = particles[i];
      if (!p.active) continue;
      finite(p.x, "particles.x", i);
      finite(p.y, "particles.y", i);
      finite(p.angle, "particles.angle", i);
      if (p.life < 0) fail("particles[%d].life %d", i, p.life);
    }
    for (int i = 0; i < EXPLOSION_COUNT; ++i) {
      const Explosion& e = explosions[i];
      if (!e.active) continue;
      finite(e.x, "explosions.x", i);
      finite(e.y, "explosions.y", i);
      if (e.age < 0 || e.age > EXPLOSION_AGE_CAP + 1) fail("explosions[%d].age %d", i, e.age);
    }
    for (int i = 0; i <= FLASH_RAY_COUNT; ++i) {
      const FlashRay& r = flashRays[i];
      finite(r.alpha, "flashRays.alpha", i);
      finite(r.width, "flashRays.width", i);
      finite(r.length, "flashRays.length", i);
      finite(r.angle, "flashRays.angle", i);
    }
    for (int i = 0; i < BG_OBJECT_COUNT; ++i) {
      const BackgroundObject& b = bgObjects[i];
      if (!b.used) continue;
      const double d[] = {b.left, b.top, b.x, b.y, b.targetX, b.targetY, b.speed, b.angle, b.spin};
      for (size_t k = 0; k < sizeof d / sizeof d[0]; ++k)
        if (!std::isfinite(d[k])) fail("bgObjects[%d] field %zu is not finite (%g)", i, k, d[k]);
    }
    for (int g = 0; g < SHAKE_GROUPS; ++g) {
      const ShakeSlot& s = shakes[g][0];
      const double d[] = {s.offsetX, s.offsetY, s.panelOffsetX, s.panelOffsetY, s.amplitude};
      for (size_t k = 0; k < sizeof d / sizeof d[0]; ++k)
        if (!std::isfinite(d[k])) fail("shakes[%d][0] field %zu is not finite (%g)", g, k, d[k]);
    }
    for (int i = 0; i < POPUP_COUNT; ++i) {
      const PopupText& p = popups[i];
      if (!p.active) continue;
      if (p.index < 0 || p.index >= REWARD_VALUE_COUNT) fail("popups[%d].index %d", i, p.index);
    }
  }

  void checkShop() {
    if (offerCount < 0 || offerCount > OFFER_CARD_COUNT) fail("offerCount %d out of 0..4", offerCount);
    if (areaCursor < 0 || areaCursor > 1) fail("areaCursor %d", areaCursor);
    if (choiceRow < 0 || choiceRow > 1) fail("choiceRow %d", choiceRow);
    if (gameState != STATE_WEAPON_CHOICE) return;
    int filled = 0;
    for (int k = 0; k < OFFER_CARD_COUNT; ++k) {
      const OfferCard& c = offerCards[k];
      if (c.state == OFFER_EMPTY) continue;
      ++filled;
      if (c.state != OFFER_NEW && c.state != OFFER_CLOSED) fail("offerCards[%d].state %d", k, c.state);
      if (c.weaponId < 0 || c.weaponId >= WEAPON_TYPE_COUNT) fail("offerCards[%d].weaponId %d", k, c.weaponId);
      if (c.cost != -500 && c.cost != -1500 && c.cost != -3000 && c.cost != -6000 && c.cost != -10000)
        fail("offerCards[%d].cost %d", k, c.cost);
      for (int o = 0; o < k; ++o)
        if (offerCards[o].state != OFFER_EMPTY && offerCards[o].weaponId == c.weaponId)
          fail("weapon %d offered twice", c.weaponId);
    }
    if (offerCount > filled) fail("offerCount %d above the %d filled cards", offerCount, filled);
    // The cursor is limited to the cards on the screen's next update, so not on its first frame.
    if (prevState == STATE_WEAPON_CHOICE && offerCount > 0 && (cardCursor < 0 || cardCursor >= offerCount))
      fail("cardCursor %d with %d cards", cardCursor, offerCount);
  }
};

}  // namespace sim
