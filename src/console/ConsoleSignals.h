// ConsoleSignals: what Ctrl-C (SIGINT), SIGTERM and SIGHUP do to vantc.
//
// Before any file is touched they end the program at once, as usual. The runner holds
// them back while it renames and writes the undo file; once that is done, a signal that
// arrived meanwhile would end the program before the totals are printed and before the
// buffered output and log file are written out. So from the first file operation on,
// the signal is only recorded, and main() raises it again after everything is flushed:
// the process still ends by that signal, with a complete report and log.
//
// Process-wide; main thread only.
#pragma once

namespace vant {

// Installs the handler for SIGINT, SIGTERM and SIGHUP.
void InstallTerminationHandlers();
// From now on a termination signal is recorded instead of ending the program.
void DeferTermination();
// The recorded signal, or 0.
int PendingTerminationSignal();
// Ends the process by the recorded signal (default action); returns when none was
// recorded.
void RaisePendingTermination();
// Back to the state after InstallTerminationHandlers (tests).
void ResetTerminationForTesting();

}  // namespace vant
