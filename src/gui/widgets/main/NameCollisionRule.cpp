/*
 * Lets the user pick a name collision rule with its separator and pattern, showing just the text
 * fields the chosen rule uses. The caller passes in the rule list and current values through Fill,
 * then reads the choice back through the getters; the dialog itself stores nothing but its window
 * size. Fill, a change of the combo and each showing all end in RuleChanged, which derives the
 * fields' visibility from the combo's index.
 */
#include "gui/widgets/main/NameCollisionRule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "gui/core/ExceptionGuard.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TfrmNameCollisionRule::TfrmNameCollisionRule(IUi& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("frmNameCollisionRule"));
  setWindowTitle(tr("Name Collision Rule"));

  lblNameCollisionRule_ = Named(new QLabel(tr("Name Collision Rule:"), this), "lblNameCollisionRule");
  mnNameCollisionRule_ = Named(new QComboBox(this), "mnNameCollisionRule");
  lblNameCollisionRule_->setBuddy(mnNameCollisionRule_);
  lblNameCollisionRuleSeparator_ = Named(new QLabel(tr("Separator:"), this), "lblNameCollisionRuleSeparator");
  mnuNameCollisionRuleSeparator_ = Named(new QLineEdit(this), "mnuNameCollisionRuleSeparator");
  lblNameCollisionRuleSeparator_->setBuddy(mnuNameCollisionRuleSeparator_);
  lblNameCollisionRulePattern_ = Named(new QLabel(tr("Pattern:"), this), "lblNameCollisionRulePattern");
  mnuNameCollisionRulePattern_ = Named(new QLineEdit(this), "mnuNameCollisionRulePattern");
  lblNameCollisionRulePattern_->setBuddy(mnuNameCollisionRulePattern_);
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(1, 1);
  grid->addWidget(lblNameCollisionRule_, 0, 0);
  grid->addWidget(mnNameCollisionRule_, 0, 1);
  grid->addWidget(lblNameCollisionRuleSeparator_, 1, 0);
  grid->addWidget(mnuNameCollisionRuleSeparator_, 1, 1);
  grid->addWidget(lblNameCollisionRulePattern_, 2, 0);
  grid->addWidget(mnuNameCollisionRulePattern_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  connect(mnNameCollisionRule_, &QComboBox::currentIndexChanged, this, Guarded(ui_, [this] { RuleChanged(); }));
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  resize(380, 150);
  TAppGuiHelper::RestoreWindowSize(this);
}

// `rules` must be in the rule manager's order, since RuleChanged uses the combo's index to look up
// the rule there.
void TfrmNameCollisionRule::Fill(const QStringList& rules, int index, const QString& separator,
                                 const QString& pattern) {
  mnNameCollisionRule_->clear();
  mnNameCollisionRule_->addItems(rules);
  mnNameCollisionRule_->setCurrentIndex(index);
  mnuNameCollisionRuleSeparator_->setText(separator);
  mnuNameCollisionRulePattern_->setText(pattern);
  // The combo signals only when its index changes, so filling an empty combo with an empty list
  // signals nothing; this call settles the fields in that case too.
  RuleChanged();
}

// -1 when the combo is empty or has no selection. The two texts below come back even while their
// fields are hidden.
int TfrmNameCollisionRule::RuleIndex() const { return mnNameCollisionRule_->currentIndex(); }
QString TfrmNameCollisionRule::Separator() const { return mnuNameCollisionRuleSeparator_->text(); }
QString TfrmNameCollisionRule::Pattern() const { return mnuNameCollisionRulePattern_->text(); }

void TfrmNameCollisionRule::RuleChanged() {
  const int index = mnNameCollisionRule_->currentIndex();
  bool separator = false;
  bool pattern = false;
  // An index of -1, or one past the manager's rules, leaves both fields hidden.
  if (index >= 0 && static_cast<size_t>(index) < TNameCollisionRuleManager::kRuleCount) {
    const std::string_view id = manager_.GetRuleInfo(static_cast<size_t>(index)).Id;
    // "append_pattern" shows both fields, "newname" the pattern alone, "fail" and "ignore"
    // neither; a rule with another id shows just the separator.
    separator = id != "fail" && id != "ignore" && id != "newname";
    pattern = id == "append_pattern" || id == "newname";
  }
  lblNameCollisionRuleSeparator_->setVisible(separator);
  mnuNameCollisionRuleSeparator_->setVisible(separator);
  lblNameCollisionRulePattern_->setVisible(pattern);
  mnuNameCollisionRulePattern_->setVisible(pattern);
}

void TfrmNameCollisionRule::showEvent(QShowEvent* event) {
  RuleChanged();
  QDialog::showEvent(event);
}

// OK, Cancel and Escape all end here, so the size is kept even when the choice is dropped.
void TfrmNameCollisionRule::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
