// Replay files and the recorder and player behind the kit's filters.
#include "main/replay.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "kit/kit.h"
#include "kit/kit_filters.h"
#include "kit/common/player_files.h"
#include "player/player.h"

namespace {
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

// Digits only (no sign, no space), at most max: what every count and seed of the
// file is. A number with too many digits is out of range, however long.
bool parseUnsigned(const char* text, uint64_t max, uint64_t* out) {
  if (*text == 0) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    const auto d = static_cast<uint64_t>(*p - '0');
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// An optionally negative whole number in int32_t.
bool parseSigned32(const char* text, int32_t* out) {
  const bool negative = *text == '-';
  uint64_t v = 0;
  if (!parseUnsigned(text + (negative ? 1 : 0), negative ? 2147483648ull : 2147483647ull, &v)) return false;
  *out = static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
  return true;
}

// "exp=.. totalExp=.. remainingMs=.. areaFlags=.. state=.. stage=.. frame=..": each
// field once, in this order, each in its range.
bool parseExpect(const char* text, ReplayFinalState* e) {
  static constexpr const char* NAMES[] = {"exp", "totalExp", "remainingMs", "areaFlags", "state", "stage", "frame"};
  std::string copy = text;
  char* save = nullptr;
  char* tok = strtok_r(copy.data(), " \t", &save);
  for (int i = 0; i < 7; ++i, tok = strtok_r(nullptr, " \t", &save)) {
    if (!tok) return false;
    const size_t n = std::strlen(NAMES[i]);
    if (std::strncmp(tok, NAMES[i], n) != 0 || tok[n] != '=') return false;
    const char* value = tok + n + 1;
    uint64_t u = 0;
    int32_t v = 0;
    switch (i) {
      case 3:
        if (!parseUnsigned(value, UINT32_MAX, &u)) return false;
        e->areaFlags = static_cast<uint32_t>(u);
        break;
      case 6:
        if (!parseUnsigned(value, static_cast<uint64_t>(INT64_MAX), &u)) return false;
        e->frame = static_cast<int64_t>(u);
        break;
      default:
        if (!parseSigned32(value, &v)) return false;
        (i == 0 ? e->exp : i == 1 ? e->totalExp : i == 2 ? e->remainingMs : i == 4 ? e->gameState : e->stageNo) = v;
    }
  }
  return tok == nullptr;
}

// A bad line as it is shown in a refusal: at most REPLAY_QUOTE_BYTES of it, bytes
// that are not printable text replaced, so a hostile file cannot flood or steer the
// terminal.
std::string quoteLine(const std::string& line) {
  std::string out;
  size_t i = 0;
  for (; i < line.size() && out.size() < REPLAY_QUOTE_BYTES; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '\r' || c == '\n') break;
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  const size_t rest = line.find_first_of("\r\n", i) == std::string::npos ? line.size() : line.find_first_of("\r\n", i);
  return "\"" + out + "\"" + (i < rest ? "... (" + std::to_string(rest - i) + " more bytes)" : std::string());
}

char routeOrA(char c) { return c == 'A' || c == 'B' || c == 'C' ? c : 0; }

enum UpdateLine { UPDATE_OK, UPDATE_BAD, UPDATES_EXCEEDED, READS_EXCEEDED };

// One body line of version 2: mask, reads, optional "*N", where the line's updates
// must fit in room (what is left of the announced count). Refused before any
// memory is taken for the copies.
UpdateLine parseUpdateLine(char* line, Replay* r, size_t room, long long* repeat) {
  char* save = nullptr;
  char* tok = strtok_r(line, " \t", &save);
  if (!tok) return UPDATE_BAD;
  char* end = nullptr;
  errno = 0;
  if (!std::isxdigit(static_cast<unsigned char>(tok[0]))) return UPDATE_BAD;
  const unsigned long mask = std::strtoul(tok, &end, 16);
  if (*end != 0 || errno != 0 || mask > 0xFFFFFFFFul) return UPDATE_BAD;
  const size_t from = r->reads.size();
  *repeat = 1;
  auto undo = [&](UpdateLine why) {
    r->reads.resize(from);
    return why;
  };
  while ((tok = strtok_r(nullptr, " \t", &save)) != nullptr) {
    if (tok[0] == '*') {
      uint64_t n = 0;
      if (!parseUnsigned(tok + 1, UINT32_MAX, &n) || n < 1 ||
          strtok_r(nullptr, " \t", &save) != nullptr)
        return undo(UPDATE_BAD);
      *repeat = static_cast<long long>(n);
      break;
    }
    if (r->reads.size() >= REPLAY_MAX_READS) return undo(READS_EXCEEDED);
    if (std::strcmp(tok, "i") == 0) {
      r->reads.push_back(REPLAY_INACTIVE);
      continue;
    }
    uint64_t step = 0;
    if (!parseUnsigned(tok, REPLAY_MAX_STEP_MS, &step)) return undo(UPDATE_BAD);
    r->reads.push_back(static_cast<int32_t>(step));
  }
  const size_t count = r->reads.size() - from;
  // A short line may ask for many copies: refuse before taking the memory.
  if (static_cast<uint64_t>(*repeat) > room) return undo(UPDATES_EXCEEDED);
  if (count > 0 && static_cast<uint64_t>(*repeat - 1) * count > REPLAY_MAX_READS - r->reads.size())
    return undo(READS_EXCEEDED);
  for (long long k = 0; k < *repeat; ++k) {
    if (k > 0) r->reads.insert(r->reads.end(), r->reads.begin() + static_cast<long>(from),
                               r->reads.begin() + static_cast<long>(from + count));
    r->readsFrom.push_back(static_cast<uint32_t>(from + static_cast<size_t>(k) * count));
    r->masks.push_back(static_cast<uint32_t>(mask));
  }
  return UPDATE_OK;
}

enum LineRead { LINE_OK, LINE_END, LINE_TOO_LONG };

// One line into *text, its line break included (a long focus loss makes a long line):
// LINE_END at the end of the file; LINE_TOO_LONG, with the line's start in *text, once
// it passes limit bytes. Every byte is kept, a NUL too, so that a NUL cannot hide the
// rest of its line or join it to the next.
LineRead readLine(FILE* f, std::string* text, size_t limit) {
  text->clear();
  int c;
  while ((c = std::getc(f)) != EOF) {
    text->push_back(static_cast<char>(c));
    if (c == '\n') return LINE_OK;
    if (text->size() > limit) return LINE_TOO_LONG;
  }
  return text->empty() ? LINE_END : LINE_OK;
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
  int64_t presents = 0;    // playing: presents let through
  int64_t frames = 0;      // playing: frames started (gfxClear)
  bool drawn = true;       // playing: the current frame is drawn and shown
  bool behind = false;     // playing: the last frame started after its moment
  bool skipped = false;    // playing fast: the last frame due to be shown was left out
  bool full = false;       // recording: a limit was reached and nothing more is kept
};
Session session;

// A recording stops at the reader's limits, so every file written can be read.
bool recordingRoom(const Replay& r) {
  if (r.masks.size() < REPLAY_MAX_UPDATES && r.reads.size() < REPLAY_MAX_READS) return true;
  session.full = true;
  return false;
}

uint32_t recordPad(uint32_t mask) {
  Replay& r = *session.recording;
  if (session.full || !recordingRoom(r)) return mask;
  r.readsFrom.push_back(static_cast<uint32_t>(r.reads.size()));
  r.masks.push_back(mask);
  return mask;
}

int32_t recordClock(int32_t ms) {
  Replay& r = *session.recording;
  if (!r.masks.empty() && !session.full && recordingRoom(r)) {  // readings before the first update belong to no update (there are none in a frame)
    r.reads.push_back(ms - session.lastClock);
    session.lastClock = ms;
  }
  return ms;
}

int recordActive(int active) {
  if (active == 0 && !session.recording->masks.empty() && !session.full && recordingRoom(*session.recording))
    session.recording->reads.push_back(REPLAY_INACTIVE);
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
    const int32_t step = r.reads[session.readPos++];
    session.lastClock += step;
    // A longer step was a pause (the game stopped or stalled): it is shown as one of
    // REPLAY_LONGEST_SHOWN_STEP_MS, however long it was.
    if (step > REPLAY_LONGEST_SHOWN_STEP_MS) session.anchorReplay += step - REPLAY_LONGEST_SHOWN_STEP_MS;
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
  session.behind = wait < 0;
  if (wait < -CATCH_UP_LIMIT_MS) {  // far behind (a slow machine): carry on from here
    session.anchorReal = session.lastReal;
    session.anchorReplay = session.lastClock;
  }
  return wait > 0 ? wait : 0;
}

// Played fast, only one frame in REPLAY_FAST_FACTOR is shown, and the others are
// not even drawn: drawing the picture is the costly part, and a machine that cannot
// draw four times the frames would otherwise hold the playback back. Where the
// playback is behind all the same (a crowded fight on a slow machine), one frame due
// to be shown in two is left out as well, so it catches up with half the drawing. A
// frame is drawn or left out as a whole (decided when it starts), and the presents of
// the pause and inactive loops after it follow that frame.
int playDraw() {
  ++session.frames;
  bool due = session.speed != REPLAY_FAST_FACTOR || session.frames % REPLAY_FAST_FACTOR == 0;
  if (session.speed == REPLAY_FAST_FACTOR && due) {
    due = !(session.behind && !session.skipped);
    session.skipped = !due;
  }
  session.drawn = due;
  return session.drawn ? 1 : 0;
}

int playPresent() {
  if (!session.drawn) return 0;
  ++session.presents;
  return 1;
}

constexpr KitFilters RECORD_FILTERS = {recordPad, recordClock, recordActive, nullptr, nullptr, nullptr};
constexpr KitFilters PLAY_FILTERS = {playPad, playClock, playActive, playSleep, playPresent, playDraw};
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

namespace {
void appendf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string* out, const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0) out->append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}
}  // namespace

