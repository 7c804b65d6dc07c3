// Every text the game draws fits the room it is drawn in, in both languages, measured
// by the real kit in the game's own fonts (the bundled face, at the game's sizes and
// weights): a translation too long for a shop card, a panel or a menu fails here
// with its width and its room, before anyone sees it cut on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "view/assets.h"
#include "flow/controls.h"
#include "view/game_texts.h"

namespace {

int32_t gameFontOfSize(int32_t size) {
  switch (size) {
    case 40: return font40;
    case 30: return font30;
    case 20: return font20;
    case 15: return font15;
    default: return 0;
  }
}

int lineCount(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    sdlKitSetRendererMode(SdlRendererMode::Offscreen);
    ASSERT_EQ(kitInit(), 0);
    kitSetDataRoot(KAKERA_ASSETS);
    initPalette();
    loadAssets();  // the game's own five fonts
  }
  void TearDown() override {
    kitEnd();
    resetAssets();
  }
};

TEST_F(TextFit, EveryTextFitsItsRoomInEveryLanguage) {
  for (int32_t id = 0; id < TEXT_COUNT; ++id) {
    const GameText& t = GAME_TEXTS[id];
    if (t.boxWidth == 0) continue;  // not drawn on the canvas
    const int32_t font = gameFontOfSize(t.fontSize);
    ASSERT_GT(font, 0) << "text " << id << ": no game font of size " << t.fontSize;
    for (Language lang : {LANG_JA, LANG_EN}) {
      const char* text = textIn(lang, static_cast<TextId>(id));
      SCOPED_TRACE(std::string(languageName(lang)) + " text " + std::to_string(id) + ": \"" + text + "\"");
      // The kit measures the widest line, as drawText centres by it.
      const int width = fontTextWidth(font, "%s", text);
      EXPECT_GT(width, 0);
      EXPECT_LE(width, t.boxWidth) << "wider than its room at size " << t.fontSize;
      EXPECT_LE(lineCount(text), t.boxLines) << "more lines than its room";
    }
  }
}

}  // namespace

namespace {
// The texts that name a key, with keys a player is likely to bind: the longest key
// and button names of each text still fit its room.
TEST_F(TextFit, TextsNamingBoundKeysFitTheirRooms) {
  struct Binding {
    Action action;
    int32_t key, pad;
  };
  const std::vector<std::vector<Binding>> layouts = {
      {{ACTION_SHOOT, 225, 12}, {ACTION_START, 40, 16}, {ACTION_BACK, 42, 15}, {ACTION_QUIT, 76, 11}},  // long names
      {{ACTION_UP, 26, 1}, {ACTION_DOWN, 27, 3}, {ACTION_LEFT, 4, 4}, {ACTION_RIGHT, 9, 2}},               // W X A F
      {{ACTION_UP, 96, 13}, {ACTION_DOWN, 90, 14}, {ACTION_LEFT, 92, 15}, {ACTION_RIGHT, 94, 12}},         // keypad
  };
  for (const auto& layout : layouts) {
    Controls c = defaultControls();
    for (const Binding& b : layout) {
      c.key[b.action] = b.key;
      c.pad[b.action] = b.pad;
    }
    for (TextId id : {TEXT_TITLE_PROMPT, TEXT_PAUSE_RESUME_KEYS, TEXT_PAUSE_TO_TITLE_KEYS, TEXT_CONFIRM_PROMPT,
                      TEXT_PANEL_HELP_MOVE, TEXT_PANEL_HELP_SHOT, TEXT_PANEL_HELP_QUIT}) {
      for (Language lang : {LANG_JA, LANG_EN}) {
        const char* text = composeBoundText(c, id, lang);
        if (text == nullptr) continue;
        SCOPED_TRACE(std::string(languageName(lang)) + ": \"" + text + "\"");
        EXPECT_LE(fontTextWidth(gameFontOfSize(GAME_TEXTS[id].fontSize), "%s", text), GAME_TEXTS[id].boxWidth);
      }
    }
  }
}
}  // namespace
