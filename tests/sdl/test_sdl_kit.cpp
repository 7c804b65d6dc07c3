// The SDL kit on SDL's dummy video and audio drivers: handles that hold nothing,
// real decoding of pictures and sounds, bad files, the on-screen log, text, and
// pixels read back from the software renderer for the drawing rules.
#include <gtest/gtest.h>

#include "child_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
// One folder per process: the test runner starts each case in its own process, in parallel.
const std::string DATA = std::string(KAKERA_BINARY_DIR) + "/sdl_kit_test_data/" + std::to_string(getpid());
struct RemoveDataAtExit {
  ~RemoveDataAtExit() {
    std::error_code ignored;
    std::filesystem::remove_all(DATA, ignored);
  }
} removeDataAtExit;

struct Rgb {
  int r, g, b;
};

Rgb pixel(int x, int y) {
  uint8_t r = 0, g = 0, b = 0;
  EXPECT_TRUE(sdlKitReadPixel(x, y, &r, &g, &b)) << "at " << x << "," << y;
  return {r, g, b};
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

void writeFile(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen((DATA + "/" + name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A 16-bit mono WAV of a quiet tone, seconds long.
void writeWav(const std::string& name, double seconds) {
  const int rate = 22050;
  int samples = static_cast<int>(rate * seconds);
  std::string d;
  auto u32 = [&d](uint32_t v) {
    for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&d](uint16_t v) {
    d += static_cast<char>(v & 0xFF);
    d += static_cast<char>(v >> 8);
  };
  d += "RIFF";
  u32(36 + samples * 2);
  d += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  d += "data";
  u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.05))));
  writeFile(name, d);
}

// Test pictures, written once: a white square, a 20 x 10 picture red on its left
// half and blue on its right half, a 4 x 4 one whose left half is fully transparent
// red, and a plain colour.
void writePictures() {
  mkdir((std::string(KAKERA_BINARY_DIR) + "/sdl_kit_test_data").c_str(), 0755);
  mkdir(DATA.c_str(), 0755);
  std::vector<uint32_t> white(8 * 8, 0xFFFFFFFFu);
  ASSERT_TRUE(sdlKitWritePng((DATA + "/white.png").c_str(), 8, 8, white.data()));
  std::vector<uint32_t> halves(20 * 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) halves[y * 20 + x] = x < 10 ? 0xFFFF0000u : 0xFF0000FFu;
  ASSERT_TRUE(sdlKitWritePng((DATA + "/halves.png").c_str(), 20, 10, halves.data()));
  std::vector<uint32_t> holes(4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) holes[y * 4 + x] = x < 2 ? 0x00FF0000u : 0xFF00FF00u;
  ASSERT_TRUE(sdlKitWritePng((DATA + "/holes.png").c_str(), 4, 4, holes.data()));
  std::vector<uint32_t> plain(6 * 6, 0xFFC86432u);  // (200, 100, 50)
  ASSERT_TRUE(sdlKitWritePng((DATA + "/plain.png").c_str(), 6, 6, plain.data()));
  std::vector<uint32_t> odd(37 * 21, 0xFF808080u);
  ASSERT_TRUE(sdlKitWritePng((DATA + "/odd.png").c_str(), 37, 21, odd.data()));
  writeFile("corrupt.png", std::string("\x89PNG\r\n\x1a\n") + std::string(40, 'x'));
  writeFile("corrupt.mp3", std::string(300, '\x55'));
  writeFile("corrupt.ogg", "OggS but not really an Ogg stream at all");
  writeFile("empty.wav", "");
  writeWav("tone.wav", 3.0);
}

bool logHas(const char* part) {
  for (int i = 0; i < sdlKitLogLineCount(); ++i)
    if (std::strstr(sdlKitLogLine(i), part)) return true;
  return false;
}

class SdlKit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { writePictures(); }
  void SetUp() override {
    sdlKitSetRendererMode(SdlRendererMode::Offscreen);
    ASSERT_EQ(kitInit(), 0);
    kitSetDataRoot(DATA.c_str());
    gfxSetBackground(0, 0, 0, 0);
    gfxClear();
  }
  void TearDown() override { kitEnd(); }
};

