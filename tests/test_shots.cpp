// The player-shot table in flight: movement and removal, the back 3-way's
// bounces, the missile's re-aim, the bomb's burst, the beam's clamp and release,
// and how bursts are drawn.
#include <cmath>
#include <vector>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "flow/game_math.h"
#include "flow/input.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "support/combat_fixtures.h"

namespace {

class ShotsTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCombatWorld(); }

  void fireOnce(int32_t type, int32_t level) {
    equipOnly(type, level);
    input.current = BTN_3;
    fireWeapons();
    hlClearRecords();
  }
};

TEST_F(ShotsTest, FrontShotRisesFivePixelsAFrameAndGoesPastMinus100) {
  fireOnce(WPN_FRONT_SHOT, 1);
  ASSERT_DOUBLE_EQ(shots[0].y, 620);
  updateShots();
  EXPECT_DOUBLE_EQ(shots[0].y, 615);
  EXPECT_EQ(shots[0].life, 998);
  int frames = 1;
  while (shots[0].used == 1 && frames < 1000) {
    updateShots();
    ++frames;
  }
  EXPECT_EQ(frames, 145);  // 620 - 5 x 145 = -105 < -100
}

TEST_F(ShotsTest, SideShotsEndAfterTheirLife) {
  struct Case {
    int32_t level;
    int frames;
    double distance;
  };
  for (const Case c : {Case{1, 25, 125}, Case{5, 45, 225}}) {
    freshCombatWorld();
    fireOnce(WPN_SIDE_SHOT, c.level);
    const double startX = shots[0].x;
    double lastX = startX;
    int frames = 0;
    while (shots[0].used == 1) {
      lastX = shots[0].x;
      updateShots();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "level " << c.level;
    EXPECT_DOUBLE_EQ(startX - lastX, c.distance - 5) << "moved before the last frame";
  }
}

TEST_F(ShotsTest, BackThreeWayBouncesInsideTheFieldUntilItsLifeEnds) {
  hlSeed(12345);
  fireOnce(WPN_BACK_3WAY, 1);
  int frames = 0;
  int bounces = 0;
  double lastAngle[3] = {shots[0].angleDeg, shots[1].angleDeg, shots[2].angleDeg};
  while (shots[0].used || shots[1].used || shots[2].used) {
    updateShots();
    ++frames;
    for (int k = 0; k < 3; ++k) {
      if (!shots[k].used) continue;
      // A step of 10 pixels past a border before the bounce carries it back (two
      // sideways at a corner, where only the top or bottom rule applies).
      EXPECT_GE(shots[k].x, 300);
      EXPECT_LE(shots[k].x, 980);
      EXPECT_GE(shots[k].y, -10);
      EXPECT_LE(shots[k].y, 730);
      if (shots[k].angleDeg != lastAngle[k]) ++bounces;
      lastAngle[k] = shots[k].angleDeg;
    }
    ASSERT_LE(frames, 144);
  }
  EXPECT_EQ(frames, 144);
  EXPECT_GT(bounces, 3);
}

TEST_F(ShotsTest, BackShotBounceRules) {
  struct Case {
    const char* name;
    double x, y, angleDeg;
    int seed;
  };
  const Case cases[] = {
      {"bottom", 640, 715, 0, 3},
      {"top", 640, 5, 180, 4},
      {"left", 325, 300, -45, 5},
      {"right", 955, 300, 45, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCombatWorld();
    ShotSlot& s = shots[0];
    s.used = 1;
    s.kind = SHOT_BACK_3WAY;
    s.image = imgShot[2];
    s.w = s.h = s.hitW = s.hitH = 12;
    s.frame = 1;
    s.life = 100;
    s.speed = 10;
    s.x = c.x;
    s.y = c.y;
    s.angleDeg = c.angleDeg;
    s.vx = std::sin(c.angleDeg * PI_F / 180) * 10;
    s.vy = std::cos(c.angleDeg * PI_F / 180) * 10;
    hlSeed(c.seed);
    const int d = randUpTo(10) - 5;
    hlSeed(c.seed);
    updateShots();
    const bool topOrBottom = c.y > 700 || c.y < 20;
    const double angle = topOrBottom ? 180 - c.angleDeg + d : -(c.angleDeg + d);
    const double drawAngle = topOrBottom ? (-angle - 2 * d) * PI_F / 180 : -angle * PI_F / 180;
    EXPECT_DOUBLE_EQ(s.angleDeg, angle);
    EXPECT_DOUBLE_EQ(s.drawAngle, drawAngle);
    EXPECT_DOUBLE_EQ(s.vx, std::sin(angle * PI_F / 180) * 10);
    EXPECT_DOUBLE_EQ(s.vy, std::cos(angle * PI_F / 180) * 10);
  }
}

TEST_F(ShotsTest, MissileReaimsEveryTenFramesThenFliesStraightOnceTheTargetIsGone) {
  placeEnemy(5, 500, 200, 100);
  fireOnce(WPN_MISSILE, 1);
  ASSERT_EQ(shots[0].link, 5);
  std::vector<int> reaimedAtLife;
  double heading = shots[0].heading;
  for (int f = 0; f < 60; ++f) {
    enemies[5].x += 3;  // the target drifts right, so every re-aim changes the heading
    updateShots();
    if (shots[0].heading != heading) reaimedAtLife.push_back(shots[0].life + 1);
    heading = shots[0].heading;
  }
  EXPECT_EQ(reaimedAtLife, (std::vector<int>{120, 110, 100, 90, 80, 70}));

  enemies[5] = {};  // the target is gone
  const double vx = shots[0].vx, vy = shots[0].vy;
  updateShots();
  EXPECT_EQ(shots[0].tracking, 0);
  for (int f = 0; f < 30 && shots[0].used; ++f) {
    updateShots();
    EXPECT_DOUBLE_EQ(shots[0].vx, vx);
    EXPECT_DOUBLE_EQ(shots[0].vy, vy);
  }
}

// A re-aim turns toward the target only while it is above the missile; a
// target level with or below it sends the missile up, 720 pixels above itself
// at the fighter's column.
TEST_F(ShotsTest, MissileReaimsAtItsTargetOnlyWhileTheTargetIsAbove) {
  struct Case {
    const char* where;
    double ex, ey;  // target centre; the missile is at (600, 400), the fighter at x 700
    double dy, dx;  // expected heading = atan2(dy, dx)
  };
  const Case cases[] = {
      {"above and left", 500, 200, -200, -100},
      {"above and right", 900, 300, -100, 300},
      {"level with it", 500, 400, -720, 100},
      {"below and left", 500, 600, -720, 100},
      {"just below", 600, 400.5, -720, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    freshCombatWorld();
    placeEnemy(5, c.ex, c.ey, 100);
    fireOnce(WPN_MISSILE, 1);
    ShotSlot& m = shots[0];
    m.link = 5;
    m.tracking = 1;
    m.x = 600;
    m.y = 400;
    m.life = 10;  // re-aims on the next update
    player.x = 700;
    updateShots();
    const double heading = std::atan2(c.dy, c.dx);
    EXPECT_DOUBLE_EQ(m.heading, heading) << "missile heading";
    EXPECT_DOUBLE_EQ(m.vx, std::cos(heading) * m.speed);
    EXPECT_DOUBLE_EQ(m.vy, std::sin(heading) * m.speed);
    EXPECT_NEAR(m.angleDeg, heading * 180 / 3.14159265358979, 1e-4);
    EXPECT_NEAR(m.drawAngle, (m.angleDeg + 90) * 3.14159265358979 / 180, 1e-6);
    EXPECT_DOUBLE_EQ(m.x, 600 + m.vx) << "moved along the new heading in the same frame";
  }
}

TEST_F(ShotsTest, MissileWithoutTargetLeansTowardTheFighterWhileSlotZeroIsInUse) {
  placeEnemy(0, 900, 900, 100);  // in use but below the missile: not a target
  fireOnce(WPN_MISSILE, 1);
  ASSERT_EQ(shots[0].link, 0);
  shots[0].x = 600;
  player.x = 700;
  shots[0].life = 10;  // re-aims on the next update, before it moves
  updateShots();
  EXPECT_EQ(shots[0].tracking, 1);
  EXPECT_DOUBLE_EQ(shots[0].heading, std::atan2(-720.0, 100.0));

  freshCombatWorld();
  fireOnce(WPN_MISSILE, 1);  // slot 0 free: tracking ends at once
  updateShots();
  EXPECT_EQ(shots[0].tracking, 0);
}

TEST_F(ShotsTest, ExpiringBombLeavesABurstAtItsPosition) {
  fireOnce(WPN_ROTATION_BOMB, 1);
  // A contact record of this bomb's slot that ends with it.
  contacts[0] = {1, SHOT_BOMB, 0, 1, 3, 0};
  double lastX = 0, lastY = 0;
  for (int f = 0; f < 30; ++f) {
    ASSERT_EQ(shots[0].kind, SHOT_BOMB);
    updateShots();
    if (shots[0].used) {
      lastX = shots[0].x;
      lastY = shots[0].y;
    }
  }
  EXPECT_EQ(shots[0].used, 0);
  ASSERT_EQ(shots[1].used, 1);
  EXPECT_EQ(shots[1].kind, SHOT_BURST);
  EXPECT_NEAR(shots[1].x, lastX, 1e-5);
  EXPECT_NEAR(shots[1].y, lastY - 5, 1e-9);  // the last move happened in the expiring frame
  EXPECT_EQ(shots[1].life, 59);  // made in a later entry, so counted down in the same pass
  EXPECT_EQ(contacts[0].used, 0);
  EXPECT_EQ(hlCountPlays(seBombBurst), 1);
}

TEST_F(ShotsTest, BurstInALaterEntryIsHandledInTheSamePass) {
  fireOnce(WPN_ROTATION_BOMB, 1);
  shots[0].life = 1;
  updateShots();
  ASSERT_EQ(shots[1].kind, SHOT_BURST);
  EXPECT_EQ(shots[1].life, 59);  // counted down in the pass that made it
}

TEST_F(ShotsTest, BurstIsDrawnFlashingThenPlainThenFading) {
  player.weaponLevel[0] = 3;
  shots[5].used = 1;  // the bomb, standing still and without a picture
  shots[5].kind = SHOT_BOMB;
  shots[5].life = 1000;
  shots[5].x = 500;
  shots[5].y = 400;
  spawnShot(0, SHOT_BURST, 5);
  ASSERT_EQ(shots[0].kind, SHOT_BURST);
  for (int life = 59; life >= 0; --life) {
    hlClearRecords();
    updateShots();
    const auto draws = drawsOf("gfxDrawImagePartRotated");
    SCOPED_TRACE(testing::Message() << "life " << life);
    if (life >= 57) {
      ASSERT_EQ(draws.size(), 2u);
      EXPECT_EQ(draws[0].blendMode, BLEND_INVERT);
      EXPECT_EQ(draws[1].blendMode, BLEND_ADD);
    } else if (life >= 55) {
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0].blendMode, BLEND_NONE);
    } else if (life >= 1) {
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0].blendMode, BLEND_ALPHA);
      EXPECT_EQ(draws[0].blendValue, life * 4);
      EXPECT_EQ(draws[0].tintB, 255);
      EXPECT_EQ(draws[0].tintR, 128);
      EXPECT_EQ(draws[0].tintG, 128);
    } else {
      EXPECT_TRUE(draws.empty());
      EXPECT_EQ(shots[0].used, 0);
    }
    for (const HlDraw& d : draws) {
      EXPECT_EQ(d.a[0], 500);
      EXPECT_EQ(d.a[1], 400);
      EXPECT_DOUBLE_EQ(d.d[0], 1.3);
    }
    // Whatever is drawn after the burst is drawn plainly: blending and tint put back.
    gfxRect(0, 0, 8, 8, gfxColor(255, 255, 255), 1, 0);
    ASSERT_EQ(hlDraws().back().op, "gfxRect");
    const HlDraw& after = hlDraws().back();
    EXPECT_EQ(after.blendMode, BLEND_NONE);
    EXPECT_EQ(after.blendValue, 255);
    EXPECT_EQ(after.tintR, 255);
    EXPECT_EQ(after.tintG, 255);
    EXPECT_EQ(after.tintB, 255);
  }
}

