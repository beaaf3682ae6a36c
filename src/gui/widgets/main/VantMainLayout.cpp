// VantMainLayout: assembles the main window from its panels. Qt layouts replace the
// designed pixel positions: the left panel (LeftPanel.h) and the list area share a
// splitter; the list area holds the menu bar (VantMainMenu.cpp), the mode row, the
// getting-started panel (GettingStartedPanel.h), the grid, the result panel
// (ResultPanel.h), the status bar (MainStatusBar.h) and the batch-mode panel
// (BatchModePanel.h), top to bottom.
#include <QAction>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/EditPopup.h"
#include "gui/widgets/main/GettingStartedPanel.h"
#include "gui/widgets/main/ItemsGrid.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/ListMenu.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/MainStatusBar.h"
#include "gui/widgets/main/ResultPanel.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::BuildLayout() {
  auto* central = Named(new QWidget(this), "pnlMain");
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 6);
  mainLayout_ = layout;
  splitMain_ = Named(new QSplitter(Qt::Horizontal, central), "splitMain");
  splitMain_->setChildrenCollapsible(false);
  BuildLeftPanel(splitMain_);
  BuildListArea(splitMain_);
  splitMain_->setStretchFactor(0, 0);
  splitMain_->setStretchFactor(1, 1);
  layout->addWidget(splitMain_);
  setCentralWidget(central);
  ShowLeftPage(lpMethods);
}

void TVantMain::BuildLeftPanel(QSplitter* splitter) {
  leftPanel_ = new TLeftPanel(
      ui_,
      [this](const std::vector<std::string>& paths) {
        RunGuarded(ui_, [&] { controller_->Adding().AddDroppedNames(paths, true); });
      },
      splitter);
  frmItemDetails_ = &leftPanel_->ItemDetails();
  // The details page shows the focused item after the usual delay.
  connect(leftPanel_, &TLeftPanel::PageShown, this, [this](TLeftPage page) {
    if (page == lpItemDetails && listMenuLogic_ && listMenuLogic_->Commands()) {
      listMenuLogic_->Commands()->FileInfoTimer().start();
    }
  });
}

void TVantMain::BuildListArea(QSplitter* splitter) {
  Panel3_ = Named(new QWidget(splitter), "Panel3");
  QVBoxLayout* layout = PageLayout(Panel3_);

  // The menu bar and its compact form (VantMainMenu.cpp).
  listMenuLogic_ = std::make_unique<TListMenuLogic>();
  listMenu_ = new TListMenu(ui_, *listMenuLogic_, *this);
  auto* pairRenaming = new TPairRenamingAction(ui_, this);
  BuildMenuBar(*pairRenaming);
  layout->addWidget(menuBar_);
  // The mode buttons sit in a row of their own: beside the menu groups they would
  // widen the list area at the left panel's cost.
  batchModeLogic_ = std::make_unique<TBatchModePanelLogic>(*controller_);
  modeRow_ = new TFileFolderModeRow(ui_, *batchModeLogic_, pairRenaming, Panel3_);
  layout->addWidget(modeRow_);

  gettingStarted_ = new TGettingStartedPanel(ui_, *controller_, Panel3_);
  layout->addWidget(gettingStarted_);

  lstItems_ = Named(new TItemsGrid(Panel3_), "lstItems");
  layout->addWidget(lstItems_, 1);

  // The last batch's result frame sits here while it is shown.
  resultPanel_ = new TResultPanel(Panel3_);
  layout->addWidget(resultPanel_);
  statusBar_ = new TMainStatusBar(Panel3_);
  connect(statusBar_, &TMainStatusBar::LastResultClicked, this,
          Guarded(ui_, [this] { ShowResultPanel(!ResultPanelVisible()); }));
  layout->addWidget(statusBar_);

  batchModePanel_ = new TBatchModePanel(ui_, *batchModeLogic_, Panel3_);
  batchModePanel_->InsertTag = [this](QLineEdit* edit) { editPopup_->InsertTagInto(edit); };
  layout->addWidget(batchModePanel_);
}

void TVantMain::UpdateModeControls() {
  batchModePanel_->ShowMode();
  modeRow_->ShowModes();
}

}  // namespace vant
