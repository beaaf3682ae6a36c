// VantMainLayout: assembles the main window from its panels, and the few controls
// whose whole behaviour is the window's own (collision rule choice, getting-started
// panel). Qt layouts replace the designed pixel positions: the left panel (LeftPanel.h)
// and the list area share a splitter; the list area holds the menu bar
// (VantMainMenu.cpp), the mode row, the grid, the result panel, the status bar
// (MainStatusBar.h) and the batch-mode panel (BatchModePanel.h), top to bottom.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/main/ItemsGrid.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/MainStatusBar.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/common/WidgetNames.h"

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
        RunGuarded(ui_, [&] { controller_->AddDroppedNames(paths, true); });
      },
      splitter);
  frmItemDetails_ = &leftPanel_->ItemDetails();
  // The details page shows the focused item after the usual delay.
  connect(leftPanel_, &TLeftPanel::PageShown, this, [this](TLeftPage page) {
    if (page == lpItemDetails && listCommands_) listCommands_->FileInfoTimer().start();
  });
}

void TVantMain::BuildListArea(QSplitter* splitter) {
  Panel3_ = Named(new QWidget(splitter), "Panel3");
  QVBoxLayout* layout = PageLayout(Panel3_);

  // The menu bar and its compact form (VantMainMenu.cpp).
  auto* popupList = Named(new QMenu(this), "PopupList");
  BuildMenuBar(popupList);
  layout->addWidget(menuBar_);
  // The mode buttons sit in a row of their own: beside the menu groups they would
  // widen the list area at the left panel's cost.
  batchModeLogic_ = std::make_unique<TBatchModePanelLogic>(*controller_);
  modeRow_ = new TFileFolderModeRow(ui_, *batchModeLogic_, mniPairRenaming_, Panel3_);
  layout->addWidget(modeRow_);

  BuildGettingStarted(Panel3_);
  layout->addWidget(pnlHelpGettingStarted_);

  lstItems_ = Named(new TItemsGrid(Panel3_), "lstItems");
  layout->addWidget(lstItems_, 1);

  // The last batch's result frame sits here while it is shown.
  pnlLastResult_ = Named(new QWidget(Panel3_), "pnlLastResult");
  auto* lastResult = new QVBoxLayout(pnlLastResult_);
  lastResult->setContentsMargins(0, 0, 0, 0);
  pnlLastResult_->hide();
  layout->addWidget(pnlLastResult_);
  statusBar_ = new TMainStatusBar(Panel3_);
  connect(statusBar_, &TMainStatusBar::LastResultClicked, this,
          Guarded(ui_, [this] { ShowResultPanel(!ResultPanelVisible()); }));
  layout->addWidget(statusBar_);

  batchModePanel_ = new TBatchModePanel(ui_, *batchModeLogic_, Panel3_);
  batchModePanel_->InsertTag = [this](QLineEdit* edit) { ShowInsertTagWindow(edit); };
  layout->addWidget(batchModePanel_);
}

