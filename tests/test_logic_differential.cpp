// The enemies' pass against the plain loops it replaced. The pass finds a shot's
// and a wanderer's partners through grids, a piercing shot's contact record
// through an index, and counts down only the live bounce cool-downs; the plain
// loops kept here try every shot, every slot and every record in index order and
// count down every cell of a row. Thousands of seeded, crowded random worlds run a
// few frames each, once through the game's routines and once through the plain
// loops, with the same random numbers; after every slot's turn the world is folded
// into a digest, and the two sequences of digests must be the same: the same hits,
// kills, splits, contacts, bounces, sounds and positions in the same order.
//
// KAKERA_DIFFERENTIAL_WORLDS sets the number of worlds (fewer by default under the
// sanitizers, where every step is many times slower).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/heading.h"
#include "flow/shake.h"
#include "player/player.h"
#include "main/frame_loop.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "support/combat_fixtures.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/popups.h"

#if defined(__SANITIZE_ADDRESS__)
#define KAKERA_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KAKERA_SLOW_BUILD 1
#endif
#endif

namespace {

#ifdef KAKERA_SLOW_BUILD
constexpr int DEFAULT_WORLDS = 200;
#else
constexpr int DEFAULT_WORLDS = 2000;
#endif
constexpr int FRAMES_PER_WORLD = 4;
// Every eighth world runs long enough for a bounce cool-down set in it to run out
// and the pair to bounce again.
constexpr int LONG_WORLD_EVERY = 8;
constexpr int FRAMES_PER_LONG_WORLD = 2 * BOUNCE_COOLDOWN + 3;

// The reference's own bounce cool-downs: plain arrays, not the game's table, so a
// fault in the table's reads, writes or counting down shows as a difference. Filled
// from the table once the world is made, and written beside it between frames.
int32_t plainPairCooldown[ENEMY_COUNT][ENEMY_COUNT];
int32_t plainShotCooldown[ENEMY_COUNT][SHOT_COOLDOWN_COLUMNS];
bool plainRun = false;  // the world running is the reference's

// A cool-down written straight in from outside, into whichever table the run uses.
void writePairCooldown(int32_t a, int32_t b, int32_t v) {
  if (plainRun) plainPairCooldown[a][b] = v;
  else pairCooldown[a][b] = v;
}
void writeShotCooldown(int32_t a, int32_t b, int32_t v) {
  if (plainRun) plainShotCooldown[a][b] = v;
  else shotBounceCooldown[a][b] = v;
}

// ---- the reference: the plain loops --------------------------------------------

// A wanderer's new heading as off a wall: mirrored with jitter, new speed.
void plainTurnAway(int32_t i) {
  EnemySlot& e = enemies[i];
  e.angleDeg = -(randUpTo(30) - 15 + e.angleDeg);
  e.angleRad = degToRad(e.angleDeg);
  rerollSpeed(i);
  e.vx = std::sin(e.angleRad) * e.speed;
  e.vy = std::cos(e.angleRad) * e.speed;
}

void plainStepBackAndTurn(int32_t i) {
  enemies[i].x -= 2 * enemies[i].vx;
  enemies[i].y -= 2 * enemies[i].vy;
  plainTurnAway(i);
}

int32_t plainSingleDistance(double d) {
  if (!(d == d)) return 0;
  if (d > std::numeric_limits<float>::max()) d = std::numeric_limits<float>::max();
  if (d < -std::numeric_limits<float>::max()) d = -std::numeric_limits<float>::max();
  return absInt(toInt(std::fabs(static_cast<float>(d))));
}

// Every slot b = 0..511 in order, the conditions first, then the overlap.
void plainBounceWanderers(int32_t a) {
  EnemySlot& ea = enemies[a];
  if (ea.safeTimer != 0 || ea.kind != KIND_WANDERER || ea.state < 1) return;
  for (int32_t b = 0; b < ENEMY_COUNT; ++b) {
    const EnemySlot& eb = enemies[b];
    if (!(plainPairCooldown[a][b] < 1 && eb.state != 0 && eb.kind != KIND_PROJECTILE && eb.safeTimer < 1 && b != a))
      continue;
    if (!(plainSingleDistance(ea.x - eb.x) < ea.hitW / 2 + eb.hitW / 2 &&
          plainSingleDistance(ea.y - eb.y) < ea.hitH / 2 + eb.hitH / 2))
      continue;
    plainStepBackAndTurn(a);
    if (eb.kind == KIND_WANDERER) plainTurnAway(b);
    plainPairCooldown[a][b] = plainPairCooldown[b][a] = BOUNCE_COOLDOWN;
  }
}

// Every record in index order: this pair's record, else the first free one.
bool plainPiercingContactAllows(int32_t shotKind, int32_t j, const EnemySlot& e, int32_t i) {
  for (ContactRecord& c : contacts) {
    if (c.used >= 1 && (c.shotKind == SHOT_BURST || c.shotKind == SHOT_LASER) && c.shotIndex == j &&
        c.enemyType == e.type && c.enemyIndex == i) {
      if (c.cooldown > 0) return false;
      c.cooldown = CONTACT_COOLDOWN;
      return true;
    }
  }
  for (ContactRecord& c : contacts) {
    if (c.used >= 1) continue;
    c = {1, shotKind, j, e.type, i, CONTACT_COOLDOWN};
    return true;
  }
  return false;
}

bool plainShotsMayHit(const EnemySlot& e) {
  if ((e.kind == KIND_TARGET || e.kind == KIND_WANDERER) && e.state >= 1) return true;
  return (stageNo == 15 && e.kind == KIND_BOSS && (e.type == BOSS_CORE || e.type == BOSS_SHIELD)) ||
         (stageNo / 10 >= 2 && e.kind == KIND_BOSS);
}

bool plainFighterMayTouch(const EnemySlot& e) {
  if ((e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE || e.kind == KIND_WANDERER) && e.state >= 1) return true;
  return (stageNo == 15 && e.kind == KIND_BOSS && (e.type == BOSS_CORE || e.type == BOSS_SHIELD)) ||
         (stageNo / 10 >= 2 && e.kind == KIND_BOSS);
}

// Every shot j = 0..511 in order, read straight from the shot table.
void plainTestEnemyHits(int32_t i) {
  EnemySlot& e = enemies[i];
  if (player.alive != 1 || e.safeTimer != 0) return;
  if (plainShotsMayHit(e)) {
    for (int32_t j = 0; j < SHOT_COUNT; ++j) {
      ShotSlot& s = shots[j];
      if (s.used == 0) continue;
      const bool beam = s.kind == SHOT_LASER;
      const double cx = beam ? s.beamLeft + s.hitW * 0.5 : s.x;
      const double cy = beam ? s.beamTop + s.hitH * 0.5 : s.y;
      if (!boxesOverlap(e.x, e.y, e.hitW, e.hitH, cx, cy, s.hitW, s.hitH)) {
        if (e.type == BOSS_SHIELD && beam && s.tracking == 0) s.tracking = 1;
        continue;
      }
      if (s.kind == SHOT_BURST || beam) {
        if (e.type == BOSS_SHIELD && beam) {
          s.tracking = 0;
          s.y = e.hitH * 0.5 + e.y + s.h * 0.5;
        }
        if (plainPiercingContactAllows(s.kind, j, e, i)) {
          damageEnemy(i, s.damage);
          spawnSparks(j, 0);
        }
      } else {
        damageEnemy(i, s.damage);
        spawnSparks(j, 0);
        if (s.kind == SHOT_BOMB) spawnShot(s.weaponSlot, SHOT_BURST, j);
        removeShot(j);
      }
      if (e.kind == KIND_WANDERER && plainShotCooldown[i][j] < 1) {
        plainStepBackAndTurn(i);
        plainShotCooldown[i][j] = BOUNCE_COOLDOWN;
      }
      if (e.hp <= 0) break;
    }
  }
  if (player.blinkFrames != 0 || !plainFighterMayTouch(e)) return;
  if (!boxesOverlap(e.x, e.y, e.hitW, e.hitH, player.x, player.y, player.hitW, player.hitH)) return;
  shakeRequests[SHAKE_PANEL][0] = SHAKE_AXIS_XY | SHAKE_FRAMES_20 | SHAKE_AMP_5;
  deadlineMs += rewardValue(player.hitPenaltyIndex) * 1000;
  sndPlay(sePenalty, SND_ONCE, 1);
  spawnPopup(player.hitPenaltyIndex);
  player.blinkFrames = BLINK_FRAMES;
  if (e.kind == KIND_WANDERER && playerBounceCooldown[i] < 1) {
    plainStepBackAndTurn(i);
    playerBounceCooldown[i] = BOUNCE_COOLDOWN;
  }
  if (e.hp > 0) {
    damageEnemy(i, player.contactDamage);
    spawnSparks(0, 1);
  }
}

// Every cell of both rows of every slot in use.
void plainAdvanceEnemyCounters() {
  for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
    if (enemies[i].state == 0) continue;
    if (enemies[i].safeTimer > 0) enemies[i].safeTimer -= 1;
    for (int32_t k = 0; k < ENEMY_COUNT; ++k)
      if (plainPairCooldown[i][k] >= 1) plainPairCooldown[i][k] = plainPairCooldown[i][k] - 1;
    if (playerBounceCooldown[i] >= 1) playerBounceCooldown[i] -= 1;
    for (int32_t k = 0; k < SHOT_COOLDOWN_COLUMNS; ++k)
      if (plainShotCooldown[i][k] >= 1) plainShotCooldown[i][k] = plainShotCooldown[i][k] - 1;
  }
}

