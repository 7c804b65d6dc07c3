// Program entry: the whole game runs in gameMain.
#include "main/frame_loop.h"

int main() {
  int status = gameMain();
  return status == EXIT_OK ? 0 : 255;
}