TEST_F(ShotsTest, BeamHeadRisesAndItsTopIsClampedAtMinus100) {
  fireOnce(WPN_LASER_BEAM, 5);
  for (int f = 1; f <= 40; ++f) {
    updateShots();
    const ShotSlot& b = shots[0];
    ASSERT_EQ(b.used, 1);
    const double head = 660 - 24.0 * f;
    EXPECT_DOUBLE_EQ(b.y, head);
    EXPECT_DOUBLE_EQ(b.beamTop, std::max(head - 4, -100.0));
    EXPECT_DOUBLE_EQ(b.beamBottom, 660);
    EXPECT_EQ(b.hitW, 8);
    EXPECT_EQ(b.hitH, static_cast<int>(660 - b.beamTop));
    if (f == 31) { EXPECT_GT(b.beamTop, -100); }
    if (f == 32) { EXPECT_DOUBLE_EQ(b.beamTop, -100); }
  }
  const auto draws = drawsOf("gfxDrawImagePartStretched");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().a[1], -100);
  EXPECT_EQ(draws.back().a[3], 660);
}

TEST_F(ShotsTest, AttachedBeamFollowsTheFighterAndADetachedOneShrinksAway) {
  fireOnce(WPN_LASER_BEAM, 5);
  for (int f = 0; f < 40; ++f) updateShots();
  player.x = 700;
  updateShots();
  EXPECT_DOUBLE_EQ(shots[0].x, 700);
  shots[0].link = 0;  // released
  player.x = 500;
  int frames = 0;
  while (shots[0].used && frames < 100) {
    updateShots();
    ++frames;
    if (shots[0].used) {
      EXPECT_DOUBLE_EQ(shots[0].x, 700);
      EXPECT_DOUBLE_EQ(shots[0].beamBottom, 660 - 24.0 * frames);
    }
  }
  // The tail rises 24 a frame from 660; the beam goes when it meets the top held at -100.
  EXPECT_EQ(frames, 32);
}

