// VantMainBatch: the main window's commands shared by several panels: the
// tag-insertion window for any one-line edit (the batch-mode panel's output folder,
// the edit pop-up) and the pair-renaming switch of the mode row and the compact menu.
#include <QAction>
#include <QLineEdit>

#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::ShowInsertTagWindow(QLineEdit* edit) {
  if (edit == nullptr) return;
  const QString before = edit->text();
  TInsertTagWnd window(ui_, this);
  if (window.Execute(edit, false, nullptr)) AnnounceIfChanged(edit, before);
}

void TVantMain::BuildBatchActions() {
  mniPairRenaming_ = Named(new QAction(tr("&Pair renaming"), this), "mniPairRenaming");
  mniPairRenaming_->setCheckable(true);
  connect(mniPairRenaming_, &QAction::triggered, this, Guarded(ui_, [this] { mniPairRenamingClick(); }));
  // A loaded method list and the settings read again may change it.
  connect(controller_.get(), &TVantMainController::BatchSettingsChanged, this,
          Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  UpdatePairRenamingControls();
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
