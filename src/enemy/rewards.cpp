#include "enemy/rewards.h"

RewardRow rewardRows[REWARD_ROW_COUNT];
int32_t rewardRowCount;
RewardEntry rewardPool[DROP_PATTERN_COUNT][POOL_SIZE];
ItemSlot items[ITEM_COUNT];

bool isExpReward(int32_t) { return false; }
int32_t itemImageFor(int32_t) { return 0; }
void readRewardTable() {}
void buildRewardPool(int32_t) {}
void rollReward(int32_t) {}
void updateItems() {}
void resetItems() {
  for (auto& it : items) it = {};
}
void resetRewards() {
  for (auto& r : rewardRows) r = {};
  rewardRowCount = 0;
  for (auto& pool : rewardPool)
    for (auto& e : pool) e = {};
  resetItems();
}
