// The program's options and the program around them.
#include "main/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/data_check.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/records.h"
#include "main/replay.h"
#include "main/settings.h"
#include "flow/options_screen.h"
#include "kit/kit.h"

#ifndef KAKERA_VERSION
// Without a build-supplied definition, versionText reports "kakera unknown". Any definition must
// be a string literal, because versionText joins it to "kakera " at compile time.
#define KAKERA_VERSION "unknown"
#endif

namespace {

// This text goes to stdout for --help and to stderr after every one-line error message. usageText
// hands back the same pointer.
constexpr const char* USAGE =
    "Usage: kakera [--lang ja|en] [--record FILE | --replay FILE]\n"
    "       kakera --records | --help | --version\n"
    "A vertical-scrolling shoot-'em-up against a 180-second clock.\n"
    "\n"
    "  --lang LANG    the language of the game's texts on every screen: ja\n"
    "                 (Japanese) or en (English); play is the same. Without it:\n"
    "                 the options screen's choice, else the locale (LC_ALL,\n"
    "                 LC_MESSAGES, LANG: ja... Japanese, another English, C or\n"
    "                 none the game's own Japanese)\n"
    "  --record FILE  play as usual and keep the game in FILE as a replay\n"
    "                 (written when the game is over, or when the program ends)\n"
    "  --replay FILE  play back the game recorded in FILE; hold F to play it four\n"
    "                 times as fast, Esc ends it\n"
    "  --records      show the best game of each route (time left, date, the\n"
    "                 seconds each stage took) and exit\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Keys: arrows move, C shoots and confirms, Space starts and pauses, Esc quits,\n"
    "F11 or Alt+Enter switches to full screen, M mutes. S on the title opens the\n"
    "options (language, volumes, full screen, keys and pad buttons), kept in\n"
    "$XDG_CONFIG_HOME/kakera/settings.conf (else ~/.config/kakera/). On the title,\n"
    "D (pad RB) and Q (pad LT) watch the best game of the upper and the lower route.\n"
    "\n"
    "A game that reaches its ending with more time left than its route's record\n"
    "becomes the record, replay and all, in $XDG_DATA_HOME/kakera (else\n"
    "~/.local/share/kakera). See kakera(6).\n";

// "--name VALUE" or "--name=VALUE": true when arg is that option; the value (or an
// error saying the option needs `what`) goes to *value.
bool takeValue(const char* name, const char* what, int argc, const char* const* argv, int* i, std::string* value,
               CommandLine* cl) {
  const char* arg = argv[*i];
  const size_t n = std::strlen(name);
  // The character after the name must be the end of the argument or '=', so a longer option never
  // matches a shorter name. For example, "--recordx" is not "--record", while "--record=a.rep"
  // matches with the value "a.rep".
  if (std::strncmp(arg, name, n) != 0 || (arg[n] != 0 && arg[n] != '=')) return false;
  if (arg[n] == '=') {
    *value = arg + n + 1;
  } else if (*i + 1 < argc) {
    *value = argv[++*i];
  } else {
    // When the option is the last argument, the value is left empty so that the check below
    // reports it as missing.
    value->clear();
  }
  // Only the first error is kept. An empty value such as "--lang=" counts as missing. The function
  // still returns true, so the caller does not go on to report an unknown option.
  if (value->empty() && cl->action != COMMAND_ERROR) {
    cl->action = COMMAND_ERROR;
    cl->error = std::string("option '") + name + "' needs " + what;
  }
  return true;
}

}  // namespace

