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
  std::string Output;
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

  // Runs `helper` in `folder` with `args`, without a display (unless `display` names
  // one), handing queued names to the controller while it runs; `beforeListening` runs
  // until it returns true, then the server starts listening.
  THelperRun Run(const std::string& helper, const std::vector<std::string>& args,
                 const std::function<bool()>& beforeListening = {}, const std::string& display = "") {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    if (!display.empty()) env.insert(QStringLiteral("DISPLAY"), ToQString(display));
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
    // A crash (Qt's abort) counts as -2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardError().toStdString(), process.readAllStandardOutput().toStdString()};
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

// The helper copied beside a stand-in "Vantrel" that writes the arguments it was
// started with, one a line, into the file Arguments() and then runs `then` (a shell
// command; its exit code is the stand-in's).
class HelperBesideStandIn : public AddHelperMain {
 protected:
  std::string Helper() const { return program_ / "vantrel-add"; }
  std::string Arguments() const { return program_ / "arguments"; }
  void WriteStandIn(const std::string& then) {
    test::WriteExecutable(program_ / "Vantrel", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Arguments() + ".part'\nmv '" +
                                                    Arguments() + ".part' '" + Arguments() + "'\n" + then + "\n");
  }
  void SetUp() override {
    std::filesystem::copy_file(kHelper, Helper());
    ::chmod(Helper().c_str(), 0755);
  }

  test::TempDir program_;
};

// The program was started without arguments and the helper waited for its socket
// (ten seconds, then "Could not open Vantrel"): a window that could not make its socket
// never received the names. Now the names go along as the program's arguments, in the
// order the window would list them handed over, and a first ".vant" stays an item.
TEST_F(HelperBesideStandIn, StartsTheProgramWithTheNamesWhenNoWindowListens) {
  for (const char* name : {"photo.jpg", "Alpha.txt", "list.vant"}) test::WriteFile(files_ / name, "x");
  test::WriteFile(files_ / "folder/inside.txt", "x");
  const THelperRun missing = Run(Helper(), {"photo.jpg"}, [] { return false; });
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.ErrorOutput, "vantrel-add: Error\nVantrel not found\n");

  WriteStandIn("exit 0");
  struct Case {
    std::vector<std::string> Names;
    std::string Arguments;  // as the stand-in wrote them
  };
  const std::vector<Case> cases = {
      {{"photo.jpg", "folder", "Alpha.txt", "gone.txt"},
       files_ / "Alpha.txt\n" + files_ / "photo.jpg\n" + files_ / "folder\n"},
      {{"list.vant", "photo.jpg"}, "\n" + files_ / "list.vant\n" + files_ / "photo.jpg\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Names.front());
    std::filesystem::remove(Arguments());
    const THelperRun run = Run(Helper(), c.Names, [] { return false; });
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput;
    ASSERT_TRUE(ProcessUntilExists(Arguments()));
    EXPECT_EQ(test::ReadFile(Arguments()), c.Arguments);
    EXPECT_TRUE(AddedNames().empty());
  }
}

// "Could not open Vantrel" is said when no window could be started: the program
// started but ended with a failure (a display it cannot open); one still running, or
// one that handed the names on and ended well, took them.
TEST_F(HelperBesideStandIn, CouldNotOpenOnlyWhenTheStartedProgramFailed) {
  test::WriteFile(files_ / "photo.jpg", "x");
  struct Case {
    const char* Then;
    int ExitCode;
    std::string ErrorOutput;
  };
  for (const Case& c :
       {Case{"exit 1", 1, "vantrel-add: Error\nCould not open Vantrel\n"},
        Case{"kill -TERM $$", 1, "vantrel-add: Error\nCould not open Vantrel\n"}, Case{"sleep 3", 0, ""}}) {
    SCOPED_TRACE(c.Then);
    WriteStandIn(c.Then);
    const THelperRun run = Run(Helper(), {"photo.jpg"}, [] { return false; });
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(run.ErrorOutput, c.ErrorOutput);
  }
}

// Without XDG_RUNTIME_DIR the socket lies in a shared temporary folder. A socket there
// that another user could have made received the full names and answered "success";
// now nothing is sent over it and the program is started with the names instead. So
// it is when another user made only the parent folder: the helper took the missing
// socket folder for "no window", started the program empty (which could not make its
// socket there), waited ten seconds and said "Could not open Vantrel": the names were
// lost.
TEST_F(HelperBesideStandIn, NothingIsSentOverASocketOthersCouldHold) {
  WriteStandIn("exit 0");
  test::WriteFile(files_ / "photo.jpg", "x");

  struct Case {
    const char* What;
    mode_t Mode;
    uid_t Owner;      // 0: the user's own
    bool OnlyParent;  // the socket folder inside it is missing
  };
  std::vector<Case> cases = {{"a folder others may write in", 0777, 0, false},
                             {"a folder others may enter", 0755, 0, false},
                             {"only a parent others may write in", 0777, 0, true}};
  // Another user's folder needs the rights to make one.
  if (::getuid() == 0) {
    cases.push_back({"a folder of another user", 0700, 4242, false});
    cases.push_back({"only a parent of another user", 0700, 4242, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    test::SharedTempSocketFolder shared;
    ASSERT_EQ(::mkdir(shared.Parent().c_str(), 0700), 0);
    std::vector<std::string> folders = {shared.Parent()};
    // The other side's socket: it would take the names and never answer.
    QLocalServer other;
    if (!c.OnlyParent) {
      ASSERT_EQ(::mkdir(shared.Folder().c_str(), 0700), 0);
      ASSERT_TRUE(other.listen(ToQString(NameSocketPath())));
      folders.push_back(shared.Folder());
    }
    for (const std::string& folder : folders) {
      ASSERT_EQ(::chmod(folder.c_str(), c.Mode), 0);
      if (c.Owner != 0) {
        ASSERT_EQ(::chown(folder.c_str(), c.Owner, c.Owner), 0);
      }
    }
    std::filesystem::remove(Arguments());

    const THelperRun run = Run(Helper(), {"photo.jpg"}, [] { return false; });
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput;
    QApplication::processEvents();
    EXPECT_FALSE(other.hasPendingConnections());
    ASSERT_TRUE(ProcessUntilExists(Arguments()));
    EXPECT_EQ(test::ReadFile(Arguments()), files_ / "photo.jpg" + "\n");
    EXPECT_TRUE(AddedNames().empty());
  }
}

// A socket that takes the names and never answers blocked the helper for good; then
// it was told as "Could not open Vantrel", although a window was found.
TEST_F(AddHelperMain, AWindowThatNeverAnswersCostsOnlyTheTimeLimitAndIsToldAsSuch) {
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
  EXPECT_EQ(result.Message, "Error\nVantrel is open but did not answer in time: the names may not have been added.");
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(HandNamesToWindow({files_ / "a.txt"}, std::chrono::milliseconds(100)), THandOver::NoAnswer);
}

// The helper answered --help by handing a file "--help" to the window, and a display
// left over from an ssh session (DISPLAY names no server) by Qt's abort with several
// lines and exit code 134 when it had something to show.
TEST_F(AddHelperMain, HelpAndAStaleDisplayAreAnsweredAsVantrelAnswersThem) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const THelperRun help = Run(kHelper, {"photo.jpg", option});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Output.rfind("Usage: vantrel-add NAME...\n", 0), 0u) << help.Output;
    EXPECT_EQ(help.ErrorOutput, "");
  }
  EXPECT_TRUE(AddedNames().empty());
  EXPECT_FALSE(controller_.HasIncomingNames());

  test::WriteFile(files_ / "two\nlines.txt", "x");
  const THelperRun stale = Run(kHelper, {"two\nlines.txt"}, {}, ":4093");
  EXPECT_EQ(stale.ExitCode, 1);
  EXPECT_EQ(stale.ErrorOutput,
            "vantrel-add: These names cannot be handed to Vantrel:\ntwo\\nlines.txt (it holds a line break)\n"
            "vantrel-add: the display \":4093\" cannot be opened\n");
}

}  // namespace
}  // namespace vant
