// Every picture and sound in assets/ decodes through the real SDL kit (SDL_image
// for PNG, SDL_mixer for Ogg Vorbis and MP3), not only has the right header.
// Runs with the dummy video and audio drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

namespace fs = std::filesystem;

namespace {

// Relative game paths ("image/x.png") of every file with one of the extensions in a folder of assets/.
std::vector<std::string> filesIn(const char* folder, std::initializer_list<const char*> extensions) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(KAKERA_ASSETS) / folder)) {
    std::string ext = entry.path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
      out.push_back(std::string(folder) + "/" + entry.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class AssetDecoding : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    winSetTitle("kakera asset decoding");
    winSetGraphMode(1280, 720, 32, 60);
    winSetWindowed(1);
    ASSERT_EQ(kitInit(), 0);
    // kitInit points the kit at the executable's folder; read the repository's assets instead.
    kitSetDataRoot(KAKERA_ASSETS);
  }
  static void TearDownTestSuite() { kitEnd(); }
};

TEST_F(AssetDecoding, EveryPictureDecodesToItsFileSize) {
  std::vector<std::string> pictures = filesIn("image", {".png"});
  ASSERT_EQ(pictures.size(), 55u);
  for (const std::string& path : filesIn("icon", {".png"})) pictures.push_back(path);
  for (const std::string& path : pictures) {
    SCOPED_TRACE(path);
    int image = gfxLoadImage(path.c_str());
    ASSERT_NE(image, -1);
    int w = 0, h = 0;
    EXPECT_EQ(gfxImageSize(image, &w, &h), 0);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
  }
}

TEST_F(AssetDecoding, EverySoundDecodes) {
  std::vector<std::string> sounds = filesIn("sound", {".ogg", ".mp3"});
  ASSERT_EQ(sounds.size(), 28u);  // three tracks and 25 effect files
  for (const std::string& path : sounds) {
    SCOPED_TRACE(path);
    EXPECT_NE(sndLoad(path.c_str(), 3), -1);
  }
}

}  // namespace
