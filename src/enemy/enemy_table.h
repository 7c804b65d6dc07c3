// enemy_table.h: everything hostile lives in one 512-slot table: placed enemies,
// wanderers, boss entries and enemy projectiles. Also the bounce cool-downs that
// belong to the slot index.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

constexpr int ENEMY_COUNT = 512;
constexpr int32_t BOUNCE_COOLDOWN = 10;

enum EnemyKind : int32_t {
  KIND_NONE = 0,
  KIND_TARGET = 1,      // must be destroyed to clear the stage
  KIND_PROJECTILE = 2,
  KIND_WANDERER = 3,
  KIND_BOSS = 99,
};

// Behaviour states of kinds 1 and 2 (and the two of the wanderers).
enum EnemyStateId : int32_t {
  ENEMY_FREE = 0,     // the slot holds no entry
  ENEMY_START = 1,    // sets up the sway; wanderers: waiting above the screen
  ENEMY_SWAY = 2,     // bobs about the anchor until the hold runs out
  ENEMY_TURN = 3,     // slides sideways while turning half a circle
  ENEMY_SPIN = 4,     // spinner: turns and fires a ring
  ENEMY_HOLD = 5,     // does not move
  ENEMY_DIVE = 6,     // flies to a goal below the screen
  ENEMY_CHASE = 7,    // chaser: homes on the fighter, then leaves downwards
  ENEMY_RETURN = 8,   // flies back up at half size after leaving the bottom
  ENEMY_FLIGHT = 9,   // projectiles: straight flight
  ENEMY_WANDER = 10,  // wanderers: moving and bouncing
};
constexpr int32_t ENEMY_WAITING = ENEMY_START;  // a wanderer's first state

struct EnemySlot {
  double anchorX, anchorY;  // where the entry was placed; sway centre
  double x, y;              // centre
  double vx, vy;            // step per frame
  double targetX, targetY;  // goal of a slide or dive; stage-15 orbit pivot
  double aimDx, aimDy;      // chase vector; offset from the orbit pivot
  double speed;
  double angleDeg;          // heading (sin, cos); state 7: distance to the chase goal
  double angleRad;          // drawing rotation
  double swayPhase;         // sway phase; turn rate; orbit step in radians
  double swayStep;          // phase step; chaser way-out x; stage-15 damage not yet turned
  double swayRateX;         // x wobble rate; sine of the orbit step
  double swayRateY;         // y sway rate; cosine of the orbit step
  double swayAmp;           // sway amplitude; direction of travel; orbit step in degrees
  double scale;             // 0 draws at 1; below 1 drawn darkened
  int32_t state;            // 0 = free
  int32_t kind;             // EnemyKind
  int32_t type;             // enemy type 0..10; projectile type; boss line code
  int32_t image;
  int32_t frames;           // frames side by side in the image
  int32_t frameW, frameH;
  int32_t hitW, hitH;
  int32_t alpha;            // 0..255, the final boss's fade
  int32_t hp;               // projectiles carry -1
  int32_t timer;            // count-down of the current state
  int32_t counter;          // spinner volley delay, chase frames, wanderer respawn delay
  int32_t hitFlash;         // 1 red once, 2 blue glow once
  int32_t safeTimer;        // above 0: no collisions at all
  int32_t dropPattern;      // reward pool 0..4
  int32_t hidden;           // 1 = not drawn
};

