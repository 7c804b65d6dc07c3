// The boss files and the two bosses.
//
// A boss file fills slots 0, 1, 2, ... of the enemy table: the first line is the
// body (a picture), further lines are invisible zones placed from the body's
// top-left corner. The stage-15 boss descends, then all its entries circle one
// pivot together; damage to its core reverses and quickens the circling. The
// final boss of stage 25 loops through approach, attack, retreat and wait, and
// can only be hurt while it attacks. Both end in the six-second boss flash of
// explosion entry 0.
#include "enemy/bosses.h"

#include <cmath>
#include <cstdio>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/stage_file.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/game_texts.h"
#include "view/popups.h"

int32_t bossCount;

namespace {
constexpr int BOSS_FILE_NAME_SIZE = 64;
constexpr int MESSAGE_SIZE = 160;
constexpr int32_t FINAL_STAGE_BOSS = 25;

// Stage 15.
constexpr int32_t DESCENT_FRAMES = 80;    // the body comes down for this long
constexpr double DESCENT_STEP = 5.0;      // pixels per frame while descending
constexpr double ORBIT_DROP = 200.0;      // the pivot lies this far below the end of the descent
constexpr double ORBIT_START_DEG = 1.0;   // first orbit step, degrees per frame
constexpr double ORBIT_TURN = -1.05;      // each reversal turns the orbit round and makes it 5 % faster
constexpr double DAMAGE_PER_REVERSAL = 10.0;
constexpr int32_t SPREAD_PERIOD = 120;    // frames between three-way spreads
constexpr double SPREAD_DEG = 15.0;       // angle between the spread's shots
constexpr int32_t SPREAD_SOURCE = 1;      // the spread leaves from the second line's entry
constexpr int32_t BOSS15_EXP_INDEX = 15;  // rewardValue 1000

// Stage 25.
constexpr int32_t B25_APPROACH_START = 1, B25_APPROACH = 2, B25_ATTACK = 3, B25_RETREAT = 90, B25_WAIT = 91,
                  B25_DYING = 99;
constexpr int32_t APPROACH_FRAMES = 180;  // untouchable while it comes closer
constexpr double APPROACH_SCALE = 0.0116;
constexpr double APPROACH_GROWTH = 0.0058;
constexpr int32_t ATTACK_FRAMES = 480;
constexpr int32_t RETREAT_FRAMES = 180;
constexpr double RETREAT_SHRINK = 0.012;
constexpr double RETREAT_END_SCALE = 0.0058;
constexpr int32_t VOLLEY_PERIOD = 120;
constexpr int32_t VOLLEY_FIRST = 60, VOLLEY_LAST = 100, VOLLEY_GAP = 10;  // five aimed shots per cycle
constexpr double AIMED_SHOT_DROP = 70.0;   // shots leave this far below the body's centre
constexpr double AIMED_SHOT_SCALE = 0.001;
constexpr double SHOT_GROWTH = 0.05;       // full size after 20 frames
constexpr int32_t WANDERER_PERIOD = 15;    // a wanderer every 15 frames of retreat and wait
constexpr int32_t WANDERER_DELAY_MAX = 300;
constexpr int32_t FADE_SAFE_FRAMES = 9000; // nothing collides while the final boss explodes
constexpr int32_t BOSS25_EXP_INDEX = 16;   // rewardValue 2000

// The flash sequence, by the age of explosion entry 0.
constexpr int32_t FLASH_HIDE_AGE = 270;
constexpr int32_t FLASH_END_AGE = 360;

bool isBossEntry(int32_t j) { return j >= 0 && j < ENEMY_COUNT && enemies[j].kind == KIND_BOSS && enemies[j].state != 0; }

int32_t bossEnd() { return bossCount < 0 ? 0 : (bossCount > ENEMY_COUNT ? ENEMY_COUNT : bossCount); }

void logLine(const char* file, int line, const char* what) {
  char message[MESSAGE_SIZE];
  std::snprintf(message, sizeof message, "%s line %d: %s\n", file, line, what);
  dbgPrint(message);
}

// One enabled record of a boss file into slot k; true for a body that counts as a target.
bool placeRecord(int32_t k, const int32_t (&c)[BOSS_FILE_COLUMNS], const char* file) {
  EnemySlot& e = enemies[k];
  const int32_t code = c[1];
  e.kind = KIND_BOSS;
  e.type = code;
  e.frames = stageNo == FINAL_STAGE_BOSS ? 2 : 1;
  e.angleDeg = 0;
  e.angleRad = 0;
  e.timer = 0;
  e.speed = e.vx = e.vy = c[6];
  e.hp = c[7];
  e.state = c[8];
  if (code == BOSS_CORE || code == BOSS_SHIELD) {
    const EnemySlot& body = enemies[0];
    e.anchorX = c[2];
    e.anchorY = c[3];
    e.x = body.anchorX - body.frameW * 0.5 + c[2];
    e.y = body.anchorY - body.frameH * 0.5 + c[3];
    e.frameW = e.hitW = c[4];
    e.frameH = e.hitH = c[5];
    return false;
  }
  e.anchorX = e.x = c[2] + 320.0;
  e.anchorY = e.y = c[3];
  e.hitW = c[4];
  e.hitH = c[5];
  if (code >= 0 && code < BOSS_IMAGE_COUNT) {
    e.image = imgBoss[code];
    int32_t w = 0, h = 0;
    gfxImageSize(e.image, &w, &h);
    e.frameW = e.frames > 0 ? w / e.frames : 0;
    e.frameH = h;
    enemiesToClear += 1;
    return true;
  }
  // An unknown picture code: the entry is placed without a picture and does not
  // count as a target, so it can neither be seen nor hold up the stage clear.
  logLine(file, k + 1, "unknown picture code, placed without a picture");
  return false;
}

// Entry 0 of the explosion table carries the boss flash; returns its age.
int32_t flashAge() {
  Explosion& flash = explosions[0];
  if (stateFrame <= 1) {
    flash.flags |= FLAG_BOSS_FLASH;
    flash.age = 0;
    flash.x = enemies[0].x;
    flash.y = enemies[0].y;
    flash.active = 1;
    return 0;
  }
  return flash.age;
}

void removeBossEntries() {
  for (int32_t j = 0; j < bossEnd(); ++j) {
    if (enemies[j].kind != KIND_BOSS) continue;
    deleteEnemyContacts(enemies[j].type, j);
    clearEnemy(j);
  }
}

void hideBossEntries() {
  for (int32_t j = 0; j < bossEnd(); ++j)
    if (enemies[j].kind == KIND_BOSS) enemies[j].hidden = 1;
}

void grantBossReward(int32_t exp, int32_t popupIndex) {
  player.exp += exp;
  player.totalExp += exp;
  spawnPopup(popupIndex);
  enemiesCleared += 1;
  explosions[0] = {};
}

void fireSpread() {
  if (!isBossEntry(SPREAD_SOURCE) || SPREAD_SOURCE >= bossEnd()) return;
  const double heading = enemies[0].angleDeg;
  for (int n = -1; n <= 1; ++n) {
    const int32_t s = spawnEnemyShot(SPREAD_SOURCE, 1);
    if (s >= 0) enemies[s].angleDeg = heading + n * SPREAD_DEG;
  }
  sndPlay(seBossFire1, SND_ONCE, 1);
}

void orbit(EnemySlot& e) {
  if (e.swayStep > 0) {
    do {
      e.swayAmp *= ORBIT_TURN;
      e.swayStep = (e.swayStep > 0 ? e.swayStep : 0) - DAMAGE_PER_REVERSAL;
    } while (e.swayStep > 0);
  }
  e.swayPhase = e.swayAmp * PI_F / 180.0;
  e.swayRateX = std::sin(e.swayPhase);
  e.swayRateY = std::cos(e.swayPhase);
  e.aimDx = e.x - e.targetX;
  e.aimDy = e.y - e.targetY;
  e.x = e.aimDx * e.swayRateY - e.aimDy * e.swayRateX + e.targetX;
  e.y = e.aimDy * e.swayRateY + e.aimDx * e.swayRateX + e.targetY;
}

void fireAimedShot() {
  const int32_t s = spawnEnemyShot(0, 2);
  if (s < 0) return;
  EnemySlot& p = enemies[s];
  p.anchorY = p.y = enemies[0].y + AIMED_SHOT_DROP;
  p.angleRad = std::atan2(player.y - p.y, player.x - p.x);
  p.vx = std::cos(p.angleRad) * p.speed;
  p.vy = std::sin(p.angleRad) * p.speed;
  p.scale = AIMED_SHOT_SCALE;
  p.hitW = toInt(p.frameW * AIMED_SHOT_SCALE);
  p.hitH = toInt(p.frameH * AIMED_SHOT_SCALE);
  sndPlay(seBossFire2, SND_ONCE, 1);
}

bool volleyFrame() {
  const int32_t f = stateFrame % VOLLEY_PERIOD;
  return f >= VOLLEY_FIRST && f <= VOLLEY_LAST && (f - VOLLEY_FIRST) % VOLLEY_GAP == 0;
}

void growShots() {
  for (int32_t i = 1; i < ENEMY_COUNT; ++i) {
    EnemySlot& p = enemies[i];
    if (p.kind != KIND_PROJECTILE || p.state == 0 || p.scale >= 1.0) continue;
    p.scale += SHOT_GROWTH;
    p.hitW = toInt(p.frameW * p.scale);
    p.hitH = toInt(p.frameH * p.scale);
  }
}

void releaseWanderer() {
  for (int32_t s = 1; s < ENEMY_COUNT; ++s) {
    if (enemies[s].state >= 1) continue;
    const int32_t r = randUpTo(2);
    spawnWanderer(s, 5 + r, KIND_WANDERER);
    enemies[s].timer = 0;
    enemies[s].counter = randUpTo(WANDERER_DELAY_MAX);
    enemies[s].safeTimer = 0;
    return;
  }
}
}  // namespace

