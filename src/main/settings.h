// settings.h: what a player chooses and the game keeps between runs: the language,
// the music and effects volumes, full screen at start and the controls, in a
// settings.conf of plain "name = value" lines a person can edit, in the player's
// configuration folder. Read once at start by the program (command_line.cpp);
// written by the options screen, and only when something changed.
#pragma once

#include <cstdint>
#include <string>

#include "flow/controls.h"
#include "view/game_texts.h"

constexpr int32_t LANGUAGE_SYSTEM = -1;  // settings' language: follow the locale
constexpr int32_t VOLUME_LEVELS = 10;    // volumes are 0..10; 10 is the game's own loudness
constexpr size_t SETTINGS_MAX_BYTES = 64 * 1024;  // a bigger file is not a settings file
constexpr const char* SETTINGS_FILE_NAME = "settings.conf";

struct Settings {
  int32_t language = LANGUAGE_SYSTEM;     // LANGUAGE_SYSTEM, LANG_JA or LANG_EN
  int32_t musicVolume = VOLUME_LEVELS;    // 0..10
  int32_t effectsVolume = VOLUME_LEVELS;  // 0..10
  bool fullScreen = false;                // the window starts full screen
  Controls controls = defaultControls();
  bool operator==(const Settings&) const = default;
};

// What a settings text held: every good line sets its setting, every bad one
// (unknown name, bad value, a binding refused or taken twice) leaves its default.
struct SettingsParse {
  Settings settings;
  int32_t badLines = 0;
  int32_t firstBadLine = 0;  // 1-based
  std::string firstProblem;  // why that line was refused
};
SettingsParse parseSettings(const std::string& text);
std::string formatSettings(const Settings& s);  // the file's text, with a comment on each group

// The language in force: --lang (commandLine >= 0) beats the settings' language,
// which beats the locale (the first set of LC_ALL, LC_MESSAGES, LANG; see
// languageOfLocale).
Language chooseLanguage(int32_t commandLine, int32_t settingsLanguage, const char* lcAll, const char* lcMessages,
                        const char* lang);

extern Settings settings;  // in force
extern int32_t commandLineLanguage;  // --lang's Language, -1 when not given
Language languageInForce();  // chooseLanguage of --lang, the settings and the process's locale

std::string settingsPath();  // <config folder>/settings.conf; "" when no folder can be named
// Reads the file: a missing file is the defaults, silently; an unreadable or bad one
// gives one line naming the file (and the first bad line) on the log, defaults
// where it was bad, and is kept aside as settings.conf.bad before it is written over.
void loadSettings();
// Writes the settings in force when they differ from what the file holds (a player
// who changed nothing gets no file). False, with one line on the log, when it cannot.
bool saveSettings();
// The settings in force handed to the kit: controls, volumes (the language is the
// program's to choose, the full screen the start-up's).
void applySettings();
void resetSettings();  // defaults, nothing read (tests)
