// Enemy drawing: which frame of the strip is shown, where, at what size and in
// what colour; the one-frame hit feedback; the pass order; the final fade.
#include <vector>

#include "enemy/bosses.h"
#include "enemy/enemy_drawing.h"
#include "enemy/enemy_table.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "support/test_support.h"
#include "view/assets.h"

namespace {

EnemySlot& entry(int slot, int32_t kind, int32_t type, int32_t frames, double x, double y) {
  EnemySlot& e = enemies[slot];
  e.kind = kind;
  e.type = type;
  // The modulo keeps the index inside the enemy picture table for any type number.
  e.image = imgEnemy[type % ENEMY_IMAGE_COUNT];
  e.frames = frames;
  // Every entry gets 48 x 40 frames, so the source x of frame k is 48 * k.
  e.frameW = 48;
  e.frameH = 40;
  e.x = x;
  e.y = y;
  e.alpha = 255;
  // Projectiles start in flight and everything else in the sway.
  e.state = kind == KIND_PROJECTILE ? ENEMY_FLIGHT : ENEMY_SWAY;
  return e;
}

std::vector<HlDraw> sprites() {
  // Keeps only the sprite draws: a[0] and a[1] hold the position, a[2] to a[5] the source
  // rectangle, a[6] the image, d[0] the scale and d[1] the angle.
  std::vector<HlDraw> out;
  for (const HlDraw& d : hlDraws())
    if (d.op == "gfxDrawImagePartRotated") out.push_back(d);
  return out;
}

class EnemyDrawing : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    stageNo = 11;
  }
};

TEST_F(EnemyDrawing, FrameOfTheStripByKindTypeAndStateFrame) {
  struct Case {
    int32_t kind, type, frames, stage, stateFrame, bossState;
    int32_t frame;  // index into the strip
  };
  // Two-frame targets of types 0, 1 and 4 flip every 10 frames, so frames 0 to 9 show frame 0, 10
  // to 19 frame 1 and 20 to 29 frame 0 again; types 8, 9 and 10 always show frame 1; a stage-25
  // boss in state 3 shows frame 1 from 30 to 119.
  const Case cases[] = {
      {KIND_TARGET, 0, 2, 11, 1, 0, 0},     {KIND_TARGET, 0, 2, 11, 9, 0, 0},
      {KIND_TARGET, 0, 2, 11, 10, 0, 1},    {KIND_TARGET, 1, 2, 11, 19, 0, 1},
      {KIND_TARGET, 4, 2, 11, 20, 0, 0},    {KIND_TARGET, 4, 2, 11, 35, 0, 1},
      {KIND_TARGET, 8, 2, 11, 1, 0, 1},     {KIND_TARGET, 9, 2, 11, 5, 0, 1},   // second frame always
      {KIND_TARGET, 10, 2, 11, 15, 0, 1},   {KIND_TARGET, 2, 1, 11, 5, 0, 0},
      {KIND_TARGET, 3, 1, 11, 15, 0, 0},    {KIND_WANDERER, 5, 1, 11, 5, 0, 0},
      {KIND_WANDERER, 0, 2, 11, 5, 0, 1},   // the animation is for targets only
      {KIND_BOSS, 0, 2, 25, 29, 3, 0},      {KIND_BOSS, 0, 2, 25, 30, 3, 1},
      {KIND_BOSS, 0, 2, 25, 119, 3, 1},     {KIND_BOSS, 0, 2, 25, 120, 3, 0},
      {KIND_BOSS, 0, 2, 25, 60, 2, 0},      {KIND_BOSS, 0, 1, 15, 60, 2, 0},
  };
  for (const Case& c : cases) {
    resetEnemyTable();
    hlClearRecords();
    stageNo = c.stage;
    stateFrame = c.stateFrame;
    EnemySlot& e = entry(0, c.kind, c.type, c.frames, 500, 300);
    if (c.kind == KIND_BOSS) e.state = c.bossState;
    drawEnemies();
    const auto s = sprites();
    ASSERT_EQ(1u, s.size()) << "kind " << c.kind << " type " << c.type;
    // The frame index shows up as the source x, 48 pixels per frame.
    EXPECT_EQ(c.frame * 48, s[0].a[2]) << "kind " << c.kind << " type " << c.type << " frame " << c.stateFrame;
    EXPECT_EQ(0, s[0].a[3]);
    EXPECT_EQ(48, s[0].a[4]);
    EXPECT_EQ(40, s[0].a[5]);
  }
}

