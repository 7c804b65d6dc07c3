// The kit's batched drawing (pictures from atlas pages, runs of sprites, texts and
// primitives sent as one SDL_RenderGeometry call each, the tint and alpha as vertex
// colour) must look exactly like drawing call by call (each picture from its own
// texture, SDL_RenderCopy(Ex) with the texture's colour, alpha and blend mods, one
// call per primitive). Each scene below is drawn both ways and the two pictures are
// compared pixel by pixel.
//
// Tolerance: a channel may differ by at most CHANNEL_TOLERANCE (rounding of the
// colour multiplication). On the software renderer (make test) that is all: turned
// and mirrored sprites go call by call there anyway, and everything else must come
// out the same. With the accelerated renderer a stretched or turned sprite's pixel
// whose centre falls exactly between two source pixels may take either of them
// (a picture's coordinates on an atlas page round otherwise than on its own
// texture): in scenes with such sprites at most TIES_SHARE_MAX of the frame's pixels
// may differ; scenes without them must come out the same there too.
//
// The software renderer off-screen runs in make test, with pictures and texts in
// batches as the accelerated renderer draws them (the kit leaves them call by call
// on the software renderer); KAKERA_PIXEL_TEST_WINDOW=1 runs the same scenes with
// the accelerated renderer in a window (needs a display); KAKERA_PIXEL_TEST_PICTURES=1
// keeps both pictures of every scene as PNG files in the test's data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
// One folder per process: the test runner starts each case in its own process, in parallel.
const std::string DATA_PARENT = std::string(KAKERA_BINARY_DIR) + "/sdl_batched_test_data";
const std::string DATA = DATA_PARENT + "/" + std::to_string(getpid());
struct RemoveDataAtExit {
  ~RemoveDataAtExit() {
    if (std::getenv("KAKERA_PIXEL_TEST_PICTURES")) return;  // kept to be looked at
    std::error_code ignored;
    std::filesystem::remove_all(DATA, ignored);
  }
} removeDataAtExit;
constexpr int W = 1280, H = 720;
constexpr int CHANNEL_TOLERANCE = 2;
constexpr double TIES_SHARE_MAX = 0.002;  // of the frame's pixels

// Test pictures: a sprite with soft alpha and every colour, an opaque picture, a
// strip of four frames, and one too big for an atlas page (drawn from its own texture).
void writePictures() {
  mkdir(DATA_PARENT.c_str(), 0755);
  mkdir(DATA.c_str(), 0755);
  std::vector<uint32_t> soft(40 * 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t a = static_cast<uint32_t>((x * 255) / 39) | (y < 4 ? 255u : 0u);
      uint32_t r = static_cast<uint32_t>(x * 6), g = static_cast<uint32_t>(y * 10), b = 255u - static_cast<uint32_t>(x * 3);
      soft[y * 40 + x] = (std::min(a, 255u) << 24) | (r << 16) | (g << 8) | b;
    }
  ASSERT_TRUE(sdlKitWritePng((DATA + "/soft.png").c_str(), 40, 24, soft.data()));
  std::vector<uint32_t> solid(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      solid[y * 32 + x] = 0xFF000000u | ((x * 8u) << 16) | ((y * 8u) << 8) | ((x ^ y) & 1 ? 0xC0u : 0x30u);
  ASSERT_TRUE(sdlKitWritePng((DATA + "/solid.png").c_str(), 32, 32, solid.data()));
  std::vector<uint32_t> blocks(40 * 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t k = static_cast<uint32_t>(x / 8 + 5 * (y / 8));  // 15 blocks of 8 x 8
      uint32_t a = k % 3 == 0 ? 255u : k % 3 == 1 ? 140u : 0u;
      blocks[y * 40 + x] = (a << 24) | ((k * 53u % 256u) << 16) | ((k * 97u % 256u) << 8) | (255u - k * 17u);
    }
  ASSERT_TRUE(sdlKitWritePng((DATA + "/blocks.png").c_str(), 40, 24, blocks.data()));
  std::vector<uint32_t> strip(4 * 16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      int frame = x / 16, dx = x % 16 - 8, dy = y - 8;
      bool in = dx * dx + dy * dy < 40 + frame * 6;
      strip[y * 64 + x] = in ? (0xFF000000u | (frame == 0 ? 0xFF4020u : frame == 1 ? 0x20FF40u : frame == 2 ? 0x4020FFu : 0xFFFF80u))
                             : 0x00000000u;
    }
  ASSERT_TRUE(sdlKitWritePng((DATA + "/strip.png").c_str(), 64, 16, strip.data()));
  std::vector<uint32_t> big(2100 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 2100; ++x) big[y * 2100 + x] = ((x / 10 + y / 10) & 1) ? 0xFFE0A040u : 0x80204080u;
  ASSERT_TRUE(sdlKitWritePng((DATA + "/big.png").c_str(), 2100, 40, big.data()));
  // A glow: a disc with soft edges in a square of empty pixels, off centre.
  std::vector<uint32_t> glow(56 * 56);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 56; ++x) {
      int dx = x - 30, dy = y - 27, d2 = dx * dx + dy * dy;
      uint32_t a = d2 >= 24 * 24 ? 0u : static_cast<uint32_t>(255 - d2 * 255 / (24 * 24));
      glow[y * 56 + x] = (a << 24) | ((200u + x) << 16) | ((y * 4u) << 8) | 0x60u;
    }
  ASSERT_TRUE(sdlKitWritePng((DATA + "/glow.png").c_str(), 56, 56, glow.data()));
}

