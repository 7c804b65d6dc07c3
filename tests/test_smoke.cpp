// The skeleton links and the headless kit behaves as its contract says.
#include "support/test_support.h"

#include <cstdint>
#include <iterator>

#include "kit/kit.h"

TEST(HeadlessKit, RandUpToIncludesBothEnds) {
  hlReset();
  hlSeed(7);
  bool seen[4] = {};
  for (int i = 0; i < 2000; ++i) {
    int v = randUpTo(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    seen[v] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_EQ(randUpTo(0), 0);
  EXPECT_EQ(randUpTo(-5), 0);
}

// The draws, seed by seed, are those of the generator written out plainly: the
// permuted congruential step and rejection sampling in 64 bits. Bounds near 2^30
// reject about a quarter of the draws, so the redraw path is walked too.
TEST(HeadlessKit, RandUpToDrawsAsThePlainGeneratorDoes) {
  struct Plain {
    uint64_t state = 0;
    uint32_t next32() {
      const uint64_t old = state;
      state = old * 6364136223846793005ULL + 1442695040888963407ULL;
      const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
      const uint32_t rot = static_cast<uint32_t>(old >> 59u);
      return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    explicit Plain(uint64_t seed) {
      next32();
      state += seed;
      next32();
    }
    int upTo(int n) {
      if (n <= 0) return 0;
      const uint64_t range = static_cast<uint64_t>(n) + 1;
      const uint64_t limit = (0x100000000ULL / range) * range;
      uint32_t r;
      do r = next32();
      while (r >= limit);
      return static_cast<int>(r % range);
    }
  };
  const int bounds[] = {1, 2, 3, 4, 5, 30, 45, 63, 360, 1000, 65535, (1 << 30) + 1, 1 << 30, 3 << 29,
                        INT32_MAX - 1, INT32_MAX};
  for (uint64_t seed : {uint64_t{0}, uint64_t{7}, uint64_t{42}, ~uint64_t{0}}) {
    hlReset();
    hlSeed(seed);
    Plain plain(seed);
    for (int k = 0; k < 20000; ++k) {
      const int n = bounds[k % std::size(bounds)];
      ASSERT_EQ(randUpTo(n), plain.upTo(n)) << "seed " << seed << ", draw " << k << ", bound " << n;
    }
  }
}

TEST(HeadlessKit, SleepAdvancesTheVirtualClock) {
  hlReset();
  int32_t t0 = clockMs();
  sysSleepMs(16);
  EXPECT_EQ(clockMs(), t0 + 16);
  sysSleepMs(-3);
  EXPECT_EQ(clockMs(), t0 + 16);
}
