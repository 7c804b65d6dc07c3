// Hits between the player's side and one enemy, called per enemy by the enemy
// and boss passes. Ordinary shots hurt once and vanish; bursts and beams pierce
// and hurt each enemy at most once per CONTACT_COOLDOWN frames, remembered in the
// contact table. A kill explodes, rolls for a drop, counts toward the stage,
// splits large wanderers and frees the slot. Boss entries share damage.
#include "enemy/hits.h"

#include <cmath>

#include "enemy/bosses.h"
#include "enemy/broad_phase.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/heading.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/popups.h"

ContactRecord contacts[CONTACT_COUNT];

static_assert(SHOT_COUNT <= BROAD_PHASE_ENTRIES && ENEMY_COUNT <= BROAD_PHASE_ENTRIES &&
              CONTACT_COUNT <= BROAD_PHASE_ENTRIES);

namespace {
// A shot's hit box as the hit test sees it: its centre (a beam's from its
// rectangle) and its integer half sizes.
struct ShotBox {
  double cx, cy;
  int32_t halfW, halfH;
  bool used, beam;
};
ShotBox shotBoxes[SHOT_COUNT];
BoxGrid shotGrid;  // the used shots' boxes, so an enemy tests only the shots near it
uint32_t shotsPlaced = 0;  // grows whenever a used shot's box is placed (a shot added or changed)
bool shotBoxesOn = false;

ShotBox boxOf(int32_t j) {
  const ShotSlot& s = shots[j];
  const bool beam = s.kind == SHOT_LASER;
  return {beam ? s.beamLeft + s.hitW * 0.5 : s.x, beam ? s.beamTop + s.hitH * 0.5 : s.y, s.hitW / 2, s.hitH / 2,
          s.used != 0, beam};
}

void placeShotBox(int32_t j) {
  const ShotBox& b = shotBoxes[j];
  if (b.used) {
    shotGrid.place(j, b.cx, b.cy, b.halfW, b.halfH);
    ++shotsPlaced;
  } else {
    shotGrid.remove(j);
  }
}

// Every used shot, for the one entry that must see them all (below).
IndexSet allUsedShots() {
  IndexSet set{};
  for (int32_t j = 0; j < SHOT_COUNT; ++j)
    if (shotBoxes[j].used) set.add(j);
  return set;
}

// While the shot boxes are on, the contact records are indexed too (from their
// first use in the pass on): for each enemy index the records in use that name it,
// and the free records, so a piercing shot finds its record, and a kill its
// enemy's records, without walking all 512. Only this file writes the records
// during that time, and keeps the index with them.
IndexSet contactsOfEnemy[ENEMY_COUNT];
IndexSet enemiesWithContacts;  // the enemy indices whose set above may be non-empty
IndexSet freeContacts;
bool contactIndexOn = false;

bool contactInUse(const ContactRecord& c) { return c.used >= 1; }
bool namesEnemySlot(const ContactRecord& c) { return c.enemyIndex >= 0 && c.enemyIndex < ENEMY_COUNT; }

void indexContacts() {
  for (int32_t i = enemiesWithContacts.next(0); i >= 0; i = enemiesWithContacts.next(i + 1)) contactsOfEnemy[i] = {};
  enemiesWithContacts = {};
  freeContacts = {};
  for (int32_t k = 0; k < CONTACT_COUNT; ++k) {
    const ContactRecord& c = contacts[k];
    if (!contactInUse(c)) {
      freeContacts.add(k);
    } else if (namesEnemySlot(c)) {
      contactsOfEnemy[c.enemyIndex].add(k);
      enemiesWithContacts.add(c.enemyIndex);
    }
  }
  contactIndexOn = true;
}

// The index, made at its first use while the shot boxes are on; false outside.
bool contactIndexReady() {
  if (!shotBoxesOn) return false;
  if (!contactIndexOn) indexContacts();
  return true;
}

// Record k emptied (it was in use).
void forgetContact(int32_t k) {
  if (contactIndexOn) {
    if (namesEnemySlot(contacts[k])) contactsOfEnemy[contacts[k].enemyIndex].drop(k);
    freeContacts.add(k);
  }
  contacts[k] = {};
}

constexpr int32_t STAGE_BOSS_15 = 15;
constexpr int32_t STAGE_BOSS_25 = 25;
constexpr int32_t BOSS_EXPLODING_15 = 3;   // slot 0's state while the stage-15 boss explodes
constexpr int32_t BOSS_EXPLODING_25 = 99;  // slot 0's state while the final boss explodes
constexpr uint32_t PLAYER_HIT_SHAKE = SHAKE_AXIS_XY | SHAKE_FRAMES_20 | SHAKE_AMP_5;  // 0x411
constexpr int32_t HALF_WAY_SCROLL_SPEED = 2;
constexpr int32_t FLASH_RED = 1;
constexpr int32_t FLASH_BLUE_GLOW = 2;

// How a destroyed wanderer splits: child type and the offsets of its children in
// half sizes of the child (x, y).
struct Split {
  int32_t parentType;
  int32_t childType;
  int32_t children;
  int32_t offsets[4][2];
};
constexpr Split SPLITS[] = {
    {6, 5, 2, {{-1, 0}, {1, 0}, {0, 0}, {0, 0}}},     // medium: two small ones side by side
    {7, 6, 4, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}},  // large: four medium ones around its centre
};

