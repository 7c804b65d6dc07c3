// modelled_player.h: the skilled and the novice player of the simulator. They play
// like the autoplayer (the same planner of dodges, the same targets, the same
// route) with a person's limits: they react to the screen as it was some frames
// ago, judge speeds roughly, renew their plan only every few frames and move a
// little late, steer to a slightly wrong x until they see their shots miss,
// hold a direction for a few frames before changing it, and the novice goes only
// for items close by and shops without a plan. docs/simulator.md gives each
// limit with its reason.
//
// What they may know is fixed by their input: next() takes a ScreenView
// (screen_view.h), filled by look.h with what the frame drew. This header
// includes no header of the game, so it cannot read a table: not the random
// numbers, not the stage files' entries above the screen, not an enemy's timer,
// state or speed (speeds are estimated from two views, as an eye does). Their
// aiming errors come from a generator of their own, seeded from the game seed,
// so a game stays reproducible. tests/test_modelled_player.cpp checks both.
#pragma once

#include <cmath>
#include <cstdint>

#include "card_wish.h"
#include "dodge_planner.h"
#include "screen_view.h"

namespace sim {

// A person's limits at the buttons.
struct PersonLimits {
  int reactionFrames;     // sees the world as it was this many frames ago
  double aimErrorPx;      // standard deviation of the error on the x it steers to
  int lookAheadFrames;    // how far ahead it foresees collisions
  int minHoldFrames;      // keeps a direction at least this many frames
  double itemReachPx;     // goes for items within this distance (below 0: any distance)
  bool plansShopping;     // buys by plan like the autoplayer; otherwise the first card it can afford
  bool predictsCircling;  // leads the stage-15 core along its circle; otherwise aims where it is
  double speedNoise;      // relative error (standard deviation) of every speed it judges
  int planEveryFrames;    // renews its plan (goal and dodge) at most this often
  int timingJitterFrames; // each new move starts up to this many frames late
  int aimCorrectFrames;   // sees its shots pass beside the target this long, then corrects its aim
  bool foreseesSplits;    // keeps out of where the pieces of a splitting wanderer will fly (otherwise
                          // from the first split it sees on)
};

constexpr PersonLimits SKILLED_LIMITS{12, 10.0, 30, 3, -1.0, true, true, 0.10, 6, 2, 60, true};    // 200 ms
constexpr PersonLimits NOVICE_LIMITS{18, 24.0, 30, 6, 120.0, false, false, 0.20, 10, 4, 60, false};  // 300 ms

constexpr int PERSON_HISTORY = 32;          // views kept: the longest delay plus the core's circle fit
constexpr int PERSON_CIRCLE_SPAN = 5;       // frames between the three sightings of the core
// What is left of the aiming error once the player has seen his shots miss: he
// moves toward the target by what he saw, and misjudges the correction a little.
constexpr double PERSON_AIM_CORRECTED = 0.3;
// The autoplayer's manners (autoplayer.h): margin of safety, where to fly, the
// pause between two menu presses.
constexpr double PERSON_MARGIN = 3.0;
constexpr double PERSON_HOME_Y = 630.0, PERSON_HIGHEST_Y = 540.0, PERSON_SHOT_GAP = 320.0;
constexpr int PERSON_MENU_GAP_FRAMES = 11;
// What a practised player knows of the wanderers that split: the medium one
// (64 pixels across) breaks into two small ones side by side, the large one (96)
// into four medium ones at its corners, and the pieces fly off at once, two to
// five pixels a frame, anywhere from straight down to half-way to the side. So
// while one is close to him, above or beside (in reach of his shots, his
// missiles and his side weapons), he keeps out of where the pieces would go if
// it broke now.
constexpr double PERSON_SPLIT_MIN_W = 48.0;      // wanderers at least this wide split
constexpr double PERSON_LARGE_MIN_W = 80.0;      // and from this width into four
constexpr double PERSON_SPLIT_WATCH_PX = 240.0;  // how far above the fighter he watches for it (half that below)
constexpr double PERSON_PIECE_SPEED = 3.5;       // the pieces' typical speed, pixels a frame
constexpr double PERSON_PIECE_MARGIN = 12.0;     // room he keeps from them beyond his usual margin

// The person's own generator (never the game's): SplitMix64 and Box-Muller.
struct PersonRandom {
  uint64_t s = 0;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }  // (0, 1)
  double normal() { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform()); }
};