TEST_F(SdlKit, HandlesThatHoldNothingDoNothing) {
  int font = fontCreate(nullptr, 20, 1);
  ASSERT_GT(font, 0);
  for (int h : {-1, 0, 9999}) {
    SCOPED_TRACE(h);
    int w = 5, ht = 5;
    EXPECT_EQ(gfxImageSize(h, &w, &ht), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(ht, 0);
    gfxDrawImage(10, 10, h, 1);
    gfxDrawImageStretched(10, 10, 50, 50, h, 0);
    gfxDrawImagePart(10, 10, 0, 0, 8, 8, h, 1, 1, 0);
    gfxDrawImagePartStretched(10, 10, 50, 50, 0, 0, 8, 8, h, 1);
    gfxDrawImagePartRotated(30, 30, 0, 0, 8, 8, 2.0, 1.0, h, 1, 0, 1);
    fontDrawText(10, 10, gfxColor(255, 255, 255), h, "text %d", 1);
    fontDrawTextEdged(10, 10, gfxColor(255, 255, 255), gfxColor(255, 0, 0), h, "text");
    EXPECT_EQ(fontTextWidth(h, "text"), 0);
    sndSetVolume(100, h);
    sndPlay(h, SND_LOOP, 1);
    sndPlay(h, SND_ONCE, 0);
    sndStop(h);
    EXPECT_EQ(sdlKitSoundPlayingBuffers(h), 0);
  }
  for (int y = 0; y < 60; y += 3)
    for (int x = 0; x < 60; x += 3) ASSERT_TRUE(near(pixel(x, y), {0, 0, 0}, 0));
}

TEST_F(SdlKit, ImageSizesComeFromTheFile) {
  int white = gfxLoadImage("white.png");
  int odd = gfxLoadImage("odd.png");
  ASSERT_GT(white, 0);
  ASSERT_GT(odd, 0);
  EXPECT_NE(white, odd);
  int w = 0, h = 0;
  EXPECT_EQ(gfxImageSize(odd, &w, &h), 0);
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  EXPECT_EQ(gfxImageSize(white, &w, &h), 0);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
}

TEST_F(SdlKit, BadFilesGiveNoHandleAndAMessage) {
  struct Case {
    const char* path;
    bool sound;
  } cases[] = {{"missing.png", false}, {"corrupt.png", false}, {"corrupt.mp3", true},
               {"missing.mp3", true},  {"corrupt.ogg", true},  {"empty.wav", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int before = sdlKitLogLineCount();
    int h = c.sound ? sndLoad(c.path, 3) : gfxLoadImage(c.path);
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(logHas(c.path));
    EXPECT_TRUE(sdlKitLogLineCount() > before || sdlKitLogLineCount() == 8);
  }
  // The kit goes on: a good file still loads and draws afterwards.
  int white = gfxLoadImage("white.png");
  ASSERT_GT(white, 0);
  gfxDrawImage(0, 0, white, 1);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255}));
  // No font of that size can be made; an unknown face falls back to one that is there.
  EXPECT_EQ(fontCreate(nullptr, 0, 1), -1);
  int fallback = fontCreate("No Such Face Anywhere", 20, 1);
  ASSERT_GT(fallback, 0);
  EXPECT_GT(fontTextWidth(fallback, "abc"), 0);
}

TEST_F(SdlKit, TwoHandlesFromOneFileAreIndependent) {
  ASSERT_TRUE(sdlKitAudioOpen());
  int a = sndLoad("tone.wav", 3);
  int b = sndLoad("tone.wav", 3);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_NE(a, b);
  sndPlay(a, SND_ONCE, 1);
  sndPlay(b, SND_ONCE, 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(a), 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(b), 1);
  sndStop(a);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(a), 0);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(b), 1);
  // Four quick plays of one handle sound at most three times at once.
  for (int i = 0; i < 4; ++i) sndPlay(b, SND_ONCE, 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(b), 3);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(a), 0);
  // A stopped sound resumes without rewinding; a volume change touches one handle only.
  sndPlay(a, SND_LOOP, 0);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(a), 1);
  sndSetVolume(300, a);
  sndSetVolume(-4, b);
  sndStop(b);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(b), 0);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(a), 1);
}

