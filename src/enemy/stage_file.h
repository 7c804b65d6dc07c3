// stage_file.h: reading a stage's enemy file into the enemy table (line k to slot
// k), random placement of wanderers, and the random goal of a dive.
#pragma once

#include <cstdint>

constexpr int STAGE_FILE_COLUMNS = 7;
constexpr int32_t ENEMY_TYPE_COUNT = 11;

struct PlacedType {
  int32_t frames, hitW, hitH, hp;  // frames 0 marks a type that is not placed from a file
};
extern const PlacedType PLACED_TYPES[ENEMY_TYPE_COUNT];

struct DiveTarget {
  double x, y;
};

// "text/stage" + areaLetter + ('0' + stageNo mod 10) + ".csv" (prefix "text/boss" for bosses).
void stageFileName(const char* prefix, char* out, int outSize);
int32_t loadStageFile();                  // 0 read, -1 the file cannot be opened
void spawnWanderer(int32_t slot, int32_t type, int32_t kind);
DiveTarget pickDiveTarget(int32_t range, double x, int32_t frameW, int32_t frameH);

// from + randUpTo(range), drawn again until it lies in lo..hi. The draws are
// bounded: when no draw can land in the band (or the bound is reached) the value
// is the middle of the range clamped into lo..hi (the band's middle when lo > hi).
double pickGoalInBand(double from, int32_t range, double lo, double hi);
constexpr int GOAL_RETRIES = 1000;
