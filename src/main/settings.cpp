// The player's settings and their file. The file is for people too: one setting a
// line, comments kept out of the way, names that say what they set. A line the
// game cannot use costs only its own setting.
#include "main/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/common/key_names.h"
#include "kit/common/player_files.h"
#include "kit/kit.h"

// Global read by applySettings and compared by saveSettings against what the file last held.
Settings settings;
// -1 means no language was given on the command line; chooseLanguage uses this value first only
// when it is LANG_JA or LANG_EN.
int32_t commandLineLanguage = -1;

namespace {
// A line over this is noted bad and skipped whole; the length is checked before trimming, so a
// trailing '\r' counts toward it.
constexpr size_t MAX_LINE_BYTES = 200;  // a longer line is not a setting

// What the file held when it was read (or last written), to write only changes;
// and whether a bad file must be kept aside before the first write over it.
struct SettingsFile {
  // Settings as parsed (a bad line leaves its setting at the default) or as last written, so an
  // unchanged save writes nothing.
  Settings held;
  bool exists = false;
  // Set when the file could not be read or had bad lines; cleared once the file has been moved
  // aside, so only the first save moves it.
  bool keepAside = false;
};
SettingsFile file;

// Strips spaces and tabs from both ends and '\r' from the end only, so a CRLF file reads like an
// LF one: "  music_volume = 5\r" becomes "music_volume = 5".
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// 0..10 written as plain digits; -1 for anything else.
int32_t parseLevel(const std::string& v) {
  // At most two digits, so "010" is refused while "07" gives 7; the range check against
  // VOLUME_LEVELS comes after the digits are summed.
  if (v.empty() || v.size() > 2) return -1;
  int32_t n = 0;
  for (char ch : v) {
    if (ch < '0' || ch > '9') return -1;
    n = n * 10 + (ch - '0');
  }
  return n <= VOLUME_LEVELS ? n : -1;
}

// An exact, case-sensitive match: "Yes" gives -1.
int32_t parseYesNo(const std::string& v) {
  for (const char* yes : {"yes", "true", "on", "1"})
    if (v == yes) return 1;
  for (const char* no : {"no", "false", "off", "0"})
    if (v == no) return 0;
  return -1;
}

// The default case covers every other refusal, an unknown key or button name among them.
const char* refusalWords(BindResult r) {
  switch (r) {
    case BIND_REFUSED_TITLE: return "is kept for the title screen";
    case BIND_REFUSED_MUTE: return "is the mute key";
    case BIND_REFUSED_FULL_SCREEN: return "switches full screen";
    default: return "is not a name the game knows";
  }
}

// One "name = value" line into *s; "" when taken, else why not. *action and *pad
// say which binding it set (action -1 for none).
std::string takeLine(const std::string& name, const std::string& value, Settings* s, int32_t* action, bool* pad) {
  *action = -1;
  if (name == "language") {
    if (value == "system") s->language = LANGUAGE_SYSTEM;
    else if (value == "ja") s->language = LANG_JA;
    else if (value == "en") s->language = LANG_EN;
    else return "language takes system, ja or en, not '" + value + "'";
    return "";
  }
  if (name == "music_volume" || name == "effects_volume") {
    const int32_t level = parseLevel(value);
    if (level < 0) return name + " takes 0 to 10, not '" + value + "'";
    (name == "music_volume" ? s->musicVolume : s->effectsVolume) = level;
    return "";
  }
  if (name == "full_screen") {
    const int32_t yes = parseYesNo(value);
    if (yes < 0) return "full_screen takes yes or no, not '" + value + "'";
    s->fullScreen = yes == 1;
    return "";
  }
  // Both are prefix tests: rfind from position 0 only matches at the start.
  const bool isKey = name.rfind("key_", 0) == 0, isPad = name.rfind("pad_", 0) == 0;
  if (isKey || isPad) {
    for (const ActionInfo& a : ACTIONS) {
      // The rest of the name after the 4-byte prefix must equal the action's word exactly, so
      // "key_jumpx" matches no action.
      if (name.compare(4, std::string::npos, a.word) != 0) continue;
      const int32_t code = isKey ? keyFromName(value.c_str()) : padButtonFromName(value.c_str());
      const BindResult refusal = bindingRefusal(isPad, code);
      // A refused value leaves that action's binding as it was.
      if (refusal != BIND_DONE) return name + ": '" + value + "' " + refusalWords(refusal);
      (isPad ? s->controls.pad : s->controls.key)[a.id] = code;
      *action = a.id;
      *pad = isPad;
      return "";
    }
  }
  // Also reached by a key_ or pad_ name whose action word is unknown.
  return "unknown setting '" + name + "'";
}

void noteBad(SettingsParse* p, int32_t line, const std::string& why) {
  if (p->badLines++ == 0) {
    p->firstBadLine = line;
    p->firstProblem = why;
  }
}
}  // namespace