TEST_F(ShotsTest, ExpiredBeamHoldsTheLaserCooldownUntilItIsGone) {
  fireOnce(WPN_LASER_BEAM, 1);
  updateShots();
  updateShots();
  shots[0].life = 1;
  for (int f = 0; f < 20; ++f) {
    weaponCooldown[WPN_LASER_BEAM] = 5;
    updateShots();
    ASSERT_EQ(shots[0].used, 1);
    EXPECT_EQ(weaponCooldown[WPN_LASER_BEAM], 20);
    EXPECT_EQ(shots[0].link, 0);
  }
}

TEST_F(ShotsTest, BeamStoppedBelowABossIsRemovedWhenItsTailReachesItsHead) {
  fireOnce(WPN_LASER_BEAM, 5);
  for (int f = 0; f < 5; ++f) updateShots();
  shots[0].tracking = 0;  // held below a boss line
  shots[0].link = 0;
  int frames = 0;
  while (shots[0].used && frames < 100) {
    updateShots();
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_EQ(shots[0].used, 0);
}

TEST_F(ShotsTest, FrontShotIsDrawnFromItsColumnAtItsCentre) {
  fireOnce(WPN_FRONT_SHOT, 1);
  updateShots();
  const auto plain = drawsOf("gfxDrawImagePartRotated");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].a[0], 640);
  EXPECT_EQ(plain[0].a[1], 615);
  EXPECT_EQ(plain[0].a[4], 8);
  EXPECT_EQ(plain[0].a[5], 16);
}

