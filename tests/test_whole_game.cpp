// Whole games through the frame loop on the headless kit, from the title to the
// ending, on route B and on route C: a scripted pilot holds fire and sweeps the
// field (or follows the boss), leaves every shop through "NEXT STAGE" and picks
// the route on the area select. The states the game passes through must be
// exactly those of a game: the five stages of area 1 with the boss at 15, the
// shop after every stage but the last, the area select after 15, the five
// stages of area 2 with the final boss at 25, then the ending and the title.
#include <string>
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "main/frame_loop.h"
#include "player/player.h"
#include "player/weapons.h"
#include "support/test_support.h"

namespace {

constexpr int MAX_FRAMES = 60 * 60 * 6;  // far beyond a game's 180 seconds plus its screens

struct Step {
  int32_t state;
  int32_t stage;  // stageNo on entering the state, for the stage states; 0 otherwise
  bool operator==(const Step&) const = default;
};

std::string describe(const std::vector<Step>& steps) {
  std::string s;
  for (const Step& st : steps) {
    s += std::to_string(st.state);
    if (st.stage) s += "(" + std::to_string(st.stage) + ")";
    s += " ";
  }
  return s;
}

bool isPlayState(int32_t s) { return s == STATE_STAGE || s == STATE_BOSS_STAGE; }

std::vector<Step> expectedGame() {
  std::vector<Step> v = {{STATE_INIT, 0}, {STATE_TITLE, 0}, {STATE_START, 0}};
  auto stage = [&](int32_t n, bool shop) {
    v.push_back({n % 10 == 5 ? STATE_BOSS_STAGE : STATE_STAGE, n});
    v.push_back({STATE_STAGE_CLEAR, 0});
    if (shop) v.push_back({STATE_WEAPON_CHOICE, 0});
    if (n == 15) v.push_back({STATE_AREA_SELECT, 0});
    v.push_back({STATE_NEXT_STAGE, 0});
  };
  for (int32_t n = 11; n <= 15; ++n) stage(n, true);
  for (int32_t n = 21; n <= 24; ++n) stage(n, true);
  stage(25, false);
  v.push_back({STATE_ENDING, 0});
  v.push_back({STATE_INIT, 0});
  v.push_back({STATE_TITLE, 0});
  return v;
}

// The pilot's buttons for this frame.
class Pilot {
 public:
  explicit Pilot(bool lowerRoute) : lowerRoute_(lowerRoute) {}

  uint32_t buttons() {
    ++tick_;
    switch (gameState) {
      case STATE_TITLE:
        return stateFrame >= TITLE_ACCEPT_FRAMES && tick_ % 2 ? BTN_10 : 0;
      case STATE_STAGE:
      case STATE_BOSS_STAGE:
        return BTN_3 | steer();
      case STATE_WEAPON_CHOICE:
        // Down to "NEXT STAGE", then confirm, each a fresh press after the lock.
        if (stateFrame <= 12) return 0;
        if (stateFrame <= 14) return BTN_DOWN;
        if (stateFrame <= 28) return 0;
        return stateFrame % 20 == 0 ? BTN_3 : 0;
      case STATE_AREA_SELECT:
        if (stateFrame <= 12) return 0;
        if (stateFrame <= 14) return lowerRoute_ ? BTN_DOWN : BTN_UP;
        if (stateFrame <= 28) return 0;
        return stateFrame % 20 == 0 ? BTN_3 : 0;
      default:
        return 0;
    }
  }

 private:
  // Follows the boss's core (or body) on a boss stage; elsewhere sweeps the field.
  uint32_t steer() {
    double goal = sweepGoal_;
    if (gameState == STATE_BOSS_STAGE && bossCount > 0) {
      for (int j = 0; j < bossCount && j < ENEMY_COUNT; ++j) {
        const EnemySlot& e = enemies[j];
        if (e.kind != KIND_BOSS || e.state == 0) continue;
        if (e.type == BOSS_CORE || j == 0) goal = e.x;
        if (e.type == BOSS_CORE) break;
      }
    } else if (player.x <= sweepGoal_ + 6 && player.x >= sweepGoal_ - 6) {
      sweepGoal_ = sweepGoal_ < 640 ? 880 : 400;
      goal = sweepGoal_;
    }
    if (goal < player.x - 6) return BTN_LEFT;
    if (goal > player.x + 6) return BTN_RIGHT;
    return 0;
  }

  bool lowerRoute_;
  int tick_ = 0;
  double sweepGoal_ = 400;
};

// The strongest set, handed over on the first frame of the first stage so the
// game runs fast and does not depend on the shop's random offers.
void armPlayer() {
  const int32_t ids[MAX_SLOTS] = {WPN_FRONT_SHOT, WPN_LASER_BEAM, WPN_MISSILE, WPN_ROTATION_BOMB};
  for (int s = 0; s < MAX_SLOTS; ++s) {
    player.weaponId[s] = ids[s];
    player.weaponLevel[s] = MAX_LEVEL;
    player.slotUsed[s] = 1;
  }
  player.slotCount = MAX_SLOTS;
}

struct GameRun {
  std::vector<Step> steps;
  uint32_t areaFlagsIn2 = 0;
  int32_t totalExpAtEnding = 0;  // both bosses pay 1000 and 2000
  int frames = 0;
};

GameRun playWholeGame(bool lowerRoute, uint64_t seed) {
  freshWorldWithAssets();
  hlSetRecording(false);
  hlSeed(seed);
  Pilot pilot(lowerRoute);
  GameRun run;
  int32_t last = -1;
  bool armed = false;
  for (int f = 0; f < MAX_FRAMES; ++f) {
    holdButtons(pilot.buttons());
    if (runFrame() != FRAME_GO_ON) break;
    run.frames = f + 1;
    if (gameState != last) {
      last = gameState;
      run.steps.push_back({gameState, isPlayState(gameState) ? stageNo : 0});
      if (gameState == STATE_STAGE && stageNo == 21) run.areaFlagsIn2 = areaFlags;
      if (gameState == STATE_ENDING) run.totalExpAtEnding = player.totalExp;
      if (gameState == STATE_TITLE && run.steps.size() > 2) break;  // back at the title after the game
    }
    if (!armed && gameState == STATE_STAGE) {
      armPlayer();
      armed = true;
    }
  }
  return run;
}

}  // namespace

TEST(WholeGame, RouteBAndRouteCFromTheTitleToTheEnding) {
  struct Case {
    bool lowerRoute;
    uint32_t areaFlags;
    uint64_t seed;
  };
  for (const Case& t : {Case{false, 2, 11}, Case{true, 4, 12}}) {
    SCOPED_TRACE(t.lowerRoute ? "route C" : "route B");
    const GameRun run = playWholeGame(t.lowerRoute, t.seed);
    const std::vector<Step> want = expectedGame();
    // The first frame runs the init step and is already on the title when seen.
    std::vector<Step> got = run.steps;
    got.insert(got.begin(), Step{STATE_INIT, 0});
    EXPECT_EQ(got, want) << "got:  " << describe(got) << "\nwant: " << describe(want) << "\nafter " << run.frames
                         << " frames";
    EXPECT_EQ(run.areaFlagsIn2, t.areaFlags);
    EXPECT_GE(run.totalExpAtEnding, 3000);
  }
}