int32_t bossEntries() {
  if (bossCount < 0) return 0;
  return bossCount > ENEMY_COUNT ? ENEMY_COUNT : bossCount;
}

bool isBossLine(const EnemySlot& e) { return e.kind == KIND_BOSS; }
bool isStage15BossZone(const EnemySlot& e) {
  return stageNo == STAGE_BOSS_15 && isBossLine(e) && (e.type == BOSS_CORE || e.type == BOSS_SHIELD);
}
bool isLateAreaBoss(const EnemySlot& e) { return stageNo / 10 >= 2 && isBossLine(e); }

bool shotsMayHit(const EnemySlot& e) {
  if ((e.kind == KIND_TARGET || e.kind == KIND_WANDERER) && e.state >= 1) return true;
  return isStage15BossZone(e) || isLateAreaBoss(e);
}

bool fighterMayTouch(const EnemySlot& e) {
  if ((e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE || e.kind == KIND_WANDERER) && e.state >= 1) return true;
  return isStage15BossZone(e) || isLateAreaBoss(e);
}

// A wanderer steps back two frames and turns away with a little jitter.
void bounceWanderer(int32_t i) {
  EnemySlot& e = enemies[i];
  e.x -= 2 * e.vx;
  e.y -= 2 * e.vy;
  e.angleDeg = -(randUpTo(30) - 15 + e.angleDeg);
  e.angleRad = degToRad(e.angleDeg);
  rerollSpeed(i);
  const HeadingSinCos h = headingSinCos(e.angleDeg);  // of e.angleRad
  e.vx = h.sin * e.speed;
  e.vy = h.cos * e.speed;
}

// The contact record of a piercing shot on this enemy, made when missing; false
// when the shot may not hurt the enemy now (still cooling down, or no room).
// Called from testEnemyHits only, while the shot boxes are on.
bool piercingContactAllows(int32_t shotKind, int32_t shotIndex, const EnemySlot& e, int32_t i) {
  contactIndexReady();
  // The lowest record in use for this shot and enemy; the enemy's own records hold it.
  const IndexSet& mine = contactsOfEnemy[i];
  for (int32_t k = mine.next(0); k >= 0; k = mine.next(k + 1)) {
    ContactRecord& c = contacts[k];
    if (c.shotIndex != shotIndex || c.enemyType != e.type) continue;
    if (c.shotKind != SHOT_BURST && c.shotKind != SHOT_LASER) continue;
    if (c.cooldown > 0) return false;
    c.cooldown = CONTACT_COOLDOWN;
    return true;
  }
  const int32_t k = freeContacts.next(0);
  if (k < 0) return false;  // a full table: the piercing shot does no damage this time
  freeContacts.drop(k);
  contactsOfEnemy[i].add(k);
  enemiesWithContacts.add(i);
  ContactRecord* firstFree = &contacts[k];
  firstFree->enemyType = e.type;
  firstFree->used = 1;
  firstFree->shotKind = shotKind;
  firstFree->shotIndex = shotIndex;
  firstFree->enemyIndex = i;
  firstFree->cooldown = CONTACT_COOLDOWN;
  return true;
}

