/*
 * Drives the script console dialog over three batch items with known logs and checks what its
 * editor shows. The fixture fills both sources of text, the run's whole log in the shared script
 * state and a log on each item, and the tests read them back through the different filters. A
 * filter is changed through the dialog's child controls and then applied at once by FilterChanged,
 * or after a pause by the dialog's timer. Options enter from the settings store and return to it
 * through Settings, a round trip that one test follows through a close and a reopening.
 */
#include "gui/widgets/editors/JSConsole.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/editors/CodeEditor.h"

namespace vant {
namespace {

// Each test builds its console as a local, so it is destroyed before the items and the fake UI it
// was given.
class JSConsoleTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    const char* const names[] = {"/p/a.jpg", "/p/b.jpg", "/p/c.txt"};
    // The item logs end their lines with CR LF, while the run log below is a list of bare lines.
    // Both are expected in the editor with single line feeds.
    const char* const logs[] = {"log a\r\n", "log b1\r\nlog b2\r\n", "log c\r\n"};
    for (size_t i = 0; i < 3; ++i) items_.Add(std::make_unique<TRenInfo>(names[i], true))->Extra().ScriptLog = logs[i];
    ScriptRunState().ScriptRunLog = {"log a", "log b1", "log b2", "log c"};
    ScriptRunState().ScriptLastError.clear();
  }
  void TearDown() override {
    // The run log lives outside the fixture, so it is emptied here rather than left for the next
    // test.
    ScriptRunState().ScriptRunLog.clear();
    test::MainWindowTest::TearDown();
  }

  template <class W>
  static W* Find(QWidget& form, const char* name) {
    return test::FindChild<W>(form, name);
  }

  test::FakeUi ui_;
  TBatchList items_;
};

TEST_F(JSConsoleTest, FiltersShowTheirControlsAndLogs) {
  TfrmJSConsole console(ui_, items_, SettingsStore().JSConsole(), nullptr);
  EXPECT_EQ(console.windowTitle(), QStringLiteral("JS Console"));
  auto* filter = Find<QComboBox>(console, "cbFilter");
  ASSERT_EQ(filter->count(), 4);
  EXPECT_EQ(filter->itemText(3), QStringLiteral("Filename match (regex)"));
  EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("log a\nlog b1\nlog b2\nlog c\n"));
  EXPECT_TRUE(Find<QLabel>(console, "lblMatch")->isHidden());

  filter->setCurrentIndex(1);
  EXPECT_FALSE(Find<QLineEdit>(console, "edtMatchNumber")->isHidden());
  EXPECT_TRUE(Find<QLineEdit>(console, "edtMatch")->isHidden());
  // The number counts items from 1, so 2 picks /p/b.jpg with its two log lines.
  Find<QLineEdit>(console, "edtMatchNumber")->setText(QStringLiteral("2"));
  // Called directly, so the view is rebuilt without waiting for the change timer.
  console.FilterChanged();
  EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("log b1\nlog b2\n"));

  filter->setCurrentIndex(3);
  auto* match = Find<QLineEdit>(console, "edtMatch");
  auto* description = Find<QLabel>(console, "lblDesc");
  EXPECT_FALSE(match->isHidden());
  EXPECT_TRUE(Find<QLineEdit>(console, "edtMatchNumber")->isHidden());
  // Fits /p/a.jpg and /p/b.jpg although the case differs. Their logs hold three lines, yet the
  // label says 2, because it counts items.
  match->setText(QStringLiteral("\\.JPG$"));
  console.FilterChanged();
  EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("log a\nlog b1\nlog b2\n"));
  EXPECT_EQ(description->text(), QStringLiteral("2 Matches"));

  // A bad expression shows its error and keeps the view; no message box.
  match->setText(QStringLiteral("[jpg"));
  console.FilterChanged();
  EXPECT_TRUE(description->text().startsWith(QStringLiteral("Regular expression error")));
  EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("log a\nlog b1\nlog b2\n"));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(JSConsoleTest, TypingRebuildsTheViewAfterAPause) {
  MutableConfig().JsConsoleFilterIndex = 2;
  TfrmJSConsole console(ui_, items_, SettingsStore().JSConsole(), nullptr);
  console.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
  auto* match = Find<QLineEdit>(console, "edtMatch");
  match->setFocus();
  QTest::keyClicks(match, QStringLiteral("c.t"));
  auto* timer = console.findChild<QTimer*>(QStringLiteral("timerChange"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  // The pattern is typed but the timer is still running, so nothing has been applied yet.
  EXPECT_EQ(console.Editor()->toPlainText(), QString());
  // The 5000 ms is only an upper limit; the wait ends once the timer stops.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 5000));
  EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("log c\n"));
  EXPECT_EQ(Find<QLabel>(console, "lblDesc")->text(), QStringLiteral("1 Matches"));
}

TEST_F(JSConsoleTest, RemembersTheFilterAcrossOpenings) {
  {
    TfrmJSConsole console(ui_, items_, SettingsStore().JSConsole(), nullptr);
    Find<QComboBox>(console, "cbFilter")->setCurrentIndex(1);
    Find<QLineEdit>(console, "edtMatchNumber")->setText(QStringLiteral("3"));
    // Filter 1 picks by number, yet the text pattern must survive the close as well.
    Find<QLineEdit>(console, "edtMatch")->setText(QStringLiteral("b.jpg"));
    console.reject();
    // As the console command does with what the console closed with.
    SettingsStore().SetJSConsole(console.Settings());
  }
  EXPECT_EQ(Config.JsConsoleFilterIndex, 1);
  EXPECT_EQ(Config.JsConsoleFilterMatchIndex, 3);
  EXPECT_EQ(Config.JsConsoleFilterMatch, "b.jpg");
  TfrmJSConsole again(ui_, items_, SettingsStore().JSConsole(), nullptr);
  // The configuration holds the number as an integer and the console's settings hold it as text,
  // so 3 comes back as "3".
  EXPECT_EQ(again.Settings(), (TJSConsoleSettings{1, "b.jpg", "3"}));
  EXPECT_EQ(again.Editor()->toPlainText(), QStringLiteral("log c\n"));
}

TEST_F(JSConsoleTest, TheFilterBoxSitsRightAfterItsLabel) {
  for (const int filter : {0, 2}) {
    SCOPED_TRACE(filter);
    MutableConfig().JsConsoleFilterIndex = filter;
    TfrmJSConsole console(ui_, items_, SettingsStore().JSConsole(), nullptr);
    console.resize(900, 480);
    console.show();
    QApplication::processEvents();
    auto* label = test::FindChild<QLabel>(console, "lblFilter");
    auto* box = test::FindChild<QComboBox>(console, "cbFilter");
    // Measured from the end of the text, not from the label's right edge: a label stretched by the
    // layout could touch the box and still leave a wide gap after its words.
    const int textEnd = label->x() + label->contentsRect().left() + label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_LE(box->x() - textEnd, 16);
  }
}

}  // namespace
}  // namespace vant
