// SIGTERM and SIGINT close the window; with a box waiting for an answer they end the
// program all the same.
#include "gui/widgets/main/SignalCloser.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace vant {
namespace {

// A window whose close reports an error in a modal box, as the main window does when
// its settings cannot be saved.
class TErrorOnClose : public QWidget {
 public:
  int Closes = 0;
  bool BoxReturned = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("cannot be saved"),
                    QMessageBox::Ok, this);
    box.exec();
    BoxReturned = true;
    event->accept();
  }
};

TEST(SignalCloser, ASignalClosesTheWindow) {
  QWidget window;
  TSignalCloser closer(&window);
  window.show();
  std::raise(SIGTERM);
  QElapsedTimer timer;
  timer.start();
  while (window.isVisible() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(window.isVisible());
}

// A logout sends SIGTERM while the close-time error box is open: it used to wait for
// a click that never came.
TEST(SignalCloser, ASignalWhileACloseTimeErrorBoxIsOpenEndsTheProgram) {
  TErrorOnClose window;
  TSignalCloser closer(&window);
  window.show();
  bool timedOut = false;
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  QTimer::singleShot(300, [] { std::raise(SIGTERM); });
  QTimer::singleShot(8000, [&timedOut] {
    timedOut = true;
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
    QTimer::singleShot(100, [] { QCoreApplication::exit(1); });
  });
  QApplication::exec();
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(window.BoxReturned);
  EXPECT_EQ(window.Closes, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vant
