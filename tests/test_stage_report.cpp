// The simulator's stage report names what hit the fighter and says what a person
// could have seen of it: `seen` counts the frames the thing had been in view
// (drawn, at least partly inside the play field) before the hit, from when it
// appeared or was fired; `turned` the frames since its step last changed by more
// than a pixel a frame. The report reads only the tables, so each case writes
// them frame by frame as the game would, and hits the fighter on the last frame.
#include "../tools/sim/stage_report.h"

#include <string>

#include "flow/game_state.h"
#include "player/player.h"
#include "support/test_support.h"

namespace {

constexpr double FIGHTER_X = 640, FIGHTER_Y = 630;

struct Mover {
  int32_t kind, type;
  double x, y, vx, vy;  // where it is on its first frame, and its step
  int32_t size;         // hit box and picture, square
  int turnFrame;        // from this frame on its step is (-vx, vy): a bounce; -1: never
};

struct Case {
  const char* name;
  Mover mover;
  int hitFrame;  // frame of the hit, counted from the mover's first frame (0)
  int seen, turned;
};

class StageReportTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gameState = STATE_STAGE;
    stageNo = 11;
    areaFlags = 1;
    player.x = FIGHTER_X;
    player.y = FIGHTER_Y;
    player.hitW = player.hitH = 8;
    player.alive = 1;
  }

  static void place(int slot, const Mover& m, double x, double y) {
    EnemySlot& e = enemies[slot];
    e.state = m.kind == KIND_PROJECTILE ? ENEMY_FLIGHT : ENEMY_WANDER;
    e.kind = m.kind;
    e.type = m.type;
    e.x = x;
    e.y = y;
    e.hitW = e.hitH = e.frameW = e.frameH = m.size;
    e.frames = 1;
    e.alpha = 255;
  }
};

TEST_F(StageReportTest, ACollisionSaysHowLongWhatHitWasInViewAndOnItsCourse) {
  const Case cases[] = {
      // Fired 200 pixels above the fighter, straight down: in view from its first frame.
      {"a shot fired in view", {KIND_PROJECTILE, 0, FIGHTER_X, FIGHTER_Y - 200, 0, 5, 12, -1}, 40, 40, 40},
      // Fired a frame before the hit beside the fighter: nobody could have seen it.
      {"a ring shot fired beside the fighter", {KIND_PROJECTILE, 0, FIGHTER_X, FIGHTER_Y - 4, 0, 4, 12, -1}, 1, 1, 1},
      // Coming in from above the screen: seen once its lower half reaches the field.
      {"a shot from above the screen", {KIND_PROJECTILE, 0, FIGHTER_X, -170, 0, 8, 12, -1}, 100, 100 - 21, 100},
      // A wanderer seen for a second and a half that bounced ten frames before the hit.
      {"a wanderer that bounced", {KIND_WANDERER, 5, FIGHTER_X - 90 * 3 + 60 * 3, FIGHTER_Y - 90 * 3, 3, 3, 32, 80},
       90, 90, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sim::StageObserver observer;
    const Mover& m = c.mover;
    double x = m.x, y = m.y;
    for (int f = 0; f <= c.hitFrame; ++f) {
      observer.beforeFrame();
      if (f > 0) {
        const double vx = m.turnFrame >= 0 && f >= m.turnFrame ? -m.vx : m.vx;
        x += vx;
        y += m.vy;
      }
      place(5, m, x, y);
      if (f == c.hitFrame) {
        // The hit: the thing is on the fighter now.
        player.x = x;
        player.y = y;
        player.blinkFrames = 60;
      }
      observer.afterFrame();
    }
    ASSERT_EQ(observer.stages.size(), 1u);
    const sim::StageRecord& r = observer.stages[0];
    ASSERT_EQ(r.collisions, 1);
    EXPECT_EQ(r.collisionSeen[0], c.seen);
    EXPECT_EQ(r.collisionTurned[0], c.turned);
    const std::string expected = "seen=" + std::to_string(c.seen) + " turned=" + std::to_string(c.turned) + ":";
    EXPECT_NE(r.collisionNotes[0].find(expected), std::string::npos) << r.collisionNotes[0];
  }
}

// A medium wanderer that touches the fighter splits in that same frame; the two
// small ones born on the fighter are its consequence, not what hit. The report
// names the medium one, seen since it came in.
TEST_F(StageReportTest, FragmentsBornInTheFrameOfTheHitAreNotWhatHit) {
  sim::StageObserver observer;
  // It ends just touching the fighter's box (its last place 34 pixels above);
  // the fragments are born right on the fighter, overlapping it more.
  const Mover medium{KIND_WANDERER, 6, FIGHTER_X, FIGHTER_Y - 34 - 3 * 49, 0, 3, 64, -1};
  for (int f = 0; f <= 50; ++f) {
    observer.beforeFrame();
    if (f < 50) {
      place(3, medium, medium.x, medium.y + 3.0 * f);
    } else {
      enemies[3] = {};  // destroyed by the contact; its fragments take other slots
      const Mover small{KIND_WANDERER, 5, 0, 0, 0, 0, 32, -1};
      place(7, small, FIGHTER_X - 4, FIGHTER_Y);
      place(8, small, FIGHTER_X + 4, FIGHTER_Y);
      player.blinkFrames = 60;
    }
    observer.afterFrame();
  }
  ASSERT_EQ(observer.stages.size(), 1u);
  const sim::StageRecord& r = observer.stages[0];
  ASSERT_EQ(r.collisions, 1);
  EXPECT_EQ(r.collisionSeen[0], 50);
  EXPECT_NE(r.collisionNotes[0].find("seen=50 turned=50: "), std::string::npos) << r.collisionNotes[0];
  EXPECT_NE(r.collisionNotes[0].find("medium wanderer"), std::string::npos) << r.collisionNotes[0];
}

}  // namespace