SettingsParse parseSettings(const std::string& text) {
  SettingsParse p;
  // 0 means not set by any line, since line numbers start at 1.
  int32_t bindingLine[2][ACTION_COUNT] = {};  // line that set each key and pad binding
  size_t at = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;  // a byte-order mark from an editor
  for (int32_t lineNo = 1; at < text.size(); ++lineNo) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string raw = text.substr(at, end - at);
    // The last line needs no newline: at becomes text.size() + 1 and the loop ends.
    at = end + 1;
    if (raw.size() > MAX_LINE_BYTES) {
      noteBad(&p, lineNo, "a line longer than any setting");
      continue;
    }
    if (raw.find('\0') != std::string::npos) {
      noteBad(&p, lineNo, "not text");
      continue;
    }
    const std::string line = trim(raw);
    // Only a '#' at the line's start makes a comment; a '#' after a value stays part of the value.
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits, so a value may itself hold '='.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      noteBad(&p, lineNo, "not a 'name = value' line");
      continue;
    }
    int32_t action = -1;
    bool pad = false;
    // A setting given on two lines takes the later one's value.
    const std::string why = takeLine(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), &p.settings, &action, &pad);
    if (!why.empty()) noteBad(&p, lineNo, why);
    else if (action >= 0) bindingLine[pad ? 1 : 0][action] = lineNo;
  }
  // A key or button given to two actions: the later line loses, its action keeps
  // its default (or none, when that is taken too).
  for (int kind = 0; kind < 2; ++kind) {
    int32_t* table = kind == 1 ? p.settings.controls.pad : p.settings.controls.key;
    for (int32_t a = 0; a < ACTION_COUNT; ++a) {
      for (int32_t b = 0; b < ACTION_COUNT; ++b) {
        if (a == b || table[a] != table[b] || table[a] == 0 || bindingLine[kind][a] < bindingLine[kind][b]) continue;
        if (bindingLine[kind][a] == 0) continue;  // both defaults: cannot happen, but never loop
        noteBad(&p, bindingLine[kind][a],
                std::string(kind == 1 ? "pad_" : "key_") + ACTIONS[a].word + ": already bound to " + ACTIONS[b].word);
        const int32_t fallback = kind == 1 ? ACTIONS[a].defaultPad : ACTIONS[a].defaultKey;
        bool taken = false;
        // The fallback is checked against every other action, so a fallback already in use leaves
        // the action unbound (0).
        for (int32_t c = 0; c < ACTION_COUNT; ++c) taken = taken || (c != a && table[c] == fallback);
        table[a] = taken ? 0 : fallback;
        // Once undone, a counts as a default, so it wins against any later-bound action sharing
        // its new key.
        bindingLine[kind][a] = 0;
      }
    }
  }
  return p;
}

std::string formatSettings(const Settings& s) {
  std::string out =
      "# Kakera settings: one \"name = value\" a line; a line starting with # is a comment.\n"
      "# The game writes this file when its options screen changes something.\n\n"
      "# language: system (as the locale: LC_ALL, LC_MESSAGES, LANG), ja or en\n";
  out += std::string("language = ") +
         (s.language == LANG_JA ? "ja" : s.language == LANG_EN ? "en" : "system") + "\n\n";
  out += "# volumes: 0 (silent) to 10 (full)\n";
  out += "music_volume = " + std::to_string(s.musicVolume) + "\n";
  out += "effects_volume = " + std::to_string(s.effectsVolume) + "\n\n";
  out += "# full_screen: yes or no (F11 or Alt+Enter switch while playing)\n";
  out += std::string("full_screen = ") + (s.fullScreen ? "yes" : "no") + "\n\n";
  out += "# keys, by their place on the keyboard: A..Z, 0..9, Space, Return, Escape, Tab,\n"
         "# Up, Down, Left, Right, Left Shift, Right Ctrl, Keypad 8, F1..F12 (not F11) ...\n";
  for (const ActionInfo& a : ACTIONS) {
    // An unbound or unnamed code writes an empty value.
    const char* name = keyName(s.controls.key[a.id]);
    out += std::string("key_") + a.word + " = " + (name ? name : "") + "\n";
  }
  out += "\n# pad buttons: north, east, south, west, lb, rb, lt, rt, back, start, ls, rs,\n"
         "# dpad-up, dpad-down, dpad-left, dpad-right (the left stick always moves)\n";
  for (const ActionInfo& a : ACTIONS) {
    const char* name = padButtonName(s.controls.pad[a.id]);
    out += std::string("pad_") + a.word + " = " + (name ? name : "") + "\n";
  }
  return out;
}

