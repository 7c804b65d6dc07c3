// Enemy behaviour frame by frame: the states of targets and projectiles with
// their exact numbers, the wanderers' walls, bounces and re-entries, and a long
// run of a crowded stage that must keep every number in the table finite.
#include <cmath>
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_behaviour.h"
#include "enemy/enemy_drawing.h"
#include "enemy/enemy_table.h"
#include "enemy/stage_file.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "player/player.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

// One frame of the enemies as the frame loop runs it: counters, then the move.
void frame() {
  // Counters are stepped before the move, as the frame loop does, and every frame count expected
  // in these cases is measured with this order.
  advanceEnemyCounters();
  updateEnemies();
}

// A target placed as a stage-file line would place it.
EnemySlot& place(int slot, int32_t type, double x, double y, int32_t hold, int32_t kind = KIND_TARGET) {
  EnemySlot& e = enemies[slot];
  const PlacedType& t = PLACED_TYPES[type];
  int w = 0, h = 0;
  gfxImageSize(imgEnemy[type], &w, &h);
  e.kind = kind;
  e.type = type;
  e.image = imgEnemy[type];
  e.anchorX = e.x = x;
  e.anchorY = e.y = y;
  e.timer = hold;
  e.frames = t.frames;
  // The image is a strip of t.frames equal frames side by side, so a 96-pixel strip of 2 frames
  // gives 48-pixel frames.
  e.frameW = w / t.frames;
  e.frameH = h;
  e.hitW = t.hitW;
  e.hitH = t.hitH;
  e.hp = t.hp;
  // Every case assumes a step of 5 pixels a frame; the turn case, for example, expects
  // ceil(distance / 5) frames.
  e.vx = e.vy = e.speed = 5;
  e.alpha = 255;
  // State 1 is the start state that the first frame turns into a sway, as the hold-time case
  // checks.
  e.state = 1;
  return e;
}

EnemySlot& wanderer(int slot, int32_t type, double x, double y, double angleDeg) {
  // spawnWanderer fills the slot from the type; position, heading and state are then overwritten
  // so each case starts from known values.
  spawnWanderer(slot, type, KIND_WANDERER);
  EnemySlot& e = enemies[slot];
  e.x = x;
  e.y = y;
  e.angleDeg = angleDeg;
  e.angleRad = degToRad(angleDeg);
  // Heading 0 points straight down (vy = +speed) and 90 points right (vx = +speed), the same sin
  // and cos split the bounce cases check.
  e.vx = std::sin(e.angleRad) * e.speed;
  e.vy = std::cos(e.angleRad) * e.speed;
  e.timer = 5000;
  // A safe timer of 0 makes the wanderer touchable and able to bounce from its first frame; a
  // wanderer with a safe timer above 0 bounces off nothing.
  e.safeTimer = 0;
  e.state = ENEMY_WANDER;
  return e;
}

bool allFinite(const EnemySlot& e) {
  // NaN and either infinity fail std::isfinite, so a single bad division anywhere in these fields
  // fails the check.
  const double v[] = {e.anchorX, e.anchorY, e.x,        e.y,        e.vx,        e.vy,        e.targetX,
                      e.targetY, e.aimDx,   e.aimDy,    e.speed,    e.angleDeg,  e.angleRad,  e.swayPhase,
                      e.swayStep, e.swayRateX, e.swayRateY, e.swayAmp, e.scale};
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}

int firstSeedWhoseFirstDrawIs(int n, int value) {
  // Searches seeds 1 to 99999 for one whose first randUpTo(n) draw is value; -1 means none was
  // found, which callers reject with ASSERT_GT.
  for (int s = 1; s < 100000; ++s) {
    hlSeed(s);
    if (randUpTo(n) == value) return s;
  }
  return -1;
}

class EnemyBehaviour : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    // Stage 11 is the default; cases about stage 25, where wanderers leave for good, set the stage
    // themselves.
    stageNo = 11;
    player.alive = 1;
    player.x = 640;
    player.y = 660;
    player.blinkFrames = 1 << 30;  // the fighter touches nothing in these cases
  }
};

TEST_F(EnemyBehaviour, HoldTimeIsTheNumberOfSwayFrames) {
  struct Case {
    int32_t hold;
    int swayFrames;
  };
  // A hold of 0 still gives one sway frame, so the sway lasts max(hold, 1) frames; from 1 up it
  // equals the hold.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {30, 30}};
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = place(0, 1, 400, 100, c.hold);
    frame();
    EXPECT_EQ(ENEMY_SWAY, e.state) << "hold " << c.hold << ": the start becomes a sway at once";
    int sways = 0;
    // Counts frames that begin in the sway until the dive starts; the bound of 100 ends the loop
    // if no dive ever comes.
    for (int n = 0; n < 100 && e.state != ENEMY_DIVE; ++n) {
      const int32_t before = e.state;
      frame();
      if (before == ENEMY_SWAY) ++sways;
    }
    EXPECT_EQ(c.swayFrames, sways) << "hold " << c.hold;
  }
}

