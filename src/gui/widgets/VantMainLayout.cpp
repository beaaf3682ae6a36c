// VantMainLayout: the widgets of the main window and the few controls whose whole
// behaviour is the window's own (left pages, batch mode, output folder, collision
// rule choice, getting-started panel, update banner). Qt layouts replace the designed
// pixel positions: the left panel and the list area share a splitter, the menu bar
// (VantMainMenu.cpp) sits at the top of the list area, the batch controls below it.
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

#include "core/items/Config.h"
#include "core/items/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/widgets/FolderPanel.h"
#include "gui/widgets/GuiHelper.h"
#include "gui/widgets/ItemDetails.h"
#include "gui/widgets/ItemsGrid.h"
#include "gui/widgets/VantMain.h"
#include "gui/widgets/WidgetNames.h"

namespace vant {

namespace {

QLabel* PanelTitle(const QString& text, const char* name, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.15);
  label->setFont(font);
  return label;
}

QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  return layout;
}

// A page of the left panel whose content comes with its own part: the title, and the
// place below it.
QWidget* TitledPage(const QString& title, const char* pageName, const char* titleName, QWidget* parent) {
  auto* page = Named(new QWidget(parent), pageName);
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(PanelTitle(title, titleName, page));
  layout->addStretch(1);
  return page;
}

}  // namespace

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
  pnlLeft_ = Named(new QWidget(splitter), "pnlLeft");
  // One minimum width for the left panel, however it is resized.
  pnlLeft_->setMinimumWidth(370);
  QVBoxLayout* layout = PageLayout(pnlLeft_);

  auto* pages = new QHBoxLayout;
  pages->setSpacing(2);
  const std::array<std::pair<QString, const char*>, 3> buttons = {{
      {tr("Methods"), "btnLeftPanelMethods"},
      {tr("Item details"), "btnLeftPanelItemDetails"},
      {tr("Folders"), "btnLeftPanelFolders"},
  }};
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = Named(new QToolButton(pnlLeft_), buttons[i].second);
    button->setText(buttons[i].first);
    button->setCheckable(true);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this,
            Guarded(ui_, [this, i] { ShowLeftPage(static_cast<TLeftPage>(i)); }));
    leftPageButtons_[i] = button;
    pages->addWidget(button);
  }
  pages->addStretch(1);
  layout->addLayout(pages);

  pnlMethodsOuter_ = Named(new QWidget(pnlLeft_), "pnlMethodsOuter");
  QVBoxLayout* methods = PageLayout(pnlMethodsOuter_);
  lblRenamingMethods_ = PanelTitle(tr("Renaming methods"), "lblRenamingMethods", pnlMethodsOuter_);
  methods->addWidget(BuildMethodsTitleRow(pnlMethodsOuter_));
  pnlMethodsAdd_ = Named(new QWidget(pnlMethodsOuter_), "pnlMethodsAdd");
  auto* quickAdd = new QHBoxLayout(pnlMethodsAdd_);
  quickAdd->setContentsMargins(0, 0, 0, 0);
  quickAdd->addStretch(1);
  methods->addWidget(pnlMethodsAdd_);
  BuildUpdateBanner(pnlMethodsOuter_);
  methods->addWidget(pnlUpgrade_);

  pnlMethods_ = Named(new QScrollArea(pnlMethodsOuter_), "pnlMethods");
  pnlMethods_->setWidgetResizable(true);
  pnlMethods_->setFrameShape(QFrame::StyledPanel);
  auto* methodsInner = Named(new QWidget(pnlMethods_), "pnlMethodsInner");
  auto* inner = new QVBoxLayout(methodsInner);
  lblNoMethodsFound_ = Named(new QLabel(ToQString(TLang::Text("txtnomethods")), methodsInner), "lblNoMethodsFound");
  lblNoMethodsFound_->setAlignment(Qt::AlignCenter);
  lblNoMethodsFound_->setWordWrap(true);
  lblNoMethodsFound_->setEnabled(false);
  inner->addStretch(1);
  inner->addWidget(lblNoMethodsFound_);
  inner->addStretch(2);
  pnlMethods_->setWidget(methodsInner);
  methods->addWidget(pnlMethods_, 1);
  layout->addWidget(pnlMethodsOuter_, 1);

  FileInfoPanel_ = TitledPage(tr("Item details"), "FileInfoPanel", "lblFileInfoPanelTitle", pnlLeft_);
  {
    // The frame takes the page's room below its title (in place of the page's stretch).
    auto* page = static_cast<QVBoxLayout*>(FileInfoPanel_->layout());
    delete page->takeAt(page->count() - 1);
    frmItemDetails_ = new TfrmItemDetails(ui_, FileInfoPanel_);
    page->addWidget(frmItemDetails_, 1);
  }
  layout->addWidget(FileInfoPanel_, 1);
  pnlFolderPanel_ = Named(new QWidget(pnlLeft_), "pnlFolderPanel");
  QVBoxLayout* folders = PageLayout(pnlFolderPanel_);
  folders->addWidget(PanelTitle(tr("Folder panel"), "lblFolderPanelTitle", pnlFolderPanel_));
  folderPanel_ = new TFolderPanel(
      ui_,
      [this](const std::vector<std::string>& paths) {
        RunGuarded(ui_, [&] { controller_->AddDroppedNames(paths, true); });
      },
      pnlFolderPanel_);
  folders->addWidget(folderPanel_, 1);
  layout->addWidget(pnlFolderPanel_, 1);
}

