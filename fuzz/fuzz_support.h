// fuzz_support.h: what the file-reader fuzz targets share: a private data root
// holding the one file under test, the real pictures that entries size
// themselves by, and a fighter standing in the field.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/player.h"
#include "view/assets.h"

// The repository's assets/ folder, found from this file's own place.
inline std::string fuzzAssetsFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/../assets";
}

// A fresh temporary folder with an empty text/ inside; aborts when it cannot be made.
inline std::string fuzzMakeDataRoot(const char* tag) {
  std::string pattern = std::string("/tmp/kakera_fuzz_") + tag + "_XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  if (mkdir((pattern + "/text").c_str(), 0700) != 0) abort();
  return pattern;
}

// Writes the fuzzer's input as the file at root/relativePath.
inline void fuzzWriteDataFile(const std::string& root, const char* relativePath, const uint8_t* data, size_t size) {
  FILE* f = std::fopen((root + "/" + relativePath).c_str(), "wb");
  if (!f) abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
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