int32_t loadBossFile() {
  bossCount = 0;
  char name[BOSS_FILE_NAME_SIZE];
  stageFileName("text/boss", name, sizeof name);
  const int file = fileOpen(name);
  if (file == 0) {
    dbgPrint(gameText(TEXT_LOG_CANNOT_OPEN_FILE));
    return -1;
  }
  int32_t c[BOSS_FILE_COLUMNS];
  int32_t bodies = 0;
  for (int32_t k = 0;; ++k) {
    const int read = fileScanf(file, "%d,%d,%d,%d,%d,%d,%d,%d,%d", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5],
                               &c[6], &c[7], &c[8]);
    if (read == -1) break;
    if (k >= ENEMY_COUNT) {
      logLine(name, k + 1, "the enemy table is full, the rest of the file is ignored");
      break;
    }
    if (read != BOSS_FILE_COLUMNS) {
      logLine(name, k + 1, "not nine integers, skipped");
      continue;
    }
    if (c[0] == 0) continue;
    if (c[8] < 1) {
      // A free state would leave a counted entry that nothing can reach.
      logLine(name, k + 1, "state below 1, skipped");
      continue;
    }
    // Every placed line is a boss entry even when a disabled or broken line left
    // a hole before it; the boss routines skip the holes.
    bossCount = k + 1;
    if (placeRecord(k, c, name)) ++bodies;
  }
  fileClose(file);
  // The stage is cleared when the boss's death has been counted as often as there
  // are bodies: with none that is at once, with two never (the death counts once).
  char message[MESSAGE_SIZE];
  if (bodies == 0) {
    std::snprintf(message, sizeof message, "%s: no body line (picture 0 to 2), so the stage clears at once\n", name);
    dbgPrint(message);
  } else if (bodies > 1) {
    std::snprintf(message, sizeof message,
                  "%s: %d body lines, but the boss's death counts once, so the stage cannot be cleared\n", name,
                  static_cast<int>(bodies));
    dbgPrint(message);
  }
  return 0;
}

