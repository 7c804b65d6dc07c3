// The background, drawn first every frame: a falling star field (the whole screen
// outside play, the play field during it) and the backdrop of the current area: a
// large dim body receding from stage to stage in area 1, slowly spinning dark
// debris drifting down in area 2.
#include "view/background.h"

#include <cmath>
#include <cstdlib>

#include "enemy/stage_file.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "view/assets.h"

Star screenStars[STAR_COUNT];
Star fieldStars[STAR_COUNT];
BackgroundObject bgObjects[BG_OBJECT_COUNT];

namespace {

constexpr int32_t SCREEN_W = 1280, SCREEN_H = 720;
constexpr int32_t FIELD_LEFT = 320, FIELD_RIGHT = 960, FIELD_W = 640;
constexpr double STAR_REENTRY_Y = -10.0;  // a star below the screen comes back just above it
constexpr int STAR_CLASSES = 20;          // a star's behaviour follows its index mod 20

// How a class of stars moves and looks; s is the scroll speed.
struct StarMotion {
  double stepPerSpeed;    // y step per frame = stepPerSpeed x s
  double lengthPerSpeed;  // streak length = lengthPerSpeed x s + fixedLength
  double fixedLength;
  bool twinkles;          // a new colour every frame
};
constexpr StarMotion STAR_MOTIONS[7] = {
    {2, 1, 0, false},   // k 0
    {4, 2, 0, false},   // k 1
    {6, 3, 0, false},   // k 2
    {8, 4, 0, false},   // k 3
    {10, 20, 0, false}, // k 4: the fastest, long streaks
    {0, 0, 0, true},    // k 5: still, twinkling
    {0, 0, 1, false},   // k 6..19: still dots
};

constexpr int32_t BACKDROP_TINT = 64;      // the area-1 body is drawn dim
constexpr int32_t SINK_PER_PIXEL = 1000;   // the backdrop sinks a pixel every 1000 frames

constexpr int32_t DEBRIS_FIRST_IMAGE = 5;  // enemy images 5 and 6 serve as debris
constexpr int32_t DEBRIS_SPAWN_Y_RANGE = 670;
constexpr int32_t DEBRIS_TARGET_RANGE = 300;
constexpr int32_t DEBRIS_TINT_BASE = 16;   // very dark; later entries slightly lighter
constexpr double DEBRIS_RESPAWN_HEIGHTS = 1.5;  // a fragment comes back this many heights above the top
constexpr double DEBRIS_DIVE_DEPTH = 770;       // below the bottom edge, as the dive goals are

int32_t area() { return stageNo / 10; }

void scatter(Star* layer, int xRange, int xLeft) {
  for (int i = 0; i < STAR_COUNT; ++i) {
    Star& s = layer[i];
    s.x = std::rand() % xRange + xLeft;
    s.y = std::rand() % SCREEN_H;
    s.colour = starColours[std::rand() % STAR_COLOUR_COUNT];
  }
}

void setUpBackdrop(BackgroundObject& o) {
  int32_t n = stageNo % 10;  // the stage within the area, 1..5
  if (n < 1) {
    dbgPrint("drawBackground: stage number without a stage in its area, backdrop drawn at full size\n");
    n = 1;
  }
  o.used = 1;
  o.image = imgBackdrop;
  gfxImageSize(o.image, &o.w, &o.h);
  o.sink = 0;
  o.drawW = o.w / n;
  o.drawH = o.h / n;
  o.left = SCREEN_W / 2 - o.drawW * 0.5;  // centred, only its top quarter shows
  o.top = SCREEN_H - o.drawH * 0.25;
}

void drawBackdrop(double wx, double wy) {
  BackgroundObject& o = bgObjects[0];
  if (o.used == 0) setUpBackdrop(o);
  if (o.w > 0 && o.h > 0) {  // an image that failed to load has no size and nothing to draw
    const int32_t sinkPx = o.sink / SINK_PER_PIXEL;
    gfxSetTint(BACKDROP_TINT, BACKDROP_TINT, BACKDROP_TINT);
    gfxDrawImagePartStretched(toInt(toInt(o.left) + wx), toInt(toInt(o.top + sinkPx) + wy),
                              toInt(toInt(o.left + o.drawW) + wx), toInt(toInt(o.top + o.drawH + sinkPx) + wy), 0, 0,
                              o.w, o.h, o.image, 1);
    gfxSetTint(255, 255, 255);
  }
  if (o.drawW * 0.5 >= o.sink / SINK_PER_PIXEL) o.sink += 1;
}

void drawStars(Star* layer, double s, double wx, double wy) {
  for (int i = 0; i < STAR_COUNT; ++i) {
    Star& star = layer[i];
    const int k = i % STAR_CLASSES;
    const StarMotion& m = STAR_MOTIONS[k < 6 ? k : 6];
    star.y += m.stepPerSpeed * s;
    if (m.twinkles) star.colour = starColours[std::rand() % STAR_COLOUR_COUNT];
    const double length = m.lengthPerSpeed * s + m.fixedLength;
    gfxLine(toInt(toInt(star.x) + wx), toInt(toInt(star.y) + wy), toInt(toInt(star.x + 1) + wx),
            toInt(toInt(star.y + length) + wy), star.colour, 1.0);
    if (star.y > SCREEN_H) star.y = STAR_REENTRY_Y;
  }
}

// The dive goal of a fragment, kept sound whatever the goal picker returns: a goal
// that is not a number, or that would not carry the fragment off the bottom, would
// leave it hanging in the field for ever.
void aimDebris(BackgroundObject& o) {
  const DiveTarget t = pickDiveTarget(DEBRIS_TARGET_RANGE, o.x, o.w, o.h);
  o.targetX = std::isfinite(t.x) ? t.x : o.x;
  o.targetY = t.y;
  if (!std::isfinite(t.y) || t.y <= SCREEN_H + o.h) o.targetY = o.h + DEBRIS_DIVE_DEPTH;
}

void setUpDebris(BackgroundObject& o) {
  o.used = 1;
  o.image = imgEnemy[DEBRIS_FIRST_IMAGE + randUpTo(1)];
  gfxImageSize(o.image, &o.w, &o.h);
  o.x = randUpTo(FIELD_W - o.w) + FIELD_LEFT + o.w;
  o.y = randUpTo(DEBRIS_SPAWN_Y_RANGE);
  o.speed = randUpTo(4) + 1;
  o.angle = degToRad(randUpTo(359) + 1);
  o.spin = degToRad(randUpTo(4) - 2);
  aimDebris(o);
}

bool debrisLeftField(const BackgroundObject& o) {
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) return true;
  return o.x <= FIELD_LEFT - o.w || o.x >= FIELD_RIGHT + o.w || o.y >= SCREEN_H + o.h;
}

