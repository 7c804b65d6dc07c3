// stage_report.h: watches a game frame by frame from the tables alone and keeps a
// record per stage played: frames, clock time spent, collisions, kills, items
// dropped and collected, experience gained, the weapons bought after the stage,
// and how the stage ended.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "sim_common.h"
#include "view/effects.h"

namespace sim {

enum StageResult : int { STAGE_UNFINISHED = 0, STAGE_CLEARED, STAGE_GAME_OVER, STAGE_ENDING, STAGE_ABANDONED };

inline const char* stageResultName(int r) {
  switch (r) {
    case STAGE_CLEARED: return "cleared";
    case STAGE_GAME_OVER: return "game over";
    case STAGE_ENDING: return "ending";
    case STAGE_ABANDONED: return "abandoned";
    default: return "unfinished";
  }
}

struct StageRecord {
  int32_t stageNo = 0;
  char route = 'A';
  int64_t frames = 0;          // frames of play (stage or boss-stage steps)
  int64_t clockMs = 0;         // milliseconds the game clock ran during them
  int32_t remainingStart = 0;  // remaining time after the stage's first frame
  int32_t remainingEnd = 0;    // remaining time when the stage ended
  int collisions = 0;          // times the fighter was hit
  int kills = 0;               // enemies destroyed (targets and wanderers)
  int targets = 0;             // required enemies destroyed (the boss counts as one)
  int itemsDropped = 0;
  int itemsCollected = 0;
  int itemsLost = 0;
  int32_t itemSeconds = 0;     // net seconds from time items picked up
  int32_t expGained = 0;       // total experience gained during the stage
  int bought = 0;              // weapons and levels bought after the stage
  std::string shopping;        // what they were
  std::vector<std::string> collisionNotes;  // per collision: when, with what, where (--collisions)
  std::vector<int> collisionSeen;    // per collision: frames the thing that hit had been in view
  std::vector<int> collisionTurned;  // per collision: frames since its course last changed
  int penaltiesDropped = 0;    // items that cost seconds, dropped
  int penaltiesTaken = 0;      // and collected
  int result = STAGE_UNFINISHED;
};

struct StageObserver {
  std::vector<StageRecord> stages;
  bool open = false;

  void beforeFrame() {
    prevState = gameState;
    prevStage = stageNo;
    prevBlink = player.blinkFrames;
    prevCleared = enemiesCleared;
    prevDropped = itemsDropped;
    prevSettled = itemsSettled;
    prevTotalExp = player.totalExp;
    prevClockRunning = clockRunning;
    // The entries near the fighter, for naming what hit it if the hit destroys it.
    nearCount = 0;
    for (int i = 0; i < ENEMY_COUNT && nearCount < NEAR_MAX; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state == ENEMY_FREE || std::fabs(e.x - player.x) > NEAR_PX || std::fabs(e.y - player.y) > NEAR_PX) continue;
      nearSlots[nearCount++] = {i, e};
    }
    clockBefore = clockMs();
    for (int k = 0; k < ITEM_COUNT; ++k) {
      itemUsed[k] = items[k].used != 0;
      itemX[k] = items[k].x;
      itemY[k] = items[k].y;
      itemReward[k] = items[k].reward;
      itemValue[k] = items[k].value;
    }
    for (int s = 0; s < MAX_SLOTS; ++s) {
      slotUsed[s] = player.slotUsed[s];
      slotId[s] = player.weaponId[s];
      slotLevel[s] = player.weaponLevel[s];
    }
  }

