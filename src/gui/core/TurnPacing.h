// TurnPacing: when a long piece of work on the main thread gives the window a turn.
//
// By elapsed time, not by a count of steps: a count that suits slow steps (a file on a
// network share) hands out thousands of turns to fast ones (a name added to the list),
// and every turn costs a round of the event loop. The work asks at every step; the
// window gets its turn once kPeriod has passed since the last one, so it answers and
// repaints within about that time however fast or slow the steps are.
//
// The clock is borrowed so that its owner (and a test) can replace it. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace vant {

using TSteadyClock = std::function<std::chrono::steady_clock::time_point()>;

// The clock the window's turns are timed by, unless a test steps its own.
inline std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

class TTurnPacing {
 public:
  static constexpr std::chrono::milliseconds kPeriod{40};

  explicit TTurnPacing(const TSteadyClock& clock) : clock_(clock) {}

  // A period starts now (after a turn, so that the turn's own time is not the work's).
  void Restart() { last_ = clock_(); }
  // The next Take is due at once (the first step of a run shows at once).
  void Expire() { last_.reset(); }
  // A period has passed since the last start; nothing is started.
  bool Due() const { return !last_ || clock_() - *last_ >= kPeriod; }
  // More than half a period has passed: before a step known to be long, a turn now keeps
  // the wait for the next one under about one and a half periods.
  bool HalfDue() const { return !last_ || clock_() - *last_ > kPeriod / 2; }
  // As Due, and a due answer starts the next period at the same reading of the clock.
  bool Take() { return TakeOrEnd(false); }
  // As Take, but at the last step of a piece of work (`last`) it is due as soon as any
  // time has passed since the last turn: what follows the piece (more work, or the
  // handling of its result) starts a period of its own instead of adding to the rest of
  // this one. A last step that was a turn anyway is not given a second.
  bool TakeOrEnd(bool last) {
    const auto now = clock_();
    if (last_ && (last ? now == *last_ : now - *last_ < kPeriod)) return false;
    last_ = now;
    return true;
  }

 private:
  const TSteadyClock& clock_;
  std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace vant
