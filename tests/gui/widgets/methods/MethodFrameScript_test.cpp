/*
 * Drives a script method's frame with synthetic keys and clicks and checks when edits reach the
 * method behind it. The fixture owns the method and its frame and counts the frame's change
 * signals, so a test can tell text that merely sits in the editor from text that was applied. Code
 * completion depends on the metadata keys registered at that moment, a shared registry that is
 * reset around each test. Modal script windows are answered by a timer queued before the window
 * opens.
 */
#include "gui/widgets/methods/MethodFrameScript.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/methods/MethodScript.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/JSScript.h"
#include "gui/widgets/editors/ScriptCompleter.h"
#include "metadata/MetaKeys.h"

namespace vant {
namespace {

class MethodFrameScriptTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    // The registry outlives a test, so it is reset here and again in TearDown: a key left behind
    // would change the number of completion entries checked below.
    ResetMetaKeyRegistry();
    method_.Script = "return item.name;";
    method_.PreScript = "var n = 0;";
    frame_ = std::make_unique<TMethodFrameScript>(ui_, nullptr);
    frame_->SetMethod(&method_);
    // Connected after SetMethod, so a signal sent while binding would not be counted and tests
    // start from zero changes.
    QObject::connect(frame_.get(), &TMethodFrame::Changed, [this] { ++changes_; });
    frame_->resize(420, 360);
    frame_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void TearDown() override {
    // The frame holds a pointer to method_, so it goes first, while the method and the base
    // fixture's setup still exist.
    frame_.reset();
    ResetMetaKeyRegistry();
    test::MainWindowTest::TearDown();
  }

  QPushButton* Apply() { return frame_->findChild<QPushButton*>(QStringLiteral("btnApply")); }
  TCodeEditor* Editor() { return frame_->Editor(); }
  // Types `text` at the end of an emptied editor.
  void TypeFresh(const QString& text) {
    // The text is emptied in one step but then typed key by key, because the completion list opens
    // on a typed dot.
    Editor()->setFocus();
    Editor()->SetText(QString());
    QTest::keyClicks(Editor(), text);
  }

  // Where the window system delivers keys: to the pop-up while it is open (it hands
  // what it does not use to the editor).
  QWidget* KeyTarget() {
    // Call this again for each batch of keys: accepting an entry or pressing Escape closes the
    // pop-up, and the next keys then belong to the editor.
    QWidget* popup = frame_->Completion()->Completer()->popup();
    return popup->isVisible() ? popup : static_cast<QWidget*>(Editor());
  }

  test::FakeUi ui_;
  TBatchMethodScript method_;
  // Declared after ui_ and method_, which it refers to, so it is also destroyed before them if
  // TearDown does not run to its end.
  std::unique_ptr<TMethodFrameScript> frame_;
  int changes_ = 0;
};

TEST_F(MethodFrameScriptTest, TypingEnablesApplyAndOnlyApplyChangesTheMethod) {
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("return item.name;"));
  EXPECT_FALSE(Apply()->isEnabled());
  EXPECT_EQ(frame_->findChild<QLabel*>(QStringLiteral("lblScriptTop"))->text(), QStringLiteral("function(index, item) {"));

  Editor()->setFocus();
  // Without this the blanks could land in front of the script instead of behind its semicolon.
  Editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Editor(), "  ");
  EXPECT_TRUE(Apply()->isEnabled());
  EXPECT_EQ(method_.Script, "return item.name;");
  EXPECT_EQ(changes_, 0);

  // The editor now holds two blanks before the line break and three after "// x". Apply strips
  // both runs, so trimming works per line and not just at the end of the script.
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "// x   ");
  QTest::mouseClick(Apply(), Qt::LeftButton);
  EXPECT_EQ(method_.Script, "return item.name;\n// x");  // trailing spaces trimmed
  EXPECT_EQ(changes_, 1);
  EXPECT_FALSE(Apply()->isEnabled());

  // The apply-to list reaches the method at once.
  frame_->findChild<QComboBox*>(QStringLiteral("cbApplyTo"))->setCurrentIndex(2);
  // The count goes from 1 to 2 although Apply was not pressed; only the script text waits for the
  // button.
  EXPECT_EQ(method_.ApplyTo, TApplyTo::NameAndExtension);
  EXPECT_EQ(changes_, 2);
}

