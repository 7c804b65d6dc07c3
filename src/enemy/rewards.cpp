// The reward lottery and the falling items.
//
// The lottery file holds rows "area,dropPattern,reward,weight". At every new game
// the rows are read; the rows of the current area are then expanded into five
// pools of 1000 entries, one per drop pattern, each row taking `weight` entries
// in file order. A kill draws one entry of its pattern's pool uniformly; the item
// it names falls 2 pixels a frame until the fighter collects it or it leaves the
// bottom. Bad rows never write outside the row table or a pool: the reader keeps
// at most 255 rows, a pool build stops at the 1000th entry, and anything dropped
// or doubtful is named in the kit's log, each kind of fault once for the file
// (a new game reads the file again, and says nothing again for the same file).
#include "enemy/rewards.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "enemy/enemy_table.h"
#include "flow/game_clock.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "player/player.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/popups.h"

RewardRow rewardRows[REWARD_ROW_COUNT];
int32_t rewardRowCount;
RewardEntry rewardPool[DROP_PATTERN_COUNT][POOL_SIZE];
ItemSlot items[ITEM_COUNT];

namespace {

constexpr const char* REWARD_FILE = "text/enemyRewardGacha.csv";
constexpr int LINE_SIZE = 512;
constexpr int ROW_FIELDS = 4;
constexpr int32_t LAST_REWARD_ID = 32;
constexpr int32_t TIME_PENALTY_IDS[] = {7, 8};
constexpr double ITEM_FALL_PER_FRAME = 2;
constexpr int MESSAGE_SIZE = 256;
constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

// The picture of each reward id past the item pictures (20..32, experience
// losses): the experience-crystal picture of the nearest magnitude (ties go to
// the smaller one), so a loss looks like the gain it mirrors.
constexpr int32_t PICTURE_OF_LOSS[LAST_REWARD_ID - ITEM_IMAGE_COUNT + 1] = {
    13,  // 20: -500   -> 500
    15,  // 21: -1000  -> 1000
    15,  // 22: -1500  -> 1000
    16,  // 23: -2000  -> 2000
    16,  // 24: -2500  -> 2000
    17,  // 25: -3000  -> 3000
    18,  // 26: -4000  -> 4000
    19,  // 27: -5000  -> 5000
    19,  // 28: -6000  -> 5000 (the largest crystal)
    19,  // 29: -7000
    19,  // 30: -8000
    19,  // 31: -9000
    19,  // 32: -10000
};

bool isKnownReward(int32_t reward) { return (reward >= 0 && reward <= LAST_REWARD_ID) || reward == REWARD_NONE; }
bool dropsSomething(int32_t reward) { return reward >= 0 && reward <= LAST_REWARD_ID; }
bool feedsPool(const RewardRow& row) {
  return row.used == 1 && row.weight > 0 && row.dropPattern >= 0 && row.dropPattern < DROP_PATTERN_COUNT;
}

// The fingerprint of the last file read: its faults were named then.
uint64_t lastReadFingerprint;

// The C library's string-to-int reading (leading blanks, a sign, digits up to the
// first other character, no digits = 0), saturating instead of overflowing.
int32_t fieldToInt(const char* s) {
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t v = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    v = v * 10 + (*s++ - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Splits the line in place at commas; consecutive commas are one separator.
// Returns the number of fields found (at most maxFields are kept).
int splitFields(char* line, char** fields, int maxFields) {
  int n = 0;
  char* p = line;
  while (*p) {
    while (*p == ',') ++p;
    if (!*p) break;
    char* start = p;
    while (*p && *p != ',') ++p;
    if (*p) *p++ = '\0';
    if (n < maxFields) fields[n] = start;
    ++n;
  }
  return n;
}

void logLine(const char* format, int32_t a, int32_t b = 0, int32_t c = 0) {
  char message[MESSAGE_SIZE];
  std::snprintf(message, sizeof message, format, a, b, c);
  dbgPrint(message);
}

// One kind of fault a read found in the rows, named in one log line for the whole
// file: how many rows have it and the first few of them (line and value).
enum RowFault { FAULT_REWARD, FAULT_WEIGHT, FAULT_PATTERN, ROW_FAULT_COUNT };
constexpr int FAULT_EXAMPLES = 4;
struct FaultRows {
  int32_t rows;
  int32_t line[FAULT_EXAMPLES];
  int32_t value[FAULT_EXAMPLES];
};
constexpr const char* FAULT_TEXT[ROW_FAULT_COUNT][2] = {
    // what is wrong, what it does
    {"reward is not 0..32 or 99", "their entries drop nothing"},
    {"negative weight", "they fill no pool entry"},
    {"drop pattern is not 0..4", "they feed no pool"},
};

void noteFault(FaultRows& f, int32_t line, int32_t value) {
  if (f.rows < FAULT_EXAMPLES) {
    f.line[f.rows] = line;
    f.value[f.rows] = value;
  }
  f.rows += 1;
}

void reportFault(RowFault kind, const FaultRows& f) {
  if (f.rows == 0) return;
  char message[MESSAGE_SIZE];
  int used = std::snprintf(message, sizeof message, "enemyRewardGacha.csv: %s on %d row%s (", FAULT_TEXT[kind][0],
                           static_cast<int>(f.rows), f.rows == 1 ? "" : "s");
  for (int k = 0; k < f.rows && k < FAULT_EXAMPLES && used > 0 && used < MESSAGE_SIZE; ++k)
    used += std::snprintf(message + used, sizeof message - static_cast<size_t>(used), "%sline %d: %d",
                          k == 0 ? "" : ", ", static_cast<int>(f.line[k]), static_cast<int>(f.value[k]));
  if (used > 0 && used < MESSAGE_SIZE)
    std::snprintf(message + used, sizeof message - static_cast<size_t>(used), "%s); %s\n",
                  f.rows > FAULT_EXAMPLES ? ", ..." : "", FAULT_TEXT[kind][1]);
  dbgPrint(message);
}

// The pools of the rows read that weigh more than 1000 lose their last entries;
// each such area and pattern is named once.
void reportOverweightPools() {
  for (int32_t r = 0; r < rewardRowCount; ++r) {
    const RewardRow& row = rewardRows[r];
    if (!feedsPool(row)) continue;
    bool seen = false;
    for (int32_t q = 0; q < r && !seen; ++q)
      seen = feedsPool(rewardRows[q]) && rewardRows[q].area == row.area && rewardRows[q].dropPattern == row.dropPattern;
    if (seen) continue;
    int64_t total = 0;
    for (int32_t q = r; q < rewardRowCount; ++q)
      if (feedsPool(rewardRows[q]) && rewardRows[q].area == row.area && rewardRows[q].dropPattern == row.dropPattern)
        total += rewardRows[q].weight;
    const int64_t lost = total - POOL_SIZE;
    if (lost > 0)
      logLine("enemyRewardGacha.csv: area %d pattern %d weighs more than 1000; %d entries dropped\n", row.area,
              row.dropPattern, lost > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lost));
  }
}

// FNV-1a over the bytes of every line read: the same file read for the next game
// is not reported again.
uint64_t fingerprint(uint64_t h, const char* text) {
  for (const char* p = text; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
  return h;
}
constexpr uint64_t FINGERPRINT_START = 14695981039346656037ULL;

bool fighterTouches(const ItemSlot& it) {
  return boxesOverlap(it.x, it.y, it.hitW, it.hitH, player.x, player.y, player.hitW, player.hitH);
}

void moveDeadline(int32_t seconds) {
  const int64_t d = static_cast<int64_t>(deadlineMs) + static_cast<int64_t>(seconds) * 1000;
  deadlineMs = d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

int32_t saturatingAdd(int32_t a, int32_t b) {
  const int64_t r = static_cast<int64_t>(a) + b;
  return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
}

void collect(ItemSlot& it) {
  if (isExpReward(it.reward)) {
    player.exp = saturatingAdd(player.exp, it.value);
    player.totalExp = saturatingAdd(player.totalExp, it.value);
    spawnPopup(it.reward);
    sndPlay(seItemGet, SND_ONCE, 1);
  } else {
    moveDeadline(it.value);
    spawnPopup(it.reward);
    bool penalty = false;
    for (int32_t id : TIME_PENALTY_IDS) penalty = penalty || it.reward == id;
    sndPlay(penalty ? sePenalty : seTimeGain, SND_ONCE, 1);
  }
}

}  // namespace

bool isExpReward(int32_t reward) {
  for (int32_t id : EXP_REWARDS)
    if (id == reward) return true;
  return false;
}

int32_t itemImageFor(int32_t reward) {
  if (reward >= 0 && reward < ITEM_IMAGE_COUNT) return imgItem[reward];
  if (reward >= ITEM_IMAGE_COUNT && reward <= LAST_REWARD_ID) return imgItem[PICTURE_OF_LOSS[reward - ITEM_IMAGE_COUNT]];
  return 0;  // no picture: the kit draws nothing for handle 0
}

void readRewardTable() {
  const int file = fileOpen(REWARD_FILE);
  if (file == 0) {
    dbgPrint(gameText(TEXT_LOG_CANNOT_OPEN_FILE));
    return;
  }
  int32_t count = 0;
  int32_t dropped = 0;
  int32_t lineNo = 0;
  FaultRows faults[ROW_FAULT_COUNT] = {};
  uint64_t print = FINGERPRINT_START;
  char line[LINE_SIZE];
  while (fileEof(file) == 0) {
    if (!fileGets(line, LINE_SIZE, file)) break;
    ++lineNo;
    print = fingerprint(print, line);
    // A byte-order mark left by an editor would hide the first row's area.
    char* text = line;
    if (lineNo == 1 && std::strncmp(text, UTF8_BOM, sizeof UTF8_BOM - 1) == 0) text += sizeof UTF8_BOM - 1;
    char* fields[ROW_FIELDS] = {};
    const int n = splitFields(text, fields, ROW_FIELDS);
    if (n == 0) continue;  // an empty line, or commas only: skipped
    if (fields[0][0] == '#' && fields[0][1] == '\0') continue;  // a comment
    if (count >= REWARD_ROW_COUNT) {
      ++dropped;
      continue;
    }
    RewardRow& row = rewardRows[count];
    // A missing trailing field leaves that field as it was.
    int32_t* const targets[ROW_FIELDS] = {&row.area, &row.dropPattern, &row.reward, &row.weight};
    for (int f = 0; f < n && f < ROW_FIELDS; ++f) *targets[f] = fieldToInt(fields[f]);
    row.used = 1;
    if (!isKnownReward(row.reward)) noteFault(faults[FAULT_REWARD], lineNo, row.reward);
    if (row.weight < 0) noteFault(faults[FAULT_WEIGHT], lineNo, row.weight);
    if (row.dropPattern < 0 || row.dropPattern >= DROP_PATTERN_COUNT)
      noteFault(faults[FAULT_PATTERN], lineNo, row.dropPattern);
    count += 1;
    rewardRowCount = count;
  }
  fileClose(file);
  // Every new game reads the table again: a file already read says nothing new.
  if (print == lastReadFingerprint) return;
  lastReadFingerprint = print;
  for (int k = 0; k < ROW_FAULT_COUNT; ++k) reportFault(static_cast<RowFault>(k), faults[k]);
  if (dropped > 0) logLine("enemyRewardGacha.csv: more than 255 rows; %d rows dropped\n", dropped);
  reportOverweightPools();
}

void buildRewardPool(int32_t area) {
  const int32_t rows = rewardRowCount < 0 ? 0 : rewardRowCount > REWARD_ROW_COUNT ? REWARD_ROW_COUNT : rewardRowCount;
  for (int32_t p = 0; p < DROP_PATTERN_COUNT; ++p) {
    int32_t n = 0;
    for (int32_t r = 0; r < rows; ++r) {
      const RewardRow& row = rewardRows[r];
      if (row.used != 1 || row.area != area || row.dropPattern != p || row.weight <= 0) continue;
      // Rows past the pool's 1000th entry lose what does not fit (named when the file was read).
      const int32_t room = POOL_SIZE - n;
      const int32_t take = row.weight < room ? row.weight : room;
      for (int32_t k = 0; k < take; ++k) rewardPool[p][n + k] = {1, row.area, p, row.reward, row.weight};
      n += take;
    }
  }
}

bool rewardTableFeeds(int32_t area, int32_t pattern) {
  if (pattern < 0 || pattern >= DROP_PATTERN_COUNT) return false;
  for (int32_t r = 0; r < rewardRowCount && r < REWARD_ROW_COUNT; ++r)
    if (feedsPool(rewardRows[r]) && rewardRows[r].area == area && rewardRows[r].dropPattern == pattern) return true;
  return false;
}

void rollReward(int32_t i) {
  if (i < 0 || i >= ENEMY_COUNT) return;
  const EnemySlot& e = enemies[i];
  if (e.dropPattern < 0 || e.dropPattern >= DROP_PATTERN_COUNT) return;  // no pool: nothing drops
  const RewardEntry& entry = rewardPool[e.dropPattern][randUpTo(POOL_SIZE - 1)];
  if (!dropsSomething(entry.reward)) return;  // REWARD_NONE, or an id no item exists for
  for (ItemSlot& it : items) {
    if (it.used != 0) continue;
    it.x = e.x;
    it.y = e.y;
    it.used = 1;
    it.image = itemImageFor(entry.reward);
    int w = 0, h = 0;
    gfxImageSize(it.image, &w, &h);
    it.w = it.hitW = w;
    it.h = it.hitH = h;
    it.reward = entry.reward;
    it.value = rewardValue(entry.reward);
    itemsDropped += 1;
    return;
  }
  // 32 items on screen: the drop is lost.
}

void updateItems() {
  for (int32_t k = 0; k < ITEM_COUNT; ++k) {
    ItemSlot& it = items[k];
    if (it.used != 0 && player.alive == 1 && fighterTouches(it)) {
      collect(it);
      it = {};
      itemsSettled += 1;
    }
    if (it.used == 0) continue;
    it.y += ITEM_FALL_PER_FRAME;
    if (it.y >= ITEM_LOST_Y) {
      it = {};
      itemsSettled += 1;
      continue;
    }
    const double ox = objectOffsetX(SHAKE_ITEMS, k);
    const double oy = objectOffsetY(SHAKE_ITEMS, k);
    gfxDrawImagePart(toInt(toInt(it.x - it.w * 0.5) + ox), toInt(toInt(it.y - it.h * 0.5) + oy), 0, 0, it.w, it.h,
                     it.image, 1, 0, 0);
  }
}

void resetItems() {
  for (auto& it : items) it = {};
}

void resetRewards() {
  for (auto& r : rewardRows) r = {};
  rewardRowCount = 0;
  lastReadFingerprint = 0;
  for (auto& pool : rewardPool)
    for (auto& e : pool) e = {};
  resetItems();
}
