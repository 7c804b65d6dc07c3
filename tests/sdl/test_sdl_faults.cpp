// The SDL kit when the machine lets it down: no display to open a window on, no
// accelerated renderer or no renderer at all, no audio device, no sound or text
// library, and a game pad pulled out while its buttons are held. Each fault is made
// with SDL's own dummy drivers, a driver or library name that is not there, or a
// virtual game controller, and each must give one line on stderr and either a start
// that fails cleanly or a game that goes on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "child_process.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "main/frame_loop.h"
#include "flow/world.h"
#include "view/assets.h"

namespace {
bool failRenderers = false;  // the kit's SDL_CreateRenderer calls fail while set
}  // namespace

// Stands in for SDL's SDL_CreateRenderer in this test program: the kit's code linked
// into it calls this one, which fails on demand as on a machine where no renderer can
// be made, and otherwise hands over to SDL's own. SDL's internal calls do not come here.
extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  if (failRenderers) {
    SDL_SetError("no renderer on this test machine");
    return nullptr;
  }
  using Create = SDL_Renderer* (*)(SDL_Window*, int, Uint32);
  static const Create sdlCreate = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateRenderer"));
  return sdlCreate(window, index, flags);
}

namespace {
const std::string DATA = std::string(KAKERA_BINARY_DIR) + "/sdl_faults_test_data";
constexpr const char* NO_DISPLAY_LINE =
    "kakera: no display to open a window on; start the game from a desktop session, or set DISPLAY";

// An environment variable set (or, for nullptr, removed) for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The lines of captured stderr that contain part.
int linesWith(const std::string& text, const char* part) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

void writeFile(const std::string& name, const std::string& bytes) {
  mkdir(DATA.c_str(), 0755);
  FILE* f = std::fopen((DATA + "/" + name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// --- no display ---------------------------------------------------------------------
// DISPLAY and WAYLAND_DISPLAY gone, as in a terminal without a desktop session. An empty
// runtime folder keeps SDL from finding a Wayland compositor through its default socket.
// Each case runs in a process of its own with that environment set before SDL starts.
class SdlFaultNoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (childCase() >= 0) return;  // the parent made the environment
    // With X11 and Wayland gone SDL could still draw on the console (KMSDRM): a machine
    // with a GPU device has a display after all.
    if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "SDL may reach a display through /dev/dri here";
    mkdir(RUNTIME.c_str(), 0700);
  }
  // The environment of a case, the video driver being the case's own (nullptr: not set).
  static void expectCase(int i, const char* videoDriver) {
    expectChildPasses(i, {{"DISPLAY", nullptr},
                          {"WAYLAND_DISPLAY", nullptr},
                          {"XDG_RUNTIME_DIR", RUNTIME.c_str()},
                          {"SDL_VIDEODRIVER", videoDriver},
                          // The software renderer's window picture in memory, not in an OpenGL
                          // texture: Mesa keeps a few allocations for the life of the process,
                          // which the leak checker reports.
                          {"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
  }
  static inline const std::string RUNTIME = std::string(KAKERA_BINARY_DIR) + "/sdl_faults_empty_runtime";
};

TEST_F(SdlFaultNoDisplay, OnlyAnExplicitDriverOrTheOffscreenModeStarts) {
  struct Case {
    const char* videoDriver;  // SDL_VIDEODRIVER, nullptr: not set
    SdlRendererMode mode;
    bool starts;
  } cases[] = {
      {nullptr, SdlRendererMode::Accelerated, false},  // the game as a player starts it
      {nullptr, SdlRendererMode::Software, false},     // KAKERA_RENDERER=software
      {"", SdlRendererMode::Accelerated, false},       // set but empty: SDL chooses alone
      {nullptr, SdlRendererMode::Offscreen, true},     // no window wanted at all
      {"dummy", SdlRendererMode::Accelerated, true},   // what the tests ask for
      {"offscreen", SdlRendererMode::Software, true},
  };
  if (int i = childCase(); i >= 0) {
    const Case& c = cases[i];
    sdlKitSetRendererMode(c.mode);
    testing::internal::CaptureStderr();
    int status = kitInit();
    std::string err = testing::internal::GetCapturedStderr();
    if (c.starts) {
      EXPECT_EQ(status, 0) << err;
      EXPECT_EQ(linesWith(err, "no display"), 0) << err;
      kitEnd();
      return;
    }
    EXPECT_EQ(status, -1) << "started on SDL's " << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "(none)")
                          << " video driver";
    EXPECT_EQ(linesWith(err, NO_DISPLAY_LINE), 1) << err;
    // The start ends before anything else of it: no sound device opened, no window,
    // SDL shut down again, nothing left for kitEnd.
    EXPECT_EQ(linesWith(err, "Sound"), 0) << err;
    EXPECT_EQ(sdlKitWindow(), nullptr);
    EXPECT_EQ(sdlKitRenderer(), nullptr);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(winPumpMessages(), -1);
    return;
  }
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + (cases[i].videoDriver ? cases[i].videoDriver : "(unset)") +
                 " mode " + std::to_string(static_cast<int>(cases[i].mode)));
    expectCase(i, cases[i].videoDriver);
  }
}

TEST_F(SdlFaultNoDisplay, TheGameEndsWithTheFailureStatus) {
  if (childCase() >= 0) {
    sdlKitSetRendererMode(SdlRendererMode::Accelerated);  // as the game starts: a window
    testing::internal::CaptureStderr();
    int status = gameMain();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, EXIT_FAILURE_STATUS);
    EXPECT_EQ(linesWith(err, NO_DISPLAY_LINE), 1) << err;
    return;
  }
  expectCase(0, nullptr);
}

// --- renderers ----------------------------------------------------------------------
TEST(SdlFaultRenderer, NoAcceleratedRendererFallsBackToSoftwareInTheWindow) {
  struct Case {
    const char* videoDriver;
    const char* eglLibrary;  // SDL_VIDEO_EGL_DRIVER, nullptr: SDL's choice
  } cases[] = {
      {"dummy", nullptr},                           // a driver without any GPU
      {"offscreen", "/nonexistent/libEGL.so.1"},    // OpenGL that cannot be loaded
  };
  if (int i = childCase(); i >= 0) {
    sdlKitSetRendererMode(SdlRendererMode::Accelerated);
    testing::internal::CaptureStderr();
    int status = kitInit();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(linesWith(err, "kakera: no accelerated renderer ("), 1) << err;
    EXPECT_EQ(linesWith(err, "; using the software renderer"), 1) << err;
    EXPECT_EQ(linesWith(err, "renderer"), 1) << err;
    ASSERT_NE(sdlKitWindow(), nullptr);
    EXPECT_EQ(sdlKitRendererMode(), SdlRendererMode::Software);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(sdlKitRenderer(), &info), 0);
    EXPECT_STREQ(info.name, "software");
    // The window draws and presents with it.
    gfxSetBackground(0, 0, 0, 0);
    gfxClear();
    gfxRect(100, 100, 200, 150, gfxColor(40, 200, 90), 1, 1);
    uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(sdlKitReadPixel(150, 120, &r, &g, &b));
    EXPECT_EQ(r, 40);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 90);
    gfxPresent();
    EXPECT_EQ(winPumpMessages(), 0);
    kitEnd();
    return;
  }
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].videoDriver);
    expectChildPasses(i, {{"SDL_VIDEODRIVER", cases[i].videoDriver}, {"SDL_VIDEO_EGL_DRIVER", cases[i].eglLibrary}});
  }
}

