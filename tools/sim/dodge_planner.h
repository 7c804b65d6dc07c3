// dodge_planner.h: how the simulator's players steer the fighter between danger
// and their goal. Every plan holds one of the eight directions for a while (or
// none), then stays; each moving box (an enemy, a shot, an item) is swept along
// its straight-line motion against every plan, and the plan with the least danger,
// the best items and the shortest way to the goal wins.
//
// The planner knows only what it is given: the fighter, the boxes and the goal.
// It reads no table of the game, so the autoplayer (which fills it from the
// tables) and the modelled players (which fill it from what they saw on the
// screen) share it.
#pragma once

#include <cmath>

namespace sim {

constexpr int PLAN_MAX_HORIZON = 30;     // the longest look-ahead any player uses
constexpr int PLAN_DIRS = 9;             // stay and the eight directions
constexpr int PLAN_DX[PLAN_DIRS] = {0, 0, 0, -1, 1, -1, 1, -1, 1};
constexpr int PLAN_DY[PLAN_DIRS] = {0, -1, 1, 0, 0, -1, -1, 1, 1};
constexpr double PLAN_FIGHTER_HALF_W = 8.0, PLAN_FIGHTER_HALF_H = 20.0;  // half of the 16 x 40 hit box

struct PlanFighter {
  double x, y;        // where the fighter is (or is believed to be)
  double speed;       // pixels a frame along an axis
  double diagonal;    // the factor of a diagonal step
  double minX, maxX, minY, maxY;
  int blink;          // frames of protection from enemies left
};

class DodgePlanner {
 public:
  // horizon: frames looked ahead (at most PLAN_MAX_HORIZON); margin: pixels of
  // safety added to every box; shortestMove: the fewest frames a move is held (a
  // player who keeps a direction at least that long plans no shorter step, or
  // it would count on stopping where its hand cannot).
  DodgePlanner(const PlanFighter& f, int horizon, double margin, int shortestMove = 1)
      : f_(f), h_(horizon), margin_(margin) {
    if (h_ > PLAN_MAX_HORIZON) h_ = PLAN_MAX_HORIZON;
    if (h_ < 1) h_ = 1;
    int lengths[4] = {2, 5, 10, h_};
    for (int& l : lengths) l = l < shortestMove ? shortestMove : l;
    n_ = 0;
    for (int d = 0; d < PLAN_DIRS; ++d) {
      int lengthCount = d == 0 ? 1 : 4;
      for (int l = 0; l < lengthCount; ++l) {
        double k = (PLAN_DX[d] != 0 && PLAN_DY[d] != 0) ? f.diagonal : 1.0;
        double x = f.x, y = f.y;
        x_[n_][0] = x;
        y_[n_][0] = y;
        for (int t = 1; t <= h_; ++t) {
          if (d != 0 && t <= lengths[l]) {
            x += PLAN_DX[d] * k * f.speed;
            y += PLAN_DY[d] * k * f.speed;
            if (x < f.minX) x = f.minX;
            if (x > f.maxX) x = f.maxX;
            if (y < f.minY) y = f.minY;
            if (y > f.maxY) y = f.maxY;
          }
          x_[n_][t] = x;
          y_[n_][t] = y;
        }
        dir_[n_] = d;
        len_[n_] = d == 0 ? h_ : lengths[l];
        danger_[n_] = bonus_[n_] = 0;
        ++n_;
      }
    }
  }

  // One box moving (vx, vy) a frame: the first frame of contact with each plan
  // weighs in as danger (sooner is worse) or, for a good item, as a bonus.
  // safeUntil: frames before it can touch; blinkProtects: the fighter's blink
  // after a collision protects from it (enemies, not items).
  void sweep(double qx, double qy, double vx, double vy, double halfW, double halfH, int safeUntil, double weight,
             bool good, bool blinkProtects) {
    const int H = h_;
    const double s = f_.speed;
    double reach = halfW + PLAN_FIGHTER_HALF_W + margin_ + (std::fabs(vx) + s) * H;
    if (std::fabs(qx - f_.x) > reach) return;
    double reachY = halfH + PLAN_FIGHTER_HALF_H + margin_ + (std::fabs(vy) + s) * H;
    if (std::fabs(qy - f_.y) > reachY) return;
    for (int p = 0; p < n_; ++p) {
      for (int t = 1; t <= H; ++t) {
        if (t < safeUntil || (blinkProtects && t < f_.blink)) continue;
        double ex = qx + vx * t, ey = qy + vy * t;
        if (std::fabs(ex - x_[p][t]) < halfW + PLAN_FIGHTER_HALF_W + margin_ &&
            std::fabs(ey - y_[p][t]) < halfH + PLAN_FIGHTER_HALF_H + margin_) {
          double w = static_cast<double>(H + 1 - t);
          if (good) bonus_[p] += weight * w;
          else danger_[p] += weight * w * w;
          break;
        }
      }
    }
  }

  // The direction (index into PLAN_DX/PLAN_DY) of the best plan toward (gx, gy).
  int best(double gx, double gy) const {
    int frames;
    return best(gx, gy, &frames);
  }

  // The same, and how many frames the plan holds the direction before it stays.
  int best(double gx, double gy, int* frames) const {
    const int H = h_;
    int bestPlan = 0;
    double bestCost = 1e300;
    for (int p = 0; p < n_; ++p) {
      double goal = 0;
      for (int t = 1; t <= H; ++t) goal += std::fabs(x_[p][t] - gx) + 0.5 * std::fabs(y_[p][t] - gy);
      goal /= H;
      double cost = danger_[p] * 1000.0 + goal - bonus_[p] * 20.0;
      if (cost < bestCost) {
        bestCost = cost;
        bestPlan = p;
      }
    }
    *frames = len_[bestPlan];
    return dir_[bestPlan];
  }

 private:
  static constexpr int PLANS = 1 + (PLAN_DIRS - 1) * 4;
  PlanFighter f_;
  int h_;
  double margin_;
  int n_ = 0;
  double x_[PLANS][PLAN_MAX_HORIZON + 1], y_[PLANS][PLAN_MAX_HORIZON + 1];
  int dir_[PLANS];
  int len_[PLANS];  // frames the direction is held
  double danger_[PLANS], bonus_[PLANS];
};

}  // namespace sim
