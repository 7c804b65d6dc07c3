// The simulator's skilled and novice players: they decide from what the screen
// shows and nothing else, react no sooner than their delay, shop as described,
// and a game they play is the same game every time for a seed.
//
// How "nothing else" is kept: the players' headers include no header of the
// game (checked below by reading their #include lines), so they cannot name a
// table; their one input is the ScreenView that look.h fills from what a frame
// draws. The first include of this file is the player's header, alone, which
// also proves it compiles without the game's headers around it.
#include "../tools/sim/modelled_player.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "../tools/sim/sim_runner.h"
#include "support/test_support.h"

namespace {

// The players' headers and the only headers they may include besides the
// standard library: each other.
const std::set<std::string> PLAYER_HEADERS = {"modelled_player.h", "screen_view.h", "dodge_planner.h", "card_wish.h"};

TEST(ModelledPlayer, ItsHeadersIncludeNothingOfTheGame) {
  for (const std::string& name : PLAYER_HEADERS) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(KAKERA_SOURCE_DIR) + "/tools/sim/" + name);
    ASSERT_TRUE(in.good());
    std::string line;
    int includes = 0;
    while (std::getline(in, line)) {
      if (line.rfind("#include", 0) != 0) continue;
      ++includes;
      std::string::size_type a = line.find_first_of("<\"");
      ASSERT_NE(a, std::string::npos) << line;
      if (line[a] == '<') continue;  // the standard library
      std::string::size_type b = line.find('"', a + 1);
      EXPECT_TRUE(PLAYER_HEADERS.count(line.substr(a + 1, b - a - 1))) << "reaches outside the screen view: " << line;
    }
    EXPECT_GT(includes, 0);
  }
}

// A play-field view with the fighter at (x, 630) and, optionally, one enemy shot
// at (shotX, shotY).
sim::ScreenView playView(double x, bool shot, double shotX, double shotY) {
  sim::ScreenView v;
  v.screen = sim::SCREEN_PLAY;
  v.acceptsInput = true;
  v.stage = 11;
  v.fighterX = x;
  v.fighterY = 630;
  v.fighterSpeed = 6;
  v.fieldMinX = 344;
  v.fieldMaxX = 936;
  v.fieldMinY = 24;
  v.fieldMaxY = 696;
  v.clockMs = 120000;
  if (shot) v.sprites[v.spriteCount++] = {7, sim::LOOK_SHOT, 3, shotX, shotY, 12, 12, false};
  return v;
}

// The fighter's x after a frame of these buttons.
double moved(double x, uint32_t b) {
  if (b & sim::VIEW_LEFT) x -= 6;
  if (b & sim::VIEW_RIGHT) x += 6;
  return x < 344 ? 344 : x > 936 ? 936 : x;
}

// Two players of one kind and seed see the same screens, except that from frame
// 40 on the second also sees a shot coming down at the fighter. Their buttons
// must agree until the shot has reached the second one's eye (its reaction delay)
// and differ soon after: it dodges. Their aiming error is switched off, so that
// both stand still in the middle until then.
TEST(ModelledPlayer, ReactsToWhatAppearsOnlyAfterItsDelay) {
  struct Case {
    const char* name;
    sim::PersonLimits limits;
  };
  for (const Case& c : {Case{"skilled", sim::SKILLED_LIMITS}, Case{"novice", sim::NOVICE_LIMITS}}) {
    SCOPED_TRACE(c.name);
    sim::PersonLimits steady = c.limits;
    steady.aimErrorPx = 0;
    auto calm = std::make_unique<sim::ModelledPlayer>(steady, 5, 'B');
    auto warned = std::make_unique<sim::ModelledPlayer>(steady, 5, 'B');
    auto view = std::make_unique<sim::ScreenView>();
    double calmX = 640, warnedX = 640, shotX = 640;
    int firstDifference = -1;
    for (int f = 0; f < 40 + c.limits.reactionFrames + 20 && firstDifference < 0; ++f) {
      if (f == 40) shotX = warnedX;  // straight above the fighter, 150 pixels away, 4 pixels a frame
      *view = playView(calmX, false, 0, 0);
      uint32_t a = calm->next(*view);
      *view = playView(warnedX, f >= 40, shotX, 480 + 4.0 * (f - 40));
      uint32_t b = warned->next(*view);
      calmX = moved(calmX, a);
      warnedX = moved(warnedX, b);
      if (a != b) firstDifference = f - 40;
    }
    ASSERT_GE(firstDifference, 0) << "never dodged";
    EXPECT_GE(firstDifference, c.limits.reactionFrames);
    // It reacts at its next plan (renewed every planEveryFrames, or after its
    // hold of a direction), the move reaching the hand up to timingJitterFrames late.
    const int plan = std::max(c.limits.planEveryFrames, c.limits.minHoldFrames);
    EXPECT_LE(firstDifference, c.limits.reactionFrames + plan + c.limits.timingJitterFrames);
  }
}

