// The stop when the game's data is missing: only when image/, sound/ and text/ are
// all absent, with a message naming the folder searched and what to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/headless/headless_kit.h"
#include "main/data_check.h"

namespace {
namespace fs = std::filesystem;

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
  const fs::path root = fs::path(KAKERA_BINARY_DIR) / "data_check_test";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* f : c.folders) fs::create_directories(root / f);
    for (const char* f : c.files) std::ofstream(root / f) << "not a folder";
    hlReset();
    hlSetDataRoot(root.string().c_str());
    EXPECT_EQ(checkGameData(), c.status);
    if (c.status == 0) {
      EXPECT_TRUE(hlLog().empty());
      continue;
    }
    ASSERT_EQ(hlLog().size(), 1u);
    const std::string& message = hlLog()[0];
    EXPECT_NE(message.find(root.string()), std::string::npos) << message;
    for (const char* part : {"image/", "sound/", "text/", "build folder", "reinstall"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
  }
  fs::remove_all(root);
}
}  // namespace
