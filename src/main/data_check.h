// data_check.h: the stop before the window opens when the game's data is not
// beside it (no image/, sound/ or text/ folder): a black window with empty stages
// would tell the player nothing. Called by main().
#pragma once

constexpr int DATA_MISSING_STATUS = 1;  // the process status of that stop
// Every folder the game reads beside the program, as the message, the manual and the
// README list them.
constexpr const char* GAME_FOLDERS_TEXT = "image/, sound/, text/, font/ and icon/";

// 0 when any of image/, sound/ and text/ is in the game folder; otherwise tells the
// player (stderr and a message box) which folder was searched and what to do, and
// returns DATA_MISSING_STATUS.
int checkGameData();