void updateBoss15() {
  if (enemies[0].kind == KIND_BOSS && (enemies[0].state == 1 || enemies[0].state == 2) &&
      stateFrame % SPREAD_PERIOD == 0)
    fireSpread();

  beginShotBoxes();  // every entry is tested against the same shots: copy their boxes once
  for (int32_t j = 0; j < bossEnd(); ++j) {
    if (!isBossEntry(j)) continue;
    EnemySlot& e = enemies[j];
    if (e.state == 1) {
      if (stateFrame < DESCENT_FRAMES) {
        e.y += DESCENT_STEP;
      } else {
        e.targetX = e.x;
        e.targetY = e.y + ORBIT_DROP;
        e.swayAmp = ORBIT_START_DEG;
        e.swayStep = 0;
        e.state = 2;
      }
    } else if (e.state == 2) {
      orbit(e);
    }
    if (e.state != 3) testEnemyHits(j);
  }
  endShotBoxes();

  if (enemies[0].kind != KIND_BOSS || enemies[0].state != 3) return;
  const int32_t age = flashAge();
  if (age == FLASH_HIDE_AGE) hideBossEntries();
  if (age >= FLASH_END_AGE) {
    removeBossEntries();
    grantBossReward(1000, BOSS15_EXP_INDEX);
  }
}

