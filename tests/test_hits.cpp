// Hits, kills and drops: shots against one enemy, piercing shots and their
// contact records, the fighter touching enemies and projectiles, kills with their
// explosion, roll, count and splitting, the half-way rule and the boss cases.
#include <cmath>
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/effects.h"
#include "support/combat_fixtures.h"

namespace {

// A shot of the given kind in entry j, centred on (x, y).
ShotSlot& placeShot(int32_t j, int32_t kind, double x, double y, int32_t damage, int32_t w = 8, int32_t h = 16) {
  // Resetting the entry first clears fields a previous use left behind, such as the beam corners,
  // tracking and weapon slot. The hit box is given the same size as the picture, so w and h decide
  // both.
  ShotSlot& s = shots[j];
  s = {};
  s.used = 1;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.w = s.hitW = w;
  s.h = s.hitH = h;
  s.damage = damage;
  s.life = 100;
  s.frame = 1;
  return s;
}

// Counts explosion entries whose active flag is non-zero, whatever their kind.
int activeExplosions() {
  int n = 0;
  for (const Explosion& e : explosions) n += e.active != 0;
  return n;
}

int activeParticles() {
  int n = 0;
  for (const Particle& p : particles) n += p.active != 0;
  return n;
}

class HitsTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh combat world on stage 11, where neither the stage-15 nor the
  // stage-2x boss rules apply. With 10 to clear, a single kill stays below the half-way mark (1 >=
  // 10 / 2 fails), so scrollSpeed stays 1 unless a test sets its own counts.
  void SetUp() override {
    freshCombatWorld();
    stageNo = 11;
    enemiesToClear = 10;
    scrollSpeed = 1;
  }
};

TEST_F(HitsTest, TenDamageKillsATenHitPointEnemyAtOnce) {
  placeEnemy(4, 640, 300, 10).dropPattern = 0;  // the empty pool reads as reward 0: every roll drops
  placeShot(0, SHOT_FRONT, 640, 300, 10);
  testEnemyHits(4);
  EXPECT_EQ(enemies[4].state, 0);
  EXPECT_EQ(enemies[4].kind, 0);
  EXPECT_EQ(activeExplosions(), 1);
  EXPECT_DOUBLE_EQ(explosions[1].x, 640);
  EXPECT_EQ(explosions[1].kind, 1);
  EXPECT_EQ(itemsDropped, 1);  // one roll
  EXPECT_EQ(items[0].used, 1);
  EXPECT_EQ(enemiesCleared, 1);
  // A kill plays no hit sound; only a surviving enemy sounds one, as the next test shows.
  EXPECT_EQ(hlCountPlays(seHit), 0);
  // The front shot is removed by its hit, and its sparks still fly even though the enemy died.
  EXPECT_EQ(shots[0].used, 0);
  EXPECT_EQ(activeParticles(), SPARKS_PER_HIT);
}

TEST_F(HitsTest, ASurvivingEnemyFlashesAndSoundsAHit) {
  placeEnemy(4, 640, 300, 30);
  placeShot(0, SHOT_FRONT, 640, 300, 7);
  testEnemyHits(4);
  // 30 hit points less the shot's 7 leave 23.
  EXPECT_EQ(enemies[4].hp, 23);
  EXPECT_EQ(enemies[4].hitFlash, 1);
  EXPECT_EQ(hlCountPlays(seHit), 1);
  EXPECT_EQ(enemiesCleared, 0);
  EXPECT_EQ(shots[0].used, 0);
}

