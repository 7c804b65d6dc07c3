// The player's settings: the language rule (--lang, then the settings, then the
// locale), the settings file read line by line (a bad line costs only its own
// setting and is named with its line number; broken, cut-short and foreign files
// give the defaults), written back readable, written only when something changed,
// and a bad file kept aside before it is written over.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/common/key_names.h"
#include "main/settings.h"
#include "support/test_support.h"

namespace {

TEST(Settings, TheLanguageFollowsTheCommandLineThenTheSettingsThenTheLocale) {
  constexpr int32_t NONE = -1;
  struct Case {
    int32_t commandLine, settings;
    const char *lcAll, *lcMessages, *lang;
    Language expected;
  } cases[] = {
      // The locale alone: the first set of the three decides.
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "en_US.UTF-8", LANG_EN},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "ja_JP.UTF-8", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "de_DE.UTF-8", LANG_EN},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "ja", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "C", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "C.UTF-8", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, "POSIX", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, nullptr, nullptr, nullptr, LANG_JA},
      {NONE, LANGUAGE_SYSTEM, "", "", "", LANG_JA},
      {NONE, LANGUAGE_SYSTEM, "ja_JP.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", LANG_JA},  // LC_ALL first
      {NONE, LANGUAGE_SYSTEM, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", LANG_EN},
      {NONE, LANGUAGE_SYSTEM, "", "ja_JP.UTF-8", "en_US.UTF-8", LANG_JA},  // an empty one is not set
      {NONE, LANGUAGE_SYSTEM, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", LANG_EN},
      {NONE, LANGUAGE_SYSTEM, "C", nullptr, "en_US.UTF-8", LANG_JA},      // C set first: the game's own
      // The settings beat the locale; the command line beats both.
      {NONE, LANG_JA, nullptr, nullptr, "en_US.UTF-8", LANG_JA},
      {NONE, LANG_EN, "ja_JP.UTF-8", nullptr, nullptr, LANG_EN},
      {LANG_EN, LANG_JA, nullptr, nullptr, "ja_JP.UTF-8", LANG_EN},
      {LANG_JA, LANG_EN, "en_US.UTF-8", nullptr, nullptr, LANG_JA},
      {LANG_JA, LANGUAGE_SYSTEM, nullptr, nullptr, "en_US.UTF-8", LANG_JA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("lang ") + (c.lang ? c.lang : "(unset)") + " all " + (c.lcAll ? c.lcAll : "(unset)") +
                 " cl " + std::to_string(c.commandLine) + " settings " + std::to_string(c.settings));
    EXPECT_EQ(chooseLanguage(c.commandLine, c.settings, c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(Settings, AGoodFileSetsEverySettingAndReadsBackAsWritten) {
  const SettingsParse p = parseSettings(
      "\xEF\xBB\xBF# mine\n"
      "language = en\r\n"
      "  music_volume=3\n"
      "effects_volume =\t0\n"
      "full_screen = yes\n"
      "\n"
      "key_shoot = z\n"
      "key_up = W\n"
      "key_quit = Left Shift\n"
      "pad_shoot = west\n"
      "pad_hitboxes = south\n"
      "key_start = =\n");
  EXPECT_EQ(p.badLines, 0) << p.firstBadLine << ": " << p.firstProblem;
  const Settings& s = p.settings;
  EXPECT_EQ(s.language, LANG_EN);
  EXPECT_EQ(s.musicVolume, 3);
  EXPECT_EQ(s.effectsVolume, 0);
  EXPECT_TRUE(s.fullScreen);
  EXPECT_EQ(s.controls.key[ACTION_SHOOT], KEY_Z);
  EXPECT_EQ(s.controls.key[ACTION_UP], KEY_W);
  EXPECT_EQ(s.controls.key[ACTION_QUIT], 225);
  EXPECT_EQ(s.controls.key[ACTION_START], 46);
  EXPECT_EQ(s.controls.pad[ACTION_SHOOT], PADB_WEST);
  EXPECT_EQ(s.controls.pad[ACTION_HIT_BOXES], PADB_SOUTH);
  EXPECT_EQ(s.controls.key[ACTION_DOWN], KEY_DOWN) << "a setting not in the file keeps its default";

  // Written and read again: the same settings, and every setting has its line.
  const std::string text = formatSettings(s);
  const SettingsParse again = parseSettings(text);
  EXPECT_EQ(again.badLines, 0) << again.firstProblem;
  EXPECT_TRUE(again.settings == s);
  for (const char* name : {"language = en", "music_volume = 3", "full_screen = yes", "key_shoot = Z",
                           "pad_shoot = west", "key_quit = Left Shift", "pad_up = dpad-up"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_TRUE(parseSettings(formatSettings(Settings{})).settings == Settings{});
}

TEST(Settings, BadLinesCostOnlyTheirOwnSettingAndTheFirstIsNamed) {
  struct Case {
    const char* name;
    std::string text;
    int32_t badLines, firstBadLine;
    const char* why;  // part of the first problem
  } cases[] = {
      {"unknown name", "music_volume = 4\ncolour = blue\n", 1, 2, "unknown setting 'colour'"},
      {"volume above 10", "language = ja\nmusic_volume = 11\n", 1, 2, "0 to 10"},
      {"negative volume", "effects_volume = -1\n", 1, 1, "0 to 10"},
      {"volume in words", "effects_volume = loud\n", 1, 1, "0 to 10"},
      {"language unknown", "language = fr\n", 1, 1, "system, ja or en"},
      {"full screen unclear", "full_screen = maybe\n", 1, 1, "yes or no"},
      {"not name = value", "music_volume 4\n", 1, 1, "name = value"},
      {"unknown key", "key_shoot = Hyper\n", 1, 1, "not a name"},
      {"unknown action", "key_jump = Z\n", 1, 1, "unknown setting 'key_jump'"},
      {"title key refused", "key_shoot = S\n", 1, 1, "title screen"},
      {"mute key refused", "key_start = M\n", 1, 1, "mute"},
      {"full-screen key refused", "key_start = F11\n", 1, 1, "full screen"},
      {"pad button taken twice", "pad_shoot = north\npad_start = north\n", 1, 2, "already bound to shoot"},
      {"key taken twice", "key_up = Z\nkey_shoot = Z\n", 1, 2, "already bound to up"},
      {"cut short in a name", "music_volume = 2\nkey_sh", 1, 2, "name = value"},
      {"cut short after the =", "music_volume = 2\neffects_volume =", 1, 2, "0 to 10"},
      {"several", "a = 1\nb = 2\nmusic_volume = 5\n", 2, 1, "unknown setting 'a'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsParse p = parseSettings(c.text);
    EXPECT_EQ(p.badLines, c.badLines);
    EXPECT_EQ(p.firstBadLine, c.firstBadLine);
    EXPECT_NE(p.firstProblem.find(c.why), std::string::npos) << p.firstProblem;
  }
  // Good lines around bad ones are kept; the bad one keeps its default.
  const SettingsParse p = parseSettings("music_volume = 99\neffects_volume = 4\nkey_shoot = S\nkey_up = I\n");
  EXPECT_EQ(p.settings.musicVolume, VOLUME_LEVELS);
  EXPECT_EQ(p.settings.effectsVolume, 4);
  EXPECT_EQ(p.settings.controls.key[ACTION_SHOOT], KEY_C);
  EXPECT_EQ(p.settings.controls.key[ACTION_UP], 12);
  // Of a key given twice, the earlier line keeps it; the later action gets its default.
  const SettingsParse twice = parseSettings("key_up = Z\nkey_shoot = Z\n");
  EXPECT_EQ(twice.settings.controls.key[ACTION_UP], KEY_Z);
  EXPECT_EQ(twice.settings.controls.key[ACTION_SHOOT], KEY_C);
}

TEST(Settings, ForeignFilesGiveTheDefaults) {
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\rIHDR\0\0\0\x10", 12);
  const std::string cases[] = {
      png,
      "[General]\nVolume=80\nFullscreen=true\n",                 // another program's INI
      "{\"language\": \"en\", \"music_volume\": 3}\n",           // JSON
      std::string(300, 'x') + "\n",                              // one line far too long
      std::string("language = en\0music_volume = 3\n", 32),      // a zero byte in a line
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    const SettingsParse p = parseSettings(text);
    EXPECT_GE(p.badLines, 1);
    EXPECT_EQ(p.firstBadLine, 1);
    EXPECT_TRUE(p.settings == Settings{});
  }
}

// A scratch configuration folder for one test.
class SettingsFileTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    home_ = testing::TempDir() + "settings-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::system(("rm -rf '" + home_ + "' && mkdir -p '" + home_ + "'").c_str());
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    path_ = home_ + "/kakera/settings.conf";
  }
  void TearDown() override {
    std::system(("chmod -R u+w '" + home_ + "' 2>/dev/null; rm -rf '" + home_ + "'").c_str());
    unsetenv("XDG_CONFIG_HOME");
  }
  static bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
  }
  static std::string read(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void write(const std::string& text) {
    std::system(("mkdir -p '" + home_ + "/kakera'").c_str());
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string home_, path_;
};

TEST_F(SettingsFileTest, NothingIsWrittenUntilSomethingChanges) {
  EXPECT_EQ(settingsPath(), path_);
  loadSettings();
  EXPECT_TRUE(settings == Settings{});
  EXPECT_TRUE(hlLog().empty()) << "a missing file is no problem";
  EXPECT_TRUE(saveSettings());
  EXPECT_FALSE(exists(path_)) << "a player who changed nothing has no file";
  EXPECT_FALSE(exists(home_ + "/kakera")) << "nor a folder";

  settings.musicVolume = 6;
  EXPECT_TRUE(saveSettings());
  ASSERT_TRUE(exists(path_));
  EXPECT_NE(read(path_).find("music_volume = 6"), std::string::npos);

  // Read again at the next start; unchanged, the file is left alone.
  resetSettings();
  loadSettings();
  EXPECT_EQ(settings.musicVolume, 6);
  std::remove(path_.c_str());
  EXPECT_TRUE(saveSettings());
  EXPECT_FALSE(exists(path_)) << "nothing changed since it was read";
}

TEST_F(SettingsFileTest, ABadFileIsNamedOnceAndKeptAsideBeforeItIsWrittenOver) {
  const std::string bad = "music_volume = 4\nkey_shoot = Hyper\ncolour = blue\n";
  write(bad);
  loadSettings();
  ASSERT_EQ(hlLog().size(), 1u);
  const std::string& line = hlLog()[0];
  EXPECT_NE(line.find(path_ + " line 2"), std::string::npos) << line;
  EXPECT_NE(line.find("and 1 more"), std::string::npos) << line;
  EXPECT_EQ(settings.musicVolume, 4) << "the good line still counts";
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_C);

  EXPECT_TRUE(saveSettings());
  EXPECT_EQ(read(path_), bad) << "nothing changed: nothing written";
  settings.effectsVolume = 2;
  EXPECT_TRUE(saveSettings());
  EXPECT_EQ(read(path_ + ".bad"), bad) << "the bad file is kept aside";
  EXPECT_EQ(parseSettings(read(path_)).badLines, 0);
  EXPECT_EQ(parseSettings(read(path_)).settings.effectsVolume, 2);
}

TEST_F(SettingsFileTest, AnUnreadableFileOrFolderGivesOneLineAndThePlayGoesOn) {
  // A folder where the file should be.
  std::system(("mkdir -p '" + path_ + "'").c_str());
  loadSettings();
  ASSERT_EQ(hlLog().size(), 1u);
  EXPECT_NE(hlLog()[0].find(path_), std::string::npos) << hlLog()[0];
  EXPECT_TRUE(settings == Settings{});
  std::system(("rmdir '" + path_ + "'").c_str());

  // A folder that cannot be made (a file in its place; a read-only home is the
  // same to the game, and root writes anywhere): one line, the settings stay in force.
  hlClearRecords();
  std::system(("rm -rf '" + home_ + "/kakera' && touch '" + home_ + "/kakera'").c_str());
  resetSettings();
  loadSettings();
  hlClearRecords();
  settings.musicVolume = 1;
  EXPECT_FALSE(saveSettings());
  ASSERT_EQ(hlLog().size(), 1u);
  EXPECT_NE(hlLog()[0].find("Settings not saved"), std::string::npos) << hlLog()[0];
  EXPECT_EQ(settings.musicVolume, 1);
}

}  // namespace