QWidget* TVantMain::BuildRuleGroup(QWidget* parent) {
  auto* ruleGroup = Named(new QWidget(parent), "pnlMenuNameCollisionRule");
  auto* rule = new QVBoxLayout(ruleGroup);
  rule->setContentsMargins(0, 0, 0, 0);
  rule->setSpacing(2);
  // Alt+C takes the focus to the box (VantMainMenu.cpp).
  auto* caption =
      Named(new QLabel(MnemonicRichText(tr("Name &collision rule")), ruleGroup), "lblToolbarNameCollisionRule");
  caption->setTextFormat(Qt::RichText);
  rule->addWidget(caption);
  mnNameCollisionRule_ = Named(new QComboBox(ruleGroup), "mnNameCollisionRule");
  // The longest rule's caption would set the list area's smallest width: the box
  // narrows with the window (its list still opens wide enough) and widens up to the
  // group's limit when there is room.
  mnNameCollisionRule_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  mnNameCollisionRule_->setMinimumContentsLength(8);
  ruleGroup->setMaximumWidth(200);
  for (const std::string& caption : controller_->CollisionRuleManager.GetCaptions()) {
    mnNameCollisionRule_->addItem(ToQString(caption));
  }
  connect(mnNameCollisionRule_, &QComboBox::activated, this, Guarded(ui_, [this](int index) {
            controller_->SelectCollisionRule(static_cast<size_t>(index));
            UpdateRuleControls();
          }));
  rule->addWidget(mnNameCollisionRule_);
  // The separator and the pattern of the rules that use them; the manager holds both
  // and hands them to the rule before every run.
  auto* ruleEdits = new QHBoxLayout;
  ruleEdits->setContentsMargins(0, 0, 0, 0);
  lblNameCollisionRuleSeparator_ = Named(new QLabel(tr("Separator:"), ruleGroup), "lblNameCollisionRuleSeparator");
  mnuNameCollisionRuleSeparator_ = Named(new QLineEdit(ruleGroup), "mnuNameCollisionRuleSeparator");
  mnuNameCollisionRuleSeparator_->setMaximumWidth(60);
  connect(mnuNameCollisionRuleSeparator_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            controller_->CollisionRuleManager.Separator = ToUtf8(text);
          }));
  lblNameCollisionRulePattern_ = Named(new QLabel(tr("Pattern:"), ruleGroup), "lblNameCollisionRulePattern");
  mnuNameCollisionRulePattern_ = Named(new QLineEdit(ruleGroup), "mnuNameCollisionRulePattern");
  connect(mnuNameCollisionRulePattern_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            controller_->CollisionRuleManager.Pattern = ToUtf8(text);
          }));
  ruleEdits->addWidget(lblNameCollisionRuleSeparator_);
  ruleEdits->addWidget(mnuNameCollisionRuleSeparator_);
  ruleEdits->addWidget(lblNameCollisionRulePattern_);
  ruleEdits->addWidget(mnuNameCollisionRulePattern_, 1);
  // Hidden until a rule that uses them is chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{lblNameCollisionRuleSeparator_, mnuNameCollisionRuleSeparator_,
                                                   lblNameCollisionRulePattern_, mnuNameCollisionRulePattern_}) {
    w->hide();
  }
  rule->addLayout(ruleEdits);
  rule->addStretch(1);
  menuBar_->AddOwnGroup(ruleGroup, caption, 1);
  return ruleGroup;
}

void TVantMain::BuildGettingStarted(QWidget* parent) {
  pnlHelpGettingStarted_ = Named(new QFrame(parent), "pnlHelpGettingStarted");
  auto* layout = new QHBoxLayout(pnlHelpGettingStarted_);
  layout->setContentsMargins(0, 2, 0, 2);
  auto* link = Named(new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(tr("Need help getting started?")),
                                pnlHelpGettingStarted_),
                     "lblHelpGettingStarted");
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(link, &QLabel::linkActivated, this,
          Guarded(ui_, [this] { TAppGuiHelper::OpenHelpPage(ui_, "gettingstarted"); }));
  auto* skip = Named(new QCheckBox(tr("Do not show again"), pnlHelpGettingStarted_), "chkHelpGettingStartedSkip");
  connect(skip, &QCheckBox::clicked, this, Guarded(ui_, [this] {
            SettingsStore().SetHelpGettingStarted(false);
            pnlHelpGettingStarted_->hide();
            SettingsStore().Save();
          }));
  layout->addWidget(link);
  layout->addSpacing(16);
  layout->addWidget(skip);
  layout->addStretch(1);
}

void TVantMain::UpdateModeControls() {
  batchModePanel_->ShowMode();
  modeRow_->ShowModes();
}

void TVantMain::UpdateRuleControls() {
  const TVantMainController& c = *controller_;
  mnNameCollisionRule_->setCurrentIndex(static_cast<int>(c.CollisionRuleManager.IndexOfRule(*c.CollisionRule)));
  const TVantMainController::TRuleEdits edits = TVantMainController::RuleEdits(*c.CollisionRule);
  lblNameCollisionRuleSeparator_->setVisible(edits.Separator);
  mnuNameCollisionRuleSeparator_->setVisible(edits.Separator);
  lblNameCollisionRulePattern_->setVisible(edits.Pattern);
  mnuNameCollisionRulePattern_->setVisible(edits.Pattern);
  mnuNameCollisionRuleSeparator_->setText(ToQString(c.CollisionRuleManager.Separator));
  mnuNameCollisionRulePattern_->setText(ToQString(c.CollisionRuleManager.Pattern));
}

}  // namespace vant
