// Weapon firing: what each weapon writes into the shot table at each level, the
// cool-downs, the front shot's rhythm while the button is held, the missile's
// target choice, the rotation bomb's ring and the laser's hold-and-release.
#include <cmath>
#include <vector>

#include "enemy/enemy_table.h"
#include "flow/game_math.h"
#include "flow/input.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapons.h"
#include "support/combat_fixtures.h"

namespace {

// Lists the used shots in table order, so front() and back() are the first and last shots a volley
// made.
std::vector<const ShotSlot*> usedShots() {
  std::vector<const ShotSlot*> out;
  for (const ShotSlot& s : shots)
    if (s.used == 1) out.push_back(&s);
  return out;
}

// The frame loop's countdown of weapon cool-downs.
void countDownCooldowns() {
  // Only positive counters are lowered, so a cool-down stops at 0.
  for (int32_t& c : weaponCooldown)
    if (c > 0) --c;
}

// The input record as the real update leaves it on the n-th frame of a hold of BTN_3.
void setShotButtonFrame(int n) {
  input.current = BTN_3;
  input.previous = BTN_3;
  input.held = n >= 1 ? BTN_3 : 0;
}

class WeaponsTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCombatWorld(); }
};

// Each row lists damage at levels 1 to 5. Level 1 always equals the base, for example base 3 gives
// 3, 5, 8, 11, 14.
TEST(ShotDamage, FollowsTheLevelCurveForEveryBase) {
  struct Row {
    int32_t base;
    int32_t byLevel[5];
  };
  const Row rows[] = {
      {20, {20, 38, 57, 75, 94}}, {13, {13, 24, 37, 49, 61}}, {10, {10, 19, 28, 37, 47}},
      {5, {5, 9, 14, 18, 23}},    {3, {3, 5, 8, 11, 14}},
  };
  for (const Row& r : rows)
    for (int32_t level = 1; level <= 5; ++level)
      EXPECT_EQ(shotDamage(level, r.base), r.byLevel[level - 1]) << "base " << r.base << " level " << level;
}