struct Pictures {
  int soft, solid, blocks, strip, big, font, bold, glow;
};

// Stripes under everything, so that blending shows against several colours.
void backdrop() {
  gfxSetBlend(BLEND_NONE, 255);
  gfxSetTint(255, 255, 255);
  for (int i = 0; i < 16; ++i)
    gfxRect(i * 80, 0, i * 80 + 80, H, gfxColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256), 1, 1);
}

struct Scene {
  const char* name;
  bool scaled;  // holds stretched or turned sprites (see the tolerance above)
  std::function<void(const Pictures&)> draw;
};

const int MODES[][2] = {{BLEND_NONE, 255}, {BLEND_ALPHA, 255}, {BLEND_ALPHA, 100}, {BLEND_ADD, 255},
                        {BLEND_ADD, 120},  {BLEND_INVERT, 255}, {BLEND_INVERT, 140}};

const Scene SCENES[] = {
    {"every blend mode, tints, both transparent flags", true,
     [](const Pictures& p) {
       backdrop();
       int row = 0;
       for (const auto& m : MODES) {
         gfxSetBlend(m[0], m[1]);
         const int tints[][3] = {{255, 255, 255}, {255, 0, 0}, {128, 200, 30}, {0, 0, 0}, {17, 255, 254}};
         int col = 0;
         for (const auto& t : tints) {
           gfxSetTint(t[0], t[1], t[2]);
           for (int transparent = 0; transparent < 2; ++transparent) {
             int x = 20 + col * 120, y = 20 + row * 95;
             gfxDrawImage(x, y, p.soft, transparent);
             gfxDrawImage(x + 50, y, p.solid, transparent);
             gfxDrawImagePartStretched(x, y + 40, x + 90, y + 80, 16, 0, 16, 16, p.strip, transparent);
             col += 1;
           }
         }
         ++row;
       }
     }},
    {"parts, stretching, mirroring and a picture too big for the atlas", true,
     [](const Pictures& p) {
       backdrop();
       gfxSetBlend(BLEND_ALPHA, 200);
       for (int i = 0; i < 40; ++i) {
         gfxSetTint(255 - i * 5, 128 + i * 3, i * 6);
         gfxDrawImagePart(30 + i * 30, 40, (i % 4) * 16, 0, 16, 16, p.strip, 1, i & 1, (i >> 1) & 1);
         gfxDrawImageStretched(30 + i * 30, 100 + i * 3, 30 + i * 30 - 25 + i, 150, p.soft, 1);  // right to left
         gfxDrawImagePartStretched(30 + i * 30, 300, 50 + i * 30, 260 - i, 5, 3, 30, 18, p.soft, 1);  // bottom up
       }
       // Parts with fully transparent rows and columns, or nothing but them (blocks
       // of alpha 0), mirrored too: the batched kit covers only what shows of them.
       for (int i = 0; i < 4; ++i) {
         gfxDrawImagePart(600 + i * 40, 400, 16, 0, 16, 8, p.blocks, 1, i & 1, i >> 1);  // left half clear
         gfxDrawImagePart(600 + i * 40, 430, 16, 0, 8, 8, p.blocks, 1, 0, 0);
         gfxDrawImagePartRotated(620 + i * 40, 470, 16, 8, 16, 8, 1.0, 0.3 * i, p.blocks, 1, i & 1, 0);  // right half clear
       }
       gfxSetBlend(BLEND_NONE, 255);
       gfxSetTint(255, 255, 255);
       gfxDrawImagePart(10, 400, -8, -4, 80, 30, p.solid, 1, 0, 0);  // a source reaching outside the picture
       gfxDrawImage(-300, 500, p.big, 1);
       gfxSetBlend(BLEND_ADD, 180);
       gfxDrawImageStretched(0, 600, 1280, 700, p.big, 1);
     }},
    {"turned, scaled and flipped sprites", true,
     [](const Pictures& p) {
       backdrop();
       int i = 0;
       for (const auto& m : MODES) {
         gfxSetBlend(m[0], m[1]);
         for (int k = 0; k < 12; ++k, ++i) {
           gfxSetTint(255 - k * 20, 255, 60 + k * 15);
           double angle = i * 0.37, scale = (k % 5 == 4) ? -1.5 : 0.5 + (k % 4) * 0.6;
           gfxDrawImagePartRotated(60 + k * 100, 50 + static_cast<int>(&m - MODES) * 95, 0, 0, 40, 24, scale, angle,
                                   p.blocks, k & 1, k & 2, k & 4);
           gfxDrawImagePartRotated(100 + k * 100, 80 + static_cast<int>(&m - MODES) * 95, (k % 4) * 16, 0, 16, 16,
                                   1.0 + k * 0.2, -angle, p.strip, 1, 0, k & 1);
         }
       }
     }},
    {"round pictures, turned, scaled and mirrored", true,
     [](const Pictures& p) {
       backdrop();
       int i = 0;
       for (const auto& m : MODES) {
         gfxSetBlend(m[0], m[1]);
         for (int k = 0; k < 12; ++k, ++i) {
           gfxSetTint(255, 255 - k * 15, 255);
           double angle = i * 0.29, scale = (k % 5 == 4) ? -1.25 : 0.75 + (k % 4) * 0.5;
           int x = 50 + k * 105, y = 45 + static_cast<int>(&m - MODES) * 98;
           if (k < 6)
             gfxDrawImagePartRotated(x, y, 0, 0, 56, 56, scale, angle, p.glow, 1, k & 1, k & 2);
           else
             gfxDrawImage(x - 28, y - 28, p.glow, 1);
         }
       }
     }},
    {"primitives between sprites keep their order", false,
     [](const Pictures& p) {
       backdrop();
       for (int i = 0; i < 30; ++i) {
         int x = 40 + i * 40, y = 60 + (i % 5) * 120;
         gfxSetBlend(MODES[i % 7][0], MODES[i % 7][1]);
         gfxSetTint(255, 200 - i * 3, 100 + i * 5);
         gfxDrawImage(x, y, p.soft, 1);
         gfxCircle(x + 20, y + 10, 4 + i % 20, gfxColor(255, i * 8, 0), i & 1, 1 + i % 3);
         gfxDrawImage(x + 10, y + 5, p.solid, 1);
         gfxLine(x, y, x + 60, y + 40 - i, gfxColor(0, 255, 255), 1 + i % 4);
         gfxRect(x + 5, y + 30, x + 45, y + 70, gfxColor(250, 250, 0), i % 3 == 0, 1 + i % 3);
         gfxRoundRect(x, y + 75, x + 36, y + 110, 8, 6, gfxColor(175, 2, 119), i & 1);
         gfxDrawImagePart(x + 12, y + 80, 48, 0, 16, 16, p.strip, 1, 0, 0);
       }
     }},
    {"texts: plain, edged, shadowed, tinted, blended, several lines", false,
     [](const Pictures& p) {
       backdrop();
       for (int i = 0; i < 7; ++i) {
         gfxSetBlend(MODES[i][0], MODES[i][1]);
         gfxSetTint(255, 255 - i * 30, 255);
         int y = 20 + i * 95;
         fontDrawText(21, y + 1, gfxColor(128, 128, 128), p.bold, "残り時間 %d", i);
         fontDrawText(20, y, gfxColor(255, 255, 255), p.bold, "残り時間 %d", i);
         fontDrawTextEdged(400, y, gfxColor(255, 255, 255), gfxColor(177, 60, 44), p.bold, "%d.%02d", 180 - i, i * 7);
         fontDrawText(700, y, gfxColor(40, 220, 90), p.font, "ステージ 1-3\nShot : c key or 3 Button");
         gfxDrawImage(680, y + 10, p.soft, 1);  // a sprite between texts
         fontDrawTextEdged(1000, y, gfxColor(255, 255, 0), gfxColor(0, 0, 160), p.font, "Lv%d\n+%d", i, i * 100);
       }
     }},
};

