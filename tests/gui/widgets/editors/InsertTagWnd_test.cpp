/*
 * Opens the tag dialog on a line edit, on a text editor's selection or on a bare value, and checks
 * what it shows and what it hands back. Each test binds the target first, shows the dialog, works
 * its widgets and then clicks OK or Cancel where the outcome matters. OK carries the value and the
 * regular expression choice back to the bound widgets, while Cancel leaves them as they were.
 * Targets are declared before the dialog that points to them, so they are destroyed after it.
 */
#include "gui/widgets/editors/InsertTagWnd.h"
#include "core/items/settings/MutableConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "core/items/list/StatusCodes.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/Theme.h"
#include "gui/widgets/editors/InsertTag.h"

namespace vant {
namespace {

class InsertTagWnd : public test::MainWindowTest {
 protected:
  void SetUp() override {
    // The override replaces the base fixture's SetUp, which therefore has to be called here. The
    // status texts are loaded for each test because the validation test compares literal wording.
    MainWindowTest::SetUp();
    LoadDefaultStatusTexts();
  }
  // Callers use the result without a null check, so the class and the name must both match a
  // widget of the dialog.
  template <class W>
  static W* Find(QWidget& dialog, const char* name) {
    return test::FindChild<W>(dialog, name);
  }
  static void ClickOK(QWidget& dialog) { Find<QPushButton>(dialog, "btnOK")->click(); }