TEST_F(SdlKit, MusicStreamsStopsAndResumes) {
  const std::string track = std::string(KAKERA_ASSETS) + "/sound/tune_bgm_neorock73.ogg";
  FILE* f = std::fopen(track.c_str(), "rb");
  if (!f) GTEST_SKIP() << "no music track yet";
  std::fclose(f);
  int title = sndLoad(track.c_str(), 3);
  int again = sndLoad(track.c_str(), 3);
  ASSERT_GT(title, 0);
  ASSERT_GT(again, 0);
  sndSetVolume(112, title);
  sndPlay(title, SND_LOOP, 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(title), 1);
  sndStop(title);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(title), 0);
  sndPlay(title, SND_LOOP, 0);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(title), 1);
  // Another music replaces it; the first resumes later.
  sndStop(title);
  sndPlay(again, SND_LOOP, 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(again), 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(title), 0);
  sndStop(again);
  sndPlay(title, SND_LOOP, 0);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(title), 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(again), 0);
}

TEST_F(SdlKit, RectanglesExcludeTheirLowerRightCorner) {
  gfxRect(10, 10, 20, 20, gfxColor(255, 255, 255), 1, 1);
  EXPECT_TRUE(near(pixel(10, 10), {255, 255, 255}, 0));
  EXPECT_TRUE(near(pixel(19, 19), {255, 255, 255}, 0));
  EXPECT_TRUE(near(pixel(20, 19), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(19, 20), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(9, 9), {0, 0, 0}, 0));
  // An outline of thickness 2 leaves the inside alone; corners given backwards are the same rectangle.
  gfxRect(60, 60, 40, 40, gfxColor(0, 255, 0), 0, 2);
  EXPECT_TRUE(near(pixel(40, 40), {0, 255, 0}, 0));
  EXPECT_TRUE(near(pixel(41, 50), {0, 255, 0}, 0));
  EXPECT_TRUE(near(pixel(42, 50), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(59, 59), {0, 255, 0}, 0));
  EXPECT_TRUE(near(pixel(60, 59), {0, 0, 0}, 0));
}

TEST_F(SdlKit, BlendModesTintAndClamping) {
  int white = gfxLoadImage("white.png");
  int plain = gfxLoadImage("plain.png");
  ASSERT_GT(white, 0);
  ASSERT_GT(plain, 0);
  gfxSetBackground(100, 0, 0, 0);
  gfxClear();
  struct Case {
    const char* what;
    int mode, value;
    int tr, tg, tb;
    bool image;  // white.png or plain.png; else a rectangle of (200, 100, 50)
    Rgb want;
  } cases[] = {
      {"tinted image", BLEND_NONE, 0, 255, 0, 128, true, {255, 0, 128}},
      {"tinted rectangle", BLEND_NONE, 255, 128, 255, 0, false, {100, 100, 0}},
      {"alpha above 255 is 255", BLEND_ALPHA, 999, 255, 255, 255, false, {200, 100, 50}},
      {"alpha below 0 is nothing", BLEND_ALPHA, -7, 255, 255, 255, false, {100, 0, 0}},
      {"half alpha", BLEND_ALPHA, 128, 255, 255, 255, false, {150, 50, 25}},
      {"additive rectangle", BLEND_ADD, 255, 255, 255, 255, false, {255, 100, 50}},
      {"additive image at half", BLEND_ADD, 128, 255, 255, 255, true, {200, 50, 25}},
      {"inverted rectangle", BLEND_INVERT, 255, 255, 255, 255, false, {55, 155, 205}},
      {"inverted image", BLEND_INVERT, 255, 255, 255, 255, true, {55, 155, 205}},
  };
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gfxSetBlend(c.mode, c.value);
    gfxSetTint(c.tr, c.tg, c.tb);
    if (c.image)
      gfxDrawImage(x, 0, c.mode == BLEND_NONE ? white : plain, 1);
    else
      gfxRect(x, 0, x + 6, 6, gfxColor(200, 100, 50), 1, 1);
    gfxSetBlend(BLEND_NONE, 255);
    gfxSetTint(255, 255, 255);
    EXPECT_TRUE(near(pixel(x + 3, 3), c.want));
    x += 10;
  }
}

