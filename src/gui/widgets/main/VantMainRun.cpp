// VantMainRun: the main window's side of previews and batch runs: the "Options" group
// (OptionsGroup.h) bound to the run control, "Start batch" (and F9), the status texts under the grid, the
// result panel of the last batch, and "GPS Values", offered once a run needed place
// names. What runs when is the run control's (gui/core); this file only connects it to
// the controls.
#include <QAction>
#include <QPushButton>
#include <QTableView>

#include <string>
#include <vector>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "gui/core/OptionsGroupLogic.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/BatchWindows.h"
#include "gui/widgets/main/CollisionRuleGroup.h"
#include "gui/widgets/main/MainCommands.h"
#include "gui/widgets/main/MainStatusBar.h"
#include "gui/widgets/main/ResultPanel.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::BindRunControl() {
  batchWindows_ = std::make_unique<TBatchWindows>(ui_, this);
  runControl_ = std::make_unique<TRunControl>(*controller_, *itemsHelper_, *batchWindows_);
  runControl_->IsWindowShowing = [this] { return isVisible(); };
  batchWindows_->OnProgressClosing = [this](bool okButton) { runControl_->ProgressClosing(okButton); };
  batchWindows_->OnShowBatchResult = [this](std::shared_ptr<const TBatchResultLists> lists) {
    ShowBatchResult(std::move(lists));
  };

  connect(runControl_.get(), &TRunControl::PreviewDone, this,
          Guarded(ui_, [this] { itemsHelper_->Model().SyncRows(); }));
  connect(runControl_.get(), &TRunControl::StatusTextsChanged, this,
          Guarded(ui_, [this] { statusBar_->ShowTexts(runControl_->StatusTexts()); }));
  statusBar_->BindPreview(*runControl_, *lstItems_);
  connect(controller_.get(), &TVantMainController::ItemsAdding, this,
          Guarded(ui_, [this] { ShowResultPanel(false); }));

  optionsLogic_->Bind(runControl_.get());

  startBatch_ = Named(new QAction(tr("Start batch"), this), "actStartBatch");
  startBatch_->setShortcut(Qt::Key_F9);
  startBatch_->setShortcutContext(Qt::WindowShortcut);
  addAction(startBatch_);
  connect(startBatch_, &QAction::triggered, this, Guarded(ui_, [this] { runControl_->StartBatch(); }));
  connect(batchModePanel_->StartButton(), &QPushButton::clicked, startBatch_, &QAction::trigger);

  commands_->BindRunControl(*runControl_);

  // The result panel's frame: its links add items again, its buttons reach the run's
  // error list and the undo dialog.
  connect(resultPanel_, &TResultPanel::AddItems, this,
          Guarded(ui_, [this](const std::vector<std::string>& paths) { controller_->Adding().AddItemsAgain(paths); }));
  connect(resultPanel_, &TResultPanel::ShowErrorsClicked, this,
          Guarded(ui_, [this] { batchWindows_->ShowErrorsAgain(); }));
  connect(resultPanel_, &TResultPanel::UndoBatchClicked, this, Guarded(ui_, [this](const std::string& run) {
            if (OpenUndoDialog) OpenUndoDialog(run);
          }));
  connect(resultPanel_, &TResultPanel::CloseClicked, this, Guarded(ui_, [this] { ShowResultPanel(false); }));

  // The other changes that alter new names.
  connect(batchModePanel_, &TBatchModePanel::OutputFolderEdited, this,
          Guarded(ui_, [this] { runControl_->RestartPreviewTimer(); }));
  connect(ruleGroup_, &TCollisionRuleGroup::RuleEdited, this,
          Guarded(ui_, [this] { runControl_->RestartPreviewTimer(); }));
  connect(modeRow_->PairRenaming(), &TPairRenamingAction::Switched, this,
          Guarded(ui_, [this] { runControl_->RestartPreviewTimer(); }));
  connect(batchModePanel_, &TBatchModePanel::BatchModeChosen, this,
          Guarded(ui_, [this] { runControl_->RefreshRows(false); }));
  runControl_->UpdateStatusTexts();
}

void TVantMain::RefreshItems() { runControl_->RefreshItems(); }

void TVantMain::ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists) {
  resultPanel_->ShowResult(std::move(lists), static_cast<bool>(OpenUndoDialog));
  ShowResultPanel(true);
}

void TVantMain::ShowResultPanel(bool visible) {
  statusBar_->ShowResult(resultPanel_->ShowPanel(visible), resultPanel_->HasResult());
}

bool TVantMain::ResultPanelVisible() const { return resultPanel_->Shown(); }

TBatchResultFrame* TVantMain::ResultFrame() const { return resultPanel_->Frame(); }

QAction* TVantMain::GpsValuesAction() const { return commands_->GpsValuesAction(); }

void TVantMain::OpenMetadataEditor() { commands_->OpenMetadataEditor(); }

}  // namespace vant
