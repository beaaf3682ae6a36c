// ConsoleSignals: what Ctrl-C (SIGINT), SIGTERM and SIGHUP do to vantc.
//
// Before any file is touched they end the program at once, as usual. TFilePassSignalHold
// holds them back while the runner renames and writes the undo file, and a signal that
// arrives meanwhile stops the run between two operations; once the undo file is
// complete, the signal would end the program before the report is printed and before
// the buffered output and log file are written out. So from the start of the file pass
// on, the signal is only recorded, and main() raises it again after everything is
// flushed: the process still ends by that signal (130 for Ctrl-C, as shells count it),
// with a complete report and log.
//
// A test run touches nothing, but its report is written in blocks: ended at once, it
// would stop in the middle of a line. From its start on, the first signal stops it
// between two items (the report then closes with a "stopped" summary and the program
// ends by the signal); a second one ends the program at once, for a test run that does
// not come to a stop soon enough for the user.
//
// A signal the program was started with ignored (nohup, a background job of a script)
// stays ignored, as shells expect: it neither ends nor stops anything.
//
// Process-wide; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/items/list/RunObserver.h"
#include "platform/SignalHold.h"

namespace vant {

// The runner's observer in vantc: holds SIGINT, SIGTERM and SIGHUP back from the start
// to the end of a real run's file pass (the undo file is complete when it ends), and
// releases them when it is destroyed, also after a run that ended by an exception.
// A signal that arrives in the file pass stops the run between two operations: the
// report then says so, and the program ends by the signal after the report. From the
// start of a test run (its first stage, TRunStage::Preview) a signal stops it likewise.
class TFilePassSignalHold : public TRunObserver {
 public:
  void StageStarted(TRunStage stage, size_t total) override;
  bool Progress(TRunStage stage, size_t done) override;
  void StageFinished(TRunStage stage) override;

 private:
  std::optional<TSignalHold> hold_;
  int64_t nextLookMs_ = 0;  // monotonic time of the next look for a waiting signal
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP.
void InstallTerminationHandlers();
// From now on a termination signal is recorded instead of ending the program.
void DeferTermination();
// From now on the first termination signal is recorded instead of ending the program,
// and a second one ends it at once (unless DeferTermination holds every one).
void StopOnTermination();
// The recorded signal, or 0.
int PendingTerminationSignal();
// Ends the process by the recorded signal (default action); returns when none was
// recorded.
void RaisePendingTermination();
// Back to the state after InstallTerminationHandlers (tests).
void ResetTerminationForTesting();

}  // namespace vant