TEST_F(SdlKit, TransparentFlagUsesThePictureAlpha) {
  int holes = gfxLoadImage("holes.png");
  ASSERT_GT(holes, 0);
  gfxDrawImage(0, 0, holes, 1);
  EXPECT_TRUE(near(pixel(0, 1), {0, 0, 0}));
  EXPECT_TRUE(near(pixel(3, 1), {0, 255, 0}));
  gfxDrawImage(10, 0, holes, 0);
  EXPECT_TRUE(near(pixel(10, 1), {255, 0, 0}));
  // Opaque under alpha blending too.
  gfxSetBlend(BLEND_ALPHA, 255);
  gfxDrawImage(20, 0, holes, 0);
  gfxSetBlend(BLEND_NONE, 255);
  EXPECT_TRUE(near(pixel(20, 1), {255, 0, 0}));
}

TEST_F(SdlKit, RotationTurnsClockwiseAndFlipsMirror) {
  int halves = gfxLoadImage("halves.png");  // red left, blue right, 20 x 10
  ASSERT_GT(halves, 0);
  gfxDrawImagePartRotated(100, 100, 0, 0, 20, 10, 1.0, 0.0, halves, 1, 0, 0);
  EXPECT_TRUE(near(pixel(93, 100), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(106, 100), {0, 0, 255}));
  gfxClear();
  // A quarter turn clockwise on screen: the left half ends up on top.
  gfxDrawImagePartRotated(100, 100, 0, 0, 20, 10, 1.0, 3.14159265 / 2, halves, 1, 0, 0);
  EXPECT_TRUE(near(pixel(100, 93), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(100, 106), {0, 0, 255}));
  EXPECT_TRUE(near(pixel(93, 100), {0, 0, 0}));
  gfxClear();
  // Scale 2 doubles the size; flipX mirrors.
  gfxDrawImagePartRotated(100, 100, 0, 0, 20, 10, 2.0, 0.0, halves, 1, 1, 0);
  EXPECT_TRUE(near(pixel(82, 100), {0, 0, 255}));
  EXPECT_TRUE(near(pixel(117, 100), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(100, 91), {0, 0, 0}) == false);
  gfxClear();
  gfxDrawImagePart(0, 0, 0, 0, 20, 10, halves, 1, 1, 0);
  EXPECT_TRUE(near(pixel(2, 5), {0, 0, 255}));
  gfxDrawImageStretched(0, 20, 40, 40, halves, 1);
  EXPECT_TRUE(near(pixel(38, 30), {0, 0, 255}));
  EXPECT_TRUE(near(pixel(1, 30), {255, 0, 0}));
}

TEST_F(SdlKit, LinesAndCirclesCoverWhatTheyShould) {
  KitColour white = gfxColor(255, 255, 255);
  // Anti-aliased edges fall between pixels differently per renderer: test what a
  // line covers across its axis, not single edge pixels.
  auto across = [](int x, int y0, int y1) {
    int sum = 0;
    for (int y = y0; y <= y1; ++y) sum += pixel(x, y).r;
    return sum;
  };
  gfxLine(10, 10, 110, 10, white, 0);  // a hairline: about one pixel's worth
  EXPECT_GT(pixel(60, 10).r + pixel(60, 11).r, 100);
  EXPECT_GT(across(60, 6, 14), 150);
  EXPECT_LT(across(60, 6, 14), 450);
  EXPECT_LT(pixel(60, 13).r, 10);
  gfxLine(10, 50, 110, 50, white, 9);  // nine pixels' worth
  EXPECT_GT(pixel(60, 47).r, 200);
  EXPECT_GT(pixel(60, 53).r, 200);
  EXPECT_GT(across(60, 40, 60), 255 * 8);
  EXPECT_LT(across(60, 40, 60), 255 * 10);
  EXPECT_LT(pixel(60, 57).r, 10);
  gfxLine(200, 200, 200, 200, white, 3);  // length 0 is a dot
  EXPECT_GT(pixel(200, 200).r, 100);

  gfxCircle(300, 100, 20, white, 1, 1);
  EXPECT_TRUE(near(pixel(300, 100), {255, 255, 255}));
  EXPECT_TRUE(near(pixel(300, 117), {255, 255, 255}));
  EXPECT_TRUE(near(pixel(300, 124), {0, 0, 0}));
  gfxCircle(400, 100, 20, white, 0, 2);
  EXPECT_TRUE(near(pixel(400, 100), {0, 0, 0}));
  EXPECT_GT(pixel(420, 100).r, 100);
  EXPECT_TRUE(near(pixel(426, 100), {0, 0, 0}));

  gfxRoundRect(500, 100, 600, 160, 10, 10, white, 1);
  EXPECT_TRUE(near(pixel(550, 130), {255, 255, 255}));
  EXPECT_TRUE(near(pixel(501, 101), {0, 0, 0}, 40));  // the corner is cut
  EXPECT_TRUE(near(pixel(601, 130), {0, 0, 0}, 10));
  gfxRoundRect(700, 100, 800, 160, 10, 10, white, 0);
  EXPECT_TRUE(near(pixel(750, 130), {0, 0, 0}));
  EXPECT_GT(pixel(750, 100).r, 100);
}