std::vector<uint32_t> readFrame() {
  sdlDrawFlush();
  std::vector<uint32_t> px(static_cast<size_t>(W) * H);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdlKitRenderer(), &ow, &oh);
  EXPECT_EQ(ow, W);
  EXPECT_EQ(oh, H);
  EXPECT_EQ(SDL_RenderReadPixels(sdlKitRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4), 0);
  return px;
}

bool close(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > CHANNEL_TOLERANCE || d < -CHANNEL_TOLERANCE) return false;
  }
  return true;
}

// One kit for all the cases (a window's renderer is slow to start).
class BatchedDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    writePictures();
    bool window = std::getenv("KAKERA_PIXEL_TEST_WINDOW") != nullptr;
    sdlKitSetRendererMode(window ? SdlRendererMode::Accelerated : SdlRendererMode::Offscreen);
    started = kitInit() == 0;
    if (!started) return;
    sdlKitSetBatching(SdlBatching::Everything);  // pictures onto the atlas as they load
    kitSetDataRoot(DATA.c_str());
    p.soft = gfxLoadImage("soft.png");
    p.solid = gfxLoadImage("solid.png");
    p.blocks = gfxLoadImage("blocks.png");
    p.strip = gfxLoadImage("strip.png");
    p.big = gfxLoadImage("big.png");
    p.glow = gfxLoadImage("glow.png");
    p.font = fontCreate(nullptr, 20, 1);
    p.bold = fontCreate(nullptr, 40, 3);
  }
  static void TearDownTestSuite() {
    if (started) kitEnd();
  }
  void SetUp() override {
    ASSERT_TRUE(started);
    for (int handle : {p.soft, p.solid, p.blocks, p.strip, p.big, p.font, p.bold, p.glow}) ASSERT_GT(handle, 0);
  }
  std::vector<uint32_t> drawn(const Scene& s, SdlBatching how) {
    sdlKitSetBatching(how);
    gfxSetBackground(0, 0, 0, 0);
    gfxClear();
    s.draw(p);
    gfxSetBlend(BLEND_NONE, 255);
    gfxSetTint(255, 255, 255);
    return readFrame();
  }
  static bool started;
  static Pictures p;
};
bool BatchedDrawing::started = false;
Pictures BatchedDrawing::p{};