TEST_F(EnemyDrawing, SpriteIsCentredScaledAndRotatedWithTheEnemyShake) {
  EnemySlot& e = entry(3, KIND_TARGET, 2, 1, 500.9, -20.7);
  e.angleRad = 1.25;
  shakes[SHAKE_ENEMIES][3].offsetX = 5;
  shakes[SHAKE_ENEMIES][3].offsetY = -10;
  drawEnemies();
  auto s = sprites();
  ASSERT_EQ(1u, s.size());
  // The position is the truncated x and y plus the enemy shake: 500.9 becomes 500 + 5 = 505, and
  // -20.7 becomes -20 - 10 = -30.
  EXPECT_EQ(505, s[0].a[0]);
  EXPECT_EQ(-30, s[0].a[1]);
  EXPECT_EQ(1.0, s[0].d[0]);
  EXPECT_EQ(1.25, s[0].d[1]);
  EXPECT_EQ(imgEnemy[2], s[0].a[6]);
  EXPECT_EQ(1, s[0].a[7]);  // transparent
  EXPECT_EQ(0, s[0].a[8]);
  EXPECT_EQ(0, s[0].a[9]);
  // While the whole field shakes, its offsets replace the enemy's own.
  shakes[SHAKE_WORLD][0].amplitude = 15;
  shakes[SHAKE_WORLD][0].offsetX = -15;
  shakes[SHAKE_WORLD][0].offsetY = 15;
  hlClearRecords();
  drawEnemies();
  s = sprites();
  ASSERT_EQ(1u, s.size());
  // The world offsets replace the enemy's own: 500 - 15 = 485 and -20 + 15 = -5.
  EXPECT_EQ(485, s[0].a[0]);
  EXPECT_EQ(-5, s[0].a[1]);
}

TEST_F(EnemyDrawing, SizeAndColourByScaleAndHit) {
  struct Case {
    int32_t kind;
    double scale;
    int32_t hitFlash;
    double drawnScale;
    int tint;  // red channel; green and blue below
    int greenBlue;
  };
  // Scale 0 is drawn at full size; a scale between 0 and 1 is drawn as it is, with the tint halved
  // to 128 grey; a hit draws full size in pure red whatever the scale.
  const Case cases[] = {
      {KIND_TARGET, 0, 0, 1.0, 255, 255},   {KIND_TARGET, 0.5, 0, 0.5, 128, 128},
      {KIND_TARGET, 0.5, 1, 1.0, 255, 0},   {KIND_TARGET, 1.0, 0, 1.0, 255, 255},
      {KIND_TARGET, 1.5, 0, 1.5, 255, 255}, {KIND_WANDERER, 0.5, 0, 0.5, 128, 128},
      {KIND_WANDERER, 0, 1, 1.0, 255, 0},   {KIND_BOSS, 0.0116, 0, 0.0116, 128, 128},
  };
  for (const Case& c : cases) {
    resetEnemyTable();
    hlClearRecords();
    EnemySlot& e = entry(0, c.kind, 2, 1, 640, 300);
    e.scale = c.scale;
    e.hitFlash = c.hitFlash;
    entry(1, KIND_TARGET, 2, 1, 700, 300);  // drawn after it: tint back to normal
    drawEnemies();
    const auto s = sprites();
    ASSERT_EQ(2u, s.size());
    const HlDraw& d = s[0];  // slot 0 comes first in either pass
    EXPECT_EQ(c.drawnScale, d.d[0]) << "scale " << c.scale << " flash " << c.hitFlash;
    EXPECT_EQ(c.tint, d.tintR);
    EXPECT_EQ(c.greenBlue, d.tintG);
    EXPECT_EQ(c.greenBlue, d.tintB);
    EXPECT_EQ(255, s[1].tintR);
    EXPECT_EQ(255, s[1].tintG);
    // The flash is cleared by the drawing that shows it.
    EXPECT_EQ(0, e.hitFlash);
  }
}

