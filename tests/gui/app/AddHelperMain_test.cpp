// The real "vantrel-add" program handing names to a main window's name server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/SharedTempSocketFolder.h"
#include "gui/core/AddHelper.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/NameServer.h"
#include "support/TempDir.h"

namespace vant {
namespace {

struct THelperRun {
  int ExitCode = -1;
  std::string ErrorOutput;
};

class AddHelperMain : public ::testing::Test {
 protected:
  AddHelperMain() {
    ::chmod(runtime_.Path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ResetConfig();
    MutableConfig().CheckForUpdates = false;
  }
  ~AddHelperMain() override { ResetConfig(); }

  // Runs `helper` in `folder` with `args`, without a display, handing queued names to
  // the controller while it runs; `beforeListening` runs until it returns true, then
  // the server starts listening.
  THelperRun Run(const std::string& helper, const std::vector<std::string>& args,
                 const std::function<bool()>& beforeListening = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(ToQString(files_.Path()));
    QStringList arguments;
    for (const std::string& arg : args) arguments << QString::fromUtf8(arg.data(), static_cast<qsizetype>(arg.size()));
    process.start(ToQString(helper), arguments);
    EXPECT_TRUE(process.waitForStarted());
    bool listening = !beforeListening;
    if (listening) {
      EXPECT_TRUE(server_.Listen());
    }
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
      if (!listening && beforeListening()) listening = server_.Listen();
      QApplication::processEvents();
      if (controller_.HasIncomingNames()) controller_.HandleIncomingNames();
      process.waitForFinished(10);
    }
    return {process.exitCode(), process.readAllStandardError().toStdString()};
  }

  static bool ProcessUntilExists(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (!test::Exists(path)) {
      if (timer.elapsed() > 20000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  std::vector<std::string> AddedNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < controller_.FileItems.Count(); ++i) names.push_back(controller_.FileItems[i]->Filename);
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir runtime_;
  test::TempDir files_;
  test::FakeUi ui_;
  TVantMainController controller_{ui_};
  TNameServer server_{controller_};
};

const std::string kHelper = VANT_BINARY_DIR "/vantrel-add";

TEST_F(AddHelperMain, HandsNamesToTheRunningWindow) {
  const std::vector<std::string> names = {"a.txt", "Ferien in Köln und Århus.jpg", "notes.md"};
  for (const std::string& name : names) test::WriteFile(files_ / name, "x");
  // One relative name (taken against the helper's folder), two absolute ones.
  const THelperRun run = Run(kHelper, {names[0], files_ / names[1], files_ / names[2]});
  EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput;
  EXPECT_EQ(run.ErrorOutput, "");
  EXPECT_EQ(AddedNames(), (std::vector<std::string>{files_ / names[1], files_ / names[0], files_ / names[2]}));
}

TEST_F(AddHelperMain, RefusesANameHoldingALineBreakAndHandsTheOthers) {
  test::WriteFile(files_ / "ok.txt", "x");
  test::WriteFile(files_ / "two\nlines.txt", "x");
  const THelperRun run = Run(kHelper, {"ok.txt", "two\nlines.txt"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.ErrorOutput,
            "vantrel-add: These names cannot be handed to Vantrel:\ntwo\\nlines.txt (it holds a line break)\n");
  EXPECT_EQ(AddedNames(), (std::vector<std::string>{files_ / "ok.txt"}));
}

// The helper beside a stand-in "Vantrel" that only leaves a mark: the test's server
// starts listening once the mark is there, as the real program would after starting.
TEST_F(AddHelperMain, StartsTheProgramWhenNoWindowListens) {
  test::TempDir program;
  const std::string helper = program / "vantrel-add";
  std::filesystem::copy_file(kHelper, helper);
  ::chmod(helper.c_str(), 0755);
  test::WriteFile(files_ / "photo.jpg", "x");

  const std::string mark = program / "started";
  const THelperRun missing = Run(helper, {"photo.jpg"}, [] { return false; });
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.ErrorOutput, "vantrel-add: Error\nVantrel not found\n");

  test::WriteExecutable(program / "Vantrel", "#!/bin/sh\ntouch '" + mark + "'\n");
  const THelperRun run = Run(helper, {"photo.jpg"}, [&] { return test::Exists(mark); });
  EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput;
  EXPECT_EQ(AddedNames(), (std::vector<std::string>{files_ / "photo.jpg"}));
}

// Without XDG_RUNTIME_DIR the socket lies in a shared temporary folder. A socket there
// that another user could have made received the full names and answered "success";
// now nothing is sent over it and the program is started with the names instead.
TEST_F(AddHelperMain, NothingIsSentOverASocketOthersCouldHold) {
  test::TempDir program;
  const std::string helper = program / "vantrel-add";
  std::filesystem::copy_file(kHelper, helper);
  ::chmod(helper.c_str(), 0755);
  const std::string arguments = program / "arguments";
  test::WriteExecutable(program / "Vantrel", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments + ".part'\nmv '" +
                                                 arguments + ".part' '" + arguments + "'\n");
  test::WriteFile(files_ / "photo.jpg", "x");

  struct Case {
    const char* What;
    mode_t Mode;
    uid_t Owner;  // 0: the user's own
  };
  std::vector<Case> cases = {{"a folder others may write in", 0777, 0}, {"a folder others may enter", 0755, 0}};
  // Another user's folder needs the rights to make one.
  if (::getuid() == 0) cases.push_back({"a folder of another user", 0700, 4242});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    test::SharedTempSocketFolder shared;
    ASSERT_EQ(::mkdir(shared.Parent().c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shared.Folder().c_str(), 0700), 0);
    // The other side's socket: it would take the names and never answer.
    QLocalServer other;
    ASSERT_TRUE(other.listen(ToQString(NameSocketPath())));
    for (const std::string& folder : {shared.Parent(), shared.Folder()}) {
      ASSERT_EQ(::chmod(folder.c_str(), c.Mode), 0);
      if (c.Owner != 0) {
        ASSERT_EQ(::chown(folder.c_str(), c.Owner, c.Owner), 0);
      }
    }
    std::filesystem::remove(arguments);

    const THelperRun run = Run(helper, {"photo.jpg"}, [] { return false; });
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput;
    QApplication::processEvents();
    EXPECT_FALSE(other.hasPendingConnections());
    ASSERT_TRUE(ProcessUntilExists(arguments));
    EXPECT_EQ(test::ReadFile(arguments), files_ / "photo.jpg" + "\n");
    EXPECT_TRUE(AddedNames().empty());
  }
}

// A socket that takes the names and never answers blocked the helper for good.
TEST_F(AddHelperMain, AWindowThatNeverAnswersCostsOnlyTheTimeLimit) {
  QLocalServer silent;
  ASSERT_EQ(MakeNameSocketFolder(), "");
  ASSERT_TRUE(silent.listen(ToQString(NameSocketPath())));
  TAddHelperOptions options;
  options.Program = files_ / "no-program";
  options.ReplyTimeout = std::chrono::milliseconds(300);
  QElapsedTimer timer;
  timer.start();
  const TAddHelperResult result = RunAddHelper({files_ / "a.txt"}, files_.Path(), options);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Message, "Error\nCould not open Vantrel");
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(HandNamesToWindow({files_ / "a.txt"}, std::chrono::milliseconds(100)), THandOver::NoAnswer);
}

}  // namespace
}  // namespace vant
