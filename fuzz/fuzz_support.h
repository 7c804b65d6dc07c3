// fuzz_support.h: what the file-reader fuzz targets share: the file under test
// served from memory through the kit's text-file interface (no temporary
// folders), the real pictures that entries size themselves by, a fighter
// standing in the field, and for the parse targets the input cut into lines the
// way the kit reads them, a strict integer reader and a check that stops the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/headless/headless_kit.h"
#include "player/player.h"
#include "view/assets.h"

// A run allocates a few kilobytes; with ASan's default 256 MB quarantine every
// run touches fresh pages and the kernel's page faults cost more than the run.
// 16 MB still holds freed memory back for thousands of runs. ASAN_OPTIONS in
// the environment overrides this.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The repository's assets/ folder, found from this file's own place.
inline std::string fuzzAssetsFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/../assets";
}

// The fuzzer's input becomes the file the game opens as relativePath.
inline void fuzzServeDataFile(const char* relativePath, const uint8_t* data, size_t size) {
  hlServeFile(relativePath, data, size);
}

// Loads a numbered group of pictures ("image/enemy**.png") through the kit.
inline void fuzzLoadImages(const char* pattern, int32_t* out, int count) {
  char name[64];
  for (int i = 0; i < count; ++i) {
    numberedFileName(pattern, i, name, sizeof name);
    out[i] = gfxLoadImage(name);
  }
}

// The fighter alive at (640, y) with its hit box, penalty and contact damage.
inline void fuzzPlaceFighter(double y) {
  player.alive = 1;
  player.x = 640;
  player.y = y;
  player.hitW = 16;
  player.hitH = 40;
  player.contactDamage = 10;
  player.hitPenaltyIndex = 7;
}

// The checks of a parse target are not the code under test: their branches are
// kept out of the coverage that guides the fuzzer, and cost less without it.
#define FUZZ_ORACLE __attribute__((no_sanitize("coverage")))

// The input's lines as the kit's reader returns them: split at '\n', a final
// line without a break still counts, one trailing '\r' dropped.
FUZZ_ORACLE inline std::vector<std::string_view> fuzzLines(const uint8_t* data, size_t size) {
  std::vector<std::string_view> lines;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Reads a line that is exactly count plain integers ("-?[0-9]+", 32-bit) joined
// by commas, nothing else. Lines the game reads more leniently (blanks, trailing
// text) return false: the parse targets check those only by the invariants.
FUZZ_ORACLE inline bool fuzzStrictInts(std::string_view line, int32_t* out, int count) {
  size_t p = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (p >= line.size() || line[p] != ',') return false;
      ++p;
    }
    bool negative = false;
    if (p < line.size() && line[p] == '-') {
      negative = true;
      ++p;
    }
    size_t digits = 0;
    int64_t v = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
      if (++digits > 10) return false;
      v = v * 10 + (line[p++] - '0');
    }
    if (digits == 0) return false;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out[i] = static_cast<int32_t>(v);
  }
  return p == line.size();
}

// A finding: says what was wrong and where, then stops the fuzzer.
#define FUZZ_CHECK(cond, ...)                                        \
  do {                                                               \
    if (!(cond)) {                                                   \
      std::fprintf(stderr, "fuzz check failed: %s: ", #cond);        \
      std::fprintf(stderr, __VA_ARGS__);                             \
      std::fprintf(stderr, "\n");                                    \
      std::abort();                                                  \
    }                                                                \
  } while (0)
