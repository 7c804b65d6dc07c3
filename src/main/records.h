// records.h: the best finished game of each area-2 route (time left, the date, what
// each stage cost, and the game's whole replay), kept in the player's data folder.
// Every real game is recorded in memory from its first title frame; the moment it
// reaches the ending its time left is compared with its route's record and a better
// one is written at once. The frame loop calls the two frame hooks, the title draws
// the records and starts a record's playback, kakera --records prints them.
#pragma once

#include <cstdint>
#include <string>

#include "main/replay.h"

constexpr int RECORD_ROUTE_COUNT = 2;                  // area 2's upper and lower route
constexpr char RECORD_ROUTE_LETTERS[RECORD_ROUTE_COUNT] = {'B', 'C'};
constexpr int RECORD_STAGE_COUNT = 10;
constexpr int32_t RECORD_STAGES[RECORD_STAGE_COUNT] = {11, 12, 13, 14, 15, 21, 22, 23, 24, 25};
// Raise when a change to the game's code makes a recorded game play differently
// (the committed replays are recorded again): records kept before are then refused.
constexpr int32_t GAME_RULES_VERSION = 1;
constexpr size_t RECORDS_MAX_FILE_BYTES = 64 * 1024;
constexpr const char* RECORDS_FILE_NAME = "records.txt";

struct RouteRecord {
  int32_t kept = 0;                              // 1 when this route has a record
  int32_t remainingMs = 0;                       // time left at the ending
  std::string date;                              // "YYYY-MM-DD HH:MM", local time
  int32_t stageCostMs[RECORD_STAGE_COUNT] = {};  // time each stage took off the clock (bonuses make it less)
  std::string replayFile;                        // the game's replay, a file name in the same folder
};

struct Records {
  RouteRecord routes[RECORD_ROUTE_COUNT];
};

extern Records records;  // as last read or written: what the title shows

int routeIndexOf(char letter);          // 0 upper ('B'), 1 lower ('C'), -1 any other
uint64_t recordsFingerprint();          // the replay format, the rules and the game's data files
std::string recordsPath();              // the records file in the player's data folder; "" when none can be named
std::string recordsText(const Records& r, uint64_t fingerprint);
// Parses a records file; false with one line naming the file and the line in *err
// (broken, truncated, foreign, or kept by a version that plays differently).
bool parseRecords(const std::string& text, const std::string& path, uint64_t fingerprint, Records* out,
                  std::string* err);
// Reads the records file into records: false with the line shown (and left in *err)
// when it cannot be used; a missing file is no records and no failure.
bool loadRecords(std::string* err);

// What a finished game offers: under the lock, the file is read again, compared
// and written when the game is better than its route's record (equal keeps the
// old one). A file that cannot be used is kept aside as .bad first. True when the
// game became the record; *line says what happened in one line.
bool offerRecord(char route, int32_t remainingMs, const std::string& date, const int32_t stageCostMs[],
                 const Replay& game, std::string* line);

// From now on every game played is recorded in memory (each from its first frame
// on the title, with fresh seeds; the first with the seeds the caller has given the
// kit's random numbers and the stars), and with keepBest its ending is offered as a
// record. Called after startUp by gameMain, the game session and kakera-autoplay.
void recordEveryGame(uint64_t seed, uint32_t starSeed, bool keepBest);
void recordsBeforeFrame();            // frame loop: before a new frame's update
void recordsAfterFrame();             // frame loop: after the state step
const Replay& recordsCurrentGame();   // the game being recorded (seeds and readings so far)
int64_t recordsCurrentGameFrames();   // frames of that game so far
bool recordsPlayingBack();            // a record is being watched from the title
void drawTitleRecords();              // the title: each route's record and the keys that watch it
int printRecords();                   // kakera --records: the table on stdout; the exit status
void resetRecords();