// ---- the digest ----------------------------------------------------------------------

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void mix(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 1099511628211ull;
  }
  void bytes(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      uint64_t v;
      std::memcpy(&v, c + k, 8);
      mix(v);
    }
    for (; k < n; ++k) mix(c[k]);
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

void foldShot(Digest& d, const ShotSlot& s) {
  d.bytes(&s, offsetof(ShotSlot, weaponSlot) + sizeof s.weaponSlot);  // the fields, not the padding after them
}

// Everything the pass may change, at the end of a frame.
void foldWorld(Digest& d) {
  // Entries in use, each with its index (a free entry is the all-zero record).
  for (int32_t i = 0; i < ENEMY_COUNT; ++i)
    if (enemies[i].state != 0) {
      d.value(i);
      d.value(enemies[i]);
    }
  for (int32_t j = 0; j < SHOT_COUNT; ++j)
    if (shots[j].used != 0) {
      d.value(j);
      foldShot(d, shots[j]);
    }
  for (int32_t k = 0; k < CONTACT_COUNT; ++k)
    if (contacts[k].used != 0) {
      d.value(k);
      d.value(contacts[k]);
    }
  // Rows never given a value other than 0 hold only zeros.
  for (int32_t row = 0; row < ENEMY_COUNT && plainRun; ++row) {
    for (int32_t k = 0; k < ENEMY_COUNT; ++k)
      if (const int32_t v = plainPairCooldown[row][k]) d.mix((uint64_t(row * 512 + k) << 32) ^ uint32_t(v));
    for (int32_t k = 0; k < SHOT_COOLDOWN_COLUMNS; ++k)
      if (const int32_t v = plainShotCooldown[row][k]) d.mix((uint64_t(~(row * 512 + k)) << 32) ^ uint32_t(v));
  }
  for (int32_t row = 0; row < ENEMY_COUNT && !plainRun; ++row) {
    if (pairCooldown.rowWritten(row))
      for (int32_t k = 0; k < ENEMY_COUNT; ++k)
        if (const int32_t v = pairCooldown.at(row, k)) d.mix((uint64_t(row * 512 + k) << 32) ^ uint32_t(v));
    if (shotBounceCooldown.rowWritten(row))
      for (int32_t k = 0; k < SHOT_COOLDOWN_COLUMNS; ++k)
        if (const int32_t v = shotBounceCooldown.at(row, k)) d.mix((uint64_t(~(row * 512 + k)) << 32) ^ uint32_t(v));
  }
  d.value(playerBounceCooldown);
  int32_t liveItems = 0, liveExplosions = 0;
  for (const ItemSlot& it : items) liveItems += it.used != 0;
  for (const Explosion& x : explosions) liveExplosions += x.active != 0;
  d.value(liveItems);
  d.value(liveExplosions);
  // Every spark in the entry it landed in (the pass resumes its search for a free one).
  for (int32_t k = 0; k < PARTICLE_COUNT; ++k)
    if (particles[k].active != 0) {
      d.value(k);
      const Particle& p = particles[k];
      for (double v : {p.x, p.y, p.angle}) d.value(v);
      for (int32_t v : {p.active, p.size, p.speed, p.life}) d.value(v);
      d.value(p.colour);
    }
  d.value(enemiesCleared);
  d.value(scrollSpeed);
  d.value(deadlineMs);
  d.value(player.blinkFrames);
  d.value(stateFrame);
  d.value(clockRunning);
  for (const HlSound& s : hlSounds()) d.value(s.sound);
  d.value(randUpTo(1000000000));  // where the random numbers stand
}