TEST_F(EnemyBehaviour, SwayBobsAboutTheAnchorWithAMirroredWobble) {
  struct Case {
    double anchorX;
    int wobbleSign;  // +1 right half, -1 left half, 0 the wobble-free band
  };
  // Anchors 616 to 664, within 24 of the middle at 640, get no horizontal wobble; 615 and 665,
  // just outside, get it, mirrored between the left and right halves.
  const Case cases[] = {{320, -1}, {615, -1}, {616, 0}, {640, 0}, {664, 0}, {665, 1}, {960, 1}};
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = place(0, 2, c.anchorX, 200, 500);
    frame();
    // The vertical amplitude depends only on the anchor x: at 640 it is atan2(740, 3200), about
    // 0.227, so the bob reaches about 180 * 0.227 = 41 pixels either side of y 200.
    const double amp = std::atan2(200.0 + 540, c.anchorX + 2560);
    EXPECT_DOUBLE_EQ(amp, e.swayAmp);
    for (int n = 1; n <= 120; ++n) {
      frame();
      // The phase starts at 180 and grows by 0.1 each frame; both offsets use a quarter of it.
      const double phase = 180 + 0.1 * n;
      const double dx = std::cos(phase * 0.25) * 5;
      EXPECT_NEAR(c.anchorX + c.wobbleSign * dx, e.x, 1e-9) << "anchor " << c.anchorX << " frame " << n;
      EXPECT_NEAR(200 + std::sin(phase * 0.25) * 180 * amp, e.y, 1e-9);
    }
  }
}

TEST_F(EnemyBehaviour, TurnSlidesToTheGoalWhileTurningHalfACircle) {
  struct Case {
    int32_t type;
    int32_t nextState;
  };
  // Type 3 leaves the turn to chase; types 0, 1 and 9 leave it to dive.
  const Case cases[] = {{1, ENEMY_DIVE}, {3, ENEMY_CHASE}, {0, ENEMY_DIVE}, {9, ENEMY_DIVE}};
  // One seed for the whole loop, so each case draws its goal from the next part of the same
  // sequence.
  hlSeed(21);
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = place(0, c.type, 600, 150, 0);
    e.state = ENEMY_TURN;
    frame();
    const double goal = e.targetX;
    // The goal is drawn within 100 of the starting x of 600, on the same row.
    EXPECT_GE(goal, 500);
    EXPECT_LE(goal, 700);
    EXPECT_EQ(150, e.targetY);
    const double dist = std::fabs(goal - 600);
    // A zero distance would make the turn rate 180 / 0; that case has its own test below.
    if (dist == 0) continue;
    // The turn rate spreads half a circle over the slide: a goal 50 away at 5 a frame takes 10
    // frames, so swayPhase is 18 degrees a frame.
    EXPECT_DOUBLE_EQ(180 / (dist / e.vx), e.swayPhase);
    int frames = 1;
    while (e.state == ENEMY_TURN && frames < 100) {
      frame();
      ++frames;
    }
    EXPECT_EQ(c.nextState, e.state) << "type " << c.type;
    // The small epsilon keeps exact multiples from rounding up: a distance of 50 gives 10 frames,
    // 52 gives 11.
    EXPECT_EQ(std::ceil(dist / 5 - 1e-9), frames) << "type " << c.type;
    // The last step may overshoot or stop short by up to one step of 5.
    EXPECT_NEAR(goal, e.x, 5.0);
    EXPECT_TRUE(e.angleDeg == 180 || e.angleDeg == -180);
    if (c.type == 0) {
      EXPECT_EQ(60, e.counter);
    }
  }
}

TEST_F(EnemyBehaviour, TurnWithTheGoalOnTheCurrentXEndsOnItsFirstFrame) {
  // With a first draw of 100 out of 200 the goal offset is zero, so the goal lands exactly on the
  // current x of 640.
  const int seed = firstSeedWhoseFirstDrawIs(200, 100);
  ASSERT_GT(seed, 0);
  hlSeed(seed);
  EnemySlot& e = place(0, 1, 640, 150, 0);
  e.state = ENEMY_TURN;
  frame();
  EXPECT_EQ(640.0, e.targetX);
  EXPECT_EQ(ENEMY_DIVE, e.state);
  EXPECT_EQ(180.0, e.angleDeg);
  EXPECT_DOUBLE_EQ(PI_F, e.angleRad);
  EXPECT_TRUE(allFinite(e));
  // The zero-length slide must leave every field finite for the 200 frames that follow.
  for (int n = 0; n < 200; ++n) {
    frame();
    ASSERT_TRUE(allFinite(e)) << "frame " << n;
  }
}

