// The player's controls and the options screen: with the default bindings every
// text that names a key is exactly the game's own; other bindings are handed to
// the kit and named by those texts; the options screen works with the keyboard
// alone and with a pad alone, swaps or refuses a key with a word why, changes
// volumes and language at once and puts everything back; M mutes with a note; and
// a game recorded under other bindings plays back identically with the defaults.
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/controls.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/options_screen.h"
#include "kit/common/key_names.h"
#include "main/frame_loop.h"
#include "main/game_session.h"
#include "main/records.h"
#include "main/settings.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/game_texts.h"

namespace {

constexpr int KEY_L = 15;

constexpr TextId KEY_NAMING_TEXTS[] = {TEXT_TITLE_PROMPT,    TEXT_PAUSE_RESUME_KEYS, TEXT_PAUSE_TO_TITLE_KEYS,
                                       TEXT_CONFIRM_PROMPT,  TEXT_PANEL_HELP_MOVE,   TEXT_PANEL_HELP_SHOT,
                                       TEXT_PANEL_HELP_QUIT};

TEST(Controls, WithTheDefaultBindingsEveryTextIsTheGamesOwn) {
  freshWorld();
  controls = defaultControls();
  applyControls();
  for (Language lang : {LANG_JA, LANG_EN})
    for (int32_t id = 0; id < TEXT_COUNT; ++id)
      EXPECT_STREQ(textIn(lang, static_cast<TextId>(id)),
                   lang == LANG_JA ? GAME_TEXTS[id].ja : GAME_TEXTS[id].en) << "text " << id;
  // The game's own words, as they always read.
  EXPECT_STREQ(textIn(LANG_EN, TEXT_TITLE_PROMPT), "Press Space Key or 10 Button");
  EXPECT_STREQ(textIn(LANG_JA, TEXT_PANEL_HELP_SHOT), "Shot : c key or 3 Button");
  EXPECT_STREQ(textIn(LANG_JA, TEXT_PAUSE_RESUME_KEYS), "  SPACEキー or 10ボタン");
  // And the kit has the default keys and buttons.
  const int keys[KIT_BUTTON_COUNT] = {KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_Z, KEY_X, KEY_C,
                                      KEY_A,    KEY_S,    KEY_D,     KEY_Q,  KEY_W, KEY_ESCAPE, KEY_SPACE};
  for (int b = 0; b < KIT_BUTTON_COUNT; ++b) EXPECT_EQ(hlBoundKey(b), keys[b]) << "kit button " << b;
  for (int b = 4; b < KIT_BUTTON_COUNT; ++b) EXPECT_EQ(hlBoundPadButton(b), b - 3) << "kit button " << b;
}

TEST(Controls, TextsThatNameAKeyNameTheBoundOnes) {
  struct Case {
    Action action;
    bool pad;
    int32_t code;
    TextId id;
    Language lang;
    const char* text;
  } cases[] = {
      {ACTION_START, false, KEY_RETURN, TEXT_TITLE_PROMPT, LANG_EN, "Press Enter Key or 10 Button"},
      {ACTION_START, true, PADB_NORTH, TEXT_TITLE_PROMPT, LANG_JA, "Press Space Key or 1 Button"},
      {ACTION_START, false, KEY_RETURN, TEXT_PAUSE_RESUME_KEYS, LANG_JA, "  Enterキー or 10ボタン"},
      {ACTION_BACK, false, KEY_Q - 3, TEXT_PAUSE_TO_TITLE_KEYS, LANG_EN, "  N key or 2 Button"},
      {ACTION_SHOOT, false, KEY_Z, TEXT_CONFIRM_PROMPT, LANG_JA, "Press  Z Key  or  3 Button"},
      {ACTION_SHOOT, false, KEY_Z, TEXT_PANEL_HELP_SHOT, LANG_EN, "Shot : Z key or 3 Button"},
      {ACTION_SHOOT, true, PADB_RT, TEXT_PANEL_HELP_SHOT, LANG_JA, "Shot : C key or 8 Button"},
      {ACTION_QUIT, false, KEY_F, TEXT_PANEL_HELP_QUIT, LANG_EN, "Quit App : F key or 9 Button"},
      {ACTION_UP, false, KEY_W, TEXT_PANEL_HELP_MOVE, LANG_EN, "Move : W/Down/Left/Right key or D-pad"},
      {ACTION_UP, false, KEY_KP_8, TEXT_PANEL_HELP_MOVE, LANG_EN, "Move : KP8/Down/Left/Right key or D-pad"},
      {ACTION_LEFT, true, PADB_WEST, TEXT_PANEL_HELP_MOVE, LANG_JA, "Move : ↑↓←→ key or ↑↓/4/→"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    freshWorld();
    controls = defaultControls();
    ASSERT_NE(bindControl(&controls, c.action, c.pad, c.code, nullptr), BIND_REFUSED_TITLE);
    applyControls();
    EXPECT_STREQ(textIn(c.lang, c.id), c.text);
    EXPECT_EQ(c.pad ? hlBoundPadButton(ACTIONS[c.action].kitButton) : hlBoundKey(ACTIONS[c.action].kitButton), c.code);
    // The other key-naming texts keep the game's own words.
    for (TextId other : KEY_NAMING_TEXTS) {
      const char* own = c.lang == LANG_JA ? GAME_TEXTS[other].ja : GAME_TEXTS[other].en;
      const bool changed = std::string(textIn(c.lang, other)) != own;
      const bool named = (other == TEXT_PANEL_HELP_MOVE) == (c.action <= ACTION_RIGHT) &&
                         (c.action > ACTION_RIGHT ? (other == TEXT_TITLE_PROMPT || other == TEXT_PAUSE_RESUME_KEYS) ==
                                                        (c.action == ACTION_START) &&
                                                    (other == TEXT_CONFIRM_PROMPT || other == TEXT_PANEL_HELP_SHOT) ==
                                                        (c.action == ACTION_SHOOT) &&
                                                    (other == TEXT_PAUSE_TO_TITLE_KEYS) == (c.action == ACTION_BACK) &&
                                                    (other == TEXT_PANEL_HELP_QUIT) == (c.action == ACTION_QUIT)
                                              : true);
      EXPECT_EQ(changed, named) << "text " << other << ": " << textIn(c.lang, other);
    }
  }
}

TEST(Controls, AKeyBoundElsewhereIsSwappedAndTheTitleKeysAreRefused) {
  Controls c = defaultControls();
  Action other = ACTION_COUNT;
  EXPECT_EQ(bindControl(&c, ACTION_SHOOT, false, KEY_SPACE, &other), BIND_SWAPPED);
  EXPECT_EQ(other, ACTION_START);
  EXPECT_EQ(c.key[ACTION_SHOOT], KEY_SPACE);
  EXPECT_EQ(c.key[ACTION_START], KEY_C);
  EXPECT_EQ(bindControl(&c, ACTION_SHOOT, true, PADB_START, &other), BIND_SWAPPED);
  EXPECT_EQ(c.pad[ACTION_START], PADB_SOUTH);
  EXPECT_EQ(bindControl(&c, ACTION_SHOOT, false, KEY_Z, nullptr), BIND_DONE);
  const Controls before = c;
  const struct {
    bool pad;
    int32_t code;
    BindResult why;
  } refused[] = {{false, KEY_S, BIND_REFUSED_TITLE}, {false, KEY_D, BIND_REFUSED_TITLE},
                 {false, KEY_Q, BIND_REFUSED_TITLE}, {true, PADB_LB, BIND_REFUSED_TITLE},
                 {true, PADB_RB, BIND_REFUSED_TITLE}, {false, KEY_M, BIND_REFUSED_MUTE},
                 {false, KEY_F11, BIND_REFUSED_FULL_SCREEN}, {false, 300, BIND_REFUSED_UNNAMED},
                 {true, 17, BIND_REFUSED_UNNAMED}};
  for (const auto& r : refused) {
    EXPECT_EQ(bindControl(&c, ACTION_UP, r.pad, r.code, nullptr), r.why) << r.code;
    EXPECT_TRUE(c == before) << "a refused key changes nothing";
  }
  // Z taken by shooting leaves kit button 1 without a key: Z sets button 3 alone.
  freshWorld();
  controls = c;
  applyControls();
  EXPECT_EQ(hlBoundKey(ACTIONS[ACTION_SHOOT].kitButton), KEY_Z);
  EXPECT_EQ(hlBoundKey(4), 0);
  hlHoldKey(KEY_Z, 1);
  EXPECT_EQ(inputPad1(), PAD_BUTTON_1 << 2);
}

// The options screen on the title, in a scratch configuration folder.
class OptionsScreenTest : public AssetWorldTest {
 protected:
  void SetUp() override {
    AssetWorldTest::SetUp();
    home_ = testing::TempDir() + "options-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::system(("rm -rf '" + home_ + "'").c_str());
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    loadSettings();
    applySettings();
    optionsOffered = 1;
    appRunning = 1;
    gameState = STATE_TITLE;
    stepFrames(TITLE_ACCEPT_FRAMES + 5);
  }
  void TearDown() override {
    std::system(("rm -rf '" + home_ + "'").c_str());
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("LANG");
  }
  static void key(int k) {
    hlHoldKey(k, 1);
    stepFrames(1);
    hlHoldKey(k, 0);
    stepFrames(1);
  }
  static void pad(int p) {
    hlHoldPadButton(p, 1);
    stepFrames(1);
    hlHoldPadButton(p, 0);
    stepFrames(1);
  }
  static std::vector<std::string> textsDrawn() {
    std::vector<std::string> out;
    for (const HlDraw& d : hlDraws())
      if (d.op == "fontDrawText") out.push_back(d.text);
    return out;
  }
  static bool drawn(const std::string& text) {
    for (const std::string& t : textsDrawn())
      if (t == text) return true;
    return false;
  }
  std::string home_;
};

TEST_F(OptionsScreenTest, TheKeyboardAloneRebindsShootingSwapsAndIsRefusedWithAWord) {
  hlClearRecords();
  stepFrames(1);
  EXPECT_TRUE(drawn("S キー or 5 ボタン : 設定")) << "the title names the way in";
  key(KEY_S);
  ASSERT_EQ(optionsScreen.open, 1);
  for (int i = 0; i < ROW_FIRST_ACTION + int{ACTION_SHOOT}; ++i) key(KEY_DOWN);
  EXPECT_EQ(optionsScreen.row, ROW_FIRST_ACTION + int{ACTION_SHOOT});
  key(KEY_C);
  ASSERT_EQ(optionsScreen.capture, CAPTURE_KEY);
  hlClearRecords();
  stepFrames(1);
  EXPECT_TRUE(drawn("新しいキーを押してください"));
  key(KEY_Z);
  EXPECT_EQ(optionsScreen.capture, CAPTURE_NONE);
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_Z);
  EXPECT_EQ(hlBoundKey(ACTIONS[ACTION_SHOOT].kitButton), KEY_Z);
  EXPECT_STREQ(gameText(TEXT_PANEL_HELP_SHOT), "Shot : Z key or 3 Button");
  EXPECT_EQ(optionsScreen.capture, CAPTURE_NONE) << "the new key held down does not choose again";

  // Escape while a key is awaited names itself: no quitting, it is swapped.
  key(KEY_Z);  // Z is the shot key now: it chooses the row
  ASSERT_EQ(optionsScreen.capture, CAPTURE_KEY);
  key(KEY_ESCAPE);
  EXPECT_EQ(appRunning, 1);
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_ESCAPE);
  EXPECT_EQ(settings.controls.key[ACTION_QUIT], KEY_Z);
  hlClearRecords();
  stepFrames(1);
  EXPECT_TRUE(drawn("「ゲーム終了」と入れ替えました"));