// ---- the worlds ------------------------------------------------------------------------

struct WorldShape {
  double cx, cy, spread;
};

double coordinate(std::mt19937& rng, double centre, double spread) {
  std::uniform_int_distribution<int> odd(0, 199);
  const int o = odd(rng);
  if (o == 0) return std::numeric_limits<double>::quiet_NaN();
  if (o == 1) return std::numeric_limits<double>::infinity();
  if (o == 2) return -1e12;
  std::uniform_real_distribution<double> u(-spread, spread);
  return centre + u(rng);
}

int32_t anySize(std::mt19937& rng, int lo, int hi) {
  std::uniform_int_distribution<int> odd(0, 99);
  const int o = odd(rng);
  if (o == 0) return -std::uniform_int_distribution<int>(1, 40)(rng);
  if (o == 1) return 0;
  if (o == 2) return std::uniform_int_distribution<int>(300, 2000)(rng);
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

int pickCount(std::mt19937& rng) {
  const int band = std::uniform_int_distribution<int>(0, 99)(rng);
  if (band < 70) return std::uniform_int_distribution<int>(1, 40)(rng);
  if (band < 96) return std::uniform_int_distribution<int>(40, 160)(rng);
  return std::uniform_int_distribution<int>(160, 512)(rng);
}

// n distinct slots out of 0..511, spread over the whole table.
std::vector<int32_t> pickSlots(std::mt19937& rng, int n, int32_t first) {
  std::vector<int32_t> all;
  for (int32_t k = first; k < 512; ++k) all.push_back(k);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(std::min<size_t>(all.size(), static_cast<size_t>(n)));
  return all;
}

void placeShotAt(std::mt19937& rng, int32_t j, const WorldShape& w) {
  ShotSlot& s = shots[j];
  s = {};
  s.used = 1;
  s.kind = std::uniform_int_distribution<int>(0, 6)(rng);
  s.image = imgShot[s.kind];
  s.x = coordinate(rng, w.cx, w.spread);
  s.y = coordinate(rng, w.cy, w.spread);
  s.w = s.h = 12;
  s.hitW = anySize(rng, 4, 40);
  s.hitH = anySize(rng, 4, 60);
  s.damage = std::uniform_int_distribution<int>(1, 25)(rng);
  s.life = 100;
  s.frame = 1;
  s.weaponSlot = 0;
  if (s.kind == SHOT_LASER) {
    s.beamLeft = s.x - s.hitW * 0.5;
    s.beamTop = s.y - s.hitH * 0.5;
    s.tracking = std::uniform_int_distribution<int>(0, 1)(rng);
  }
}

void placeEnemyAt(std::mt19937& rng, int32_t i, const WorldShape& w) {
  const int role = std::uniform_int_distribution<int>(0, 99)(rng);
  EnemySlot& e = enemies[i];
  e = {};
  if (role < 45) {
    spawnWanderer(i, std::uniform_int_distribution<int>(5, 7)(rng), KIND_WANDERER);
    e.state = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? ENEMY_WAITING : ENEMY_WANDER;
    e.timer = std::uniform_int_distribution<int>(0, 3)(rng);
    e.angleDeg = std::uniform_int_distribution<int>(-180, 180)(rng);
    e.angleRad = degToRad(e.angleDeg);
    e.vx = std::sin(e.angleRad) * e.speed;
    e.vy = std::cos(e.angleRad) * e.speed;
    if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) e.hitW = anySize(rng, 8, 96);
  } else {
    e.kind = role < 75 ? KIND_TARGET : KIND_PROJECTILE;
    e.type = std::uniform_int_distribution<int>(0, 10)(rng);
    e.state = std::uniform_int_distribution<int>(1, 9)(rng);
    e.hp = e.kind == KIND_PROJECTILE ? -1 : std::uniform_int_distribution<int>(1, 60)(rng);
    e.hitW = anySize(rng, 8, 60);
    e.hitH = anySize(rng, 8, 60);
    e.frameW = e.frameH = 40;
    e.frames = 1;
    e.vx = std::uniform_real_distribution<double>(-3, 3)(rng);
    e.vy = std::uniform_real_distribution<double>(-3, 3)(rng);
    e.dropPattern = std::uniform_int_distribution<int>(0, 4)(rng);
  }
  e.x = e.anchorX = coordinate(rng, w.cx, w.spread);
  e.y = e.anchorY = coordinate(rng, w.cy, w.spread);
  e.safeTimer = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
  e.alpha = 255;
}