TEST_F(HitsTest, WhoCanBeHit) {
  struct Case {
    const char* name;
    int32_t stage, kind, type, state, safeTimer, alive;
    bool hit;
  };
  const Case cases[] = {
      {"target", 11, KIND_TARGET, 1, 1, 0, 1, true},
      {"wanderer", 11, KIND_WANDERER, 5, 10, 0, 1, true},
      {"projectile", 11, KIND_PROJECTILE, 0, 9, 0, 1, false},
      {"untouchable while safe", 11, KIND_TARGET, 1, 1, 5, 1, false},
      {"nothing after game over", 11, KIND_TARGET, 1, 1, 0, 0, false},
      {"stage-15 core", 15, KIND_BOSS, 98, 2, 0, 1, true},
      {"stage-15 shield", 15, KIND_BOSS, 99, 2, 0, 1, true},
      {"stage-15 picture", 15, KIND_BOSS, 0, 2, 0, 1, false},
      {"final boss", 25, KIND_BOSS, 0, 3, 0, 1, true},
      {"boss line of area 1 outside stage 15", 14, KIND_BOSS, 98, 2, 0, 1, false},
  };
  // Each case rebuilds the world, so one case's hit or removed shot cannot leak into the next;
  // bossCount 1 makes entry 0 the boss entry for the boss cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCombatWorld();
    stageNo = c.stage;
    bossCount = 1;
    player.alive = c.alive;
    EnemySlot& e = placeEnemy(0, 640, 300, 1000, c.kind, c.type);
    e.state = c.state;
    e.safeTimer = c.safeTimer;
    placeShot(0, SHOT_FRONT, 640, 300, 10);
    testEnemyHits(0);
    // A front shot is removed by any hit, so a free shot entry is the sign that the enemy was hit.
    EXPECT_EQ(shots[0].used == 0, c.hit);
  }
}

// The burst's contact record is made on frame 1 with its cool-down. Counted down once per frame
// before the test, it lets the next hit through 15 frames later, so hits fall on frames 1, 16, 31
// and 46, and frame 60 adds none.
TEST_F(HitsTest, BurstCoveringAnEnemyFor60FramesHurtsOnFrames1_16_31_46) {
  placeEnemy(2, 640, 300, 1000);
  placeShot(3, SHOT_BURST, 640, 300, 5, 64, 64);
  std::vector<int> hurtOn;
  for (int frame = 1; frame <= 60; ++frame) {
    advanceContactCounters();  // the frame loop's step before the state step
    const int32_t hp = enemies[2].hp;
    testEnemyHits(2);
    if (enemies[2].hp < hp) hurtOn.push_back(frame);
  }
  EXPECT_EQ(hurtOn, (std::vector<int>{1, 16, 31, 46}));
  // A piercing shot stays in use after its hits; only its contact record paces them.
  EXPECT_EQ(shots[3].used, 1);
  // The first free record is taken. It names the shot's kind and entry and the enemy's entry and
  // type.
  EXPECT_EQ(contacts[0].used, 1);
  EXPECT_EQ(contacts[0].shotKind, SHOT_BURST);
  EXPECT_EQ(contacts[0].shotIndex, 3);
  EXPECT_EQ(contacts[0].enemyIndex, 2);
  EXPECT_EQ(contacts[0].enemyType, 1);
}

TEST_F(HitsTest, AFullContactTableMeansNoPiercingDamage) {
  // Every record is in use for shot 400 and enemy 400, so no record matches this pair and none is
  // free. The piercing shot then passes over the enemy without damage.
  for (ContactRecord& c : contacts) c = {1, SHOT_LASER, 400, 9, 400, 0};
  placeEnemy(2, 640, 300, 1000);
  placeShot(3, SHOT_BURST, 640, 300, 5, 64, 64);
  testEnemyHits(2);
  EXPECT_EQ(enemies[2].hp, 1000);
}

TEST_F(HitsTest, AKillDeletesTheEnemysContactsOnly) {
  // Two records for the same burst (entry 3): one against enemy 2 and one against enemy 7.
  contacts[0] = {1, SHOT_BURST, 3, 1, 2, 5};
  contacts[1] = {1, SHOT_BURST, 3, 1, 7, 5};
  placeEnemy(2, 640, 300, 1);
  placeShot(0, SHOT_FRONT, 640, 300, 10);
  testEnemyHits(2);
  EXPECT_EQ(contacts[0].used, 0);
  EXPECT_EQ(contacts[1].used, 1);
  // The other record goes only when the shot itself is deleted, matched by shot kind and entry.
  deleteShotContacts(SHOT_BURST, 3);
  EXPECT_EQ(contacts[1].used, 0);
}