TEST_F(MethodFrameScriptTest, DotOpensTheMembersOfTheWordBeforeIt) {
  // "Artist" can be written as a property name, while "Date Taken" has a space and must be offered
  // as a metadata() call. Both have to be registered before the dot is typed.
  RegisterKey("date taken", "Date Taken", {TMetaFileType::mftImage});
  RegisterKey("artist", "Artist", {TMetaFileType::mftAudio});
  TScriptCompleter* completion = frame_->Completion();
  EXPECT_EQ(completion->Completer()->objectName(), QStringLiteral("SynCompletion1"));

  TypeFresh(QStringLiteral("x = item."));
  ASSERT_TRUE(completion->IsOpen());
  const QStringList entries = completion->VisibleEntries();
  // Two of the 13 entries are the keys registered above, so the count depends on the reset in
  // SetUp.
  EXPECT_EQ(entries.size(), 13);
  EXPECT_EQ(entries.front(), QStringLiteral("errorcode: integer"));
  EXPECT_TRUE(entries.contains(QStringLiteral("Artist: string")));
  EXPECT_TRUE(entries.contains(QStringLiteral("metadata('Date Taken'): string")));

  // Typing narrows without regard to case; Return inserts the selected entry.
  QTest::keyClicks(KeyTarget(), QStringLiteral("NEWb"));
  EXPECT_EQ(completion->VisibleEntries(), QStringList{QStringLiteral("newBasename: string")});
  QTest::keyClick(KeyTarget(), Qt::Key_Return);
  EXPECT_FALSE(completion->IsOpen());
  // The typed "NEWb" is replaced, not extended, and the ": string" part of the entry is for
  // display and is not inserted.
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("x = item.newBasename"));

  // The metadata entry of a key that is no identifier inserts the call.
  TypeFresh(QStringLiteral("item."));
  QTest::keyClicks(KeyTarget(), QStringLiteral("met"));
  // Tab accepts the selected entry just as Return does above.
  QTest::keyClick(KeyTarget(), Qt::Key_Tab);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("item.metadata('Date Taken')"));

  // "App." is not "app.": nothing opens; Escape closes an open list.
  TypeFresh(QStringLiteral("App."));
  EXPECT_FALSE(completion->IsOpen());
  TypeFresh(QStringLiteral("app."));
  EXPECT_EQ(completion->VisibleEntries().size(), 8);
  QTest::keyClick(KeyTarget(), Qt::Key_Escape);
  EXPECT_FALSE(completion->IsOpen());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("app."));
}

TEST_F(MethodFrameScriptTest, CtrlSpaceOffersGlobalsAndInsertsASingleMatchAtOnce) {
  TypeFresh(QString());
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(frame_->Completion()->VisibleEntries(), (QStringList{"app: object", "item: object"}));
  QTest::keyClick(KeyTarget(), Qt::Key_Escape);
  EXPECT_FALSE(frame_->Completion()->IsOpen());

  TypeFresh(QStringLiteral("return app.parse + 1"));
  // textCursor() returns a copy, so moving it has no effect until setTextCursor hands it back.
  QTextCursor caret = Editor()->textCursor();
  // "return " takes 7 characters, "app." 4 and "parse" 5, which gives 16. The text behind the
  // caret, " + 1", must survive the insertion.
  caret.setPosition(16);  // after "parse"
  Editor()->setTextCursor(caret);
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_FALSE(frame_->Completion()->IsOpen());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("return app.parseTags() + 1"));
}

TEST_F(MethodFrameScriptTest, ScriptMethodsGetThisFrame) {
  std::unique_ptr<TBatchMethod> method = BatchMethods().Create("script");
  // With no parent given, the unique_ptr is the sole owner. It is declared after the method, so
  // the frame is destroyed first.
  std::unique_ptr<TMethodFrame> frame(CreateFrameForMethod(*method, ui_, nullptr));
  EXPECT_NE(qobject_cast<TMethodFrameScript*>(frame.get()), nullptr);
  EXPECT_EQ(TAppGuiHelper::HelpKeyword(frame.get()), "method_script");
  EXPECT_EQ(qobject_cast<TMethodFrameScript*>(frame.get())->Editor()->toPlainText(),
            QStringLiteral("return item.newBasename;"));
}

// Answers the next modal script window: `accept` presses its button after putting
// `text` in, otherwise the window is closed without it.
void AnswerScriptWindow(const QString& text, bool accept, QString* shownText = nullptr) {
  QTimer::singleShot(0, [=] {
    auto* window = qobject_cast<TfrmJSScript*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    if (shownText) *shownText = window->Editor()->toPlainText();
    // The text is put in even when the window is then dismissed, so the refusing case proves that
    // an edit is discarded.
    window->SetText(text);
    if (accept) {
      window->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    } else {
      window->close();
    }
  });
}

TEST_F(MethodFrameScriptTest, ScriptWindowsChangeScriptsOnlyThroughTheirButton) {
  QString shown;
  AnswerScriptWindow(QStringLiteral("var n = 5;"), false, &shown);
  frame_->EditPreScript();
  EXPECT_EQ(shown, QStringLiteral("var n = 0;"));
  EXPECT_EQ(method_.PreScript, "var n = 0;");
  EXPECT_EQ(method_.Script, "return item.name;");
  EXPECT_EQ(changes_, 0);

  // The two trailing blanks are trimmed here too, as they are by Apply.
  AnswerScriptWindow(QStringLiteral("var n = 5;  "), true);
  frame_->EditPreScript();
  EXPECT_EQ(method_.PreScript, "var n = 5;");
  EXPECT_EQ(changes_, 1);

  AnswerScriptWindow(QStringLiteral("return 'w';"), true, &shown);
  frame_->EditInWindow();
  EXPECT_EQ(shown, QStringLiteral("return item.name;"));
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("return 'w';"));
  EXPECT_EQ(method_.Script, "return 'w';");
  EXPECT_EQ(changes_, 2);
  // The window writes to the method directly and refreshes the editor, so nothing is left to
  // apply.
  EXPECT_FALSE(Apply()->isEnabled());
}

}  // namespace
}  // namespace vant
