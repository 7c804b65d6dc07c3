// Sparks, strip explosions and the boss flash: sounds by enemy type, the full
// explosion table, the spark's wait and fall, the strip's frames by age and the
// flash's one big bang.
#include <cmath>
#include <iterator>
#include <vector>

#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "view/effects.h"
#include "support/combat_fixtures.h"

namespace {

// Each test starts from freshCombatWorld(), and tests with several cases call it again per case so
// that one case's tables do not carry into the next.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCombatWorld(); }
};

// The frame loop's ageing of explosions and sparks.
void ageEffects() {
  // Ages grow only while at or below EXPLOSION_AGE_CAP, so they stop at the cap plus one; a
  // particle's life counts down to 0 and stays there.
  for (Explosion& e : explosions)
    if (e.active != 0 && e.age <= EXPLOSION_AGE_CAP) ++e.age;
  for (Particle& p : particles)
    if (p.active != 0 && p.life > 0) --p.life;
}

// Types 3, 5, 6 and 7 strike and the rest explode; each spawn plays one sound within 70 frames,
// never on the spawning frame at age 0.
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
    // Seventy aged frames carry the entry past age 61, where it is freed.
    for (int f = 0; f < 70; ++f) {
      ageEffects();
      updateExplosions();
    }
    EXPECT_EQ(hlCountPlays(seStrike), c.strike ? 1 : 0);
    EXPECT_EQ(hlCountPlays(seExplosion), c.strike ? 0 : 1);
    // Strip explosions land in slot 1 here, because slot 0 is kept for the boss flash.
    EXPECT_EQ(explosions[1].active, 0);  // freed after age 61
  }
}

// With slots 1 onward all busy, spawning gives up: slot 0 stays inactive and flagless, and no
// sound plays.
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

// The five frames are equal columns of the strip image, shown for ages 1-5, 6-11, 12-17, 18-22 and
// 23-28; at ages 29 and 60 the entry stays active but draws nothing.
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
    // The source x picks the frame's column; the width is one fifth of the strip and the height is
    // all of it.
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

