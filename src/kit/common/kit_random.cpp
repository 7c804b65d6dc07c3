// randUpTo: a small permuted congruential generator, seedable so a seed plus the
// button masks replays a game exactly.
#include <cstdint>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

namespace {
uint64_t state = 0x853c49e6748fea9bULL;
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t INCREMENT = 1442695040888963407ULL;

uint32_t next32() {
  uint64_t old = state;
  state = old * MULTIPLIER + INCREMENT;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}
}  // namespace

void kitRandSeed(uint64_t seed) {
  state = 0;
  next32();
  state += seed;
  next32();
}

int randUpTo(int n) {
  if (n <= 0) return 0;
  // Rejection sampling keeps every value of 0..n equally likely.
  uint64_t range = static_cast<uint64_t>(n) + 1;
  uint64_t limit = (0x100000000ULL / range) * range;
  uint32_t r;
  do {
    r = next32();
  } while (r >= limit);
  return static_cast<int>(r % range);
}