int32_t saturatingSub(int32_t a, int32_t b) {
  const int64_t r = static_cast<int64_t>(a) - b;
  return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
}

void splitWanderer(int32_t type, double px, double py) {
  for (const Split& split : SPLITS) {
    if (split.parentType != type) continue;
    for (int32_t k = 0; k < split.children; ++k) {
      int32_t s = -1;
      for (int32_t j = 0; j < ENEMY_COUNT; ++j)
        if (enemies[j].state < 1) {
          s = j;
          break;
        }
      if (s < 0) return;  // a full table: the remaining children are not made
      spawnWanderer(s, split.childType, KIND_WANDERER);
      EnemySlot& child = enemies[s];
      const int32_t hw = child.frameW / 2;
      const int32_t hh = child.frameH / 2;
      child.anchorX = child.x = px + split.offsets[k][0] * hw;
      child.anchorY = child.y = py + split.offsets[k][1] * hh;
      child.timer = 0;
      child.counter = randUpTo(300);
      child.safeTimer = 0;
      noteEnemyPlaced(s);
    }
  }
}

void killOrdinaryEnemy(int32_t i) {
  EnemySlot& e = enemies[i];
  const int32_t kind = e.kind;
  const int32_t type = e.type;
  const double x = e.x;
  const double y = e.y;
  deleteEnemyContacts(type, i);
  spawnExplosion(x, y, type);
  rollReward(i);
  if (kind == KIND_TARGET) {
    enemiesCleared += 1;
  } else if (kind == KIND_WANDERER) {
    splitWanderer(type, x, y);
  }
  clearEnemy(i);
}

void damageStage15Core(int32_t i, int32_t damage) {
  enemies[0].hitFlash = FLASH_RED;
  const int32_t n = bossEntries();
  for (int32_t j = 0; j < n; ++j) {
    enemies[j].swayStep += damage;
    enemies[j].hp = saturatingSub(enemies[j].hp, damage);
  }
  if (enemies[i].hp > 0) {
    sndPlay(seHit, SND_ONCE, 1);
    return;
  }
  stateFrame = 0;
  clockRunning = 0;
  enemies[0].state = BOSS_EXPLODING_15;
  for (int32_t j = 1; j < n; ++j) {
    deleteEnemyContacts(enemies[j].type, j);
    enemies[j].state = 0;
  }
}

void damageFinalBoss(int32_t i, int32_t damage) {
  enemies[i].hitFlash = FLASH_RED;
  const int32_t n = bossEntries();
  for (int32_t j = 0; j < n; ++j) enemies[j].hp = saturatingSub(enemies[j].hp, damage);
  if (enemies[i].hp > 0) {
    sndPlay(seHit, SND_ONCE, 1);
    return;
  }
  if (stageNo != STAGE_BOSS_25) return;
  enemies[0].state = BOSS_EXPLODING_25;
  stateFrame = 0;
  clockRunning = 0;
  for (int32_t j = 0; j < n; ++j) deleteEnemyContacts(enemies[j].type, j);
}

// The fighter's side of a collision: ten seconds, a panel shake, the blink.
void penalisePlayer() {
  shakeRequests[SHAKE_PANEL][0] = PLAYER_HIT_SHAKE;
  const int64_t deadline = static_cast<int64_t>(deadlineMs) + static_cast<int64_t>(rewardValue(player.hitPenaltyIndex)) * 1000;
  deadlineMs = deadline < INT32_MIN ? INT32_MIN : deadline > INT32_MAX ? INT32_MAX : static_cast<int32_t>(deadline);
  sndPlay(sePenalty, SND_ONCE, 1);
  spawnPopup(player.hitPenaltyIndex);
  player.blinkFrames = BLINK_FRAMES;
}

}  // namespace