  // A title key is refused with a word why, and nothing changes.
  key(KEY_ESCAPE);
  ASSERT_EQ(optionsScreen.capture, CAPTURE_KEY);
  key(KEY_S);
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_ESCAPE);
  hlClearRecords();
  stepFrames(1);
  EXPECT_TRUE(drawn("そのキーはタイトル画面で使うので割り当てられません"));

  // Nothing pressed for five seconds: left as it was.
  key(KEY_ESCAPE);
  stepFrames(OPTIONS_CAPTURE_FRAMES + 1);
  EXPECT_EQ(optionsScreen.capture, CAPTURE_NONE);
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_ESCAPE);
  EXPECT_EQ(hlBoundKey(ACTIONS[ACTION_SHOOT].kitButton), KEY_ESCAPE) << "the bindings are back";

  // Back: the screen closes, the settings are written, the title shows again.
  key(KEY_X);
  EXPECT_EQ(optionsScreen.open, 0);
  const SettingsParse saved = parseSettings([&] {
    std::string text, err;
    FILE* f = std::fopen((home_ + "/kakera/settings.conf").c_str(), "r");
    if (!f) return std::string();
    char buf[4096];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return std::string(buf, n);
  }());
  EXPECT_EQ(saved.settings.controls.key[ACTION_SHOOT], KEY_ESCAPE);
  EXPECT_EQ(saved.settings.controls.key[ACTION_QUIT], KEY_Z);
}