// A crowded world, the same for both runs of a seed.
void makeWorld(uint32_t seed) {
  resetEnemyTable();
  resetEnemyCooldowns();
  resetShots();
  resetContacts();
  resetEffects();
  resetItems();
  resetPopups();
  resetShakes();
  hlClearRecords();
  hlSeed(seed);
  std::mt19937 rng(seed);

  const int stages[] = {11, 15, 21, 25};
  stageNo = stages[std::uniform_int_distribution<int>(0, 3)(rng)];
  enemiesToClear = std::uniform_int_distribution<int>(1, 60)(rng);
  enemiesCleared = 0;
  scrollSpeed = 1;
  stateFrame = 100;
  clockRunning = 1;
  deadlineMs = 200000;
  WorldShape w{std::uniform_real_distribution<double>(300, 980)(rng),
               std::uniform_real_distribution<double>(-60, 760)(rng),
               std::uniform_real_distribution<double>(10, 360)(rng)};
  player.alive = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 0 : 1;
  player.x = w.cx + std::uniform_real_distribution<double>(-w.spread, w.spread)(rng);
  player.y = w.cy + std::uniform_real_distribution<double>(-w.spread, w.spread)(rng);
  player.blinkFrames = std::uniform_int_distribution<int>(0, 1)(rng) * BLINK_FRAMES;

  // Boss entries at the bottom of the table, as a boss file leaves them.
  bossCount = std::uniform_int_distribution<int>(0, 5)(rng) == 0 ? std::uniform_int_distribution<int>(1, 6)(rng) : 0;
  for (int32_t j = 0; j < bossCount; ++j) {
    EnemySlot& e = enemies[j];
    e = {};
    e.kind = KIND_BOSS;
    const int32_t codes[] = {BOSS_CORE, BOSS_SHIELD, 3};
    e.type = codes[std::uniform_int_distribution<int>(0, 2)(rng)];
    e.state = 2;
    e.hp = std::uniform_int_distribution<int>(20, 400)(rng);
    e.hitW = anySize(rng, 40, 200);
    e.hitH = anySize(rng, 40, 160);
    e.x = coordinate(rng, w.cx, w.spread);
    e.y = coordinate(rng, w.cy, w.spread);
  }
  for (int32_t i : pickSlots(rng, pickCount(rng), bossCount)) placeEnemyAt(rng, i, w);
  for (int32_t j : pickSlots(rng, pickCount(rng), 0)) placeShotAt(rng, j, w);

  // Contact records: many of them naming the shots and enemies present, some the
  // whole table (piercing shots then do no damage).
  const int records = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? CONTACT_COUNT
                                                                          : std::uniform_int_distribution<int>(0, 80)(rng);
  for (int k = 0; k < records; ++k) {
    ContactRecord& c = contacts[std::uniform_int_distribution<int>(0, CONTACT_COUNT - 1)(rng)];
    const int32_t i = std::uniform_int_distribution<int>(0, ENEMY_COUNT - 1)(rng);
    const int32_t j = std::uniform_int_distribution<int>(0, SHOT_COUNT - 1)(rng);
    c.used = std::uniform_int_distribution<int>(0, 7)(rng) == 0 ? -1 : 1;
    c.shotKind = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? 2 : shots[j].kind;
    c.shotIndex = j;
    c.enemyIndex = std::uniform_int_distribution<int>(0, 30)(rng) == 0 ? 700 : i;
    c.enemyType = enemies[i].type;
    c.cooldown = std::uniform_int_distribution<int>(-1, 15)(rng);
  }
  // Sparks already flying, with gaps between them, some not marked 1 (taken as free).
  for (int32_t k : pickSlots(rng, pickCount(rng), 0)) {
    Particle& p = particles[k];
    p.active = std::uniform_int_distribution<int>(0, 15)(rng) == 0 ? 2 : 1;
    p.x = k;
    p.life = std::uniform_int_distribution<int>(1, 40)(rng);
  }
  // Bounce cool-downs written straight into the tables, as tests and old rows leave them.
  const int cells = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int k = 0; k < cells; ++k) {
    const int32_t a = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                          ? std::uniform_int_distribution<int>(0, ENEMY_COUNT - 1)(rng)
                          : std::uniform_int_distribution<int>(0, 40)(rng);
    const int32_t b = std::uniform_int_distribution<int>(0, 511)(rng);
    const int32_t v = std::uniform_int_distribution<int>(-2, 10)(rng);
    if (k % 3 == 0)
      pairCooldown[a][b] = v;
    else if (k % 3 == 1)
      shotBounceCooldown[a][b] = v;
    else
      playerBounceCooldown[a] = v;
  }
}