class ModelledPlayer {
 public:
  ModelledPlayer(const PersonLimits& limits, uint64_t gameSeed, char route) : lim_(limits), route_(route) {
    rng_.s = gameSeed * 0xD1342543DE82EF95ull + 0x5851F42D4C957F2Dull;
    if (lim_.reactionFrames < 0) lim_.reactionFrames = 0;
    if (lim_.reactionFrames > PERSON_HISTORY - 2 * PERSON_CIRCLE_SPAN - 2)
      lim_.reactionFrames = PERSON_HISTORY - 2 * PERSON_CIRCLE_SPAN - 2;
  }

  // The buttons to hold during the next frame, from the view of the frame just drawn.
  uint32_t next(const ScreenView& now) {
    const int at = static_cast<int>(seen_ % PERSON_HISTORY);
    history_[at] = now;
    moves_[at] = 0;
    ++seen_;
    uint32_t b = decide(now);
    moves_[at] = b & (VIEW_UP | VIEW_DOWN | VIEW_LEFT | VIEW_RIGHT);
    last_ = b;
    return b;
  }

 private:
  // The view of `lag` frames ago (0: now); nullptr before the player has seen that many.
  const ScreenView* view(int lag) const {
    if (lag < 0 || static_cast<uint64_t>(lag) >= seen_ || lag >= PERSON_HISTORY) return nullptr;
    return &history_[(seen_ - 1 - static_cast<uint64_t>(lag)) % PERSON_HISTORY];
  }
  uint32_t moveAt(int lag) const { return moves_[(seen_ - 1 - static_cast<uint64_t>(lag)) % PERSON_HISTORY]; }

  uint32_t decide(const ScreenView& now) {
    switch (now.screen) {
      case SCREEN_TITLE:
        return now.acceptsInput && !(last_ & VIEW_START) ? VIEW_START : 0;
      case SCREEN_PLAY:
        menuWait_ = 0;
        return play(now);
      case SCREEN_SHOP:
        hold_ = 0;
        if (!now.acceptsInput) return 0;
        return menuPress(shop(now));
      case SCREEN_AREA_SELECT: {
        hold_ = 0;
        if (!now.acceptsInput) return 0;
        int want = route_ == 'C' ? 1 : 0;
        if (now.areaCursor < want) return menuPress(VIEW_DOWN);
        if (now.areaCursor > want) return menuPress(VIEW_UP);
        return menuPress(VIEW_FIRE);
      }
      default:
        hold_ = 0;
        return 0;
    }
  }

  uint32_t menuPress(uint32_t button) {
    if (menuWait_ > 0) {
      --menuWait_;
      return 0;
    }
    if (button) menuWait_ = PERSON_MENU_GAP_FRAMES;
    return button;
  }

  static int ownedLevel(const ScreenView& v, int32_t weaponId) {
    for (int s = 0; s < VIEW_SLOTS; ++s)
      if (v.slotLevel[s] > 0 && v.slotWeapon[s] == weaponId) return v.slotLevel[s];
    return 0;
  }
  static bool slotFree(const ScreenView& v) {
    for (int s = 0; s < VIEW_SLOTS; ++s)
      if (v.slotLevel[s] == 0) return true;
    return false;
  }

  // The card to buy next, or -1: the skilled player's wish list, or the novice's
  // first card it can afford, left to right.
  int chooseCard(const ScreenView& v) const {
    int best = -1, bestWish = 0;
    for (int k = 0; k < v.cardCount; ++k) {
      const SeenCard& c = v.cards[k];
      if (!c.open || v.exp < c.cost) continue;
      int lvl = ownedLevel(v, c.weaponId);
      if (lvl == 0 && !slotFree(v)) continue;
      int w = cardWish(c.weaponId, lvl);
      if (w <= 0) continue;
      if (!lim_.plansShopping) return k;
      if (w > bestWish) {
        bestWish = w;
        best = k;
      }
    }
    return best;
  }