void TVantMain::BuildUpdateBanner(QWidget* parent) {
  pnlUpgrade_ = Named(new QFrame(parent), "pnlUpgrade");
  pnlUpgrade_->setFrameShape(QFrame::StyledPanel);
  pnlUpgrade_->setAutoFillBackground(true);
  // A tint of the selection colour over the window's: it stands out in the light and
  // the dark scheme alike (the tool-tip colours of the dark scheme are the window's).
  QPalette palette = pnlUpgrade_->palette();
  const QColor window = palette.color(QPalette::Window);
  const QColor tint = palette.color(QPalette::Highlight);
  constexpr double kTint = 0.3;
  palette.setColor(QPalette::Window, QColor::fromRgbF(window.redF() + (tint.redF() - window.redF()) * kTint,
                                                      window.greenF() + (tint.greenF() - window.greenF()) * kTint,
                                                      window.blueF() + (tint.blueF() - window.blueF()) * kTint));
  pnlUpgrade_->setPalette(palette);
  auto* layout = new QHBoxLayout(pnlUpgrade_);
  layout->setContentsMargins(8, 4, 8, 4);
  auto* text = Named(new QLabel(tr("A new version of Vantrel is available. "), pnlUpgrade_), "lblUpgrade");
  text->setWordWrap(true);
  auto* close = Named(new QLabel(QStringLiteral("<a href=\"close\">%1</a>").arg(tr("close")), pnlUpgrade_),
                      "lblUpdateCloseBtn");
  close->setTextFormat(Qt::RichText);
  close->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(close, &QLabel::linkActivated, this, Guarded(ui_, [this] { pnlUpgrade_->hide(); }));
  layout->addWidget(text, 1);
  layout->addWidget(close, 0, Qt::AlignTop);
  pnlUpgrade_->hide();
}

void TVantMain::BuildListArea(QSplitter* splitter) {
  Panel3_ = Named(new QWidget(splitter), "Panel3");
  QVBoxLayout* layout = PageLayout(Panel3_);

  // The menu bar and its compact form (VantMainMenu.cpp).
  auto* popupList = Named(new QMenu(this), "PopupList");
  BuildMenuBar(popupList);
  layout->addWidget(pnlListMenu_);
  // The mode buttons sit in a row of their own: beside the menu groups they would
  // widen the list area at the left panel's cost.
  auto* modes = Named(new QWidget(Panel3_), "pnlFileFolderMode");
  auto* modeRow = new QHBoxLayout(modes);
  modeRow->setContentsMargins(0, 0, 0, 0);
  btnFileMode_ = Named(new QToolButton(modes), "btnFileMode");
  btnFolderMode_ = Named(new QToolButton(modes), "btnFolderMode");
  for (QToolButton* button : {btnFileMode_, btnFolderMode_}) {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    modeRow->addWidget(button);
  }
  modeRow->addStretch(1);
  // Pair renaming belongs with the files it pairs; in this row it costs the list area
  // no width.
  auto* pairRenaming = Named(new QToolButton(modes), "btnPairRenaming");
  pairRenaming->setDefaultAction(mniPairRenaming_);
  pairRenaming->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  pairRenaming->setAutoRaise(true);
  modeRow->addWidget(pairRenaming);
  layout->addWidget(modes);
  connect(btnFileMode_, &QToolButton::clicked, this, Guarded(ui_, [this] { controller_->SetFileMode(true); }));
  connect(btnFolderMode_, &QToolButton::clicked, this, Guarded(ui_, [this] { controller_->SetFileMode(false); }));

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
  layout->addWidget(BuildStatusBar(Panel3_));

  BuildBatchModePanel(Panel3_);
  layout->addWidget(pnlBatchMode_);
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
  groupCaptions_.push_back(caption);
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
            Config.HelpGettingStarted = false;
            pnlHelpGettingStarted_->hide();
            Config.SaveConfig();
          }));
  layout->addWidget(link);
  layout->addSpacing(16);
  layout->addWidget(skip);
  layout->addStretch(1);
}

