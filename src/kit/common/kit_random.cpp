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
  // Rejection sampling keeps every value of 0..n equally likely: a draw at or above
  // the largest multiple of range that fits in 32 bits (2^32 - 2^32 mod range) is
  // drawn again. All in 32 bits (range is at most 2^31), and the remainder is only
  // worked out for the rare draw that may lie above that multiple.
  const uint32_t range = static_cast<uint32_t>(n) + 1;
  const uint32_t surelyBelow = 0u - range;  // 2^32 - range: every draw below it is kept
  for (;;) {
    const uint32_t r = next32();
    if (r < surelyBelow || r <= UINT32_MAX - surelyBelow % range) return static_cast<int>(r % range);
  }
}
