// The condition dialog, from a frame's "{if}" button in the main window, and the
// name-collision rule dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/NameCollisionRule.h"
#include "gui/widgets/main/ShownMainWindow.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/methods/BatchMethodCondition.h"
#include "gui/widgets/methods/MethodAccordion.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// The widget class has to be named at the call, as in Find<QLabel>(dialog, "x"), because it
// appears only in the return type and cannot be deduced from the arguments.
template <class W>
W* Find(const QWidget& form, const char* name) {
  return test::FindChild<W>(form, name);
}

// Puts a single "replace" method into the list of a shown main window, so that accordion row 0 is
// its row. The tests change the condition through the dialog and then compare method_, the row's
// look and the preview requests.
class ConditionDialog : public test::ShownMainWindowTest {
 protected:
  // The base class goes first, because window_ is used right after it. The spy is attached last,
  // so a preview requested by adding the method is not counted.
  void SetUp() override {
    test::ShownMainWindowTest::SetUp();
    TMethodList& list = window_->Controller().MethodList();
    method_ = &list.Method(list.AddMethod(*BatchMethods().Find("replace"), true));
    previews_ = std::make_unique<QSignalSpy>(&list, &TMethodList::PreviewRequested);
  }
  // The spy watches the window's method list, so it is dropped before the base class tears down
  // its own part.
  void TearDown() override {
    previews_.reset();
    test::ShownMainWindowTest::TearDown();
  }

  TMethodUI& Row() const { return window_->MethodAccordion().Row(0); }
  QToolButton* ConditionButton() const { return Find<QToolButton>(*Row().OptionsFrame(), "btnCondition"); }

  // Clicks "{if}" and lets `answer` work the dialog once it is up.
  void RunDialog(const std::function<void(TfrmBatchMethodCondition&)>& answer) {
    // Stays false if the click opens no dialog or one of another class.
    bool seen = false;
    // Queued before the click, because the click does not return while the modal dialog is up; the
    // dialog's own event loop fires the timer. For the same reason `answer` has to close the
    // dialog.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfrmBatchMethodCondition*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves only this lambda, not the test, so `seen` stays false and the check
      // after the click fails as well.
      ASSERT_NE(dialog, nullptr);
      seen = true;
      answer(*dialog);
    });
    ConditionButton()->click();
    // Without this check, a button that opens nothing would skip the expectations inside `answer`
    // unnoticed.
    EXPECT_TRUE(seen);
  }

  // The method entry of methods.vant as the window saves it when it closes.
  TJson SavedMethod() const {
    // Closes the window, so a test calls this as its last step.
    window_->close();
    return TJson::parse(test::ReadFile(GetAppPath(apMethodsVant)))["methods"][0];
  }

  // Refers to the method held in the window's list; the fixture does not own it.
  TBatchMethod* method_ = nullptr;
  std::unique_ptr<QSignalSpy> previews_;
};

// Switches the condition on and types a pattern before cancelling. The edits must stay in the
// dialog: the method keeps its inactive, empty condition and the button stays unchecked.
TEST_F(ConditionDialog, CancelChangesNothingAndStartsNoPreview) {
  RunDialog([](TfrmBatchMethodCondition& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Condition"));
    // Inactive: the fields are greyed.
    EXPECT_FALSE(Find<QComboBox>(dialog, "cbField")->isEnabled());
    Find<QCheckBox>(dialog, "chkActive")->click();
    EXPECT_TRUE(Find<QComboBox>(dialog, "cbField")->isEnabled());
    Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("jpg"));
    Find<QPushButton>(dialog, "btnCancel")->click();
  });
  EXPECT_FALSE(method_->Condition.Active());
  EXPECT_EQ(method_->Condition.Pattern(), "");
  EXPECT_EQ(previews_->count(), 0);
  EXPECT_FALSE(ConditionButton()->isChecked());
}

