// rewards.h: the reward lottery (a text file of weighted rows per area and drop
// pattern, expanded into five pools of 1000 entries) and the falling items that
// kills leave.
#pragma once

#include <cstdint>

constexpr int REWARD_ROW_COUNT = 255;
constexpr int DROP_PATTERN_COUNT = 5;
constexpr int POOL_SIZE = 1000;
constexpr int ITEM_COUNT = 32;
constexpr int32_t REWARD_NONE = 99;
constexpr int32_t ITEM_LOST_Y = 768;
constexpr int EXP_REWARD_COUNT = 12;
constexpr int32_t EXP_REWARDS[EXP_REWARD_COUNT] = {9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 25, 27};

struct RewardRow {
  int32_t used;         // 1 for a row read from the file
  int32_t area;
  int32_t dropPattern;
  int32_t reward;       // 0..32 or REWARD_NONE
  int32_t weight;       // pool entries out of 1000
};

struct RewardEntry {
  int32_t state;        // 1 when filled by the pool build
  int32_t area;
  int32_t dropPattern;
  int32_t reward;
  int32_t weight;
};

struct ItemSlot {
  double x, y;          // centre
  int32_t used;
  int32_t reward;
  int32_t value;        // rewardValue(reward)
  int32_t image;
  int32_t w, h;         // drawn size
  int32_t hitW, hitH;   // pick-up box
};

extern RewardRow rewardRows[REWARD_ROW_COUNT];
extern int32_t rewardRowCount;
extern RewardEntry rewardPool[DROP_PATTERN_COUNT][POOL_SIZE];
extern ItemSlot items[ITEM_COUNT];

bool isExpReward(int32_t reward);
int32_t itemImageFor(int32_t reward);  // the picture of a reward id (ids past the pictures map onto them)
void readRewardTable();
void buildRewardPool(int32_t area);
bool rewardTableFeeds(int32_t area, int32_t pattern);  // a row read feeds that pool (pattern 0..4, weight above 0)
void rollReward(int32_t i);
void updateItems();
void resetItems();      // the item table emptied (the game reset)
void resetRewards();    // rows, pools and items back to zero (tests)
