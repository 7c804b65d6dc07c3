// The pause menu: the clock and the music stop and the menu is drawn once into
// the frame in which it opens; the frame loop then runs its modal loop.
#include "flow/pause_menu.h"

#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/text.h"

void openPause() {
  if (clockRunning == 1) pauseStartMs = clockMs();
  pauseState = 1;
  sndPlay(sePause, SND_ONCE, 1);
  sndStop(currentMusic);
  musicState = MUSIC_PAUSED;
  drawPauseMenu();
}

void drawPauseMenu() {
  gfxSetBlend(BLEND_ALPHA, 192);
  gfxRect(0, 340, 1280, 380, colWhite, 1, 1.0);
  gfxSetBlend(BLEND_NONE, 0);
  drawText(640, 360, colMaroon, colRed, font40, 1, gameText(TEXT_PAUSE), 0);

  gfxSetBlend(BLEND_ALPHA, 192);
  gfxRect(360, 420, 920, 580, colWhite, 1, 1.0);
  gfxSetBlend(BLEND_NONE, 0);
  gfxRect(360, 420, 920, 580, colMaroon, 0, 3.0);

  drawText(370, 430, colMaroon, colRed, font30, 0, gameText(TEXT_PAUSE_RESUME), 0);
  drawText(370, 470, colMaroon, colRed, font20, 0, gameText(TEXT_PAUSE_RESUME_KEYS), 0);
  drawText(370, 510, colMaroon, colRed, font30, 0, gameText(TEXT_PAUSE_TO_TITLE), 0);
  drawText(370, 550, colMaroon, colRed, font20, 0, gameText(TEXT_PAUSE_TO_TITLE_KEYS), 0);
}