// What a slot's own step does to its place: a small move, sometimes a jump (a
// re-entry from the top, a return), sometimes nothing.
void stepLikeTheGame(std::mt19937& rng, int32_t i) {
  EnemySlot& e = enemies[i];
  const int what = std::uniform_int_distribution<int>(0, 19)(rng);
  if (what == 0) {
    e.x = std::uniform_real_distribution<double>(320, 960)(rng);
    e.y = std::uniform_real_distribution<double>(-100, 0)(rng);
  } else if (what < 17) {
    e.x += e.vx;
    e.y += e.vy;
  }
}

// Between frames, the same for both runs: the frame loop's counters, the shots'
// moves, shots and enemies leaving and arriving, the fighter's blink.
void betweenFrames(std::mt19937& rng, bool plain, const WorldShape& w) {
  if (plain)
    plainAdvanceEnemyCounters();
  else
    advanceEnemyCounters();
  advanceContactCounters();
  for (int32_t j = 0; j < SHOT_COUNT; ++j) {
    ShotSlot& s = shots[j];
    const int what = std::uniform_int_distribution<int>(0, 29)(rng);
    if (!s.used) {
      if (what == 0) placeShotAt(rng, j, w);
      continue;
    }
    if (what == 0) {
      removeShot(j);
      continue;
    }
    s.y -= 3;
    s.beamTop -= 3;
  }
  for (int32_t i = bossCount; i < ENEMY_COUNT; ++i)
    if (enemies[i].state == 0 && std::uniform_int_distribution<int>(0, 199)(rng) == 0) placeEnemyAt(rng, i, w);
  for (Particle& p : particles)  // sparks dying out, leaving gaps before the ones still flying
    if (p.active != 0 && std::uniform_int_distribution<int>(0, 7)(rng) == 0) p = {};
  if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) player.blinkFrames = 0;
  // Now and then a huge cool-down written straight in, beside rows already counting.
  if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
    const int32_t a = std::uniform_int_distribution<int>(0, 40)(rng);
    const int32_t b = std::uniform_int_distribution<int>(0, 511)(rng);
    const int32_t v = INT32_MAX - std::uniform_int_distribution<int>(0, 2)(rng);
    if (b % 2)
      writePairCooldown(a, b, v);
    else
      writeShotCooldown(a, b, v);
  }
}

