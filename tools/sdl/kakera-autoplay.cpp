// kakera-autoplay: the real game in a real window, played by the simulator's
// autoplayer instead of the keyboard. Start-up and frames run exactly as in the
// game (startUp, then runFrame until the game ends); only the button mask comes
// from the autoplayer, through the SDL kit's pad source. It measures frame pacing
// (the clock after every presented frame) and takes the README's screenshots.
//
//   kakera-autoplay [--seed N] [--route B|C] [--frames N] [--boss-frames N]
//                   [--jump-to-boss 15|25] [--pacing-log FILE] [--screenshots DIR]
//                   [--lang ja|en]
//
// --frames N      stop after N frames (default: when the game has ended and the
//                 title shows again)
// --boss-frames N stop once N frames of boss fights were presented
// --jump-to-boss S once the first stage begins, go straight to the boss of stage
//                 S (15 or 25) with the fighter as it starts: a boss fight in
//                 seconds instead of minutes (pacing measurements)
// --pacing-log F  one line per presented frame: the game clock after the frame's
//                 wait (ms), the steady clock then (us), the frame's place in the
//                 pacer's group of 60, the game state, the stage number and the
//                 CPU time the process (all threads) spent on the frame (us)
// --screenshots D PNGs of the title, a stage, the pause menu (a Space press is
//                 injected and a second one resumes), the weapon shop, the area
//                 select, the stage-15 boss and the final boss, into D
// A game that reaches its ending is offered as its route's record, as a player's is
// (records live in $XDG_DATA_HOME/kakera).
//
// --lang L        the game's texts in Japanese (ja, the default) or English (en);
//                 the same seed plays the same game, so the pictures pair up
//
// Exit status: 0 when the game ran to its end or to the frame count (or for
// --help), 1 when the kit did not start or the window was closed, 2 on a usage error.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "main/frame_pacer.h"
#include "main/records.h"
#include "view/background.h"
#include "sim/autoplayer.h"
#include "view/game_texts.h"