// A window the player starts on X11 draws with OpenGL where the machine has a graphics
// device, and with SDL's software renderer, straight into the window, where it has none
// (OpenGL there is a rasteriser on the CPU that costs more memory and time). Needs an X
// display: tests/sdl/pixels_in_window.sh runs it under one, with KAKERA_X11_TESTS=1.
TEST(SdlRendererChoice, AGraphicsDeviceOrTheSettingsChooseTheRenderer) {
  const std::string folders = std::string(KAKERA_BINARY_DIR) + "/sdl_renderer_choice";
  struct Case {
    const char* device;     // made in the case's device folder, nullptr: none
    const char* driver;     // the kernel driver of dri/card0, nullptr: none bound
    const char* renderer;   // KAKERA_RENDERER
    const char* sdlDriver;  // SDL_RENDER_DRIVER
    SdlRendererMode mode;
    const char* says;       // the one line said on stderr, nullptr: nothing (a choice, not a failure)
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, SdlRendererMode::Software, nullptr},              // no GPU: software
      {"dri/renderD128", nullptr, nullptr, nullptr, SdlRendererMode::Accelerated, nullptr},  // a GPU's render node
      {"dri/card0", "i915", nullptr, nullptr, SdlRendererMode::Accelerated, nullptr},        // a card that renders
      {"dri/card0", "simpledrm", nullptr, nullptr, SdlRendererMode::Software, nullptr},      // a plain framebuffer
      {"dri/card0", "bochs-drm", nullptr, nullptr, SdlRendererMode::Software, nullptr},      // a virtual machine's
      {"dri/card0", nullptr, nullptr, nullptr, SdlRendererMode::Software, nullptr},          // no driver bound
      {"nvidia0", nullptr, nullptr, nullptr, SdlRendererMode::Accelerated, nullptr},         // NVIDIA's own driver
      {nullptr, nullptr, "accelerated", nullptr, SdlRendererMode::Accelerated, nullptr},     // asked for by name
      {nullptr, nullptr, nullptr, "opengl", SdlRendererMode::Accelerated, nullptr},          // SDL asked for a renderer
      {"dri/renderD128", nullptr, nullptr, "software", SdlRendererMode::Software, nullptr},  // SDL asked for software
      {"dri/renderD128", nullptr, "software", nullptr, SdlRendererMode::Software, nullptr},
      // A typo is refused, naming the values, and the machine chooses.
      {nullptr, nullptr, "sofware", nullptr, SdlRendererMode::Software,
       "kakera: KAKERA_RENDERER=sofware is not understood (accelerated, software or offscreen); the machine chooses"},
      {"dri/renderD128", nullptr, "fast", nullptr, SdlRendererMode::Accelerated,
       "kakera: KAKERA_RENDERER=fast is not understood"},
  };
  if (int i = childCase(); i >= 0) {
    const Case& c = cases[i];
    const std::string folder = folders + "/" + std::to_string(i);
    sdlKitSetDeviceFolder(folder.c_str());
    testing::internal::CaptureStderr();
    int status = kitInit();
    std::string err = testing::internal::GetCapturedStderr();
    sdlKitSetDeviceFolder(nullptr);
    ASSERT_EQ(status, 0) << err;
    if (c.says) {
      EXPECT_EQ(linesWith(err, c.says), 1) << err;
      EXPECT_EQ(linesWith(err, "kakera:"), 1) << err;
    } else {
      EXPECT_EQ(linesWith(err, "renderer"), 0) << err;  // a choice, not a failure: nothing said
    }
    EXPECT_EQ(sdlKitRendererMode(), c.mode);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(sdlKitRenderer(), &info), 0);
    EXPECT_EQ(std::strcmp(info.name, "software") == 0, c.mode == SdlRendererMode::Software) << info.name;
    if (c.mode == SdlRendererMode::Software) {
      // Its frames go to the window without OpenGL.
      const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
      EXPECT_STREQ(hint ? hint : "(unset)", "0");
    }
    gfxSetBackground(0, 0, 0, 0);
    gfxClear();
    gfxRect(100, 100, 200, 150, gfxColor(40, 200, 90), 1, 1);
    uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(sdlKitReadPixel(150, 120, &r, &g, &b));
    EXPECT_EQ(r + g + b, 40 + 200 + 90);
    gfxPresent();
    EXPECT_EQ(winPumpMessages(), 0);
    kitEnd();
    return;
  }
  if (!std::getenv("KAKERA_X11_TESTS")) GTEST_SKIP() << "needs an X display (tests/sdl/pixels_in_window.sh)";
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    const std::string folder = folders + "/" + std::to_string(i);
    const std::string fresh = "rm -rf '" + folder + "' && mkdir -p '" + folder + "/dri'";
    ASSERT_EQ(std::system(fresh.c_str()), 0);
    if (c.device) {
      FILE* f = std::fopen((folder + "/" + c.device).c_str(), "w");
      ASSERT_NE(f, nullptr) << c.device;
      std::fclose(f);
    }
    if (c.driver) {  // as the kernel shows it: a link to the driver's folder
      const std::string card = folder + "/sys/class/drm/card0/device";
      const std::string link = "mkdir -p '" + card + "' && ln -s ../../../bus/pci/drivers/" + c.driver + " '" + card +
                               "/driver'";
      ASSERT_EQ(std::system(link.c_str()), 0);
    }
    SCOPED_TRACE(std::string("device ") + (c.device ? c.device : "(none)") + ", driver " +
                 (c.driver ? c.driver : "(none)") + ", KAKERA_RENDERER " +
                 (c.renderer ? c.renderer : "(unset)") + ", SDL_RENDER_DRIVER " +
                 (c.sdlDriver ? c.sdlDriver : "(unset)"));
    expectChildPasses(i, {{"SDL_VIDEODRIVER", "x11"},
                          {"KAKERA_RENDERER", c.renderer},
                          {"SDL_RENDER_DRIVER", c.sdlDriver},
                          {"SDL_FRAMEBUFFER_ACCELERATION", nullptr}});
  }
}

