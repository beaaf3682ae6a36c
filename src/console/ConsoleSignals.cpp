#include "console/ConsoleSignals.h"

#include <time.h>

#include <csignal>

namespace vant {

namespace {

// What a termination signal does: end the program (0), be recorded (kDeferAll), or be
// recorded when it is the first (kDeferFirst).
constexpr std::sig_atomic_t kDeferAll = 1;
constexpr std::sig_atomic_t kDeferFirst = 2;
volatile std::sig_atomic_t g_defer = 0;
volatile std::sig_atomic_t g_pending = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnTerminationSignal(int sig) {
  if (g_defer == kDeferAll || (g_defer == kDeferFirst && g_pending == 0)) {
    g_pending = sig;
    return;
  }
  // The default action ends the process as soon as the handler returns (the signal
  // is blocked while it runs).
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

namespace {

int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How often the file pass looks for a waiting signal: often enough that a stop feels
// at once, seldom enough that a pass of small renames does not pay a call per item.
constexpr int64_t kLookEveryMs = 10;

}  // namespace

void TFilePassSignalHold::StageStarted(TRunStage stage, size_t) {
  if (stage == TRunStage::Preview) {
    // A test run: a signal stops it between two items, so its report closes whole.
    StopOnTermination();
    return;
  }
  if (stage != TRunStage::FilePass) return;
  // From here on a signal only stops the run: the report of what was done comes first.
  DeferTermination();
  hold_.emplace();
  nextLookMs_ = 0;
}

bool TFilePassSignalHold::Progress(TRunStage stage, size_t) {
  // A test run's methods (Analysis) and passes (Preview) stop at a recorded signal.
  if (stage != TRunStage::FilePass) return g_defer != kDeferFirst || g_pending == 0;
  if (!hold_) return true;
  const int64_t now = MonotonicMs();
  if (now < nextLookMs_) return true;
  nextLookMs_ = now + kLookEveryMs;
  return !hold_->Pending();
}

void TFilePassSignalHold::StageFinished(TRunStage stage) {
  if (stage == TRunStage::FilePass) hold_.reset();
}

void InstallTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : kSignals) {
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

void DeferTermination() { g_defer = kDeferAll; }

void StopOnTermination() {
  if (g_defer != kDeferAll) g_defer = kDeferFirst;
}

int PendingTerminationSignal() { return g_pending; }

void RaisePendingTermination() {
  const int sig = g_pending;
  if (sig == 0) return;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void ResetTerminationForTesting() {
  g_defer = 0;
  g_pending = 0;
}

}  // namespace vant