  uint32_t shop(const ScreenView& v) const {
    int k = chooseCard(v);
    if (k < 0) return v.choiceRow != 1 ? VIEW_DOWN : VIEW_FIRE;  // NEXT STAGE
    if (v.choiceRow != 0) return VIEW_UP;
    if (v.cardCursor < k) return VIEW_RIGHT;
    if (v.cardCursor > k) return VIEW_LEFT;
    return VIEW_FIRE;
  }

  static const SeenSprite* find(const ScreenView* v, int32_t id) {
    if (!v) return nullptr;
    for (int k = 0; k < v->spriteCount; ++k)
      if (v->sprites[k].id == id) return &v->sprites[k];
    return nullptr;
  }

  // Where each sprite of a view is, by its id (ids are below VIEW_MAX_SPRITES).
  void indexSprites(const ScreenView* v) {
    for (int& k : where_) k = -1;
    if (!v) return;
    for (int k = 0; k < v->spriteCount; ++k)
      if (v->sprites[k].id >= 0 && v->sprites[k].id < VIEW_MAX_SPRITES) where_[v->sprites[k].id] = k;
  }

  // The step per frame of a sprite, from where it was one view earlier (indexed),
  // as an eye judges it: off by a few per cent, differently each time it looks.
  void motion(const SeenSprite& s, const ScreenView* before, double* vx, double* vy) {
    *vx = *vy = 0;
    if (!before || s.id < 0 || s.id >= VIEW_MAX_SPRITES || where_[s.id] < 0) return;
    const SeenSprite* p = &before->sprites[where_[s.id]];
    if (!p || p->look != s.look || p->picture != s.picture) return;
    double dx = s.x - p->x, dy = s.y - p->y;
    if (std::fabs(dx) > 30 || std::fabs(dy) > 30) return;  // a jump (a new object in the same place), not a motion
    // One judgement per thing: an eye that misjudges a shot's speed keeps
    // misjudging it the same way (drawn anew when the slot shows another thing).
    Judged& j = judged_[s.id];
    if (j.seenAt + PERSON_HISTORY < seen_ || j.look != s.look || j.picture != s.picture) {
      j.factor = 1.0 + lim_.speedNoise * rng_.normal();
      j.look = s.look;
      j.picture = s.picture;
    }
    j.seenAt = seen_;
    *vx = dx * j.factor;
    *vy = dy * j.factor;
  }

  bool harmless(const SeenSprite& s, int stage) const {
    return s.look == LOOK_BOSS_BODY && stage % 10 == 5 && stage / 10 == 1;  // the first boss hurts only at its cup
  }