TEST_F(EnemyBehaviour, TurnFarOutsideTheFieldHeadsForTheNearestSlideLimit) {
  struct Case {
    double x;
    double goal;
  };
  // Goals are held between 344 and 936, 24 inside the field edges at 320 and 960; even x = 1e9
  // yields the right limit and finite fields.
  const Case cases[] = {{2000, 936}, {-700, 344}, {1e9, 936}};
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = place(0, 1, c.x, 150, 0);
    e.state = ENEMY_TURN;
    frame();
    EXPECT_EQ(c.goal, e.targetX) << "x " << c.x;
    EXPECT_TRUE(allFinite(e));
  }
}

TEST_F(EnemyBehaviour, SpinFromHalfATurnFiresTenProjectilesOneEverySixFrames) {
  EnemySlot& e = place(0, 0, 640, 300, 0);
  e.state = ENEMY_SPIN;
  e.timer = 0;
  // Starting at 180 degrees, each shot heading is 36 further on: 216, 252, ..., 540, one full
  // circle over ten shots.
  e.angleDeg = 180;
  std::vector<int> fireFrames;
  std::vector<double> headings;
  // Marks each projectile slot when first seen, so every shot is recorded once, with the frame it
  // appeared on.
  bool seen[ENEMY_COUNT] = {};
  int frameNo = 0;
  while (e.state == ENEMY_SPIN && frameNo < 200) {
    frame();
    ++frameNo;
    // Slot 0 is the spinner, so shots can only land in slots 1 and up.
    for (int s = 1; s < ENEMY_COUNT; ++s) {
      if (enemies[s].state != 0 && enemies[s].kind == KIND_PROJECTILE && !seen[s]) {
        seen[s] = true;
        fireFrames.push_back(frameNo);
        headings.push_back(enemies[s].angleDeg);
        // A shot's angleRad is the negated radian form of its heading.
        EXPECT_DOUBLE_EQ(-degToRad(enemies[s].angleDeg), enemies[s].angleRad);
        EXPECT_EQ(9, enemies[s].state);
        EXPECT_EQ(0, enemies[s].type);
        EXPECT_EQ(-1, enemies[s].hp);
      }
    }
  }
  // Shots come on frames 6, 12, ..., 60, and the spinner leaves the spin on frame 65, back at
  // heading 180 (540 less a full circle).
  EXPECT_EQ(65, frameNo);
  ASSERT_EQ(10u, headings.size());
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(216.0 + 36 * k, headings[k]);
    EXPECT_EQ(6 * (k + 1), fireFrames[k]);
  }
  EXPECT_EQ(10, hlCountPlays(seEnemyFire));
  EXPECT_EQ(ENEMY_DIVE, e.state);
  EXPECT_EQ(180.0, e.angleDeg);
  EXPECT_EQ(PI_F, e.angleRad);
  // The counter for the next dive is expected somewhere from 30 to 240.
  EXPECT_GE(e.counter, 30);
  EXPECT_LE(e.counter, 240);
}

TEST_F(EnemyBehaviour, SpinnerWithAFullTableStillTurnsAndSounds) {
  // Every other slot is taken, so no shot can be placed.
  for (int s = 1; s < ENEMY_COUNT; ++s) {
    enemies[s].state = ENEMY_HOLD;
    enemies[s].kind = KIND_TARGET;
    enemies[s].y = 100;
  }
  EnemySlot& e = place(0, 0, 640, 300, 0);
  e.state = ENEMY_SPIN;
  e.angleDeg = 180;
  for (int n = 0; n < 65; ++n) frame();
  EXPECT_EQ(ENEMY_DIVE, e.state);
  // The fire sound plays for all ten shots even though none was placed, and no target slot is
  // overwritten.
  EXPECT_EQ(10, hlCountPlays(seEnemyFire));
  for (int s = 1; s < ENEMY_COUNT; ++s) ASSERT_EQ(KIND_TARGET, enemies[s].kind);
}