TEST_F(HitsTest, ContactCooldownsRunDownOnlyForRecordsInUse) {
  contacts[0] = {1, SHOT_BURST, 3, 1, 2, 2};
  contacts[1] = {0, 0, 0, 0, 0, 2};
  // Three steps on a cool-down of 2: it stops at 0 rather than going below, and the free record's
  // value is not touched.
  advanceContactCounters();
  advanceContactCounters();
  advanceContactCounters();
  EXPECT_EQ(contacts[0].cooldown, 0);
  EXPECT_EQ(contacts[1].cooldown, 2);
}

TEST_F(HitsTest, ANormalShotOverTwoEnemiesHurtsOnlyTheFirstTested) {
  placeEnemy(5, 640, 300, 100);
  placeEnemy(6, 640, 300, 100);
  placeShot(0, SHOT_FRONT, 640, 300, 7);
  // The front shot is removed on hitting enemy 5, so enemy 6, tested next, finds no shot.
  testEnemyHits(5);
  testEnemyHits(6);
  EXPECT_EQ(enemies[5].hp, 93);
  EXPECT_EQ(enemies[6].hp, 100);
}

// A burst or a beam passes through: two enemies of one type under it are both
// hurt, each with its own contact record, and both are hurt again together
// after the re-hit cool-down.
TEST_F(HitsTest, APiercingShotOverTwoEnemiesOfOneTypeHurtsEach) {
  for (int32_t kind : {SHOT_BURST, SHOT_LASER}) {
    SCOPED_TRACE(kind == SHOT_BURST ? "burst" : "laser beam");
    freshCombatWorld();
    stageNo = 11;
    placeEnemy(5, 640, 300, 100, KIND_TARGET, 4);
    placeEnemy(6, 640, 300, 100, KIND_TARGET, 4);
    ShotSlot& s = placeShot(2, kind, 640, 300, 7, 64, 64);
    s.beamLeft = 640 - 32;  // the beam is tested at the centre of its rectangle
    s.beamTop = 300 - 32;
    // Each enemy gets its own record, so the first enemy's cool-down does not shield the second,
    // and both records come due again on frame 16.
    for (int frame = 1; frame <= 16; ++frame) {
      advanceContactCounters();
      testEnemyHits(5);
      testEnemyHits(6);
    }
    EXPECT_EQ(enemies[5].hp, 86) << "the first enemy, hurt on frames 1 and 16";
    EXPECT_EQ(enemies[6].hp, 86) << "the second enemy of the same type, hurt on frames 1 and 16";
    EXPECT_EQ(shots[2].used, 1) << "the shot passes through";
    EXPECT_EQ(contacts[0].enemyIndex, 5);
    EXPECT_EQ(contacts[1].enemyIndex, 6);
  }
}

// A shot that bounces a wanderer sends it back two steps and turns it to
// -(jitter - 15 + heading) degrees, jitter 0..30, moving at its new random speed.
TEST_F(HitsTest, AWandererBouncedByAShotTakesTheMirroredHeadingWithJitter) {
  struct Case {
    double heading;
    int jitter;  // the first random draw
  };
  // Headings on both sides of zero and near 180, with jitters at the low end, the high end and the
  // middle of the range.
  const Case cases[] = {{40, 0}, {40, 29}, {-100, 15}, {0, 7}, {170, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << ", jitter " << c.jitter);
    freshCombatWorld();
    EnemySlot& w = placeEnemy(3, 500, 300, 1000, KIND_WANDERER, 6, 64);
    w.state = 10;
    w.angleDeg = c.heading;
    w.angleRad = c.heading * 3.1415927410125732 / 180.0;
    w.speed = 3;
    w.vx = std::sin(w.angleRad) * 3;
    w.vy = std::cos(w.angleRad) * 3;
    // The expected place is taken from the velocity before the bounce, since the bounce replaces
    // vx and vy.
    const double x = w.x - 2 * w.vx, y = w.y - 2 * w.vy;
    placeShot(0, SHOT_BURST, 500, 300, 1, 64, 64);
    for (Particle& p : particles) p.active = 1;  // no sparks, so the bounce makes the first random draw
    // Searches for a seed whose first draw of randUpTo(30) is the wanted jitter. It then seeds
    // again with that seed, so the bounce makes that same draw.
    int seed = 1;
    while (seed < 100000) {
      hlSeed(seed);
      if (randUpTo(30) == c.jitter) break;
      ++seed;
    }
    hlSeed(seed);
    testEnemyHits(3);
    // For heading 40 and jitter 0: -(0 - 15 + 40) = -25. For heading -100 and jitter 15: -(0 -
    // 100) = 100.
    const double expected = -(c.jitter - 15 + c.heading);
    EXPECT_DOUBLE_EQ(enemies[3].angleDeg, expected) << "heading after the bounce";
    EXPECT_DOUBLE_EQ(enemies[3].angleRad, expected * 3.1415927410125732 / 180.0);
    EXPECT_GE(enemies[3].speed, 2);
    EXPECT_LE(enemies[3].speed, 4) << "a medium wanderer moves at 2..4";
    // vx follows the sine and vy the cosine of the new heading, each times the new speed.
    EXPECT_NEAR(enemies[3].vx, std::sin(enemies[3].angleRad) * enemies[3].speed, 1e-12);
    EXPECT_NEAR(enemies[3].vy, std::cos(enemies[3].angleRad) * enemies[3].speed, 1e-12);
    EXPECT_DOUBLE_EQ(enemies[3].x, x) << "two steps back";
    EXPECT_DOUBLE_EQ(enemies[3].y, y);
  }
}