namespace {
// The body lines of updates [from, to), runs of equal updates as one line.
void appendUpdates(const Replay& r, size_t from, size_t to, std::string* out) {
  size_t i = from;
  while (i < to) {
    size_t j = i + 1;
    while (j < to && sameUpdate(r, i, j)) ++j;
    appendf(out, "%x", r.masks[i]);
    size_t rf, rt;
    readsOf(r, i, &rf, &rt);
    for (size_t k = rf; k < rt; ++k) {
      if (r.reads[k] == REPLAY_INACTIVE)
        *out += " i";
      else
        appendf(out, " %d", r.reads[k]);
    }
    if (j - i > 1) appendf(out, " *%zu", j - i);
    *out += '\n';
    i = j;
  }
}

void appendHead(const Replay& r, std::string* out) {
  appendf(out, "kakera-replay %d\nseed %" PRIu64 "\nstars %" PRIu32 "\nroute %c\n", REPLAY_VERSION, r.seed, r.starSeed,
          r.route);
  if (r.areaCursor != 0) appendf(out, "cursor %d\n", static_cast<int>(r.areaCursor));
}
}  // namespace

std::string replayText(const Replay& r) {
  std::string out;
  appendHead(r, &out);
  appendf(&out, "updates %zu\n", r.masks.size());
  if (r.hasExpect) {
    const ReplayFinalState& e = r.expect;
    appendf(&out, "expect exp=%d totalExp=%d remainingMs=%d areaFlags=%u state=%d stage=%d frame=%lld\n", e.exp,
            e.totalExp, e.remainingMs, e.areaFlags, e.gameState, e.stageNo, static_cast<long long>(e.frame));
  }
  out += "reads\n";
  appendUpdates(r, 0, r.masks.size(), &out);
  out += "end\n";
  return out;
}

