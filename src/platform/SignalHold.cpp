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

}  // namespace vant