TEST_F(HitsTest, ABombThatHitsLeavesItsBurstAndGoes) {
  placeEnemy(5, 640, 300, 100);
  // The bomb at (645, 302) overlaps the enemy at (640, 300).
  ShotSlot& bomb = placeShot(0, SHOT_BOMB, 645, 302, 10, 16, 16);
  bomb.weaponSlot = 0;
  testEnemyHits(5);
  // 10 from the bomb, then 3 from its burst: made in a later entry, it is tested in the same pass.
  EXPECT_EQ(enemies[5].hp, 87);
  // The burst is made before the bomb is removed, while entry 0 is still taken, so it lands in
  // entry 1 at the bomb's centre.
  ASSERT_EQ(shots[0].used, 0);
  ASSERT_EQ(shots[1].used, 1);
  EXPECT_EQ(shots[1].kind, SHOT_BURST);
  EXPECT_DOUBLE_EQ(shots[1].x, 645);
  EXPECT_DOUBLE_EQ(shots[1].y, 302);
}

TEST_F(HitsTest, ABeamStopsBelowABossLineAndRisesAgainWhereNothingHoldsIt) {
  stageNo = 15;
  bossCount = 2;
  placeEnemy(0, 640, 200, 1000, KIND_BOSS, 99).hitH = 40;
  placeEnemy(1, 900, 200, 1000, KIND_BOSS, 99).hitH = 40;
  ShotSlot& beam = placeShot(0, SHOT_LASER, 640, 100, 5, 8, 8);
  beam.tracking = 1;
  // The beam's rectangle runs from (636, 100), 8 wide and 560 tall. Its centre, (640, 380), puts
  // it over the first shield, whose box spans y 180..220, and not over the second at x 900.
  beam.beamLeft = 636;
  beam.beamTop = 100;
  beam.hitW = 8;
  beam.hitH = 560;
  testEnemyHits(0);
  EXPECT_EQ(beam.tracking, 0);
  // The beam is cut to the shield's lower edge plus half its own height: 200 + 40 / 2 + 8 / 2 =
  // 224.
  EXPECT_DOUBLE_EQ(beam.y, 200 + 20 + 4);
  EXPECT_EQ(beam.used, 1);
  EXPECT_EQ(hlCountPlays(seBlocked), 1);
  testEnemyHits(1);  // not touched by the beam: the last one tested decides
  EXPECT_EQ(beam.tracking, 1);
}

