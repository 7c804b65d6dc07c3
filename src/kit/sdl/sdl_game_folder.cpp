// The SDL adapter's game folder (the executable's, whatever the working folder)
// and the error report for a start that cannot go on: both work before kitInit.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"

void sdlSetDataRootFromBase() {
  if (char* base = SDL_GetBasePath()) {
    size_t n = std::strlen(base);
    if (n > 1 && base[n - 1] == '/') base[n - 1] = '\0';  // kitResolvePath adds its own
    kitSetDataRoot(base);
    SDL_free(base);
  } else {
    kitSetDataRoot(".");
  }
}

const char* kitGameFolder() {
  sdlSetDataRootFromBase();
  return kitDataRoot();
}

// The box is for players who started the game from a menu, with no terminal to
// read. Where no desktop can show it (no display, SDL's dummy video driver) SDL
// fails at once and stderr is all there is; with a display it waits for OK.
void kitShowError(const char* title, const char* text) {
  const std::string wrapped = kitWrapText(text, KIT_MESSAGE_COLUMNS);
  std::fprintf(stderr, "%s\n", wrapped.c_str());
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", wrapped.c_str(), nullptr);
}
