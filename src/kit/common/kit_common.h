// kit_common.h: pieces of the kit shared by both adapters: where the game's
// files live, the random number generator, and the text-file reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Folder that relative game paths (image/, sound/, text/) are resolved against.
void kitSetDataRoot(const char* folder);
const char* kitDataRoot();
// root + "/" + path into out; false when it does not fit.
bool kitResolvePath(const char* path, char* out, int outSize);

// The random generator behind randUpTo (a 64-bit permuted congruential generator).
void kitRandSeed(uint64_t seed);

// text with every line longer than columns characters (UTF-8 characters, not
// bytes) broken at its last space within them, or cut where it has none (a long
// path): what kitShowError shows (nothing for no text or no columns). A message
// box is as wide as its longest line, and KIT_MESSAGE_COLUMNS characters of the
// desktop's message font fit a 1024-pixel screen.
constexpr size_t KIT_MESSAGE_COLUMNS = 72;
std::string kitWrapText(const char* text, size_t columns);

// Closes every open text file (kitEnd and tests).
void kitCloseAllFiles();

// From now on fileOpen(path) (the path exactly as the game names it) reads the
// size bytes at data instead of a file on disk; the bytes must stay alive while
// served. A null path stops serving. Tests and fuzzers read tables from memory.
void kitServeFileFromMemory(const char* path, const char* data, size_t size);

// The line parser behind fileScanf: %d (optional blanks and sign, 32-bit range),
// blanks matching any run of blanks, other characters matching themselves.
// Returns the number of %d conversions made before the first mismatch.
int kitScanLine(const char* line, const char* format, int32_t** outs, int outCount);
