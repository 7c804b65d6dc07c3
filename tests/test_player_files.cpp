// The player's files: where they live, and that a write is whole or not at all.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/common/player_files.h"

namespace {

// A scratch folder removed after the test.
struct Scratch {
  // Path of the folder made by the constructor; every path from at() starts with it.
  std::string dir;
  // mkdtemp replaces the trailing XXXXXX with a unique suffix and creates the folder with mode
  // 0700.
  Scratch() {
    char name[] = "/tmp/kakera-player-files-XXXXXX";
    dir = ::mkdtemp(name);
  }
  ~Scratch() {
    // Write permission is restored first because some tests make folders read-only (0555), and rm
    // -rf could not remove what lies inside them otherwise.
    std::string cmd = "chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }
};

// Sets (or unsets, for nullopt) an environment variable for the scope.
struct EnvVar {
  std::string name;
  // The value the variable had before, or nullopt if it was unset, so the destructor can put back
  // exactly that state.
  std::optional<std::string> old;
  EnvVar(const char* n, std::optional<std::string> value) : name(n) {
    if (const char* v = std::getenv(n)) old = v;
    if (value) ::setenv(n, value->c_str(), 1);
    else ::unsetenv(n);
  }
  // Several EnvVars in one scope are destroyed in reverse order, so each restores its own variable
  // independently.
  ~EnvVar() {
    if (old) ::setenv(name.c_str(), old->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

// Reads with a 1 MiB cap (1 << 20 = 1048576 bytes); on failure the EXPECT records err and the test
// goes on with whatever text holds.
std::string slurp(const std::string& path) {
  std::string text, err;
  EXPECT_EQ(readPlayerFile(path, 1 << 20, &text, &err), PLAYER_FILE_READ) << err;
  return text;
}

// ASSERT_NE on failure returns only from this helper, so the calling test continues without the
// file.
void spit(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// Names in the folder other than the ones expected, e.g. a temporary file left behind.
std::string leftovers(const std::string& dir) {
  // ls -A lists hidden names too (but not . and ..), one per line because the output is a pipe, so
  // a leftover dot-file temporary would show up.
  std::string cmd = "ls -A '" + dir + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) ::pclose(p);
  return out;
}

TEST(PlayerFolders, FollowXdgThenHome) {
  struct Case {
    std::optional<std::string> xdgConfig, xdgData, home;
    const char* config;
    const char* data;
  } cases[] = {
      {"/x/conf", "/x/data", "/home/p", "/x/conf/kakera", "/x/data/kakera"},
      {"/x/conf/", "/x/data//", "/home/p", "/x/conf/kakera", "/x/data/kakera"},
      {"relative/conf", "./data", "/home/p", "/home/p/.config/kakera", "/home/p/.local/share/kakera"},
      {"", "", "/home/p", "/home/p/.config/kakera", "/home/p/.local/share/kakera"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.config/kakera", "/home/p/.local/share/kakera"},
      {"/x/conf", std::nullopt, std::nullopt, "/x/conf/kakera", ""},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
      {std::nullopt, "rel", "", "", ""},
  };
  // Each case gets fresh EnvVars that restore the real environment when the iteration ends; the
  // cases show trailing slashes trimmed, relative or empty XDG values ignored in favour of HOME,
  // and an empty result when no usable base is set.
  for (const Case& c : cases) {
    EnvVar a("XDG_CONFIG_HOME", c.xdgConfig), b("XDG_DATA_HOME", c.xdgData), h("HOME", c.home);
    // Names the environment of the case in any failure message.
    SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + c.xdgConfig.value_or("(unset)") + " XDG_DATA_HOME=" +
                 c.xdgData.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
    EXPECT_EQ(playerConfigFolder(), c.config);
    EXPECT_EQ(playerDataFolder(), c.data);
  }
}

TEST(PlayerFileRead, MissingPlainAndRefused) {
  Scratch s;
  // text starts non-empty to show that a missing file clears the output.
  std::string text = "left", err;
  EXPECT_EQ(readPlayerFile(s.at("none"), 100, &text, &err), PLAYER_FILE_MISSING);
  EXPECT_EQ(text, "");

  spit(s.at("plain"), "a = 1\n");
  EXPECT_EQ(readPlayerFile(s.at("plain"), 100, &text, &err), PLAYER_FILE_READ);
  EXPECT_EQ(text, "a = 1\n");

  // The file is 6 bytes ("a = 1\n"), over the limit of 3, so it is refused and the message names
  // both the path and the limit.
  EXPECT_EQ(readPlayerFile(s.at("plain"), 3, &text, &err), PLAYER_FILE_FAILED);
  EXPECT_NE(err.find(s.at("plain")), std::string::npos) << err;
  EXPECT_NE(err.find("bigger than 3 bytes"), std::string::npos) << err;

  ASSERT_EQ(::mkdir(s.at("folder").c_str(), 0700), 0);
  EXPECT_EQ(readPlayerFile(s.at("folder"), 100, &text, &err), PLAYER_FILE_FAILED);
  EXPECT_NE(err.find("folder"), std::string::npos) << err;

  // A pipe nobody writes to must not hang the game.
  ASSERT_EQ(::mkfifo(s.at("pipe").c_str(), 0600), 0);
  // Opening a FIFO with no writer blocks in a plain blocking open, so this check only finishes
  // because the FIFO is refused as not a plain file.
  EXPECT_EQ(readPlayerFile(s.at("pipe"), 100, &text, &err), PLAYER_FILE_FAILED);
  EXPECT_NE(err.find("not a plain file"), std::string::npos) << err;
}

TEST(PlayerFileWrite, MakesFoldersAndReplacesWhole) {
  Scratch s;
  // Neither a nor a/b exists yet, so the write must create both.
  std::string path = s.at("a/b/records.txt"), err;
  ASSERT_TRUE(writePlayerFile(path, "first version, rather long\n", &err)) << err;
  EXPECT_EQ(slurp(path), "first version, rather long\n");
  struct stat st;
  ASSERT_EQ(::stat(s.at("a/b").c_str(), &st), 0);
  // Folders the write creates get mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A shorter text after a longer one: no tail of the first version may remain.
  ASSERT_TRUE(writePlayerFile(path, "short\n", &err)) << err;
  EXPECT_EQ(slurp(path), "short\n");
  // Only the target is in the folder, so no temporary file is left behind.
  EXPECT_EQ(leftovers(s.at("a/b")), "records.txt\n");
}

// Runs fn in a child process as a user who may not write the scratch folder
// (root writes anywhere, so a plain chmod proves nothing when the suite runs as root).
std::string inChildWithoutWriteAccess(const std::string& dir, bool (*fn)(const std::string&, std::string*)) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // setgid must come before setuid, since after dropping root the process can no longer change
    // its group; exit code 3 sends nothing, so the caller gets an empty string.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    std::string err;
    bool ok = fn(dir, &err);
    // The result is passed back as "ok:" or "failed:" followed by the error text.
    std::string out = (ok ? "ok:" : "failed:") + err;
    ssize_t w = ::write(fds[1], out.data(), out.size());
    (void)w;
    // _exit skips the atexit handlers and test teardown that the forked copy of the test process
    // would otherwise run.
    _exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[512];
  // The read loop ends at EOF only once every write end is closed, which is why the parent closes
  // its own copy before reading.
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return got;
}

TEST(PlayerFileWrite, FailuresNameTheReasonAndLeaveNoTemporaryFile) {
  Scratch s;
  // mkdtemp made the folder 0700, so the unprivileged child could not even reach readonly inside
  // it.
  ASSERT_EQ(::chmod(s.dir.c_str(), 0755), 0);
  std::string ro = s.at("readonly");
  ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
  spit(ro + "/records.txt", "old\n");
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  // A lambda without captures converts to the plain function pointer the helper takes.
  std::string got = inChildWithoutWriteAccess(ro, [](const std::string& dir, std::string* err) {
    return writePlayerFile(dir + "/records.txt", "new\n", err);
  });
  // rfind with position 0 is a starts-with check.
  EXPECT_EQ(got.rfind("failed:", 0), 0u) << got;
  EXPECT_NE(got.find(ro + "/records.txt"), std::string::npos) << got;
  // "Permission denied" is the strerror text for EACCES.
  EXPECT_NE(got.find("Permission denied"), std::string::npos) << got;
  EXPECT_EQ(slurp(ro + "/records.txt"), "old\n");
  EXPECT_EQ(leftovers(ro), "records.txt\n");

  // A folder where the file should be.
  std::string err;
  ASSERT_EQ(::mkdir(s.at("taken").c_str(), 0700), 0);
  EXPECT_FALSE(writePlayerFile(s.at("taken"), "x", &err));
  EXPECT_NE(err.find(s.at("taken")), std::string::npos) << err;
  EXPECT_NE(err.find("a folder has that name"), std::string::npos) << err;

  // A plain file where a folder should be.
  spit(s.at("notafolder"), "x");
  // A plain file in the middle of the path makes the folder step fail with ENOTDIR.
  EXPECT_FALSE(writePlayerFile(s.at("notafolder/records.txt"), "x", &err));
  EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
}

TEST(PlayerFileWrite, DiskFullHalfWayLeavesTheOldFile) {
  Scratch s;
  std::string path = s.at("records.txt");
  spit(path, "old\n");
  // The file-size limit makes the write stop half way, as a full disk would.
  pid_t pid = ::fork();
  if (pid == 0) {
    // With SIGXFSZ ignored, writing past RLIMIT_FSIZE fails with EFBIG ("File too large") instead
    // of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit of 64 bytes, so the 10000-byte write stops after at most 64.
    struct rlimit lim = {64, 64};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::string err;
    bool ok = writePlayerFile(path, std::string(10000, 'x'), &err);
    // The child exits 0 only when the write failed for that reason.
    _exit(!ok && err.find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(slurp(path), "old\n");
  EXPECT_EQ(leftovers(s.dir), "records.txt\n");
}

TEST(PlayerFileWrite, PlantedLinksAreNotFollowed) {
  Scratch s;
  std::string victim = s.at("victim"), err;
  spit(victim, "precious\n");
  // A link where the file goes is replaced, not written through.
  ASSERT_EQ(::symlink(victim.c_str(), s.at("records.txt").c_str()), 0);
  ASSERT_TRUE(writePlayerFile(s.at("records.txt"), "mine\n", &err)) << err;
  EXPECT_EQ(slurp(victim), "precious\n");
  struct stat st;
  // lstat does not follow links, so S_ISREG shows the link itself was replaced by a plain file.
  ASSERT_EQ(::lstat(s.at("records.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(slurp(s.at("records.txt")), "mine\n");

  // A link where the lock file goes is not opened through either.
  ASSERT_EQ(::symlink(victim.c_str(), s.at("records.txt.lock").c_str()), 0);
  {
    PlayerFileLock lock(s.at("records.txt"));
    EXPECT_FALSE(lock.locked());
  }
  EXPECT_EQ(slurp(victim), "precious\n");
}

TEST(PlayerFileAside, KeepsTheBadFileAndReplacesAnOlderOne) {
  Scratch s;
  std::string path = s.at("settings.conf"), err;
  spit(path + ".bad", "older bad\n");
  spit(path, "broken =\n");
  // An older .bad file is replaced by the current file, which then no longer exists.
  ASSERT_TRUE(keepPlayerFileAside(path, &err)) << err;
  EXPECT_EQ(slurp(path + ".bad"), "broken =\n");
  std::string text;
  EXPECT_EQ(readPlayerFile(path, 100, &text, &err), PLAYER_FILE_MISSING);
  // With no file to move, the call still succeeds and leaves .bad untouched.
  EXPECT_TRUE(keepPlayerFileAside(path, &err)) << "nothing to keep is no failure";
  EXPECT_EQ(slurp(path + ".bad"), "broken =\n");
}

TEST(PlayerFileLock, OneHolderAtATime) {
  Scratch s;
  std::string path = s.at("records.txt");
  // Held in a unique_ptr so reset() releases the lock at a chosen moment.
  auto first = std::make_unique<PlayerFileLock>(path);
  ASSERT_TRUE(first->locked());
  std::atomic<bool> secondHad{false};
  std::atomic<bool> firstReleased{false};
  // The second lock is taken in another thread; flock locks conflict between separate opens even
  // within one process, as the next test shows.
  std::thread other([&] {
    PlayerFileLock second(path);
    secondHad = second.locked();
    EXPECT_TRUE(firstReleased.load()) << "the second lock was had while the first was held";
  });
  // 200 ms stays well under the more than one second the lock waits before giving up, so the
  // second lock is still waiting when the first is released.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The flag is set before the release, so a second lock obtained earlier sees false and fails the
  // check.
  firstReleased = true;
  first.reset();
  other.join();
  EXPECT_TRUE(secondHad.load());
}

TEST(PlayerFileLock, GivesUpAfterAFewSeconds) {
  Scratch s;
  std::string path = s.at("records.txt");
  // An exclusive flock on the lock file, held for the whole test, keeps PlayerFileLock from ever
  // succeeding.
  int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto start = std::chrono::steady_clock::now();
  {
    PlayerFileLock lock(path);
    EXPECT_FALSE(lock.locked());
  }
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // It must have waited more than one second but given up within ten.
  EXPECT_GT(waited, 1.0);
  EXPECT_LT(waited, 10.0);
  ::close(fd);
}

// A reader racing a writer only ever sees the old or the new whole content.
void raceReaderAgainstWriter(bool writerIsProcess) {
  Scratch s;
  std::string path = s.at("records.txt"), err;
  // The two lengths differ, so a read that mixes or cuts the contents matches neither.
  const std::string a(30000, 'a'), b(20000, 'b');
  ASSERT_TRUE(writePlayerFile(path, a, &err)) << err;
  constexpr int WRITES = 150;
  auto writer = [&] {
    std::string e;
    // Even i writes b and odd i writes a, so with 150 writes the last one is a; failed writes are
    // ignored.
    for (int i = 0; i < WRITES; ++i) writePlayerFile(path, i % 2 ? a : b, &e);
  };
  std::thread thread;
  pid_t pid = -1;
  if (writerIsProcess) {
    pid = ::fork();
    if (pid == 0) {
      writer();
      _exit(0);
    }
  } else {
    thread = std::thread(writer);
  }
  int reads = 0, torn = 0;
  for (;;) {
    std::string text, e;
    PlayerFileRead r = readPlayerFile(path, 1 << 20, &text, &e);
    ++reads;
    // Any read that is not a success counts as torn too, including a file found missing while it
    // is being replaced.
    if (r != PLAYER_FILE_READ || (text != a && text != b)) ++torn;
    if (writerIsProcess) {
      int status;
      // In process mode, reading stops once the writer child has been reaped.
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
    } else if (reads > 2000) {
      break;
    }
  }
  if (thread.joinable()) thread.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_EQ(leftovers(s.dir), "records.txt\n");
}

TEST(PlayerFileWrite, ReaderRacingAWriterThreadSeesWholeFiles) { raceReaderAgainstWriter(false); }
TEST(PlayerFileWrite, ReaderRacingAWriterProcessSeesWholeFiles) { raceReaderAgainstWriter(true); }

}  // namespace