TEST_F(OptionsScreenTest, AGameIsRecordedFromTheTitleShownAfterTheScreenCloses) {
  // The screen reads new keys straight from the keyboard, which no replay keeps: the
  // game's recording (every real game is recorded, for the records) begins again at
  // the title shown after the screen closed, so its replay plays back as it went.
  recordEveryGame(1, 2, false);
  stepFrames(2);
  key(KEY_S);  // opens the screen
  ASSERT_EQ(optionsScreen.open, 1);
  stepFrames(30);
  key(KEY_X);  // back to the title
  ASSERT_EQ(optionsScreen.open, 0);
  stepFrames(3);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_LE(recordsCurrentGameFrames(), 5) << "the recording still holds the options screen's frames";
  EXPECT_LE(recordsCurrentGame().masks.size(), 5u);
  replayStop();
  resetRecords();
}

TEST_F(OptionsScreenTest, TheNewQuitKeyDoesNotQuitWhileItIsStillHeld) {
  key(KEY_S);
  for (int i = 0; i < ROW_FIRST_ACTION + int{ACTION_QUIT}; ++i) key(KEY_DOWN);
  key(KEY_C);
  ASSERT_EQ(optionsScreen.capture, CAPTURE_KEY);
  hlHoldKey(KEY_Z, 1);
  EXPECT_EQ(stepFrames(30), FRAME_GO_ON) << "Z, now the quit key, is held from its binding on";
  EXPECT_EQ(settings.controls.key[ACTION_QUIT], KEY_Z);
  hlHoldKey(KEY_Z, 0);
  stepFrames(2);
  hlHoldKey(KEY_Z, 1);
  EXPECT_EQ(stepFrames(2), FRAME_QUIT) << "pressed again, it quits";
}

