// The game in English (kakera --lang en) beside its own Japanese: every text has an
// English form that is really English, a whole game played back in English shows
// no Japanese on any of its screens (nor in the log) and shows the English of each
// screen's texts, and the language never changes play: the recorded games end as
// recorded in either language, and a game recorded in English plays back
// identically in Japanese. The widths are checked with the real fonts in
// tests/sdl/test_text_fit.cpp.
#include <set>
#include <string>
#include <vector>

#include "../tools/sim/sim_runner.h"
#include "enemy/rewards.h"
#include "flow/game_state.h"
#include "flow/pause_menu.h"
#include "main/game_session.h"
#include "main/replay.h"
#include "support/test_support.h"
#include "view/assets.h"
#include "view/game_texts.h"

namespace {

// The first code point of the text that a reader of English only could not read:
// kana, kanji, CJK punctuation and full-width forms. 0 when there is none.
uint32_t firstJapanese(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return cp;
  }
  return 0;
}

int lineCount(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(Languages, EveryTextHasAnEnglishFormInItsRoom) {
  for (int32_t id = 0; id < TEXT_COUNT; ++id) {
    const GameText& t = GAME_TEXTS[id];
    SCOPED_TRACE("text " + std::to_string(id) + " \"" + t.ja + "\"");
    EXPECT_EQ(t.id, id);
    ASSERT_NE(t.en, nullptr);
    EXPECT_STRNE(t.en, "");
    EXPECT_EQ(firstJapanese(t.en), 0u) << t.en;
    EXPECT_STREQ(textIn(LANG_EN, static_cast<TextId>(id)), t.en);
    EXPECT_STREQ(textIn(LANG_JA, static_cast<TextId>(id)), t.ja);
    if (t.boxWidth == 0) continue;  // the caption and the log: no room to keep
    EXPECT_TRUE(t.fontSize == 40 || t.fontSize == 30 || t.fontSize == 20 || t.fontSize == 15) << t.fontSize;
    EXPECT_LE(lineCount(t.ja), t.boxLines);
    EXPECT_LE(lineCount(t.en), t.boxLines) << t.en;
  }
  // Outside the table: nothing, rather than a stray pointer.
  EXPECT_STREQ(textIn(LANG_EN, TEXT_COUNT), "");
  EXPECT_STREQ(textIn(LANG_JA, static_cast<TextId>(-1)), "");
}

TEST(Languages, LanguageNamesAndTheDefault) {
  struct Case {
    const char* name;
    int language;
  } cases[] = {{"ja", LANG_JA}, {"en", LANG_EN}, {"EN", LANG_EN}, {"Ja", LANG_JA}, {"", -1}, {"english", -1}, {"e", -1}, {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(parseLanguage(c.name), c.language) << (c.name ? c.name : "(null)");
  EXPECT_STREQ(languageName(LANG_EN), "en");
  EXPECT_STREQ(languageName(LANG_JA), "ja");
  textLanguage = LANG_EN;
  resetTexts();
  EXPECT_EQ(textLanguage, LANG_JA) << "the game's own Japanese is the default";
  EXPECT_STREQ(gameText(TEXT_PANEL_TIME_LEFT), "残り時間");
}

// The texts and log lines one whole played-back game showed, and how it ended.
struct Showing {
  std::set<std::string> texts;
  std::vector<std::string> japanese;  // texts with Japanese in them, as "where: text"
  SessionResult session;
  int status = -1;
  std::string title;
};

Showing* showing = nullptr;

void collectFrame(int64_t) {
  for (const HlDraw& d : hlDraws()) {
    if (d.op != "fontDrawText" && d.op != "fontDrawTextEdged" && d.op != "dbgDrawText") continue;
    showing->texts.insert(d.text);
    if (firstJapanese(d.text) && showing->japanese.size() < 10) showing->japanese.push_back(d.op + ": " + d.text);
  }
  hlClearRecords();
}

Showing playBack(const Replay& replay, Language lang) {
  Showing s;
  showing = &s;
  freshWorld();
  textLanguage = lang;
  SessionOptions options;
  options.playback = &replay;
  options.beforeFrame = collectFrame;
  s.status = runSession(options);
  collectFrame(0);
  for (const std::string& line : hlLog())
    if (firstJapanese(line) && s.japanese.size() < 10) s.japanese.push_back("log: " + line);
  s.session = lastSession;
  s.title = hlWindowTitle();
  showing = nullptr;
  return s;
}

// Texts every whole game to the ending shows: the panels, the shop, the stage
// clear, the area select and the ending.
constexpr TextId SHOWN_IN_A_WHOLE_GAME[] = {
    TEXT_TITLE_PROMPT,    TEXT_PANEL_CONTROLS,  TEXT_PANEL_HELP_MOVE,   TEXT_PANEL_TIME_LEFT,
    TEXT_PANEL_EXP,       TEXT_PANEL_TOTAL_EXP, TEXT_EQUIPMENT,         TEXT_SHOP_TITLE,
    TEXT_SHOP_NEXT_STAGE, TEXT_CONFIRM_PROMPT,  TEXT_CLEAR_NEXT_STAGE,  TEXT_CLEAR_NEXT_AREA,
    TEXT_AREA_SELECT,     TEXT_ENDING,          TEXT_LEVEL_POWER_UP,
};

TEST(Languages, RecordedGamesEndAsRecordedInEitherLanguageAndShowOnlyItsTexts) {
  for (const char* file : {"replays/route_b.replay", "replays/route_c.replay"}) {
    Replay replay;
    std::string err;
    ASSERT_TRUE(readReplay(fixturePath(file), &replay, &err)) << err;
    ASSERT_TRUE(replay.hasExpect);
    Showing shown[LANGUAGE_COUNT];
    for (Language lang : {LANG_JA, LANG_EN}) {
      SCOPED_TRACE(std::string(file) + " in " + languageName(lang));
      Showing& s = shown[lang];
      s = playBack(replay, lang);
      EXPECT_EQ(s.status, EXIT_OK);
      EXPECT_TRUE(s.session.playbackMatched) << "the game went differently in this language";
      EXPECT_TRUE(s.session.final == replay.expect);
      EXPECT_EQ(s.title, textIn(lang, TEXT_WINDOW_TITLE));
      for (TextId id : SHOWN_IN_A_WHOLE_GAME)
        EXPECT_TRUE(s.texts.count(textIn(lang, id))) << "not shown: \"" << textIn(lang, id) << "\"";
      // The shop showed each offered weapon's description in this language.
      int descriptions = 0;
      for (int32_t id = TEXT_WEAPON_ABOUT_FRONT_SHOT; id <= TEXT_WEAPON_ABOUT_LASER_BEAM; ++id)
        descriptions += static_cast<int>(s.texts.count(textIn(lang, static_cast<TextId>(id))));
      EXPECT_GE(descriptions, 3);
    }
    EXPECT_TRUE(shown[LANG_EN].japanese.empty()) << shown[LANG_EN].japanese.front();
    EXPECT_FALSE(shown[LANG_JA].japanese.empty()) << "the Japanese game shows its own texts";
    EXPECT_TRUE(shown[LANG_EN].session.final == shown[LANG_JA].session.final);
    EXPECT_EQ(shown[LANG_EN].session.recording.masks, shown[LANG_JA].session.recording.masks);
  }
}

TEST(Languages, AGameRecordedInEnglishPlaysBackIdenticallyInJapanese) {
  sim::SimConfig cfg;
  cfg.seed = 5;
  cfg.route = 'B';
  cfg.input = sim::INPUT_AUTO;
  cfg.maxFrames = 9000;  // through the first shops
  cfg.recordMasks = true;
  cfg.report = false;
  cfg.dataRoot = KAKERA_ASSETS;
  cfg.language = LANG_EN;
  const sim::GameResult inEnglish = sim::runGame(cfg);
  EXPECT_EQ(textLanguage, LANG_EN);
  ASSERT_TRUE(inEnglish.recording.hasExpect);
  ASSERT_GT(inEnglish.final.stageNo, 2) << "the game went past a shop";

  const Showing s = playBack(inEnglish.recording, LANG_JA);
  EXPECT_TRUE(s.session.playbackMatched);
  EXPECT_TRUE(s.session.final == inEnglish.recording.expect);
  EXPECT_TRUE(s.texts.count("残り時間")) << "played back in Japanese";
}

TEST(Languages, ThePauseMenuAndTheLogSpeakTheChosenLanguage) {
  struct Case {
    Language lang;
    std::vector<std::string> menu;
  } cases[] = {
      {LANG_JA,
       {"PAUSE", "ゲームへ戻る", "  SPACEキー or 10ボタン", "タイトルへ戻る", "  Xキー or 2ボタン"}},
      {LANG_EN, {"PAUSE", "Back to the Game", "  SPACE key or 10 Button", "Back to the Title", "  X key or 2 Button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(languageName(c.lang));
    freshWorldWithAssets();
    textLanguage = c.lang;
    drawPauseMenu();
    std::vector<std::string> texts;
    for (const HlDraw& d : hlDraws())
      if (d.op == "fontDrawText" && d.colour == colRed) texts.push_back(d.text);
    EXPECT_EQ(texts, c.menu);

    hlSetDataRoot(fixturePath("no_such_folder").c_str());
    readRewardTable();
    ASSERT_FALSE(hlLog().empty());
    EXPECT_EQ(hlLog().back(), textIn(c.lang, TEXT_LOG_CANNOT_OPEN_FILE));
  }
}

}  // namespace
