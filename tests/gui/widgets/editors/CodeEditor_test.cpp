/*
 * Sends key presses, caret moves and option changes to a code editor and checks the text, bracket
 * marks, gutter and colours that result. The fixture puts a tab width into the shared
 * configuration, then sets up the editor that the tests work on. Tests load their text before
 * placing the caret, since positions count characters of the loaded text. The shortcut test builds
 * its own editor inside a shown window.
 */
#include "gui/widgets/editors/CodeEditor.h"

#include <gtest/gtest.h>

#include <QShortcut>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/core/JSHighlighter.h"

namespace vant {
namespace {

class CodeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The width has to be in the configuration before SetupEditor runs; the tab test relies on the
    // editor having 4.
    MutableConfig().ScriptEditorTabSize = 4;
    TAppGuiHelper::SetupEditor(&editor_);
  }
  // The configuration outlives the fixture, so a width of 4 left here would reach later tests.
  void TearDown() override { MutableConfig().ScriptEditorTabSize = 2; }

  // Puts the caret at `position`, selecting back to `anchor` when given.
  void Place(int position, int anchor = -1) {
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(anchor >= 0 ? anchor : position);
    if (anchor >= 0) cursor.setPosition(position, QTextCursor::KeepAnchor);
    // textCursor() hands out a copy, so nothing moves in the editor until the cursor is set back.
    // Place(7, 1) anchors at 1 and leaves the caret at 7.
    editor_.setTextCursor(cursor);
  }

  TCodeEditor editor_;
};

TEST_F(CodeEditorTest, TakenTextDropsLineEndSpacesAndNormalisesBreaks) {
  editor_.SetText(QStringLiteral("a  \r\n\tb\t\rc\n"));
  // "\r\n" and a lone "\r" each become one "\n", but the spaces and the tab at line ends stay in
  // the editor. Trimming happens when Text() or Lines() reads them, so switching it off brings
  // them back.
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("a  \n\tb\t\nc\n"));
  EXPECT_EQ(editor_.Text(), QStringLiteral("a\n\tb\nc\n"));
  EXPECT_EQ(editor_.Lines(), (QStringList{"a", "\tb", "c", ""}));

  TEditorOptions keep = editor_.Options();
  keep.TrimTrailingSpaces = false;
  editor_.ApplyEditorOptions(keep);
  EXPECT_EQ(editor_.Lines(), (QStringList{"a  ", "\tb\t", "c", ""}));

  editor_.SetLines({"x", "y "});
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("x\ny "));
}

TEST_F(CodeEditorTest, TabInsertsSpacesAndIndentsSelectedLines) {
  ASSERT_EQ(editor_.Options().TabWidth, 4);
  editor_.SetText(QStringLiteral("ab\ncd\n\nef"));
  // With the caret at column 1 and a width of 4, Tab adds three spaces to reach the next stop, not
  // four.
  Place(1);
  QTest::keyClick(&editor_, Qt::Key_Tab);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("a   b\ncd\n\nef"));

  // A selection from the middle of line 1 to the start of line 3 indents lines 1 and 2
  // (an empty line keeps no indentation); Shift+Tab takes it off again.
  editor_.SetText(QStringLiteral("ab\ncd\n\nef"));
  // Position 7 is just before the "e", so the selection touches the "ef" line without covering any
  // of it, and that line stays unindented.
  Place(7, 1);
  QTest::keyClick(&editor_, Qt::Key_Tab);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("    ab\n    cd\n\nef"));
  // characterCount() includes the closing paragraph separator, so one less is the last valid caret
  // position.
  Place(editor_.document()->characterCount() - 1, 0);
  QTest::keyClick(&editor_, Qt::Key_Backtab);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("ab\ncd\n\nef"));
  // One undo step brings the indentation back.
  editor_.undo();
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("    ab\n    cd\n\nef"));
}

TEST_F(CodeEditorTest, JavaScriptModeKeepsIndentationAndMatchesBrackets) {
  editor_.SetText(QStringLiteral("  if (a) {"));
  Place(10);
  QTest::keyClick(&editor_, Qt::Key_Return);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("  if (a) {\n"));

  editor_.SetJavaScriptMode(true);
  ASSERT_NE(editor_.Highlighter(), nullptr);
  editor_.SetText(QStringLiteral("  if ((a)) {"));
  Place(12);
  QTest::keyClick(&editor_, Qt::Key_Return);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("  if ((a)) {\n  "));

  // The caret before the outer "(" marks it and its partner, not the inner one.
  Place(5);
  // Counting from the "(" at 5, the one at 6 nests, the ")" at 8 closes that, and the ")" at 9 is
  // the partner.
  QList<int> marked;
  for (const QTextEdit::ExtraSelection& mark : editor_.extraSelections()) marked << mark.cursor.selectionStart();
  EXPECT_EQ(marked, (QList<int>{5, 9}));
  // An unmatched bracket is not marked.
  Place(11);
  EXPECT_TRUE(editor_.extraSelections().isEmpty());

  editor_.SetJavaScriptMode(false);
  EXPECT_EQ(editor_.Highlighter(), nullptr);
  Place(5);
  EXPECT_TRUE(editor_.extraSelections().isEmpty());
}

TEST_F(CodeEditorTest, GutterAndVisibleSpacesAreSwitches) {
  EXPECT_GT(editor_.GutterWidth(), 0);
  EXPECT_EQ(editor_.viewport()->x() - editor_.contentsRect().left(), editor_.GutterWidth());
  editor_.SetShowLineNumbers(false);
  EXPECT_EQ(editor_.GutterWidth(), 0);
  EXPECT_EQ(editor_.viewport()->x() - editor_.contentsRect().left(), 0);

  auto showsSpaces = [this] {
    return editor_.document()->defaultTextOption().flags().testFlag(QTextOption::ShowTabsAndSpaces);
  };
  EXPECT_FALSE(showsSpaces());
  editor_.SetShowSpaces(true);
  EXPECT_TRUE(showsSpaces());
  // Setting the editor up again (a new tab width) keeps the spaces visible.
  TAppGuiHelper::SetupEditor(&editor_);
  EXPECT_TRUE(showsSpaces());
}

TEST_F(CodeEditorTest, SyntaxColoursReachTheHighlighterInEitherOrder) {
  const TSyntaxColours dark = JavaScriptSyntaxColours(true);
  // No highlighter exists yet, so the editor has to keep these colours until JavaScript mode
  // creates one. The second call reaches a highlighter already in place.
  editor_.ApplySyntaxColours(dark);
  editor_.SetJavaScriptMode(true);
  EXPECT_EQ(editor_.Highlighter()->Colours().String, dark.String);
  const TSyntaxColours light = JavaScriptSyntaxColours(false);
  editor_.ApplySyntaxColours(light);
  EXPECT_EQ(editor_.Highlighter()->Colours().Comment, light.Comment);
}

TEST_F(CodeEditorTest, WindowShortcutsWinOverWordAndLineDeletion) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* editor = new TCodeEditor(&window);
  layout->addWidget(editor);
  int fired = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), &window);
  QObject::connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
  editor->SetText(QStringLiteral("one two"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  editor->setFocus();
  QTextCursor cursor = editor->textCursor();
  // Ctrl+Delete is also a text edit's own key for deleting to the end of a word. From position 0
  // that would visibly eat into "one", so unchanged text shows the window's shortcut took the key.
  cursor.setPosition(0);
  editor->setTextCursor(cursor);
  QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("one two"));
}

}  // namespace
}  // namespace vant
