// Program entry: the whole game runs in gameMain.
#include "main/data_check.h"
#include "main/frame_loop.h"

int main() {
  if (checkGameData() != 0) return DATA_MISSING_STATUS;
  int status = gameMain();
  return status == EXIT_OK ? 0 : 255;
}
