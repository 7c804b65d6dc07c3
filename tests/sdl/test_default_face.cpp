// The game's own default face (assets/font/): it must hold every character the
// game and its on-screen log can draw, and the kit must use it for fonts without a
// face name, falling back to the system's fonts (with a line naming the missing
// file) only when it is not there.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
namespace fs = std::filesystem;
const fs::path ASSETS = KAKERA_ASSETS;
const fs::path SOURCE = ASSETS.parent_path() / "src";
const char* const FACES[] = {"font/noto-sans-jp-regular.otf", "font/noto-sans-jp-bold.otf"};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The contents of a C++ file's string literals (comments and character literals skipped).
std::string stringLiterals(const std::string& text) {
  std::string out;
  size_t i = 0, n = text.size();
  while (i < n) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (text[i] == '\'' || text[i] == '"') {
      char quote = text[i++];
      while (i < n && text[i] != quote) {
        if (text[i] == '\\') {
          i += 2;
          continue;
        }
        if (quote == '"') out += text[i];
        ++i;
      }
      ++i;
      if (quote == '"') out += '\n';
    } else {
      ++i;
    }
  }
  return out;
}

// Code points of UTF-8 text, with where each was first seen.
void addCodePoints(const std::string& text, const std::string& where, std::map<uint32_t, std::string>* out) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0)) out->emplace(cp, where);
  }
}

TEST(DefaultFace, HoldsEveryCharacterTheGameAndItsLogCanDraw) {
  std::map<uint32_t, std::string> wanted;
  for (const auto& e : fs::recursive_directory_iterator(SOURCE)) {
    std::string ext = e.path().extension().string();
    if (ext == ".cpp" || ext == ".h") addCodePoints(stringLiterals(readFile(e.path())), e.path().string(), &wanted);
  }
  for (const auto& e : fs::recursive_directory_iterator(ASSETS / "text"))
    if (e.is_regular_file()) addCodePoints(readFile(e.path()), e.path().string(), &wanted);
  for (uint32_t cp = 0x20; cp < 0x7F; ++cp) wanted.emplace(cp, "ASCII");
  for (uint32_t cp = 0x3041; cp < 0x3097; ++cp) wanted.emplace(cp, "hiragana");
  for (uint32_t cp = 0x30A1; cp < 0x30FF; ++cp) wanted.emplace(cp, "katakana");
  ASSERT_TRUE(wanted.count(0x6B8B)) << "残 of 残り時間 should be among the game's texts";

  ASSERT_EQ(TTF_Init(), 0);
  for (const char* face : FACES) {
    SCOPED_TRACE(face);
    TTF_Font* font = TTF_OpenFont((ASSETS / face).string().c_str(), 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int missing = 0;
    for (const auto& [cp, where] : wanted) {
      if (TTF_GlyphIsProvided32(font, cp)) continue;
      if (++missing <= 20)
        ADD_FAILURE() << "U+" << std::hex << cp << std::dec << " (from " << where
                      << ") is not in the face: regenerate it with bash art/generate.sh assets font";
    }
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(TTF_GlyphIsProvided32(font, 0x9B31)) << "a subset holds no character the game never draws";
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

bool logHas(const char* part) {
  for (int i = 0; i < sdlKitLogLineCount(); ++i)
    if (std::strstr(sdlKitLogLine(i), part)) return true;
  return false;
}

// Width of a text in one of the bundled files, opened straight through SDL_ttf as the kit opens it.
int widthInFile(const char* face, int size, const char* text) {
  TTF_Font* font = TTF_OpenFont((ASSETS / face).string().c_str(), size);
  if (!font) return -1;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text, &w, &h);
  TTF_CloseFont(font);
  return w;
}

TEST(DefaultFace, FontsWithoutAFaceNameUseItAndThicknessPicksTheWeight) {
  sdlKitSetRendererMode(SdlRendererMode::Offscreen);
  ASSERT_EQ(kitInit(), 0);
  kitSetDataRoot(ASSETS.string().c_str());
  const char* text = "残り時間 SPACEキー 0123";
  struct Case {
    int size, thickness;
    const char* face;
  } cases[] = {{40, 3, FACES[1]}, {30, 3, FACES[1]}, {20, 2, FACES[0]}, {15, 1, FACES[0]}, {10, 1, FACES[0]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    int font = fontCreate(nullptr, c.size, c.thickness);
    ASSERT_GT(font, 0);
    EXPECT_EQ(fontTextWidth(font, "%s", text), widthInFile(c.face, c.size, text));
  }
  EXPECT_NE(widthInFile(FACES[0], 40, text), widthInFile(FACES[1], 40, text)) << "the weights should differ";
  EXPECT_FALSE(logHas("Font file missing"));
  kitEnd();

  // Without the file: a line names the missing file, and the system's fonts stand in.
  ASSERT_EQ(kitInit(), 0);
  const fs::path empty = fs::path(KAKERA_BINARY_DIR) / "default_face_test_empty";
  fs::create_directories(empty);
  kitSetDataRoot(empty.string().c_str());
  int fallback = fontCreate(nullptr, 20, 1);
  EXPECT_TRUE(logHas("font/noto-sans-jp-regular.otf"));
  if (fallback > 0) {
    EXPECT_GT(fontTextWidth(fallback, "abc"), 0);
  }
  kitEnd();
}

TEST(DefaultFace, ABrokenBundledFaceGivesOneLineAndItsTextsUseTheOtherFace) {
  // A face file cut short (a broken download): it exists, but SDL_ttf cannot open it.
  struct Case {
    const char* broken;     // the cut file
    const char* fallsBack;  // the bundled face its texts use instead
    int thickness;          // a font of the broken weight
  } cases[] = {{FACES[0], FACES[1], 1}, {FACES[1], FACES[0], 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    const fs::path root = fs::path(KAKERA_BINARY_DIR) / "default_face_test_broken";
    fs::remove_all(root);
    fs::create_directories(root / "font");
    for (const char* face : FACES) fs::copy_file(ASSETS / face, root / face);
    fs::resize_file(root / c.broken, 4096);
    sdlKitSetRendererMode(SdlRendererMode::Offscreen);
    ASSERT_EQ(kitInit(), 0);
    kitSetDataRoot(root.string().c_str());
    const int before = sdlKitLogLineCount();
    const char* text = "残り時間 SPACEキー 0123";
    for (int size : {10, 15, 20, 30}) {  // the game makes several fonts of one weight
      const int font = fontCreate(nullptr, size, c.thickness);
      ASSERT_GT(font, 0) << "the texts of a broken face must not disappear";
      EXPECT_GT(fontTextWidth(font, "%s", text), 0);
      // The regular weight's texts are drawn in the bold face as it is (the bold
      // weight's in the regular face made bold by SDL_ttf).
      if (c.thickness < 3) {
        EXPECT_EQ(fontTextWidth(font, "%s", text), widthInFile(c.fallsBack, size, text));
      }
    }
    dbgDrawText(0, 0, gfxColor(255, 255, 255), "FPS");
    int told = 0;
    for (int i = before; i < sdlKitLogLineCount(); ++i) told += std::strstr(sdlKitLogLine(i), "Font") != nullptr;
    EXPECT_EQ(told, 1) << "one line for the broken file, not one per font";
    EXPECT_TRUE(logHas(c.broken));
    kitEnd();
    fs::remove_all(root);
  }
}
}  // namespace