TEST_F(EnemyBehaviour, SpinnerStopsToSpinOnlyOnScreenWhenItsCounterRunsDown) {
  // Starting above the screen at y = -30 with a counter of 3, the spin begins only after y has
  // passed 0 onto the screen, leaving the counter at -1 and the timer at 0.
  EnemySlot& e = place(0, 0, 640, -30, 0);
  e.state = ENEMY_DIVE;
  e.counter = 3;
  int frames = 0;
  while (e.state == ENEMY_DIVE && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(ENEMY_SPIN, e.state);
  EXPECT_GT(e.y, 0);
  EXPECT_EQ(-1, e.counter);
  EXPECT_EQ(0, e.timer);
}

TEST_F(EnemyBehaviour, DiveHeadsForAGoalBelowTheScreenWithinFiftyPixels) {
  hlSeed(4);
  EnemySlot& e = place(0, 1, 500, 100, 0);
  e.state = ENEMY_DIVE;
  frame();
  EXPECT_GE(e.targetX, 450);
  EXPECT_LE(e.targetX, 550);
  // frameH + 770 puts the goal below row 768, the bottom that the chaser case leaves through.
  EXPECT_EQ(e.frameH + 770.0, e.targetY);
  // The velocity is normalised to the speed of 5.
  EXPECT_NEAR(5.0, std::hypot(e.vx, e.vy), 1e-9);
  EXPECT_EQ(998, e.timer);
}

TEST_F(EnemyBehaviour, ReturnFliesUpAtHalfSizeUntouchableThenReentersAtTheTop) {
  struct Case {
    int32_t type;
    int32_t reentryState;
  };
  const Case cases[] = {{1, ENEMY_DIVE}, {3, ENEMY_CHASE}};
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = place(0, c.type, 640, 700, 0);
    e.state = ENEMY_DIVE;
    e.counter = 55;
    int guard = 0;
    while (e.state != ENEMY_RETURN && guard++ < 100) frame();
    ASSERT_EQ(ENEMY_RETURN, e.state);
    // When the return begins, y is already past frameH + 720.
    EXPECT_GT(e.y, e.frameH + 720.0);
    double y = e.y;
    for (int n = 1; n <= 59; ++n) {
      frame();
      ASSERT_EQ(ENEMY_RETURN, e.state) << "frame " << n;
      // It rises 14 a frame for 59 frames, 826 pixels in all, at half size and untouchable (safe
      // timer at least 1).
      EXPECT_DOUBLE_EQ(y - 14, e.y) << "frame " << n;
      EXPECT_EQ(0.5, e.scale);
      EXPECT_GE(e.safeTimer, 1) << "frame " << n;
      EXPECT_EQ(0.0, e.angleDeg);
      y = e.y;
    }
    // On the 60th frame it re-enters at y = -48 with scale 0, which the drawing shows at full
    // size, touchable again and heading down at 180 degrees.
    frame();
    EXPECT_EQ(c.reentryState, e.state);
    EXPECT_EQ(-48.0, e.y);
    EXPECT_EQ(0.0, e.scale);
    EXPECT_EQ(0, e.safeTimer);
    EXPECT_EQ(180.0, e.angleDeg);
    EXPECT_EQ(PI_F, e.angleRad);
    // A diver keeps its counter of 55; a chaser starts chasing again from 0.
    EXPECT_EQ(c.type == 3 ? 0 : 55, e.counter);
  }
}

TEST_F(EnemyBehaviour, ChaserReaimsEveryTwentyFramesThenLeavesThroughTheBottom) {
  EnemySlot& e = place(0, 3, 640, 100, 0);
  e.hp = 1 << 30;
  e.state = ENEMY_CHASE;
  e.counter = 0;
  hlSeed(8);
  for (int n = 0; n < 240; ++n) {
    // The fighter moves every frame, and its fractions of .7 and .6 show that the aim uses
    // truncated coordinates.
    player.x = 400 + (n * 3) % 500 + 0.7;
    player.y = 300 + (n * 5) % 300 + 0.6;
    const double x0 = e.x, y0 = e.y, dx0 = e.aimDx;
    frame();
    // Re-aims on chase frames 0, 20, 40, and so on; the aim vector runs from the position before
    // the move to the truncated fighter point.
    if (n % 20 == 0) {
      const double px = std::trunc(player.x), py = std::trunc(player.y);
      EXPECT_DOUBLE_EQ(px - x0, e.aimDx) << "re-aim at chase frame " << n;
      EXPECT_DOUBLE_EQ(py - y0, e.aimDy);
      // On an aim frame, angleDeg holds the straight distance to that point.
      EXPECT_DOUBLE_EQ(std::sqrt((y0 - py) * (y0 - py) + (x0 - px) * (x0 - px)), e.angleDeg);
    } else {
      EXPECT_EQ(dx0, e.aimDx) << "no aim at chase frame " << n;
    }
    // Every frame moves exactly 5, whether or not it aimed.
    EXPECT_NEAR(5.0, std::hypot(e.x - x0, e.y - y0), 1e-9);
  }
  EXPECT_EQ(240, e.counter);
  const double x0 = e.x, y0 = e.y;
  frame();
  // After 240 chase frames the chaser picks an exit x from 320 to 960, kept in swayStep, and aims
  // at row 848 below the screen.
  EXPECT_GE(e.swayStep, 320);
  EXPECT_LE(e.swayStep, 960);
  EXPECT_DOUBLE_EQ(848 - y0, e.aimDy);
  EXPECT_DOUBLE_EQ(e.swayStep - x0, e.aimDx);
  int guard = 0;
  while (e.state == ENEMY_CHASE && guard++ < 400) {
    const double gx = e.swayStep;
    frame();
    if (e.state == ENEMY_CHASE) {
      // The exit x chosen once is not redrawn while the chase lasts.
      EXPECT_EQ(gx, e.swayStep) << "the way out is kept";
    }
  }
  EXPECT_EQ(ENEMY_RETURN, e.state);
  EXPECT_GT(e.y, 768);
  // Leaving below 768 starts the return and clears swayStep.
  EXPECT_EQ(0, e.swayStep);
}