// One world, F frames, through the game's routines or the plain loops; the digest
// after every slot's turn.
std::vector<uint64_t> runWorld(uint32_t seed, bool plain) {
  makeWorld(seed);
  plainRun = plain;
  if (plain) {  // the world as made, once; rows never written hold only zeros
    std::memset(plainPairCooldown, 0, sizeof plainPairCooldown);
    std::memset(plainShotCooldown, 0, sizeof plainShotCooldown);
    for (int32_t a = 0; a < ENEMY_COUNT; ++a) {
      if (pairCooldown.rowWritten(a))
        for (int32_t b = 0; b < ENEMY_COUNT; ++b) plainPairCooldown[a][b] = pairCooldown.at(a, b);
      if (shotBounceCooldown.rowWritten(a))
        for (int32_t b = 0; b < SHOT_COOLDOWN_COLUMNS; ++b) plainShotCooldown[a][b] = shotBounceCooldown.at(a, b);
    }
  }
  std::mt19937 rng(seed ^ 0x9e3779b9u);
  const WorldShape w{640, 360, 300};
  std::vector<uint64_t> trail;
  const int frames = seed % LONG_WORLD_EVERY == 0 ? FRAMES_PER_LONG_WORLD : FRAMES_PER_WORLD;
  for (int frame = 0; frame < frames; ++frame) {
    betweenFrames(rng, plain, w);
    // The enemies' pass, as updateEnemies runs it.
    if (!plain) beginEnemyPass();
    for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state == 0 || e.kind == KIND_BOSS) continue;
      stepLikeTheGame(rng, i);
      if (e.kind == KIND_WANDERER) plain ? plainBounceWanderers(i) : bounceWanderers(i);
      plain ? plainTestEnemyHits(i) : testEnemyHits(i);
      if (!plain) noteEnemyPlaced(i);
      Digest d;
      d.value(i);
      d.value(enemies[i]);
      d.value(hlSounds().size());
      trail.push_back(d.h);
    }
    if (!plain) endEnemyPass();
    // The boss entries, tested one by one after the pass, as the boss routines do.
    for (int32_t j = 0; j < bossCount; ++j) {
      if (enemies[j].state == 0) continue;
      plain ? plainTestEnemyHits(j) : testEnemyHits(j);
      Digest d;
      d.value(enemies[j]);
      trail.push_back(d.h);
    }
    Digest d;
    foldWorld(d);
    trail.push_back(d.h);
  }
  return trail;
}

