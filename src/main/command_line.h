// command_line.h: the program's options (--help, --version, --records, --lang ja|en,
// --record FILE, --replay FILE) and the program itself around them. Called by main(); the tests
// call it with argument lists on the headless kit. Without options the game runs
// exactly as gameMain; the options only add to it.
#pragma once

#include <string>

#include "view/game_texts.h"

enum CommandAction : int {
  COMMAND_PLAY = 0,  // the game (recording or playing back when a file is given)
  COMMAND_HELP,      // usage on stdout, status 0
  COMMAND_VERSION,   // name and version on stdout, status 0
  COMMAND_ERROR,     // a one-line message and the usage on stderr, status 2
  COMMAND_RECORDS,   // the records as a table on stdout, status 0 (1 when the file cannot be used)
};

struct CommandLine {
  CommandAction action = COMMAND_PLAY;
  std::string recordPath;  // --record FILE
  std::string replayPath;  // --replay FILE
  Language language = LANG_JA;  // --lang: what the screens say
  bool languageGiven = false;   // --lang was given (it beats the settings and the locale)
  std::string error;       // COMMAND_ERROR: the one-line message
};

constexpr int STATUS_OK = 0;
constexpr int STATUS_USAGE = 2;       // a bad option or a replay file refused: no window opened
constexpr int STATUS_FAILURE = 255;   // the kit did not start, or the window was closed

CommandLine parseCommandLine(int argc, const char* const* argv);
const char* usageText();
const char* versionText();  // "kakera <version>"

// The whole program: parse, answer --help and --version, refuse bad options and bad
// replay files before the window opens, read the player's settings, choose the
// language (--lang, else the settings, else the locale), then play. The process
// exit status.
int runProgram(int argc, const char* const* argv);
