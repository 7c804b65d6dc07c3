// Replay files and the recorder and player behind the kit's filters.
#include "main/replay.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "kit/kit_filters.h"
#include "player/player.h"

namespace {
constexpr int64_t MAX_UPDATES = 50'000'000;    // far beyond any game: a bigger count is a broken file
constexpr int64_t MAX_READS = 100'000'000;     // clock and focus reads of all updates together, likewise
constexpr int32_t CATCH_UP_LIMIT_MS = 250;     // a playback further behind than this stops trying to catch up
constexpr size_t RECORD_RESERVE_UPDATES = 216000;  // an hour of frames kept without reallocating

// --- the file ---------------------------------------------------------------------

// Reads of update i: reads[from .. to).
void readsOf(const Replay& r, size_t i, size_t* from, size_t* to) {
  if (i >= r.readsFrom.size()) {  // a version 1 replay holds masks only
    *from = *to = r.reads.size();
    return;
  }
  *from = r.readsFrom[i];
  *to = i + 1 < r.readsFrom.size() ? r.readsFrom[i + 1] : r.reads.size();
}

bool sameUpdate(const Replay& r, size_t a, size_t b) {
  if (r.masks[a] != r.masks[b]) return false;
  size_t af, at, bf, bt;
  readsOf(r, a, &af, &at);
  readsOf(r, b, &bf, &bt);
  return at - af == bt - bf && std::equal(r.reads.begin() + static_cast<long>(af), r.reads.begin() + static_cast<long>(at),
                                          r.reads.begin() + static_cast<long>(bf));
}

char routeOrA(char c) { return c == 'A' || c == 'B' || c == 'C' ? c : 0; }

// One body line of version 2: mask, reads, optional "*N". False on anything else.
bool parseUpdateLine(char* line, Replay* r, long long* repeat) {
  char* save = nullptr;
  char* tok = strtok_r(line, " \t", &save);
  if (!tok) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long mask = std::strtoul(tok, &end, 16);
  if (*end != 0 || errno != 0 || mask > 0xFFFFFFFFul) return false;
  const size_t from = r->reads.size();
  *repeat = 1;
  while ((tok = strtok_r(nullptr, " \t", &save)) != nullptr) {
    if (tok[0] == '*') {
      *repeat = std::strtoll(tok + 1, &end, 10);
      if (*end != 0 || *repeat < 1 || *repeat > MAX_UPDATES || strtok_r(nullptr, " \t", &save) != nullptr) return false;
      break;
    }
    if (std::strcmp(tok, "i") == 0) {
      r->reads.push_back(REPLAY_INACTIVE);
      continue;
    }
    errno = 0;
    const long step = std::strtol(tok, &end, 10);
    if (*end != 0 || errno != 0 || step < 0 || step > INT32_MAX) return false;
    r->reads.push_back(static_cast<int32_t>(step));
  }
  const size_t count = r->reads.size() - from;
  // A short line may ask for many copies: refuse before taking the memory.
  if (static_cast<int64_t>(r->masks.size()) + *repeat > MAX_UPDATES) return false;
  if (count > 0 && static_cast<int64_t>(r->reads.size()) + (*repeat - 1) * static_cast<int64_t>(count) > MAX_READS)
    return false;
  for (long long k = 0; k < *repeat; ++k) {
    if (k > 0) r->reads.insert(r->reads.end(), r->reads.begin() + static_cast<long>(from),
                               r->reads.begin() + static_cast<long>(from + count));
    r->readsFrom.push_back(static_cast<uint32_t>(from + static_cast<size_t>(k) * count));
    r->masks.push_back(static_cast<uint32_t>(mask));
  }
  return true;
}

// One line of any length (a long focus loss makes a long line) into *text; false at the end.
bool readLine(FILE* f, std::string* text) {
  text->clear();
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, f)) {
    text->append(chunk);
    if (!text->empty() && text->back() == '\n') return true;
  }
  return !text->empty();
}

// --- recorder and player ---------------------------------------------------------

struct Session {
  Replay* recording = nullptr;
  const Replay* playing = nullptr;
  int32_t lastClock = 0;   // recording: the last clock value kept; playing: the last value answered
  size_t next = 0;         // playing: the next update to answer
  size_t readPos = 0, readEnd = 0;  // playing: the reads of the current update
  bool clockSeen = false;
  int32_t lastReal = 0;    // playing: the kit's own clock at the last read
  int32_t anchorReal = 0, anchorReplay = 0;  // playing: real time and replay time that belong together
  int speed = 0;           // playing: 1, or REPLAY_FAST_FACTOR; 0 before the first sleep
  int64_t presents = 0;    // playing: presents asked for
};
Session session;

uint32_t recordPad(uint32_t mask) {
  Replay& r = *session.recording;
  r.readsFrom.push_back(static_cast<uint32_t>(r.reads.size()));
  r.masks.push_back(mask);
  return mask;
}