  void afterFrame() {
    bool played = prevState == STATE_STAGE || prevState == STATE_BOSS_STAGE;
    if (played) {
      if (!open) {
        StageRecord r;
        r.stageNo = prevStage;
        r.route = routeLetter(areaFlags);
        r.remainingStart = remainingMs;
        stages.push_back(r);
        open = true;
      }
      StageRecord& r = stages.back();
      ++r.frames;
      if (prevClockRunning == 1) r.clockMs += clockMs() - clockBefore;
      if (!tracking) {
        resetTracks();
        tracking = true;
      }
      ++playFrame;
      // Named from what was seen up to the frame before: the hit itself bounces a
      // wanderer and may split what it touched.
      if (player.blinkFrames > prevBlink) {
        ++r.collisions;
        int seenFrames = 0, turnedFrames = 0;
        r.collisionNotes.push_back(describeCollision(r, &seenFrames, &turnedFrames));
        r.collisionSeen.push_back(seenFrames);
        r.collisionTurned.push_back(turnedFrames);
      }
      followEnemies();
      if (enemiesCleared > prevCleared) r.targets += enemiesCleared - prevCleared;
      for (int i = 1; i < EXPLOSION_COUNT; ++i) {
        const Explosion& e = explosions[i];
        if (e.active && (e.flags & FLAG_STRIP) && e.age == 0) ++r.kills;
      }
      if (itemsDropped > prevDropped) r.itemsDropped += itemsDropped - prevDropped;
      // An item still falling moved down exactly 2 pixels; any other one is gone:
      // lost below the screen, or collected (its slot may already hold a new drop).
      for (int k = 0; k < ITEM_COUNT; ++k) {
        if (!itemUsed[k]) continue;
        const ItemSlot& it = items[k];
        if (it.used && it.x == itemX[k] && it.y == itemY[k] + 2 && it.reward == itemReward[k]) continue;
        if (itemY[k] + 2 >= ITEM_LOST_Y) {
          ++r.itemsLost;
        } else {
          ++r.itemsCollected;
          if (!isExpReward(itemReward[k])) r.itemSeconds += itemValue[k];
          if (!isExpReward(itemReward[k]) && itemValue[k] < 0) ++r.penaltiesTaken;
        }
      }
      // A slot that holds a new item (it was free, or its item is gone and a new drop took it).
      for (int k = 0; k < ITEM_COUNT; ++k) {
        const ItemSlot& it = items[k];
        if (!it.used) continue;
        const bool same = itemUsed[k] && it.x == itemX[k] && it.y == itemY[k] + 2 && it.reward == itemReward[k];
        if (!same && !isExpReward(it.reward) && it.value < 0) ++r.penaltiesDropped;
      }
      r.expGained += player.totalExp - prevTotalExp;
      r.remainingEnd = remainingMs;
      if (gameState != prevState) {
        r.result = gameState == STATE_STAGE_CLEAR ? (prevStage == 25 ? STAGE_ENDING : STAGE_CLEARED)
                   : gameState == STATE_GAME_OVER ? STAGE_GAME_OVER
                                                   : STAGE_ABANDONED;
        open = false;
        tracking = false;
      }
    }
    if (prevState == STATE_WEAPON_CHOICE && !stages.empty()) noteShopping(stages.back());
  }

  // The game stopped (frame cap, end of a replay): a stage still being played stays unfinished.
  void finish() { open = false; }