void drawDebris(double wx, double wy) {
  if (bgObjects[0].used == 0) {
    // First play frame of the stage: set up, draw nothing yet.
    for (auto& o : bgObjects)
      if (o.used != 1) setUpDebris(o);
    return;
  }
  for (int i = 0; i < BG_OBJECT_COUNT; ++i) {
    BackgroundObject& o = bgObjects[i];
    if (o.used != 1) continue;
    o.angle += o.spin;
    const double d = std::atan2(o.targetY - o.y, o.targetX - o.x);
    o.x += std::cos(d) * o.speed;
    o.y += std::sin(d) * o.speed;
    if (o.w > 0 && o.h > 0) {
      const int t = i / 2 + DEBRIS_TINT_BASE;
      gfxSetTint(t, t, t);
      gfxDrawImagePartRotated(toInt(toInt(o.x) + wx), toInt(toInt(o.y) + wy), 0, 0, o.w, o.h, 1.0, o.angle, o.image,
                              1, i % 2, 0);
      gfxSetTint(255, 255, 255);
    }
    if (debrisLeftField(o)) {
      o.x = randUpTo(FIELD_W) + FIELD_LEFT;
      o.y = -DEBRIS_RESPAWN_HEIGHTS * o.h;
      aimDebris(o);
    }
  }
}

}  // namespace

bool isPlayState(int32_t state) {
  return state == STATE_STAGE || state == STATE_GAME_OVER || state == STATE_STAGE_CLEAR ||
         state == STATE_WEAPON_CHOICE || state == STATE_BOSS_STAGE || state == STATE_ENDING;
}

void initStars() {
  if (screenStars[0].colour == 0) scatter(screenStars, SCREEN_W, 0);
  if (fieldStars[0].colour == 0) scatter(fieldStars, FIELD_W, FIELD_LEFT);
  scrollSpeed = 1;
}

void drawBackground(double speed) {
  const bool play = isPlayState(gameState);
  const double wx = worldOffsetX();
  const double wy = worldOffsetY();
  if (play && area() == 1) drawBackdrop(wx, wy);
  drawStars(play ? fieldStars : screenStars, speed, wx, wy);
  if (play && area() == 2) drawDebris(wx, wy);
}

void resetBackground() {
  for (auto& o : bgObjects) o = {};
}
void resetStars() {
  for (auto& s : screenStars) s = {};
  for (auto& s : fieldStars) s = {};
}
