// The skeleton links and the headless kit behaves as its contract says.
#include "support/test_support.h"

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

TEST(HeadlessKit, SleepAdvancesTheVirtualClock) {
  hlReset();
  int32_t t0 = clockMs();
  sysSleepMs(16);
  EXPECT_EQ(clockMs(), t0 + 16);
  sysSleepMs(-3);
  EXPECT_EQ(clockMs(), t0 + 16);
}