TEST_F(OptionsScreenTest, APadAloneRebindsAndLeaves) {
  pad(PADB_LB);
  ASSERT_EQ(optionsScreen.open, 1);
  for (int i = 0; i < ROW_FIRST_ACTION + int{ACTION_SHOOT}; ++i) pad(PADB_DPAD_DOWN);
  pad(PADB_SOUTH);
  ASSERT_EQ(optionsScreen.capture, CAPTURE_PAD_BUTTON) << "chosen with a pad: a pad button is asked for";
  key(KEY_ESCAPE);  // a key does not answer a pad question, nor quits meanwhile
  EXPECT_EQ(optionsScreen.capture, CAPTURE_PAD_BUTTON);
  EXPECT_EQ(appRunning, 1);
  pad(PADB_WEST);
  EXPECT_EQ(settings.controls.pad[ACTION_SHOOT], PADB_WEST);
  EXPECT_EQ(settings.controls.pad[ACTION_HIT_BOXES], PADB_SOUTH) << "swapped";
  EXPECT_EQ(settings.controls.key[ACTION_SHOOT], KEY_C);
  EXPECT_EQ(hlBoundPadButton(ACTIONS[ACTION_SHOOT].kitButton), PADB_WEST);
  pad(PADB_EAST);
  EXPECT_EQ(optionsScreen.open, 0);
}

TEST_F(OptionsScreenTest, VolumesLanguageAndDefaultsChangeAtOnce) {
  key(KEY_S);
  key(KEY_DOWN);
  key(KEY_DOWN);
  ASSERT_EQ(optionsScreen.row, ROW_EFFECTS_VOLUME);
  hlClearRecords();
  key(KEY_LEFT);
  EXPECT_EQ(settings.effectsVolume, 9);
  EXPECT_EQ(hlMasterEffects(), 9);
  EXPECT_EQ(hlCountPlays(seDecide), 1) << "a sample at the new level";
  EXPECT_EQ(hlSoundHeardVolume(seDecide), hlSoundVolume(seDecide) * 9 / 10);
  for (int i = 0; i < 12; ++i) key(KEY_LEFT);
  EXPECT_EQ(settings.effectsVolume, 0) << "no lower than silent";
  key(KEY_UP);
  key(KEY_LEFT);
  EXPECT_EQ(hlMasterMusic(), 9);
  key(KEY_UP);
  ASSERT_EQ(optionsScreen.row, ROW_LANGUAGE);
  key(KEY_RIGHT);
  key(KEY_RIGHT);
  EXPECT_EQ(settings.language, LANG_EN);
  EXPECT_EQ(textLanguage, LANG_EN);
  EXPECT_EQ(hlWindowTitle(), "Kakera");
  hlClearRecords();
  stepFrames(1);
  EXPECT_TRUE(drawn("Options"));

  // The last entry but one puts everything back.
  key(KEY_UP);
  key(KEY_UP);
  ASSERT_EQ(optionsScreen.row, ROW_DEFAULTS);
  key(KEY_C);
  EXPECT_TRUE(settings == Settings{});
  EXPECT_EQ(hlMasterEffects(), 10);
  EXPECT_EQ(hlMasterMusic(), 10);
  EXPECT_EQ(textLanguage, LANG_JA) << "the locale is C: the game's own";
}

