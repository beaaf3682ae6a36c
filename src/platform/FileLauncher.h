// FileLauncher: running another program and capturing what it prints.
//
// Every child is started with posix_spawn in a process group of its own, with its
// standard input on /dev/null and its standard output and error on two pipes that
// the caller drains together with poll, so a child that fills one pipe while we wait
// on the other can never stall. Arguments reach the program exactly as given: there
// is no shell and no quoting. Signal dispositions the console changes for itself
// (SIGPIPE ignored, SIGINT/SIGTERM/SIGHUP blocked during a file pass) are reset for
// the child.
//
// A run with a time-out is measured on the steady clock. When it runs out, the whole
// group gets SIGTERM, and SIGKILL if it has not ended a moment later, so helpers the
// program started go with it. A run never waits forever for end-of-file either: once
// the program has ended, output still arriving is read only for a short grace period,
// because a process it left behind may hold the pipes open.
//
// Everything runs on the caller's thread until the child has ended. A caller that must
// not stall (the desktop program's main thread) hands in KeepWaiting: it is called
// about every 20 ms while the child runs, may handle the caller's own events, and
// stops the child as a time-out does by returning false.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Errors.h"

namespace vant {

// "Failed to open: " + program.
class EFileLauncherException : public EVantError {
 public:
  explicit EFileLauncherException(const std::string& program);
};

// What one run gave back.
struct TProcessResult {
  bool Started = false;      // the program could be started
  bool TimedOut = false;     // it was stopped because the time-out ran out
  bool Cancelled = false;    // it was stopped because KeepWaiting said so
  int ExitStatus = -1;       // its exit code; 128 + signal after a signal; 255 after a time-out or Cancel
  std::string Output;        // standard output (at most TProcessTimeout::kMaxOutput bytes)
  std::string ErrorOutput;   // standard error (at most TProcessTimeout::kMaxErrorOutput bytes)
  // Started, not timed out nor cancelled, exit code 0.
  bool Succeeded() const { return Started && !TimedOut && !Cancelled && ExitStatus == 0; }
};

// One run of a program with captured output and an optional time-out. Lives for one
// run.
class TProcessTimeout {
 public:
  // Output beyond these sizes is read and dropped, so a runaway child cannot grow our
  // memory without bound.
  static constexpr size_t kMaxOutput = size_t{512} << 20;
  static constexpr size_t kMaxErrorOutput = size_t{16} << 20;
  // After the program ended: how long output still arriving is read.
  static constexpr std::chrono::milliseconds kDrainGrace{250};
  // After SIGTERM: how long the group may take to end before SIGKILL.
  static constexpr std::chrono::milliseconds kTermGrace{2000};

  std::chrono::milliseconds Timeout{0};  // 0: no time-out
  bool TimedOut = false;
  // Asked about every 20 ms while the child runs (not before it started, not while a
  // stopped group ends); false stops the child. Unset: the run waits.
  std::function<bool()> KeepWaiting;
  std::chrono::steady_clock::time_point StartTime;

  // Runs `program` (a path, or a name looked up on PATH) with `args` and waits for it.
  // `result` is filled in every case (Started is false when the program could not be
  // started). Returns result.Succeeded().
  bool RunWithTimeout(const std::string& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout, TProcessResult& result);
};

// Class-level entry points of the launcher.
class TFileLauncher {
 public:
  TFileLauncher() = delete;

  // Runs the program, waits for it without a time-out and returns its standard
  // output. When it cannot be started or ends with a non-zero status and `noRaise` is
  // false, raises EFileLauncherException.
  static std::string RunCommand(const std::string& program, const std::vector<std::string>& args,
                                bool noRaise = false);
  // RunCommand with one argument / with arguments, raising on failure.
  static void Launch(const std::string& program, const std::string& arg);
  static void LaunchArgs(const std::string& program, const std::vector<std::string>& args);
  // RunCommand bounded by `timeout`. With `noRaise` set, the output captured so far is
  // returned also after a failure; without it a failure (not started, timed out,
  // non-zero status) raises EFileLauncherException. `result`, when given, receives the
  // whole outcome.
  // `keepWaiting`, when set, becomes the run's TProcessTimeout::KeepWaiting.
  static std::string RunCommandTimeout(const std::string& program, const std::vector<std::string>& args,
                                       std::chrono::milliseconds timeout, bool noRaise,
                                       TProcessResult* result = nullptr,
                                       std::function<bool()> keepWaiting = {});
  // The run every ExifTool call makes: captured, bounded by `timeout`.
  static std::string RunHidden(const std::string& program, const std::vector<std::string>& args,
                               std::chrono::milliseconds timeout, bool noRaise,
                               TProcessResult* result = nullptr, std::function<bool()> keepWaiting = {}) {
    return RunCommandTimeout(program, args, timeout, noRaise, result, std::move(keepWaiting));
  }
};

}  // namespace vant