TEST_F(SdlKit, TextIsMeasuredDrawnAndCached) {
  int font = fontCreate(nullptr, 20, 2);
  ASSERT_GT(font, 0);
  int jp = fontTextWidth(font, "残り時間");
  EXPECT_GT(jp, 40);  // four wide characters, if the face covers Japanese at all
  EXPECT_EQ(fontTextWidth(font, "%d", 12345), fontTextWidth(font, "12345"));
  EXPECT_EQ(fontTextWidth(font, "ab\n%s", "残り時間"), jp);  // the widest line
  EXPECT_EQ(fontTextWidth(font, ""), 0);

  fontDrawText(10, 10, gfxColor(255, 255, 0), font, "残り時間 %d", 7);
  bool lit = false;
  for (int y = 0; y < 40 && !lit; ++y)
    for (int x = 10; x < 10 + jp && !lit; x += 2) lit = pixel(x, y).r > 128 && pixel(x, y).b < 60;
  EXPECT_TRUE(lit) << "no yellow pixel where the text should be";

  // Repeated texts come from the cache; the cache stays bounded.
  int before = sdlKitTextCacheCount();
  for (int i = 0; i < 50; ++i) fontDrawText(10, 50, gfxColor(255, 255, 255), font, "PAUSE");
  fontDrawText(11, 51, gfxColor(128, 0, 0), font, "PAUSE");  // its shadow shares the texture
  EXPECT_EQ(sdlKitTextCacheCount(), before + 1);
  for (int i = 0; i < 600; ++i) fontDrawText(10, 80, gfxColor(255, 255, 255), font, "%d", i);
  EXPECT_LE(sdlKitTextCacheCount(), 256);
  EXPECT_GT(sdlKitTextCacheCount(), 100);
  // Large texts: the cache keeps to its pixel budget (4 MB of textures), and the
  // text just drawn stays in it.
  int huge = fontCreate(nullptr, 120, 1);
  for (int i = 0; i < 40; ++i) fontDrawText(0, 100, gfxColor(255, 255, 255), huge, "WIDE TEXT %d", i);
  EXPECT_LE(sdlKitTextCachePixels(), int64_t{1} << 20);
  const int heldAfterHuge = sdlKitTextCacheCount();
  fontDrawText(0, 100, gfxColor(255, 255, 255), huge, "WIDE TEXT %d", 39);
  EXPECT_EQ(sdlKitTextCacheCount(), heldAfterHuge) << "the last large text left the cache";

  // Edged text: the edge colour shows around the text colour.
  gfxClear();
  int big = fontCreate(nullptr, 40, 3);
  fontDrawTextEdged(10, 10, gfxColor(255, 255, 255), gfxColor(255, 0, 0), big, "EDGE");
  int white = 0, red = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      Rgb p = pixel(x, y);
      if (p.r > 240 && p.g > 240) ++white;
      if (p.r > 240 && p.g < 30) ++red;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(red, 20);
  dbgDrawText(10, 100, gfxColor(0, 255, 0), " FPS[%.1f]", 59.9);
}