TEST(SdlFaultRenderer, NoRendererAtAllFailsTheStartWithOneLine) {
  EnvVar driver("SDL_VIDEODRIVER", "dummy");
  struct Case {
    SdlRendererMode mode;
    const char* line;
  } cases[] = {
      {SdlRendererMode::Accelerated,
       "kakera: no renderer for the window: accelerated (no renderer on this test machine), software (no renderer "
       "on this test machine)"},
      {SdlRendererMode::Software, "kakera: no renderer for the window: software (no renderer on this test machine)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sdlKitSetRendererMode(c.mode);
    failRenderers = true;
    testing::internal::CaptureStderr();
    int status = kitInit();
    std::string err = testing::internal::GetCapturedStderr();
    failRenderers = false;
    EXPECT_EQ(status, -1);
    EXPECT_EQ(linesWith(err, c.line), 1) << err;
    EXPECT_EQ(linesWith(err, "renderer"), 1) << err;
    EXPECT_EQ(sdlKitWindow(), nullptr);
    EXPECT_EQ(sdlKitRenderer(), nullptr);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    // Nothing is left half started: the next start works.
    ASSERT_EQ(kitInit(), 0);
    EXPECT_NE(sdlKitRenderer(), nullptr);
    kitEnd();
  }
}

// --- sound --------------------------------------------------------------------------
TEST(SdlFaultSound, NoAudioDeviceMeansASilentGame) {
  writeFile("tone.wav", "RIFF then nothing a decoder would take");  // never decoded without a device
  writeFile("tune.ogg", "OggS and no more");
  struct Case {
    const char* audioDriver;  // SDL_AUDIODRIVER
    const char* deviceVar;    // and a variable naming the driver's device
    const char* device;
    const char* line;
  } cases[] = {
      // No driver at all: the audio part of SDL cannot start.
      {"no-such-driver", "AUDIODEV", nullptr, "Sound off: no audio device ("},
      // A driver that starts, with a device that cannot be opened.
      {"disk", "SDL_DISKAUDIOFILE", "/nonexistent/folder/kakera.raw",
       "Sound off: the audio device could not be opened ("},
      // ALSA, whose library also writes its own errors to stderr: only our line shows.
      {"alsa", "AUDIODEV", "no-such-pcm", "Sound off: the audio device could not be opened ("},
  };
  const int n = static_cast<int>(std::size(cases));
  for (int i = 0; childCase() < 0 && i <= n; ++i) {
    SCOPED_TRACE(i < n ? cases[i].audioDriver : "dummy");
    if (i < n)
      expectChildPasses(i, {{"SDL_AUDIODRIVER", cases[i].audioDriver}, {cases[i].deviceVar, cases[i].device}});
    else
      expectChildPasses(i, {{"SDL_AUDIODRIVER", "dummy"}});
  }
  if (childCase() < 0) return;
  if (childCase() < n) {
    const Case& c = cases[childCase()];
    sdlKitSetRendererMode(SdlRendererMode::Offscreen);
    testing::internal::CaptureStderr();
    ASSERT_EQ(kitInit(), 0);
    kitSetDataRoot(DATA.c_str());
    EXPECT_FALSE(sdlKitAudioOpen());
    // Every sound call is silent and quiet: no further line, no playing buffer.
    int effect = sndLoad("tone.wav", 3);
    int music = sndLoad("tune.ogg", 1);
    EXPECT_GT(effect, 0);
    EXPECT_GT(music, 0);
    EXPECT_NE(effect, music);
    for (int h : {effect, music}) {
      sndSetVolume(128, h);
      sndPlay(h, SND_LOOP, 1);
      sndPlay(h, SND_ONCE, 0);
      EXPECT_EQ(sdlKitSoundPlayingBuffers(h), 0);
      sndStop(h);
      sndPlay(h, SND_ONCE, 0);
      EXPECT_EQ(sdlKitSoundPlayingBuffers(h), 0);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(err, c.line), 1) << err;
    EXPECT_EQ(linesWith(err, "Sound"), 1) << err;
    EXPECT_EQ(linesWith(err, "ALSA"), c.audioDriver == std::string("alsa") ? 1 : 0) << err;  // in our line only
    // On the picture, the game's words alone, without the sound library's error.
    const std::string shortLine = std::string(c.line).substr(0, std::strlen(c.line) - 2);
    int shown = 0;
    for (int k = 0; k < sdlKitLogLineCount(); ++k) {
      const std::string line = sdlKitLogLine(k);
      if (line.rfind("Sound", 0) != 0) continue;
      ++shown;
      EXPECT_EQ(line, shortLine);
    }
    EXPECT_EQ(shown, 1);
    // A file that is not there is still a missing file.
    EXPECT_EQ(sndLoad("missing.wav", 1), -1);
    kitEnd();
    return;
  }
  // With a device, a start has sound.
  sdlKitSetRendererMode(SdlRendererMode::Offscreen);
  ASSERT_EQ(kitInit(), 0);
  EXPECT_TRUE(sdlKitAudioOpen());
  kitEnd();
}

// The kit loads SDL_mixer itself: in a window on the decoding thread while the renderer
// starts, off-screen in kitInit. A library that is not there, or one that is not
// SDL_mixer, turns the sound off with one line, and every sound call is silent.
TEST(SdlFaultSound, NoSoundLibraryMeansASilentGame) {
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  constexpr const char* MISSING = "libkakera-no-such-mixer.so.0";
  struct Case {
    const char* library;  // KAKERA_MIXER_LIBRARY
    SdlRendererMode mode;
    const char* line;
  } cases[] = {
      {MISSING, SdlRendererMode::Offscreen,
       "Sound off: the sound library could not be loaded (libkakera-no-such-mixer.so.0: cannot open"},
      {MISSING, SdlRendererMode::Software,
       "Sound off: the sound library could not be loaded (libkakera-no-such-mixer.so.0: cannot open"},
      {"libm.so.6", SdlRendererMode::Software,
       "Sound off: the sound library could not be loaded (libm.so.6 has no Mix_Init)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " mode " + std::to_string(static_cast<int>(c.mode)));
    EnvVar library("KAKERA_MIXER_LIBRARY", c.library);
    sdlKitSetRendererMode(c.mode);
    testing::internal::CaptureStderr();
    ASSERT_EQ(kitInit(), 0);
    // The game's own tracks and effects (the executable's folder holds them).
    int music = sndLoad("sound/tune_bgm_neorock73.ogg", 1);
    int effect = sndLoad("sound/ショット.mp3", 3);
    EXPECT_GT(music, 0);
    EXPECT_GT(effect, 0);
    for (int h : {music, effect}) {
      sndSetVolume(128, h);
      sndPlay(h, SND_LOOP, 1);
      EXPECT_EQ(sdlKitSoundPlayingBuffers(h), 0);
      sndStop(h);
    }
    EXPECT_FALSE(sdlKitAudioOpen());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(err, c.line), 1) << err;
    EXPECT_EQ(linesWith(err, "Sound"), 1) << err;
    // On the picture, the game's words without the loader's own.
    bool onScreen = false;
    for (int i = 0; i < sdlKitLogLineCount(); ++i)
      onScreen |= std::string(sdlKitLogLine(i)) == "Sound off: the sound library could not be loaded";
    EXPECT_TRUE(onScreen);
    kitEnd();
  }
  // The real library again: the next start has sound.
  sdlKitSetRendererMode(SdlRendererMode::Software);
  ASSERT_EQ(kitInit(), 0);
  EXPECT_TRUE(sdlKitAudioOpen());
  kitEnd();
}

// Without the sound library the whole game starts and runs its title screen.
TEST(SdlFaultSound, TheGamePlaysOnWithoutTheSoundLibrary) {
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  EnvVar library("KAKERA_MIXER_LIBRARY", "libkakera-no-such-mixer.so.0");
  sdlKitSetRendererMode(SdlRendererMode::Software);
  resetWorld();
  testing::internal::CaptureStderr();
  ASSERT_EQ(startUp(), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(runFrame(), FRAME_GO_ON);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(linesWith(err, "Sound off: the sound library could not be loaded"), 1) << err;
  EXPECT_GT(bgmTitle, 0);  // the track has a handle that does nothing
  EXPECT_EQ(sdlKitSoundPlayingBuffers(bgmTitle), 0);
  kitEnd();
}

// In a window the device opens on the decoding thread while kitInit returns: sounds
// loaded and played at once wait for it and sound, and the game's title music starts.
TEST(SdlFaultSound, SoundsAskedForWhileTheDeviceOpensAreNotLost) {
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  sdlKitSetRendererMode(SdlRendererMode::Software);
  ASSERT_EQ(kitInit(), 0);
  int music = sndLoad("sound/tune_bgm_neorock73.ogg", 1);
  sndPlay(music, SND_LOOP, 1);
  int effect = sndLoad("sound/ショット.mp3", 3);
  sndPlay(effect, SND_LOOP, 1);
  EXPECT_TRUE(sdlKitAudioOpen());
  EXPECT_EQ(sdlKitSoundPlayingBuffers(music), 1);
  EXPECT_EQ(sdlKitSoundPlayingBuffers(effect), 1);
  kitEnd();

  resetWorld();
  ASSERT_EQ(startUp(), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(runFrame(), FRAME_GO_ON);  // the title screen from its second frame
  EXPECT_EQ(sdlKitSoundPlayingBuffers(bgmTitle), 1);
  kitEnd();
}

// The effects are decoded on the thread after the device opened: sndLoad takes
// them decoded, even when the thread is slow to get to them (it must wait for the
// effects' step, not for the device's; waiting for the wrong one races the thread
// and decodes every effect a second time on the main thread).
TEST(SdlFaultSound, EffectsAreTakenDecodedFromTheThreadEvenWhenItIsSlow) {
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  for (int delayMs : {0, 300}) {
    SCOPED_TRACE(delayMs);
    sdlKitDelayPrefetchedEffects(delayMs);
    sdlKitSetRendererMode(SdlRendererMode::Software);
    ASSERT_EQ(kitInit(), 0);
    const int before = sdlKitPrefetchedSoundsTaken();
    const char* effects[] = {"sound/ショット.mp3", "sound/爆発1.mp3", "sound/ドーン.mp3"};
    for (const char* e : effects) {
      const int handle = sndLoad(e, 1);
      EXPECT_GT(handle, 0) << e;
      sndPlay(handle, SND_ONCE, 1);
      EXPECT_EQ(sdlKitSoundPlayingBuffers(handle), 1) << e;
    }
    EXPECT_EQ(sdlKitPrefetchedSoundsTaken() - before, 3) << "every effect decoded once, on the thread";
    kitEnd();
  }
  sdlKitDelayPrefetchedEffects(0);
}

// --- the text library ----------------------------------------------------------------
// SDL_ttf is loaded by the kit too (on the decoding thread in a window). Without it
// the game has no text but starts and plays, with one line saying why.
TEST(SdlFaultText, NoTextLibraryMeansAGameWithoutText) {
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  EnvVar library("KAKERA_TEXT_LIBRARY", "libkakera-no-such-ttf.so.0");
  constexpr const char* LINE =
      "Text unavailable: the text library could not be loaded (libkakera-no-such-ttf.so.0: cannot open";
  for (SdlRendererMode mode : {SdlRendererMode::Offscreen, SdlRendererMode::Software}) {
    SCOPED_TRACE(static_cast<int>(mode));
    sdlKitSetRendererMode(mode);
    resetWorld();
    testing::internal::CaptureStderr();
    ASSERT_EQ(startUp(), 0);
    EXPECT_EQ(fontCreate(nullptr, 20, 1), -1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(runFrame(), FRAME_GO_ON);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(err, LINE), 1) << err;
    EXPECT_EQ(linesWith(err, "Text unavailable"), 1) << err;
    EXPECT_EQ(sdlKitSoundPlayingBuffers(bgmTitle), 1);  // the title screen goes on, with its music
    kitEnd();
  }
  // The real library again: text shows.
  EnvVar real("KAKERA_TEXT_LIBRARY", nullptr);
  sdlKitSetRendererMode(SdlRendererMode::Offscreen);
  ASSERT_EQ(kitInit(), 0);
  EXPECT_GT(fontCreate(nullptr, 20, 1), 0);
  kitEnd();
}

// --- game pads ----------------------------------------------------------------------
// A game controller plugged in through SDL's virtual joystick driver: to the kit it is
// a pad like any other.
class VirtualPad {
 public:
  VirtualPad() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
    // Triggers rest fully released.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  }
  ~VirtualPad() {
    unplug();
    if (joystick_) SDL_JoystickClose(joystick_);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
  void unplug() {
    for (int i = 0; plugged_ && i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
        SDL_JoystickDetachVirtual(i);
        plugged_ = false;
      }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
  bool plugged_ = true;
};

class SdlFaultPads : public ::testing::Test {
 protected:
  void SetUp() override {
    sdlKitSetRendererMode(SdlRendererMode::Offscreen);
    ASSERT_EQ(kitInit(), 0);
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
  void TearDown() override { kitEnd(); }
  // A frame's worth of the kit: messages, then the pad as the game reads it.
  static uint32_t frame() {
    EXPECT_EQ(winPumpMessages(), 0);
    return inputPad1();
  }
};

TEST_F(SdlFaultPads, UnpluggedWhileHeldLeavesNothingPressed) {
  struct Case {
    const char* what;
    void (*hold)(VirtualPad&);
    uint32_t bits;
  } cases[] = {
      {"south face", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, true); }, PAD_BUTTON_1 << 2},
      {"Start", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); }, PAD_BUTTON_1 << 9},
      {"D-pad up", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }, PAD_UP},
      {"stick right", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, PAD_RIGHT},
      {"right trigger", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000); }, PAD_BUTTON_1 << 7},
      {"all of them with LB and the stick down",
       [](VirtualPad& p) {
         p.button(SDL_CONTROLLER_BUTTON_A, true);
         p.button(SDL_CONTROLLER_BUTTON_START, true);
         p.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
         p.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
         p.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
         p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
       },
       (PAD_BUTTON_1 << 2) | (PAD_BUTTON_1 << 9) | PAD_UP | (PAD_BUTTON_1 << 4) | PAD_DOWN | (PAD_BUTTON_1 << 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualPad pad;
    EXPECT_EQ(frame(), 0u) << "a pad at rest presses nothing";
    c.hold(pad);
    EXPECT_EQ(frame(), c.bits);
    EXPECT_EQ(frame(), c.bits) << "held, not just tapped";
    testing::internal::CaptureStderr();
    pad.unplug();
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(frame(), 0u);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Game pad disconnected\n");
  }
}

TEST_F(SdlFaultPads, TheOtherPadKeepsItsButtonsAndAPadPluggedInAgainWorks) {
  VirtualPad first, second;
  first.button(SDL_CONTROLLER_BUTTON_A, true);       // button 3
  second.button(SDL_CONTROLLER_BUTTON_B, true);      // button 2
  second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(frame(), (PAD_BUTTON_1 << 2) | (PAD_BUTTON_1 << 1) | PAD_LEFT);
  first.unplug();
  EXPECT_EQ(frame(), (PAD_BUTTON_1 << 1) | PAD_LEFT);
  second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(frame(), PAD_BUTTON_1 << 1);

  testing::internal::CaptureStderr();
  VirtualPad third;
  EXPECT_EQ(frame(), PAD_BUTTON_1 << 1);
  third.button(SDL_CONTROLLER_BUTTON_Y, true);  // button 1
  EXPECT_EQ(frame(), (PAD_BUTTON_1 << 1) | PAD_BUTTON_1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(linesWith(err, "Game pad connected"), 1) << err;
  second.unplug();
  third.unplug();
  EXPECT_EQ(frame(), 0u);
}
}  // namespace
