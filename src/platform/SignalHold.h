// SignalHold: keeps the termination signals from ending the process for a while.
//
// A program that touches files holds SIGINT, SIGTERM and SIGHUP back while it does, so
// that a Ctrl-C or a shutdown ends it only after the record of what it did (the undo
// file) is complete. Which stretch deserves that is the program's decision, not the
// engine's: the console holds them for a real run's file pass.
//
// The mask is per thread: create it on the thread that does the work.
#pragma once

#include <signal.h>

namespace vant {

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; a signal that arrives
// meanwhile is delivered when the previous mask is restored. A signal the process
// ignores (nohup, a background job of a script) is left alone: held back, it would wait
// as if it had come to end the program, and then vanish when it is let go.
class TSignalHold {
 public:
  TSignalHold();
  ~TSignalHold();
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;

  // One of the held signals has arrived and waits (a program may then stop its work
  // early, at a point of its choosing, before the signal is delivered).
  bool Pending() const;

 private:
  sigset_t held_;
  sigset_t previous_;
  bool holding_ = false;
};

}  // namespace vant
