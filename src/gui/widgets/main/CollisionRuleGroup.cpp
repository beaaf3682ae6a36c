/*
 * Builds a column with a caption, a rule box and a row of separator and pattern edits, and keeps
 * it in step with a logic object that holds the actual choice. A rule picked in the box or taken
 * from the dialog goes to the logic first, then ShowRule reads everything back from it, and
 * RuleEdited is emitted last, so listeners find the new state. Typing in an edit takes the short
 * way, from logic to signal without a redraw. The constructor fills the box but does not call
 * ShowRule, so the current rule appears only once the owner calls it.
 */
#include "gui/widgets/main/CollisionRuleGroup.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>

#include "gui/core/CollisionRuleGroupLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/NameCollisionRule.h"

namespace vant {

TCollisionRuleGroup::TCollisionRuleGroup(IUi& ui, TCollisionRuleGroupLogic& logic, QWidget* window, QWidget* parent)
    : QWidget(parent), ui_(ui), logic_(logic), window_(window) {
  setObjectName(QStringLiteral("pnlMenuNameCollisionRule"));
  tbSmallMenuNameCollision_ = Named(new QAction(tr("Name collision rule"), window), "tbSmallMenuNameCollision");
  tbSmallMenuNameCollision_->setToolTip(tbSmallMenuNameCollision_->text());
  // Routed through the guard like the other handlers, so an exception from the dialog does not
  // travel through Qt's signal code.
  connect(tbSmallMenuNameCollision_, &QAction::triggered, this, Guarded(ui_, [this] { ChooseInDialog(); }));

  auto* rule = new QVBoxLayout(this);
  rule->setContentsMargins(0, 0, 0, 0);
  rule->setSpacing(2);
  // Alt+C takes the focus to the box (the menu bar's keys).
  caption_ = Named(new QLabel(MnemonicRichText(tr("Name &collision rule")), this), "lblToolbarNameCollisionRule");
  caption_->setTextFormat(Qt::RichText);
  rule->addWidget(caption_);
  mnNameCollisionRule_ = Named(new QComboBox(this), "mnNameCollisionRule");
  NameAfterCaption(mnNameCollisionRule_, tr("Name &collision rule"));
  // The longest rule's caption would set the list area's smallest width: the box
  // narrows with the window (its list still opens wide enough) and widens up to the
  // group's limit when there is room.
  mnNameCollisionRule_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Room for about eight characters is the least the box asks for, however long the captions are.
  mnNameCollisionRule_->setMinimumContentsLength(8);
  setMaximumWidth(200);
  // The items keep the order of Captions(), so an item's index in the box is the index the logic
  // takes in Select and returns from CurrentIndex.
  for (const std::string& text : logic_.Captions()) mnNameCollisionRule_->addItem(ToQString(text));
  // The activated signal comes only from the user's choice, not from setCurrentIndex, so ShowRule
  // can set the box in here without starting another round.
  connect(mnNameCollisionRule_, &QComboBox::activated, this, Guarded(ui_, [this](int index) {
            logic_.Select(index);
            ShowRule();
            emit RuleEdited();
          }));
  rule->addWidget(mnNameCollisionRule_);
  // The separator and the pattern of the rules that use them; the manager holds both
  // and hands them to the rule before every run.
  auto* ruleEdits = new QHBoxLayout;
  ruleEdits->setContentsMargins(0, 0, 0, 0);
  lblNameCollisionRuleSeparator_ = Named(new QLabel(tr("Separator:"), this), "lblNameCollisionRuleSeparator");
  mnuNameCollisionRuleSeparator_ = Named(new QLineEdit(this), "mnuNameCollisionRuleSeparator");
  mnuNameCollisionRuleSeparator_->setMaximumWidth(60);
  // The textEdited signal is silent for setText, so ShowRule filling the edits does not count as
  // an edit. The handler leaves ShowRule out: setting the text again would move the cursor to the
  // end while the user types.
  connect(mnuNameCollisionRuleSeparator_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            logic_.SetSeparator(ToUtf8(text));
            emit RuleEdited();
          }));
  lblNameCollisionRulePattern_ = Named(new QLabel(tr("Pattern:"), this), "lblNameCollisionRulePattern");
  mnuNameCollisionRulePattern_ = Named(new QLineEdit(this), "mnuNameCollisionRulePattern");
  NameByLabel(lblNameCollisionRuleSeparator_, mnuNameCollisionRuleSeparator_);
  NameByLabel(lblNameCollisionRulePattern_, mnuNameCollisionRulePattern_);
  connect(mnuNameCollisionRulePattern_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            logic_.SetPattern(ToUtf8(text));
            emit RuleEdited();
          }));
  ruleEdits->addWidget(lblNameCollisionRuleSeparator_);
  ruleEdits->addWidget(mnuNameCollisionRuleSeparator_);
  ruleEdits->addWidget(lblNameCollisionRulePattern_);
  // The stretch of 1 gives the pattern edit the row's spare width; the separator edit stays within
  // its 60 pixels.
  ruleEdits->addWidget(mnuNameCollisionRulePattern_, 1);
  // Hidden until a rule that uses them is chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{lblNameCollisionRuleSeparator_, mnuNameCollisionRuleSeparator_,
                                                    lblNameCollisionRulePattern_, mnuNameCollisionRulePattern_}) {
    w->hide();
  }
  rule->addLayout(ruleEdits);
  // Takes up spare height below the controls, so they stay together at the top.
  rule->addStretch(1);
}

// Copies the logic's state into the widgets and emits nothing, so the caller announces the change
// where there is one.
void TCollisionRuleGroup::ShowRule() {
  mnNameCollisionRule_->setCurrentIndex(logic_.CurrentIndex());
  const bool separator = logic_.SeparatorShown();
  const bool pattern = logic_.PatternShown();
  lblNameCollisionRuleSeparator_->setVisible(separator);
  mnuNameCollisionRuleSeparator_->setVisible(separator);
  lblNameCollisionRulePattern_->setVisible(pattern);
  mnuNameCollisionRulePattern_->setVisible(pattern);
  // Both texts are set even while their edits are hidden, because ChooseInDialog reads them from
  // the edits to fill the dialog.
  mnuNameCollisionRuleSeparator_->setText(ToQString(logic_.Separator()));
  mnuNameCollisionRulePattern_->setText(ToQString(logic_.Pattern()));
}

// The dialog starts from what the widgets show, not from the logic, so ShowRule must have run for
// it to open on the current rule.
void TCollisionRuleGroup::ChooseInDialog() {
  QStringList rules;
  for (int i = 0; i < mnNameCollisionRule_->count(); ++i) rules << mnNameCollisionRule_->itemText(i);
  TfrmNameCollisionRule dialog(ui_, window_);
  dialog.Fill(rules, mnNameCollisionRule_->currentIndex(), mnuNameCollisionRuleSeparator_->text(),
              mnuNameCollisionRulePattern_->text());
  if (dialog.exec() != QDialog::Accepted) return;
  // When the logic returns false for the answer, the group stays as it was and no signal goes out.
  if (!logic_.TakeDialogAnswer(dialog.RuleIndex(), ToUtf8(dialog.Separator()), ToUtf8(dialog.Pattern()))) return;
  // The box, the edits and their visibility follow the new rule and the manager.
  ShowRule();
  emit RuleEdited();
}

}  // namespace vant
