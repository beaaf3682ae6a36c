// ProcessUntil: runs the event loop until a condition holds, for GUI tests that wait
// for a queued completion, a timer or a window. Bounded, so a completion that never
// comes fails the test instead of hanging it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace vant::test {

// True once `done()` holds; false after 20 s of waiting.
inline bool ProcessUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace vant::test
