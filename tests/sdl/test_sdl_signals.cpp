// Stop signals of the SDL kit, each case in a child process of its own (a handler, once
// set, stays for the process): interrupt, terminate, hang-up and quit only ask the game
// to end (sysStopSignal), however many come and in whatever order, so the recording is
// written before the end; the first one names the status. A signal ignored when the
// program started stays ignored. A continue after a stop is told once to the clock and
// once to the window's focus.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {

// Runs check in a child process; the child's exit status is what check returned (0:
// all held), and a child killed by a signal is a failure naming it.
void expectInChild(const char* what, const std::function<int()>& check) {
  SCOPED_TRACE(what);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(check());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the signal " << WTERMSIG(status) << " killed the game";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
}

}  // namespace

TEST(SdlStopSignals, EveryStopSignalAsksOnceAndMoreSignalsWaitForTheEnd) {
  struct Case {
    const char* name;
    int first;
    int then[3];  // sent right after, while the game would be writing its recording
  } cases[] = {
      {"interrupt", SIGINT, {SIGINT, SIGINT, SIGTERM}},
      {"terminate twice, as timeout and service managers do", SIGTERM, {SIGTERM, SIGTERM, SIGINT}},
      {"hang-up (the terminal closed)", SIGHUP, {SIGHUP, SIGTERM, SIGHUP}},
      {"quit (Ctrl+\\)", SIGQUIT, {SIGQUIT, SIGINT, SIGTERM}},
  };
  for (const Case& c : cases) {
    expectInChild(c.name, [&] {
      sdlInstallStopSignals();
      if (sysStopSignal() != 0) return 1;
      std::raise(c.first);  // the handler has run when raise returns
      if (sysStopSignal() != c.first) return 2;
      for (int s : c.then) std::raise(s);
      return sysStopSignal() == c.first ? 0 : 3;  // the first one names the status
    });
  }
}

TEST(SdlStopSignals, ASignalIgnoredAtStartStaysIgnored) {
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    expectInChild(strsignal(s), [s] {
      std::signal(s, SIG_IGN);  // nohup, or a script's background job
      sdlInstallStopSignals();
      std::raise(s);
      if (sysStopSignal() != 0) return 1;
      struct sigaction now{};
      sigaction(s, nullptr, &now);
      return now.sa_handler == SIG_IGN ? 0 : 2;
    });
  }
}

TEST(SdlStopSignals, AContinueAfterAStopIsToldOnceToTheClockAndOnceToTheFocus) {
  expectInChild("continue", [] {
    sdlInstallStopSignals();
    if (sdlTakeContinuedForClock() || sdlTakeContinuedForFocus()) return 1;  // nothing yet
    std::raise(SIGCONT);
    if (!sdlTakeContinuedForFocus() || sdlTakeContinuedForFocus()) return 2;
    if (!sdlTakeContinuedForClock() || sdlTakeContinuedForClock()) return 3;
    return sysStopSignal() == 0 ? 0 : 4;  // a continue asks nothing to end
  });
}