// The kit draws straight into its output and keeps a record of the frame's drawing.
// With the output spoiled after every present (as a driver that flips buffers leaves
// it), a present with nothing new drawn while the on-screen log shows a line must
// draw the frame again under it; drawing without a clear lands on the presented
// frame; a clear starts afresh. The texts evicted from the cache while the frame
// still drew them stay alive until the next clear (under AddressSanitizer a use
// after their destruction would stop the test).
TEST_F(SdlKit, APresentWithNothingNewShowsTheFrameAgain) {
  dbgPrint("a line in the log: every present draws the frame again under it");
  auto shown = [](int x, int y) {
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_TRUE(sdlKitReadShownPixel(x, y, &r, &g, &b)) << "at " << x << "," << y;
    return Rgb{r, g, b};
  };
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0}, white{255, 255, 255};
  sdlKitSpoilAfterPresent(true);
  int font = fontCreate(nullptr, 20, 2);
  ASSERT_GT(font, 0);
  gfxRect(10, 10, 50, 50, gfxColor(255, 0, 0), 1, 1);
  fontDrawText(200, 10, gfxColor(255, 255, 255), font, "MMMM");
  for (int i = 0; i < 300; ++i) fontDrawText(400, 300, gfxColor(255, 255, 255), font, "%d", i);  // evicts MMMM
  int textLit = 0;
  auto countText = [&](bool fromShown) {
    textLit = 0;
    for (int y = 10; y < 40; ++y)
      for (int x = 200; x < 260; ++x) {
        Rgb p = fromShown ? shown(x, y) : pixel(x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200) ++textLit;
      }
    return textLit;
  };
  EXPECT_GT(countText(false), 10) << "the text before the present";
  gfxPresent();
  EXPECT_TRUE(near(shown(20, 20), red));
  for (int again = 0; again < 3; ++again) {
    gfxPresent();
    EXPECT_TRUE(near(shown(20, 20), red)) << "present " << again << " with nothing new drawn";
    EXPECT_TRUE(near(shown(100, 100), black)) << "present " << again;
    EXPECT_GT(countText(true), 10) << "the evicted text, present " << again;
  }
  gfxRect(100, 100, 120, 120, gfxColor(0, 0, 255), 1, 1);  // no clear: over the presented frame
  gfxPresent();
  EXPECT_TRUE(near(shown(20, 20), red)) << "drawn over the presented frame";
  EXPECT_TRUE(near(shown(110, 110), blue));
  gfxPresent();
  EXPECT_TRUE(near(shown(110, 110), blue)) << "shown again with the later drawing";
  EXPECT_TRUE(near(pixel(20, 20), red)) << "read back from the record";
  gfxClear();
  gfxPresent();
  gfxPresent();
  EXPECT_TRUE(near(shown(20, 20), black)) << "a clear starts a new frame";
  EXPECT_TRUE(near(shown(110, 110), black));
  EXPECT_FALSE(near(shown(20, 20), white));
}

// With nothing drawn since the last present and no log line shown, a present leaves
// the output alone: the window still shows the frame (a pause costs no drawing).
TEST_F(SdlKit, APresentWithNothingNewAndNoLogDrawsNothing) {
  ASSERT_EQ(sdlKitLogLineCount(), 0);
  sdlKitSpoilAfterPresent(true);
  auto output = [](int x, int y) {  // the output itself, not what was last shown
    Uint32 p = 0;
    SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(sdlKitRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0);
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  };
  gfxRect(10, 10, 50, 50, gfxColor(255, 0, 0), 1, 1);
  gfxPresent();
  EXPECT_TRUE(near(output(20, 20), Rgb{255, 0, 255})) << "spoiled after the present";
  gfxPresent();
  EXPECT_TRUE(near(output(20, 20), Rgb{255, 0, 255})) << "a present with nothing new drew";
  gfxRect(60, 60, 70, 70, gfxColor(0, 255, 0), 1, 1);
  gfxPresent();
  uint8_t r = 0, g = 0, b = 0;
  ASSERT_TRUE(sdlKitReadShownPixel(20, 20, &r, &g, &b));
  EXPECT_TRUE(near(Rgb{r, g, b}, Rgb{255, 0, 0})) << "new drawing shows over the frame drawn again";
  ASSERT_TRUE(sdlKitReadShownPixel(65, 65, &r, &g, &b));
  EXPECT_TRUE(near(Rgb{r, g, b}, Rgb{0, 255, 0}));
}

