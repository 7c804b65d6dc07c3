/*
 * Builds each test's starting point. freshWorld points the data and config folders at a scratch
 * directory of this process, resets the headless kit and the world, and makes the palette.
 * freshWorldWithAssets adds loadAssets and then clears the record, so a test sees only its own kit
 * calls. The other helpers press buttons through the kit pad and run whole frames.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "flow/input.h"
#include "flow/world.h"
#include "main/frame_loop.h"
#include "view/assets.h"

void freshWorld() {
  // The player's own records and settings are never a test's: the folders are the
  // process's own scratch ones.
  struct Scratch {
    std::string path = testing::TempDir() + "kakera-test-home-" + std::to_string(getpid());
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  // A function-local static, so all tests of the process share one folder, and its destructor
  // removes that folder at exit.
  static const Scratch home;
  const std::string& scratch = home.path;
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  hlReset();
  hlSetDataRoot(KAKERA_ASSETS);
  resetWorld();
  initPalette();
}

void freshWorldWithAssets() {
  freshWorld();
  loadAssets();
  hlClearRecords();
}

uint32_t kitMaskFor(uint32_t b) {
  uint32_t k = 0;
  if (b & BTN_UP) k |= PAD_UP;
  if (b & BTN_DOWN) k |= PAD_DOWN;
  if (b & BTN_LEFT) k |= PAD_LEFT;
  if (b & BTN_RIGHT) k |= PAD_RIGHT;
  // Bits above the four directions pass through as they are.
  k |= b & 0x3FF0u;  // buttons 1..10 share their bits
  return k;
}

void holdButtons(uint32_t gameButtons) { hlSetPad(kitMaskFor(gameButtons)); }

int stepFrames(int n) {
  for (int i = 0; i < n; ++i) {
    int r = runFrame();
    if (r != FRAME_GO_ON) return r;
  }
  return FRAME_GO_ON;
}

std::string fixturePath(const char* name) { return std::string(KAKERA_TEST_DATA) + "/" + name; }
