// Stage files: line k of "text/stageA1.csv" (and the like) fills enemy slot k.
// All enemies of a stage exist from its first frame; when each one shows up
// follows from its anchor and its hold time. Lines that are not seven integers
// are reported on the on-screen log and skipped, so a broken file never stops a
// stage, and nothing is written past the table's end. Drop patterns the reward
// table cannot pay are named in one line for the file.
#include "enemy/stage_file.h"

#include <cmath>
#include <cstdio>

#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_state.h"
#include "flow/stage_clear.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "view/game_texts.h"

const PlacedType PLACED_TYPES[ENEMY_TYPE_COUNT] = {
    // frames, hitW, hitH, hp
    {2, 28, 42, 60},   // 0 spinner
    {2, 44, 42, 10},   // 1
    {1, 40, 42, 50},   // 2
    {1, 28, 40, 150},  // 3 chaser
    {2, 40, 20, 30},   // 4
    {0, 0, 0, 0},      // 5 small wanderer: placed at random
    {0, 0, 0, 0},      // 6 medium wanderer
    {0, 0, 0, 0},      // 7 large wanderer
    {2, 44, 42, 30},   // 8
    {2, 44, 42, 50},   // 9
    {2, 44, 42, 50},   // 10
};

namespace {
// Wanderers: square hit box and hit points by type (speed: rerollSpeed).
struct WandererType {
  int32_t type;
  int32_t hitSize;  // hitW = hitH
  int32_t hp;
};
constexpr WandererType WANDERER_TYPES[] = {
    {5, 32, 30},  // small
    {6, 64, 60},  // medium
    {7, 96, 90},  // large
};

constexpr double FIELD_LEFT = 320.0;
constexpr double FIELD_RIGHT = 960.0;
constexpr int32_t FIELD_WIDTH = 640;
constexpr int32_t WANDERER_MAX_DELAY = 300;  // frames above the screen before moving
constexpr double PLACED_SPEED = 5.0;
constexpr double DIVE_DEPTH = 770.0;         // goal y below the screen, plus frameH
constexpr int32_t ENEMY_KIND_FIRST = KIND_TARGET, ENEMY_KIND_LAST = KIND_WANDERER;

const WandererType* wandererType(int32_t type) {
  for (const WandererType& w : WANDERER_TYPES)
    if (w.type == type) return &w;
  return nullptr;
}

void logLine(const char* file, int line, const char* what) {
  char text[256];
  std::snprintf(text, sizeof text, "%s line %d: %s\n", file, line, what);
  dbgPrint(text);
}
}  // namespace

void stageFileName(const char* prefix, char* out, int outSize) {
  if (!out || outSize <= 0) return;
  const int digit = ((stageNo % 10) + 10) % 10;
  std::snprintf(out, static_cast<size_t>(outSize), "%s%c%c.csv", prefix ? prefix : "", areaLetter(),
                static_cast<char>('0' + digit));
}