int32_t recordClock(int32_t ms) {
  Replay& r = *session.recording;
  if (!r.masks.empty()) {  // readings before the first update belong to no update (there are none in a frame)
    r.reads.push_back(ms - session.lastClock);
    session.lastClock = ms;
  }
  return ms;
}

int recordActive(int active) {
  if (active == 0 && !session.recording->masks.empty()) session.recording->reads.push_back(REPLAY_INACTIVE);
  return active;
}

uint32_t playPad(uint32_t real) {
  const Replay& r = *session.playing;
  if (session.next >= r.masks.size()) return PAD_BUTTON_1 << 8;  // used up: button 9, the game quits
  readsOf(r, session.next, &session.readPos, &session.readEnd);
  return r.masks[session.next++] | (real & (PAD_BUTTON_1 << 8));  // Esc still quits
}

int32_t playClock(int32_t real) {
  const Replay& r = *session.playing;
  if (session.readPos < session.readEnd && r.reads[session.readPos] != REPLAY_INACTIVE) {
    session.lastClock += r.reads[session.readPos++];
  } else if (session.clockSeen && real > session.lastReal) {
    session.lastClock += real - session.lastReal;  // beyond the recording, time runs on as the kit's does
  }
  session.clockSeen = true;
  session.lastReal = real;
  return session.lastClock;
}

int playActive(int) {
  const Replay& r = *session.playing;
  if (session.readPos < session.readEnd && r.reads[session.readPos] == REPLAY_INACTIVE) {
    ++session.readPos;
    return 0;
  }
  return 1;  // the viewer's own window focus plays no part
}

// The frame pacer asks to sleep until the next frame's time on the recorded clock;
// sleep until the real moment that belongs to it instead.
int playSleep(int ms, int fastKey) {
  if (session.next >= session.playing->masks.size()) return ms;
  const int speed = fastKey ? REPLAY_FAST_FACTOR : 1;
  if (speed != session.speed) {
    session.speed = speed;
    session.anchorReal = session.lastReal;
    session.anchorReplay = session.lastClock;
  }
  const int32_t target = session.anchorReal + (session.lastClock + ms - session.anchorReplay) / speed;
  const int32_t wait = target - session.lastReal;
  if (wait < -CATCH_UP_LIMIT_MS) {  // far behind (a slow machine): carry on from here
    session.anchorReal = session.lastReal;
    session.anchorReplay = session.lastClock;
  }
  return wait > 0 ? wait : 0;
}

// Played fast, only one frame in REPLAY_FAST_FACTOR is shown: drawing the picture
// is the costly part, and a window that cannot show four times the frames would
// otherwise hold the playback back.
int playPresent() { return session.speed == REPLAY_FAST_FACTOR && ++session.presents % REPLAY_FAST_FACTOR != 0 ? 0 : 1; }

constexpr KitFilters RECORD_FILTERS = {recordPad, recordClock, recordActive, nullptr, nullptr};
constexpr KitFilters PLAY_FILTERS = {playPad, playClock, playActive, playSleep, playPresent};
}  // namespace

ReplayFinalState captureReplayFinalState(int64_t frames) {
  ReplayFinalState f;
  f.exp = player.exp;
  f.totalExp = player.totalExp;
  f.remainingMs = remainingMs;
  f.areaFlags = areaFlags;
  f.gameState = gameState;
  f.stageNo = stageNo;
  f.frame = frames;
  return f;
}

bool writeReplay(const std::string& path, const Replay& r, std::string* err) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (err) *err = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  std::fprintf(f, "kakera-replay %d\nseed %" PRIu64 "\nstars %" PRIu32 "\nroute %c\nupdates %zu\n", REPLAY_VERSION,
               r.seed, r.starSeed, r.route, r.masks.size());
  if (r.hasExpect) {
    const ReplayFinalState& e = r.expect;
    std::fprintf(f, "expect exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld\n", e.exp,
                 e.totalExp, e.remainingMs, e.areaFlags, e.gameState, e.stageNo, static_cast<long long>(e.frame));
  }
  std::fprintf(f, "reads\n");
  size_t i = 0;
  while (i < r.masks.size()) {
    size_t j = i + 1;
    while (j < r.masks.size() && sameUpdate(r, i, j)) ++j;
    std::fprintf(f, "%x", r.masks[i]);
    size_t from, to;
    readsOf(r, i, &from, &to);
    for (size_t k = from; k < to; ++k) {
      if (r.reads[k] == REPLAY_INACTIVE)
        std::fputs(" i", f);
      else
        std::fprintf(f, " %d", r.reads[k]);
    }
    if (j - i > 1) std::fprintf(f, " *%zu", j - i);
    std::fputc('\n', f);
    i = j;
  }
  std::fprintf(f, "end\n");
  const bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0 || !ok) {
    if (err) *err = path + ": write error";
    return false;
  }
  return true;
}