  // Where the stage-15 core will meet a front shot fired now, from three
  // sightings along its circle; false when they do not describe a circle.
  bool leadCore(const SeenSprite& core, int lag, double fy, double* x) const {
    const SeenSprite* a = find(view(lag + 2 * PERSON_CIRCLE_SPAN), core.id);
    const SeenSprite* b = find(view(lag + PERSON_CIRCLE_SPAN), core.id);
    if (!a || !b) return false;
    const double ax = a->x, ay = a->y, bx = b->x, by = b->y, cx = core.x, cy = core.y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-6) return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ox = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    const double oy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    double rx = cx - ox, ry = cy - oy;
    const double r = std::hypot(rx, ry);
    if (r < 2 || r > 400) return false;
    const double turn = std::atan2((bx - ox) * ry - (by - oy) * rx, (bx - ox) * rx + (by - oy) * ry);
    const double step = turn / PERSON_CIRCLE_SPAN;
    if (std::fabs(step) > 0.5) return false;
    const double c = std::cos(step), s = std::sin(step);
    auto turnOnce = [&] {
      double nx = rx * c - ry * s, ny = ry * c + rx * s;
      rx = nx;
      ry = ny;
    };
    for (int t = 0; t < lag; ++t) turnOnce();  // from the sighting to now
    double shotY = fy - PLAN_FIGHTER_HALF_H - 10.0;
    for (int t = 1; t <= 150; ++t) {
      turnOnce();
      shotY -= 5.0;
      if (shotY <= oy + ry) {
        *x = ox + rx;
        return true;
      }
    }
    return false;
  }

  // Whether a wanderer that splits vanished between the two views while
  // smaller ones came into view where it was (indexSprites(before) done).
  bool sawSplit(const ScreenView& now, const ScreenView* before) const {
    if (!before) return false;
    for (int k = 0; k < before->spriteCount; ++k) {
      const SeenSprite& p = before->sprites[k];
      if (p.look != LOOK_WANDERER || p.w < PERSON_SPLIT_MIN_W) continue;
      const SeenSprite* still = find(&now, p.id);
      if (still && still->look == p.look && still->w == p.w) continue;
      for (int j = 0; j < now.spriteCount; ++j) {
        const SeenSprite& q = now.sprites[j];
        const bool isNew = q.id < 0 || q.id >= VIEW_MAX_SPRITES || where_[q.id] < 0 || q.id == p.id;
        const bool inItsPlace = std::fabs(q.x - p.x) <= p.w && std::fabs(q.y - p.y) <= p.w;
        if (q.look == LOOK_WANDERER && q.w < p.w && isNew && inItsPlace) return true;
      }
    }
    return false;
  }

  // The pieces of a wanderer w pixels wide at (x, y), were it to break now: two
  // of half its size side by side, or four of two thirds at its corners, each
  // flying straight down or half-way to either side.
  static void sweepPieces(DodgePlanner* planner, double x, double y, double w) {
    const bool four = w >= PERSON_LARGE_MIN_W;
    const double half = four ? w / 3 : w / 4;
    const double off = four ? w * 0.4 : w * 0.31;
    const double v = PERSON_PIECE_SPEED, d = PERSON_PIECE_SPEED * 0.7071;
    const double headings[3][2] = {{0, v}, {-d, d}, {d, d}};
    const double room = half + PERSON_PIECE_MARGIN;
    for (int k = 0; k < (four ? 4 : 2); ++k) {
      const double px = x + (k % 2 ? off : -off), py = four ? y + (k < 2 ? -off : off) : y;
      for (const auto& h : headings) planner->sweep(px, py, h[0], h[1], room, room, 0, 1.0, false, false);
    }
  }

  // The span a move lasts at least: the player's hold, and no plan is renewed sooner.
  int planFrames() const { return lim_.planEveryFrames > lim_.minHoldFrames ? lim_.planEveryFrames : lim_.minHoldFrames; }

  uint32_t play(const ScreenView& now) {
    if (hold_ > 0) {
      --hold_;
      return VIEW_FIRE | press();
    }
    const int lag = lim_.reactionFrames;
    const ScreenView* seen = view(lag);
    const ScreenView* before = view(lag + 1);
    if (!seen || seen->screen != SCREEN_PLAY) return VIEW_FIRE;  // the stage has not reached the eye yet

    // The fighter: where it was seen, moved by the buttons held since.
    const double speed = now.fighterSpeed;
    double fx = seen->fighterX, fy = seen->fighterY;
    for (int l = lag; l >= 1; --l) {
      uint32_t m = moveAt(l);
      double k = ((m & (VIEW_LEFT | VIEW_RIGHT)) && (m & (VIEW_UP | VIEW_DOWN))) ? now.diagonal : 1.0;
      if (m & VIEW_LEFT) fx -= k * speed;
      if (m & VIEW_RIGHT) fx += k * speed;
      if (m & VIEW_UP) fy -= k * speed;
      if (m & VIEW_DOWN) fy += k * speed;
      fx = fx < now.fieldMinX ? now.fieldMinX : fx > now.fieldMaxX ? now.fieldMaxX : fx;
      fy = fy < now.fieldMinY ? now.fieldMinY : fy > now.fieldMaxY ? now.fieldMaxY : fy;
    }
    PlanFighter fighter{fx, fy, speed, now.diagonal, now.fieldMinX, now.fieldMaxX, now.fieldMinY, now.fieldMaxY, 0};
    DodgePlanner planner(fighter, lim_.lookAheadFrames, PERSON_MARGIN, lim_.minHoldFrames);
    indexSprites(before);
    if (!knowsSplits_) knowsSplits_ = sawSplit(*seen, before);

    // Everything seen, carried forward along its motion to where it should be now.
    double gy = PERSON_HOME_Y, gx = 0.5 * (now.fieldMinX + now.fieldMaxX);
    int target = -1, targetId = -1;
    double bestScore = 1e18, tx = 0, ty = 0, tvx = 0;
    const bool firstBoss = seen->stage == 15, finalBoss = seen->stage == 25;
    for (int k = 0; k < seen->spriteCount; ++k) {
      const SeenSprite& s = seen->sprites[k];
      double vx, vy;
      motion(s, before, &vx, &vy);
      const double qx = s.x + vx * lag, qy = s.y + vy * lag;
      if (!harmless(s, seen->stage)) planner.sweep(qx, qy, vx, vy, s.w / 2, s.h / 2, 0, 1.0, false, false);
      if (knowsSplits_ && s.look == LOOK_WANDERER && s.w >= PERSON_SPLIT_MIN_W &&
          fy - qy < PERSON_SPLIT_WATCH_PX && qy - fy < PERSON_SPLIT_WATCH_PX / 2)
        sweepPieces(&planner, qx, qy, s.w);
      double weight = 0;
      if (firstBoss) weight = s.look == LOOK_BOSS_CORE ? 1.0 : 0.0;
      else if (finalBoss && s.look == LOOK_BOSS_BODY) weight = s.darkened ? 0.0 : 1.0;
      else if (s.look == LOOK_ENEMY && qy >= -30 && qy <= fy - 50) weight = 1.0;
      else if (s.look == LOOK_WANDERER && qy >= -30 && qy <= fy - 50) weight = 3.0;
      if (weight <= 0) continue;
      if (finalBoss && target >= 0 && seen->sprites[target].look == LOOK_BOSS_BODY) continue;
      double score = (std::fabs(qx - fx) + 0.5 * std::fabs(fy - qy)) * weight;
      if (finalBoss && s.look == LOOK_BOSS_BODY) score = -1;  // the boss before its wanderers
      if (score < bestScore) {
        bestScore = score;
        target = k;
        targetId = s.id;
        tx = qx;
        ty = qy;
        tvx = vx;
      }
    }
    if (target >= 0) {
      const SeenSprite& s = seen->sprites[target];
      double y = ty + s.h / 2 + PERSON_SHOT_GAP;
      gy = y < PERSON_HIGHEST_Y ? PERSON_HIGHEST_Y : y > PERSON_HOME_Y ? PERSON_HOME_Y : y;
      double x = tx;
      if (s.look == LOOK_BOSS_CORE) {
        if (!lim_.predictsCircling || !leadCore(s, lag, fy, &x)) x = s.x;  // the novice aims where it sees the core
      } else {
        double flight = (fy - PLAN_FIGHTER_HALF_H - ty) / 5.0;  // the front shot climbs 5 pixels a frame
        flight = flight < 0 ? 0 : flight > 30 ? 30 : flight;
        x = tx + tvx * flight;
      }
      gx = x;
    }

    // Items: falling 2 pixels a frame; the novice minds only the ones close by.
    double bestItem = 0;
    for (int k = 0; k < seen->itemCount; ++k) {
      const SeenItem& it = seen->items[k];
      const double iy = it.y + 2.0 * lag;
      if (lim_.itemReachPx >= 0 && std::hypot(it.x - fx, iy - fy) > lim_.itemReachPx) continue;
      if (it.worth < 0) planner.sweep(it.x, iy, 0, 2, it.w / 2, it.h / 2, 0, -it.worth / 10.0, false, false);
      else if (it.worth > 0) planner.sweep(it.x, iy, 0, 2, it.w / 2, it.h / 2, 0, it.worth, true, false);
      if (it.worth <= 0 || iy > fy) continue;
      double t = (fy - iy) / 2.0;
      if (t > 90 || std::fabs(it.x - fx) > speed * t + 10) continue;
      double score = it.worth / (t + 10);
      if (score > bestItem) {
        bestItem = score;
        gx = it.x;
        targetId = -2 - it.id;
      }
    }

    // The hand is not exact: an error on the x steered to, drawn anew for a new
    // goal. It stays until the player sees his shots pass beside the target for
    // aimCorrectFrames, and then he corrects it (most of it).
    if (targetId != aimId_) {
      aimError_ = rng_.normal() * lim_.aimErrorPx;
      aimId_ = targetId;
      missFrames_ = 0;
    } else if (targetId >= 0 && target >= 0) {
      const double halfW = seen->sprites[target].w / 2;
      // Standing where he aims (not still on his way), he sees whether the shots pass beside.
      const bool standing = std::fabs(fx - (gx + aimError_)) <= 2 * speed;
      if (standing) missFrames_ = std::fabs(fx - gx) > halfW ? missFrames_ + planFrames() : 0;
      if (missFrames_ >= lim_.aimCorrectFrames) {
        aimError_ *= PERSON_AIM_CORRECTED;
        missFrames_ = 0;
      }
    }
    gx += aimError_;

    int moveFrames = 0;
    const int d = planner.best(gx, gy, &moveFrames);
    uint32_t move = 0;
    if (PLAN_DX[d] < 0) move |= VIEW_LEFT;
    if (PLAN_DX[d] > 0) move |= VIEW_RIGHT;
    if (PLAN_DY[d] < 0) move |= VIEW_UP;
    if (PLAN_DY[d] > 0) move |= VIEW_DOWN;
    // The plan (a direction held some frames, then standing) holds until the
    // next one; a new direction reaches the hand up to timingJitterFrames late,
    // the old one going on meanwhile.
    hold_ = planFrames() - 1;
    lateFrames_ = 0;
    lateMove_ = move;
    lateLen_ = move ? moveFrames : 0;
    if (move != heldMove_ && lim_.timingJitterFrames > 0)
      lateFrames_ = static_cast<int>(rng_.next() % static_cast<uint64_t>(lim_.timingJitterFrames + 1));
    lateFrames_ += 1;  // press() below takes the first step
    return VIEW_FIRE | press();
  }

  // What the hand holds this frame: the old direction while the new one is
  // late, then the new one for its frames, then nothing (standing).
  uint32_t press() {
    if (lateFrames_ > 0) {
      if (--lateFrames_ > 0) return heldMove_;
      heldMove_ = lateMove_;
      moveLeft_ = lateLen_;
    }
    if (moveLeft_ > 0) {
      --moveLeft_;
      return heldMove_;
    }
    heldMove_ = 0;
    return 0;
  }

  PersonLimits lim_;
  char route_;
  PersonRandom rng_;
  ScreenView history_[PERSON_HISTORY];
  uint32_t moves_[PERSON_HISTORY] = {};
  int where_[VIEW_MAX_SPRITES];
  struct Judged {
    uint64_t seenAt = 0;  // when it was last judged (seen_); unseen for a while, it is a new thing
    int look = -1, picture = -1;
    double factor = 1.0;  // judged speed / true speed
  };
  Judged judged_[VIEW_MAX_SPRITES];
  uint64_t seen_ = 0;
  uint32_t last_ = 0;
  int menuWait_ = 0;
  int hold_ = 0;
  uint32_t heldMove_ = 0;
  int aimId_ = -1000;
  int missFrames_ = 0;     // frames its shots were seen passing beside the target
  uint32_t lateMove_ = 0;  // the move decided, not yet in the hand
  int lateLen_ = 0;        // and the frames it is to be held
  int lateFrames_ = 0;     // frames until it is (1: this frame)
  int moveLeft_ = 0;       // frames the direction in the hand is still held
  double aimError_ = 0;
  bool knowsSplits_ = lim_.foreseesSplits;  // has seen (or knew) that the medium and large wanderers split
};

}  // namespace sim
