// replay.h: the replay file: the seed, the route and the kit button mask of every
// frame of a game, run-length encoded, plus (optionally) the final state the game
// reached, so a playback can say whether it ended identically. The kit's random
// numbers and its clock are the only other inputs of a game, and both follow from
// the seed, so a replay reproduces a game exactly.
//
//   kakera-replay 1                 format version
//   seed 42
//   route B                         the route the recording player chose (B or C)
//   frames 23817                    number of masks below
//   expect exp=.. totalExp=.. remainingMs=.. areaFlags=.. state=.. stage=.. frame=..
//   masks
//   40 120                          kit mask in hex, then how many frames it is held
//   ...
//   end
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim_common.h"

namespace sim {

constexpr int REPLAY_VERSION = 1;
// More frames than any game needs (46 hours at 60 frames a second, 40 MB of
// masks): a short corrupt file cannot make the reader exhaust memory.
constexpr size_t MAX_REPLAY_FRAMES = 10000000;

struct Replay {
  uint64_t seed = 1;
  char route = 'B';
  std::vector<uint32_t> masks;  // one kit mask per frame
  bool hasExpect = false;
  FinalState expect;
};

inline bool writeReplay(const std::string& path, const Replay& r, std::string* err) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (err) *err = "cannot write " + path;
    return false;
  }
  std::fprintf(f, "kakera-replay %d\nseed %" PRIu64 "\nroute %c\nframes %zu\n", REPLAY_VERSION, r.seed, r.route,
               r.masks.size());
  if (r.hasExpect) {
    const FinalState& e = r.expect;
    std::fprintf(f, "expect exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld\n", e.exp,
                 e.totalExp, e.remainingMs, e.areaFlags, e.gameState, e.stageNo, static_cast<long long>(e.frame));
  }
  std::fprintf(f, "masks\n");
  size_t i = 0;
  while (i < r.masks.size()) {
    size_t j = i;
    while (j < r.masks.size() && r.masks[j] == r.masks[i]) ++j;
    std::fprintf(f, "%x %zu\n", r.masks[i], j - i);
    i = j;
  }
  std::fprintf(f, "end\n");
  bool ok = std::fclose(f) == 0;
  if (!ok && err) *err = "write error on " + path;
  return ok;
}

inline bool readReplay(const std::string& path, Replay* r, std::string* err) {
  auto fail = [&](const std::string& why) {
    if (err) *err = path + ": " + why;
    return false;
  };
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return fail("cannot open");
  *r = Replay{};
  char line[512];
  int version = 0;
  long long frames = -1;
  bool inMasks = false, ended = false;
  int lineNo = 0;
  while (std::fgets(line, sizeof line, f)) {
    ++lineNo;
    line[std::strcspn(line, "\r\n")] = 0;
    if (line[0] == 0 || line[0] == '#') continue;
    if (inMasks) {
      if (std::strcmp(line, "end") == 0) {
        ended = true;
        break;
      }
      unsigned mask = 0;
      unsigned long long count = 0;
      if (std::sscanf(line, "%x %llu", &mask, &count) != 2 || count == 0 || count > MAX_REPLAY_FRAMES - r->masks.size()) {
        std::fclose(f);
        return fail("bad mask line " + std::to_string(lineNo));
      }
      r->masks.insert(r->masks.end(), static_cast<size_t>(count), mask);
      continue;
    }
    char routeChar = 0;
    unsigned long long seed = 0;
    FinalState e;
    long long frame = 0;
    if (std::sscanf(line, "kakera-replay %d", &version) == 1) continue;
    if (std::sscanf(line, "seed %llu", &seed) == 1) {
      r->seed = seed;
      continue;
    }
    if (std::sscanf(line, "route %c", &routeChar) == 1) {
      r->route = routeChar;
      continue;
    }
    if (std::sscanf(line, "frames %lld", &frames) == 1) continue;
    if (std::sscanf(line, "expect exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld", &e.exp,
                    &e.totalExp, &e.remainingMs, &e.areaFlags, &e.gameState, &e.stageNo, &frame) == 7) {
      e.frame = frame;
      r->expect = e;
      r->hasExpect = true;
      continue;
    }
    if (std::strcmp(line, "masks") == 0) {
      inMasks = true;
      continue;
    }
    std::fclose(f);
    return fail("unknown line " + std::to_string(lineNo) + ": " + line);
  }
  std::fclose(f);
  if (version != REPLAY_VERSION) return fail("not a version " + std::to_string(REPLAY_VERSION) + " replay");
  if (!ended) return fail("no end line");
  if (frames >= 0 && static_cast<size_t>(frames) != r->masks.size()) return fail("frame count does not match the masks");
  if (r->route != 'B' && r->route != 'C') return fail("route must be B or C");
  return true;
}

}  // namespace sim
