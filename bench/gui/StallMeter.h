// TStallMeter: the longest time the event loop waits between two of its turns (a
// "stall") while a user action runs: a zero-time timer fires at every turn, nested
// ones included, and the end of the action counts as a turn.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace vant::bench {

class TStallMeter {
 public:
  TStallMeter() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
  }
  void Begin() {
    max_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // The longest stall in ms, the end of the action counting as a turn.
  double End() {
    Turn();
    timer_.stop();
    return max_ / 1e6;
  }

 private:
  void Turn() {
    const qint64 now = clock_.nsecsElapsed();
    max_ = std::max(max_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 max_ = 0;
};

}  // namespace vant::bench