 private:
  // What the fighter touched in the frame it was hit: every entry whose box
  // overlaps the fighter's, widened by the entry's last steps and the fighter's
  // (both may have moved on after the contact; a wanderer bounces back).
  std::string describeCollision(const StageRecord& r, int* seenFrames, int* turnedFrames) const {
    static const char* const TYPE_NAMES[] = {"spinner", "plain", "armoured", "chaser", "flat", "small wanderer",
                                              "medium wanderer", "large wanderer", "plain b", "heavy", "heavy b"};
    static const char* const SHOT_NAMES[] = {"spinner ring shot", "core spread shot", "final boss shot"};
    static const char* const STATE_NAMES[] = {"free", "start", "sway", "turn", "spin", "hold", "dive",
                                              "chase", "return", "flight", "wander"};
    std::string what;
    double closest = 1e300;  // the entry overlapping the fighter most is the one that hit
    *seenFrames = *turnedFrames = 0;
    // The entries in place now, then those near the fighter a frame ago that are gone.
    for (int k = 0; k < ENEMY_COUNT + nearCount; ++k) {
      if (k >= ENEMY_COUNT && enemies[nearSlots[k - ENEMY_COUNT].index].state != ENEMY_FREE) continue;
      const EnemySlot& e = k < ENEMY_COUNT ? enemies[k] : nearSlots[k - ENEMY_COUNT].slot;
      if (e.state == ENEMY_FREE) continue;
      const double slackX = std::fabs(e.vx) * 2 + FIGHTER_STEP_PX, slackY = std::fabs(e.vy) * 2 + FIGHTER_STEP_PX;
      if (std::fabs(e.x - player.x) > (e.hitW + player.hitW) / 2.0 + slackX) continue;
      if (std::fabs(e.y - player.y) > (e.hitH + player.hitH) / 2.0 + slackY) continue;
      const int slot = k < ENEMY_COUNT ? k : nearSlots[k - ENEMY_COUNT].index;
      const Track& t = tracks[slot];
      // Born in this very frame (not the entry its slot held before): most often
      // a fragment of what the fighter just touched, so named only when nothing
      // older overlaps.
      const bool newborn = !sameEntry(t, e);
      double gap = std::max(std::fabs(e.x - player.x) - (e.hitW + player.hitW) / 2.0,
                            std::fabs(e.y - player.y) - (e.hitH + player.hitH) / 2.0);
      if (newborn) gap += NEWBORN_RANK_PX;
      if (gap < closest) {
        closest = gap;
        *seenFrames = !newborn && t.seenFrom >= 0 ? static_cast<int>(playFrame - t.seenFrom) : 0;
        *turnedFrames = newborn ? 0 : static_cast<int>(playFrame - t.turnedAt);
      }
      std::string name;
      if (e.kind == KIND_PROJECTILE) name = e.type >= 0 && e.type < 3 ? SHOT_NAMES[e.type] : "shot";
      else if (e.kind == KIND_BOSS) name = "boss part " + std::to_string(e.type);
      else name = e.type >= 0 && e.type <= 10 ? TYPE_NAMES[e.type] : "enemy";
      if (e.kind != KIND_PROJECTILE && e.state >= 0 && e.state <= 10) name += std::string(" (") + STATE_NAMES[e.state] + ")";
      char at[48];
      std::snprintf(at, sizeof at, " at %.0f,%.0f%s", e.x, e.y, k >= ENEMY_COUNT ? " (destroyed)" : "");
      if (!what.empty()) what += "; ";
      what += name + at;
    }
    char head[128];
    std::snprintf(head, sizeof head, "frame %lld clock %.1f s fighter %.0f,%.0f seen=%d turned=%d: ",
                  static_cast<long long>(r.frames), r.clockMs / 1000.0, player.x, player.y, *seenFrames, *turnedFrames);
    return head + (what.empty() ? std::string("?") : what);
  }

  // What a person could see of each entry of the enemy table: since when it
  // has been in view (drawn and at least partly inside the play field), counted
  // from when it appeared or was fired, and since when it keeps its course.
  // An entry is new when its slot was free, or holds another kind or type, or
  // it jumped (a wanderer coming back in, a fragment taking its parent's slot).
  struct Track {
    bool live = false;
    int32_t kind = 0, type = 0;
    double x = 0, y = 0, dx = 0, dy = 0;
    bool stepKnown = false; // one step seen: the next can be compared with it
    int64_t seenFrom = -1;  // play frame it came into view; -1: not yet
    int64_t turnedAt = 0;   // play frame its step last changed by more than TURN_PX
  };
  static constexpr double TURN_PX = 1.0;    // a change of the step per frame a person notices as a turn
  static constexpr double JUMP_PX = 30.0;   // farther in one frame is a new entry, not a motion
  static constexpr double FIELD_LEFT = 320, FIELD_RIGHT = 960, FIELD_TOP = 0, FIELD_BOTTOM = 720;
  Track tracks[ENEMY_COUNT] = {};
  int64_t playFrame = 0;
  bool tracking = false;

