// Sparks, strip explosions and the boss flash: sounds by enemy type, the full
// explosion table, the spark's wait and fall, the strip's frames by age and the
// flash's one big bang.
#include <cmath>
#include <vector>

#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "view/effects.h"
#include "support/combat_fixtures.h"

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCombatWorld(); }
};

// The frame loop's ageing of explosions and sparks.
void ageEffects() {
  for (Explosion& e : explosions)
    if (e.active != 0 && e.age <= EXPLOSION_AGE_CAP) ++e.age;
  for (Particle& p : particles)
    if (p.active != 0 && p.life > 0) --p.life;
}

TEST_F(EffectsTest, ExplosionSoundByEnemyType) {
  struct Case {
    int32_t type;
    bool strike;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, false}, {5, true},
                        {6, true},  {7, true},  {8, false}, {9, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    freshCombatWorld();
    spawnExplosion(500, 300, c.type);
    updateExplosions();  // age 0: not yet
    EXPECT_EQ(hlCountPlays(seStrike) + hlCountPlays(seExplosion), 0);
    for (int f = 0; f < 70; ++f) {
      ageEffects();
      updateExplosions();
    }
    EXPECT_EQ(hlCountPlays(seStrike), c.strike ? 1 : 0);
    EXPECT_EQ(hlCountPlays(seExplosion), c.strike ? 0 : 1);
    EXPECT_EQ(explosions[1].active, 0);  // freed after age 61
  }
}

TEST_F(EffectsTest, AFullStripTableMakesNoExplosionAndNoSoundAndLeavesTheFlashEntry) {
  for (int i = 1; i < EXPLOSION_COUNT; ++i) {
    explosions[i].active = 1;
    explosions[i].flags = FLAG_STRIP;
    explosions[i].age = 40;
  }
  spawnExplosion(500, 300, 5);
  EXPECT_EQ(explosions[0].active, 0);
  EXPECT_EQ(explosions[0].flags, 0);
  ageEffects();
  updateExplosions();
  EXPECT_EQ(hlCountPlays(seStrike), 0);
  EXPECT_EQ(hlCountPlays(seExplosion), 0);
}

TEST_F(EffectsTest, StripFrameByAge) {
  struct Case {
    int32_t age;
    int frame;  // -1: nothing drawn
  };
  const Case cases[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3},
                        {22, 3}, {23, 4}, {28, 4}, {29, -1}, {60, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age);
    freshCombatWorld();
    spawnExplosion(500.7, 300.2, 1);
    explosions[1].age = c.age;
    updateExplosions();
    const auto draws = drawsOf("gfxDrawImagePart");
    EXPECT_EQ(explosions[1].active, 1);
    if (c.frame < 0) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].a[0], 468);  // trunc(500.7 - 64 x 0.5)
    EXPECT_EQ(draws[0].a[1], 268);  // trunc(300.2 - 32)
    EXPECT_EQ(draws[0].a[2], c.frame * KIT_EXPLOSION_W / 5);
    EXPECT_EQ(draws[0].a[4], KIT_EXPLOSION_W / 5);
    EXPECT_EQ(draws[0].a[5], KIT_EXPLOSION_H);
    EXPECT_EQ(draws[0].a[6], imgExplosion);
  }
}

TEST_F(EffectsTest, ExplosionIsFreedAfterBeingHandledAtAge61) {
  spawnExplosion(500, 300, 1);
  explosions[1].age = 60;
  updateExplosions();
  EXPECT_EQ(explosions[1].active, 1);
  explosions[1].age = 61;
  updateExplosions();
  EXPECT_EQ(explosions[1].active, 0);
}