// A bounce cool-down table: one row of COLS counters per enemy slot. It reads and
// writes like a plain int32_t[ENEMY_COUNT][COLS] array (table[a][b] = 10;
// if (table[a][b] < 1) ...), and countDownRow(a) lowers every counter of row a
// that is 1 or more by one, as the frame loop does for every slot in use.
//
// Counting down 512 x 1024 cells a frame would cost more than everything else in
// the enemies' pass, so a row does not touch its cells: it keeps a clock of how
// often it was counted down, and a counter set to v >= 1 stores the clock reading
// at which it reaches 0 (clock + v). Reading it gives that reading minus the clock,
// never below 0: the same value the countdown would have left. A counter set to 0
// or less stays as it is, as the countdown leaves it. A row that is not counted
// down (a free slot) keeps its clock and so its values.
//
// Nor does a row keep all its cells: only a few are ever other than 0 (the partners
// of the last few bounces), so a row holds up to LIVE_CELLS of them as (column,
// stored) pairs, a cell not among them being 0, and a counter that has run down
// gives its place to the next one. A row that needs more becomes a full row of
// COLS cells until the next clear(). The hot rows then fit in the processor's
// cache, where two full tables of 512 x 512 cells (2 MB) would not. The columns of
// a row's places fill one cache line and are searched four at a time.
template <int COLS>
class CooldownTable {
 public:
  class Cell {  // one counter: reads as its value, a write goes through set()
   public:
    Cell(CooldownTable& t, int row, int col) : table_(t), row_(row), col_(col) {}
    operator int32_t() const { return table_.at(row_, col_); }
    Cell& operator=(int32_t v) {
      table_.set(row_, col_, v);
      return *this;
    }
    Cell& operator=(const Cell& other) { return *this = static_cast<int32_t>(other); }

   private:
    CooldownTable& table_;
    int row_, col_;
  };
  class Row {
   public:
    Row(CooldownTable& t, int row) : table_(t), row_(row) {}
    Cell operator[](int col) { return Cell(table_, row_, col); }

   private:
    CooldownTable& table_;
    int row_;
  };

  static constexpr int LIVE_CELLS = 32;  // cells other than 0 a row holds before it becomes full

  Row operator[](int row) { return Row(*this, row); }
  int32_t at(int row, int col) const {
    if (full_[row]) return valueOf(row, fullRows_[row][col]);
    const int k = find(row, col);
    return k < 0 ? 0 : valueOf(row, live_[row].stored[k]);
  }
  void set(int row, int col, int32_t v) {
    if (v >= 1 && v > INT32_MAX - clock_[row]) restartClock(row);  // clock + v must fit
    const int32_t stored = v >= 1 ? clock_[row] + v : v;
    if (v != 0) written_[row] = true;
    if (full_[row]) {
      fullRows_[row][col] = stored;
      return;
    }
    Live& live = live_[row];
    int k = find(row, col);
    if (k < 0) {
      if (stored == 0) return;  // a cell not held is 0 already
      k = freePlace(row);
      if (k < 0) {  // every place holds a live counter: the row becomes full
        makeFull(row);
        fullRows_[row][col] = stored;
        return;
      }
      live.keys[k] = keyOf(col);
    }
    live.stored[k] = stored;
  }
  // Every counter of the row that is 1 or more, down by one.
  void countDownRow(int row) {
    if (clock_[row] >= CLOCK_RESTART) restartClock(row);
    ++clock_[row];
  }
  // Every counter back to 0; only rows ever given a value other than 0 need it.
  void clear() {
    for (int row = 0; row < ENEMY_COUNT; ++row) {
      if (!written_[row]) continue;
      if (full_[row]) std::fill(std::begin(fullRows_[row]), std::end(fullRows_[row]), 0);
      full_[row] = false;
      live_[row] = {};
      taken_[row] = 0;
      clock_[row] = 0;
      written_[row] = false;
    }
  }
  // False while every counter of the row has been 0 since the last clear().
  bool rowWritten(int row) const { return written_[row]; }
  // True once the row has needed more than LIVE_CELLS cells since the last clear().
  bool rowFull(int row) const { return full_[row]; }

 private:
  static constexpr int32_t CLOCK_RESTART = 1 << 30;
  static_assert(COLS < 0x7fff, "a column's key fits in 15 bits");
  static_assert(LIVE_CELLS % 4 == 0, "the keys are searched four at a time");
  static_assert(std::endian::native == std::endian::little, "key k is in bits 16k.. of a group");