TEST_F(ConditionDialog, AnActiveConditionIsStoredAndShown) {
  RunDialog([](TfrmBatchMethodCondition& dialog) {
    Find<QCheckBox>(dialog, "chkActive")->click();
    // The index is what gets chosen; the caption check after it catches a reordered list before a
    // wrong field is stored.
    Find<QComboBox>(dialog, "cbField")->setCurrentIndex(2);
    EXPECT_EQ(Find<QComboBox>(dialog, "cbField")->currentText(), QStringLiteral("Extension"));
    Find<QComboBox>(dialog, "cbMatch")->setCurrentIndex(3);
    EXPECT_EQ(Find<QComboBox>(dialog, "cbMatch")->currentText(), QStringLiteral("Equals"));
    Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("jpg"));
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  // Three fields and the check box were changed, yet OK asks for one preview only.
  EXPECT_EQ(previews_->count(), 1);
  EXPECT_TRUE(ConditionButton()->isChecked());
  EXPECT_TRUE(ConditionButton()->font().bold());
  EXPECT_TRUE(Row().HeaderFrame()->TitleFont().italic());
  // Field index 2, "Extension", is saved as "ext", and match index 3, "Equals", as "equals".
  EXPECT_EQ(SavedMethod()["condition"],
            TJson::parse(R"({"pattern":"jpg","field":"ext","match":"equals","notmatching":false,"active":true})"));
}

TEST_F(ConditionDialog, SwitchedOffTheValuesStayButTheConditionGoes) {
  // The condition is set on the method directly, past the dialog, so the frame has to be bound
  // again with SetMethod before its button shows it.
  method_->Condition.Field = TConditionField::Path;
  method_->Condition.SetPattern("photos");
  method_->Condition.SetActive(true);
  Row().OptionsFrame()->SetMethod(method_);
  EXPECT_TRUE(ConditionButton()->isChecked());
  RunDialog([](TfrmBatchMethodCondition& dialog) {
    EXPECT_EQ(Find<QLineEdit>(dialog, "edtPattern")->text(), QStringLiteral("photos"));
    Find<QCheckBox>(dialog, "chkActive")->click();
    EXPECT_FALSE(Find<QLineEdit>(dialog, "edtPattern")->isEnabled());
    // Switching off greys the field without clearing it, so the old pattern can be switched on
    // again later.
    EXPECT_EQ(Find<QLineEdit>(dialog, "edtPattern")->text(), QStringLiteral("photos"));
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  EXPECT_FALSE(method_->Condition.Active());
  EXPECT_EQ(method_->Condition.Pattern(), "photos");
  EXPECT_EQ(method_->Condition.Field, TConditionField::Path);
  EXPECT_FALSE(ConditionButton()->isChecked());
  EXPECT_FALSE(ConditionButton()->font().bold());
  EXPECT_FALSE(Row().HeaderFrame()->TitleFont().italic());
  // The method in memory keeps "photos" and Path, but an inactive condition is left out of the
  // file altogether.
  EXPECT_FALSE(SavedMethod().contains("condition"));
}

TEST_F(ConditionDialog, ABrokenExpressionIsRefusedWithTheEnginesMessage) {
  RunDialog([this](TfrmBatchMethodCondition& dialog) {
    Find<QCheckBox>(dialog, "chkActive")->click();
    // Entry 4 is the regular expression match, as the stored match type confirms at the end.
    Find<QComboBox>(dialog, "cbMatch")->setCurrentIndex(4);
    // The group is never closed, so the expression does not compile.
    Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("(jpg"));
    Find<QPushButton>(dialog, "btnOK")->click();
    // OK with a broken expression reports the error and leaves the dialog open for correction.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
    EXPECT_EQ(ui_.Messages[0].Text, dialog.Check());
    // Two empty texts would also be equal, so the comparison above needs this check.
    EXPECT_FALSE(dialog.Check().empty());
    // The same expression is fine while the condition is off, and a good one is
    // taken.
    Find<QLineEdit>(dialog, "edtPattern")->setText(QStringLiteral("(jpg)"));
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  // Still the one message from the first OK; the corrected expression added none.
  EXPECT_EQ(ui_.Messages.size(), 1u);
  EXPECT_TRUE(method_->Condition.Active());
  EXPECT_EQ(method_->Condition.MatchType(), TConditionMatchType::Regex);
  EXPECT_EQ(method_->Condition.Pattern(), "(jpg)");
}

TEST(NameCollisionRuleDialog, SeparatorAndPatternFollowTheRule) {
  test::FakeUi ui;
  TfrmNameCollisionRule dialog(ui, nullptr);
  QStringList rules;
  TNameCollisionRuleManager manager;
  for (const std::string& caption : manager.GetCaptions()) rules.append(QString::fromStdString(caption));
  dialog.Fill(rules, 0, QStringLiteral("-"), QStringLiteral("<Inc Nr:1>"));
  // A child widget reports isVisible() as false while its window is hidden, so the dialog must be
  // shown before the checks below.
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Name Collision Rule"));
  auto* list = Find<QComboBox>(dialog, "mnNameCollisionRule");
  auto* separator = Find<QLineEdit>(dialog, "mnuNameCollisionRuleSeparator");
  auto* pattern = Find<QLineEdit>(dialog, "mnuNameCollisionRulePattern");
  // Which inputs each rule needs. A field and its label must appear and vanish together.
  const struct {
    const char* Rule;
    bool Separator;
    bool Pattern;
  } cases[] = {
      {"Fail", false, false},         {"Ignore", false, false},
      {"Append number", true, false}, {"Append image sub second", true, false},
      {"Append pattern", true, true}, {"New name", false, true},
  };
  for (const auto& c : cases) {
    list->setCurrentText(QString::fromUtf8(c.Rule));
    // Selecting a caption that the list lacks can leave the previous rule in place, so the
    // selection is confirmed before visibility is judged.
    ASSERT_EQ(list->currentText(), QString::fromUtf8(c.Rule));
    EXPECT_EQ(separator->isVisible(), c.Separator) << c.Rule;
    EXPECT_EQ(Find<QLabel>(dialog, "lblNameCollisionRuleSeparator")->isVisible(), c.Separator) << c.Rule;
    EXPECT_EQ(pattern->isVisible(), c.Pattern) << c.Rule;
    EXPECT_EQ(Find<QLabel>(dialog, "lblNameCollisionRulePattern")->isVisible(), c.Pattern) << c.Rule;
  }
  list->setCurrentIndex(4);
  separator->setText(QStringLiteral("+"));
  Find<QPushButton>(dialog, "btnOK")->click();
  // The dialog was opened with show(), not exec(), so the outcome is read from result().
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.RuleIndex(), 4);
  EXPECT_EQ(dialog.Separator(), QStringLiteral("+"));
  // Untouched since Fill, the pattern comes back as it was handed in.
  EXPECT_EQ(dialog.Pattern(), QStringLiteral("<Inc Nr:1>"));
}

}  // namespace
}  // namespace vant
