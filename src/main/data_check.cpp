// A single missing or broken file is the loaders' business (the game goes on and
// the log names the file); this stops only when all three data folders are absent.
#include "main/data_check.h"

#include <cstdio>

#include "kit/kit.h"
#include "view/game_texts.h"

namespace {
constexpr const char* DATA_FOLDERS[] = {"image", "sound", "text"};
constexpr int MESSAGE_SIZE = 2048;
}  // namespace

int checkGameData() {
  const char* gameFolder = kitGameFolder();  // also where the folders are looked for
  for (const char* folder : DATA_FOLDERS)
    if (kitFolderExists(folder) == 1) return 0;
  char text[MESSAGE_SIZE];
  std::snprintf(text, sizeof text,
                "Kakera cannot start: its data is missing.\n"
                "The folders %s belong beside the program. They were looked for in\n"
                "%s\n"
                "and none of image/, sound/ and text/ is there.\n"
                "Run the game from its build folder (make run, or build/kakera: the build copies the data "
                "beside the program), or reinstall it (make install) so that the data lies beside the program.",
                GAME_FOLDERS_TEXT, gameFolder);
  kitShowError(gameText(TEXT_WINDOW_TITLE), text);
  return DATA_MISSING_STATUS;
}