TEST_F(HitsTest, AType7KillLeavesFourType6ChildrenAroundItsCentre) {
  // A 96-wide type 7 wanderer with 5 hit points, killed by one 10-damage shot.
  EnemySlot& big = placeEnemy(10, 500, 300, 5, KIND_WANDERER, 7, 96);
  big.state = 10;
  placeShot(0, SHOT_FRONT, 500, 300, 10);
  testEnemyHits(10);
  EXPECT_EQ(enemies[10].state, 0);
  const int half = 64 / 2;  // the medium wanderer's picture is 64 x 64
  const double expected[4][2] = {{500 - half, 300 - half}, {500 + half, 300 - half}, {500 - half, 300 + half},
                                 {500 + half, 300 + half}};
  // The children take the first free entries, 0 to 3, in the order top-left, top-right,
  // bottom-left, bottom-right.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const EnemySlot& c = enemies[k];
    EXPECT_GE(c.state, 1);
    EXPECT_EQ(c.kind, KIND_WANDERER);
    EXPECT_EQ(c.type, 6);
    EXPECT_DOUBLE_EQ(c.x, expected[k][0]);
    EXPECT_DOUBLE_EQ(c.y, expected[k][1]);
    EXPECT_DOUBLE_EQ(c.anchorX, expected[k][0]);
    EXPECT_DOUBLE_EQ(c.anchorY, expected[k][1]);
    // Each child starts with its timers cleared, so it can be hit at once, and with a counter
    // somewhere in 0..300.
    EXPECT_EQ(c.timer, 0);
    EXPECT_EQ(c.safeTimer, 0);
    EXPECT_GE(c.counter, 0);
    EXPECT_LE(c.counter, 300);
  }
  EXPECT_EQ(enemies[4].state, 0);
  EXPECT_EQ(enemiesCleared, 0);  // wanderers are not required
}

TEST_F(HitsTest, AType6KillLeavesTwoType5ChildrenSideBySide) {
  placeEnemy(0, 100, 100, 1000);  // slot 0 taken: the children find 1 and 2
  EnemySlot& mid = placeEnemy(7, 500, 300, 5, KIND_WANDERER, 6, 64);
  mid.state = 10;
  placeShot(0, SHOT_FRONT, 500, 300, 10);
  testEnemyHits(7);
  EXPECT_EQ(enemies[1].type, 5);
  EXPECT_EQ(enemies[2].type, 5);
  // The two children sit 16 to the left and 16 to the right of the parent's centre, at the same
  // height. Entry 3 stays free because only two are made.
  EXPECT_DOUBLE_EQ(enemies[1].x, 500 - 16);
  EXPECT_DOUBLE_EQ(enemies[2].x, 500 + 16);
  EXPECT_DOUBLE_EQ(enemies[1].y, 300);
  EXPECT_EQ(enemies[3].state, 0);
}

TEST_F(HitsTest, AWandererBouncesOffAShotOncePerTenFrames) {
  EnemySlot& w = placeEnemy(3, 500, 300, 1000, KIND_WANDERER, 5);
  w.state = 10;
  w.vx = 2;
  w.vy = 1;
  w.speed = 2;
  placeShot(0, SHOT_BURST, 500, 300, 1, 64, 64);
  testEnemyHits(3);
  // Two steps back against velocity (2, 1): 500 - 4 = 496 and 300 - 2 = 298.
  EXPECT_DOUBLE_EQ(enemies[3].x, 496);
  EXPECT_DOUBLE_EQ(enemies[3].y, 298);
  // The cool-down is kept per enemy and shot entry: row 3 for the wanderer, column 0 for the shot.
  EXPECT_EQ(shotBounceCooldown[3][0], 10);
  const double x = enemies[3].x;
  testEnemyHits(3);  // still cooling down: no second bounce
  EXPECT_DOUBLE_EQ(enemies[3].x, x);
}

TEST_F(HitsTest, TouchingAProjectileCostsTenSecondsAndTheProjectileFliesOn) {
  const int32_t deadline = deadlineMs;
  // A projectile placed over the fighter, with -1 hit points.
  EnemySlot& p = placeEnemy(9, 640, 660, -1, KIND_PROJECTILE, 0, 16);
  p.state = 9;
  testEnemyHits(9);
  // The touch adds the penalty reward's value, in seconds, to the deadline; here that takes 10
  // seconds off.
  EXPECT_EQ(deadlineMs, deadline - 10000);
  EXPECT_EQ(hlCountPlays(sePenalty), 1);
  EXPECT_EQ(player.blinkFrames, 30);
  EXPECT_EQ(shakeRequests[SHAKE_PANEL][0], 0x411u);
  // The projectile is neither hurt nor removed, and with no hit points to take, no sparks are
  // made.
  EXPECT_EQ(enemies[9].state, 9);
  EXPECT_EQ(enemies[9].hp, -1);
  EXPECT_EQ(activeParticles(), 0);

  testEnemyHits(9);  // blinking: no second penalty
  EXPECT_EQ(deadlineMs, deadline - 10000);
}