// Frame 0 is the spawning frame with no countdown, and from frame 1 the loop's countdown runs
// before each update. So with life 35, frames 0 to 14 (lives 35 to 21) draw nothing, frames 15 to
// 35 (lives 20 to 0) draw one square each, and then the spark is inactive.
TEST_F(EffectsTest, SparkWithLife35WaitsFifteenFramesThenFallsTwentyOne) {
  shots[3].x = 600;
  shots[3].y = 400;
  spawnSparks(3, 0);
  int made = 0;
  for (const Particle& p : particles) made += p.active;
  ASSERT_EQ(made, SPARKS_PER_HIT);
  // Clearing the other sparks makes the rect count that of spark 0 alone.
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

// With a second argument of 1 the sparks start at the fighter's position, and only the first
// SPARKS_PER_HIT slots are used.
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

// A spark moves by sin(angle) x speed across and cos(angle) x speed down each
// frame (0 degrees straight down, positive angles toward +x), drawn as a filled
// square of its size in its own pale blue.
TEST_F(EffectsTest, SparksMoveAlongTheirAngleInTheirOwnPaleBlue) {
  struct Case {
    double angle;
    int speed, size;
    int x1, y1, x2, y2;  // the square after one frame, from (600.5, 400.25)
    int x1b, y1b;        // its top-left after a second frame
  };
  // Each update moves the spark before drawing, and the square's corners are truncated. At 30
  // degrees and speed 6 the spark goes from (600.5, 400.25) to (603.5, 405.45), drawn from (603,
  // 405) to (606, 408); it then goes to (606.5, 410.64), drawn from (606, 410).
  const Case cases[] = {
      {30, 6, 3, 603, 405, 606, 408, 606, 410},   // 3.0 across, 5.20 down per frame
      {-45, 6, 2, 596, 404, 598, 406, 592, 408},  // 4.24 across to the left, 4.24 down
      {22.5, 6, 5, 602, 405, 607, 410, 605, 411}, // 2.30 across, 5.54 down
      {0, 8, 1, 600, 408, 601, 409, 600, 416},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spark at " << c.angle << " degrees, speed " << c.speed);
    freshCombatWorld();
    shots[2].x = 600.5;
    shots[2].y = 400.25;
    spawnSparks(2, 0);
    Particle& p = particles[0];
    for (int k = 1; k < SPARKS_PER_HIT; ++k) particles[k] = {};
    bool paleBlue = false;
    for (int shade = 192; shade <= 255; ++shade) paleBlue = paleBlue || p.colour == gfxColor(shade, shade, 255);
    EXPECT_TRUE(paleBlue) << "a spark is (c, c, 255) with c in 192..255";
    p.angle = c.angle;
    p.speed = c.speed;
    p.size = c.size;
    // Life 20 is the first value at which the spark test above sees a spark drawn, so both updates
    // here draw it.
    p.life = 20;
    hlClearRecords();
    updateParticles();
    auto rects = drawsOf("gfxRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].colour, p.colour) << "drawn in its own colour";
    EXPECT_EQ(rects[0].a[4], 1) << "filled";
    EXPECT_EQ((std::vector<int>{rects[0].a[0], rects[0].a[1], rects[0].a[2], rects[0].a[3]}),
              (std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
    hlClearRecords();
    updateParticles();
    rects = drawsOf("gfxRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].a[0], c.x1b) << "second frame x";
    EXPECT_EQ(rects[0].a[1], c.y1b) << "second frame y";
  }
}

// Only the last two slots are free: both get sparks, and the rest of the hit is dropped without
// error.
TEST_F(EffectsTest, AFullParticleTableDropsSparks) {
  for (int k = 0; k < PARTICLE_COUNT - 2; ++k) particles[k].active = 1;
  spawnSparks(0, 1);
  EXPECT_EQ(particles[PARTICLE_COUNT - 2].active, 1);
  EXPECT_EQ(particles[PARTICLE_COUNT - 1].active, 1);
}

// The age is stepped by hand from 1 to 365 with one drawBossFlash per age. The big explosion plays
// once at 60, the disc shows from 60 to 359, rays show until 269, and the record after the rays,
// flashRays[FLASH_RAY_COUNT], holds the disc.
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
    if (age >= 270) { EXPECT_EQ(lines, 0); }
    const int discs = hlCountDraws("gfxCircle");
    EXPECT_EQ(discs, (age >= 60 && age < 360) ? 1 : 0) << "age " << age;
    // At 269 ray 0 is at its full 720 pixels; at 270 the rays are reset to length 0, while the
    // disc record still holds a width above 700.
    if (age == 269) { EXPECT_EQ(flashRays[0].length, 720); }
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

// What the flash looks like at given ages: a ray drawn for k frames is
// 3k opaque (the kit holds 255 at most) and trunc(0.2k) thick up to 10; the disc,
// from age 60, has radius 6 per frame up to 726 and fades in by 3 per frame; from
// age 270 it keeps its size and fades out by 3 per frame.
TEST_F(EffectsTest, BossFlashBlendThicknessAndRadiusByAge) {
  Explosion& f = explosions[0];
  f.active = 1;
  f.flags |= FLAG_BOSS_FLASH;
  f.x = 640.5;
  f.y = 200.75;
  f.age = 1;
  // The call at age 1 sets the rays up; their start ages are then overridden so that only ray 0,
  // starting at age 5 and pointing left, is drawn within the 360 ages.
  drawBossFlash();  // sets the rays up
  for (int r = 0; r < FLASH_RAY_COUNT; ++r) flashRays[r].startAge = 1000;  // only ray 0 shows
  flashRays[0].startAge = 5;
  flashRays[0].angle = 180;  // pointing left

  struct RayCase {
    int age, blend, thickness;
  };
  // A ray drawn for k = age - 4 frames: at age 12, k = 8 gives opacity 24 and thickness trunc(1.6)
  // = 1; at 64, k = 60 gives opacity 180 and thickness 12, held at 10; at 89, opacity reaches its
  // hold at 255.
  const RayCase rays[] = {{4, -1, -1}, {5, 3, 0},    {7, 9, 0},     {12, 24, 1},   {17, 39, 2},
                          {27, 69, 4}, {64, 180, 10}, {89, 255, 10}, {269, 255, 10}, {270, -1, -1}};
  struct DiscCase {
    int age, blend, radius;
  };
  // The disc grows from age 60. At 100, 41 frames give radius 246 and opacity 123; at 179 the
  // radius is 720 and the opacity (360) is held at 255; from 180 the radius stays 726; from 270
  // the opacity drops by 3 a frame, to 165 at 300 and 0 at 355.
  const DiscCase discs[] = {{59, -1, -1},    {60, 3, 6},      {61, 6, 12},     {100, 123, 246}, {179, 255, 720},
                            {180, 255, 726}, {269, 255, 726}, {270, 255, 726}, {300, 165, 726}, {355, 0, 726},
                            {359, 0, 726},   {360, -1, -1}};
  // Both tables are in age order; each index moves on when its age comes round, and the checks
  // after the loop prove that every case was met.
  size_t nextRay = 0, nextDisc = 0;
  for (int age = 2; age <= 360; ++age) {
    f.age = age;
    hlClearRecords();
    drawBossFlash();
    if (nextRay < std::size(rays) && rays[nextRay].age == age) {
      const RayCase& c = rays[nextRay++];
      SCOPED_TRACE(testing::Message() << "ray at flash age " << age);
      const auto lines = drawsOf("gfxLine");
      if (c.blend < 0) {
        EXPECT_TRUE(lines.empty());
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].blendMode, BLEND_ALPHA);
        EXPECT_EQ(lines[0].blendValue, c.blend) << "ray opacity";
        EXPECT_DOUBLE_EQ(lines[0].d[0], c.thickness) << "ray thickness";
        EXPECT_EQ(lines[0].colour, colWhite);
        // The far end is trunc(640.5 - 720) = -79, truncated toward zero rather than floored, and
        // the centre is (640, 200).
        EXPECT_EQ((std::vector<int>{lines[0].a[0], lines[0].a[1], lines[0].a[2], lines[0].a[3]}),
                  (std::vector<int>{-79, 200, 640, 200}))
            << "720 pixels long, from its far end to the centre";
      }
    }
    if (nextDisc < std::size(discs) && discs[nextDisc].age == age) {
      const DiscCase& c = discs[nextDisc++];
      SCOPED_TRACE(testing::Message() << "disc at flash age " << age);
      const auto circles = drawsOf("gfxCircle");
      if (c.blend < 0) {
        EXPECT_TRUE(circles.empty());
      } else {
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].blendMode, BLEND_ALPHA);
        EXPECT_EQ(circles[0].blendValue, c.blend) << "disc opacity";
        EXPECT_EQ(circles[0].a[2], c.radius) << "disc radius";
        // The centre is truncated from (640.5, 200.75).
        EXPECT_EQ(circles[0].a[0], 640);
        EXPECT_EQ(circles[0].a[1], 200);
        EXPECT_EQ(circles[0].a[3], 1) << "filled";
        EXPECT_DOUBLE_EQ(circles[0].d[0], 1.0) << "line thickness";
        EXPECT_EQ(circles[0].colour, colWhite);
      }
    }
  }
  EXPECT_EQ(nextRay, std::size(rays));
  EXPECT_EQ(nextDisc, std::size(discs));
}

// With slot 0 at the bang age but without FLAG_BOSS_FLASH, drawBossFlash neither bangs nor draws
// the disc.
TEST_F(EffectsTest, BossFlashDrawsNothingWithoutItsFlag) {
  explosions[0].active = 1;
  explosions[0].age = 60;
  drawBossFlash();
  EXPECT_EQ(hlCountPlays(seBigExplosion), 0);
  EXPECT_EQ(hlCountDraws("gfxCircle"), 0);
}

}  // namespace
