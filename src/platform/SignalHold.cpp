#include "platform/SignalHold.h"

#include <pthread.h>

namespace vant {

TSignalHold::TSignalHold() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  held_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
}

TSignalHold::~TSignalHold() {
  if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool TSignalHold::Pending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGHUP) == 1;
}

}  // namespace vant
