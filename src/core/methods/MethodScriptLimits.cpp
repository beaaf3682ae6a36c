// MethodScriptLimits: what bounds a script run in time and memory. The process's limits
// and what they allow a list of a given length, the request to stop a run, and the
// watchdog: one thread for the whole process that raises a run's flag when its deadline
// passes, which TJsRun (MethodScriptRun.h) arms when its engine starts and reads at every
// allocation and every look of the interrupt handler.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include "core/methods/MethodScriptQuickJS.h"
#include "core/methods/MethodScriptRun.h"

namespace vant {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler stores it");

namespace {

// ---- Watchdog -------------------------------------------------------------------------

// One thread for the whole process raises a run's flag when its deadline passes. The
// engine asks its interrupt handler only every ten thousand steps or so and never inside
// a built-in, while built-ins allocate: a flag is cheap enough to read at every
// allocation, the clock is not.
class TWatchdog {
 public:
  // The process's watchdog; its thread starts on first use. Throws std::system_error
  // when the thread cannot be started (the next call tries again).
  static TWatchdog& Instance() {
    static TWatchdog watchdog;
    return watchdog;
  }
  ~TWatchdog() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

  // Raises `*flag` once the steady clock reaches `deadline`, unless Disarm comes first.
  // One flag at a time: arming again replaces the previous one. The thread is woken
  // only when it would otherwise sleep past the deadline: a run arms it while it still
  // waits for the previous run's, which is earlier, and a wake-up per run would cost a
  // short script a tenth of its time.
  void Arm(std::atomic<bool>* flag, TClock::time_point deadline) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      flag_ = flag;
      deadline_ = deadline;
      wake = deadline < wakeAt_;
    }
    if (wake) wake_.notify_one();
  }
  // Once it returns, the watchdog no longer touches the flag it held.
  void Disarm() {
    std::lock_guard lock(mutex_);
    flag_ = nullptr;
  }

 private:
  TWatchdog() {
    // The thread takes no signal: a program that holds SIGTERM back on its main thread
    // (vantc's file pass) must not have it delivered here instead.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  void Loop() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (flag_ == nullptr) {
        wakeAt_ = TClock::time_point::max();
        wake_.wait(lock);
      } else if (TClock::now() >= deadline_) {
        flag_->store(true, std::memory_order_relaxed);
        flag_ = nullptr;
      } else {
        wakeAt_ = deadline_;
        wake_.wait_until(lock, deadline_);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool>* flag_ = nullptr;
  TClock::time_point deadline_;
  TClock::time_point wakeAt_ = TClock::time_point::max();  // when the thread wakes by itself
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace

// ---- One run's clock ------------------------------------------------------------------

// Starts the watchdog on this run's deadline. False when its thread cannot start.
bool TJsRun::StartClock() noexcept {
  try {
    TWatchdog::Instance().Arm(&due_, Deadline());
  } catch (...) {
    return false;
  }
  running_ = true;
  return true;
}

// The engine has returned: the watchdog lets go, and the tear-down may allocate.
void TJsRun::StopClock() noexcept {
  if (!running_) return;
  running_ = false;
  try {
    TWatchdog::Instance().Disarm();
  } catch (...) {
    // Not reached: the watchdog exists since StartClock.
  }
}

// The watchdog raised its flag: the deadline, moved by the turns taken since it was
// armed, may not have come yet.
void TJsRun::CheckTime() noexcept {
  if (RunningMs() >= timeoutMs_) {
    SetStop(TStop::Time);
    return;
  }
  due_.store(false, std::memory_order_relaxed);
  try {
    TWatchdog::Instance().Arm(&due_, Deadline());
  } catch (...) {
    // Without the watchdog every look reads the clock instead.
    due_.store(true, std::memory_order_relaxed);
  }
}

// ---- Limits ---------------------------------------------------------------------------

TScriptLimits& ScriptLimits() {
  static TScriptLimits limits;
  return limits;
}

void ResetScriptLimits() { ScriptLimits() = TScriptLimits(); }

int32_t ScriptTimeoutFor(size_t itemCount) {
  const TScriptLimits& limits = ScriptLimits();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int64_t perItem = limits.TimeoutMsPerItem;
  const int64_t count = static_cast<int64_t>(std::min<size_t>(itemCount, static_cast<size_t>(kMax)));
  const int64_t total = count * perItem + limits.BaseTimeoutMs;
  return static_cast<int32_t>(std::min(total, kMax));
}

size_t ScriptBlockLimitFor(size_t itemCount) {
  const TScriptLimits& limits = ScriptLimits();
  size_t perItem = 0;
  if (__builtin_mul_overflow(itemCount, limits.BlockLimitPerItem, &perItem)) perItem = SIZE_MAX;
  const size_t limit = limits.BlockLimitBase + std::min(perItem, SIZE_MAX - limits.BlockLimitBase);
  return std::min(limit, limits.MemoryLimit);
}

void RequestScriptStop() noexcept { g_stopRequested.store(true, std::memory_order_relaxed); }

}  // namespace vant