TEST_F(EnemyDrawing, RedTintLastsOneDrawing) {
  EnemySlot& e = entry(0, KIND_TARGET, 1, 2, 640, 300);
  e.hitFlash = 1;
  drawEnemies();
  // Of the two drawings, the first is red and the second normal, because the first cleared the
  // flag.
  drawEnemies();
  const auto s = sprites();
  ASSERT_EQ(2u, s.size());
  EXPECT_EQ(0, s[0].tintG);
  EXPECT_EQ(255, s[1].tintG);
}

TEST_F(EnemyDrawing, BlockedShotGlowsBlueUnderTheSprite) {
  struct Case {
    int32_t kind, type, stage;
    bool spriteDrawn;
    int cx, cy, r;
  };
  // Slot 0 is at (500, 200) with 100 x 60 frames; the tested entry at (640, 300) with 48 x 40.
  const Case cases[] = {
      {KIND_WANDERER, 5, 11, true, 643, 296, 17},
      {KIND_TARGET, 1, 11, true, 643, 296, 17},
      {KIND_BOSS, BOSS_SHIELD, 15, false, 503, 196, 32},  // a shield glows on the boss's body
      {KIND_BOSS, BOSS_SHIELD, 25, true, 643, 296, 17},
  };
  for (const Case& c : cases) {
    resetEnemyTable();
    hlClearRecords();
    stageNo = c.stage;
    // A hidden boss body in slot 0 gives the stage-15 shield glow its position and size.
    EnemySlot& body = entry(0, KIND_BOSS, 0, 1, 500, 200);
    body.frameW = 100;
    body.frameH = 60;
    body.hidden = 1;
    EnemySlot& e = entry(1, c.kind, c.type, 1, 640, 300);
    e.image = imgEnemy[1];
    e.hitFlash = 2;
    // Only the world offsets move the glow: 640 + 3 = 643 and 300 - 4 = 296.
    shakes[SHAKE_WORLD][0].offsetX = 3;  // used whatever the amplitude
    shakes[SHAKE_WORLD][0].offsetY = -4;
    drawEnemies();
    const auto& d = hlDraws();
    ASSERT_GE(d.size(), 1u);
    // The glow comes first, under the sprite, as an additive blue circle at full strength.
    EXPECT_EQ("gfxCircle", d[0].op);
    EXPECT_EQ(c.cx, d[0].a[0]) << "kind " << c.kind << " stage " << c.stage;
    EXPECT_EQ(c.cy, d[0].a[1]);
    EXPECT_EQ(c.r, d[0].a[2]);
    EXPECT_EQ(1, d[0].a[3]);
    EXPECT_EQ(gfxColor(0, 0, 255), d[0].colour);
    EXPECT_EQ(BLEND_ADD, d[0].blendMode);
    EXPECT_EQ(255, d[0].blendValue);
    // On stage 15 the shield draws its glow only, with no sprite of its own.
    EXPECT_EQ(c.spriteDrawn ? 2u : 1u, d.size());
    if (c.spriteDrawn) {
      EXPECT_EQ(BLEND_NONE, d[1].blendMode);
      EXPECT_EQ(1.0, d[1].d[0]);
    }
    // A hitFlash of 2 is cleared by drawing, the same as a red hit.
    EXPECT_EQ(0, e.hitFlash);
  }
}