TEST_F(HitsTest, TouchingATargetHurtsItWithTheContactDamage) {
  // The target at (645, 650) overlaps the fighter; contact damage of 10 takes it from 25 to 15.
  placeEnemy(9, 645, 650, 25);
  testEnemyHits(9);
  EXPECT_EQ(enemies[9].hp, 15);
  EXPECT_EQ(activeParticles(), SPARKS_PER_HIT);
  // The sparks start at the fighter's place, (640, 660), not at the target's.
  EXPECT_DOUBLE_EQ(particles[0].x, 640);
  EXPECT_DOUBLE_EQ(particles[0].y, 660);
}

// The scroll speed goes to 2 when the count cleared after this hit is at least enemiesToClear / 2
// in integer division. A killed target adds to that count; a wanderer does not.
TEST_F(HitsTest, HalfWayRule) {
  struct Case {
    int32_t toClear, clearedBefore;
    int32_t kind;
    int32_t hp;  // 10 dies from the shot, 100 survives
    int32_t scroll;
  };
  const Case cases[] = {
      {4, 1, KIND_TARGET, 10, 2},     // 2 of 4 destroyed
      {4, 0, KIND_TARGET, 10, 1},     // 1 of 4
      {5, 1, KIND_TARGET, 10, 2},     // 2 >= 5 / 2
      {4, 2, KIND_TARGET, 100, 2},    // a hit that does not kill applies it too
      {1, 0, KIND_WANDERER, 100, 2},  // 0 >= 0: the first hit on anything
      {10, 0, KIND_WANDERER, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toClear << " " << c.clearedBefore << " " << c.kind << " " << c.hp);
    freshCombatWorld();
    stageNo = 11;
    scrollSpeed = 1;
    enemiesToClear = c.toClear;
    enemiesCleared = c.clearedBefore;
    EnemySlot& e = placeEnemy(20, 640, 300, c.hp, c.kind, c.kind == KIND_WANDERER ? 5 : 1);
    // Wanderers are given state 10 and targets state 2, both states that a shot may hit.
    e.state = c.kind == KIND_WANDERER ? 10 : 2;
    placeShot(0, SHOT_FRONT, 640, 300, 10);
    testEnemyHits(20);
    EXPECT_EQ(scrollSpeed, c.scroll);
  }
}

TEST_F(HitsTest, Stage15CoreSharesDamageAndItsDeathStartsTheBossExplosion) {
  stageNo = 15;
  bossCount = 3;
  placeEnemy(0, 640, 150, 100, KIND_BOSS, 0).state = 2;
  placeEnemy(1, 640, 200, 100, KIND_BOSS, 98).state = 2;
  placeEnemy(2, 700, 200, 100, KIND_BOSS, 99).state = 2;
  // A record against shield entry 2, which the core's death must clear.
  contacts[0] = {1, SHOT_LASER, 5, 99, 2, 3};
  stateFrame = 500;
  clockRunning = 1;

  // Damage to the core is applied to all three entries, and each entry's swayStep reads 30 after
  // 30 damage. Only entry 0 flashes.
  damageEnemy(1, 30);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(enemies[j].hp, 70);
    EXPECT_DOUBLE_EQ(enemies[j].swayStep, 30);
  }
  EXPECT_EQ(enemies[0].hitFlash, 1);
  EXPECT_EQ(hlCountPlays(seHit), 1);
  EXPECT_EQ(enemies[0].state, 2);

  // 70 more takes the shared hit points from 70 to 0. The death shows in entry 0 moving to state
  // 3, while the core and shield entries are freed.
  damageEnemy(1, 70);
  EXPECT_EQ(hlCountPlays(seHit), 1);
  EXPECT_EQ(stateFrame, 0);
  EXPECT_EQ(clockRunning, 0);
  EXPECT_EQ(enemies[0].state, 3);
  EXPECT_EQ(enemies[1].state, 0);
  EXPECT_EQ(enemies[2].state, 0);
  EXPECT_EQ(enemies[2].type, 99);  // only the state is cleared
  EXPECT_EQ(contacts[0].used, 0);
}

