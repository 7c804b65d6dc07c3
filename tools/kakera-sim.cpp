// kakera-sim: the headless simulator. Runs the real game logic on the headless
// kit, faster than real time, from the title through whole games, with the
// autoplayer, the monkey, the idle player or a replay at the buttons. Prints the
// final state of each game, a per-stage report, a summary over many games, and
// every broken invariant; records and plays back replays; times whole frames.
//
//   kakera-sim [--seed N] [--games N] [--route B|C] [--input auto|skilled|novice|monkey|idle|replay FILE]
//              [--record FILE] [--max-frames N] [--report] [--check-invariants]
//              [--timedemo] [--quiet] [--data DIR] [--collisions] [--lang ja|en]
//
// Exit status: 0; 1 when an invariant broke or a replay did not end as recorded;
// 2 on a usage error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sim/sim_runner.h"

namespace {

// To stdout when asked for (--help), to stderr after a usage error.
void usage(FILE* to = stderr) {
  std::fprintf(to,
               "usage: kakera-sim [--seed N] [--games N] [--route B|C] [--input auto|skilled|novice|monkey|idle|replay FILE]\n"
               "                  [--record FILE] [--max-frames N] [--report] [--check-invariants]\n"
               "                  [--timedemo] [--quiet] [--data DIR] [--collisions] [--lang ja|en]\n");
}

// Resolves the running executable through Linux's /proc/self/exe; when that fails it falls back to
// argv[0] made absolute. The folder of either path is the default data root.
std::string exeFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) p = std::filesystem::absolute(argv0, ec);
  return p.parent_path().string();
}

// Takes the vector by value, so sorting never reorders the caller's samples. With an even count it
// averages the two middle values: {3, 1, 2, 4} sorts to 1 2 3 4 and gives (2 + 3) / 2 = 2.5. An
// empty vector gives 0, which the summary prints as a median of 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The first column is the area letter followed by the stage within the area. Area-1 stages always
// print as 'A', and later stages print with the record's route, so stage 24 on route C prints as
// C4. Clock and remaining time are stored in ms and printed in seconds.
void printStages(const sim::GameResult& g) {
  std::printf("  %-5s %6s %7s %5s %5s %6s %5s %7s %6s %7s  %-10s %s\n", "stage", "frames", "clock s", "hits", "kills",
              "items", "got", "item s", "exp", "left s", "result", "bought after");
  for (const sim::StageRecord& r : g.stages)
    std::printf("  %c%-4d %6lld %7.1f %5d %5d %6d %5d %7d %6d %7.1f  %-10s %s\n", r.stageNo / 10 == 1 ? 'A' : r.route,
                r.stageNo % 10, static_cast<long long>(r.frames), r.clockMs / 1000.0, r.collisions, r.kills,
                r.itemsDropped, r.itemsCollected, r.itemSeconds, r.expGained, r.remainingEnd / 1000.0,
                sim::stageResultName(r.result), r.shopping.c_str());
}

// The 95 % Wilson score interval of k successes in n trials, in per cent.
void wilson(int k, int n, double* lo, double* hi) {
  *lo = *hi = 0;
  // No trials means no interval: both ends stay at 0.
  if (n <= 0) return;
  // z is the two-sided 95 % normal quantile, and z2n is z² / n, which appears in both the centre
  // and the half-width.
  const double z = 1.959963984540054, p = static_cast<double>(k) / n, z2n = z * z / n;
  // Worked example, k = 9 and n = 10: p = 0.9 and z2n ≈ 0.384, so centre ≈ 1.092 / 1.384 ≈ 0.789.
  const double centre = (p + z2n / 2) / (1 + z2n);
  // For that example, half ≈ 1.96 × √(0.009 + 0.0096) / 1.384 ≈ 0.193, so the interval is about
  // 59.6 % to 98.2 %. The clamps keep the ends inside 0 to 100 %, for example when k = 0.
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  *lo = 100.0 * std::max(0.0, centre - half);
  *hi = 100.0 * std::min(1.0, centre + half);
}