  test::FakeUi ui_;
};

// Opening a value and confirming it untouched must give back the same text. "0" and "1000" lie
// just outside the numeric range, so they open as patterns and return as "0" and "1000" instead of
// being pulled to the nearest allowed number.
TEST_F(InsertTagWnd, NumbersFrom1To999OpenAsNumbersEverythingElseVerbatim) {
  const struct {
    const char* Value;
    bool Numeric;
  } cases[] = {{"3", true}, {"999", true}, {"0", false}, {"1000", false}, {"-2", false}, {"<Word:1>", false}};
  for (const auto& c : cases) {
    QLineEdit edit(QString::fromUtf8(c.Value));
    TInsertTagWnd dialog(ui_, nullptr);
    dialog.SetTarget(&edit, true);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text field value"));
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rbNumericValue")->isVisible());
    EXPECT_EQ(Find<QRadioButton>(dialog, "rbNumericValue")->isChecked(), c.Numeric) << c.Value;
    EXPECT_EQ(Find<QRadioButton>(dialog, "rbPattern")->isChecked(), !c.Numeric) << c.Value;
    // The two panels are enabled in turn, so the input that is not chosen cannot be edited.
    EXPECT_EQ(Find<QWidget>(dialog, "pnlPattern")->isEnabled(), !c.Numeric);
    EXPECT_EQ(Find<QWidget>(dialog, "pnlNumericValue")->isEnabled(), c.Numeric);
    if (c.Numeric) {
      EXPECT_EQ(Find<QSpinBox>(dialog, "edtNumericValue")->text(), QString::fromUtf8(c.Value));
    } else {
      EXPECT_EQ(Find<QLineEdit>(dialog, "edtPattern")->text(), QString::fromUtf8(c.Value));
    }
    ClickOK(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.Value)) << c.Value;
  }
}

TEST_F(InsertTagWnd, ChoosingANumberOrAPattern) {
  QLineEdit edit(QStringLiteral("3"));
  TInsertTagWnd dialog(ui_, nullptr);
  dialog.SetTarget(&edit, true);
  dialog.show();
  Find<QSpinBox>(dialog, "edtNumericValue")->setValue(42);
  ClickOK(dialog);
  EXPECT_EQ(edit.text(), QStringLiteral("42"));

  // Without numeric values the choice is hidden and a number is a pattern.
  TInsertTagWnd text(ui_, nullptr);
  // The edit holds "42" from the first dialog, which would open as a number if the second argument
  // were true.
  text.SetTarget(&edit, false);
  text.show();
  EXPECT_FALSE(Find<QRadioButton>(text, "rbNumericValue")->isVisible());
  EXPECT_TRUE(Find<QRadioButton>(text, "rbPattern")->isChecked());
  auto* pattern = Find<QLineEdit>(text, "edtPattern");
  EXPECT_EQ(pattern->text(), QStringLiteral("42"));
  // The embedded palette writes into the pattern edit.
  pattern->setCursorPosition(0);
  // The text goes in at the caret, just moved to 0, so the tag lands in front of "42".
  text.Palette()->InsertText("<Name>");
  ClickOK(text);
  EXPECT_EQ(edit.text(), QStringLiteral("<Name>42"));
}

TEST_F(InsertTagWnd, StatusShowsTagAndExpressionErrorsAndOKStillWritesBack) {
  QLineEdit edit;
  QCheckBox regex;
  regex.setChecked(true);
  TInsertTagWnd dialog(ui_, nullptr);
  dialog.SetTarget(&edit, false);
  // Binding the outside check box is what makes the dialog offer the choice. Its ticked state is
  // taken over here, and OK later writes the dialog's state back to it.
  dialog.SetRegexCheckBox(&regex);
  dialog.show();
  auto* check = Find<QCheckBox>(dialog, "chkUseRegularExpressions");
  auto* status = Find<QLabel>(dialog, "lblStatus");
  auto* pattern = Find<QLineEdit>(dialog, "edtPattern");
  auto* timer = dialog.findChild<QTimer*>(QStringLiteral("ValidationTimer"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(check->isVisible());
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(Find<QWidget>(dialog, "pnlRegExDescription")->isVisible());

  // Typing restarts the check; it runs when the typing pauses.
  QTest::keyClicks(pattern, QStringLiteral("<Inc Nr"));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 250);
  // Calling the check directly avoids waiting out the 250 ms and makes the status match the text
  // typed so far.
  dialog.Validate();
  EXPECT_EQ(status->text(), QStringLiteral("* Invalid tag"));

  pattern->setText(QStringLiteral("("));
  dialog.Validate();
  EXPECT_EQ(status->text(), QStringLiteral(" * Error at 1: missing closing parenthesis"));
  // Compared with the theme's own error colour, so the test holds whichever theme is active.
  EXPECT_EQ(status->palette().color(QPalette::WindowText), ThemeColours().ErrorText);

  // Without regular expressions the same text is fine; the table goes away.
  check->setChecked(false);
  EXPECT_FALSE(Find<QWidget>(dialog, "pnlRegExDescription")->isVisible());
  dialog.Validate();
  EXPECT_EQ(status->text(), QString());
  // The text is still "(", so the error coming back shows that the tick alone decides whether it
  // is checked as an expression.
  check->setChecked(true);
  dialog.Validate();
  EXPECT_FALSE(status->text().isEmpty());

  // The status only informs: OK writes the value as typed and the choice back.
  check->setChecked(false);
  pattern->setText(QStringLiteral("<Inc Nr"));
  ClickOK(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(edit.text(), QStringLiteral("<Inc Nr"));
  EXPECT_FALSE(regex.isChecked());
}

// SetRegexCheckBox and SetUseRegex are not called here, so the dialog has no choice to offer. An
// unclosed "(" then counts as plain text and raises no error.
TEST_F(InsertTagWnd, WithoutRegexChoiceTheCheckBoxAndTableAreHidden) {
  QLineEdit edit(QStringLiteral("("));
  TInsertTagWnd dialog(ui_, nullptr);
  dialog.SetTarget(&edit, true);
  dialog.show();
  EXPECT_FALSE(Find<QCheckBox>(dialog, "chkUseRegularExpressions")->isVisible());
  EXPECT_FALSE(Find<QWidget>(dialog, "pnlRegExDescription")->isVisible());
  dialog.Validate();
  EXPECT_EQ(Find<QLabel>(dialog, "lblStatus")->text(), QString());
  EXPECT_FALSE(dialog.UseRegularExpressions());
}

TEST_F(InsertTagWnd, AValueAndAFlagWithoutWidgets) {
  TInsertTagWnd dialog(ui_, nullptr);
  dialog.setWindowTitle(QStringLiteral("Mark by pattern..."));
  dialog.SetValue(QString(), false);
  // Passing false still makes the check box visible: the call itself offers the choice, and the
  // argument only sets the tick. With no widgets bound, the caller reads Value() and
  // UseRegularExpressions() after OK.
  dialog.SetUseRegex(false);
  dialog.show();
  auto* check = Find<QCheckBox>(dialog, "chkUseRegularExpressions");
  EXPECT_TRUE(check->isVisible());
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mark by pattern..."));
  Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("^IMG_\\d+"));
  check->setChecked(true);
  ClickOK(dialog);
  EXPECT_EQ(dialog.Value(), QStringLiteral("^IMG_\\d+"));
  EXPECT_TRUE(dialog.UseRegularExpressions());
}

TEST_F(InsertTagWnd, AnEditorsSelectionIsReplaced) {
  QPlainTextEdit editor(QStringLiteral("one two three"));
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(4);
  cursor.setPosition(7, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
  TInsertTagWnd dialog(ui_, nullptr);
  // Positions 4 to 7 cover "two", which becomes the dialog's starting pattern. OK replaces just
  // that range, so the editor's selection has to stay in place while the dialog is open.
  dialog.SetTargetEditor(&editor);
  dialog.show();
  EXPECT_FALSE(Find<QRadioButton>(dialog, "rbNumericValue")->isVisible());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "chkUseRegularExpressions")->isVisible());
  auto* pattern = Find<QLineEdit>(dialog, "edtPattern");
  EXPECT_EQ(pattern->text(), QStringLiteral("two"));
  pattern->setText(QStringLiteral("<Name>"));
  ClickOK(dialog);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("one <Name> three"));
}

TEST_F(InsertTagWnd, CancelChangesNothingAndF1OpensThePalettesPage) {
  QLineEdit edit(QStringLiteral("<Name>"));
  QCheckBox regex;
  TInsertTagWnd dialog(ui_, nullptr);
  dialog.SetTarget(&edit, false);
  dialog.SetRegexCheckBox(&regex);
  dialog.show();
  // The key press below is meant for the dialog, so it has to be the active window first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // F1 follows the page that the palette shows at that moment, here the time page and its
  // "tags_datetime" help.
  dialog.Palette()->SetActivePage(tpTime);
  QTest::keyClick(&dialog, Qt::Key_F1);
  EXPECT_EQ(ui_.OpenedUrls, (std::vector<std::string>{HelpPageUrl("tags_datetime")}));
  // Both the pattern and the tick are changed before Cancel, so the checks below would notice
  // either one being written back.
  Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("x"));
  Find<QCheckBox>(dialog, "chkUseRegularExpressions")->setChecked(true);
  Find<QPushButton>(dialog, "btnCancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(edit.text(), QStringLiteral("<Name>"));
  EXPECT_FALSE(regex.isChecked());
  // Closing stored the dialog's size.
  EXPECT_GT(MutableConfig().GetWindowSize("InsertTagWnd").Width, 0);
}

}  // namespace
}  // namespace vant