int32_t loadStageFile() {
  char name[64];
  stageFileName("text/stage", name, sizeof name);
  const int file = fileOpen(name);
  if (file == 0) {
    dbgPrint(gameText(TEXT_LOG_CANNOT_OPEN_FILE));
    return -1;
  }
  // Enemies whose drop pattern the reward table cannot pay: named in one line for the file.
  int32_t unpaid = 0, unpaidLine = 0, unpaidPattern = 0;
  for (int32_t k = 0;; ++k) {
    int32_t enabled = 0, type = 0, x = 0, y = 0, hold = 0, drop = 0, kind = 0;
    const int fields = fileScanf(file, "%d,%d,%d,%d,%d,%d,%d", &enabled, &type, &x, &y, &hold, &drop, &kind);
    if (fields == -1) break;
    const int line = k + 1;
    if (k >= ENEMY_COUNT) {
      logLine(name, line, "the enemy table holds 512 enemies; this line and the rest are ignored");
      break;
    }
    if (fields != STAGE_FILE_COLUMNS) {
      logLine(name, line, "not seven integers, skipped");
      continue;
    }
    if (enabled == 0) continue;
    if (kind == KIND_TARGET) ++enemiesToClear;
    if (type < 0 || type >= ENEMY_TYPE_COUNT) {
      logLine(name, line,
              kind == KIND_TARGET ? "enemy type is not 0..10, nothing placed, but it still counts as a target: "
                                    "the stage cannot be cleared"
                                  : "enemy type is not 0..10, nothing placed");
      continue;
    }
    if (kind < ENEMY_KIND_FIRST || kind > ENEMY_KIND_LAST) logLine(name, line, "kind is not 1, 2 or 3");
    if (wandererType(type)) {
      spawnWanderer(k, type, kind);
      continue;
    }
    // A pattern with no pool drops nothing; one with no row in the table drops what
    // its pool happens to hold. (A table that could not be read has said so already.)
    const bool noPool = drop < 0 || drop >= DROP_PATTERN_COUNT;
    if (noPool || (rewardRowCount > 0 && !rewardTableFeeds(stageNo / 10, drop))) {
      if (unpaid == 0) {
        unpaidLine = line;
        unpaidPattern = drop;
      }
      ++unpaid;
    }
    const PlacedType& t = PLACED_TYPES[type];
    EnemySlot& e = enemies[k];
    e.kind = kind;
    e.image = imgEnemy[type];
    e.type = type;
    e.angleDeg = 0;
    e.angleRad = 0;
    e.timer = hold;
    e.anchorY = e.y = y;
    e.anchorX = e.x = static_cast<double>(x) + FIELD_LEFT;
    int32_t w = 0, h = 0;
    gfxImageSize(e.image, &w, &h);
    e.frames = t.frames;
    e.frameW = w / t.frames;
    e.frameH = h;
    e.hitW = t.hitW;
    e.hitH = t.hitH;
    e.hp = t.hp;
    e.vx = e.vy = e.speed = PLACED_SPEED;
    e.dropPattern = drop;
    e.alpha = 255;
    e.state = ENEMY_START;
  }
  fileClose(file);
  if (unpaid > 0) {
    char what[160];
    const int n = unpaidPattern < 0 || unpaidPattern >= DROP_PATTERN_COUNT
                      ? std::snprintf(what, sizeof what, "drop pattern %d is not 0..4, the enemy drops nothing",
                                      static_cast<int>(unpaidPattern))
                      : std::snprintf(what, sizeof what, "drop pattern %d has no row for area %d in the reward table",
                                      static_cast<int>(unpaidPattern), static_cast<int>(stageNo / 10));
    if (unpaid > 1 && n > 0 && n < static_cast<int>(sizeof what))
      std::snprintf(what + n, sizeof what - static_cast<size_t>(n), " (%d enemies of this file are not paid)",
                    static_cast<int>(unpaid));
    logLine(name, unpaidLine, what);
  }
  return 0;
}

void spawnWanderer(int32_t slot, int32_t type, int32_t kind) {
  const WandererType* w = wandererType(type);
  if (slot < 0 || slot >= ENEMY_COUNT || !w) return;
  EnemySlot& e = enemies[slot];
  e.kind = kind;
  e.angleDeg = 0;
  e.image = imgEnemy[type];
  e.type = type;
  e.dropPattern = 0;
  e.angleRad = 0;
  gfxImageSize(e.image, &e.frameW, &e.frameH);
  rerollSpeed(slot);
  e.vx = e.vy = e.speed;
  e.hp = w->hp;
  e.frames = 1;
  e.hitW = e.hitH = w->hitSize;
  e.anchorX = e.x = randUpTo(FIELD_WIDTH) + FIELD_LEFT;
  e.anchorY = e.y = -e.frameH;
  const int32_t delay = randUpTo(WANDERER_MAX_DELAY);
  e.timer = e.counter = e.safeTimer = delay;
  e.alpha = 255;
  e.state = ENEMY_WAITING;
}

double pickGoalInBand(double from, int32_t range, double lo, double hi) {
  if (range < 0) range = 0;
  if (!std::isfinite(from)) from = (lo + hi) * 0.5;
  // Only draw when some draw from + 0..range can land in the band.
  const double firstDraw = std::fmax(0.0, std::ceil(lo - from));
  const double lastDraw = std::fmin(static_cast<double>(range), std::floor(hi - from));
  const bool reachable = lo <= hi && firstDraw <= lastDraw;
  if (reachable) {
    for (int tries = 0; tries < GOAL_RETRIES; ++tries) {
      const double goal = from + randUpTo(range);
      if (goal >= lo && goal <= hi) return goal;
    }
  }
  if (lo > hi) return (lo + hi) * 0.5;
  const double middle = from + range / 2;
  return middle < lo ? lo : (middle > hi ? hi : middle);
}

DiveTarget pickDiveTarget(int32_t range, double x, int32_t frameW, int32_t frameH) {
  if (range < 0) range = 0;
  const double lo = FIELD_LEFT + frameW / 2;
  const double hi = FIELD_RIGHT - frameW / 2;
  return {pickGoalInBand(x - range / 2, range, lo, hi), frameH + DIVE_DEPTH};
}