TEST_F(OptionsScreenTest, MMutesAtAnyTimeWithANote) {
  textLanguage = LANG_EN;
  hlClearRecords();
  key(KEY_M);
  EXPECT_EQ(sndMuted(), 1);
  EXPECT_TRUE(drawn("Sound off (M)"));
  stepFrames(MUTE_NOTE_FRAMES + 2);
  hlClearRecords();
  stepFrames(1);
  EXPECT_FALSE(drawn("Sound off (M)")) << "the note goes";
  key(KEY_M);
  EXPECT_EQ(sndMuted(), 0);
  EXPECT_TRUE(drawn("Sound on (M)"));
}

// --- replays do not keep bindings ---------------------------------------------
// Keys held by frame: start, then shoot and weave for a while, then quit.
int keyPlan(int64_t frame, int* keys) {
  int n = 0;
  if (frame >= 40 && frame < 44) keys[n++] = KEY_RETURN;
  if (frame >= 100 && frame < 2500) {
    keys[n++] = KEY_Z;
    keys[n++] = (frame / 90) % 2 == 0 ? KEY_A : KEY_L;
    if ((frame / 200) % 3 == 0) keys[n++] = KEY_W;
  }
  if (frame >= 2500) keys[n++] = KEY_ESCAPE;
  return n;
}

std::vector<int> heldKeys;
void holdPlannedKeys(int64_t frame) {
  for (int k : heldKeys) hlHoldKey(k, 0);
  int keys[4];
  const int n = keyPlan(frame, keys);
  heldKeys.assign(keys, keys + n);
  for (int k : heldKeys) hlHoldKey(k, 1);
}

SessionResult recordWithKeys(const Controls& c, const std::string& path) {
  freshWorld();
  controls = c;
  applyControls();
  heldKeys.clear();
  SessionOptions options;
  options.recordPath = path.c_str();
  options.beforeFrame = holdPlannedKeys;
  runSession(options);
  return lastSession;
}

TEST(Controls, AGameRecordedUnderOtherBindingsPlaysBackIdenticallyWithTheDefaults) {
  Controls mine = defaultControls();
  ASSERT_EQ(bindControl(&mine, ACTION_SHOOT, false, KEY_Z, nullptr), BIND_DONE);
  ASSERT_EQ(bindControl(&mine, ACTION_START, false, KEY_RETURN, nullptr), BIND_DONE);
  ASSERT_EQ(bindControl(&mine, ACTION_LEFT, false, KEY_A, nullptr), BIND_SWAPPED);  // A was the hit-box key
  ASSERT_EQ(bindControl(&mine, ACTION_RIGHT, false, KEY_D, nullptr), BIND_REFUSED_TITLE);  // D is the title's
  ASSERT_EQ(bindControl(&mine, ACTION_RIGHT, false, KEY_L, nullptr), BIND_DONE);
  ASSERT_EQ(bindControl(&mine, ACTION_UP, false, KEY_W, nullptr), BIND_DONE);
  const std::string path = testing::TempDir() + "bindings.replay";
  const SessionResult recorded = recordWithKeys(mine, path);
  ASSERT_TRUE(recorded.recordingWritten);
  ASSERT_GE(recorded.final.stageNo, 11) << "the game started with the bound start key";
  bool shot = false;
  for (uint32_t m : recorded.recording.masks) shot = shot || (m & (PAD_BUTTON_1 << 2)) != 0;
  EXPECT_TRUE(shot) << "Z set the shot button";

  // The same keys under the defaults play another game: the bindings mattered.
  const SessionResult plain = recordWithKeys(defaultControls(), path + ".plain");
  EXPECT_NE(plain.recording.masks, recorded.recording.masks);

  // Played back with the defaults (and a player's keys doing nothing): as recorded.
  freshWorld();
  controls = defaultControls();
  applyControls();
  SessionOptions options;
  options.playback = &recorded.recording;
  ASSERT_TRUE(recorded.recording.hasExpect);
  runSession(options);
  EXPECT_TRUE(lastSession.playbackChecked);
  EXPECT_TRUE(lastSession.playbackMatched);
  EXPECT_TRUE(lastSession.final == recorded.final);
}

}  // namespace
