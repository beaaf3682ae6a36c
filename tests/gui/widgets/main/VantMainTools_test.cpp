// The main window's help and tool commands of the update check and the command-line
// builder; the check asks a loopback server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdlib>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "gui/FakeUi.h"
#include "gui/HeldHttpServer.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/MainController.h"
#include "gui/widgets/dialogs/CommandLineForm.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/JSConsole.h"
#include "gui/widgets/main/MainCommands.h"
#include "gui/widgets/main/VantMain.h"
#include "support/LoopbackHttp.h"

namespace vant {
namespace {

using test::LoopbackHttpServer;

// Each test triggers a named menu action of a real window and reads the outcome from the fake UI's
// messages or from the dialog that opened. The update address is taken from the environment, so
// SetUp points it at the fixture's own server and TearDown unsets it for later tests.
class VantMainTools : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A proxy from the environment could otherwise receive the request meant for the loopback
    // server.
    test::ClearHttpProxies();
    ::setenv("VANTREL_UPDATE_URL", server_.Url("/").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VANTREL_UPDATE_URL");
    MainWindowTest::TearDown();
  }
  QAction* Action(TVantMain& window, const char* name) {
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  test::FakeUi ui_;
  // Declared before the server, whose handler reads it through this: members are destroyed in
  // reverse order, so the server goes first. The handler reads it at each request, so a test can
  // change the answer between two checks.
  std::string reply_;
  LoopbackHttpServer server_{[this](const std::string&) { return reply_; }};
};

TEST_F(VantMainTools, CheckForNewVersionAnswersFromTheEndpoint) {
  TVantMain window(ui_, {});
  reply_ = LoopbackHttpServer::Ok("up to date");
  Action(window, "mniCheckNewVersion")->trigger();
  reply_ = LoopbackHttpServer::Status(404, "Not Found");
  Action(window, "mniCheckNewVersion")->trigger();
  // No event loop is run here, so both checks must have reported before their trigger() returned;
  // that is also why the reply could be swapped between them.
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].Text, "There are no new version of Vantrel at this time.");
  EXPECT_EQ(ui_.Messages[1].Text, "Error\n\nCould not check for updates.");
  EXPECT_EQ(server_.Targets().size(), 2u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The menu that asked goes before the wait, and the window keeps its turns while the
// endpoint thinks: it answers only once the window had some, which a check that held
// the window would never give it (the menu stayed painted open meanwhile).
TEST_F(VantMainTools, TheHelpMenuClosesAndTheWindowPaintsWhileTheCheckWaits) {
  test::HeldHttpServer slow(LoopbackHttpServer::Ok("up to date"));
  ::setenv("VANTREL_UPDATE_URL", slow.Url("/").c_str(), 1);
  TVantMain window(ui_, {});
  window.show();
  ASSERT_TRUE(test::ProcessUntil([&] { return window.IsIdle(); }));
  // A minute keeps this delay from running out during the short wait of the test.
  window.findChild<TMainCommands*>()->UpdateWaitShowAfterMs = 60000;
  auto* help = window.findChild<QMenu*>(QStringLiteral("PopupHelp"));
  ASSERT_NE(help, nullptr);
  help->popup(window.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(test::ProcessUntil([&] { return help->isVisible(); }));

  bool menuShown = false;
  QTimer watch;
  // A zero interval fires on each pass of the event loop, so the menu is sampled throughout the
  // wait inside trigger().
  watch.setInterval(0);
  // The flag latches: one sighting of the menu after the request reached the server is enough to
  // fail, while a menu still open before that does not count.
  QObject::connect(&watch, &QTimer::timeout, [&] { menuShown = menuShown || (slow.Asked() && help->isVisible()); });
  watch.start();
  Action(window, "mniCheckNewVersion")->trigger();
  watch.stop();
  EXPECT_GE(slow.Turns(), 3);
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(ui_.OnlyMessage(), "There are no new version of Vantrel at this time.");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(VantMainTools, CommandLineOpensTheBuilderModally) {
  TVantMain window(ui_, {});
  std::string command;
  // Queued before the trigger, which blocks in the dialog's modal loop; the timer fires inside
  // that loop, and reject() ends it. If another widget or none is modal, command stays empty and
  // the final check fails.
  QTimer::singleShot(0, [&] {
    if (auto* form = qobject_cast<TfrmCommandLine*>(QApplication::activeModalWidget())) {
      command = form->Command();
      form->reject();
    }
  });
  Action(window, "mniCommandLineConfig")->trigger();
  EXPECT_TRUE(command.ends_with("vantc -t files -m rename")) << command;
}

TEST_F(VantMainTools, JSConsoleShowsTheLogsOfTheCurrentList) {
  TVantMain window(ui_, {});
  TRenInfo* item = window.Controller().Items().Add(std::make_unique<TRenInfo>("/p/a.jpg", true));
  item->Extra().ScriptLog = "from a\r\n";
  MutableConfig().JsConsoleFilterIndex = 1;
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* console = qobject_cast<TfrmJSConsole*>(QApplication::activeModalWidget())) {
      shown = console->Editor()->toPlainText();
      console->reject();
    }
  });
  Action(window, "mniJSConsole")->trigger();
  // The log's CR LF arrives as a single line feed in the editor's plain text.
  EXPECT_EQ(shown, QStringLiteral("from a\n"));
}

}  // namespace
}  // namespace vant
