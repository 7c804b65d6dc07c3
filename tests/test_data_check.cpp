// The stop when the game's data is missing: only when image/, sound/ and text/ are
// all absent, with a message naming the folder searched and what to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/headless/headless_kit.h"
#include "main/data_check.h"

namespace {
namespace fs = std::filesystem;

// Each case rebuilds the game folder, points the headless kit at it and runs checkGameData: a stop
// must return DATA_MISSING_STATUS and log exactly one message, and a pass must return 0 and log
// nothing.
TEST(DataCheck, StopsOnlyWhenAllThreeFoldersAreMissing) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;  // made as folders in the game folder
    std::vector<const char*> files;    // made as plain files
    int status;
  } cases[] = {
      {"nothing beside the game", {}, {}, DATA_MISSING_STATUS},
      {"files named like the folders", {}, {"image", "sound", "text"}, DATA_MISSING_STATUS},
      {"only text/", {"text"}, {}, 0},
      {"only image/", {"image"}, {}, 0},
      {"only sound/", {"sound"}, {}, 0},
      {"all three", {"image", "sound", "text"}, {}, 0},
  };
  // The scratch folder lives under the build folder and is wiped before each case and once more
  // after the last.
  const fs::path root = fs::path(KAKERA_BINARY_DIR) / "data_check_test";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* f : c.folders) fs::create_directories(root / f);
    // The temporary stream writes and closes within the statement, which leaves a plain file that
    // must not count as a folder.
    for (const char* f : c.files) std::ofstream(root / f) << "not a folder";
    hlReset();
    hlSetDataRoot(root.string().c_str());
    EXPECT_EQ(checkGameData(), c.status);
    if (c.status == 0) {
      EXPECT_TRUE(hlLog().empty());
      continue;
    }
    // This is an ASSERT, so hlLog()[0] is read only when the one message exists.
    ASSERT_EQ(hlLog().size(), 1u);
    const std::string& message = hlLog()[0];
    EXPECT_NE(message.find(root.string()), std::string::npos) << message;
    for (const char* part : {"image/, sound/, text/, font/ and icon/", "build folder", "reinstall"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    // A message box is as wide as its longest line: every line fits a 1024-pixel screen.
    size_t start = 0;
    while (start <= message.size()) {
      const size_t end = std::min(message.find('\n', start), message.size());
      // Both sides count bytes: the allowance is the column limit plus the byte length of the
      // title prefix.
      EXPECT_LE(end - start, KIT_MESSAGE_COLUMNS + std::string("ソラノカケラ: ").size()) << message.substr(start, end - start);
      start = end + 1;
    }
  }
  fs::remove_all(root);
}
// Lines break at the last space that fits, and words with no space are cut. For example, "one two
// three four" at 9 gives "one two" (7 characters, since adding " three" would make 13), then
// "three" (because "three four" is 10), then "four".
TEST(DataCheck, LongLinesAreWrappedAtSpacesAndCountedInCharacters) {
  struct Case {
    const char* text;
    size_t columns;
    const char* wrapped;
  } cases[] = {
      {"short line", 20, "short line"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"exactly nine", 12, "exactly nine"},
      {"abcdefghijkl", 5, "abcde\nfghij\nkl"},                 // no space: cut
      {"kept\nbreaks stay where they are", 12, "kept\nbreaks stay\nwhere they\nare"},
      {"ソラノカケラ ソラノカケラ", 8, "ソラノカケラ\nソラノカケラ"},  // characters, not bytes
      {"/a/very/long/path/without/spaces end", 10, "/a/very/lo\nng/path/wi\nthout/spac\nes end"},
      {"", 10, ""},
      {nullptr, 10, ""},  // no text, or no columns to fill: nothing
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no text)");
    EXPECT_EQ(kitWrapText(c.text, c.columns), c.wrapped);
  }
}

TEST(DataCheck, TheManualAndTheReadmeListTheSameFolders) {
  std::ifstream readme(fs::path(KAKERA_SOURCE_DIR) / "README.md"), manual(fs::path(KAKERA_SOURCE_DIR) / "packaging/kakera.6");
  // A file that fails to open reads as empty, so every find below fails instead of crashing.
  std::string r((std::istreambuf_iterator<char>(readme)), {}), m((std::istreambuf_iterator<char>(manual)), {});
  for (const char* folder : {"image/", "sound/", "text/", "font/", "icon/"}) {
    SCOPED_TRACE(folder);
    EXPECT_NE(std::string(GAME_FOLDERS_TEXT).find(folder), std::string::npos);
    EXPECT_NE(r.find(std::string("`") + folder + "`"), std::string::npos) << "README.md";
    const std::string f = folder;
    EXPECT_TRUE(m.find("\n.IR " + f + " ,") != std::string::npos || m.find("\n.I " + f + "\n") != std::string::npos)
        << "kakera.6";
  }
}
}  // namespace