TEST_F(EffectsTest, SparkWithLife35WaitsFifteenFramesThenFallsTwentyOne) {
  shots[3].x = 600;
  shots[3].y = 400;
  spawnSparks(3, 0);
  int made = 0;
  for (const Particle& p : particles) made += p.active;
  ASSERT_EQ(made, SPARKS_PER_HIT);
  for (int k = 1; k < SPARKS_PER_HIT; ++k) particles[k] = {};
  Particle& p = particles[0];
  p.life = 35;
  p.angle = 0;  // straight down
  p.speed = 4;
  EXPECT_DOUBLE_EQ(p.x, 600);
  EXPECT_DOUBLE_EQ(p.y, 400);

  std::vector<bool> shown;
  // The spawning frame, then frames with the loop's countdown first.
  for (int f = 0; f < 40; ++f) {
    if (f > 0) ageEffects();
    hlClearRecords();
    updateParticles();
    shown.push_back(hlCountDraws("gfxRect") == 1);
  }
  int hidden = 0;
  while (hidden < 40 && !shown[hidden]) ++hidden;
  int visible = 0;
  while (hidden + visible < 40 && shown[hidden + visible]) ++visible;
  EXPECT_EQ(hidden, 15);
  EXPECT_EQ(visible, 21);
  EXPECT_EQ(p.active, 0);
  EXPECT_EQ(p.life, 0);
}

TEST_F(EffectsTest, SparksAtTheFighterArePaleBlueAndInRange) {
  player.x = 640;
  player.y = 660;
  spawnSparks(0, 1);
  for (int k = 0; k < SPARKS_PER_HIT; ++k) {
    const Particle& p = particles[k];
    EXPECT_EQ(p.active, 1);
    EXPECT_DOUBLE_EQ(p.x, 640);
    EXPECT_DOUBLE_EQ(p.y, 660);
    EXPECT_GE(p.speed, 3);
    EXPECT_LE(p.speed, 8);
    EXPECT_GE(p.size, 1);
    EXPECT_LE(p.size, 5);
    EXPECT_GE(p.life, 10);
    EXPECT_LE(p.life, 40);
    EXPECT_GE(p.angle, -22.5);
    EXPECT_LE(p.angle, 22.5);
  }
  EXPECT_EQ(particles[SPARKS_PER_HIT].active, 0);
}

TEST_F(EffectsTest, AFullParticleTableDropsSparks) {
  for (int k = 0; k < PARTICLE_COUNT - 2; ++k) particles[k].active = 1;
  spawnSparks(0, 1);
  EXPECT_EQ(particles[PARTICLE_COUNT - 2].active, 1);
  EXPECT_EQ(particles[PARTICLE_COUNT - 1].active, 1);
}

TEST_F(EffectsTest, BossFlashBangsOnceAtAge60AndEndsAt360) {
  Explosion& f = explosions[0];
  f.active = 1;
  f.flags |= FLAG_BOSS_FLASH;
  f.x = 640;
  f.y = 200;
  int bangAge = -1;
  int maxLines = 0;
  for (int age = 1; age <= 365; ++age) {
    f.age = age;
    hlClearRecords();
    drawBossFlash();
    if (hlCountPlays(seBigExplosion) > 0) {
      EXPECT_EQ(bangAge, -1) << "a second bang at age " << age;
      bangAge = age;
    }
    const int lines = hlCountDraws("gfxLine");
    maxLines = std::max(maxLines, lines);
    if (age >= 270) EXPECT_EQ(lines, 0);
    const int discs = hlCountDraws("gfxCircle");
    EXPECT_EQ(discs, (age >= 60 && age < 360) ? 1 : 0) << "age " << age;
    if (age == 269) EXPECT_EQ(flashRays[0].length, 720);
    if (age == 270) {
      EXPECT_EQ(flashRays[0].length, 0);
      EXPECT_GT(flashRays[FLASH_RAY_COUNT].width, 700);
    }
  }
  EXPECT_EQ(bangAge, 60);
  EXPECT_EQ(maxLines, FLASH_RAY_COUNT);
  EXPECT_EQ(flashRays[FLASH_RAY_COUNT].alpha, 0);  // the disc record cleared
  EXPECT_EQ(flashRays[FLASH_RAY_COUNT].width, 0);
}

TEST_F(EffectsTest, BossFlashDrawsNothingWithoutItsFlag) {
  explosions[0].active = 1;
  explosions[0].age = 60;
  drawBossFlash();
  EXPECT_EQ(hlCountPlays(seBigExplosion), 0);
  EXPECT_EQ(hlCountDraws("gfxCircle"), 0);
}

}  // namespace
