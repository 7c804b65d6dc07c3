// Enemy drawing, after every update of the frame: wanderers first, then
// targets and boss entries, then the projectiles on top. A hit shows for
// exactly one drawing (red, or a blue glow for blocked shots); entries smaller
// than full size are drawn darkened, as if far away; when the final boss
// explodes the remaining wanderers fade out and free their slots.
#include "enemy/enemy_drawing.h"

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "flow/game_math.h"
#include "flow/game_state.h"
#include "flow/shake.h"
#include "kit/kit.h"
#include "main/frame_loop.h"

namespace {
constexpr int32_t STAGE_FIRST_BOSS = 15;
constexpr int32_t STAGE_FINAL_BOSS = 25;
constexpr int32_t FINAL_BOSS_ATTACK = 3;     // slot 0's state while the final boss attacks
constexpr int32_t FINAL_BOSS_EXPLODING = 99; // slot 0's state while it explodes
constexpr int32_t HIT_RED = 1, HIT_GLOW = 2;
constexpr int32_t ANIM_CYCLE_FRAMES = 20, ANIM_HALF_FRAMES = 10;
constexpr int32_t ATTACK_CYCLE_FRAMES = 120, ATTACK_LOOK_FROM = 30;
constexpr int32_t DARK = 128;
constexpr int32_t FADE_STEP = 4;
constexpr double GLOW_RADIUS_FACTOR = 0.25 * 0.8;

int32_t frameIndex(const EnemySlot& e) {
  int32_t f = e.frames - 1;
  if (e.kind == KIND_TARGET && (e.type == 0 || e.type == 1 || e.type == 4)) {
    f = stateFrame % ANIM_CYCLE_FRAMES < ANIM_HALF_FRAMES ? e.frames - 2 : e.frames - 1;
  } else if (e.kind == KIND_BOSS && stageNo == STAGE_FINAL_BOSS) {
    f = enemies[0].state == FINAL_BOSS_ATTACK && stateFrame % ATTACK_CYCLE_FRAMES >= ATTACK_LOOK_FROM ? e.frames - 1
                                                                                                     : e.frames - 2;
  }
  return f < 0 ? 0 : f;
}

void drawRotated(int32_t i, int32_t f, double s) {
  const EnemySlot& e = enemies[i];
  const int32_t cx = toInt(toInt(e.x) + objectOffsetX(SHAKE_ENEMIES, i));
  const int32_t cy = toInt(toInt(e.y) + objectOffsetY(SHAKE_ENEMIES, i));
  gfxDrawImagePartRotated(cx, cy, f * e.frameW, 0, e.frameW, e.frameH, s, e.angleRad, e.image, 1, 0, 0);
}

// The blue glow of a blocked shot, centred on entry g, sized by entry g.
void drawGlow(int32_t g) {
  const EnemySlot& e = enemies[g];
  gfxSetBlend(BLEND_ADD, 255);
  gfxCircle(toInt(toInt(e.x) + worldOffsetX()), toInt(toInt(e.y) + worldOffsetY()),
            toInt((e.frameW + e.frameH) * GLOW_RADIUS_FACTOR), gfxColor(0, 0, 255), 1, 1);
  gfxSetBlend(BLEND_NONE, 0);
}

void drawRed(int32_t i) {
  gfxSetTint(255, 0, 0);
  drawEnemySprite(i, 1);
  gfxSetTint(255, 255, 255);
  enemies[i].hitFlash = 0;
}

// Full size, or small and darkened.
void drawByScale(int32_t i) {
  const double s = enemies[i].scale;
  if (s == 0) {
    drawEnemySprite(i, 1);
  } else if (s < 1) {
    gfxSetTint(DARK, DARK, DARK);
    drawEnemySprite(i, s);
    gfxSetTint(255, 255, 255);
  } else {
    drawEnemySprite(i, s);
  }
}

void drawFading(int32_t i) {
  EnemySlot& e = enemies[i];
  gfxSetBlend(BLEND_ALPHA, e.alpha);
  drawEnemySprite(i, 1);
  gfxSetBlend(BLEND_NONE, 255);
  if (e.alpha < 1) {
    e.state = ENEMY_FREE;  // only the state: the slot keeps its other fields
  } else {
    e.alpha -= FADE_STEP;
    if (e.alpha < 1) e.state = ENEMY_FREE;
  }
}
}  // namespace

void drawEnemySprite(int32_t i, double scale) {
  if (i < 0 || i >= ENEMY_COUNT) return;
  drawRotated(i, frameIndex(enemies[i]), scale);
}

void drawEnemies() {
  const bool finalBossExploding = stageNo == STAGE_FINAL_BOSS && enemies[0].state == FINAL_BOSS_EXPLODING;
  // Pass 1: wanderers.
  for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
    EnemySlot& e = enemies[i];
    if (e.state == ENEMY_FREE || e.kind == KIND_TARGET || e.kind == KIND_PROJECTILE || e.kind == KIND_BOSS ||
        e.hidden == 1)
      continue;
    if (e.hitFlash == HIT_RED) {
      drawRed(i);
    } else if (e.hitFlash == HIT_GLOW) {
      drawGlow(i);
      drawEnemySprite(i, 1);
      e.hitFlash = 0;
    } else if (finalBossExploding) {
      drawFading(i);
    } else {
      drawByScale(i);
    }
  }
  // Pass 2: targets and boss entries.
  for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
    EnemySlot& e = enemies[i];
    if (e.state == ENEMY_FREE || e.kind == KIND_PROJECTILE || e.kind == KIND_WANDERER || e.hidden == 1) continue;
    if (e.hitFlash == HIT_RED) {
      drawRed(i);
    } else if (e.hitFlash == HIT_GLOW) {
      if (e.type == BOSS_SHIELD && stageNo == STAGE_FIRST_BOSS) {
        drawGlow(0);  // a shield zone glows on the boss's body and is not drawn itself
      } else {
        drawGlow(i);
        drawEnemySprite(i, 1);
      }
      e.hitFlash = 0;
    } else {
      drawByScale(i);
    }
  }
}

void drawProjectiles() {
  for (int32_t i = 0; i < ENEMY_COUNT; ++i) {
    const EnemySlot& e = enemies[i];
    if (e.state == ENEMY_FREE || e.hidden == 1 || e.kind != KIND_PROJECTILE) continue;
    drawRotated(i, e.frames - 1 < 0 ? 0 : e.frames - 1, e.scale);
  }
}
