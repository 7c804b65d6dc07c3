// sim_runner.h: runs one whole game of the real game logic on the headless kit,
// from program start through the title to the ending or the game over, faster
// than real time: the kit's clock is virtual, so a frame costs no wall time. The
// buttons of each frame come from the autoplayer, the monkey, the idle player or
// a replay; the per-stage report and the invariant checks watch every frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "autoplayer.h"
#include "flow/world.h"
#include "invariants.h"
#include "kit/headless/headless_kit.h"
#include "look.h"
#include "modelled_player.h"
#include "main/frame_loop.h"
#include "view/background.h"
#include "view/game_texts.h"
#include "replay.h"
#include "sim_common.h"
#include "stage_report.h"

namespace sim {

constexpr int64_t DEFAULT_MAX_FRAMES = 120000;  // well past any game: 180 s of play plus every screen

struct SimConfig {
  uint64_t seed = 1;
  char route = 'B';
  int input = INPUT_AUTO;
  const Replay* replay = nullptr;  // INPUT_REPLAY
  int64_t maxFrames = DEFAULT_MAX_FRAMES;  // 0 or less: no cap (replays stop at their end)
  bool checkInvariants = false;
  bool recordMasks = false;        // keep every reading as a replay (GameResult::recording)
  bool report = true;              // keep the per-stage records
  std::string dataRoot;            // folder holding image/, sound/, text/
  Language language = LANG_JA;     // what the screens say; play is the same in every language
};

struct GameResult {
  uint64_t seed = 0;
  int outcome = OUTCOME_NONE;
  FinalState final;
  int64_t frames = 0;
  double frameSeconds = 0;         // wall time spent inside runFrame (loading left out)
  std::vector<StageRecord> stages;
  int64_t violations = 0;
  std::vector<std::string> violationMessages;
  Replay recording;                // the game as a replay, when recorded (seeds and readings)
};

inline GameResult runGame(const SimConfig& cfg) {
  GameResult res;
  res.seed = cfg.seed;
  hlReset();
  hlSetDataRoot(cfg.dataRoot.c_str());
  resetWorld();
  textLanguage = cfg.language;
  hlSeed(cfg.seed);
  hlSetRecording(false);
  if (startUp() != 0) {
    res.outcome = OUTCOME_START_FAILED;
    return res;
  }
  // Seeded after start-up as the game's own recording and playback do (version 2).
  const bool playV2 = cfg.input == INPUT_REPLAY && cfg.replay && cfg.replay->version >= 2;
  res.recording.seed = cfg.seed;
  res.recording.starSeed = playV2 ? cfg.replay->starSeed : static_cast<uint32_t>(cfg.seed);
  std::srand(res.recording.starSeed);
  initStars();
  hlSeed(cfg.seed);
  if (playV2) replayStartPlayback(cfg.replay);
  else if (cfg.recordMasks) replayStartRecording(&res.recording);

  AutoPlayer autoPlayer;
  autoPlayer.route = cfg.route;
  Monkey monkey(cfg.seed);
  IdlePlayer idle;
  // The skilled and the novice player see only the screen (look.h, screen_view.h).
  std::unique_ptr<ModelledPlayer> person;
  std::unique_ptr<ScreenView> screen;
  if (cfg.input == INPUT_SKILLED || cfg.input == INPUT_NOVICE) {
    person = std::make_unique<ModelledPlayer>(cfg.input == INPUT_SKILLED ? SKILLED_LIMITS : NOVICE_LIMITS, cfg.seed,
                                              cfg.route);
    screen = std::make_unique<ScreenView>();
  }
  InvariantChecker checker;
  checker.game = cfg.seed;
  StageObserver observer;

  bool ended = false;  // the game reached its ending or game-over screen
  int64_t frame = 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration inFrames{};
  while (true) {
    if (cfg.input == INPUT_REPLAY) {
      if (!cfg.replay || (playV2 ? replayPlaybackDone() : frame >= static_cast<int64_t>(cfg.replay->masks.size()))) {
        if (!ended) {
          res.outcome = OUTCOME_REPLAY_END;
          res.final = captureFinalState(frame);
        }
        break;
      }
    } else if (cfg.maxFrames > 0 && frame >= cfg.maxFrames) {
      res.outcome = OUTCOME_CAP;
      res.final = captureFinalState(frame);
      break;
    }

    uint32_t mask;
    switch (cfg.input) {
      case INPUT_REPLAY: mask = playV2 ? 0 : cfg.replay->masks[static_cast<size_t>(frame)]; break;  // version 2: the player answers
      case INPUT_MONKEY: mask = kitMask(monkey.next()); break;
      case INPUT_IDLE: mask = kitMask(idle.next()); break;
      case INPUT_SKILLED:
      case INPUT_NOVICE:
        lookAtScreen(screen.get());
        mask = kitMask(person->next(*screen));
        break;
      default: mask = kitMask(autoPlayer.next()); break;
    }
    hlSetPad(mask);
    if (cfg.checkInvariants) checker.beforeFrame();
    if (cfg.report) observer.beforeFrame();

    Clock::time_point t0 = Clock::now();
    int r = runFrame();
    inFrames += Clock::now() - t0;
    ++frame;

    if (cfg.checkInvariants) checker.afterFrame(frame);
    if (cfg.report) observer.afterFrame();
    if (r != FRAME_GO_ON) {
      if (!ended) {
        res.outcome = OUTCOME_QUIT;
        res.final = captureFinalState(frame);
      }
      break;
    }
    if (!ended && (gameState == STATE_ENDING || gameState == STATE_GAME_OVER)) {
      ended = true;
      res.outcome = gameState == STATE_ENDING ? OUTCOME_ENDING : OUTCOME_GAME_OVER;
      res.final = captureFinalState(frame);
    }
    // The ending and game-over screens run out into the title; the game is over there.
    if (ended && gameState == STATE_TITLE && cfg.input != INPUT_REPLAY) break;
  }
  replayStop();
  res.recording.route = cfg.route;
  res.recording.hasExpect = true;
  res.recording.expect = res.final;
  observer.finish();
  res.frames = frame;
  res.frameSeconds = std::chrono::duration<double>(inFrames).count();
  res.stages = std::move(observer.stages);
  res.violations = checker.count;
  res.violationMessages = std::move(checker.messages);
  return res;
}

}  // namespace sim
