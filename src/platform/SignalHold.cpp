/*
 * Blocks those termination signals the process does not ignore and looks for waiting ones without
 * consuming them; the destructor puts the earlier mask back.
 */
#include "platform/SignalHold.h"

#include <pthread.h>

namespace vant {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

TSignalHold::TSignalHold() {
  sigemptyset(&held_);
  for (int sig : kSignals) {
    struct sigaction action {};
    if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&held_, sig);
  }
  holding_ = ::pthread_sigmask(SIG_BLOCK, &held_, &previous_) == 0;
}

TSignalHold::~TSignalHold() {
  // Restoring the saved mask, rather than unblocking held_, keeps blocked whatever was blocked
  // before.
  if (holding_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool TSignalHold::Pending() const {
  sigset_t pending;
  if (!holding_ || ::sigpending(&pending) != 0) return false;
  for (int sig : kSignals)
    if (sigismember(&held_, sig) == 1 && sigismember(&pending, sig) == 1) return true;
  return false;
}

}  // namespace vant