TEST_F(HitsTest, Stage15ShieldBlocksWithABlueGlow) {
  stageNo = 15;
  bossCount = 2;
  placeEnemy(0, 640, 150, 100, KIND_BOSS, 0).state = 2;
  placeEnemy(1, 700, 200, 100, KIND_BOSS, 99).state = 2;
  // The front shot lands on the shield's centre.
  placeShot(0, SHOT_FRONT, 700, 200, 10);
  testEnemyHits(1);
  // A shield takes no damage. It flashes with value 2 instead of 1 and plays the blocked sound,
  // and the shot is still used up.
  EXPECT_EQ(enemies[1].hp, 100);
  EXPECT_EQ(enemies[1].hitFlash, 2);
  EXPECT_EQ(hlCountPlays(seBlocked), 1);
  EXPECT_EQ(hlCountPlays(seHit), 0);
  EXPECT_EQ(shots[0].used, 0);
}

TEST_F(HitsTest, FinalBossSharesDamageAndDiesOnlyOnStage25) {
  struct Case {
    int32_t stage;
    int32_t slot0State;  // after the killing blow
  };
  // On stage 25 the boss ends with entry 0 in state 99 and the clock stopped. On stage 22 the same
  // blow leaves entry 0 in state 3 and the clock running.
  for (const Case c : {Case{25, 99}, Case{22, 3}}) {
    SCOPED_TRACE(c.stage);
    freshCombatWorld();
    stageNo = c.stage;
    bossCount = 2;
    placeEnemy(0, 640, 150, 50, KIND_BOSS, 0).state = 3;
    placeEnemy(1, 640, 180, 50, KIND_BOSS, 1).state = 3;
    // A record against entry 1, cleared only when the boss dies.
    contacts[4] = {1, SHOT_BURST, 8, 1, 1, 3};
    stateFrame = 500;
    clockRunning = 1;
    // 20 of 50 is taken from both entries. Here only the struck entry 1 flashes, unlike the
    // stage-15 core, where entry 0 did.
    damageEnemy(1, 20);
    EXPECT_EQ(enemies[0].hp, 30);
    EXPECT_EQ(enemies[1].hp, 30);
    EXPECT_EQ(enemies[1].hitFlash, 1);
    EXPECT_EQ(enemies[0].hitFlash, 0);
    EXPECT_EQ(hlCountPlays(seHit), 1);
    // 30 more brings both entries to 0.
    damageEnemy(1, 30);
    EXPECT_EQ(enemies[0].state, c.slot0State);
    EXPECT_EQ(stateFrame, c.stage == 25 ? 0 : 500);
    EXPECT_EQ(clockRunning, c.stage == 25 ? 0 : 1);
    EXPECT_EQ(contacts[4].used, c.stage == 25 ? 0 : 1);
  }
}

TEST_F(HitsTest, ProjectilesTakeNoDamage) {
  EnemySlot& p = placeEnemy(9, 640, 300, -1, KIND_PROJECTILE, 0, 16);
  p.state = 9;
  // Hit points of -1 stay as they are, with no flash and no sound at all.
  damageEnemy(9, 50);
  EXPECT_EQ(enemies[9].hp, -1);
  EXPECT_EQ(enemies[9].hitFlash, 0);
  EXPECT_EQ(hlSounds().size(), 0u);
}

TEST_F(HitsTest, OutOfRangeIndicesDoNothing) {
  // Indices just below and at the end of the table are ignored; the test only checks that no sound
  // is played.
  testEnemyHits(-1);
  testEnemyHits(ENEMY_COUNT);
  damageEnemy(-1, 10);
  damageEnemy(ENEMY_COUNT, 10);
  EXPECT_EQ(hlSounds().size(), 0u);
}

}  // namespace
