// The best game of each route: kept the moment a game reaches its ending, shown on
// the title and played back from it.
//
// A replay starts where a program starts, so every game is recorded from its own
// first frame as if the program had just started: the kit's random numbers and the
// stars get fresh seeds, the input record and the frame pacer start empty, and the
// one thing a game keeps from the game before (the area select's cursor) goes into
// the replay's header. The game played is the same game either way; its replay then
// plays back alone, from the title or with kakera --replay.
#include "main/records.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/stage_clear.h"
#include "kit/common/kit_common.h"
#include "kit/common/player_files.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/frame_pacer.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/game_texts.h"
#include "view/text.h"

Records records;

namespace {
constexpr const char* RECORDS_HEADER = "kakera-records 1";
// The files that decide how a game plays: a replay kept with other tables plays
// another game.
constexpr const char* RULE_FILES[] = {
    "text/enemyRewardGacha.csv", "text/stageA1.csv", "text/stageA2.csv", "text/stageA3.csv", "text/stageA4.csv",
    "text/bossA5.csv",           "text/stageB1.csv", "text/stageB2.csv", "text/stageB3.csv", "text/stageB4.csv",
    "text/bossB5.csv",           "text/stageC1.csv", "text/stageC2.csv", "text/stageC3.csv", "text/stageC4.csv",
    "text/bossC5.csv",
};
constexpr size_t RULE_FILE_MAX_BYTES = 4u << 20;
constexpr uint32_t WATCH_UPPER = BTN_6;  // D key, pad RB
constexpr uint32_t WATCH_LOWER = BTN_7;  // Q key, pad LT
constexpr int32_t TITLE_RECORD_Y = 632;  // below the prompt at 540 and the options line at 600
constexpr int32_t TITLE_RECORD_STEP = 28;
// Esc ends a record's playback once it has been let go this long: a key's state read
// through the window system can flicker for a frame, and the title must not read it.
constexpr int32_t ESC_LET_GO_FRAMES = 15;

struct Keeper {
  bool on = false;          // real games are recorded
  bool keepBest = false;    // and their endings offered as records
  bool started = false;     // the first game's recording has begun
  uint64_t firstSeed = 0;
  uint32_t firstStarSeed = 0;
  Replay game;              // the game being recorded
  int64_t frames = 0;       // frames of the game being recorded
  bool endingOffered = false;
  int32_t watchStage = 0;   // stage whose cost is being measured
  int32_t watchFromMs = 0;  // time left when it began
  int32_t stageCostMs[RECORD_STAGE_COUNT] = {};
  int askedRoute = -1;      // the title asked to watch this route's record
  bool playing = false;     // a record is being watched
  bool stopAsked = false;   // Esc pressed while watching: back to the title once it is let go
  int32_t escUpFrames = 0;  // updates since Esc was last read while watching
  bool swallowEsc = false;  // after watching: Esc is not the title's until let go
  bool escSwallowed = false;  // and it was read there: the title begins afresh
  int32_t liveCursor = 0;   // the live game's area cursor, given back after watching
  Replay watched;
  bool loaded = false;      // the records file was read once for the title
};
Keeper keeper;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

int stageIndexOf(int32_t stage) {
  for (int i = 0; i < RECORD_STAGE_COUNT; ++i)
    if (RECORD_STAGES[i] == stage) return i;
  return -1;
}

std::string secondsText(int32_t ms) {
  char text[32];
  const int64_t v = ms;
  const int64_t a = v < 0 ? -v : v;
  std::snprintf(text, sizeof text, "%s%" PRId64 ".%03" PRId64, v < 0 ? "-" : "", a / 1000, a % 1000);
  return text;
}

// "12.345" or "-0.500": whole milliseconds, the three decimals always written.
bool parseSeconds(const char* text, int32_t* ms) {
  const bool negative = *text == '-';
  if (negative) ++text;
  int64_t whole = 0;
  int digits = 0;
  while (*text >= '0' && *text <= '9' && digits < 7) whole = whole * 10 + (*text++ - '0'), ++digits;
  if (digits == 0 || text[0] != '.') return false;
  ++text;
  int64_t frac = 0;
  for (int i = 0; i < 3; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    frac = frac * 10 + (text[i] - '0');
  }
  if (text[3] != 0) return false;
  const int64_t v = whole * 1000 + frac;
  if (v > INT32_MAX) return false;
  *ms = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// A replay file's name as a record names it: plain letters, digits, '-', '_' and
// '.', so a records file can never point outside its folder.
bool plainFileName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

std::string folderOfRecords() {
  const std::string folder = playerDataFolder();
  return folder;
}

void say(const std::string& line) { dbgPrint(line.c_str()); }

// --- the game being recorded ------------------------------------------------------

// The state a program starts in, for what a game reads: the input record, the
// frame pacer (its clock reads), the pause flags. The FPS figure and the browser's
// pacing are the machine's, not the game's, and stay.
void startLikeAProgram() {
  const double fps = framePacer.avgFrameMs;
  const int32_t browser = framePacer.browser;
  resetFramePacer();
  framePacer.avgFrameMs = fps;
  framePacer.browser = browser;
  resetInput();
  pauseState = 0;
}

void beginRecording() {
  replayStop();
  uint64_t seed;
  uint32_t starSeed;
  if (!keeper.started) {
    seed = keeper.firstSeed;
    starSeed = keeper.firstStarSeed;
    keeper.started = true;
  } else {
    starSeed = sysCalendarSeed();
    seed = (static_cast<uint64_t>(starSeed) << 20) ^ static_cast<uint64_t>(static_cast<uint32_t>(clockMs()));
    std::srand(starSeed);
    initStars();
    kitRandSeed(seed);
    startLikeAProgram();
  }
  keeper.game = Replay{};
  keeper.game.seed = seed;
  keeper.game.starSeed = starSeed;
  keeper.game.areaCursor = areaCursor;
  keeper.frames = 0;
  keeper.endingOffered = false;
  keeper.watchStage = 0;
  for (int32_t& c : keeper.stageCostMs) c = 0;
  replayStartRecording(&keeper.game);
}

// The time a stage took off the clock: time left when it began less time left when
// the next began (the clock stands still between stages).
void watchStages() {
  if (stageNo == keeper.watchStage) return;
  const int i = stageIndexOf(keeper.watchStage);
  if (i >= 0) keeper.stageCostMs[i] = keeper.watchFromMs - remainingMs;
  keeper.watchStage = stageNo;
  keeper.watchFromMs = stageNo == RECORD_STAGES[0] ? TIME_LIMIT_MS : remainingMs;
}

void offerEnding() {
  keeper.endingOffered = true;
  const int i = stageIndexOf(keeper.watchStage);
  if (i >= 0) keeper.stageCostMs[i] = keeper.watchFromMs - remainingMs;
  if (!keeper.keepBest) return;
  Replay& g = keeper.game;
  char route = 'A';
  for (int b = 0; b < 26; ++b)
    if (areaFlags & (1u << b)) {
      route = static_cast<char>('A' + b);
      break;
    }
  g.route = route;
  g.hasExpect = !replayRecordingFull();
  g.expect = captureReplayFinalState(keeper.frames);
  if (!g.hasExpect) {
    say("Record not kept: the game was too long to keep its replay");
    return;
  }
  std::string line;
  offerRecord(route, remainingMs, playerFileDate(), keeper.stageCostMs, g, &line);
  say(line);
}

// --- watching a record -------------------------------------------------------------

void startWatching(int routeIndex) {
  const RouteRecord& rec = records.routes[routeIndex];
  if (!rec.kept) return;
  std::string err;
  const std::string path = folderOfRecords() + "/" + rec.replayFile;
  if (!readReplay(path, &keeper.watched, &err)) {
    say("Record not played: " + err);
    return;
  }
  if (keeper.watched.version != REPLAY_VERSION) {
    say("Record not played: " + path + ": a version " + std::to_string(keeper.watched.version) + " replay");
    return;
  }
  replayStop();
  stopMusic();
  keeper.liveCursor = areaCursor;
  areaCursor = keeper.watched.areaCursor;
  std::srand(keeper.watched.starSeed);
  initStars();
  kitRandSeed(keeper.watched.seed);
  startLikeAProgram();
  setGameState(STATE_INIT);
  keeper.playing = true;
  keeper.stopAsked = false;
  replayStartPlayback(&keeper.watched);
}

void stopWatching() {
  keeper.swallowEsc = keeper.stopAsked;
  keeper.escSwallowed = false;
  keeper.escUpFrames = 0;
  replayStop();
  stopMusic();
  keeper.playing = false;
  keeper.stopAsked = false;
  keeper.watched = Replay{};
  areaCursor = keeper.liveCursor;
  setGameState(STATE_INIT);  // the next frame begins a new game on the title, recorded afresh
}
}  // namespace

int routeIndexOf(char letter) {
  for (int i = 0; i < RECORD_ROUTE_COUNT; ++i)
    if (RECORD_ROUTE_LETTERS[i] == letter) return i;
  return -1;
}

uint64_t recordsFingerprint() {
  static uint64_t cached = 0;
  static std::string cachedRoot;
  if (cached != 0 && cachedRoot == kitDataRoot()) return cached;
  uint64_t h = 14695981039346656037ull;
  const int32_t versions[2] = {REPLAY_VERSION, GAME_RULES_VERSION};
  h = fnv(h, versions, sizeof versions);
  for (const char* name : RULE_FILES) {
    char path[1024];
    std::string text, err;
    h = fnv(h, name, std::strlen(name) + 1);
    if (!kitResolvePath(name, path, sizeof path) ||
        readPlayerFile(path, RULE_FILE_MAX_BYTES, &text, &err) != PLAYER_FILE_READ)
      text = "(missing)";
    const uint64_t n = text.size();
    h = fnv(h, &n, sizeof n);
    h = fnv(h, text.data(), text.size());
  }
  cached = h;
  cachedRoot = kitDataRoot();
  return h;
}

std::string recordsPath() {
  const std::string folder = folderOfRecords();
  return folder.empty() ? "" : folder + "/" + RECORDS_FILE_NAME;
}

std::string recordsText(const Records& r, uint64_t fingerprint) {
  std::string out = std::string(RECORDS_HEADER) + "\n";
  char line[128];
  std::snprintf(line, sizeof line, "fingerprint %016" PRIx64 "\n", fingerprint);
  out += line;
  out += "# The best game of each route of area 2 (B upper, C lower): the time left at\n"
         "# the ending in seconds, when it was played, the seconds each stage took off\n"
         "# the clock (stages 11 to 15, then 21 to 25), and its replay beside this file.\n";
  for (int i = 0; i < RECORD_ROUTE_COUNT; ++i) {
    const RouteRecord& rec = r.routes[i];
    if (!rec.kept) continue;
    out += std::string("route ") + RECORD_ROUTE_LETTERS[i] + "\n";
    out += "time-left " + secondsText(rec.remainingMs) + "\n";
    out += "date " + rec.date + "\n";
    out += "stages";
    for (int32_t c : rec.stageCostMs) out += " " + secondsText(c);
    out += "\nreplay " + rec.replayFile + "\n";
  }
  out += "end\n";
  return out;
}

bool parseRecords(const std::string& text, const std::string& path, uint64_t fingerprint, Records* out,
                  std::string* err) {
  Records got;
  int lineNo = 0;
  size_t at = 0;
  int route = -1;
  int field = 0;  // of the current route: 0 time-left, 1 date, 2 stages, 3 replay, 4 done
  bool headerSeen = false, fingerprintSeen = false, ended = false;
  auto fail = [&](const std::string& why) {
    if (err) *err = path + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!headerSeen) {
      if (line != RECORDS_HEADER) return fail("not a Kakera records file (it does not start with \"kakera-records 1\")");
      headerSeen = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (ended) return fail("text after the end line");
    if (line.size() > 200) return fail("a line too long for a records file");
    if (!fingerprintSeen) {
      unsigned long long fp = 0;
      char rest = 0;
      if (std::sscanf(line.c_str(), "fingerprint %16llx%c", &fp, &rest) != 1)
        return fail("no fingerprint line after the first line");
      if (fp != fingerprint)
        return fail("kept by a version of Kakera that plays differently (other rules, data or replays); not used");
      fingerprintSeen = true;
      continue;
    }
    if (line == "end") {
      if (route >= 0 && field < 4) return fail("the route's record is not complete");
      ended = true;
      continue;
    }
    if (line.rfind("route ", 0) == 0) {
      if (route >= 0 && field < 4) return fail("the route's record is not complete");
      route = line.size() == 7 ? routeIndexOf(line[6]) : -1;
      if (route < 0) return fail("a route is B or C, not \"" + line.substr(6, 20) + "\"");
      if (got.routes[route].kept) return fail("route " + line.substr(6) + " is named twice");
      got.routes[route].kept = 1;
      field = 0;
      continue;
    }
    if (route < 0 || field >= 4) return fail("a line outside a route's record: \"" + line.substr(0, 40) + "\"");
    RouteRecord& rec = got.routes[route];
    static constexpr const char* FIELDS[4] = {"time-left ", "date ", "stages ", "replay "};
    if (line.rfind(FIELDS[field], 0) != 0)
      return fail(std::string("expected the ") + std::string(FIELDS[field]).substr(0, std::strlen(FIELDS[field]) - 1) +
                  " line here");
    const std::string value = line.substr(std::strlen(FIELDS[field]));
    switch (field) {
      case 0:
        if (!parseSeconds(value.c_str(), &rec.remainingMs) || rec.remainingMs <= 0 || rec.remainingMs > TIME_LIMIT_MS * 100)
          return fail("the time left must be seconds with three decimals, such as 35.250");
        break;
      case 1:
        if (value.empty() || value.size() > 40) return fail("a bad date");
        rec.date = value;
        break;
      case 2: {
        std::string copy = value;
        int n = 0;
        char* save = nullptr;
        for (char* tok = strtok_r(copy.data(), " ", &save); tok; tok = strtok_r(nullptr, " ", &save)) {
          if (n == RECORD_STAGE_COUNT || !parseSeconds(tok, &rec.stageCostMs[n]))
            return fail("the stages line holds ten times in seconds with three decimals");
          ++n;
        }
        if (n != RECORD_STAGE_COUNT) return fail("the stages line holds ten times in seconds with three decimals");
        break;
      }
      default:
        if (!plainFileName(value)) return fail("the replay must be a plain file name in the same folder");
        rec.replayFile = value;
    }
    ++field;
  }
  if (!headerSeen) return fail("an empty file, not a Kakera records file");
  if (!ended) return fail("the file ends before its end line (cut short?)");
  *out = got;
  return true;
}

bool loadRecords(std::string* err) {
  records = Records{};
  const std::string path = recordsPath();
  if (path.empty()) return true;
  std::string text, why;
  const PlayerFileRead r = readPlayerFile(path, RECORDS_MAX_FILE_BYTES, &text, &why);
  if (r == PLAYER_FILE_MISSING) return true;
  if (r == PLAYER_FILE_READ && parseRecords(text, path, recordsFingerprint(), &records, &why)) return true;
  records = Records{};
  say("Records not used: " + why);
  if (err) *err = why;
  return false;
}

bool offerRecord(char route, int32_t remainingMs, const std::string& date, const int32_t stageCostMs[],
                 const Replay& game, std::string* line) {
  const int index = routeIndexOf(route);
  auto tell = [&](const std::string& s) {
    if (line) *line = s;
  };
  if (index < 0) {
    tell(std::string("No record for route ") + route);
    return false;
  }
  const std::string path = recordsPath();
  if (path.empty()) {
    tell("Record not kept: neither XDG_DATA_HOME nor HOME names a folder for it");
    return false;
  }
  PlayerFileLock lock(path);
  if (!lock.locked()) {
    tell("Record not kept: " + path + " is held by another game (or its lock cannot be made)");
    return false;
  }
  // Read again under the lock: another game may have written a better one meanwhile.
  Records now;
  std::string text, why;
  const PlayerFileRead r = readPlayerFile(path, RECORDS_MAX_FILE_BYTES, &text, &why);
  bool bad = r == PLAYER_FILE_FAILED;
  if (r == PLAYER_FILE_READ && !parseRecords(text, path, recordsFingerprint(), &now, &why)) bad = true;
  if (bad) {
    say("Records not used: " + why);
    now = Records{};
  }
  RouteRecord& kept = now.routes[index];
  if (kept.kept && remainingMs <= kept.remainingMs) {
    if (!bad) records = now;
    tell("Route " + std::string(1, route) + ": " + secondsText(remainingMs) + " s left; the record stays " +
         secondsText(kept.remainingMs) + " s");
    return false;
  }
  if (bad) {
    std::string asideErr;
    if (!keepPlayerFileAside(path, &asideErr)) {
      tell("Record not kept: " + asideErr);
      return false;
    }
    say("The unusable records file is kept as " + path + ".bad");
  }
  const std::string folder = folderOfRecords();
  char name[64];
  std::snprintf(name, sizeof name, "best-%c-%016" PRIx64 ".replay", route, game.seed);
  std::string err;
  if (!writePlayerFile(folder + "/" + name, replayText(game), &err)) {
    tell("Record not kept: " + err);
    return false;
  }
  const std::string oldReplay = kept.kept ? kept.replayFile : "";
  RouteRecord fresh;
  fresh.kept = 1;
  fresh.remainingMs = remainingMs;
  fresh.date = date;
  for (int i = 0; i < RECORD_STAGE_COUNT; ++i) fresh.stageCostMs[i] = stageCostMs[i];
  fresh.replayFile = name;
  kept = fresh;
  if (!writePlayerFile(path, recordsText(now, recordsFingerprint()), &err)) {
    std::remove((folder + "/" + name).c_str());
    tell("Record not kept: " + err);
    return false;
  }
  if (!oldReplay.empty() && oldReplay != name) std::remove((folder + "/" + oldReplay).c_str());
  records = now;
  tell("New record on route " + std::string(1, route) + ": " + secondsText(remainingMs) + " s left (" + path + ")");
  return true;
}

void recordEveryGame(uint64_t seed, uint32_t starSeed, bool keepBest) {
  keeper = Keeper{};
  keeper.on = true;
  keeper.keepBest = keepBest;
  keeper.firstSeed = seed;
  keeper.firstStarSeed = starSeed;
  if (keepBest) {
    loadRecords(nullptr);
    keeper.loaded = true;
  }
}

void recordsBeforeFrame() {
  if (!keeper.on) return;
  if (keeper.playing) {
    // Esc is let go before the title returns, so the next game never reads it.
    if (replayPlaybackDone() || (keeper.stopAsked && keeper.escUpFrames >= ESC_LET_GO_FRAMES)) stopWatching();
    else return;
  }
  if (keeper.askedRoute >= 0) {
    const int route = keeper.askedRoute;
    keeper.askedRoute = -1;
    startWatching(route);
    if (keeper.playing) return;
  }
  if (gameState == STATE_INIT && loopPhase == PHASE_UPDATE) beginRecording();
  ++keeper.frames;
}

void recordsAfterFrame() {
  if (!keeper.on) return;
  if (keeper.playing) {
    // Esc ends the watching, not the program.
    if (input.current & BTN_9) {
      keeper.stopAsked = true;
      keeper.escUpFrames = 0;
      input.current &= ~BTN_9;
    } else {
      ++keeper.escUpFrames;
    }
    return;
  }
  if (keeper.swallowEsc) {
    // The Esc that ended a playback ends nothing else. A title that read it is begun
    // again once it is let go, so no game's recording holds an Esc the game ignored.
    if (input.current & BTN_9) {
      input.current &= ~BTN_9;
      keeper.escSwallowed = true;
      keeper.escUpFrames = 0;
    } else if (++keeper.escUpFrames >= ESC_LET_GO_FRAMES) {
      keeper.swallowEsc = false;
      if (keeper.escSwallowed && gameState == STATE_TITLE) setGameState(STATE_INIT);
    }
  }
  if (gameState != STATE_INIT && gameState != STATE_TITLE) watchStages();
  if (gameState == STATE_ENDING && !keeper.endingOffered) offerEnding();
}

const Replay& recordsCurrentGame() { return keeper.game; }

int64_t recordsCurrentGameFrames() { return keeper.frames; }

bool recordsPlayingBack() { return keeper.playing; }

void drawTitleRecords() {
  if (!keeper.keepBest || keeper.playing) return;  // a game played back shows the title as it was
  static constexpr TextId LINES[RECORD_ROUTE_COUNT] = {TEXT_TITLE_RECORD_UPPER, TEXT_TITLE_RECORD_LOWER};
  int32_t y = TITLE_RECORD_Y;
  for (int i = 0; i < RECORD_ROUTE_COUNT; ++i) {
    const RouteRecord& rec = records.routes[i];
    if (!rec.kept) continue;
    char line[256];
    std::snprintf(line, sizeof line, gameText(LINES[i]), secondsText(rec.remainingMs).c_str(),
                  rec.date.substr(0, 10).c_str());
    for (char* p = line; *p; ++p)
      if (*p == '%') *p = ' ';  // drawn as a format
    drawText(640, y, colDarkGray, colWhite, font20, 1, line, 0);
    y += TITLE_RECORD_STEP;
  }
  if (stateFrame >= TITLE_ACCEPT_FRAMES && isPressed(WATCH_UPPER) && records.routes[0].kept) keeper.askedRoute = 0;
  if (stateFrame >= TITLE_ACCEPT_FRAMES && isPressed(WATCH_LOWER) && records.routes[1].kept) keeper.askedRoute = 1;
}

int printRecords() {
  // The game's tables say whether the records are this version's: they are read from
  // the game's folder, whatever the working folder (the kit has not started).
  kitGameFolder();
  const std::string path = recordsPath();
  if (path.empty()) {
    std::fprintf(stderr, "kakera: no folder for records: neither XDG_DATA_HOME nor HOME is set\n");
    return 1;
  }
  std::string text, err;
  Records r;
  const PlayerFileRead got = readPlayerFile(path, RECORDS_MAX_FILE_BYTES, &text, &err);
  if (got == PLAYER_FILE_MISSING) {
    std::printf("No records yet (they are kept in %s).\n", path.c_str());
    return 0;
  }
  if (got == PLAYER_FILE_FAILED || !parseRecords(text, path, recordsFingerprint(), &r, &err)) {
    std::fprintf(stderr, "kakera: %s\n", err.c_str());
    return 1;
  }
  std::printf("Records in %s\n\n", path.c_str());
  std::printf("%-10s %9s  %-16s", "route", "time left", "played");
  for (int32_t s : RECORD_STAGES) std::printf(" %6d", static_cast<int>(s));
  std::printf("\n");
  for (int i = 0; i < RECORD_ROUTE_COUNT; ++i) {
    const RouteRecord& rec = r.routes[i];
    std::printf("%-10s", i == 0 ? "upper (B)" : "lower (C)");
    if (!rec.kept) {
      std::printf(" %9s\n", "-");
      continue;
    }
    std::printf(" %7.2f s  %-16s", rec.remainingMs / 1000.0, rec.date.c_str());
    for (int32_t c : rec.stageCostMs) std::printf(" %6.1f", c / 1000.0);
    std::printf("\n");
  }
  std::printf("\nStage columns: the seconds each stage took off the clock. Watch a record from\n"
              "the title (D: upper route, Q: lower route) or with kakera --replay %s/<its replay>.\n",
              folderOfRecords().c_str());
  return 0;
}

void resetRecords() {
  replayStop();
  keeper = Keeper{};
  records = Records{};
}