TEST_F(EnemyBehaviour, ChaserOnTheAimPointStandsStillUntilTheNextAim) {
  // Truncated to (500, 400), the fighter point equals the chaser's own position, so the aim vector
  // is zero.
  player.x = 500.9;
  player.y = 400.2;
  EnemySlot& e = place(0, 3, 500, 400, 0);
  e.state = ENEMY_CHASE;
  for (int n = 0; n < 20; ++n) {
    frame();
    ASSERT_TRUE(allFinite(e));
    // A zero aim vector gives no step and no NaN; the chaser stays put until the next aim.
    EXPECT_EQ(500.0, e.x);
    EXPECT_EQ(400.0, e.y);
  }
  player.x = 600;
  frame();  // chase frame 20: aims again
  // With the fighter at x 600 the aim points right, so the step of 5 lands on 505.
  EXPECT_EQ(505.0, e.x);
  EXPECT_TRUE(allFinite(e));
}

TEST_F(EnemyBehaviour, ChaserOfAFighterThatIsGonePicksAWayOutAndKeepsIt) {
  // With no live fighter the chaser picks its exit on the first frame instead of aiming.
  player.alive = 0;
  EnemySlot& e = place(0, 3, 500, 400, 0);
  e.state = ENEMY_CHASE;
  e.swayStep = 0;
  frame();
  const double gx = e.swayStep;
  EXPECT_GE(gx, 320);
  // e.y - e.vy recovers the y before this frame's move, from which the aim to row 848 was taken.
  EXPECT_DOUBLE_EQ(848 - (e.y - e.vy), e.aimDy);
  for (int n = 0; n < 30; ++n) {
    frame();
    EXPECT_EQ(gx, e.swayStep);
  }
}

TEST_F(EnemyBehaviour, ProjectilesFlyStraightAndLeaveTheBox) {
  struct Case {
    int32_t type;
    double angleDeg, vx, vy;
    double stepX, stepY;
  };
  // Types 0 and 1 step along their heading (5 sin, 5 cos), so 90 degrees steps 5 to the right;
  // type 2 keeps the vx and vy it was given.
  const Case cases[] = {
      {0, 90, 0, 5, 5 * std::sin(degToRad(90)), 5 * std::cos(degToRad(90))},
      {1, 200, 0, 5, 5 * std::sin(degToRad(200)), 5 * std::cos(degToRad(200))},
      {2, 0, 3, -4, 3, -4},  // aimed shots use their own step
  };
  for (const Case& c : cases) {
    resetEnemyTable();
    enemies[0].x = 640;
    enemies[0].y = 300;
    enemies[0].state = ENEMY_HOLD;
    enemies[0].kind = KIND_TARGET;
    // Slot 0 holds the parent, so the first free slot, 1, takes the shot.
    const int32_t s = spawnEnemyShot(0, c.type);
    ASSERT_EQ(1, s);
    EnemySlot& p = enemies[s];
    p.angleDeg = c.angleDeg;
    p.vx = c.vx;
    p.vy = c.vy;
    frame();
    EXPECT_NEAR(640 + c.stepX, p.x, 1e-9) << "type " << c.type;
    EXPECT_NEAR(300 + c.stepY, p.y, 1e-9) << "type " << c.type;
    int guard = 0;
    while (p.state != 0 && guard++ < 1000) frame();
    EXPECT_EQ(0, p.state) << "type " << c.type << " left the box and was removed";
    EXPECT_EQ(0.0, p.x);
  }
}