void beginShotBoxes() {
  contactIndexOn = false;  // made again at its first use: the records may have changed since
  shotGrid.clear();
  for (int32_t j = 0; j < SHOT_COUNT; ++j) {
    if (!shots[j].used) {
      shotBoxes[j].used = false;
      continue;
    }
    shotBoxes[j] = boxOf(j);
    placeShotBox(j);
  }
  shotBoxesOn = true;
  beginSparkRun();  // only the hits write the particle table until the pass ends
}

void endShotBoxes() {
  endSparkRun();
  shotBoxesOn = false;
  contactIndexOn = false;
}

void noteShotChanged(int32_t index) {
  if (!shotBoxesOn || index < 0 || index >= SHOT_COUNT) return;
  shotBoxes[index] = boxOf(index);
  placeShotBox(index);
}

void noteShotsChanged() {
  if (shotBoxesOn) beginShotBoxes();
}

void testEnemyHits(int32_t i) {
  if (i < 0 || i >= ENEMY_COUNT) return;
  EnemySlot& e = enemies[i];
  if (player.alive != 1 || e.safeTimer != 0) return;

  if (shotsMayHit(e)) {
    // Outside the enemies' pass (a boss routine) the compact boxes are made here.
    const bool ownBoxes = !shotBoxesOn;
    if (ownBoxes) beginShotBoxes();
    const ShotBox* boxes = shotBoxes;
    const bool shieldEntry = e.type == BOSS_SHIELD;
    // The enemy's box, read again after every contact (a bounce moves it).
    double ex = e.x, ey = e.y;
    int32_t halfW = e.hitW / 2, halfH = e.hitH / 2;
    // The shots near the box, in index order. A shield entry sends every beam that
    // it does not touch rising again, so it walks every shot.
    BoxGrid::Span span = BoxGrid::spanOf(ex, ey, halfW, halfH);
    IndexSet near = shieldEntry ? allUsedShots() : shotGrid.query(span);
    uint32_t placedBefore = shotsPlaced;
    for (int32_t j = near.next(0); j >= 0; j = near.next(j + 1)) {
      const ShotBox& box = boxes[j];
      // One branch for the three tests (a box no longer used keeps its old numbers).
      if ((static_cast<int>(box.used) & static_cast<int>(axisWithin(ex - box.cx, halfW + box.halfW)) &
           static_cast<int>(axisWithin(ey - box.cy, halfH + box.halfH))) == 0) {
        if (box.used && shieldEntry && box.beam && shots[j].tracking == 0) shots[j].tracking = 1;  // nothing holds the beam back here
        continue;
      }
      ShotSlot& s = shots[j];
      const bool beam = box.beam;
      if (s.kind == SHOT_BURST || beam) {
        if (e.type == BOSS_SHIELD && beam) {
          s.tracking = 0;
          s.y = e.hitH * 0.5 + e.y + s.h * 0.5;  // the head stops just below the entry
        }
        if (piercingContactAllows(s.kind, j, e, i)) {
          damageEnemy(i, s.damage);
          spawnSparks(j, 0);
        }
      } else {
        damageEnemy(i, s.damage);
        spawnSparks(j, 0);
        if (s.kind == SHOT_BOMB) spawnShot(s.weaponSlot, SHOT_BURST, j);
        removeShot(j);
      }
      if (e.kind == KIND_WANDERER && shotBounceCooldown[i][j] < 1) {
        bounceWanderer(i);
        shotBounceCooldown[i][j] = BOUNCE_COOLDOWN;
      }
      if (e.hp <= 0) break;
      // A contact that moved the enemy (a bounce) or added a shot (a bomb's burst,
      // maybe further on in the table): the shots after j are looked up again, unless
      // no shot was placed and the moved box still touches the same cells. A removed
      // shot needs nothing: its box is no longer used.
      if (e.x != ex || e.y != ey || e.hitW / 2 != halfW || e.hitH / 2 != halfH || shotsPlaced != placedBefore) {
        ex = e.x;
        ey = e.y;
        halfW = e.hitW / 2;
        halfH = e.hitH / 2;
        const BoxGrid::Span moved = BoxGrid::spanOf(ex, ey, halfW, halfH);
        if (shieldEntry) {
          near = allUsedShots();
        } else if (moved != span || shotsPlaced != placedBefore) {
          near = shotGrid.query(moved, j + 1);
        }
        span = moved;
        placedBefore = shotsPlaced;
      }
    }
    if (ownBoxes) endShotBoxes();
  }

  if (player.blinkFrames != 0) return;
  if (!fighterMayTouch(e)) return;
  if (!boxesOverlap(e.x, e.y, e.hitW, e.hitH, player.x, player.y, player.hitW, player.hitH)) return;
  penalisePlayer();
  if (e.kind == KIND_WANDERER && playerBounceCooldown[i] < 1) {
    bounceWanderer(i);
    playerBounceCooldown[i] = BOUNCE_COOLDOWN;
  }
  if (e.hp > 0) {
    damageEnemy(i, player.contactDamage);
    spawnSparks(0, 1);
  }
}