// SDL2 over SDL3 (sdl2-compat, versions from 2.30.50): its software renderer blends the
// triangles of SDL_RenderGeometry with other rounding than its copies.
bool sdlOverSdl3() {
  SDL_version v;
  SDL_GetVersion(&v);
  return v.major == 2 && (v.minor > 32 || (v.minor >= 30 && v.patch >= 50));
}

TEST_F(BatchedDrawing, LooksAsDrawnCallByCall) {
  const bool software = sdlKitRendererMode() != SdlRendererMode::Accelerated;
  // Pictures on atlas pages in batches, as the accelerated renderer draws them; on the
  // software renderer that is compared where SDL draws its triangles as its copies (SDL2
  // itself); over SDL3 the software renderer is held to what the kit draws with it
  // (pictures call by call, primitives in batches), and the atlas to the window test.
  const SdlBatching batchedWay = software && sdlOverSdl3() ? SdlBatching::Auto : SdlBatching::Everything;
  if (batchedWay == SdlBatching::Auto) std::printf("[ note ] SDL2 over SDL3: the software renderer's own way\n");
  int sceneNo = 0;
  for (const Scene& s : SCENES) {
    SCOPED_TRACE(s.name);
    std::vector<uint32_t> plain = drawn(s, SdlBatching::Off);
    std::vector<uint32_t> batched = drawn(s, batchedWay);
    long wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (!close(plain[y * W + x], batched[y * W + x])) {
          if (wrong == 0) firstX = x, firstY = y;
          ++wrong;
        }
    const long allowed = !software && s.scaled ? static_cast<long>(TIES_SHARE_MAX * W * H) : 0;
    EXPECT_LE(wrong, allowed) << "first at " << firstX << "," << firstY << ": call by call " << std::hex
                              << plain[firstY * W + firstX] << ", batched " << batched[firstY * W + firstX];
    std::printf("[ scene %d ] %s: %ld of %d pixels differ (%ld allowed)\n", sceneNo, s.name, wrong, W * H, allowed);
    if (std::getenv("KAKERA_PIXEL_TEST_PICTURES")) {  // both pictures of every scene, to look at
      std::string stem = DATA + "/scene-" + std::to_string(sceneNo);
      sdlKitWritePng((stem + "-call-by-call.png").c_str(), W, H, plain.data());
      sdlKitWritePng((stem + "-batched.png").c_str(), W, H, batched.data());
    }
    ++sceneNo;
  }
  if (batchedWay == SdlBatching::Everything) {
    EXPECT_GE(sdlAtlasPageCount(), 1) << "the batched scenes drew from atlas pages";
  }
}