// Each kind is drawn from column `frame` of its own strip: column 1 for every
// kind but the right-hand side shot, which takes column 2.
TEST_F(ShotsTest, EachShotKindIsDrawnFromItsColumnOfItsStrip) {
  struct Case {
    int32_t weapon;
    int32_t kind;
  };
  const Case cases[] = {{WPN_FRONT_SHOT, SHOT_FRONT},
                        {WPN_SIDE_SHOT, SHOT_SIDE},
                        {WPN_BACK_3WAY, SHOT_BACK_3WAY},
                        {WPN_MISSILE, SHOT_MISSILE},
                        {WPN_ROTATION_BOMB, SHOT_BOMB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shot kind " << c.kind);
    freshCombatWorld();
    placeEnemy(5, 640, 200, 100);
    fireOnce(c.weapon, 1);
    const int columns = c.kind == SHOT_SIDE ? 2 : 1;
    const int w = KIT_SHOT_W[c.kind] / columns;
    updateShots();
    const auto draws = drawsOf("gfxDrawImagePartRotated");
    ASSERT_FALSE(draws.empty());
    for (const HlDraw& d : draws) {
      EXPECT_EQ(d.a[6], imgShot[c.kind]) << "the kind's own picture";
      EXPECT_EQ(d.a[4], w) << "one column wide";
      EXPECT_EQ(d.a[5], KIT_SHOT_H[c.kind]);
      EXPECT_EQ(d.a[3], 0);
    }
    for (int j = 0; j < SHOT_COUNT; ++j) {
      if (shots[j].used != 1) continue;
      const bool rightHand = c.kind == SHOT_SIDE && shots[j].vx > 0;
      EXPECT_EQ(shots[j].frame, rightHand ? 2 : 1) << "shot " << j;
    }
    if (c.kind == SHOT_SIDE) {
      ASSERT_EQ(draws.size(), 2u) << "a left-hand and a right-hand shot";
      const bool firstGoesRight = shots[0].vx > 0;
      EXPECT_EQ(draws[0].a[2], firstGoesRight ? w : 0) << "source x of the first side shot";
      EXPECT_EQ(draws[1].a[2], firstGoesRight ? 0 : w) << "source x of the second side shot";
    } else {
      for (const HlDraw& d : draws) EXPECT_EQ(d.a[2], 0) << "source x";
    }
  }
}

}  // namespace