// Uses the same key as the summary table, so stage 13 becomes "A3" and stage 22 on route B becomes
// "B2". Map order then sorts area 1 ahead of the routes.
std::string stageKey(const sim::StageRecord& r) {
  return std::string(1, r.stageNo / 10 == 1 ? 'A' : r.route) + std::to_string(r.stageNo % 10);
}

// Seconds of the clock a stage took from the player: its clock, the collisions'
// penalties, minus the seconds collected.
double secondsLost(const sim::StageRecord& r) { return (r.remainingStart - r.remainingEnd) / 1000.0; }

// A collision a person could not have seen coming: what hit had been in view, or
// had kept its course, less than this (200 ms).
constexpr int UNSEEN_FRAMES = 12;

// The balance table: per stage, over every game that reached it.
void printSummary(const std::vector<sim::GameResult>& games) {
  // Holds one entry per stage key. Each vector gets one value from every game that reached the
  // stage, so medians are taken over those games. reached counts records, and cleared counts
  // records that ended cleared or in the ending.
  struct Acc {
    int reached = 0, cleared = 0;
    std::vector<double> frames, clock, hits, kills, drops, got, exp, bought, itemSec, lost;
  };
  std::map<std::string, Acc> acc;
  std::map<char, int> routeGames, routeEndings;
  std::map<char, std::vector<double>> routeLeft;
  std::map<std::string, int> gameOverAt;
  for (const sim::GameResult& g : games) {
    // A game's route is taken from its area-2 records; the last one seen wins. A game that never
    // reached area 2 falls back to the letter derived from its final area flags.
    char route = 'A';
    for (const sim::StageRecord& r : g.stages)
      if (r.stageNo / 10 == 2) route = r.route;
    if (route == 'A') route = sim::routeLetter(g.final.areaFlags);
    routeGames[route]++;
    // Only games that reached the ending add to the time-left median, so a route with no endings
    // prints a median of 0.
    if (g.outcome == sim::OUTCOME_ENDING) {
      routeEndings[route]++;
      routeLeft[route].push_back(g.final.remainingMs / 1000.0);
    }
    for (const sim::StageRecord& r : g.stages) {
      char letter = r.stageNo / 10 == 1 ? 'A' : r.route;
      std::string key = std::string(1, letter) + std::to_string(r.stageNo % 10);
      Acc& a = acc[key];
      a.lost.push_back(secondsLost(r));
      a.reached++;
      // The ending stage counts as cleared as well, so the final boss's clear rate includes games
      // that finished.
      if (r.result == sim::STAGE_CLEARED || r.result == sim::STAGE_ENDING) a.cleared++;
      if (r.result == sim::STAGE_GAME_OVER) gameOverAt[key]++;
      a.frames.push_back(static_cast<double>(r.frames));
      a.clock.push_back(r.clockMs / 1000.0);
      a.hits.push_back(r.collisions);
      a.kills.push_back(r.kills);
      a.drops.push_back(r.itemsDropped);
      a.got.push_back(r.itemsCollected);
      a.exp.push_back(r.expGained);
      a.bought.push_back(r.bought);
      a.itemSec.push_back(r.itemSeconds);
    }
  }
  // Writes a pipe-delimited table, one row per stage key, in key order.
  std::printf("\n| stage | reached | cleared | median clock s | median s lost | mean hits | median frames | median kills | median items (got) | median item s | median exp | median bought |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (auto& [key, a] : acc) {
    double hits = 0;
    for (double h : a.hits) hits += h;
    // a.reached is at least 1 for every key, because an entry is only created while a record is
    // added to it.
    std::printf("| %s | %d | %.0f %% | %.1f | %.1f | %.2f | %.0f | %.1f | %.1f (%.1f) | %.1f | %.0f | %.1f |\n", key.c_str(),
                a.reached, 100.0 * a.cleared / a.reached, median(a.clock), median(a.lost), hits / a.reached,
                median(a.frames), median(a.kills), median(a.drops), median(a.got), median(a.itemSec), median(a.exp),
                median(a.bought));
  }
  std::printf("\n| route | games | endings | 95 %% interval | median s left at the ending |\n|---|---|---|---|---|\n");
  for (auto& [route, n] : routeGames) {
    double lo, hi;
    // Endings count as successes out of every game on the route.
    wilson(routeEndings[route], n, &lo, &hi);
    std::printf("| %c | %d | %d (%.0f %%) | %.0f-%.0f %% | %.1f |\n", route, n, routeEndings[route],
                100.0 * routeEndings[route] / n, lo, hi, median(routeLeft[route]));
  }
  if (!gameOverAt.empty()) {
    std::printf("\ngame overs by stage (where the lost games run out of time):");
    for (auto& [key, n] : gameOverAt) std::printf(" %s=%d", key.c_str(), n);
    std::printf("\n");
  }
  // The stage that decided a lost game: where it lost the most seconds beyond
  // what that stage takes on median.
  std::map<std::string, int> decidedAt;
  // Counts games that ended in game over; each one is examined for its deciding stage.
  int lostGames = 0;
  for (const sim::GameResult& g : games) {
    if (g.outcome != sim::OUTCOME_GAME_OVER) continue;
    ++lostGames;
    std::string worst;
    // Starts far below any real excess, so the first eligible stage is always taken. The stage
    // where the game ran out is skipped, and a game whose only record is that stage keeps an empty
    // name and is left out of decidedAt.
    double worstExcess = -1e300;
    for (const sim::StageRecord& r : g.stages) {
      const std::string key = stageKey(r);
      // acc already holds every key of these games, because the accumulation loop above went over
      // the same list.
      const double excess = secondsLost(r) - median(acc[key].lost);
      if (r.result != sim::STAGE_GAME_OVER && excess > worstExcess) {
        worstExcess = excess;
        worst = key;
      }
    }
    if (!worst.empty()) decidedAt[worst]++;
  }
  if (lostGames > 0) {
    std::printf("deciding stages of the %d lost games (the most seconds lost beyond the stage's median):", lostGames);
    for (auto& [key, n] : decidedAt) std::printf(" %s=%d (%.0f %%)", key.c_str(), n, 100.0 * n / lostGames);
    std::printf("\n");
  }
  // Collisions: how many a person could not have seen coming.
  int hits = 0, unseen = 0, unturned = 0, penaltiesDropped = 0, penaltiesTaken = 0, gamesWithPenalty = 0;
  for (const sim::GameResult& g : games) {
    int dropped = 0;
    for (const sim::StageRecord& r : g.stages) {
      for (size_t k = 0; k < r.collisionSeen.size(); ++k) {
        ++hits;
        // The two counts never overlap. A hit seen for fewer than 12 frames counts as unseen. Only
        // a hit seen longer counts as unturned, when its course had been kept for fewer than 12
        // frames.
        if (r.collisionSeen[k] < UNSEEN_FRAMES) ++unseen;
        else if (r.collisionTurned[k] < UNSEEN_FRAMES) ++unturned;
      }
      dropped += r.penaltiesDropped;
      penaltiesTaken += r.penaltiesTaken;
    }
    penaltiesDropped += dropped;
    if (dropped > 0) ++gamesWithPenalty;
  }
  // Using 1 for an empty run keeps the per-game averages finite; the printed game count still
  // comes from games.size().
  const double n = games.empty() ? 1.0 : static_cast<double>(games.size());
  std::printf("collisions: %d (%.2f a game); seen below %d frames: %d (%.1f %%); seen longer but turned below %d "
              "frames: %d (%.1f %%)\n",
              hits, hits / n, UNSEEN_FRAMES, unseen, hits ? 100.0 * unseen / hits : 0.0, UNSEEN_FRAMES, unturned,
              hits ? 100.0 * unturned / hits : 0.0);
  std::printf("time penalties: %.2f dropped a game, in %d of %zu games (%.0f %%); %.2f collected a game\n",
              penaltiesDropped / n, gamesWithPenalty, games.size(), 100.0 * gamesWithPenalty / n, penaltiesTaken / n);
}