void updateBoss25() {
  EnemySlot& body = enemies[0];
  if (body.kind != KIND_BOSS || body.state == 0) return;

  if (body.state == B25_APPROACH_START) {
    body.safeTimer = APPROACH_FRAMES;
    body.state = B25_APPROACH;
    body.scale = APPROACH_SCALE;
  } else if (body.state == B25_APPROACH) {
    if (body.safeTimer >= 1) {
      if (body.scale >= 1.0) {
        body.scale = 1.0;
      } else {
        body.scale += APPROACH_GROWTH;
      }
    } else {
      body.state = B25_ATTACK;
      body.timer = ATTACK_FRAMES;
    }
  }
  if (body.state == B25_ATTACK) {
    if (player.alive == 1 && volleyFrame()) fireAimedShot();
    if (body.timer < 1) {
      body.timer = RETREAT_FRAMES;
      body.state = B25_RETREAT;
      body.safeTimer = RETREAT_FRAMES;
    }
  }

  growShots();

  bool release = false;
  if (body.state == B25_RETREAT) {
    if (body.scale > RETREAT_END_SCALE) {
      body.scale -= RETREAT_SHRINK;
    } else {
      body.timer = RETREAT_FRAMES;
      body.safeTimer = RETREAT_FRAMES;
      body.state = B25_WAIT;
    }
    release = true;
  } else if (body.state == B25_WAIT) {
    if (body.timer < 2) {
      body.state = B25_APPROACH_START;
    } else {
      release = true;
    }
  }
  if (release && body.timer % WANDERER_PERIOD == 0) releaseWanderer();

  if (body.timer > 0) body.timer -= 1;

  if (body.state != B25_DYING) testEnemyHits(0);

  if (body.kind != KIND_BOSS || body.state != B25_DYING) return;
  for (int32_t i = 1; i < ENEMY_COUNT; ++i)
    if (enemies[i].state != 0) enemies[i].safeTimer = FADE_SAFE_FRAMES;
  const int32_t age = flashAge();
  if (age == FLASH_HIDE_AGE) {
    hideBossEntries();
    for (int32_t i = bossEnd() > 0 ? bossEnd() : 1; i < ENEMY_COUNT; ++i) clearEnemy(i);
  }
  if (age >= FLASH_END_AGE) {
    removeBossEntries();
    grantBossReward(2000, BOSS25_EXP_INDEX);
  }
}

void resetBosses() { bossCount = 0; }