// The shop, seen with 600 experience: the skilled player walks to the card it
// wants most, the novice takes the first it can afford; with nothing
// affordable both go to NEXT STAGE.
TEST(ModelledPlayer, ShopsAsItsKindDoes) {
  struct Case {
    const char* name;
    sim::PersonLimits limits;
    int32_t exp;
    uint32_t expected;
  };
  const Case cases[] = {
      {"skilled wants the card on the right", sim::SKILLED_LIMITS, 600, sim::VIEW_RIGHT},
      {"novice buys the first it can", sim::NOVICE_LIMITS, 600, sim::VIEW_FIRE},
      {"skilled with too little", sim::SKILLED_LIMITS, 100, sim::VIEW_DOWN},
      {"novice with too little", sim::NOVICE_LIMITS, 100, sim::VIEW_DOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = std::make_unique<sim::ModelledPlayer>(c.limits, 1, 'B');
    auto v = std::make_unique<sim::ScreenView>();
    v->screen = sim::SCREEN_SHOP;
    v->acceptsInput = true;
    v->exp = c.exp;
    v->slotWeapon[0] = 0;
    v->slotLevel[0] = 1;
    for (int s = 1; s < sim::VIEW_SLOTS; ++s) v->slotWeapon[s] = -1;
    v->cardCount = 3;
    v->cards[0] = {2, 300, true};   // a weapon it does not want much
    v->cards[1] = {3, 5000, true};  // the one it wants most, too dear
    v->cards[2] = {6, 500, true};   // the one it wants next
    v->cardCursor = 0;
    v->choiceRow = 0;
    EXPECT_EQ(p->next(*v), c.expected);
  }
}

// A player whose hand puts him beside a resting enemy sees his shots pass it
// and, after aimCorrectFrames of that, corrects his aim: he stands under it (his
// shots hit) within a few seconds. One who never corrects stays beside it. The
// seed is one whose first aiming error is wide of the 28-pixel enemy.
TEST(ModelledPlayer, CorrectsItsAimWhenItSeesItsShotsMiss) {
  struct Case {
    const char* name;
    int aimCorrectFrames;
    bool underTheEnemy;
  };
  const Case cases[] = {{"corrects after a second", sim::NOVICE_LIMITS.aimCorrectFrames, true},
                        {"never corrects", 1000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PersonLimits limits = sim::NOVICE_LIMITS;
    limits.aimErrorPx = 80;  // wide, so that the first error misses for most seeds
    limits.aimCorrectFrames = c.aimCorrectFrames;
    // The first seed whose player settles more than the enemy's half width away.
    double settled = 0;
    for (uint64_t seed = 1; seed < 50; ++seed) {
      auto p = std::make_unique<sim::ModelledPlayer>(limits, seed, 'B');
      auto view = std::make_unique<sim::ScreenView>();
      double x = 640;
      double offAfterHalfSecond = 0;
      for (int f = 0; f < 300; ++f) {
        *view = playView(x, false, 0, 0);
        view->sprites[view->spriteCount++] = {3, sim::LOOK_ENEMY, 1, 640, 200, 28, 42, false};
        x = moved(x, p->next(*view));
        if (f == limits.reactionFrames + 40) offAfterHalfSecond = std::fabs(x - 640);
      }
      if (offAfterHalfSecond <= 20) continue;  // this seed's hand was close enough from the start
      settled = std::fabs(x - 640);
      break;
    }
    if (c.underTheEnemy) EXPECT_LE(settled, 14.0 + 6.0);  // within the half width, give or take a step
    else EXPECT_GT(settled, 20.0);
  }
}

// A large wanderer rests close above the fighter, in the line of his shots. A
// player who knows that it breaks into four (the skilled one from the start,
// the novice once he has seen a wanderer split) keeps out from under it, where
// the pieces would fly; one who has never seen a split stays under his target.
TEST(ModelledPlayer, KeepsOutFromUnderAWandererThatSplitsOnceItKnows) {
  struct Case {
    const char* name;
    bool knowsFromTheStart;
    bool seesASplitFirst;
    bool keepsOut;
  };
  const Case cases[] = {{"knows from the start", true, false, true},
                        {"learns from a split he saw", false, true, true},
                        {"has never seen one", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PersonLimits limits = sim::NOVICE_LIMITS;
    limits.aimErrorPx = 0;
    limits.foreseesSplits = c.knowsFromTheStart;
    auto p = std::make_unique<sim::ModelledPlayer>(limits, 7, 'C');
    auto view = std::make_unique<sim::ScreenView>();
    double x = 640;
    // A second of a medium wanderer far off to the left, which then (or never)
    // breaks into two small ones where it was.
    for (int f = 0; f < 120; ++f) {
      *view = playView(x, false, 0, 0);
      view->stage = 25;
      if (f < 60 || !c.seesASplitFirst) {
        view->sprites[view->spriteCount++] = {20, sim::LOOK_WANDERER, 6, 380, 150 + f * 0.5, 64, 64, false};
      } else {
        view->sprites[view->spriteCount++] = {21, sim::LOOK_WANDERER, 5, 360, 120 + f * 0.5, 32, 32, false};
        view->sprites[view->spriteCount++] = {22, sim::LOOK_WANDERER, 5, 400, 120 + f * 0.5, 32, 32, false};
      }
      x = moved(x, p->next(*view));
    }
    x = 640;
    // Then the large one, resting 110 pixels above him.
    for (int f = 0; f < 90; ++f) {
      *view = playView(x, false, 0, 0);
      view->stage = 25;
      view->sprites[view->spriteCount++] = {30, sim::LOOK_WANDERER, 7, 640, 520, 96, 96, false};
      x = moved(x, p->next(*view));
    }
    if (c.keepsOut) EXPECT_GT(std::fabs(x - 640), 70.0) << "the pieces would land on him";
    else EXPECT_LT(std::fabs(x - 640), 20.0) << "he knows nothing of the pieces, and his target is there";
  }
}

sim::GameResult playGame(int input, uint64_t seed, char route, int64_t maxFrames) {
  sim::SimConfig cfg;
  cfg.seed = seed;
  cfg.route = route;
  cfg.input = input;
  cfg.maxFrames = maxFrames;
  cfg.report = false;
  cfg.dataRoot = KAKERA_ASSETS;
  return sim::runGame(cfg);
}

// Two runs of a seed end the same; a kind of player is not the autoplayer in
// disguise (their games differ).
TEST(ModelledPlayer, AGameIsTheSameForASeed) {
  constexpr int64_t FRAMES = 3000;  // into stage 12
  sim::GameResult autoGame = playGame(sim::INPUT_AUTO, 3, 'C', FRAMES);
  for (int input : {sim::INPUT_SKILLED, sim::INPUT_NOVICE}) {
    SCOPED_TRACE(sim::inputModeName(input));
    sim::GameResult a = playGame(input, 3, 'C', FRAMES);
    sim::GameResult b = playGame(input, 3, 'C', FRAMES);
    EXPECT_EQ(a.final, b.final) << sim::describe(a.final) << " / " << sim::describe(b.final);
    EXPECT_GT(a.final.stageNo, 11) << "it should get past the first stage";
    EXPECT_NE(a.final, autoGame.final);
  }
}

// A player who keeps a direction six frames cannot take a two-frame sidestep:
// beside an enemy diving past, the step that would clear it only if stopped
// after two frames is not chosen (held for six it flies into the enemy).
TEST(ModelledPlayer, PlansNoMoveShorterThanItHolds) {
  const sim::PlanFighter fighter{100, 600, 5, 0.7071, 0, 600, 0, 600, 0};
  struct Case {
    int shortestMove;
    bool stepsTowardTheGoal;
  };
  for (const Case& c : {Case{1, true}, Case{sim::NOVICE_LIMITS.minHoldFrames, false}}) {
    SCOPED_TRACE(c.shortestMove);
    sim::DodgePlanner planner(fighter, sim::NOVICE_LIMITS.lookAheadFrames, 3.0, c.shortestMove);
    planner.sweep(148, 560, 0, 5, 22, 21, 0, 1.0, false, false);  // 48 px to the right, diving
    const int d = planner.best(300, 600);                           // the goal lies beyond it
    EXPECT_EQ(sim::PLAN_DX[d] > 0, c.stepsTowardTheGoal) << "direction " << d;
  }
}

}  // namespace
