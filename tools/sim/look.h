// look.h: copies what the frame just drew into a ScreenView (screen_view.h), the
// only input of the modelled players. It copies what a person sees: the screen
// showing, the sprites drawn in the play field (the ones not hidden and at least
// partly inside it) with their places and sizes, the items and their printed
// values, the fighter, the clock and the panels, the shop's cards and cursors.
// It leaves out what is not drawn: entries still waiting above the screen, the
// timers, hit points, speeds and states of the enemies, the random numbers.
#pragma once

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/stage_clear.h"
#include "player/player.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "screen_view.h"

namespace sim {

static_assert(VIEW_UP == BTN_UP && VIEW_DOWN == BTN_DOWN && VIEW_LEFT == BTN_LEFT && VIEW_RIGHT == BTN_RIGHT &&
                  VIEW_FIRE == BTN_3 && VIEW_START == BTN_10,
              "the modelled players press the game's buttons");
static_assert(VIEW_MAX_SPRITES >= ENEMY_COUNT && VIEW_MAX_ITEMS >= ITEM_COUNT && VIEW_MAX_CARDS >= OFFER_CARD_COUNT &&
                  VIEW_SLOTS == MAX_SLOTS,
              "a view holds everything a frame can draw");

constexpr double VIEW_FIELD_LEFT = 320, VIEW_FIELD_RIGHT = 960, VIEW_FIELD_TOP = 0, VIEW_FIELD_BOTTOM = 720;

inline void lookAtScreen(ScreenView* v) {
  v->screen = SCREEN_OTHER;
  v->acceptsInput = false;
  switch (gameState) {
    case STATE_TITLE:
      v->screen = SCREEN_TITLE;
      v->acceptsInput = stateFrame + 1 >= TITLE_ACCEPT_FRAMES;
      break;
    case STATE_STAGE:
    case STATE_BOSS_STAGE:
      v->screen = SCREEN_PLAY;
      v->acceptsInput = true;
      break;
    case STATE_WEAPON_CHOICE:
      v->screen = SCREEN_SHOP;
      v->acceptsInput = stateFrame >= AREA_SELECT_INPUT_FRAMES + 2 && offerCount > 0;
      break;
    case STATE_AREA_SELECT:
      v->screen = SCREEN_AREA_SELECT;
      v->acceptsInput = stateFrame >= AREA_SELECT_INPUT_FRAMES + 2;
      break;
    default:
      break;
  }
  v->stage = stageNo;
  v->fighterX = player.x;
  v->fighterY = player.y;
  v->fighterSpeed = player.speedX;
  v->diagonal = static_cast<double>(DIAGONAL_FACTOR);
  v->fieldMinX = PLAYER_MIN_X;
  v->fieldMaxX = PLAYER_MAX_X;
  v->fieldMinY = PLAYER_MIN_Y;
  v->fieldMaxY = PLAYER_MAX_Y;
  v->blinking = player.blinkFrames > 0;

  v->spriteCount = 0;
  if (v->screen == SCREEN_PLAY) {
    for (int i = 0; i < ENEMY_COUNT; ++i) {
      const EnemySlot& e = enemies[i];
      if (e.state == 0 || e.hidden == 1) continue;
      double w = e.hitW, h = e.hitH;
      if (e.kind == KIND_PROJECTILE && e.scale > 0 && e.scale < 1.0) {  // a growing shot, seen at its full size
        w = e.frameW;
        h = e.frameH;
      }
      if (e.x + w / 2 < VIEW_FIELD_LEFT || e.x - w / 2 > VIEW_FIELD_RIGHT || e.y + h / 2 < VIEW_FIELD_TOP ||
          e.y - h / 2 > VIEW_FIELD_BOTTOM)
        continue;
      int look = LOOK_ENEMY;
      if (e.kind == KIND_WANDERER) look = LOOK_WANDERER;
      else if (e.kind == KIND_PROJECTILE) look = LOOK_SHOT;
      else if (e.kind == KIND_BOSS)
        look = e.type == BOSS_CORE ? LOOK_BOSS_CORE : e.type == BOSS_SHIELD ? LOOK_BOSS_SHIELD : LOOK_BOSS_BODY;
      else if (e.kind != KIND_TARGET) continue;
      SeenSprite& s = v->sprites[v->spriteCount++];
      s = {i, look, e.image, e.x, e.y, w, h, e.scale > 0 && e.scale < 1.0};
    }
  }
  v->itemCount = 0;
  if (v->screen == SCREEN_PLAY)
    for (int k = 0; k < ITEM_COUNT; ++k) {
      const ItemSlot& it = items[k];
      if (!it.used) continue;
      double worth = isExpReward(it.reward) ? it.value / 200.0 : static_cast<double>(it.value);
      v->items[v->itemCount++] = {k, it.x, it.y, static_cast<double>(it.hitW), static_cast<double>(it.hitH), worth};
    }

  v->clockMs = remainingMs;
  v->exp = player.exp;
  for (int s = 0; s < VIEW_SLOTS; ++s) {
    bool used = player.slotUsed[s] == 1;
    v->slotWeapon[s] = used ? player.weaponId[s] : -1;
    v->slotLevel[s] = used ? player.weaponLevel[s] : 0;
  }
  v->cardCount = 0;
  if (v->screen == SCREEN_SHOP)
    for (int k = 0; k < OFFER_CARD_COUNT && k < offerCount; ++k) {
      const OfferCard& c = offerCards[k];
      v->cards[v->cardCount++] = {c.weaponId, -c.cost, c.state == OFFER_NEW};
    }
  v->cardCursor = cardCursor;
  v->choiceRow = choiceRow;
  v->areaCursor = areaCursor;
}

}  // namespace sim