Language chooseLanguage(int32_t commandLine, int32_t settingsLanguage, const char* lcAll, const char* lcMessages,
                        const char* lang) {
  // Order: command line, then the settings file, then the first non-empty of LC_ALL, LC_MESSAGES
  // and LANG, then languageOfLocale(nullptr).
  if (commandLine == LANG_JA || commandLine == LANG_EN) return static_cast<Language>(commandLine);
  if (settingsLanguage == LANG_JA || settingsLanguage == LANG_EN) return static_cast<Language>(settingsLanguage);
  for (const char* v : {lcAll, lcMessages, lang})
    if (v != nullptr && v[0] != '\0') return languageOfLocale(v);
  return languageOfLocale(nullptr);
}

Language languageInForce() {
  return chooseLanguage(commandLineLanguage, settings.language, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                        std::getenv("LANG"));
}

std::string settingsPath() {
  const std::string folder = playerConfigFolder();
  // Empty when there is no config folder; loadSettings then reads nothing and saveSettings
  // refuses.
  return folder.empty() ? "" : folder + "/" + SETTINGS_FILE_NAME;
}

void loadSettings() {
  // Both are reset first so a second load keeps nothing from the one before.
  settings = Settings{};
  file = SettingsFile{};
  const std::string path = settingsPath();
  if (path.empty()) return;
  std::string text, err;
  switch (readPlayerFile(path, SETTINGS_MAX_BYTES, &text, &err)) {
    // exists stays false, so saveSettings writes only once the settings differ from the defaults.
    case PLAYER_FILE_MISSING: return;
    case PLAYER_FILE_FAILED:
      dbgPrint(("Settings not read, the defaults are used: " + err).c_str());
      // Marked existing and kept aside, so the first save moves the unreadable file away instead
      // of writing over it.
      file.exists = file.keepAside = true;
      return;
    case PLAYER_FILE_READ: break;
  }
  const SettingsParse p = parseSettings(text);
  settings = p.settings;
  file.exists = true;
  file.held = p.settings;
  if (p.badLines > 0) {
    std::string line = "Settings: " + path + " line " + std::to_string(p.firstBadLine) + ": " + p.firstProblem;
    if (p.badLines > 1) line += " (and " + std::to_string(p.badLines - 1) + " more bad lines)";
    line += "; the defaults are used there";
    dbgPrint(line.c_str());
    // The player's file with its bad lines survives the first save, moved aside rather than
    // overwritten.
    file.keepAside = true;
  }
}

bool saveSettings() {
  // Nothing is written when settings match what the file holds, or, with no file, the defaults.
  if (file.exists ? settings == file.held : settings == Settings{}) return true;
  const std::string path = settingsPath();
  if (path.empty()) {
    dbgPrint("Settings not saved: no folder for them (neither XDG_CONFIG_HOME nor HOME is set)");
    return false;
  }
  std::string err;
  if (file.keepAside) {
    if (!keepPlayerFileAside(path, &err)) {
      dbgPrint(("Settings not saved: the unreadable file could not be kept aside: " + err).c_str());
      return false;
    }
    // Cleared only after the move succeeds, so a failed move is tried again on the next save.
    file.keepAside = false;
  }
  if (!writePlayerFile(path, formatSettings(settings), &err)) {
    dbgPrint(("Settings not saved: " + err).c_str());
    return false;
  }
  file.exists = true;
  // Now the file holds these settings, so the next unchanged save returns at once.
  file.held = settings;
  return true;
}

void applySettings() {
  // The global controls must be copied before applyControls, which takes them from there.
  controls = settings.controls;
  applyControls();
  sndSetMasterVolumes(settings.musicVolume, settings.effectsVolume);
}

void resetSettings() {
  settings = Settings{};
  // Unlike loadSettings, this also forgets the command-line language.
  commandLineLanguage = -1;
  file = SettingsFile{};
}