const char* usageText() { return USAGE; }
const char* versionText() { return "kakera " KAKERA_VERSION; }

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  bool help = false, version = false, showRecords = false;
  std::string lang;
  // Parsing stops at the first error, so later arguments are never examined.
  for (int i = 1; i < argc && cl.action != COMMAND_ERROR; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      version = true;
    } else if (std::strcmp(arg, "--records") == 0) {
      showRecords = true;
    } else if (takeValue("--record", "a FILE", argc, argv, &i, &cl.recordPath, &cl) ||
               takeValue("--replay", "a FILE", argc, argv, &i, &cl.replayPath, &cl)) {
    } else if (takeValue("--lang", "ja or en", argc, argv, &i, &lang, &cl)) {
      // A negative result means the text names no known language.
      const int parsed = parseLanguage(lang.c_str());
      if (parsed >= 0) {
        cl.language = static_cast<Language>(parsed);
        cl.languageGiven = true;
      } else if (cl.action != COMMAND_ERROR) {
        cl.action = COMMAND_ERROR;
        cl.error = "option '--lang' takes ja or en, not '" + lang + "'";
      }
    } else if (arg[0] == '-') {
      cl.action = COMMAND_ERROR;
      cl.error = std::string("unknown option '") + arg + "'";
    } else {
      cl.action = COMMAND_ERROR;
      cl.error = std::string("unexpected argument '") + arg + "'";
    }
  }
  // An error wins over everything else, so "--help --bogus" prints the error and the usage with
  // status 2, not the help.
  if (cl.action == COMMAND_ERROR) return cl;
  // The order here is help, then version, then records. Any of these also skips the record/replay
  // conflict: "--help --record a --replay b" shows help.
  if (help) cl.action = COMMAND_HELP;
  else if (version) cl.action = COMMAND_VERSION;
  else if (showRecords) cl.action = COMMAND_RECORDS;
  else if (!cl.recordPath.empty() && !cl.replayPath.empty()) {
    cl.action = COMMAND_ERROR;
    cl.error = "--record and --replay cannot be used together";
  }
  return cl;
}

int runProgram(int argc, const char* const* argv) {
  const CommandLine cl = parseCommandLine(argc, argv);
  switch (cl.action) {
    case COMMAND_HELP: std::fputs(USAGE, stdout); return STATUS_OK;
    case COMMAND_VERSION: std::printf("%s\n", versionText()); return STATUS_OK;
    case COMMAND_RECORDS: return printRecords();
    case COMMAND_ERROR: std::fprintf(stderr, "kakera: %s\n%s", cl.error.c_str(), USAGE); return STATUS_USAGE;
    case COMMAND_PLAY: break;
  }
  // The player's settings, then the language: before the window's caption and the
  // first message. A recorded or played-back game keeps its controls out of reach:
  // the options screen reads keys the replay does not keep.
  loadSettings();
  // -1 marks that no --lang was given. The language is settled only after loadSettings, because
  // the settings can supply it.
  commandLineLanguage = cl.languageGiven ? cl.language : -1;
  textLanguage = languageInForce();
  startFullScreen = settings.fullScreen ? 1 : 0;
  applySettings();
  optionsOffered = cl.recordPath.empty() && cl.replayPath.empty();
  // The data check comes after the settings are read but before any window or session starts.
  if (checkGameData() != 0) return DATA_MISSING_STATUS;
  if (cl.recordPath.empty() && cl.replayPath.empty()) {
    const int status = gameMain() == EXIT_OK ? STATUS_OK : STATUS_FAILURE;
    // A stop signal overrides the game's own status: the exit status becomes the base plus the
    // signal number.
    return sysStopSignal() != 0 ? STATUS_SIGNAL_BASE + sysStopSignal() : status;
  }

  // Everything that can be refused is refused here, before the window opens.
  static Replay replay;  // lives as long as the playback
  SessionOptions options;
  if (!cl.replayPath.empty()) {
    std::string err;
    if (!readReplay(cl.replayPath, &replay, &err)) {
      std::fprintf(stderr, "kakera: %s\n", err.c_str());
      return STATUS_USAGE;
    }
    // A replay that reads correctly but has a different version is still refused before the window
    // opens.
    if (replay.version != REPLAY_VERSION) {
      std::fprintf(stderr,
                   "kakera: %s: a version %d replay; the game plays version %d (convert it with\n"
                   "kakera-sim --input replay %s --record NEW)\n",
                   cl.replayPath.c_str(), replay.version, REPLAY_VERSION, cl.replayPath.c_str());
      return STATUS_USAGE;
    }
    options.playback = &replay;
  } else {
    std::string err;
    // Only the possibility of writing is checked here. The file itself is written when the game
    // ends.
    if (!canSaveReplay(cl.recordPath, &err)) {  // can the recording be written at all?
      std::fprintf(stderr, "kakera: %s\n", err.c_str());
      return STATUS_USAGE;
    }
    // This pointer refers into cl, which stays alive until runProgram returns, so it remains valid
    // for the whole session.
    options.recordPath = cl.recordPath.c_str();
    options.keepRecords = true;  // a recorded game still counts
  }
  return sessionExitStatus(runSession(options));
}
