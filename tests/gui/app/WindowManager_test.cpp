// The real program under a real window manager: openbox on a virtual X display, keys
// pressed through the X server (xdotool) as a person presses them. What a window
// manager does with focus (focusing a window once it is mapped, refusing or ignoring
// requests to raise one) never happens on the offscreen platform of the widget tests.
// Skipped where Xvfb, openbox or xdotool is missing.
#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>
#include <string>

#include "support/NewNameList.h"
#include "support/TempDir.h"

namespace vant {
namespace {

bool HasProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Polls `done` every 50 ms for at most `limitMs`.
template <class F>
bool WaitFor(F done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QThread::msleep(50);
  }
  return true;
}

constexpr char kAccessibilityBus[] = "/usr/libexec/at-spi-bus-launcher";

// Xvfb (1600 x 1000, as the manual checks use) with openbox running on it, and a
// session bus with the accessibility bus, as a desktop with a screen reader has them
// (the program then registers every window it shows there, which changes how soon the
// window manager's answers arrive).
class TVirtualDesktop {
 public:
  TVirtualDesktop() {
    if (!HasProgram("Xvfb") || !HasProgram("openbox") || !HasProgram("xdotool") || !HasProgram("dbus-daemon") ||
        !test::Exists(kAccessibilityBus)) {
      return;
    }
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    xvfb_.start();
    if (!xvfb_.waitForStarted() ||
        !WaitFor([&] { return xvfb_.waitForReadyRead(100) || xvfb_.canReadLine(); }, 20000)) {
      return;
    }
    const QString number = QString::fromLatin1(xvfb_.readLine()).trimmed();
    if (number.isEmpty()) return;
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                              QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!bus.waitForFinished(20000)) return;
    const QStringList lines = QString::fromLatin1(bus.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (lines.size() < 2) return;
    busAddress_ = lines[0].trimmed();
    busPid_ = lines[1].trimmed().toLongLong();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), ":" + number);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    accessibility_.setProcessEnvironment(env);
    accessibility_.start(QString::fromLatin1(kAccessibilityBus), {QStringLiteral("--launch-immediately")});
    if (!accessibility_.waitForStarted()) return;
    display_ = ":" + number.toStdString();
    openbox_.setProcessEnvironment(env);
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Ready once it manages the desktops.
    if (!openbox_.waitForStarted() || !WaitFor([&] { return Run("xdotool get_num_desktops") == 0; }, 20000)) {
      display_.clear();
    }
  }
  ~TVirtualDesktop() {
    for (QProcess* process : {&openbox_, &accessibility_, &xvfb_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(5000);
    }
    if (busPid_ > 0) ::kill(static_cast<pid_t>(busPid_), SIGTERM);
  }

  bool Ready() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }
  const QString& BusAddress() const { return busAddress_; }

  // A shell command on this display; its exit status.
  int Run(const std::string& command) const {
    return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str());
  }
  // A key as a person presses it: held a moment (a press and release in one go can be
  // lost), to whichever window has the focus.
  void Press(const char* key) const {
    Run(std::string("xdotool keydown ") + key + " sleep 0.09 keyup " + key);
    QThread::msleep(150);
  }
  bool WindowShown(const char* title, int limitMs) const {
    return WaitFor([&] { return Run(std::string("xdotool search --onlyvisible --name '") + title + "'") == 0; },
                   limitMs);
  }

 private:
  QProcess xvfb_;
  QProcess accessibility_;
  QProcess openbox_;
  QString busAddress_;
  qint64 busPid_ = 0;
  std::string display_;
};

// Started by F9 and Return, a run of a few files showed and hid its progress window
// before openbox had told the program it mapped and focused it; the program took that
// late word for the hidden window, and Alt+letters, F9 and Tab went there, doing
// nothing, until the main window was clicked (3 of 4 keyboard-started runs). Each
// round starts the program anew; after the run, F9 must open the pre-renaming window
// again.
TEST(WindowManager, KeysReachTheMainWindowAfterARunStartedByKeyboard) {
  TVirtualDesktop desktop;
  if (!desktop.Ready()) GTEST_SKIP() << "needs Xvfb, openbox, xdotool, dbus-daemon and at-spi2-core";
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TempDir home;
    test::WriteFile(home / "data/Brisquel/Vantrel 4/Data/config.json",
                    "{\"language\": \"en\", \"main.checkforupdates\": false}");
    test::WriteFile(home / "list.vant", test::NewNameMethodList("<Name>-1"));
    test::WriteFile(home / "files/a.txt", "a");
    test::WriteFile(home / "files/b.txt", "b");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desktop.Display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home / "data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home / "config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.Path()));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.BusAddress());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VANT_BINARY_DIR "/Vantrel"),
                  {QString::fromStdString(home / "list.vant"), QString::fromStdString(home / "files/a.txt"),
                   QString::fromStdString(home / "files/b.txt")});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(desktop.WindowShown("^Vantrel", 60000));
    // The window takes the keys once it has the names of the command line.
    ASSERT_TRUE(
        WaitFor([&] { return desktop.Run("xdotool getwindowfocus getwindowname | grep -q '^Vantrel'") == 0; }, 20000));
    QThread::msleep(500);

    desktop.Press("F9");
    ASSERT_TRUE(desktop.WindowShown("^Start Renaming$", 20000));
    // As a person reads it before pressing Return.
    QThread::msleep(1000);
    desktop.Press("Return");
    ASSERT_TRUE(
        WaitFor([&] { return test::Exists(home / "files/a-1.txt") && test::Exists(home / "files/b-1.txt"); }, 20000));
    ASSERT_TRUE(
        WaitFor([&] { return desktop.Run("xdotool search --onlyvisible --name '^Start Renaming$'") != 0; }, 20000));
    QThread::msleep(500);

    desktop.Press("F9");
    EXPECT_TRUE(desktop.WindowShown("^Start Renaming$", 10000));
    desktop.Press("Escape");
    program.terminate();
    if (!program.waitForFinished(20000)) program.kill();
    program.waitForFinished(5000);
  }
}

}  // namespace
}  // namespace vant
