/*
 * Lets the user edit a batch method's condition in a modal form and writes to the method only
 * after OK. Execute drives the sequence: the constructor builds the controls, Fill loads them,
 * OkClicked lets the dialog close only if Check finds no problem, and Store writes the result. The
 * combo boxes hold no data besides their texts; their row numbers are cast to and from the
 * condition's enums. The order of the rows is therefore part of the contract between the
 * constructor, Fill, Check and Store.
 */
#include "gui/widgets/methods/BatchMethodCondition.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/items/system/Lang.h"
#include "core/methods/BatchMethod.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "platform/RegExpr.h"

namespace vant {

TfrmBatchMethodCondition::TfrmBatchMethodCondition(IUi& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("frmBatchMethodCondition"));
  setWindowTitle(tr("Condition"));
  TAppGuiHelper::SetHelpKeyword(this, "batchmethod_condition");

  lblInfo_ = Named(new QLabel(tr("Any item not matching the condition below will be ignored. Comparison is case "
                                 "insensitive. "),
                              this),
                   "lblInfo");
  lblInfo_->setWordWrap(true);
  chkActive_ = Named(new QCheckBox(tr("Apply condition"), this), "chkActive");
  lblField_ = Named(new QLabel(tr("Field:"), this), "lblField");
  cbField_ = Named(new QComboBox(this), "cbField");
  // Row order must follow TConditionField, as Fill and Store cast between the two. A new field
  // needs its text at the matching position.
  for (const char* text : {"txtname", "txtnewname", "txtextension", "txtnewextension", "txtpath"}) {
    cbField_->addItem(ToQString(TLang::Text(text)));
  }
  lblField_->setBuddy(cbField_);
  cbMatch_ = Named(new QComboBox(this), "cbMatch");
  // It has no label of its own: it says how the field is compared with the pattern.
  cbMatch_->setAccessibleName(tr("Comparison"));
  // Same rule for TConditionMatchType. Check also relies on it: it recognises the
  // regular-expression row by comparing the row number with the Regex value.
  for (const char* text : {"txtcontains", "txtstartswith", "txtendswith", "txtequals", "txtregularexpression"}) {
    cbMatch_->addItem(ToQString(TLang::Text(text)));
  }
  lblPattern_ = Named(new QLabel(tr("Pattern:"), this), "lblPattern");
  edtPattern_ = Named(new QLineEdit(this), "edtPattern");
  lblPattern_->setBuddy(edtPattern_);
  chkNotMatching_ = Named(new QCheckBox(tr("Not matching"), this), "chkNotMatching");
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(2, 1);
  grid->addWidget(lblField_, 0, 0);
  grid->addWidget(cbField_, 0, 1);
  grid->addWidget(cbMatch_, 0, 2);
  grid->addWidget(lblPattern_, 1, 0);
  grid->addWidget(edtPattern_, 1, 1, 1, 2);
  grid->addWidget(chkNotMatching_, 2, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo_);
  layout->addSpacing(4);
  layout->addWidget(chkActive_);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  cbField_->setCurrentIndex(0);
  cbMatch_->setCurrentIndex(0);
  connect(chkActive_, &QCheckBox::toggled, this, Guarded(ui_, [this] { ActiveChanged(); }));
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { OkClicked(); }));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  TAppGuiHelper::InstallHelpKey(ui_, this);
  // The check box starts unchecked and has sent no `toggled` yet, so the dependent controls have
  // to be disabled by hand once.
  ActiveChanged();

  // The default size comes first, so that a stored size can replace it.
  resize(420, 210);
  TAppGuiHelper::RestoreWindowSize(this);
}

bool TfrmBatchMethodCondition::Execute(IUi& ui, TBatchMethod& method, QWidget* owner) {
  // The parent is the top-level window, not the button or frame that asked; without an owner the
  // dialog has no parent.
  TfrmBatchMethodCondition dialog(ui, owner != nullptr ? owner->window() : nullptr);
  dialog.Fill(method.Condition);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Store(method.Condition);
  return true;
}

// The button has to be checkable, otherwise Qt ignores setChecked. The font is copied, changed and
// set back, which keeps its family and size.
void TfrmBatchMethodCondition::UpdateConditionButton(QAbstractButton* button, const TBatchMethod* method) {
  const bool active = method != nullptr && method->Condition.Active();
  button->setChecked(active);
  QFont font = button->font();
  font.setBold(active);
  button->setFont(font);
}

void TfrmBatchMethodCondition::Fill(const TBatchMethodCondition& condition) {
  chkActive_->setChecked(condition.Active());
  cbField_->setCurrentIndex(static_cast<int>(condition.Field));
  cbMatch_->setCurrentIndex(static_cast<int>(condition.MatchType()));
  edtPattern_->setText(ToQString(condition.Pattern()));
  chkNotMatching_->setChecked(condition.NotMatching);
  // `toggled` is sent only when the state changes, so this call covers a condition whose state
  // equals the one already shown.
  ActiveChanged();
}

std::string TfrmBatchMethodCondition::Check() const {
  const std::string pattern = ToUtf8(edtPattern_->text());
  // The condition never compiles an empty pattern: it lets every item through.
  if (!chkActive_->isChecked() || pattern.empty() ||
      cbMatch_->currentIndex() != static_cast<int>(TConditionMatchType::Regex)) {
    return {};
  }
  // Compiles a temporary only to see whether it throws. With the box checked and the
  // regular-expression row chosen, "(" returns the engine's message; with "contains" chosen, the
  // same text returned empty above.
  try {
    TRegExpr(pattern, /*caseInsensitive=*/true).Compile();
  } catch (const ERegExprError& error) {
    return error.what();
  }
  return {};
}

void TfrmBatchMethodCondition::Store(TBatchMethodCondition& condition) const {
  condition.SetActive(false);
  // A combo box without a selection reports -1; max turns that into the first row, so no value
  // outside the enum is stored. The match kind is handled alike.
  condition.Field = static_cast<TConditionField>(std::max(cbField_->currentIndex(), 0));
  condition.SetMatchType(static_cast<TConditionMatchType>(std::max(cbMatch_->currentIndex(), 0)));
  condition.SetPattern(ToUtf8(edtPattern_->text()));
  condition.NotMatching = chkNotMatching_->isChecked();
  condition.SetActive(chkActive_->isChecked());
}

// Disabled controls keep their contents, and Store saves them even when the condition is off, so
// the user finds them again on switching it back on.
void TfrmBatchMethodCondition::ActiveChanged() {
  const bool active = chkActive_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{lblField_, cbField_, cbMatch_, lblPattern_, edtPattern_,
                                                         chkNotMatching_}) {
    control->setEnabled(active);
  }
}

void TfrmBatchMethodCondition::OkClicked() {
  const std::string problem = Check();
  if (!problem.empty()) {
    ui_.ShowMessage(TMessageKind::Error, problem);
    // The pattern is the one input Check can reject, so the cursor goes there. Returning before
    // accept keeps the dialog open.
    edtPattern_->setFocus();
    return;
  }
  accept();
}

// OK, Cancel, Esc and the window's close button all end here, so the size is saved even when the
// edit is dropped.
void TfrmBatchMethodCondition::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