namespace {

constexpr int32_t STAGE_SHOT_FRAME = 900;   // well into stage 12: enemies and shots about
constexpr int32_t PAUSE_AT_FRAME = 960;     // then the pause menu opens there
constexpr int32_t PAUSE_HOLD_STEPS = 30;    // pause loop steps before Space resumes
constexpr int32_t BOSS_SHOT_FRAME = 720;    // 12 s into a boss fight
constexpr int32_t FINAL_BOSS_SHOT_FRAME = 1200;

struct Shot {
  const char* name;  // file name without .png
  bool taken;
};

enum ShotId { SHOT_TITLE, SHOT_STAGE, SHOT_PAUSE, SHOT_SHOP, SHOT_AREA, SHOT_BOSS15, SHOT_BOSS25, SHOT_COUNT };

struct Tool {
  sim::AutoPlayer autoPlayer;
  std::string shotDir;
  Shot shots[SHOT_COUNT] = {{"title", false},      {"stage", false},      {"pause", false},     {"shop", false},
                            {"area-select", false}, {"boss-stage15", false}, {"boss-final", false}};
  bool pauseInjected = false;  // the Space press that opens the pause went out
  int32_t pauseSteps = 0;      // pad reads inside the pause loop
  uint32_t lastMask = 0;
};
Tool tool;

void requestShot(ShotId id) {
  if (tool.shotDir.empty() || tool.shots[id].taken) return;
  tool.shots[id].taken = true;
  std::string path = tool.shotDir + "/" + tool.shots[id].name + ".png";
  sdlKitScreenshotAtPresent(path.c_str());
  std::fprintf(stderr, "kakera-autoplay: screenshot %s\n", path.c_str());
}

// Called by the kit's inputPad1 at the start of every frame (and of every step of
// the pause loop), before the state step: the autoplayer decides from the tables
// as the previous frame left them. stateFrame is still the previous frame's.
uint32_t padSource() {
  const bool shooting = !tool.shotDir.empty();
  if (pauseState == 1) {  // inside the pause loop: the menu is in the back buffer on the first step
    if (tool.pauseSteps == 0) requestShot(SHOT_PAUSE);
    ++tool.pauseSteps;
    tool.lastMask = tool.pauseSteps == PAUSE_HOLD_STEPS ? PAD_BUTTON_1 << 9 : 0;
    return tool.lastMask;
  }
  if (shooting) {
    const int32_t next = stateFrame + 1;  // the frame about to be drawn
    switch (gameState) {
      case STATE_TITLE:
        if (next == TITLE_ACCEPT_FRAMES - 1) requestShot(SHOT_TITLE);
        break;
      case STATE_STAGE:
        if (stageNo == 12 && next == STAGE_SHOT_FRAME) requestShot(SHOT_STAGE);
        if (stageNo == 12 && next >= PAUSE_AT_FRAME && !tool.pauseInjected && !(tool.lastMask & (PAD_BUTTON_1 << 9))) {
          tool.pauseInjected = true;  // a fresh Space press: the stage opens the pause menu
          tool.lastMask = PAD_BUTTON_1 << 9;
          return tool.lastMask;
        }
        break;
      case STATE_WEAPON_CHOICE:
        if (next == AREA_SELECT_INPUT_FRAMES + 1 && offerCount > 0) requestShot(SHOT_SHOP);
        break;
      case STATE_AREA_SELECT:
        if (next == AREA_SELECT_INPUT_FRAMES + 1) requestShot(SHOT_AREA);
        break;
      case STATE_BOSS_STAGE:
        if (stageNo == 15 && next == BOSS_SHOT_FRAME) requestShot(SHOT_BOSS15);
        if (stageNo == 25 && next == FINAL_BOSS_SHOT_FRAME) requestShot(SHOT_BOSS25);
        break;
      default: break;
    }
  }
  tool.lastMask = sim::kitMask(tool.autoPlayer.next());
  return tool.lastMask;
}

long long processCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// To stdout when asked for (--help), to stderr after a usage error.
void usage(FILE* to = stderr) {
  std::fprintf(to,
               "usage: kakera-autoplay [--seed N] [--route B|C] [--frames N] [--boss-frames N]\n"
               "                       [--jump-to-boss 15|25] [--pacing-log FILE] [--screenshots DIR]\n"
               "                       [--lang ja|en]\n");
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  char route = 'B';
  long long maxFrames = 0, maxBossFrames = 0, bossFrames = 0;
  int jumpTo = 0;
  const char* pacingPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed") {
      seed = std::strtoull(value(), nullptr, 10);
    } else if (a == "--route") {
      const char* r = value();
      if ((r[0] != 'B' && r[0] != 'C') || r[1] != '\0') {
        usage();
        return 2;
      }
      route = r[0];
    } else if (a == "--frames") {
      maxFrames = std::strtoll(value(), nullptr, 10);
    } else if (a == "--boss-frames") {
      maxBossFrames = std::strtoll(value(), nullptr, 10);
    } else if (a == "--jump-to-boss") {
      jumpTo = std::atoi(value());
      if (jumpTo != 15 && jumpTo != 25) {
        usage();
        return 2;
      }
    } else if (a == "--pacing-log") {
      pacingPath = value();
    } else if (a == "--screenshots") {
      tool.shotDir = value();
    } else if (a == "--lang") {
      const int lang = parseLanguage(value());
      if (lang < 0) {
        usage();
        return 2;
      }
      textLanguage = lang;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  FILE* pacing = nullptr;
  if (pacingPath) {
    pacing = std::fopen(pacingPath, "w");
    if (!pacing) {
      std::perror(pacingPath);
      return 2;
    }
    std::fprintf(pacing, "# clock_ms steady_us group_index state stage cpu_us\n");
  }

  if (startUp() != 0) return 1;
  kitRandSeed(seed);  // kitInit seeded from the calendar; the tool's seed replaces it
  // Like a player's game: recorded, and a better ending kept as its route's record
  // (point XDG_DATA_HOME elsewhere to keep the player's own records out of it).
  const uint32_t starSeed = sysCalendarSeed();
  std::srand(starSeed);
  initStars();
  recordEveryGame(seed, starSeed, jumpTo == 0);  // a jump to a boss is no game a player played
  tool.autoPlayer.route = route;
  sdlKitSetPadSource(padSource);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  long long lastCpu = processCpuUs();
  bool ended = false;
  int status = 0;
  for (long long frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    const int r = runFrame();
    if (pacing) {
      // runFrame returns right after the present, the wait and the message pump.
      const long long us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
      const int32_t index = (framePacer.frameIndex + FRAMES_PER_GROUP - 1) % FRAMES_PER_GROUP;
      const long long cpu = processCpuUs();
      std::fprintf(pacing, "%d %lld %d %d %d %lld\n", framePacer.lastFrameMs, us, index, gameState, stageNo,
                   cpu - lastCpu);
      lastCpu = cpu;
    }
    if (r == FRAME_WINDOW_CLOSED) {
      status = 1;
      break;
    }
    if (r == FRAME_QUIT) break;
    if (gameState == STATE_BOSS_STAGE && ++bossFrames == maxBossFrames) break;
    if (jumpTo != 0 && gameState == STATE_STAGE && stageNo == 11) {
      // The next frame sets up the stage after stageNo: the boss's stage.
      stageNo = jumpTo - 1;
      if (jumpTo == 25) areaFlags = 1u << (route - 'A');
      setGameState(STATE_NEXT_STAGE);
      jumpTo = 0;
    }
    if (gameState == STATE_ENDING || gameState == STATE_GAME_OVER) {
      if (!ended)
        std::fprintf(stderr, "kakera-autoplay: %s after %lld frames\n",
                     gameState == STATE_ENDING ? "ending" : "game over", frame + 1);
      ended = true;
    }
    if (ended && gameState == STATE_TITLE) break;
  }
  if (pacing) std::fclose(pacing);
  for (const Shot& s : tool.shots)
    if (!tool.shotDir.empty() && !s.taken) std::fprintf(stderr, "kakera-autoplay: no screenshot of %s\n", s.name);
  sdlKitSetPadSource(nullptr);
  kitEnd();
  return status;
}