  static constexpr double NEWBORN_RANK_PX = 10000;

  static bool sameEntry(const Track& t, const EnemySlot& e) {
    return t.live && t.kind == e.kind && t.type == e.type && std::fabs(e.x - t.x) <= JUMP_PX &&
           std::fabs(e.y - t.y) <= JUMP_PX;
  }

  void resetTracks() {
    for (Track& t : tracks) t = {};
  }

  void followEnemies() {
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      Track& t = tracks[i];
      if (e.state == ENEMY_FREE) {
        t.live = false;
        continue;
      }
      const double dx = e.x - t.x, dy = e.y - t.y;
      if (!sameEntry(t, e)) {
        t = {};
        t.live = true;
        t.kind = e.kind;
        t.type = e.type;
        t.turnedAt = playFrame;
      } else {
        if (t.stepKnown && std::hypot(dx - t.dx, dy - t.dy) > TURN_PX) t.turnedAt = playFrame;
        t.stepKnown = true;
        t.dx = dx;
        t.dy = dy;
      }
      t.x = e.x;
      t.y = e.y;
      double w = e.hitW, h = e.hitH;
      if (e.kind == KIND_PROJECTILE && e.scale > 0 && e.scale < 1.0) {  // a growing shot is drawn at full size
        w = e.frameW;
        h = e.frameH;
      }
      const bool inView = e.hidden != 1 && e.x + w / 2 >= FIELD_LEFT && e.x - w / 2 <= FIELD_RIGHT &&
                          e.y + h / 2 >= FIELD_TOP && e.y - h / 2 <= FIELD_BOTTOM;
      if (t.seenFrom < 0 && inView) t.seenFrom = playFrame;
    }
  }

  static constexpr double FIGHTER_STEP_PX = 8;
  static constexpr int NEAR_MAX = 64;
  static constexpr double NEAR_PX = 80;
  struct NearSlot {
    int index;
    EnemySlot slot;
  };
  NearSlot nearSlots[NEAR_MAX] = {};
  int nearCount = 0;
  int32_t prevState = 0, prevStage = 0, prevBlink = 0, prevCleared = 0, prevDropped = 0, prevSettled = 0;
  int32_t prevTotalExp = 0, prevClockRunning = 0, clockBefore = 0;
  bool itemUsed[ITEM_COUNT] = {};
  double itemX[ITEM_COUNT] = {}, itemY[ITEM_COUNT] = {};
  int32_t itemReward[ITEM_COUNT] = {}, itemValue[ITEM_COUNT] = {};
  int32_t slotUsed[MAX_SLOTS] = {}, slotId[MAX_SLOTS] = {}, slotLevel[MAX_SLOTS] = {};

  void noteShopping(StageRecord& r) {
    for (int s = 0; s < MAX_SLOTS; ++s) {
      const char* name = player.weaponId[s] >= 0 && player.weaponId[s] < WEAPON_TYPE_COUNT
                             ? textIn(LANG_JA, WEAPON_INFO[player.weaponId[s]].name)  // the same whatever is shown
                             : "?";
      std::string n = name ? name : "?";
      for (char& c : n)
        if (c == '\n') c = ' ';
      if (player.slotUsed[s] == 1 && slotUsed[s] != 1) {
        ++r.bought;
        if (!r.shopping.empty()) r.shopping += ", ";
        r.shopping += "+" + n;
      } else if (player.slotUsed[s] == 1 && player.weaponLevel[s] > slotLevel[s]) {
        ++r.bought;
        if (!r.shopping.empty()) r.shopping += ", ";
        r.shopping += n + " Lv" + std::to_string(player.weaponLevel[s]);
      }
    }
  }
};

}  // namespace sim
