// VantMainBatch: the main window's commands shared by several panels: the
// tag-insertion window for any one-line edit (the batch-mode panel's output folder,
// the edit pop-up), the rule dialog that mirrors the menu bar's rule controls, and
// the pair-renaming switch of the mode row and the compact menu.
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/NameCollisionRule.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::ShowInsertTagWindow(QLineEdit* edit) {
  if (edit == nullptr) return;
  const QString before = edit->text();
  TInsertTagWnd window(ui_, this);
  if (window.Execute(edit, false, nullptr)) AnnounceIfChanged(edit, before);
}

void TVantMain::BuildBatchActions() {
  tbSmallMenuNameCollision_ = Named(new QAction(tr("Name collision rule"), this), "tbSmallMenuNameCollision");
  tbSmallMenuNameCollision_->setToolTip(tbSmallMenuNameCollision_->text());
  connect(tbSmallMenuNameCollision_, &QAction::triggered, this,
          Guarded(ui_, [this] { tbSmallMenuNameCollisionClick(); }));

  mniPairRenaming_ = Named(new QAction(tr("&Pair renaming"), this), "mniPairRenaming");
  mniPairRenaming_->setCheckable(true);
  connect(mniPairRenaming_, &QAction::triggered, this, Guarded(ui_, [this] { mniPairRenamingClick(); }));
  // A loaded method list and the settings read again may change it.
  connect(controller_.get(), &TVantMainController::BatchSettingsChanged, this,
          Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  UpdatePairRenamingControls();
}

void TVantMain::tbSmallMenuNameCollisionClick() {
  QStringList rules;
  for (int i = 0; i < mnNameCollisionRule_->count(); ++i) rules << mnNameCollisionRule_->itemText(i);
  TfrmNameCollisionRule dialog(ui_, this);
  dialog.Fill(rules, mnNameCollisionRule_->currentIndex(), mnuNameCollisionRuleSeparator_->text(),
              mnuNameCollisionRulePattern_->text());
  if (dialog.exec() != QDialog::Accepted) return;
  const int index = dialog.RuleIndex();
  if (index < 0 || index >= mnNameCollisionRule_->count()) return;
  TVantMainController& c = *controller_;
  c.CollisionRuleManager.Separator = ToUtf8(dialog.Separator());
  c.CollisionRuleManager.Pattern = ToUtf8(dialog.Pattern());
  c.SelectCollisionRule(static_cast<size_t>(index));
  // The combo, the edits and their visibility follow the new rule and the manager.
  UpdateRuleControls();
  runControl_->RestartPreviewTimer();
}

void TVantMain::mniPairRenamingClick() {
  TBatchModePanelLogic::TogglePairRenaming();
  UpdatePairRenamingControls();
  runControl_->RestartPreviewTimer();
}

void TVantMain::UpdatePairRenamingControls() {
  const bool on = TBatchModePanelLogic::PairRenaming();
  mniPairRenaming_->setChecked(on);
  mniPairRenaming_->setIcon(SwitchIcon(on));
}

}  // namespace vant