TEST_F(EnemyDrawing, PassesDrawWanderersThenTargetsThenProjectiles) {
  entry(0, KIND_PROJECTILE, 0, 1, 400, 100).image = imgEnemyShot[0];
  entry(1, KIND_TARGET, 1, 2, 410, 100);
  entry(2, KIND_WANDERER, 5, 1, 420, 100);
  entry(3, KIND_BOSS, 0, 1, 430, 100).image = imgBoss[0];
  entry(4, KIND_WANDERER, 6, 1, 440, 100).hidden = 1;
  entry(5, KIND_PROJECTILE, 1, 1, 450, 100).hidden = 1;
  entry(6, KIND_TARGET, 2, 1, 460, 100).state = 0;
  // Drawing runs in passes: visible wanderers, then targets and bosses in slot order, then
  // projectiles in their own call; hidden and empty slots are skipped.
  drawEnemies();
  drawProjectiles();
  const auto s = sprites();
  ASSERT_EQ(4u, s.size());
  EXPECT_EQ(420, s[0].a[0]);
  EXPECT_EQ(410, s[1].a[0]);
  EXPECT_EQ(430, s[2].a[0]);
  EXPECT_EQ(400, s[3].a[0]);
}

TEST_F(EnemyDrawing, ProjectilesKeepTheirScaleWithoutTintOrFeedback) {
  struct Case {
    double scale;
  };
  // Even a scale of 0 is passed through unchanged for projectiles, unlike the full-size rule for
  // targets.
  for (const Case c : {Case{1.0}, Case{0.001}, Case{0.0}}) {
    resetEnemyTable();
    hlClearRecords();
    EnemySlot& p = entry(0, KIND_PROJECTILE, 0, 1, 600, 200);
    p.image = imgEnemyShot[2];
    p.frameW = 40;
    p.scale = c.scale;
    p.hitFlash = 1;
    p.angleRad = -2.0;
    drawEnemies();
    drawProjectiles();
    const auto s = sprites();
    ASSERT_EQ(1u, s.size());
    EXPECT_EQ(c.scale, s[0].d[0]);
    EXPECT_EQ(-2.0, s[0].d[1]);
    EXPECT_EQ(0, s[0].a[2]);
    EXPECT_EQ(255, s[0].tintG);
    // Projectiles leave hitFlash set, so no red frame ever shows.
    EXPECT_EQ(1, p.hitFlash);  // projectiles show no hit
  }
}

TEST_F(EnemyDrawing, WanderersFadeOutWhileTheFinalBossExplodes) {
  stageNo = 25;
  EnemySlot& boss = entry(0, KIND_BOSS, 0, 2, 640, 200);
  // With the stage-25 boss in this state, wanderers fade out.
  boss.state = 99;
  boss.hidden = 1;
  EnemySlot& w = entry(1, KIND_WANDERER, 5, 1, 500, 300);
  w.x = 123;
  w.hitFlash = 1;
  drawEnemies();  // a hit that frame shows red at full opacity
  auto s = sprites();
  ASSERT_EQ(1u, s.size());
  EXPECT_EQ(0, s[0].tintG);
  EXPECT_EQ(255, w.alpha);
  int drawn = 1;
  while (w.state != 0 && drawn < 200) {
    hlClearRecords();
    drawEnemies();
    s = sprites();
    ASSERT_EQ(1u, s.size());
    EXPECT_EQ(BLEND_ALPHA, s[0].blendMode);
    // Each drawing after the red one lowers the alpha by 4, giving 255, 251, ..., 3; after that
    // the wanderer is cleared.
    EXPECT_EQ(255 - 4 * (drawn - 1), s[0].blendValue);
    ++drawn;
  }
  EXPECT_EQ(65, drawn);  // 64 fading drawings after the red one
  EXPECT_EQ(0, w.state);
  EXPECT_EQ(123.0, w.x);  // only the state is cleared
  EXPECT_EQ(KIND_WANDERER, w.kind);
}

}  // namespace
