// MethodScriptRun: the bounds of one script run, shared by the script bridge
// (MethodScriptQuickJS.cpp: the engine, its allocator and interrupt handler, the native
// functions) and its limits (MethodScriptLimits.cpp: the watchdog thread, the process's
// limits and stop request). Private to the script method.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/items/tags/BatchValues.h"
#include "core/methods/MethodScriptQuickJS.h"

namespace vant {

using TClock = std::chrono::steady_clock;

inline int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count();
}

inline int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
}

// Set by RequestScriptStop, possibly from a signal handler; dropped when a run starts.
extern std::atomic<bool> g_stopRequested;

// ---- One run's bounds ------------------------------------------------------------------

// What one run's engine may use, how long it has run, and whether it must stop. The
// allocator, the interrupt handler and the native functions all look here, on the main
// thread; only the watchdog's flag is written from elsewhere.
class TJsRun {
 public:
  enum class TStop : uint8_t { None, Memory, Time, Stopped };

  TJsRun(const TScriptLimits& limits, size_t itemCount, int64_t startMs, int64_t timeoutMs)
      : limit_(limits.MemoryLimit),
        hardLimit_(limits.MemoryLimit + limits.MemoryLimit / 2),
        blockLimit_(ScriptBlockLimitFor(itemCount)),
        startMs_(startMs),
        timeoutMs_(timeoutMs) {}
  ~TJsRun() { StopClock(); }
  TJsRun(const TJsRun&) = delete;
  TJsRun& operator=(const TJsRun&) = delete;

  // ---- memory

  // What asks for memory: a new block, a block growing to `block` bytes, or the log.
  enum class TAsk : uint8_t { New, Grow, Log };

  // Whether `more` bytes may be added for `block`, a block that becomes that long.
  // Refusing one beyond the limits stops the run. Once the run must stop, only small
  // blocks are granted, which ends a built-in that grows a string or an array: the engine
  // needs small ones to raise and unwind its errors. It must never fail to make the text
  // of an error's stack trace a string, which may be long (this version of it then frees
  // the error and reads it afterwards): that text is built in a growing buffer, so one new
  // block as long as twice the block that grew last is granted too.
  bool Admit(size_t more, size_t block, TAsk ask) {
    if (more > hardLimit_ - std::min(used_, hardLimit_)) {
      SetStop(TStop::Memory);
      return false;
    }
    if (!running_ || ask == TAsk::Log) return true;
    if (MustStop()) {
      if (ask == TAsk::Grow) return block <= kGrowPastStop && Grown(block);
      if (block <= kNewPastStop) return true;
      if (block > 2 * grown_ + 64) return false;
      grown_ = 0;
      return true;
    }
    if (block > blockLimit_) {
      SetStop(TStop::Memory);
      return false;
    }
    return ask != TAsk::Grow || Grown(block);
  }
  void Add(size_t n) {
    used_ += n;
    if (used_ > limit_) SetStop(TStop::Memory);
  }
  void Remove(size_t n) { used_ -= std::min(n, used_); }

  // ---- time and stops

  // Starts the watchdog on this run's deadline. False when its thread cannot start.
  bool StartClock() noexcept;
  // The engine has returned: the watchdog lets go, and the tear-down may allocate.
  void StopClock() noexcept;

  // Whether the run must end now: past its memory or its time, stopped by the batch's
  // hook or by a request. Called from C: must not throw.
  bool MustStop() noexcept {
    if (stop_ != TStop::None) return true;
    if (due_.load(std::memory_order_relaxed)) CheckTime();
    if (stop_ == TStop::None && g_stopRequested.load(std::memory_order_relaxed)) stop_ = TStop::Stopped;
    return stop_ != TStop::None;
  }
  // A pause point of the running batch: its hook may give the program a turn (whose time
  // is not the script's) and may stop the run. An exception of the hook stops the run
  // and is kept for RunScript to rethrow. Called from C: must not throw.
  bool TakeStep() noexcept {
    if (!HasBatchItemStepHook()) return true;
    const int64_t before = NowNs();
    bool goOn = false;
    try {
      goOn = BatchItemStep();
    } catch (...) {
      if (!Failure) Failure = std::current_exception();
    }
    pausedNs_ += NowNs() - before;
    if (!goOn) SetStop(TStop::Stopped);
    return goOn;
  }
  void SetStop(TStop reason) noexcept {
    if (stop_ == TStop::None) stop_ = reason;
  }
  TStop Stop() const { return stop_; }
  // The script's running time since the run began, turns of the batch's hook left out.
  int64_t RunningMs() const { return NowMs() - startMs_ - pausedNs_ / 1'000'000; }

  // An exception of the step hook, rethrown once the engine is freed.
  std::exception_ptr Failure;

 private:
  // The watchdog raised its flag: the deadline, moved by the turns taken since it was
  // armed, may not have come yet.
  void CheckTime() noexcept;
  TClock::time_point Deadline() const {
    return TClock::now() + std::chrono::milliseconds(std::max<int64_t>(0, timeoutMs_ - RunningMs()));
  }

  bool Grown(size_t block) {
    grown_ = block;
    return true;
  }

  static constexpr size_t kGrowPastStop = 4096;
  static constexpr size_t kNewPastStop = 2 * kGrowPastStop + 64;

  size_t used_ = 0;
  const size_t limit_;
  const size_t hardLimit_;
  const size_t blockLimit_;
  const int64_t startMs_;
  const int64_t timeoutMs_;
  int64_t pausedNs_ = 0;
  size_t grown_ = 0;  // the block that grew last
  bool running_ = false;
  TStop stop_ = TStop::None;
  std::atomic<bool> due_{false};
};

}  // namespace vant