bool readReplay(const std::string& path, Replay* r, std::string* err) {
  auto fail = [&](const std::string& why) {
    if (err) *err = path + ": " + why;
    return false;
  };
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return fail(std::string("cannot open: ") + std::strerror(errno));
  *r = Replay{};
  r->version = 0;
  std::string text;
  long long declared = -1;
  bool inBody = false, ended = false, routeSeen = false;
  int lineNo = 0;
  std::string problem;
  while (problem.empty() && readLine(f, &text)) {
    ++lineNo;
    char* line = text.data();
    line[std::strcspn(line, "\r\n")] = 0;
    if (line[0] == 0 || line[0] == '#') continue;
    if (r->version == 0) {  // the first line names the format
      int version = 0;
      char rest = 0;
      if (std::sscanf(line, "kakera-replay %d %c", &version, &rest) != 1) {
        problem = "not a Kakera replay (it does not start with \"kakera-replay\")";
      } else if (version != 1 && version != 2) {
        problem = "a version " + std::to_string(version) + " replay; this program reads versions 1 and 2";
      } else {
        r->version = version;
      }
      continue;
    }
    if (ended) {
      problem = "line " + std::to_string(lineNo) + ": text after the end line";
      break;
    }
    if (inBody) {
      if (std::strcmp(line, "end") == 0) {
        ended = true;
        continue;
      }
      const std::string shown = line;  // the parser cuts the line up
      bool ok;
      if (r->version == 1) {
        unsigned mask = 0;
        unsigned long long count = 0;
        char rest = 0;
        ok = std::sscanf(line, "%x %llu %c", &mask, &count, &rest) == 2 && count > 0 &&
             count <= static_cast<unsigned long long>(MAX_UPDATES) - r->masks.size();
        if (ok) r->masks.insert(r->masks.end(), static_cast<size_t>(count), mask);
      } else {
        long long repeat = 0;
        ok = parseUpdateLine(line, r, &repeat) && r->masks.size() <= static_cast<size_t>(MAX_UPDATES);
      }
      if (!ok) problem = "bad line " + std::to_string(lineNo) + ": " + shown;
      continue;
    }
    unsigned long long seed = 0;
    unsigned long stars = 0;
    char routeChar = 0, rest = 0;
    ReplayFinalState e;
    long long frame = 0, count = 0;
    const bool v1 = r->version == 1;
    if (std::sscanf(line, "seed %llu %c", &seed, &rest) == 1) {
      r->seed = seed;
    } else if (!v1 && std::sscanf(line, "stars %lu %c", &stars, &rest) == 1 && stars <= 0xFFFFFFFFul) {
      r->starSeed = static_cast<uint32_t>(stars);
    } else if (std::sscanf(line, "route %c %c", &routeChar, &rest) == 1 && (v1 ? routeChar != 'A' : true) &&
               routeOrA(routeChar) != 0) {
      r->route = routeChar;
      routeSeen = true;
    } else if (std::sscanf(line, v1 ? "frames %lld %c" : "updates %lld %c", &count, &rest) == 1 && count >= 0 &&
               count <= MAX_UPDATES) {
      declared = count;
    } else if (std::sscanf(line, "expect exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld",
                           &e.exp, &e.totalExp, &e.remainingMs, &e.areaFlags, &e.gameState, &e.stageNo,
                           &frame) == 7) {
      e.frame = frame;
      r->expect = e;
      r->hasExpect = true;
    } else if (std::strcmp(line, v1 ? "masks" : "reads") == 0) {
      inBody = true;
      if (!routeSeen) problem = "no route line before the body";
    } else {
      problem = "line " + std::to_string(lineNo) + " is not understood: " + line;
    }
  }
  std::fclose(f);
  if (problem.empty()) {
    if (r->version == 0) problem = "not a Kakera replay (empty)";
    else if (!ended) problem = "cut short: no end line";
    else if (declared < 0) problem = r->version == 1 ? "no frames line" : "no updates line";
    else if (static_cast<size_t>(declared) != r->masks.size())
      problem = "cut short or padded: " + std::to_string(declared) + (r->version == 1 ? " frames" : " updates") +
                " announced, " + std::to_string(r->masks.size()) + " found";
  }
  return problem.empty() ? true : fail(problem);
}

void replayStartRecording(Replay* into) {
  session = Session{};
  session.recording = into;
  into->masks.reserve(RECORD_RESERVE_UPDATES);
  into->readsFrom.reserve(RECORD_RESERVE_UPDATES);
  into->reads.reserve(RECORD_RESERVE_UPDATES * 4);
  kitSetFilters(&RECORD_FILTERS);
}

void replayStartPlayback(const Replay* from) {
  session = Session{};
  session.playing = from;
  kitSetFilters(&PLAY_FILTERS);
}

void replayStop() {
  kitSetFilters(nullptr);
  session = Session{};
}

bool replayPlaybackDone() { return session.playing && session.next >= session.playing->masks.size(); }
