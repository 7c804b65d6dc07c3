// replay.h: a recorded game, its file, and the recorder and player that sit
// between the kit and the game. Called by the game session (kakera --record,
// --replay), the simulator (kakera-sim --record, --input replay) and the tests.
//
// A game's only inputs are the seed of the kit's random numbers and what the kit
// reads from the machine: the pad mask, the clock and the window's focus. The
// recorder passes every reading through the kit's filters and keeps it; the
// player answers every reading from the file in the same order, so the game runs
// exactly as it ran, in a window or on the headless kit, whatever the machine's
// speed. Readings are grouped per input update (one read of the pad: once a
// frame, and once a step of the pause loop), each followed by the clock reads
// and focus reads that came after it.
//
//   kakera-replay 2                   format version
//   seed 1734369123456                seed of the kit's random numbers
//   stars 1734369123                  seed of the star field (only the picture)
//   route B                           route of the second area: B, C, or A when not reached
//   cursor 1                          (only when not 0) the route the area select first
//                                       points at: a game remembers the last one chosen
//   updates 15320                     number of input updates below
//   expect exp=.. totalExp=.. remainingMs=.. areaFlags=.. state=.. stage=.. frame=..
//   reads
//   10 16 0 17                        mask in hex, then each clock read as its step (ms)
//   10 1 0 16 *3                        from the read before; "i" a focus read that said
//   ...                                 inactive; "*N" the line stands for N updates
//   end
//
// Version 1 (one mask per frame, "frames" and "masks", run-length encoded, the
// clock left to the headless kit) is still read, for the simulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/common/player_files.h"

constexpr int REPLAY_VERSION = 2;
constexpr int32_t REPLAY_INACTIVE = INT32_MIN;  // a focus read that said inactive, among the clock steps

// Limits of a replay, so that a file from a stranger costs bounded memory and time:
// the reader refuses the moment one is passed, before taking memory for it. At most
// a 60-frame-a-second game of two hours (a whole game is about 14 000 updates); a
// recording that reaches a limit is written there and recording stops.
constexpr size_t REPLAY_MAX_UPDATES = 432'000;           // input updates of one replay
constexpr size_t REPLAY_MAX_READS = 4 * REPLAY_MAX_UPDATES;  // clock and focus readings, all updates together
constexpr uintmax_t REPLAY_MAX_FILE_BYTES = 64ull << 20;     // a bigger file is refused by its size
constexpr size_t REPLAY_MAX_LINE_BYTES = 8u << 20;          // a body line (a long focus loss makes a long one)
constexpr size_t REPLAY_MAX_HEADER_LINE_BYTES = 256;        // a header line
constexpr size_t REPLAY_QUOTE_BYTES = 80;                   // a refused line is quoted up to this many bytes
constexpr uint64_t REPLAY_MAX_STEP_MS = 3'600'000;          // one clock step: no game stalls an hour between two reads
constexpr uint64_t REPLAY_MAX_CLOCK_MS = 1'000'000'000;     // all steps together: far within the game's 31-bit clock
constexpr int32_t REPLAY_LONGEST_SHOWN_STEP_MS = 1000;      // a longer step (a stop, a stall) plays back as this long

// What two runs of one game must agree on: taken the moment the game ends (the
// first frame of the ending or game-over screen), or after the last frame run.
struct ReplayFinalState {
  int32_t exp = 0;
  int32_t totalExp = 0;
  int32_t remainingMs = 0;
  uint32_t areaFlags = 0;
  int32_t gameState = 0;
  int32_t stageNo = 0;
  int64_t frame = 0;  // frames run when the snapshot was taken

  bool operator==(const ReplayFinalState&) const = default;
};

ReplayFinalState captureReplayFinalState(int64_t frames);  // the game's tables now

struct Replay {
  int version = REPLAY_VERSION;
  uint64_t seed = 1;               // randUpTo
  uint32_t starSeed = 0;           // the star field's generator
  char route = 'B';
  int32_t areaCursor = 0;          // the area select's cursor when the recording began (kept across games)
  std::vector<uint32_t> masks;     // kit mask of every input update (version 1: of every frame)
  std::vector<uint32_t> readsFrom; // version 2: the reads of update i start at reads[readsFrom[i]]
  std::vector<int32_t> reads;      // version 2: clock steps and REPLAY_INACTIVE, in the order read
  bool hasExpect = false;
  ReplayFinalState expect;
  bool partial = false;            // written as the game went ("partial"): no count before the body
  bool cutShort = false;           // partial, and its game never ended (killed, crashed): no end line
};

// The text of a version 2 replay file.
std::string replayText(const Replay& r);
// Writes a version 2 replay; false with the reason (naming the file) in *err.
bool writeReplay(const std::string& path, const Replay& r, std::string* err);
// Writes it beside path under a temporary name, then renames it into place: a
// reader never sees half a file, and of two games saving to one path the last wins.
bool saveReplay(const std::string& path, const Replay& r, std::string* err);
// Before a game is recorded: path is not a folder or other special file, and a
// file can be made beside it (made and removed again). False with the reason in *err.
bool canSaveReplay(const std::string& path, std::string* err);
// A recording kept on the disk as the game goes, beside the file it will become:
// "FILE.<unguessable>.part", a replay with "partial" in its header and no count, its
// complete updates appended and flushed to the disk each time keepUp is called. A
// kill, a crash or a power cut loses only what came after; --replay plays such a file
// to its end and says it was cut short. finish() removes it once the whole replay is
// in place.
class ReplayStream {
 public:
  bool start(const std::string& beside, const Replay& r, std::string* err);  // the header, flushed
  bool keepUp(const Replay& r);   // appends the updates completed since the last call, flushed
  void finish();                  // removes the file
  const std::string& path() const { return file_.path(); }

 private:
  GrowingFile file_;
  size_t written_ = 0;
};

// Reads a version 1 or 2 replay; false with the reason (naming the file) in *err:
// not a regular file, not a replay, another version, a bad line (quoted, cut to
// REPLAY_QUOTE_BYTES), a number out of its range, a count passed or not met, no
// end. The header's count comes before the body, and the body is refused the
// moment it passes it or a limit above.
bool readReplay(const std::string& path, Replay* r, std::string* err);

// --- recording and playing back through the kit's filters ----------------------
// Recording: from now on every input update, clock read and inactive focus read is
// appended to *into (its seeds and ending are the caller's). Playing back: every
// reading is answered from *from (version 2); once its updates are used up the pad
// reads as button 9 held (the game quits) and the clock runs on from its last value.
// During playback the real button 9 (Esc) still quits, and sleeps are stretched or
// shortened so the game runs at the recorded pace, four times as fast while the
// kit's fast-forward key is held (then only every fourth frame is shown).
void replayStartRecording(Replay* into);
void replayStartPlayback(const Replay* from);
void replayStop();                 // the kit's own readings again
bool replayPlaybackDone();         // every recorded update has been read
bool replayRecordingFull();        // the recording has reached REPLAY_MAX_UPDATES or REPLAY_MAX_READS
size_t replayPlaybackPosition();   // playing: updates answered so far
constexpr int REPLAY_FAST_FACTOR = 4;
