#include "gui/widgets/main/SignalCloser.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>

#include "core/methods/MethodScriptQuickJS.h"

namespace vant {

namespace {

int g_pipe[2] = {-1, -1};
// The one instance that owns the pipe and the handlers.
const TSignalCloser* g_active = nullptr;

void OnSignal(int) {
  const int saved = errno;
  // A script under way would keep the event loop from seeing the byte until its time is
  // up; it stops at its next look instead.
  RequestScriptStop();
  const char byte = 1;
  // A full pipe already holds a pending close; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TSignalCloser::TSignalCloser(QWidget* window) : QObject(window), window_(window) {
  // A second window (tests, a second main window) leaves the signals to the first.
  if (g_active || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_active = this;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalCloser::Notified);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &oldTerm_);
  ::sigaction(SIGINT, &action, &oldInt_);
}

TSignalCloser::~TSignalCloser() {
  if (!notifier_) return;
  ::sigaction(SIGTERM, &oldTerm_, nullptr);
  ::sigaction(SIGINT, &oldInt_, nullptr);
  notifier_->setEnabled(false);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_active = nullptr;
}

void TSignalCloser::Notified() {
  char bytes[64];
  while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
  // A message box is waiting for a person who may be gone (a logout, often while the
  // close itself reports an error): closing again would do nothing and the session
  // would hang on the box. Every event loop is left instead, so the box returns at
  // once, a close in progress finishes without asking again, and the program ends.
  if (QApplication::activeModalWidget()) {
    QCoreApplication::exit(0);
    return;
  }
  window_->close();
}

}  // namespace vant
