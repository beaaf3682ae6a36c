// SignalCloser: SIGTERM and SIGINT close the main window the normal way.
//
// A signal handler may do almost nothing, so it only asks a running script to stop
// (RequestScriptStop) and writes one byte into a pipe;
// the event loop sees the byte through a QSocketNotifier and closes the window, whose
// close path saves the window state, config.json and methods.vant as when the user
// closes it. While a modal box waits for an answer the signal ends every event loop
// instead, so a close-time error box cannot keep a logout waiting. The first instance
// holds the handlers; the previous ones come back when it ends.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

namespace vant {

class TSignalCloser : public QObject {
  Q_OBJECT

 public:
  // Closes `window` when SIGTERM or SIGINT arrives. While another instance lives this
  // one does nothing.
  explicit TSignalCloser(QWidget* window);
  ~TSignalCloser() override;

 private:
  void Notified();

  QWidget* window_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
};

}  // namespace vant