bool writeReplay(const std::string& path, const Replay& r, std::string* err) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (err) *err = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  const std::string text = replayText(r);
  std::fwrite(text.data(), 1, text.size(), f);
  const bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0 || !ok) {
    if (err) *err = path + ": write error";
    return false;
  }
  return true;
}

namespace {
// "PATH: cannot write: REASON" from the player files' "could not write PATH: REASON".
std::string cannotWrite(const std::string& path, const std::string& why) {
  const std::string prefix = "could not write " + path + ": ";
  return path + ": cannot write: " + (why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why);
}
}  // namespace

bool saveReplay(const std::string& path, const Replay& r, std::string* err) {
  // A new file made exclusively beside it, flushed to the disk and renamed into place;
  // the folder is not made again if it went.
  std::string why;
  if (replaceFileWhole(path, replayText(r), &why)) return true;
  if (err) *err = cannotWrite(path, why);
  return false;
}

bool canSaveReplay(const std::string& path, std::string* err) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    if (err) *err = path + ": cannot write: it is " + (std::filesystem::is_directory(st) ? "a folder" : "not a regular file");
    return false;
  }
  GrowingFile probe;  // made exclusively, under a name nobody can plant a link at
  std::string why;
  if (!probe.open(path, &why)) {
    if (err) *err = cannotWrite(path, why);
    return false;
  }
  probe.discard();
  return true;
}

bool ReplayStream::start(const std::string& beside, const Replay& r, std::string* err) {
  written_ = 0;
  if (!file_.open(beside, err)) return false;
  std::string head;
  appendHead(r, &head);
  head += "partial\nreads\n";
  return file_.append(head) && file_.flush();
}

