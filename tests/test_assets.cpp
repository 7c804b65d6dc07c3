// Every picture and sound the game loads is there, under its catalogue name, with
// the layout the drawing code relies on (sheet columns and rows, strips of equal
// frames, sizes that cover the hit boxes) and a header its decoder accepts.
// Pictures are sized through the headless kit, as the game sizes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/headless/headless_kit.h"
#include "kit/kit.h"

namespace {

struct ImageCase {
  const char* file;
  int cols, rows;      // frames across and down; the image divides into them exactly
  int minW, minH;      // a frame at least this large (the hit box it must cover)
  int maxW, maxH;      // and at most this large
};

// Hit boxes: fighter 16 x 40; enemy types 0: 28 x 42, 1: 44 x 42, 2: 40 x 42,
// 3: 28 x 40, 4: 40 x 20, 8-10: 44 x 42; shards 32, 64, 96 and at most 148 wide
// (a wider one can make the dive-goal search near a side run forever).
const ImageCase IMAGES[] = {
    {"image/fighter00.png", 3, 2, 16, 40, 96, 96},
    {"image/p_bullet00.png", 1, 1, 4, 8, 24, 40},
    {"image/p_bullet01.png", 2, 1, 8, 4, 48, 32},
    {"image/p_bullet02.png", 1, 1, 4, 4, 32, 32},
    {"image/p_bullet03.png", 1, 1, 4, 8, 24, 48},
    {"image/p_bullet04.png", 1, 1, 8, 8, 32, 32},
    {"image/p_bullet05.png", 1, 1, 32, 32, 128, 128},
    {"image/p_bullet06.png", 1, 1, 8, 8, 16, 16},  // the beam draws its 8 x 8 source rectangle
    {"image/enemy00.png", 2, 1, 28, 42, 96, 96},
    {"image/enemy01.png", 2, 1, 44, 42, 96, 96},
    {"image/enemy02.png", 1, 1, 40, 42, 96, 96},
    {"image/enemy03.png", 1, 1, 28, 40, 96, 96},
    {"image/enemy04.png", 2, 1, 40, 20, 96, 64},
    {"image/enemy05.png", 1, 1, 32, 32, 148, 148},
    {"image/enemy06.png", 1, 1, 64, 64, 148, 148},
    {"image/enemy07.png", 1, 1, 96, 96, 148, 148},
    {"image/enemy08.png", 2, 1, 44, 42, 96, 96},
    {"image/enemy09.png", 2, 1, 44, 42, 96, 96},
    {"image/enemy10.png", 2, 1, 44, 42, 96, 96},
    {"image/boss00.png", 1, 1, 120, 100, 320, 320},
    {"image/boss01.png", 2, 1, 120, 100, 320, 320},
    {"image/boss02.png", 2, 1, 120, 100, 320, 320},
    {"image/e_bullet00.png", 1, 1, 4, 4, 24, 24},
    {"image/e_bullet01.png", 1, 1, 4, 4, 32, 32},
    {"image/e_bullet02.png", 1, 1, 16, 16, 64, 64},
    {"image/item00.png", 1, 1, 12, 12, 32, 32}, {"image/item01.png", 1, 1, 12, 12, 32, 32},
    {"image/item02.png", 1, 1, 12, 12, 32, 32}, {"image/item03.png", 1, 1, 12, 12, 32, 32},
    {"image/item04.png", 1, 1, 12, 12, 32, 32}, {"image/item05.png", 1, 1, 12, 12, 32, 32},
    {"image/item06.png", 1, 1, 12, 12, 32, 32}, {"image/item07.png", 1, 1, 12, 12, 32, 32},
    {"image/item08.png", 1, 1, 12, 12, 32, 32}, {"image/item09.png", 1, 1, 12, 12, 32, 32},
    {"image/item10.png", 1, 1, 12, 12, 32, 32}, {"image/item11.png", 1, 1, 12, 12, 32, 32},
    {"image/item12.png", 1, 1, 12, 12, 32, 32}, {"image/item13.png", 1, 1, 12, 12, 32, 32},
    {"image/item14.png", 1, 1, 12, 12, 32, 32}, {"image/item15.png", 1, 1, 12, 12, 32, 32},
    {"image/item16.png", 1, 1, 12, 12, 32, 32}, {"image/item17.png", 1, 1, 12, 12, 32, 32},
    {"image/item18.png", 1, 1, 12, 12, 32, 32}, {"image/item19.png", 1, 1, 12, 12, 32, 32},
    // weapon icons: four sit 35 pixels apart on the equipment panel
    {"image/equip00.png", 1, 1, 16, 16, 32, 32}, {"image/equip01.png", 1, 1, 16, 16, 32, 32},
    {"image/equip02.png", 1, 1, 16, 16, 32, 32}, {"image/equip03.png", 1, 1, 16, 16, 32, 32},
    {"image/equip04.png", 1, 1, 16, 16, 32, 32}, {"image/equip05.png", 1, 1, 16, 16, 32, 32},
    {"image/equip06.png", 1, 1, 16, 16, 32, 32},
    {"image/explosion00.png", 5, 1, 32, 32, 128, 128},
    {"image/bg00.png", 1, 1, 512, 512, 2048, 2048},
    {"image/title.png", 1, 1, 320, 160, 1280, 640},
    {"icon/kakera-64.png", 1, 1, 64, 64, 64, 64},
    {"icon/kakera-256.png", 1, 1, 256, 256, 256, 256},
};

std::vector<unsigned char> readAll(const std::string& relative) {
  std::ifstream in(std::string(KAKERA_ASSETS) + "/" + relative, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    hlReset();
    hlSetDataRoot(KAKERA_ASSETS);
  }
};

TEST_F(AssetFiles, EveryPictureDividesIntoFramesThatFitItsRole) {
  for (const ImageCase& c : IMAGES) {
    SCOPED_TRACE(c.file);
    int image = gfxLoadImage(c.file);
    ASSERT_NE(image, -1) << "missing or not a PNG";
    int w = 0, h = 0;
    ASSERT_EQ(gfxImageSize(image, &w, &h), 0);
    EXPECT_EQ(w % c.cols, 0) << "width " << w << " does not split into " << c.cols << " frames";
    EXPECT_EQ(h % c.rows, 0) << "height " << h << " does not split into " << c.rows << " rows";
    int fw = w / c.cols, fh = h / c.rows;
    EXPECT_GE(fw, c.minW);
    EXPECT_GE(fh, c.minH);
    EXPECT_LE(fw, c.maxW);
    EXPECT_LE(fh, c.maxH);
  }
}

TEST_F(AssetFiles, TitlePictureIsTwiceAsWideAsHigh) {
  // Squeezed into 320 x 160 in the right panel: any other ratio distorts the logo.
  int w = 0, h = 0;
  ASSERT_EQ(gfxImageSize(gfxLoadImage("image/title.png"), &w, &h), 0);
  EXPECT_EQ(w, 2 * h);
}

struct SoundCase {
  const char* file;
  bool music;
};

const SoundCase SOUNDS[] = {
    {"sound/tune_bgm_neorock73.ogg", true},  {"sound/tune_bgm_fantasy11.ogg", true},
    {"sound/tune_bgm_fantasy05.ogg", true},  {"sound/カーソル移動1.mp3", false},
    {"sound/決定ボタンを押す12.mp3", false}, {"sound/決定ボタンを押す14.mp3", false},
    {"sound/ビープ音4.mp3", false},          {"sound/ショット.mp3", false},
    {"sound/手裏剣を投げる.mp3", false},     {"sound/ナイフを投げる.mp3", false},
    {"sound/ドアを蹴破る.mp3", false},       {"sound/大砲2.mp3", false},
    {"sound/爆発1.mp3", false},              {"sound/レーザー.mp3", false},
    {"sound/拳銃を撃つ.mp3", false},         {"sound/火炎魔法1.mp3", false},
    {"sound/水ぶくぶく2.mp3", false},        {"sound/ショット命中.mp3", false},
    {"sound/爆発2.mp3", false},              {"sound/爆発4.mp3", false},
    {"sound/刀で打ち合う1.mp3", false},      {"sound/打撃6.mp3", false},
    {"sound/アイテムを入手1.mp3", false},    {"sound/ステータス上昇魔法2.mp3", false},
    {"sound/ゲージ回復2.mp3", false},        {"sound/決定ボタンを押す24.mp3", false},
    {"sound/ドーン.mp3", false},             {"sound/決定ボタンを押す37.mp3", false},
};

bool isMp3(const std::vector<unsigned char>& d) {
  if (d.size() >= 3 && d[0] == 'I' && d[1] == 'D' && d[2] == '3') return true;
  return d.size() >= 2 && d[0] == 0xFF && (d[1] & 0xE0) == 0xE0;  // frame sync
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

TEST_F(AssetFiles, EverySoundIsThereWithTheHeaderOfItsFormat) {
  for (const SoundCase& c : SOUNDS) {
    SCOPED_TRACE(c.file);
    std::vector<unsigned char> data = readAll(c.file);
    ASSERT_GT(data.size(), 64u) << "missing or empty";
    if (c.music) {
      EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "OggS");
    } else {
      EXPECT_TRUE(isMp3(data)) << "no ID3 tag or MPEG frame sync at the start";
    }
    EXPECT_NE(sndLoad(c.file, 3), -1);
  }
}

TEST_F(AssetFiles, MusicIsStereoAt44100HzAndLoopsAMinuteToTwo) {
  for (const SoundCase& c : SOUNDS) {
    if (!c.music) continue;
    SCOPED_TRACE(c.file);
    std::vector<unsigned char> d = readAll(c.file);
    ASSERT_GT(d.size(), 4096u);
    // The first page carries the Vorbis identification header right after the segment table.
    size_t body = 27 + d[26];
    ASSERT_LT(body + 16, d.size());
    ASSERT_EQ(d[body], 1);
    ASSERT_EQ(std::string(d.begin() + body + 1, d.begin() + body + 7), "vorbis");
    int channels = d[body + 11];
    uint32_t rate = le32(&d[body + 12]);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100u);
    // The last page's granule position is the track's length in samples.
    size_t last = std::string::npos;
    for (size_t i = d.size() - 27; i > 0; --i) {
      if (d[i] == 'O' && d[i + 1] == 'g' && d[i + 2] == 'g' && d[i + 3] == 'S') {
        last = i;
        break;
      }
    }
    ASSERT_NE(last, std::string::npos);
    uint64_t samples = le32(&d[last + 6]) | (uint64_t(le32(&d[last + 10])) << 32);
    double seconds = double(samples) / rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
  }
}

}  // namespace
