// Every module's reset, in one place, so a test or tool starts from a clean world.
#include "flow/world.h"

#include "enemy/bosses.h"
#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "flow/game_clock.h"
#include "flow/controls.h"
#include "flow/game_state.h"
#include "flow/options_screen.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "flow/stage_clear.h"
#include "main/frame_loop.h"
#include "main/frame_pacer.h"
#include "main/settings.h"
#include "main/records.h"
#include "player/player.h"
#include "player/shots.h"
#include "player/weapon_catalogue.h"
#include "player/weapon_choice.h"
#include "player/weapons.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/game_texts.h"
#include "view/popups.h"

void resetWorld() {
  resetFrameLoop();
  resetFramePacer();
  resetRecords();
  // The input record is zeroed, so a button still down at the next updateInput reads as a new
  // press (isPressed true), not as held, and starts with no lock-out.
  resetInput();
  resetGameStateModule();
  resetGameClock();
  // areaCursor goes back to 0, the upper route; games otherwise keep it.
  resetStageClear();
  // Every slot of all seven groups and every request word is cleared, so every offset reads 0
  // until a new request arrives.
  resetShakes();
  resetAssets();
  resetBackground();
  resetStars();
  resetPopups();
  resetEffects();
  resetPlayer();
  resetWeapons();
  resetShots();
  resetCatalogue();
  resetWeaponChoice();
  resetEnemyTable();
  resetEnemyCooldowns();
  resetBosses();
  resetContacts();
  resetRewards();
  resetTexts();
  resetControls();
  // This also clears optionsOffered, so optionsOnTitle returns false and draws no options line
  // until it is set again.
  resetOptionsScreen();
  resetSettings();
}
