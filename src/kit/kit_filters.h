// kit_filters.h: filters the kit passes its readings through, so a game can be
// recorded and played back. The game's only inputs from the machine are the pad
// mask, the clock, the window's focus and the random numbers (seeded); with these
// filters a recorder sees every reading and a player answers every reading from
// a file. Both adapters implement kitSetFilters; the replay module installs them.
// Nothing else in the game uses this header.
#pragma once

#include <cstdint>

struct KitFilters {
  uint32_t (*pad)(uint32_t mask);    // inputPad1 returns pad(what the kit read)
  int32_t (*clock)(int32_t ms);      // clockMs returns clock(the kit's clock)
  int (*active)(int active);         // winIsActive returns active(the window's focus)
  int (*sleep)(int ms, int fastKey); // sysSleepMs sleeps sleep(ms, F held: 1) instead of ms
  int (*present)();                  // gfxPresent shows the frame only when present() says 1
  int (*draw)();                     // gfxClear: 1 draws the frame it starts, 0 leaves its drawing out
                                     //   (a frame that will not be shown costs no drawing)
};

void kitSetFilters(const KitFilters* filters);  // nullptr: the kit's own readings again
