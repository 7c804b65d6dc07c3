// A short soak: whole games of the real game logic with the monkey and the
// autoplayer at the buttons, every invariant checked after every frame. The long
// run is `make soak`; this one keeps the same checks in every test run. Games are
// capped so the suite stays quick; SOAK_GAMES sets how many (100 by default).
#include <cstdlib>
#include <string>

#include "../tools/sim/sim_runner.h"
#include "support/test_support.h"

namespace {

int soakGames() {
  const char* v = std::getenv("SOAK_GAMES");
  int n = v ? std::atoi(v) : 100;
  return n > 0 ? n : 100;
}

struct SoakCase {
  const char* name;
  int input;
  char route;
  int64_t maxFrames;
  uint64_t firstSeed;
};

// Each case runs its share of SOAK_GAMES consecutive seeds.
constexpr SoakCase CASES[] = {
    {"monkey", sim::INPUT_MONKEY, 'B', 2000, 1000},
    {"autoplayer on route B", sim::INPUT_AUTO, 'B', 3000, 2000},
    {"autoplayer on route C", sim::INPUT_AUTO, 'C', 3000, 3000},
};
constexpr int CASE_COUNT = sizeof CASES / sizeof CASES[0];

void runCase(const SoakCase& c, int games) {
  int64_t frames = 0, violations = 0;
  int leftTitle = 0;
  for (int g = 0; g < games; ++g) {
    sim::SimConfig cfg;
    cfg.seed = c.firstSeed + static_cast<uint64_t>(g);
    cfg.route = c.route;
    cfg.input = c.input;
    cfg.maxFrames = c.maxFrames;
    cfg.checkInvariants = true;
    cfg.dataRoot = KAKERA_ASSETS;
    sim::GameResult res = sim::runGame(cfg);
    ASSERT_NE(res.outcome, sim::OUTCOME_START_FAILED) << c.name;
    frames += res.frames;
    violations += res.violations;
    if (!res.stages.empty()) ++leftTitle;
    for (const std::string& m : res.violationMessages) ADD_FAILURE() << c.name << ": " << m;
  }
  EXPECT_EQ(violations, 0) << c.name << ": " << games << " games, " << frames << " frames";
  // Every player gets past the title into the first stage.
  EXPECT_EQ(leftTitle, games) << c.name;
}

}  // namespace

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, EveryFrameKeepsTheInvariants) {
  int total = soakGames();
  int share = total / CASE_COUNT + (GetParam() < total % CASE_COUNT ? 1 : 0);
  runCase(CASES[GetParam()], share);
}

INSTANTIATE_TEST_SUITE_P(Players, Soak, ::testing::Range(0, CASE_COUNT), [](const auto& info) {
  std::string n = CASES[info.param].name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});
