// Stop signals and stops of the process (POSIX). Interrupt (Ctrl+C), terminate,
// hang-up (the terminal closed) and quit (Ctrl+\) only set a flag: the message pump
// reads it at the next frame and the game ends as when the window is closed, so a
// recording is written and the status says which signal it was. More signals while
// the game ends (a shell or a service manager sends one to the process and one to
// its group) change nothing: the game is already ending, and the recording it writes
// is bounded. Only a game still running long after it was asked to stop (stuck) is
// ended at once by a further signal. A signal ignored when the game started (nohup,
// a background job) stays ignored.
//
// A stop (Ctrl+Z, SIGSTOP) freezes the process; when it is continued the game reads
// its window as having lost focus once (it pauses as a player would expect), and the
// clock leaves out the stopped time, so it costs nothing on the game's clock.
#include <csignal>
#include <ctime>
#include <initializer_list>
#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"

namespace {
constexpr int STUCK_AFTER_SECONDS = 10;  // a game asked to stop this long ago and still running is stuck

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t stopAskedAt = 0;      // monotonic seconds of the first stop signal
volatile std::sig_atomic_t continuedClock = 0;   // a continue not yet seen by the clock
volatile std::sig_atomic_t continuedFocus = 0;   // a continue not yet seen by the focus

#ifndef __EMSCRIPTEN__
std::sig_atomic_t monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<std::sig_atomic_t>(now.tv_sec);
}

extern "C" void onStopSignal(int signal) {
  if (stopSignal == 0) {
    stopAskedAt = monotonicSeconds();
    stopSignal = signal;
    return;
  }
  if (monotonicSeconds() - stopAskedAt >= STUCK_AFTER_SECONDS) _exit(128 + stopSignal);
}

extern "C" void onContinue(int) {
  continuedClock = 1;
  continuedFocus = 1;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction old{};
  if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, s);  // one handler at a time
  sa.sa_flags = SA_RESTART;
  sigaction(signal, &sa, nullptr);
}
#endif
}  // namespace

void sdlInstallStopSignals() {
#ifndef __EMSCRIPTEN__
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install(s, onStopSignal);
  install(SIGCONT, onContinue);
#endif
}

int sysStopSignal() { return static_cast<int>(stopSignal); }

bool sdlTakeContinuedForClock() {
  if (continuedClock == 0) return false;
  continuedClock = 0;
  return true;
}

bool sdlTakeContinuedForFocus() {
  if (continuedFocus == 0) return false;
  continuedFocus = 0;
  return true;
}
