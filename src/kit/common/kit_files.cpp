// Text files for the game's tables: line-oriented reading that can never hang or
// overrun. A line longer than the caller's buffer is cut (the rest of the line is
// consumed, never returned as another line); "\r\n" endings are accepted.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

namespace {
// fileOpen returns the slot index plus one, so valid handles run from 1 to 16 and 0 can mean
// failure.
constexpr int MAX_FILES = 16;
// fileScanf reads each line into a buffer of this size. A longer line is cut to 511 bytes before
// it is parsed.
constexpr int SCAN_LINE_SIZE = 512;
// At most this many %d pointers are taken from one fileScanf call. Conversions after the sixteenth
// get no pointer.
constexpr int MAX_SCAN_FIELDS = 16;
FILE* openFiles[MAX_FILES];
// Relative paths are joined to this folder. It is "." until kitSetDataRoot names another.
char dataRoot[1024] = ".";
// The one file served from memory, if any.
struct ServedFile {
  // A zero first byte means nothing is served. kitServeFileFromMemory clears the whole struct
  // first.
  char path[256];
  const char* data;
  size_t size;
} served;

// Gives nullptr for 0, for out-of-range handles and for closed slots, so every caller checks a
// single pointer.
FILE* fileOf(int handle) {
  if (handle < 1 || handle > MAX_FILES) return nullptr;
  return openFiles[handle - 1];
}

// Reads one line into buf (at most size - 1 bytes kept). Returns false at the end.
bool readLine(FILE* f, char* buf, int size) {
  // The first read tells the end of the file apart from an empty line. At the end it returns
  // false; a bare "\n" returns true with an empty buf.
  int c = std::fgetc(f);
  if (c == EOF) {
    if (size > 0) buf[0] = '\0';
    return false;
  }
  int n = 0;
  while (c != EOF && c != '\n') {
    // Bytes past size - 1 are still read, then dropped. This keeps the tail of a long line from
    // coming back as the next line.
    if (n < size - 1) buf[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  // Drops one carriage return from a "\r\n" ending, and only when that byte fell inside the kept
  // part.
  if (n > 0 && buf[n - 1] == '\r') --n;
  if (size > 0) buf[n] = '\0';
  return true;
}
}  // namespace

void kitSetDataRoot(const char* folder) {
  // A null folder becomes ".". An overlong folder is cut to 1023 bytes.
  std::snprintf(dataRoot, sizeof dataRoot, "%s", folder ? folder : ".");
}

const char* kitDataRoot() { return dataRoot; }

bool kitResolvePath(const char* path, char* out, int outSize) {
  if (!path || outSize <= 0) return false;
  // An absolute path is used as it is; any other gets the root in front. For example, root "data"
  // with "text/a.txt" gives "data/text/a.txt".
  int n = (path[0] == '/') ? std::snprintf(out, outSize, "%s", path)
                           : std::snprintf(out, outSize, "%s/%s", dataRoot, path);
  // snprintf returns the length it wanted to write, so n >= outSize means the output was cut, and
  // the result is false.
  return n >= 0 && n < outSize;
}

void kitCloseAllFiles() {
  for (auto& f : openFiles) {
    if (f) std::fclose(f);
    f = nullptr;
  }
}

void kitServeFileFromMemory(const char* path, const char* data, size_t size) {
  // Clearing first means that a null path, or one too long for the 256-byte field, leaves nothing
  // served.
  served = {};
  if (!path || std::strlen(path) >= sizeof served.path) return;
  std::snprintf(served.path, sizeof served.path, "%s", path);
  served.data = data;
  // With null data the size is recorded as 0, so the served file reads as empty.
  served.size = data ? size : 0;
}

// Every failure names the file, so a player can tell which one is missing.
int fileOpen(const char* path) {
  char full[2048];
  char line[2300];
  if (!kitResolvePath(path, full, sizeof full)) {
    std::snprintf(line, sizeof line, "File not opened: %s (the path is too long)", path ? path : "(no name)");
    dbgPrint(line);
    return 0;
  }
  // The served file is matched on the path exactly as the game passes it, before any data root is
  // joined.
  const bool fromMemory = served.path[0] != '\0' && std::strcmp(path, served.path) == 0;
  // fmemopen takes a non-const buffer but only reads it in "rb" mode.
  static char emptyBuffer[1];
  // A served file with no bytes opens on a one-byte static buffer with length 0. fmemopen then
  // gets a non-null buffer, and the first read hits the end.
  char* memory = fromMemory && served.size > 0 ? const_cast<char*>(served.data) : emptyBuffer;
  // The first free slot gets the file. The handle is that slot's index plus one.
  for (int i = 0; i < MAX_FILES; ++i) {
    if (!openFiles[i]) {
      FILE* f = fromMemory ? fmemopen(memory, served.size, "rb") : std::fopen(full, "rb");
      if (!f) {
        std::snprintf(line, sizeof line, "File not opened: %s (%s)", full, std::strerror(errno));
        dbgPrint(line);
        return 0;
      }
      openFiles[i] = f;
      return i + 1;
    }
  }
  std::snprintf(line, sizeof line, "File not opened: %s (%d files are open already)", full, MAX_FILES);
  dbgPrint(line);
  return 0;
}

int kitFolderExists(const char* path) {
  char full[2048];
  struct stat st {};
  // Gives 1 only when the path resolves, exists and is a directory.
  return kitResolvePath(path, full, sizeof full) && stat(full, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int fileEof(int file) {
  FILE* f = fileOf(file);
  if (!f) return 1;
  // Peeks by reading one byte and pushing it back. An unopened handle and a file at its end both
  // report 1.
  int c = std::fgetc(f);
  if (c == EOF) return 1;
  std::ungetc(c, f);
  return 0;
}

char* fileGets(char* buffer, int size, int file) {
  FILE* f = fileOf(file);
  if (!f || !buffer || size <= 0) return nullptr;
  return readLine(f, buffer, size) ? buffer : nullptr;
}

int kitScanLine(const char* line, const char* format, int32_t** outs, int outCount) {
  int matched = 0;
  const char* s = line;
  for (const char* p = format; *p; ++p) {
    // Traced with format "%d ,%d" and line "12, -7": the first %d reads 12; the blank in the
    // format skips nothing; the ',' matches; the second %d skips the space and reads -7. The
    // result is 2.
    if (*p == '%' && p[1] == 'd') {
      ++p;
      while (*s == ' ' || *s == '\t') ++s;
      const char* start = s;
      if (*s == '+' || *s == '-') ++s;
      // A sign with no digit after it is a mismatch.
      if (!std::isdigit(static_cast<unsigned char>(*s))) return matched;
      while (std::isdigit(static_cast<unsigned char>(*s))) ++s;
      char digits[32];
      size_t len = static_cast<size_t>(s - start);
      // Numbers of 31 characters or more are rejected before they are copied, since they cannot
      // fit 32 bits.
      if (len >= sizeof digits) return matched;  // far outside the 32-bit range
      std::memcpy(digits, start, len);
      digits[len] = '\0';
      errno = 0;
      long long v = std::strtoll(digits, nullptr, 10);
      // "2147483648" parses as a long long but lies above INT32_MAX. It counts as a mismatch, and
      // fields converted before it keep their values.
      if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return matched;
      // A %d that has no pointer left stops the scan. The count so far is returned.
      if (matched >= outCount) return matched;
      *outs[matched++] = static_cast<int32_t>(v);
    } else if (*p == ' ' || *p == '\t') {
      while (*s == ' ' || *s == '\t') ++s;
    } else {
      while (*s == ' ' || *s == '\t') ++s;  // blanks before a separator are tolerated
      // Any other format character must appear literally, after optional blanks. Otherwise
      // scanning stops.
      if (*s != *p) return matched;
      ++s;
    }
  }
  return matched;
}

int fileScanf(int file, const char* format, ...) {
  FILE* f = fileOf(file);
  if (!f || !format) return -1;
  char line[SCAN_LINE_SIZE];
  // Returns -1 for a bad handle, a null format or the end of the file. This differs from 0, which
  // means a line whose first field did not match.
  if (!readLine(f, line, sizeof line)) return -1;
  int32_t* outs[MAX_SCAN_FIELDS];
  int count = 0;
  va_list args;
  va_start(args, format);
  // Collects one pointer per %d, in format order, stopping at 16. kitScanLine fills only those.
  for (const char* p = format; *p && count < MAX_SCAN_FIELDS; ++p) {
    if (*p == '%' && p[1] == 'd') {
      outs[count++] = va_arg(args, int32_t*);
      ++p;
    }
  }
  va_end(args);
  return kitScanLine(line, format, outs, count);
}

void fileClose(int file) {
  FILE* f = fileOf(file);
  if (!f) return;
  std::fclose(f);
  // Freeing the slot lets fileOpen hand out the same handle again.
  openFiles[file - 1] = nullptr;
}

std::string kitWrapText(const char* text, size_t columns) {
  std::string out;
  if (!text || columns == 0) return out;
  std::string line;      // the line being filled
  size_t chars = 0;      // its length in characters
  size_t lastSpace = std::string::npos, charsAtSpace = 0;
  // A byte starts a UTF-8 character unless it is a continuation byte 10xxxxxx. So chars counts
  // characters, not bytes.
  auto isStart = [](unsigned char c) { return (c & 0xC0) != 0x80; };
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == 0 || c == '\n') {
      out += line;
      if (c == 0) break;
      out += '\n';
      line.clear();
      chars = 0;
      lastSpace = std::string::npos;
      continue;
    }
    // The check runs before a character is appended, so a line breaks when a new character would
    // become character columns + 1.
    if (isStart(static_cast<unsigned char>(c)) && chars == columns) {
      // A space at position 0 would leave an empty line before the break, so that case is cut
      // instead.
      if (lastSpace != std::string::npos && lastSpace > 0) {  // break at the last space
        out += line.substr(0, lastSpace);
        line.erase(0, lastSpace + 1);
        // Traced with columns 5 and "ab cdef": when 'e' arrives, the line is "ab cd" with its
        // space at 2. "ab" goes out, "cd" is carried with chars 5 - 3 = 2, and the result is
        // "ab\ncdef".
        chars -= charsAtSpace + 1;
      } else {  // no space to break at: cut
        // A run with no usable space is cut at exactly columns characters. A 7-letter word at
        // columns 5 becomes lines of 5 and 2.
        out += line;
        line.clear();
        chars = 0;
      }
      out += '\n';
      lastSpace = std::string::npos;
      // The carried part may still hold spaces. The loop keeps the last one as the next break
      // point and recounts the characters before it.
      for (size_t i = 0; i < line.size(); ++i)  // a space left in the carried part
        if (line[i] == ' ') {
          lastSpace = i;
          charsAtSpace = 0;
          for (size_t k = 0; k < i; ++k) charsAtSpace += isStart(static_cast<unsigned char>(line[k]));
        }
    }
    if (c == ' ') {
      lastSpace = line.size();
      charsAtSpace = chars;
    }
    line += c;
    if (isStart(static_cast<unsigned char>(c))) ++chars;
  }
  return out;
}