// One fresh press of the shot button with a single weapon in slot 0.
TEST_F(WeaponsTest, FiringTableByWeaponAndLevel) {
  struct Case {
    int32_t type, level;
    int shots;             // shots made by one volley
    double firstX, firstY;  // centre of the first shot made
    double lastX;           // centre x of the last shot made
    int32_t damage, life;
    int32_t cooldown;      // the type's cool-down right after the volley
    int32_t* sound;
    int plays;             // times the sound started
  };
  // Fighter at (640, 660), frames 64 x 64; pictures: front 8 x 16, side 16 (of 32) x 16.
  const Case cases[] = {
      {WPN_FRONT_SHOT, 1, 1, 640, 620, 640, 7, 999, 10, &seShotFront, 1},
      {WPN_FRONT_SHOT, 2, 1, 640, 620, 640, 7, 999, 10, &seShotFront, 1},
      {WPN_FRONT_SHOT, 3, 2, 636, 620, 644, 7, 999, 10, &seShotFront, 1},
      {WPN_FRONT_SHOT, 4, 2, 636, 620, 644, 17, 999, 10, &seShotFront, 1},
      {WPN_FRONT_SHOT, 5, 3, 632, 620, 648, 17, 999, 10, &seShotFront, 1},
      {WPN_SIDE_SHOT, 1, 2, 608, 660, 672, 20, 25, 54, &seShotSide, 2},
      {WPN_SIDE_SHOT, 2, 2, 608, 660, 672, 38, 30, 48, &seShotSide, 2},
      {WPN_SIDE_SHOT, 3, 2, 608, 660, 672, 57, 35, 42, &seShotSide, 2},
      {WPN_SIDE_SHOT, 4, 2, 608, 660, 672, 75, 40, 36, &seShotSide, 2},
      {WPN_SIDE_SHOT, 5, 2, 608, 660, 672, 94, 45, 30, &seShotSide, 2},
      {WPN_BACK_3WAY, 1, 3, 640, 692, 640, 13, 144, 84, &seShotBack, 3},
      {WPN_BACK_3WAY, 2, 3, 640, 692, 640, 24, 168, 78, &seShotBack, 3},
      {WPN_BACK_3WAY, 3, 3, 640, 692, 640, 37, 192, 72, &seShotBack, 3},
      {WPN_BACK_3WAY, 4, 3, 640, 692, 640, 49, 216, 66, &seShotBack, 3},
      {WPN_BACK_3WAY, 5, 3, 640, 692, 640, 61, 240, 60, &seShotBack, 3},
      {WPN_MISSILE, 1, 1, 640, 660, 640, 10, 120, 30, &seShotMissile, 1},
      {WPN_MISSILE, 2, 1, 640, 660, 640, 19, 120, 30, &seShotMissile, 1},
      {WPN_MISSILE, 3, 1, 640, 660, 640, 28, 120, 30, &seShotMissile, 1},
      {WPN_MISSILE, 4, 1, 640, 660, 640, 37, 120, 30, &seShotMissile, 1},
      {WPN_MISSILE, 5, 1, 640, 660, 640, 47, 120, 30, &seShotMissile, 1},
      {WPN_ROTATION_BOMB, 1, 1, 640, 660, 640, 10, 30, 30, &seShotBomb, 1},
      {WPN_ROTATION_BOMB, 2, 2, 640, 660, 640, 19, 30, 30, &seShotBomb, 1},
      {WPN_ROTATION_BOMB, 3, 3, 640, 660, 640, 28, 30, 30, &seShotBomb, 1},
      {WPN_ROTATION_BOMB, 4, 4, 640, 660, 640, 37, 30, 30, &seShotBomb, 1},
      {WPN_ROTATION_BOMB, 5, 5, 640, 660, 640, 47, 30, 30, &seShotBomb, 1},
      {WPN_LASER_BEAM, 1, 1, 640, 660, 640, 5, 50, 0, &seLaser, 1},
      {WPN_LASER_BEAM, 2, 1, 640, 660, 640, 9, 70, 0, &seLaser, 1},
      {WPN_LASER_BEAM, 3, 1, 640, 660, 640, 14, 90, 0, &seLaser, 1},
      {WPN_LASER_BEAM, 4, 1, 640, 660, 640, 18, 110, 0, &seLaser, 1},
      {WPN_LASER_BEAM, 5, 1, 640, 660, 640, 23, 130, 0, &seLaser, 1},
      {WPN_SPEED_UP, 1, 0, 0, 0, 0, 0, 0, 0, &seShotFront, 0},
      {WPN_SPEED_UP, 5, 0, 0, 0, 0, 0, 0, 0, &seShotFront, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
    freshCombatWorld();
    equipOnly(c.type, c.level);
    // Frame 0 of a hold has the button current but not yet held, the state of a fresh press.
    setShotButtonFrame(0);
    fireWeapons();
    const auto made = usedShots();
    ASSERT_EQ(static_cast<int>(made.size()), c.shots);
    EXPECT_EQ(weaponCooldown[c.type], c.cooldown);
    EXPECT_EQ(hlCountPlays(*c.sound), c.plays);
    // The speed-up cases stop here, since there is no shot to check.
    if (c.shots == 0) continue;
    EXPECT_DOUBLE_EQ(made.front()->x, c.firstX);
    EXPECT_DOUBLE_EQ(made.front()->y, c.firstY);
    EXPECT_DOUBLE_EQ(made.back()->x, c.lastX);
    for (const ShotSlot* s : made) {
      EXPECT_EQ(s->kind, c.type);
      EXPECT_EQ(s->damage, c.damage);
      EXPECT_EQ(s->life, c.life);
      EXPECT_EQ(s->weaponSlot, 0);
      EXPECT_EQ(s->image, imgShot[c.type]);
    }
  }
}

// A missile flies at 5 + level / 2 pixels per frame.
TEST_F(WeaponsTest, MissileSpeedByLevel) {
  const double speeds[] = {5.5, 6.0, 6.5, 7.0, 7.5};
  for (int32_t level = 1; level <= 5; ++level) {
    freshCombatWorld();
    equipOnly(WPN_MISSILE, level);
    setShotButtonFrame(0);
    fireWeapons();
    ASSERT_EQ(shots[0].used, 1);
    EXPECT_DOUBLE_EQ(shots[0].speed, speeds[level - 1]) << "missile speed at level " << level;
    // vx and vy are a unit heading scaled by the speed, so their length matches the speed to
    // within 1e-9.
    EXPECT_NEAR(std::hypot(shots[0].vx, shots[0].vy), speeds[level - 1], 1e-9) << "level " << level;
  }
}

TEST_F(WeaponsTest, SideShotsUseOneColumnEachAndFlyApart) {
  equipOnly(WPN_SIDE_SHOT, 1);
  setShotButtonFrame(0);
  fireWeapons();
  const auto made = usedShots();
  ASSERT_EQ(made.size(), 2u);
  // The left shot uses picture column 1 and the right shot column 2. Each is 16 wide, half of the
  // 32-pixel picture.
  EXPECT_EQ(made[0]->frame, 1);
  EXPECT_EQ(made[0]->vx, -5);
  EXPECT_EQ(made[1]->frame, 2);
  EXPECT_EQ(made[1]->vx, 5);
  for (const ShotSlot* s : made) {
    EXPECT_EQ(s->w, 16);
    EXPECT_EQ(s->hitW, 16);
    EXPECT_EQ(s->h, 16);
  }
}

TEST_F(WeaponsTest, BackShotsSpreadAtFortyFiveDegrees) {
  equipOnly(WPN_BACK_3WAY, 1);
  setShotButtonFrame(0);
  fireWeapons();
  const auto made = usedShots();
  ASSERT_EQ(made.size(), 3u);
  const double angles[3] = {-45, 0, 45};
  for (int v = 0; v < 3; ++v) {
    EXPECT_DOUBLE_EQ(made[v]->angleDeg, angles[v]);
    // At speed 10, an angle of 0 gives vx 0 and vy +10, down the screen. ±45 gives vx about ±7.07.
    // drawAngle is the angle negated, in radians.
    EXPECT_NEAR(made[v]->vx, std::sin(angles[v] * PI_F / 180) * 10, 1e-12);
    EXPECT_NEAR(made[v]->vy, std::cos(angles[v] * PI_F / 180) * 10, 1e-12);
    EXPECT_NEAR(made[v]->drawAngle, -angles[v] * PI_F / 180, 1e-12);
  }
}

TEST_F(WeaponsTest, HoldingTheButtonFiresTheFrontShotOnFrames0_10_25_40) {
  std::vector<int> firedOn;
  for (int frame = 0; frame <= 70; ++frame) {
    // Cool-downs count down before firing, as in the frame loop, so a cool-down of 10 set on frame
    // 0 lets the shot fire again on frame 10.
    countDownCooldowns();
    setShotButtonFrame(frame);
    const int before = hlCountPlays(seShotFront);
    fireWeapons();
    if (hlCountPlays(seShotFront) > before) firedOn.push_back(frame);
  }
  // After the first repeat at frame 10, shots come every 15 frames while the button stays held.
  EXPECT_EQ(firedOn, (std::vector<int>{0, 10, 25, 40, 55, 70}));
}

TEST_F(WeaponsTest, EveryEquippedWeaponFiresInOneVolley) {
  player.weaponId[1] = WPN_SIDE_SHOT;
  player.weaponLevel[1] = 2;
  player.slotUsed[1] = 1;
  player.weaponId[2] = WPN_MISSILE;
  player.weaponLevel[2] = 1;
  player.slotUsed[2] = 1;
  setShotButtonFrame(0);
  fireWeapons();
  // One front shot, two side shots and one missile make 4. They fill the table in slot order, so
  // shots[1] is a side shot and shots[3] the missile.
  EXPECT_EQ(usedShots().size(), 4u);
  EXPECT_EQ(shots[1].weaponSlot, 1);
  EXPECT_EQ(shots[3].weaponSlot, 2);
}

// With every entry used, no shot is added, yet the cool-down of 10 and one sound still happen.
TEST_F(WeaponsTest, AFullShotTableDropsShotsButStillSetsTheCooldownAndSound) {
  for (ShotSlot& s : shots) s.used = 1;
  setShotButtonFrame(0);
  fireWeapons();
  EXPECT_EQ(weaponCooldown[WPN_FRONT_SHOT], 10);
  EXPECT_EQ(hlCountPlays(seShotFront), 1);
}

TEST_F(WeaponsTest, MissileTargetChoice) {
  struct Enemy {
    int32_t slot;
    double x, y;
    int32_t kind, type;
  };
  struct Case {
    const char* name;
    std::vector<Enemy> enemies;
    int32_t link;
  };
  // Enemy 5 at (700, 500) scores (60 + 160) / 2 = 110, against 280 for enemy 2, so 5 wins. The
  // tied pair both score 150, and slot 4 beats slot 9. At y −200000 the score passes 100000, so
  // link stays 0. An enemy below the fighter is not taken either.
  const Case cases[] = {
      {"nothing above: straight up", {{3, 640, 700, KIND_TARGET, 1}}, 0},
      {"nearest by half the Manhattan distance", {{2, 640, 100, KIND_TARGET, 1}, {5, 700, 500, KIND_TARGET, 1}}, 5},
      {"equal scores: the lower index", {{9, 600, 400, KIND_TARGET, 1}, {4, 680, 400, KIND_TARGET, 1}}, 4},
      {"wanderers and projectiles are not targets",
       {{1, 640, 600, KIND_WANDERER, 5}, {2, 640, 600, KIND_PROJECTILE, 0}, {7, 640, 100, KIND_TARGET, 1}},
       7},
      {"the stage-15 core is a target, other boss lines are not",
       {{0, 640, 600, KIND_BOSS, 99}, {1, 640, 300, KIND_BOSS, 98}},
       1},
      {"a score of 100000 or more does not count", {{6, 640, -200000, KIND_TARGET, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCombatWorld();
    equipOnly(WPN_MISSILE, 1);
    for (const Enemy& e : c.enemies) placeEnemy(e.slot, e.x, e.y, 10, e.kind, e.type);
    setShotButtonFrame(0);
    fireWeapons();
    ASSERT_EQ(shots[0].used, 1);
    EXPECT_EQ(shots[0].link, c.link);
    EXPECT_EQ(shots[0].tracking, 1);
    // With no target the missile heads straight up, atan2(−720, 0) = −π/2. Otherwise it aims from
    // (640, 660) at the target and moves at 5.5, the level-1 speed.
    double heading = std::atan2(-720.0, 0.0);
    for (const Enemy& e : c.enemies)
      if (e.slot == c.link && c.link != 0) heading = std::atan2(e.y - 660, e.x - 640);
    EXPECT_DOUBLE_EQ(shots[0].heading, heading);
    EXPECT_DOUBLE_EQ(shots[0].vx, std::cos(heading) * 5.5);
    EXPECT_DOUBLE_EQ(shots[0].vy, std::sin(heading) * 5.5);
    // drawAngle is the heading turned to degrees, plus 90, then back to radians.
    EXPECT_DOUBLE_EQ(shots[0].drawAngle, (heading * 180 / PI_F + 90) * PI_F / 180);
  }
}

TEST_F(WeaponsTest, RotationBombRingTurnsTwentyDegreesPerVolley) {
  equipOnly(WPN_ROTATION_BOMB, 2);
  setShotButtonFrame(0);
  fireWeapons();
  EXPECT_DOUBLE_EQ(spinAngle, 20);
  // Level 2 makes two bombs 72 degrees apart. The ring then turns by 20 for the next volley.
  EXPECT_DOUBLE_EQ(shots[0].angleDeg, 180);  // the first bomb of the first volley flies straight up
  EXPECT_DOUBLE_EQ(shots[1].angleDeg, 252);
  EXPECT_NEAR(shots[0].vx, 0, 1e-6);
  EXPECT_NEAR(shots[0].vy, -5, 1e-12);
  EXPECT_DOUBLE_EQ(shots[1].drawAngle, 252 * PI_F / 180);
  EXPECT_EQ(shots[2].used, 0);

  // The cool-down of 30 reaches 0 on frame 30, which fires the second volley into shots[2] and
  // shots[3] at 200 and 272 degrees.
  for (int f = 1; f <= 30; ++f) {
    countDownCooldowns();
    setShotButtonFrame(f);
    fireWeapons();
  }
  EXPECT_DOUBLE_EQ(spinAngle, 40);
  EXPECT_DOUBLE_EQ(shots[2].angleDeg, 200);
  EXPECT_DOUBLE_EQ(shots[3].angleDeg, 272);
}

// Slot 0 at level 5 sets the burst's damage 14, life 60 and size 64. Its position is copied from
// bomb entry 7, and it does not move.
TEST_F(WeaponsTest, BurstTakesTheBombsPlaceAndASizeByLevel) {
  player.weaponLevel[0] = 5;
  shots[7] = {};
  shots[7].used = 1;
  shots[7].kind = SHOT_BOMB;
  shots[7].x = 500.5;
  shots[7].y = 300.25;
  spawnShot(0, SHOT_BURST, 7);
  const ShotSlot& b = shots[0];
  EXPECT_EQ(b.kind, SHOT_BURST);
  EXPECT_DOUBLE_EQ(b.x, 500.5);
  EXPECT_DOUBLE_EQ(b.y, 300.25);
  EXPECT_EQ(b.life, 60);
  EXPECT_EQ(b.damage, 14);
  EXPECT_EQ(b.w, 64);
  EXPECT_EQ(b.hitW, 51);  // trunc(0.5 + 0.8 x 64)
  EXPECT_EQ(b.hitH, 51);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(hlCountPlays(seBombBurst), 1);
}

TEST_F(WeaponsTest, LaserHeldPastItsLifeDetachesAndANewBeamStartsTwentyFramesAfterTheOldOneLeft) {
  equipOnly(WPN_LASER_BEAM, 1);
  int firstBeamEnded = -1, oldBeamGone = -1, secondBeam = -1;
  // updateShots runs before fireWeapons each frame. The loop ends once a second beam has started.
  for (int frame = 0; frame < 200 && secondBeam < 0; ++frame) {
    countDownCooldowns();
    setShotButtonFrame(frame);
    updateShots();
    // The beam detaches when its link drops to 0, at frame 50 for level 1.
    if (frame > 0 && firstBeamEnded < 0 && shots[0].link == 0) firstBeamEnded = frame;
    if (firstBeamEnded >= 0 && oldBeamGone < 0 && shots[0].used == 0) oldBeamGone = frame;
    const int before = hlCountPlays(seLaser);
    fireWeapons();
    if (frame > 0 && hlCountPlays(seLaser) > before) secondBeam = frame;
  }
  EXPECT_EQ(firstBeamEnded, 50);  // level 1: 50 frames of life
  ASSERT_GT(oldBeamGone, firstBeamEnded);
  // A new beam needs both the old one gone from the table and twenty more frames. Holding
  // throughout leaves laserHeld at 1.
  EXPECT_EQ(secondBeam, oldBeamGone + 20);
  EXPECT_EQ(player.laserHeld, 1);
}

TEST_F(WeaponsTest, LaserFiresOnlyOncePerHold) {
  equipOnly(WPN_LASER_BEAM, 3);
  for (int frame = 0; frame < 40; ++frame) {
    countDownCooldowns();
    setShotButtonFrame(frame);
    updateShots();
    fireWeapons();
  }
  EXPECT_EQ(hlCountPlays(seLaser), 1);
  // At level 3, a life of 90 frames outlasts this 40-frame hold, so the one beam is still linked
  // and tracking, and no second entry is used.
  EXPECT_EQ(shots[0].link, 1);
  EXPECT_EQ(shots[0].tracking, 1);
  EXPECT_EQ(shots[0].w, 8);
  EXPECT_EQ(shots[0].h, 8);
  EXPECT_EQ(shots[1].used, 0);
}

TEST_F(WeaponsTest, CorruptSlotsAndLevelsFireNothingHarmful) {
  player.weaponId[1] = 42;  // no such weapon
  player.slotUsed[1] = 1;
  player.weaponId[2] = WPN_ROTATION_BOMB;
  player.weaponLevel[2] = 1000000;  // held to the top level
  player.slotUsed[2] = 1;
  setShotButtonFrame(0);
  fireWeapons();
  // The unknown id 42 makes nothing. The huge level is held to 5 and makes five bombs, beside the
  // one front shot.
  EXPECT_EQ(usedShots().size(), 1u + 5u);
  // None of these four calls adds a shot, so the count stays at 6.
  spawnShot(-1, 0, 0);
  spawnShot(4, 0, 0);
  spawnShot(0, 9, 0);
  spawnShot(0, SHOT_BURST, 600);
  EXPECT_EQ(usedShots().size(), 6u);
}

}  // namespace
