#include "enemy/stage_file.h"

const PlacedType PLACED_TYPES[ENEMY_TYPE_COUNT] = {};

void stageFileName(const char*, char* out, int outSize) {
  if (outSize > 0) out[0] = '\0';
}
int32_t loadStageFile() { return -1; }
void spawnWanderer(int32_t, int32_t, int32_t) {}
DiveTarget pickDiveTarget(int32_t, double x, int32_t, int32_t frameH) { return {x, frameH + 770.0}; }