TEST_F(SdlKit, OnScreenLogKeepsTheLastLines) {
  for (int i = 1; i <= 10; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %d", i);
    dbgPrint(line);
  }
  ASSERT_EQ(sdlKitLogLineCount(), 8);
  EXPECT_STREQ(sdlKitLogLine(0), "line 3");
  EXPECT_STREQ(sdlKitLogLine(7), "line 10");
  dbgPrint("ファイルが開けません\n");
  EXPECT_STREQ(sdlKitLogLine(7), "ファイルが開けません");
  dbgPrint("first\nsecond");
  EXPECT_STREQ(sdlKitLogLine(6), "first");
  EXPECT_STREQ(sdlKitLogLine(7), "second");
  // The log is drawn over the picture when it is presented, in the lower-left
  // corner of what is shown; the frame as drawn stays clean.
  gfxClear();
  gfxPresent();
  int lit = 0, litInFrame = 0;
  for (int y = 560; y < 720; y += 2)
    for (int x = 0; x < 200; x += 2) {
      uint8_t r = 0, g = 0, b = 0;
      ASSERT_TRUE(sdlKitReadShownPixel(x, y, &r, &g, &b));
      if (r > 128) ++lit;
      if (pixel(x, y).r > 128) ++litInFrame;
    }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(litInFrame, 0);
}

TEST_F(SdlKit, ClockRunsForwardFromAboveZero) {
  int32_t a = clockMs();
  EXPECT_GE(a, 1000);
  sysSleepMs(15);
  int32_t b = clockMs();
  EXPECT_GE(b - a, 15);
  // A restart of the kit does not wind the clock back.
  kitEnd();
  ASSERT_EQ(kitInit(), 0);
  kitSetDataRoot(DATA.c_str());
  EXPECT_GE(clockMs(), b);
  EXPECT_EQ(randUpTo(0), 0);
  for (int i = 0; i < 200; ++i) {
    int v = randUpTo(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
  }
  EXPECT_NE(sysCalendarSeed(), 0u);
  EXPECT_EQ(inputPad1(), 0u);
}

// The window on SDL's dummy video driver: focus, closing, and a start that fails.
TEST(SdlKitWindow, ClosingTheWindowEndsThePump) {
  sdlKitSetRendererMode(SdlRendererMode::Accelerated);
  winSetTitle("ソラノカケラ");
  winSetGraphMode(1280, 720, 32, 60);
  winSetWindowed(1);
  winSetIcon(101);
  winSetAlwaysRun(1);
  ASSERT_EQ(kitInit(), 0);
  ASSERT_NE(sdlKitWindow(), nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(sdlKitWindow(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_STREQ(SDL_GetWindowTitle(sdlKitWindow()), "ソラノカケラ");
  EXPECT_EQ(winPumpMessages(), 0);
  EXPECT_EQ(winIsActive(), 1);
  gfxClear();
  gfxPresent();
  // A key tapped between two frames (down and up before the pad is read) counts once.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  EXPECT_EQ(winPumpMessages(), 0);
  EXPECT_EQ(inputPad1(), PAD_BUTTON_1 << 8);  // Esc is button 9
  EXPECT_EQ(inputPad1(), 0u);

  sdlKitRequestClose();
  EXPECT_EQ(winPumpMessages(), -1);
  EXPECT_EQ(winPumpMessages(), -1);  // and stays closed
  kitEnd();
  kitEnd();  // a second end is harmless
}

TEST(SdlKitWindow, NoDisplayMeansKitInitFails) {
  if (childCase() < 0) {  // SDL reads the driver's name once in a process: a process of its own
    expectChildPasses(0, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    return;
  }
  sdlKitSetRendererMode(SdlRendererMode::Accelerated);
  EXPECT_EQ(kitInit(), -1);
  // Drawing without a started kit does nothing and does not crash.
  gfxClear();
  gfxRect(0, 0, 10, 10, gfxColor(1, 2, 3), 1, 1);
  gfxPresent();
  EXPECT_EQ(gfxLoadImage("white.png"), -1);
  // And a start after that works, with a driver that is there.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);  // over the variable
  ASSERT_EQ(kitInit(), 0);
  kitEnd();
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}
}  // namespace