TEST_F(EnemyBehaviour, AProjectileStartsAtItsParentAsItsTypesPlainPicture) {
  for (int32_t t = 0; t < ENEMY_SHOT_IMAGE_COUNT; ++t) {
    SCOPED_TRACE(testing::Message() << "type " << t);
    resetEnemyTable();
    enemies[0].x = 512.5;
    enemies[0].y = 200.25;
    enemies[0].state = ENEMY_HOLD;
    enemies[0].kind = KIND_TARGET;
    ASSERT_EQ(spawnEnemyShot(0, t), 1);
    const EnemySlot& p = enemies[1];
    int32_t w = 0, h = 0;
    // The picture sets both the drawn frame and the hit box, as a single frame.
    gfxImageSize(imgEnemyShot[t], &w, &h);
    ASSERT_GT(w, 0);
    EXPECT_EQ(p.state, ENEMY_FLIGHT);
    EXPECT_EQ(p.kind, KIND_PROJECTILE);
    EXPECT_EQ(p.type, t);
    EXPECT_EQ(p.image, imgEnemyShot[t]);
    EXPECT_EQ(p.frameW, w);
    EXPECT_EQ(p.frameH, h);
    EXPECT_EQ(p.hitW, w);
    EXPECT_EQ(p.hitH, h);
    EXPECT_EQ(p.frames, 1);
    EXPECT_EQ(p.x, 512.5);
    EXPECT_EQ(p.anchorX, 512.5);
    EXPECT_EQ(p.y, 200.25);
    EXPECT_EQ(p.anchorY, 200.25);
    // Every shot starts heading straight down at 5 a frame, with hp -1.
    EXPECT_EQ(p.speed, 5.0);
    EXPECT_EQ(p.vx, 0.0);
    EXPECT_EQ(p.vy, 5.0);
    EXPECT_EQ(p.scale, 1.0) << "drawn at its picture's size";
    EXPECT_EQ(p.hp, -1);
  }
  // No parent or no such picture: nothing is placed.
  struct Case {
    int32_t parent, type;
  };
  // A parent outside 0 to ENEMY_COUNT - 1, or a type outside the picture table, returns -1 and
  // places nothing.
  for (const Case& c : {Case{-1, 0}, Case{ENEMY_COUNT, 0}, Case{0, -1}, Case{0, ENEMY_SHOT_IMAGE_COUNT}}) {
    resetEnemyTable();
    EXPECT_EQ(spawnEnemyShot(c.parent, c.type), -1) << c.parent << ", " << c.type;
    EXPECT_EQ(enemies[0].state, 0);
  }
}

TEST_F(EnemyBehaviour, WanderersSnapToTheWallAndBounce) {
  struct Case {
    int32_t type;
    double x, angleDeg;
    int32_t frameW;  // 0: the image's own
    double snappedX;
  };
  // A bounce puts the sprite back inside the field: type 5 at 330 ends at 340; a frame 700 wide is
  // snapped from both walls, 320 + 350 = 670 then 960 - 350 = 610, and the right wall comes last.
  const Case cases[] = {
      {5, 330, -30, 0, 340},     // left wall: left edge at 320
      {6, 940, 40, 0, 922},      // right wall: right edge at 960
      {7, 640, 10, 700, 610},    // wider than the field: snapped twice
  };
  for (const Case& c : cases) {
    resetEnemyTable();
    EnemySlot& e = wanderer(0, c.type, c.x, 300, c.angleDeg);
    if (c.frameW) e.frameW = c.frameW;
    // Drawing once, then reseeding, predicts the jitter r that the frame itself will draw.
    hlSeed(77);
    const int r = randUpTo(30);
    hlSeed(77);
    frame();
    EXPECT_EQ(c.snappedX, e.x) << "type " << c.type;
    // The new heading is the old one plus a jitter of -15 to 14, then negated: -30 with r = 20
    // becomes 25.
    EXPECT_DOUBLE_EQ(-(r - 15 + c.angleDeg), e.angleDeg);
    EXPECT_DOUBLE_EQ(std::sin(degToRad(e.angleDeg)) * e.speed, e.vx);
    EXPECT_DOUBLE_EQ(std::cos(degToRad(e.angleDeg)) * e.speed, e.vy);
  }
}

