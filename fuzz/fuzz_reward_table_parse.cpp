// Fuzz target for the reward lottery reader alone, fast: the input is served
// from memory as text/enemyRewardGacha.csv, read, and the pools of areas 1 and 2
// are built; both are checked against the input. Rows come in file order (blank
// lines, comma-only lines and "#" comments skipped, at most 255); a line that is
// exactly four plain integers gives its row as written; each pool is filled from
// the front with exactly the weights of its rows, clipped at 1000 entries, and
// holds only rewards of those rows. Rolling and items are fuzz_reward_table's job.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "enemy/rewards.h"
#include "kit/headless/headless_kit.h"
#include "fuzz_support.h"

namespace {
constexpr int LINE_LIMIT = 511;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr int32_t FIELDS = 4;

// Whether the reader makes a row of this line (false for blank, commas-only and comment lines).
FUZZ_ORACLE bool makesRow(std::string_view line) {
  const size_t first = line.find_first_not_of(',');
  if (first == std::string_view::npos) return false;
  const size_t end = line.find(',', first);
  return line.substr(first, end == std::string_view::npos ? end : end - first) != "#";
}

RewardEntry expectedPool[DROP_PATTERN_COUNT][POOL_SIZE];

// Before a build: what each pool must hold after it. Its rows' rewards in row
// order, weight entries each, up to 1000; past that the entries of the previous
// build stay as they were.
FUZZ_ORACLE void expectPool(int32_t area) {
  std::memcpy(expectedPool, rewardPool, sizeof expectedPool);
  for (int32_t p = 0; p < DROP_PATTERN_COUNT; ++p) {
    int32_t n = 0;
    for (int32_t r = 0; r < rewardRowCount && n < POOL_SIZE; ++r) {
      const RewardRow& row = rewardRows[r];
      if (row.area != area || row.dropPattern != p || row.weight <= 0) continue;
      for (int32_t w = 0; w < row.weight && n < POOL_SIZE; ++w, ++n)
        expectedPool[p][n] = {1, area, p, row.reward, row.weight};
    }
  }
}

FUZZ_ORACLE void checkPool(int32_t area) {
  if (std::memcmp(expectedPool, rewardPool, sizeof expectedPool) == 0) return;
  for (int32_t p = 0; p < DROP_PATTERN_COUNT; ++p)
    for (int32_t n = 0; n < POOL_SIZE; ++n)
      FUZZ_CHECK(std::memcmp(&expectedPool[p][n], &rewardPool[p][n], sizeof(RewardEntry)) == 0,
                 "area %d pattern %d entry %d: reward %d, expected %d", area, p, n, rewardPool[p][n].reward,
                 expectedPool[p][n].reward);
}

// The rows against the lines, as long as every line so far is one the reader keeps whole.
FUZZ_ORACLE void checkRows(const uint8_t* data, size_t size) {
  FUZZ_CHECK(rewardRowCount >= 0 && rewardRowCount <= REWARD_ROW_COUNT, "%d rows", rewardRowCount);
  for (int32_t r = 0; r < REWARD_ROW_COUNT; ++r)
    FUZZ_CHECK((rewardRows[r].used == 1) == (r < rewardRowCount), "row %d", r);

  const auto lines = fuzzLines(data, size);
  int32_t row = 0;
  bool whole = true;
  for (size_t k = 0; k < lines.size() && row < REWARD_ROW_COUNT; ++k) {
    std::string_view line = lines[k];
    if (k == 0 && line.substr(0, UTF8_BOM.size()) == UTF8_BOM) line.remove_prefix(UTF8_BOM.size());
    if (lines[k].size() > LINE_LIMIT || line.find('\0') != std::string_view::npos) {
      whole = false;
      break;
    }
    if (!makesRow(line)) continue;
    FUZZ_CHECK(row < rewardRowCount, "line %zu makes no row", k + 1);
    int32_t c[FIELDS];
    if (fuzzStrictInts(line, c, FIELDS)) {
      const RewardRow& got = rewardRows[row];
      FUZZ_CHECK(got.area == c[0] && got.dropPattern == c[1] && got.reward == c[2] && got.weight == c[3],
                 "line %zu: row %d is %d,%d,%d,%d", k + 1, row, got.area, got.dropPattern, got.reward, got.weight);
    }
    ++row;
  }
  if (whole) FUZZ_CHECK(row == rewardRowCount, "%d rows read from %d row lines", rewardRowCount, row);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    hlReset();
    hlSetRecording(false);
    ready = true;
  }
  fuzzServeDataFile("text/enemyRewardGacha.csv", data, size);
  hlClearRecords();
  resetRewards();

  readRewardTable();

  checkRows(data, size);

  for (int32_t area = 1; area <= 2; ++area) {
    expectPool(area);
    buildRewardPool(area);
    checkPool(area);
  }
  return 0;
}