bool ReplayStream::keepUp(const Replay& r) {
  if (!file_.isOpen()) return false;
  // The last update may still take readings: every one before it is complete.
  const size_t complete = r.masks.empty() ? 0 : r.masks.size() - 1;
  if (complete <= written_) return true;
  std::string lines;
  appendUpdates(r, written_, complete, &lines);
  written_ = complete;
  return file_.append(lines) && file_.flush();
}

void ReplayStream::finish() { file_.discard(); }

bool readReplay(const std::string& path, Replay* r, std::string* err) {
  *r = Replay{};
  r->version = 0;
  auto fail = [&](const std::string& why) {
    *r = Replay{};  // nothing of a refused file is kept
    if (err) *err = path + ": " + why;
    return false;
  };
  // Only a regular file is read: a pipe would block in open, a device such as
  // /dev/zero never ends, and a folder is no replay at all.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec && st.type() != std::filesystem::file_type::not_found)
    return fail(std::string("cannot open: ") + ec.message());
  switch (st.type()) {
    case std::filesystem::file_type::regular: break;
    case std::filesystem::file_type::not_found: return fail("cannot open: no such file");
    case std::filesystem::file_type::directory: return fail("not a replay file: it is a folder");
    case std::filesystem::file_type::fifo: return fail("not a replay file: it is a named pipe (only regular files are read)");
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return fail("not a replay file: it is a device (only regular files are read)");
    default: return fail("not a replay file: only regular files are read");
  }
  const uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (!ec && bytes > REPLAY_MAX_FILE_BYTES)
    return fail("too big for a replay (" + std::to_string(bytes) + " bytes; at most " +
                std::to_string(REPLAY_MAX_FILE_BYTES) + ")");
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return fail(std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  long long declared = -1;
  bool inBody = false, ended = false, routeSeen = false;
  int lineNo = 0;
  std::string problem;
  for (;;) {
    const size_t limit = inBody ? REPLAY_MAX_LINE_BYTES : REPLAY_MAX_HEADER_LINE_BYTES;
    const LineRead got = readLine(f, &text, limit);
    if (got == LINE_END) break;
    ++lineNo;
    if (got == LINE_TOO_LONG) {
      problem = "line " + std::to_string(lineNo) + " is too long (over " + std::to_string(limit) + " bytes): " +
                quoteLine(text);
      break;
    }
    if (lineNo == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark (an edit on Windows)
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.find('\0') != std::string::npos) {  // no line of a replay holds a NUL
      problem = "bad line " + std::to_string(lineNo) + ": " + quoteLine(text);
      break;
    }
    char* line = text.data();
    if (line[0] == 0 || line[0] == '#') continue;
    if (r->version == 0) {  // the first line names the format
      uint64_t version = 0;
      if (std::strncmp(line, "kakera-replay ", 14) != 0 || !parseUnsigned(line + 14, 1000000, &version)) {
        problem = "not a Kakera replay (it does not start with \"kakera-replay\" and its version)";
      } else if (version != 1 && version != 2) {
        problem = "a version " + std::to_string(version) + " replay; this program reads versions 1 and 2";
      } else {
        r->version = static_cast<int>(version);
        continue;
      }
      break;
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
      const std::string shown = quoteLine(line);  // the parser cuts the line up
      const size_t room = static_cast<size_t>(declared) - r->masks.size();
      bool ok;
      if (r->version == 1) {
        unsigned mask = 0;
        unsigned long long count = 0;
        char rest = 0;
        ok = std::sscanf(line, "%x %llu %c", &mask, &count, &rest) == 2 && count > 0;
        if (ok && count > room) {
          problem = "line " + std::to_string(lineNo) + ": more frames than the " + std::to_string(declared) +
                    " announced";
          break;
        }
        if (ok) r->masks.insert(r->masks.end(), static_cast<size_t>(count), mask);
      } else {
        long long repeat = 0;
        const UpdateLine parsed = parseUpdateLine(line, r, room, &repeat);
        if (parsed == UPDATES_EXCEEDED) {
          problem = "line " + std::to_string(lineNo) + ": more updates than the " + std::to_string(declared) +
                    " announced";
          break;
        }
        if (parsed == READS_EXCEEDED) {
          problem = "line " + std::to_string(lineNo) + ": more clock and focus readings than a replay holds (" +
                    std::to_string(REPLAY_MAX_READS) + ")";
          break;
        }
        ok = parsed == UPDATE_OK;
      }
      if (!ok) {
        problem = "bad line " + std::to_string(lineNo) + ": " + shown;
        break;
      }
      continue;
    }
    uint64_t number = 0;
    char routeChar = 0, rest = 0;
    ReplayFinalState e;
    const bool v1 = r->version == 1;
    if (std::strncmp(line, "seed ", 5) == 0) {
      if (!parseUnsigned(line + 5, UINT64_MAX, &number)) {
        problem = "line " + std::to_string(lineNo) + ": the seed must be a whole number from 0 to " +
                  std::to_string(UINT64_MAX) + ": " + quoteLine(line);
        break;
      }
      r->seed = number;
    } else if (!v1 && std::strncmp(line, "stars ", 6) == 0) {
      if (!parseUnsigned(line + 6, UINT32_MAX, &number)) {
        problem = "line " + std::to_string(lineNo) + ": the star seed must be a whole number from 0 to " +
                  std::to_string(UINT32_MAX) + ": " + quoteLine(line);
        break;
      }
      r->starSeed = static_cast<uint32_t>(number);
    } else if (std::sscanf(line, "route %c %c", &routeChar, &rest) == 1 && (v1 ? routeChar != 'A' : true) &&
               routeOrA(routeChar) != 0) {
      r->route = routeChar;
      routeSeen = true;
    } else if (!v1 && std::strncmp(line, "cursor ", 7) == 0) {
      if (!parseUnsigned(line + 7, 1, &number)) {
        problem = "line " + std::to_string(lineNo) + ": the route cursor must be 0 or 1: " + quoteLine(line);
        break;
      }
      r->areaCursor = static_cast<int32_t>(number);
    } else if (std::strncmp(line, v1 ? "frames " : "updates ", v1 ? 7 : 8) == 0) {
      if (!parseUnsigned(line + (v1 ? 7 : 8), static_cast<uint64_t>(REPLAY_MAX_UPDATES), &number)) {
        problem = "line " + std::to_string(lineNo) + ": the count must be a whole number from 0 to " +
                  std::to_string(REPLAY_MAX_UPDATES) + ": " + quoteLine(line);
        break;
      }
      declared = static_cast<long long>(number);
    } else if (std::strncmp(line, "expect ", 7) == 0) {
      if (!parseExpect(line + 7, &e)) {
        problem = "line " + std::to_string(lineNo) + ": a bad expect line: " + quoteLine(line);
        break;
      }
      r->expect = e;
      r->hasExpect = true;
    } else if (!v1 && std::strcmp(line, "partial") == 0) {
      r->partial = true;  // written as the game went: no count, and no end if the game never ended
    } else if (std::strcmp(line, v1 ? "masks" : "reads") == 0) {
      inBody = true;
      if (r->partial && declared < 0) declared = static_cast<long long>(REPLAY_MAX_UPDATES);
      if (!routeSeen) problem = "no route line before the body";
      else if (declared < 0) problem = v1 ? "no frames line before the body" : "no updates line before the body";
      if (!problem.empty()) break;
      // The count is known and bounded: the body takes its room once.
      r->masks.reserve(static_cast<size_t>(declared));
      if (!v1) r->readsFrom.reserve(static_cast<size_t>(declared));
    } else {
      problem = "line " + std::to_string(lineNo) + " is not understood: " + quoteLine(line);
      break;
    }
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (problem.empty()) {
    uint64_t clockTotal = 0;  // the game's clock counts milliseconds in 31 bits
    for (int32_t step : r->reads)
      if (step != REPLAY_INACTIVE) clockTotal += static_cast<uint64_t>(step);
    if (clockTotal > REPLAY_MAX_CLOCK_MS)
      problem = "its clock steps add up to " + std::to_string(clockTotal) + " ms, more than a game's clock counts (" +
                std::to_string(REPLAY_MAX_CLOCK_MS) + ")";
  }
  if (problem.empty()) {
    if (readError) problem = "read error";
    else if (r->version == 0) problem = "not a Kakera replay (empty)";
    else if (r->partial) r->cutShort = !ended;  // a game killed or crashed: played as far as it went
    else if (!ended) problem = "cut short: no end line";
    else if (declared < 0) problem = r->version == 1 ? "no frames line" : "no updates line";
    else if (!r->partial && static_cast<size_t>(declared) != r->masks.size())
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

bool replayRecordingFull() { return session.recording && session.full; }

size_t replayPlaybackPosition() { return session.playing ? session.next : 0; }

bool replayPlaybackDone() { return session.playing && session.next >= session.playing->masks.size(); }
