// The asset catalogue: palette, fonts, the 55 images and 29 sounds in load
// order with their files and volumes, numbered file names, and a game that
// keeps running when files are missing.
#include "support/test_support.h"

#include <filesystem>
#include <iterator>
#include <set>
#include <string>

#include "flow/game_state.h"
#include "flow/input.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "view/assets.h"
#include "view/text.h"

namespace fs = std::filesystem;

namespace {
// Passes the pattern to numberedFileName with a 128-byte buffer and returns the result as a
// string, so each case can be compared directly with its expected name.
std::string nameOf(const char* pattern, int index) {
  char out[128];
  numberedFileName(pattern, index, out, sizeof out);
  return out;
}

// A copy of the game folder (as links) without the given files.
std::string folderWithout(const std::set<std::string>& missing) {
  // The folder name joins the run's random seed with the number of files left out, so different
  // sets of missing files in one run get their own folders; remove_all then clears anything left
  // there by an earlier run with the same seed.
  fs::path root = fs::temp_directory_path() / ("kakera_catalogue_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                               std::to_string(missing.size()));
  fs::remove_all(root);
  // Only these three subfolders are mirrored, and each is created even when the asset folder lacks
  // it, so an absent source simply leaves it empty.
  for (const char* sub : {"image", "sound", "text"}) {
    fs::create_directories(root / sub);
    fs::path from = fs::path(KAKERA_ASSETS) / sub;
    if (!fs::exists(from)) continue;
    for (const auto& e : fs::directory_iterator(from)) {
      std::string rel = std::string(sub) + "/" + e.path().filename().string();
      // rel has the same "sub/name" form as the entries of `missing`, for example
      // "image/title.png"; every file not named there is linked rather than copied.
      if (!missing.count(rel)) fs::create_symlink(e.path(), root / rel);
    }
  }
  return root.string();
}
}  // namespace

// Each run of two stars becomes the index as two digits: 7 gives "enemy07", 10 gives "enemy10". A
// pattern without stars ignores the index, and an index that needs fewer or more than two digits
// (-1 or 100) gives an empty name.
TEST(Catalogue, NumberedFileNames) {
  struct Case {
    const char* pattern;
    int index;
    const char* name;
  };
  const Case cases[] = {
      {"image/enemy**.png", 0, "image/enemy00.png"},  {"image/enemy**.png", 7, "image/enemy07.png"},
      {"image/enemy**.png", 9, "image/enemy09.png"},  {"image/enemy**.png", 10, "image/enemy10.png"},
      {"image/item**.png", 19, "image/item19.png"},   {"image/title.png", 3, "image/title.png"},
      {"image/enemy**.png", -1, ""},                  {"image/enemy**.png", 100, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOf(c.pattern, c.index), c.name) << c.pattern << " " << c.index;
  // Eight bytes hold seven characters and the terminator, so "image/enemy07.png" is cut to
  // "image/e".
  char small[8];
  numberedFileName("image/enemy**.png", 7, small, sizeof small);
  EXPECT_STREQ(small, "image/e") << "cut to the buffer, never past it";
}

TEST(Catalogue, PaletteAndStarColours) {
  freshWorld();
  struct Case {
    const char* name;
    const KitColour& colour;
    int r, g, b;
  };
  const Case palette[] = {
      {"colWhite", colWhite, 255, 255, 255},      {"colRed", colRed, 255, 0, 0},
      {"colMaroon", colMaroon, 128, 0, 0},        {"colDarkMaroon", colDarkMaroon, 51, 0, 0},
      {"colLime", colLime, 0, 255, 0},            {"colGreen", colGreen, 0, 153, 0},
      {"colDarkGreen", colDarkGreen, 0, 51, 0},   {"colBlue", colBlue, 0, 0, 255},
      {"colNavy", colNavy, 0, 0, 128},            {"colDarkNavy", colDarkNavy, 0, 0, 64},
      {"colBlackNavy", colBlackNavy, 0, 0, 32},   {"colYellow", colYellow, 255, 255, 0},
      {"colMagenta", colMagenta, 255, 0, 255},    {"colCyan", colCyan, 0, 255, 255},
      {"colOrange", colOrange, 255, 165, 0},      {"colGray", colGray, 128, 128, 128},
      {"colDarkGray", colDarkGray, 64, 64, 64},   {"colBrick", colBrick, 177, 60, 44},
      {"colRaspberry", colRaspberry, 175, 2, 119},
  };
  // The table is counted at compile time, so adding or removing a colour without changing this
  // count fails the build.
  static_assert(std::size(palette) == 19, "the palette has nineteen colours");
  for (const Case& c : palette)
    EXPECT_EQ(c.colour, gfxColor(c.r, c.g, c.b)) << c.name << " must be (" << c.r << ", " << c.g << ", " << c.b << ")";
  // The stars use seven of the palette colours, checked entry by entry in this order.
  const KitColour stars[STAR_COLOUR_COUNT] = {colWhite, colRed, colLime, colBlue, colYellow, colMagenta, colCyan};
  for (int i = 0; i < STAR_COLOUR_COUNT; ++i) EXPECT_EQ(starColours[i], stars[i]) << "star colour " << i;
}

class LoadedCatalogue : public AssetWorldTest {};

TEST_F(LoadedCatalogue, FontsBySizeAndShadowMetrics) {
  struct Case {
    int32_t font;
    int size;
  };
  // Each font handle must be positive, and both the kit's size and nominalHeight must report the
  // requested point size.
  for (Case c : {Case{font40, 40}, Case{font30, 30}, Case{font20, 20}, Case{font15, 15}, Case{font10, 10}}) {
    EXPECT_GT(c.font, 0);
    EXPECT_EQ(hlFontSize(c.font), c.size);
    EXPECT_EQ(nominalHeight(c.font), c.size);
  }
}

TEST_F(LoadedCatalogue, ImagesInLoadOrderWithTheirFiles) {
  struct Case {
    int32_t handle;
    const char* file;
  };
  const Case cases[] = {
      {imgFighter, "image/fighter00.png"},     {imgShot[0], "image/p_bullet00.png"},
      {imgShot[6], "image/p_bullet06.png"},    {imgEnemy[7], "image/enemy07.png"},
      {imgEnemy[10], "image/enemy10.png"},     {imgBoss[2], "image/boss02.png"},
      {imgEnemyShot[1], "image/e_bullet01.png"}, {imgItem[19], "image/item19.png"},
      {imgEquip[6], "image/equip06.png"},      {imgExplosion, "image/explosion00.png"},
      {imgBackdrop, "image/bg00.png"},         {imgTitle, "image/title.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(hlImagePath(c.handle), c.file);
  // 55 images, loaded one after another in catalogue order.
  int expected = imgFighter;
  int total = 0;
  for (const ImageGroup& g : IMAGE_CATALOGUE) {
    for (int i = 0; i < g.count; ++i) {
      EXPECT_EQ(g.handles[i], expected) << g.pattern << " " << i;
      ++expected;
      ++total;
    }
  }
  // The walk must cover exactly IMAGE_COUNT handles, and that count is fixed at 55.
  EXPECT_EQ(total, IMAGE_COUNT);
  EXPECT_EQ(IMAGE_COUNT, 55);
}

TEST_F(LoadedCatalogue, SoundsWithFilesVolumesAndOrder) {
  struct Case {
    const char* name;
    const int32_t& handle;
    const char* file;
    int volume;
  };
  // Every sound in load order, each with three play buffers of its own.
  const Case cases[] = {
      {"bgmTitle", bgmTitle, "sound/tune_bgm_neorock73.ogg", 112},
      {"bgmStage", bgmStage, "sound/tune_bgm_fantasy11.ogg", 112},
      {"bgmEnding", bgmEnding, "sound/tune_bgm_fantasy05.ogg", 112},
      {"seCursor", seCursor, "sound/カーソル移動1.mp3", 144},
      {"seDecide", seDecide, "sound/決定ボタンを押す12.mp3", 144},
      {"seWeaponGet", seWeaponGet, "sound/決定ボタンを押す14.mp3", 144},
      {"seRefuse", seRefuse, "sound/ビープ音4.mp3", 144},
      {"seShotFront", seShotFront, "sound/ショット.mp3", 144},
      {"seShotSide", seShotSide, "sound/手裏剣を投げる.mp3", 124},
      {"seShotBack", seShotBack, "sound/ナイフを投げる.mp3", 124},
      {"seShotMissile", seShotMissile, "sound/ドアを蹴破る.mp3", 104},
      {"seShotBomb", seShotBomb, "sound/大砲2.mp3", 109},
      {"seBombBurst", seBombBurst, "sound/爆発1.mp3", 114},
      {"seLaser", seLaser, "sound/レーザー.mp3", 144},
      {"seEnemyFire", seEnemyFire, "sound/拳銃を撃つ.mp3", 144},
      {"seBossFire1", seBossFire1, "sound/火炎魔法1.mp3", 144},
      {"seBossFire2", seBossFire2, "sound/水ぶくぶく2.mp3", 144},
      {"seHit", seHit, "sound/ショット命中.mp3", 144},
      {"seExplosion", seExplosion, "sound/爆発2.mp3", 144},
      {"seBigExplosion", seBigExplosion, "sound/爆発4.mp3", 144},
      {"seBlocked", seBlocked, "sound/刀で打ち合う1.mp3", 144},
      {"seStrike", seStrike, "sound/打撃6.mp3", 184},
      {"seItemGet", seItemGet, "sound/アイテムを入手1.mp3", 144},
      {"seStageClear", seStageClear, "sound/ステータス上昇魔法2.mp3", 144},
      {"seTimeGain", seTimeGain, "sound/ゲージ回復2.mp3", 144},
      {"sePenalty", sePenalty, "sound/ビープ音4.mp3", 144},
      {"seStart", seStart, "sound/決定ボタンを押す24.mp3", 128},
      {"seGameOver", seGameOver, "sound/ドーン.mp3", 148},
      {"sePause", sePause, "sound/決定ボタンを押す37.mp3", 128},
  };
  static_assert(std::size(cases) == SOUND_COUNT, "every sound of the catalogue");
  // Sound handles are expected to follow one another from bgmTitle, in the same order as this
  // table.
  int expected = bgmTitle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.handle, expected) << c.name << " is loaded out of order";
    EXPECT_EQ(hlSoundPath(c.handle), c.file) << c.name << " plays the wrong file";
    EXPECT_EQ(hlSoundVolume(c.handle), c.volume) << c.name << " has the wrong volume";
    EXPECT_EQ(hlSoundBuffers(c.handle), SOUND_BUFFERS) << c.name << " must sound up to three times at once";
    ++expected;
  }
  EXPECT_EQ(SOUND_BUFFERS, 3);
  // SOUND_CATALOGUE stores a pointer to each handle variable; matching it against the address held
  // in entry i shows that the catalogue and this table list the same variables in the same order.
  for (int i = 0; i < SOUND_COUNT; ++i) EXPECT_EQ(SOUND_CATALOGUE[i].handle, &cases[i].handle) << cases[i].name;
}

TEST_F(LoadedCatalogue, TwoHandlesFromOneFileAreIndependent) {
  // seRefuse and sePenalty load the same file but must be separate handles, so stopping one leaves
  // the other playing.
  ASSERT_NE(seRefuse, sePenalty);
  sndPlay(sePenalty, SND_ONCE, 1);
  sndPlay(seRefuse, SND_ONCE, 1);
  sndStop(seRefuse);
  EXPECT_TRUE(hlSoundPlaying(sePenalty));
  EXPECT_FALSE(hlSoundPlaying(seRefuse));
}

TEST(MissingAssets, HandlesHoldMinusOneAndTheGameRunsOn) {
  freshWorld();
  // With the data root pointing at a folder that does not exist, every image and sound load fails
  // and each handle is left at -1.
  hlSetDataRoot("/nonexistent-kakera-folder");
  ASSERT_EQ(startUp(), 0);
  EXPECT_EQ(imgTitle, -1);
  EXPECT_EQ(imgFighter, -1);
  EXPECT_EQ(imgItem[19], -1);
  EXPECT_EQ(bgmTitle, -1);
  EXPECT_EQ(sePause, -1);
  // Title, start, a stage, a pause opened and closed: nothing crashes or plays.
  EXPECT_EQ(stepFrames(40), FRAME_GO_ON);
  holdButtons(BTN_10);
  EXPECT_EQ(stepFrames(3), FRAME_GO_ON);
  EXPECT_TRUE(gameState == STATE_STAGE || gameState == STATE_STAGE_CLEAR) << gameState;  // no stage file: no enemies
  holdButtons(0);
  EXPECT_EQ(stepFrames(30), FRAME_GO_ON);
  // No sound was ever played, because every sound handle is -1.
  EXPECT_TRUE(hlSounds().empty());
}

TEST(MissingAssets, MissingFontsDrawNothing) {
  freshWorld();
  // Sixty-four fontCreate calls use up the kit's fonts, so the fonts created by loadAssets come
  // back as -1.
  for (int i = 0; i < 64; ++i) fontCreate(nullptr, 12, 1);  // the kit has no font left to give
  loadAssets();
  EXPECT_EQ(font40, -1);
  EXPECT_EQ(font10, -1);
  // Clearing the records first means only draws made by drawText are counted.
  hlClearRecords();
  drawText(640, 360, colMaroon, colRed, font40, 1, "GAME OVER", 0);
  EXPECT_EQ(hlCountDraws("fontDrawText"), 0);
}

TEST(MissingAssets, WithoutTheTitlePictureTheTitleStillWorks) {
  freshWorld();
  // Only the title picture is left out, so the other images, such as the fighter, still load.
  hlSetDataRoot(folderWithout({"image/title.png"}).c_str());
  ASSERT_EQ(startUp(), 0);
  EXPECT_EQ(imgTitle, -1);
  EXPECT_GT(imgFighter, 0);
  stepFrames(2);
  ASSERT_EQ(gameState, STATE_TITLE);
  hlClearRecords();
  // One title frame draws no image in place of the missing picture, but still draws both texts.
  stepFrames(1);
  EXPECT_EQ(hlCountDraws("gfxDrawImage"), 0);
  EXPECT_EQ(hlCountDraws("fontDrawText"), 2) << "the prompt and its shadow";
}