void damageEnemy(int32_t i, int32_t damage) {
  if (i < 0 || i >= ENEMY_COUNT) return;
  EnemySlot& e = enemies[i];
  if (e.kind == KIND_TARGET || e.kind == KIND_WANDERER) {
    e.hp = saturatingSub(e.hp, damage);
    e.hitFlash = FLASH_RED;
    if (e.hp > 0) {
      sndPlay(seHit, SND_ONCE, 1);
    } else {
      killOrdinaryEnemy(i);
    }
    // Half of the stage's targets gone (rounded down): the stars speed up.
    if (enemiesCleared >= enemiesToClear / 2) scrollSpeed = HALF_WAY_SCROLL_SPEED;
  } else if (stageNo == STAGE_BOSS_15 && isBossLine(e) && e.type == BOSS_CORE) {
    damageStage15Core(i, damage);
  } else if (isLateAreaBoss(e)) {
    damageFinalBoss(i, damage);
  } else if (stageNo == STAGE_BOSS_15 && isBossLine(e) && e.type == BOSS_SHIELD) {
    e.hitFlash = FLASH_BLUE_GLOW;
    sndPlay(seBlocked, SND_ONCE, 1);
  }
  // Projectiles and anything else take no damage.
}

void deleteEnemyContacts(int32_t enemyType, int32_t enemyIndex) {
  if (enemyIndex >= 0 && enemyIndex < ENEMY_COUNT && contactIndexReady()) {
    const IndexSet mine = contactsOfEnemy[enemyIndex];
    for (int32_t k = mine.next(0); k >= 0; k = mine.next(k + 1))
      if (contacts[k].enemyType == enemyType) forgetContact(k);
    return;
  }
  for (int32_t k = 0; k < CONTACT_COUNT; ++k) {
    const ContactRecord& c = contacts[k];
    if (contactInUse(c) && c.enemyType == enemyType && c.enemyIndex == enemyIndex) forgetContact(k);
  }
}

void deleteShotContacts(int32_t shotKind, int32_t shotIndex) {
  for (int32_t k = 0; k < CONTACT_COUNT; ++k) {
    const ContactRecord& c = contacts[k];
    if (contactInUse(c) && c.shotKind == shotKind && c.shotIndex == shotIndex) forgetContact(k);
  }
}

void advanceContactCounters() {
  for (ContactRecord& c : contacts)
    if (c.used != 0 && c.cooldown > 0) --c.cooldown;
}

void resetContacts() {
  for (auto& c : contacts) c = {};
}
