// ProcessUntil: runs the event loop until a condition holds, for GUI tests that wait
// for a queued completion, a timer or a window. Bounded, so a completion that never
// comes fails the test instead of hanging it.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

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

// Runs `act` once on the modal dialog of class T as soon as it is the active modal
// widget, for a test that then opens it with exec(). A command may pump events before
// its dialog shows (while exiftool reads, say), so the dialog is waited for, not assumed
// at the first turn of the event loop; after 20 s the wait gives up, `act` never runs.
template <class T, class F>
void WhenModal(QObject* context, F act) {
  auto* poll = new QTimer(context);
  auto* waited = new QElapsedTimer;
  waited->start();
  QObject::connect(poll, &QTimer::timeout, context, [poll, waited, act]() mutable {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr && waited->elapsed() < 20000) return;
    poll->stop();
    poll->deleteLater();
    delete waited;
    if (dialog != nullptr) act(*dialog);
  });
  poll->start(10);
}

// The objectName of the modal window that opens while `run` runs (closed at once), or
// "".
inline std::string ModalDuring(const std::function<void()>& run) {
  std::string name;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      name = modal->objectName().toStdString();
      modal->close();
    }
  });
  timer.start();
  run();
  return name;
}

}  // namespace vant::test
