// The player's files on a POSIX file system (Linux and the browser's virtual one).
// Writes follow a database's habit: never truncate in place; a whole new file is
// made beside the old one, flushed, and renamed over it, so a crash at any moment
// leaves either the old file or the new one.
#include "kit/common/player_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <sys/random.h>
#endif

namespace {
constexpr int LOCK_WAIT_MS = 3000;  // a game holds the lock for one small write
constexpr int LOCK_POLL_MS = 10;
constexpr int TEMP_NAME_TRIES = 8;

std::string reasonOf(int error) { return std::strerror(error); }

void setErr(std::string* err, const std::string& what, const std::string& path, int error) {
  if (err) *err = what + " " + path + ": " + reasonOf(error);
}

// An absolute folder named by an environment variable, or "".
std::string absoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return "";
  return value;
}

std::string playerFolder(const char* xdgName, const char* homeSuffix, const char* webFolder) {
#if defined(__EMSCRIPTEN__)
  (void)xdgName;
  (void)homeSuffix;
  return webFolder;
#else
  (void)webFolder;
  std::string base = absoluteFromEnv(xdgName);
  if (base.empty()) {
    std::string home = absoluteFromEnv("HOME");
    if (home.empty()) return "";
    base = home + homeSuffix;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/kakera";
#endif
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p with mode 0700 for what it makes; errno is kept on failure.
bool makeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string parent = folderOf(folder);
  if (parent != folder && !makeFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

// Twelve hex digits no other program can guess, so nobody can plant a file or a
// link where the temporary file is about to be made.
std::string unguessableSuffix() {
  unsigned char bytes[6] = {};
#if defined(__EMSCRIPTEN__)
  for (auto& b : bytes) b = static_cast<unsigned char>(std::rand());
#else
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 32);
    for (auto& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
#endif
  char out[13];
  for (int i = 0; i < 6; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
  return out;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void flushFolder(const std::string& folder) {
#if !defined(__EMSCRIPTEN__)
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is what must reach the disk; a folder that cannot be flushed still has it
  ::close(fd);
#else
  (void)folder;
#endif
}

void sleepMs(int ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}
}  // namespace

std::string playerConfigFolder() { return playerFolder("XDG_CONFIG_HOME", "/.config", "/kakera-player/config"); }

std::string playerDataFolder() { return playerFolder("XDG_DATA_HOME", "/.local/share", "/kakera-player/data"); }

PlayerFileRead readPlayerFile(const std::string& path, size_t maxBytes, std::string* text, std::string* err) {
  if (text) text->clear();
  // Non-blocking, so that a pipe planted at the path cannot hang the game on open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return PLAYER_FILE_MISSING;
    setErr(err, "could not read", path, errno);
    return PLAYER_FILE_FAILED;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    setErr(err, "could not read", path, errno);
    ::close(fd);
    return PLAYER_FILE_FAILED;
  }
  if (!S_ISREG(st.st_mode)) {
    if (err) *err = "could not read " + path + (S_ISDIR(st.st_mode) ? ": it is a folder" : ": it is not a plain file");
    ::close(fd);
    return PLAYER_FILE_FAILED;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    if (err) *err = "could not read " + path + ": bigger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return PLAYER_FILE_FAILED;
  }
  std::string got;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      setErr(err, "could not read", path, errno);
      ::close(fd);
      return PLAYER_FILE_FAILED;
    }
    if (n == 0) break;
    got.append(buf, static_cast<size_t>(n));
    if (got.size() > maxBytes) {  // it grew while being read
      if (err) *err = "could not read " + path + ": bigger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return PLAYER_FILE_FAILED;
    }
  }
  ::close(fd);
  if (text) *text = std::move(got);
  return PLAYER_FILE_READ;
}

bool writePlayerFile(const std::string& path, const std::string& text, std::string* err) {
  std::string folder = folderOf(path);
  if (!makeFolders(folder)) {
    setErr(err, "could not make the folder", folder, errno);
    return false;
  }
  return replaceFileWhole(path, text, err);
}

bool replaceFileWhole(const std::string& path, const std::string& text, std::string* err) {
  const std::string folder = folderOf(path);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (err) *err = "could not write " + path + ": a folder has that name";
    return false;
  }
  std::string temp;
  int fd = -1;
  for (int i = 0; i < TEMP_NAME_TRIES && fd < 0; ++i) {
    temp = path + ".tmp-" + unguessableSuffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    setErr(err, "could not write", path, errno);
    return false;
  }
  bool ok = writeAll(fd, text);
  if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    setErr(err, "could not write", path, saved);
    return false;
  }
  flushFolder(folder);
#if defined(__EMSCRIPTEN__)
  // The page keeps the player's folders in the browser's storage; it copies them
  // there when it defines this hook.
  EM_ASM(if (Module.kakeraFlushPlayerFiles) Module.kakeraFlushPlayerFiles(););
#endif
  return true;
}

GrowingFile::~GrowingFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool GrowingFile::open(const std::string& beside, std::string* err) {
  discard();
  failed_ = false;
  for (int i = 0; i < TEMP_NAME_TRIES && fd_ < 0; ++i) {
    path_ = beside + "." + unguessableSuffix() + ".part";
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    setErr(err, "could not write", beside, errno);
    path_.clear();
    return false;
  }
  return true;
}

bool GrowingFile::append(const std::string& text) {
  if (fd_ < 0 || failed_) return false;
  if (!writeAll(fd_, text)) failed_ = true;
  return !failed_;
}

bool GrowingFile::flush() {
  if (fd_ < 0 || failed_) return false;
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) failed_ = true;
  return !failed_;
}

void GrowingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

bool keepPlayerFileAside(const std::string& path, std::string* err) {
  std::string bad = path + ".bad";
  if (::rename(path.c_str(), bad.c_str()) == 0 || errno == ENOENT) return true;
  int saved = errno;
  if (err) *err = "could not keep " + path + " aside as " + bad + ": " + reasonOf(saved);
  return false;
}

std::string playerFileDate() {
  std::time_t now = std::time(nullptr);
  struct tm local;
  char text[32] = "unknown";
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

PlayerFileLock::PlayerFileLock(const std::string& path) {
  std::string lockPath = path + ".lock";
  if (!makeFolders(folderOf(lockPath))) return;
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  for (int waited = 0; waited <= LOCK_WAIT_MS; waited += LOCK_POLL_MS) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      locked_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    sleepMs(LOCK_POLL_MS);
  }
}

PlayerFileLock::~PlayerFileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the flock
}

bool PlayerFileLock::locked() const { return locked_; }
