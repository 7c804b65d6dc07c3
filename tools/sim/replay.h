// replay.h: the simulator's names for the game's replay file (src/main/replay.h):
// the seeds, the route, every input update with the clock and focus reads that
// followed it, and the final state the game reached.
#pragma once

#include "main/replay.h"

namespace sim {
using ::Replay;
using ::readReplay;
using ::writeReplay;
using ::saveReplay;
using ::REPLAY_VERSION;
}  // namespace sim