// The same picture drawn twice in one frame, between other drawing: the batch must
// not reorder a later sprite before an earlier primitive over it.
TEST_F(BatchedDrawing, LaterDrawingStaysOnTop) {
  sdlKitSetBatching(SdlBatching::Everything);
  gfxSetBackground(0, 0, 0, 0);
  gfxClear();
  gfxDrawImage(100, 100, p.solid, 1);
  gfxRect(100, 100, 116, 116, gfxColor(255, 0, 0), 1, 1);
  gfxDrawImagePart(108, 108, 0, 0, 16, 16, p.solid, 1, 0, 0);
  std::vector<uint32_t> px = readFrame();
  EXPECT_EQ(px[102 * W + 102] & 0xFFFFFF, 0xFF0000u);        // the box over the first sprite
  EXPECT_EQ(px[110 * W + 110] & 0xFFFFFF, 0x101030u) << std::hex << px[110 * W + 110];  // the second sprite over it
}
}  // namespace

// On the software renderer a part drawn again at the same size, angle and mirroring
// is turned once and its turned picture blended again. Sprites at every blend mode,
// tint, scale and mirroring, at whole and half-pixel positions, some half off the
// frame's edges, must look exactly as turned by SDL each time, in the frame that
// first sees them, the one that keeps them and the ones that reuse them.
TEST_F(BatchedDrawing, TurnedSpritesDrawnAgainLookTheSame) {
  if (sdlKitRendererMode() == SdlRendererMode::Accelerated) GTEST_SKIP() << "turned pictures are kept only on the software renderer";
  auto scene = [&] {
    backdrop();
    const double angles[] = {0.3, 1.1, 2.5, -0.7, 1.5707963267948966, 3.141592653589793, 0.0};
    const double scales[] = {1.0, 1.5, 0.75, 2.0, 1.25};
    const int tints[][3] = {{255, 255, 255}, {255, 0, 0}, {128, 200, 30}};
    for (int i = 0; i < 240; ++i) {
      const auto& m = MODES[i % 7];
      gfxSetBlend(m[0], m[1]);
      const auto& t = tints[i % 3];
      gfxSetTint(t[0], t[1], t[2]);
      int cx = -20 + (i * 97) % 1330, cy = -20 + (i * 61) % 770;
      double angle = angles[i % 7], scale = scales[(i / 7) % 5];
      int flipX = (i / 3) & 1, flipY = (i / 11) & 1;
      switch (i % 4) {
        case 0: gfxDrawImagePartRotated(cx, cy, 0, 0, 40, 24, scale, angle, p.soft, 1, flipX, flipY); break;
        case 1: gfxDrawImagePartRotated(cx, cy, 16 * (i % 4), 0, 16, 16, scale, angle, p.strip, 1, flipX, flipY); break;
        case 2: gfxDrawImagePartRotated(cx, cy, 8, 0, 31, 23, scale, angle, p.blocks, 1, flipX, flipY); break;
        default:
          gfxDrawImagePartRotated(cx, cy, 0, 0, 32, 32, scale, angle, p.solid, i % 8 < 4, flipX, flipY); break;
      }
    }
    gfxSetBlend(BLEND_NONE, 255);
    gfxSetTint(255, 255, 255);
  };
  auto frame = [&](SdlBatching how) {
    sdlKitSetBatching(how);
    gfxSetBackground(0, 0, 0, 0);
    gfxClear();
    scene();
    return readFrame();
  };
  std::vector<uint32_t> bySdl = frame(SdlBatching::Off);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    std::vector<uint32_t> kept = frame(SdlBatching::Auto);
    long wrong = 0;
    int first = -1;
    for (int i = 0; i < W * H; ++i)
      if (bySdl[i] != kept[i]) {
        if (wrong++ == 0) first = i;
      }
    EXPECT_EQ(wrong, 0) << "first at " << first % W << "," << first / W << ": by SDL " << std::hex << bySdl[first]
                        << ", kept " << kept[first];
  }
  // Kept where they give SDL's own pixels: always with SDL2 itself; over SDL3, whose
  // software renderer rounds a turned blend its own way, SDL turns every copy.
  if (!sdlOverSdl3()) {
    EXPECT_TRUE(sdlTurnedAgrees());
  }
  if (sdlTurnedAgrees()) {
    EXPECT_GT(sdlTurnedKeptCount(), 20) << "parts drawn again are kept";
  } else {
    EXPECT_EQ(sdlTurnedKeptCount(), 0) << "kept pictures would differ from SDL's here";
  }
  gfxSetBlend(BLEND_NONE, 255);
}