void TVantMain::BuildBatchModePanel(QWidget* parent) {
  pnlBatchMode_ = Named(new QWidget(parent), "pnlBatchMode");
  // The output folder has a row of its own below the mode and the Start button: beside
  // them, on a narrow window, both captions and the folder were cut to a few letters.
  auto* rows = new QVBoxLayout(pnlBatchMode_);
  rows->setContentsMargins(0, 4, 0, 0);
  auto* outer = new QHBoxLayout;
  outer->setObjectName(QStringLiteral("StartRow"));
  auto* folderRow = new QHBoxLayout;
  rows->addLayout(outer);
  rows->addLayout(folderRow);

  pnlBatchModeInner_ = Named(new QWidget(pnlBatchMode_), "pnlBatchModeInner");
  auto* inner = new QHBoxLayout(pnlBatchModeInner_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(Named(new QLabel(tr("Batch mode:"), pnlBatchModeInner_), "lblBatchMode"));
  cbBatchMode_ = Named(new QComboBox(pnlBatchModeInner_), "cbBatchMode");
  // The combo only mirrors the controller's batch mode; SetBatchMode updates the rest.
  connect(cbBatchMode_, &QComboBox::activated, this, Guarded(ui_, [this] {
            controller_->SetBatchMode(static_cast<TBatchMode>(cbBatchMode_->currentData().toInt()));
          }));
  inner->addWidget(cbBatchMode_);
  inner->addStretch(1);
  lblOutputFolder_ = Named(new QLabel(tr("Output folder:"), pnlBatchMode_), "lblOutputFolder");
  folderRow->addWidget(lblOutputFolder_);
  edtOutputFolder_ = Named(new QLineEdit(pnlBatchMode_), "edtOutputFolder");
  // The output-folder method is the one store of the folder; the edit writes into it.
  connect(edtOutputFolder_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            controller_->OutputFolderMethod->OutputFolder = ToUtf8(text);
          }));
  folderRow->addWidget(edtOutputFolder_, 1);
  BuildOutputFolderButtons(folderRow);

  btnStartBatch_ = Named(new QPushButton(tr("Start batch"), pnlBatchMode_), "btnStartBatch");
  btnStartBatch_->setToolTip(btnStartBatch_->text() + QStringLiteral(" (F9)"));
  QFont bold = btnStartBatch_->font();
  bold.setBold(true);
  btnStartBatch_->setFont(bold);
  btnStartBatch_->setMinimumWidth(120);

  outer->addWidget(pnlBatchModeInner_, 1);
  outer->addWidget(btnStartBatch_);
}

void TVantMain::PlaceStartButton() {
  auto* outer = pnlBatchMode_->layout()->findChild<QHBoxLayout*>(QStringLiteral("StartRow"));
  outer->removeWidget(btnStartBatch_);
  outer->removeWidget(pnlBatchModeInner_);
  if (Config.StartButtonLeft) {
    outer->addWidget(btnStartBatch_);
    outer->addWidget(pnlBatchModeInner_, 1);
  } else {
    outer->addWidget(pnlBatchModeInner_, 1);
    outer->addWidget(btnStartBatch_);
  }
}

void TVantMain::UpdateModeControls() {
  const TVantMainController& c = *controller_;
  TAppGuiHelper::FillBatchModeCombo(cbBatchMode_, c.FileMode());
  const int index = cbBatchMode_->findData(static_cast<int>(c.BatchMode));
  if (index >= 0) cbBatchMode_->setCurrentIndex(index);
  btnFileMode_->setText(ToQString(c.ModeButtonCaption(true)));
  btnFolderMode_->setText(ToQString(c.ModeButtonCaption(false)));
  for (QToolButton* button : {btnFileMode_, btnFolderMode_}) {
    QFont font = button->font();
    font.setBold((button == btnFileMode_) == c.FileMode());
    button->setFont(font);
    button->setFixedWidth(QFontMetrics(font).horizontalAdvance(button->text()) + 20);
  }
  const bool moveOrCopy = c.BatchMode != TBatchMode::Rename;
  for (QWidget* w : std::initializer_list<QWidget*>{lblOutputFolder_, edtOutputFolder_, btnOutputFolderSelect_,
                                                   btnOutputFolderTags_, btnOutputFolderPreset_}) {
    w->setVisible(moveOrCopy);
  }
  edtOutputFolder_->setText(ToQString(c.OutputFolderMethod->OutputFolder));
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
