// Every text the game draws fits the room it is drawn in, in both languages, measured
// by the real kit in the game's own fonts (the bundled face, at the game's sizes and
// weights): a translation too long for a shop card, a panel or a menu fails here
// with its width and its room, before anyone sees it cut on screen.
#include <gtest/gtest.h>

#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "view/assets.h"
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