// A single game keeps the path as given. Several games each get their seed before the extension,
// so "out/run.rep" with seed 7 becomes "out/run.7.rep" and the files do not overwrite each other.
std::string replayPathFor(const std::string& path, uint64_t seed, int games) {
  if (games <= 1) return path;
  std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + "." + std::to_string(seed) + p.extension().string())).string();
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimConfig cfg;
  uint64_t seed = 1;
  bool seedGiven = false;
  int games = 1;
  bool report = false, quiet = false, timedemo = false, collisions = false;
  std::string recordPath, replayPath, dataRoot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the argument after the flag. A flag given last, with no value, is a usage error and
    // exits with 2.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed") {
      // Parses in base 10; text that is not a number gives seed 0.
      seed = std::strtoull(value(), nullptr, 10);
      seedGiven = true;
    } else if (a == "--games") {
      games = std::atoi(value());
    } else if (a == "--route") {
      std::string r = value();
      // Either case is accepted and stored upper-case, so "c" selects route 'C'.
      if (r != "B" && r != "C" && r != "b" && r != "c") {
        usage();
        return 2;
      }
      cfg.route = static_cast<char>(std::toupper(static_cast<unsigned char>(r[0])));
    } else if (a == "--input") {
      std::string m = value();
      if (m == "auto") cfg.input = sim::INPUT_AUTO;
      else if (m == "monkey") cfg.input = sim::INPUT_MONKEY;
      else if (m == "idle") cfg.input = sim::INPUT_IDLE;
      else if (m == "skilled") cfg.input = sim::INPUT_SKILLED;
      else if (m == "novice") cfg.input = sim::INPUT_NOVICE;
      else if (m == "replay") {
        cfg.input = sim::INPUT_REPLAY;
        replayPath = value();
      } else {
        usage();
        return 2;
      }
    } else if (a == "--record") {
      recordPath = value();
    } else if (a == "--max-frames") {
      cfg.maxFrames = std::atoll(value());
    } else if (a == "--report") {
      report = true;
    } else if (a == "--check-invariants") {
      cfg.checkInvariants = true;
    } else if (a == "--timedemo") {
      timedemo = true;
    } else if (a == "--collisions") {
      collisions = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--data") {
      dataRoot = value();
    } else if (a == "--lang") {
      // A negative result means an unknown language and is a usage error.
      const int lang = parseLanguage(value());  // what the screens say: play is the same
      if (lang < 0) {
        usage();
        return 2;
      }
      cfg.language = static_cast<Language>(lang);
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      usage();
      return 2;
    }
  }
  // Zero, negative or non-numeric --games values all run one game.
  if (games < 1) games = 1;
  cfg.dataRoot = dataRoot.empty() ? exeFolder(argv[0]) : dataRoot;
  // Input masks are kept only when a recording will be written.
  cfg.recordMasks = !recordPath.empty();

  sim::Replay replay;
  if (cfg.input == sim::INPUT_REPLAY) {
    std::string err;
    if (!sim::readReplay(replayPath, &replay, &err)) {
      std::fprintf(stderr, "kakera-sim: %s\n", err.c_str());
      return 2;
    }
    cfg.replay = &replay;
    // A replay supplies its own seed unless --seed was given. Its route always overrides --route,
    // and it plays exactly one game.
    if (!seedGiven) seed = replay.seed;
    cfg.route = replay.route;
    games = 1;
  }

  std::vector<sim::GameResult> results;
  int64_t totalFrames = 0, totalViolations = 0;
  double totalFrameSeconds = 0;
  bool mismatch = false;
  for (int g = 0; g < games; ++g) {
    // Consecutive games use consecutive seeds: --seed 5 --games 3 plays seeds 5, 6 and 7.
    cfg.seed = seed + static_cast<uint64_t>(g);
    // Per-stage records are needed by the stage table, the collision notes and the summary, so
    // several games always collect them.
    cfg.report = report || collisions || games > 1;
    sim::GameResult res = sim::runGame(cfg);
    totalFrames += res.frames;
    totalViolations += res.violations;
    totalFrameSeconds += res.frameSeconds;
    for (const std::string& m : res.violationMessages) std::printf("violation: %s\n", m.c_str());
    // The run may count more violations than it keeps messages for. The rest are reported as a
    // number: 7 violations with 5 messages print "2 more".
    if (res.violations > static_cast<int64_t>(res.violationMessages.size()))
      std::printf("violation: game %llu: %lld more\n", static_cast<unsigned long long>(res.seed),
                  static_cast<long long>(res.violations - static_cast<int64_t>(res.violationMessages.size())));
    if (!quiet)
      std::printf("game seed=%llu input=%s route=%c outcome=%s frames=%lld final: %s\n",
                  static_cast<unsigned long long>(res.seed), sim::inputModeName(cfg.input), cfg.route,
                  sim::outcomeName(res.outcome), static_cast<long long>(res.frames), sim::describe(res.final).c_str());
    // Only a single game gets its stage table; several games get the summary instead.
    if (report && !quiet && games == 1) printStages(res);
    if (collisions)
      for (const sim::StageRecord& r : res.stages)
        for (const std::string& note : r.collisionNotes)
          std::printf("collision seed=%llu stage=%c%d %s\n", static_cast<unsigned long long>(res.seed),
                      r.stageNo / 10 == 1 ? 'A' : r.route, r.stageNo % 10, note.c_str());
    if (cfg.input == sim::INPUT_REPLAY && replay.hasExpect) {
      // A final state that differs from the recorded one sets the exit status to 1 without
      // stopping the run.
      if (res.final == replay.expect) {
        if (!quiet) std::printf("replay: the game ended as recorded\n");
      } else {
        mismatch = true;
        std::printf("replay: MISMATCH\n  recorded: %s\n  played:   %s\n", sim::describe(replay.expect).c_str(),
                    sim::describe(res.final).c_str());
      }
    }
    if (!recordPath.empty()) {
      const sim::Replay& out = res.recording;
      std::string err, path = replayPathFor(recordPath, res.seed, games);
      // A replay that cannot be saved ends the tool with status 2 at once, before any summary.
      if (!sim::saveReplay(path, out, &err)) {
        std::fprintf(stderr, "kakera-sim: %s\n", err.c_str());
        return 2;
      }
      if (!quiet) std::printf("recorded %s (%zu input updates)\n", path.c_str(), out.masks.size());
    }
    // Drops the recording before the result is kept, so a long run does not hold every game's
    // input masks.
    res.recording = {};
    results.push_back(std::move(res));
  }
  // --quiet hides the summary unless --report asks for it.
  if (games > 1 && (report || !quiet)) printSummary(results);
  if (timedemo) {
    // When no frame time was measured, frames per second prints as 0 instead of dividing by zero.
    double fps = totalFrameSeconds > 0 ? static_cast<double>(totalFrames) / totalFrameSeconds : 0;
    std::printf("timedemo: %lld frames in %.3f s of frame time: %.0f frames per second (%.3f ms a frame)\n",
                static_cast<long long>(totalFrames), totalFrameSeconds, fps,
                totalFrames ? 1000.0 * totalFrameSeconds / static_cast<double>(totalFrames) : 0.0);
  }
  std::printf("games=%d frames=%lld violations=%lld\n", games, static_cast<long long>(totalFrames),
              static_cast<long long>(totalViolations));
  // Usage and file errors have already returned 2 above. Here the status is 1 for any broken
  // invariant or replay mismatch, and 0 otherwise.
  return (totalViolations > 0 || mismatch) ? 1 : 0;
}