TEST_F(EnemyBehaviour, TwoOverlappingWanderersBounceOnceThenIgnoreEachOtherForTenFrames) {
  EnemySlot& a = wanderer(0, 7, 640, 300, 20);
  EnemySlot& b = wanderer(1, 7, 650, 310, -20);
  const double ax = a.x - a.vx, ay = a.y - a.vy;  // moved once, then two moves back
  hlSeed(5);
  const int ra = randUpTo(30);
  // One randUpTo(1) draw comes between a's jitter and b's, matching the order of draws within the
  // frame.
  randUpTo(1);
  const int rb = randUpTo(30);
  hlSeed(5);
  frame();
  EXPECT_DOUBLE_EQ(-(ra - 15 + 20.0), a.angleDeg);
  // b was bounced together with a in a's turn; the pair's cool-down stops a second bounce in b's
  // own turn.
  EXPECT_DOUBLE_EQ(-(rb - 15 - 20.0), b.angleDeg) << "b bounced once, not again in its own turn";
  EXPECT_NEAR(ax, a.x, 1e-9);
  EXPECT_NEAR(ay, a.y, 1e-9);
  // The cool-down is stored for both orders of the pair and counts down by one each frame.
  EXPECT_EQ(10, pairCooldown[0][1]);
  EXPECT_EQ(10, pairCooldown[1][0]);
  for (int n = 2; n <= 10; ++n) {
    const double angA = a.angleDeg, angB = b.angleDeg;
    frame();
    // They still overlap through frames 2 to 10, yet neither heading changes.
    ASSERT_TRUE(boxesOverlap(a.x, a.y, a.hitW, a.hitH, b.x, b.y, b.hitW, b.hitH)) << "frame " << n;
    EXPECT_EQ(angA, a.angleDeg) << "frame " << n;
    EXPECT_EQ(angB, b.angleDeg) << "frame " << n;
    EXPECT_EQ(11 - n, pairCooldown[0][1]);
  }
  frame();  // cool-down over, still overlapping: they bounce again
  // After the tenth frame the cool-down has run out, so the pair bounces again and the cool-down
  // is back at 10.
  EXPECT_EQ(10, pairCooldown[0][1]);
}

TEST_F(EnemyBehaviour, WanderersBounceOffTargetsButNeverOffProjectiles) {
  struct Case {
    int32_t otherKind;
    bool bounces;
  };
  // Targets and bosses are obstacles to a wanderer; projectiles pass through.
  const Case cases[] = {{KIND_TARGET, true}, {KIND_BOSS, true}, {KIND_PROJECTILE, false}};
  for (const Case& c : cases) {
    resetEnemyTable();
    resetEnemyCooldowns();
    EnemySlot& o = enemies[0];
    o.state = ENEMY_HOLD;
    o.kind = c.otherKind;
    o.x = 640;
    o.y = 300;
    o.hitW = o.hitH = 40;
    EnemySlot& a = wanderer(1, 5, 645, 305, 0);
    frame();
    EXPECT_EQ(c.bounces ? 10 : 0, pairCooldown[1][0]) << "kind " << c.otherKind;
    // Only the wanderer is turned and stepped back; the other entry stays where it is.
    EXPECT_EQ(640.0, o.x) << "the other entry does not move";
    (void)a;
  }
}