int worldCount() {
  if (const char* v = std::getenv("KAKERA_DIFFERENTIAL_WORLDS")) return std::max(1, std::atoi(v));
  return DEFAULT_WORLDS;
}

TEST(LogicDifferential, CrowdedWorldsMatchThePlainLoopsSlotBySlot) {
  freshCombatWorld();
  hlSetRecording(true);
  const int worlds = worldCount();
  int compared = 0;
  for (int k = 0; k < worlds; ++k) {
    const uint32_t seed = 1000u + static_cast<uint32_t>(k) * 7919u;
    const std::vector<uint64_t> game = runWorld(seed, false);
    const std::vector<uint64_t> plain = runWorld(seed, true);
    ASSERT_EQ(game.size(), plain.size()) << "world seed " << seed;
    for (size_t n = 0; n < game.size(); ++n)
      ASSERT_EQ(game[n], plain[n]) << "world seed " << seed << ": first difference at step " << n << " of "
                                   << game.size();
    compared += static_cast<int>(game.size());
  }
  EXPECT_GT(compared, worlds);
}

// Boxes whose half widths add up to 2^24 pixels or more (a hand-made boss file can
// give them): the single-precision distance may round below the sum though the
// distance itself is beyond it. The grid must still offer the pair, so the game
// bounces exactly when the plain loop does. A table of such pairs, each placed so
// that the big box's far end lies just inside the grid and the other box a few
// cells beyond it, and a few ordinary pairs beside them.
TEST(LogicDifferential, HugeBoxesBounceExactlyAsInThePlainLoop) {
  struct Case {
    const char* name;
    int32_t bigHalf;     // half width of the big box (a target)
    int32_t smallHalf;   // of the wanderer
    double beyond;       // x distance beyond the sum of the halves, in pixels
    bool vertical;       // the same along y
  };
  const Case cases[] = {
      {"2^24 + 1 sum, a distance of it rounded down", (1 << 24) - 2, 3, 0.0, false},
      {"2^29, 31 px beyond", (1 << 29) + 1, 0, 31.0, false},
      {"2^29, 33 px beyond (rounds up: apart)", (1 << 29) + 1, 0, 33.0, false},
      {"2^30 sum", (1 << 30) - 1, 5, 60.0, false},
      {"2^30 along y", (1 << 30) - 1, 5, 60.0, true},
      {"largest half", INT32_MAX / 2, 1, 100.0, false},
      {"ordinary, apart", 20, 10, 0.5, false},
      {"ordinary, touching", 20, 10, -0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool bounced[2] = {};
    for (int plain = 0; plain < 2; ++plain) {
      freshCombatWorld();
      plainRun = plain != 0;
      std::memset(plainPairCooldown, 0, sizeof plainPairCooldown);
      // The big box's far end 40 px inside the grid's left edge; the wanderer beyond it.
      const double edge = 256 + 40;
      EnemySlot& big = enemies[3];
      big.state = ENEMY_HOLD;
      big.kind = KIND_TARGET;
      EnemySlot& w = enemies[7];
      w.state = ENEMY_WANDER;
      w.kind = KIND_WANDERER;
      w.type = 5;
      double& bigAt = c.vertical ? big.y : big.x;
      double& wAt = c.vertical ? w.y : w.x;
      big.x = w.x = 640;
      big.y = w.y = 300;
      (c.vertical ? big.hitH : big.hitW) = 2 * c.bigHalf;
      (c.vertical ? big.hitW : big.hitH) = 40;
      (c.vertical ? w.hitH : w.hitW) = 2 * c.smallHalf;
      (c.vertical ? w.hitW : w.hitH) = 40;
      const double farEnd = c.vertical ? -128 + 40 : edge;
      bigAt = farEnd - c.bigHalf;
      wAt = bigAt + (static_cast<double>(c.bigHalf) + c.smallHalf + c.beyond);
      if (plain)
        plainBounceWanderers(7);
      else
        bounceWanderers(7);
      bounced[plain] = plain ? plainPairCooldown[7][3] == BOUNCE_COOLDOWN : pairCooldown.at(7, 3) == BOUNCE_COOLDOWN;
    }
    plainRun = false;
    EXPECT_EQ(bounced[0], bounced[1]) << "game " << bounced[0] << ", plain loop " << bounced[1];
  }
}

// The heading table against the library calls it stands for, bit for bit: every
// half degree in the table and beyond it, both zeros, other fractions, tiny and
// huge headings and the values that are not numbers.
TEST(LogicDifferential, HeadingTableGivesTheLibrarysBits) {
  auto bitsOf = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::vector<double> headings = {0.0,   -0.0,   0.25,  -0.25,   719.75, 720.5,
                                  1e300, -1e300, 1e-300, -1e-300, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (int h = -2000; h <= 2000; ++h) headings.push_back(h * 0.5);
  for (double deg : headings) {
    volatile double rad = degToRad(deg);  // worked out at run time, as the game did
    const double plainSin = std::sin(rad), plainCos = std::cos(rad);
    const HeadingSinCos h = headingSinCos(deg);
    EXPECT_EQ(bitsOf(plainSin), bitsOf(h.sin)) << "sine of " << deg << " degrees";
    EXPECT_EQ(bitsOf(plainCos), bitsOf(h.cos)) << "cosine of " << deg << " degrees";
  }
}

}  // namespace
