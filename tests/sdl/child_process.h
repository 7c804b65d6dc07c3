// Runs a case of the current test again in a child process of this test program, with
// environment variables changed before SDL starts there. SDL reads some variables once
// per process (SDL2 over SDL3 keeps its first copy of the environment), so a test of
// another video, audio or EGL driver cannot change them in its own process.
//
//   TEST(Suite, Name) {
//     if (int i = childCase(); i >= 0) { runTheCase(cases[i]); return; }  // in the child
//     for (int i = 0; i < n; ++i) expectChildPasses(i, {{"SDL_VIDEODRIVER", "dummy"}});
//   }
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace child_process {
constexpr const char* CASE_VARIABLE = "KAKERA_TEST_CHILD_CASE";

struct Result {
  int status = -1;         // the child's exit status; -1 when it was killed or did not start
  bool timedOut = false;   // it ran past its time and was killed
  std::string output;      // its stdout and stderr together
};

using Changes = std::initializer_list<std::pair<const char*, const char*>>;  // nullptr: removed

inline Result run(int caseIndex, Changes changes, int timeoutSeconds) {
  Result result;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // SDL2 over SDL3 copies SDL_VIDEODRIVER and SDL_AUDIODRIVER into SDL3's names when it
    // loads (in this process too): the copies go, the child's SDL makes its own.
    bool changed = name == CASE_VARIABLE || name == "SDL_VIDEO_DRIVER" || name == "SDL_AUDIO_DRIVER";
    for (const auto& c : changes) changed = changed || name == c.first;
    if (!changed) env.push_back(entry);
  }
  for (const auto& c : changes)
    if (c.second) env.push_back(std::string(c.first) + "=" + c.second);
  env.push_back(std::string(CASE_VARIABLE) + "=" + std::to_string(caseIndex));
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), filter.data(), nullptr};

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buf[4096];
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    result.output.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!result.timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}
}  // namespace child_process

// In a child started by expectChildPasses: the case it runs; -1 in the test's own process.
inline int childCase() {
  const char* c = std::getenv(child_process::CASE_VARIABLE);
  return c && *c ? std::atoi(c) : -1;
}

// Runs case caseIndex of the current test in a child with the environment changed, and
// fails (showing what the child printed) unless every check there passed in time.
inline void expectChildPasses(int caseIndex, child_process::Changes changes, int timeoutSeconds = 60) {
  child_process::Result r = child_process::run(caseIndex, changes, timeoutSeconds);
  EXPECT_FALSE(r.timedOut) << "case " << caseIndex << " still running after " << timeoutSeconds << " s:\n"
                           << r.output;
  EXPECT_EQ(r.status, 0) << "case " << caseIndex << " failed in its process:\n" << r.output;
}