  // The row's cells other than 0, one place each: the first taken_[row] places.
  struct alignas(64) Live {
    uint16_t keys[LIVE_CELLS];  // column + 1; 0 for a place not taken (one cache line)
    int32_t stored[LIVE_CELLS];
  };
  static uint16_t keyOf(int col) { return static_cast<uint16_t>(col + 1); }
  // The place of the row's cell in this column, or -1. Four keys at a time: a key
  // equal to the one sought is a 16-bit lane of 0 in their exclusive or. Every lane
  // being below 0x8000, (x - 1 per lane) & ~x flags each such lane's top bit; a
  // borrow from a lane of 0 can flag lanes above it, never below, so the lowest
  // flag is the first match. Places not taken hold key 0, which no column has.
  int find(int row, int col) const {
    constexpr uint64_t LANE_ONES = 0x0001000100010001u, LANE_TOPS = 0x8000800080008000u;
    const Live& live = live_[row];
    const uint64_t sought = LANE_ONES * keyOf(col);
    for (int k = 0; k < taken_[row]; k += 4) {
      uint64_t group;
      std::memcpy(&group, &live.keys[k], sizeof group);
      const uint64_t x = group ^ sought;
      const uint64_t zeroLanes = (x - LANE_ONES) & ~x & LANE_TOPS;
      if (zeroLanes) return k + std::countr_zero(zeroLanes) / 16;
    }
    return -1;
  }

  int32_t valueOf(int row, int32_t stored) const {
    if (stored <= 0) return stored;  // 0 or less: never counted down
    const int32_t left = stored - clock_[row];
    return left > 0 ? left : 0;
  }
  // A place for a new cell: an untaken one, or one whose counter has run down to 0.
  int freePlace(int row) {
    const Live& live = live_[row];
    if (taken_[row] < LIVE_CELLS) return taken_[row]++;
    for (int k = 0; k < LIVE_CELLS; ++k)
      if (valueOf(row, live.stored[k]) == 0) return k;
    return -1;
  }
  void makeFull(int row) {  // the full row is all 0 until now
    const Live& live = live_[row];
    for (int k = 0; k < taken_[row]; ++k) fullRows_[row][live.keys[k] - 1] = live.stored[k];
    live_[row] = {};
    taken_[row] = 0;
    full_[row] = true;
  }
  // The row's clock back to 0, every counter keeping its value (as good as never:
  // after 2^30 countdowns, or when a huge value would not fit beside the clock).
  void restartClock(int row) {
    auto restart = [&](int32_t& stored) {
      if (stored > 0) stored = stored - clock_[row] > 0 ? stored - clock_[row] : 0;
    };
    if (full_[row]) {
      for (int32_t& stored : fullRows_[row]) restart(stored);
    } else {
      for (int k = 0; k < taken_[row]; ++k) restart(live_[row].stored[k]);
    }
    clock_[row] = 0;
  }

  // Counters of 1 or more as the clock reading at which they reach 0 (always 1 or
  // more, as the clock is never negative); counters of 0 or less as they are.
  Live live_[ENEMY_COUNT] = {};
  int32_t fullRows_[ENEMY_COUNT][COLS] = {};  // rows that became full; all 0 otherwise
  uint8_t taken_[ENEMY_COUNT] = {};    // places of the row's Live record in use
  bool full_[ENEMY_COUNT] = {};
  int32_t clock_[ENEMY_COUNT] = {};     // countdowns of the row since it last restarted
  bool written_[ENEMY_COUNT] = {};      // rows that may hold a value other than 0
};

constexpr int SHOT_COOLDOWN_COLUMNS = 512;  // one per entry of the player-shot table

extern EnemySlot enemies[ENEMY_COUNT];
extern CooldownTable<ENEMY_COUNT> pairCooldown;
extern CooldownTable<SHOT_COOLDOWN_COLUMNS> shotBounceCooldown;
extern int32_t playerBounceCooldown[ENEMY_COUNT];

void clearEnemy(int32_t i);   // slot i back to the all-zero record
int32_t findFreeEnemy();      // lowest index whose state is 0, or -1
void rerollSpeed(int32_t i);  // wanderers' random speed by type
void advanceEnemyCounters();  // the frame loop's per-slot countdowns (safeTimer and the bounce tables)
void resetEnemyTable();       // the table emptied (the game reset)
void resetEnemyCooldowns();   // the bounce tables zeroed (tests; the game never does)