// Entries that are still untouchable (a safe timer above 0: returning, or a
// wanderer waiting above the screen) are no obstacle, and an untouchable wanderer
// bounces off nothing.
TEST_F(EnemyBehaviour, WanderersDoNotBounceOffUntouchableEntries) {
  struct Case {
    const char* what;
    int32_t otherKind, otherState, otherSafe, ownSafe;
    bool bounces;
  };
  const Case cases[] = {
      {"a target that can be touched", KIND_TARGET, ENEMY_HOLD, 0, 0, true},
      {"a target with one untouchable frame left", KIND_TARGET, ENEMY_HOLD, 1, 0, false},
      {"a target flying back up", KIND_TARGET, 8, 60, 0, false},
      {"a wanderer waiting above the screen", KIND_WANDERER, ENEMY_WAITING, 120, 0, false},
      {"a wandering wanderer", KIND_WANDERER, ENEMY_WANDER, 0, 0, true},
      {"a target, by a wanderer that is untouchable itself", KIND_TARGET, ENEMY_HOLD, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEnemyTable();
    resetEnemyCooldowns();
    EnemySlot& o = enemies[0];
    o.state = c.otherState;
    o.kind = c.otherKind;
    o.type = c.otherKind == KIND_WANDERER ? 5 : 1;
    o.x = 640;
    o.y = 300;
    o.hitW = o.hitH = 40;
    o.safeTimer = c.otherSafe;
    EnemySlot& a = wanderer(1, 5, 645, 305, 30);
    a.safeTimer = c.ownSafe;
    // Called directly, without the counters, so the safe timers set here are the values tested.
    bounceWanderers(1);
    // Any safe timer above 0, even 1, on either side prevents the bounce and its cool-down.
    EXPECT_EQ(pairCooldown[1][0], c.bounces ? 10 : 0);
    EXPECT_EQ(a.angleDeg == 30.0, !c.bounces) << "heading " << a.angleDeg;
    // Without a bounce the heading and x are unchanged; a bounce turns the wanderer and steps it
    // back.
    EXPECT_EQ(a.x == 645.0, !c.bounces) << "a bounce steps back";
  }
}

TEST_F(EnemyBehaviour, SinglePrecisionDistanceDecidesTheBounce) {
  // 0.99999999 apart: the single-precision difference is 1.0, so boxes of
  // width 2 + 0 (halves 1 + 0) do not touch; the double difference would.
  EnemySlot& o = enemies[0];
  o.state = ENEMY_HOLD;
  o.kind = KIND_TARGET;
  o.x = 640;
  o.y = 300;
  o.hitW = 0;
  o.hitH = 40;
  EnemySlot& a = enemies[1];
  a = {};
  a.state = ENEMY_WANDER;
  a.kind = KIND_WANDERER;
  a.type = 5;
  a.x = 640.99999999;
  a.y = 300;
  a.hitW = 2;
  a.hitH = 40;
  // The boxes touch only if the distance is below the sum of the half widths, 1 + 0.
  bounceWanderers(1);
  EXPECT_EQ(0, pairCooldown[1][0]);
  a.x = 640.9999;
  // 0.9999 stays below 1 in single precision, so the boxes touch and the pair gets its cool-down.
  bounceWanderers(1);
  EXPECT_EQ(10, pairCooldown[1][0]);
}

TEST_F(EnemyBehaviour, WandererLeavingTheBottomIsRemovedOnStageTwentyFiveElseReenters) {
  struct Case {
    int32_t stage;
    double y, angleDeg;
  };
  // Both ways out are tested: downward from 759 and upward from -39.
  const Case cases[] = {{25, 759, 0}, {21, 759, 0}, {25, -39, 180}, {11, -39, 180}};
  for (const Case& c : cases) {
    resetEnemyTable();
    stageNo = c.stage;
    EnemySlot& e = wanderer(0, 5, 640, c.y, c.angleDeg);
    e.counter = 37;
    frame();
    // On stage 25 a wanderer that leaves is cleared, kind as well.
    if (c.stage == 25) {
      EXPECT_EQ(0, e.state) << "y " << c.y;
      EXPECT_EQ(0, e.kind);
      continue;
    }
    EXPECT_EQ(ENEMY_WAITING, e.state);
    // On other stages it waits at y = -frameH, at a new x inside the field.
    EXPECT_EQ(-e.frameH, e.y);
    EXPECT_GE(e.x, 320);
    EXPECT_LE(e.x, 960);
    // Its counter of 37 becomes both the wait and the untouchable time.
    EXPECT_EQ(37, e.timer);
    EXPECT_EQ(37, e.safeTimer);
    int waited = 0;
    while (e.state == ENEMY_WAITING && waited < 100) {
      frame();
      ++waited;
    }
    // A delay of 37 keeps it waiting 38 frames; then it wanders with a fresh heading within 45
    // degrees of straight down.
    EXPECT_EQ(38, waited) << "it waits its own delay, then moves";
    EXPECT_EQ(ENEMY_WANDER, e.state);
    EXPECT_EQ(0, e.safeTimer);
    EXPECT_GE(e.angleDeg, -45);
    EXPECT_LE(e.angleDeg, 45);
  }
}

TEST_F(EnemyBehaviour, CrowdedStageStaysFiniteForTenThousandFrames) {
  // Recording of calls is switched off for the long runs.
  hlSetRecording(false);
  struct Run {
    int32_t stage;
    int frames;
  };
  // Stage 25 removes wanderers after one crossing, so its table empties sooner.
  for (const Run run : {Run{21, 10000}, Run{25, 2000}}) {
    const int32_t stage = run.stage;
    resetEnemyTable();
    resetEnemyCooldowns();
    // The crowded fixture is loaded as stage 11 with area flags 1; the stage number is then
    // switched to the one under test.
    hlSetDataRoot(fixturePath("stage_crowded").c_str());
    areaFlags = 1;
    stageNo = 11;
    ASSERT_EQ(0, loadStageFile());
    stageNo = stage;
    // Seeding with the stage number makes each run repeatable.
    hlSeed(stage);
    player.blinkFrames = 0;
    for (int f = 0; f < run.frames; ++f) {
      // The fighter is gone in every fourth 1500-frame block, frames 4500 to 5999, so chasers also
      // take their way out.
      player.alive = (f / 1500) % 4 == 3 ? 0 : 1;
      // The fighter sweeps x from 344 to 935 and y from 24 to 695.
      player.x = 344 + (f * 7) % 592;
      player.y = 24 + (f * 3) % 672;
      player.blinkFrames = 0;  // the fighter touches whatever crosses it
      frame();
      // Drawing runs too, since it clears flags and fades entries; every slot is checked after
      // every frame.
      drawEnemies();
      drawProjectiles();
      for (int i = 0; i < ENEMY_COUNT; ++i)
        ASSERT_TRUE(allFinite(enemies[i])) << "stage " << stage << " frame " << f << " slot " << i;
    }
  }
}

}  // namespace
