#include "gui/widgets/main/VantMain.h"

#include <sys/stat.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/Version.h"
#include "gui/core/AddCommandsLogic.h"
#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/CollisionRuleGroupLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ItemsModel.h"
#include "gui/core/ListCommands.h"
#include "gui/core/ListGroupLogic.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/MainController.h"
#include "gui/core/OptionsGroupLogic.h"
#include "gui/core/PresetsComboLogic.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/main/AddCommands.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/BatchWindows.h"
#include "gui/widgets/main/CollisionRuleGroup.h"
#include "gui/widgets/main/FolderPanel.h"
#include "gui/widgets/main/GettingStartedPanel.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/ItemsGrid.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/ListGroup.h"
#include "gui/widgets/main/ListMenu.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/NameServer.h"
#include "gui/widgets/main/PresetsCombo.h"
#include "gui/widgets/main/SignalCloser.h"
#include "gui/widgets/main/UpdateBanner.h"
#include "gui/widgets/methods/MethodAccordion.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// The designed size and the smallest one the layout still works at.
constexpr int kDesignWidth = 1237;
constexpr int kDesignHeight = 772;
constexpr int kMinimumWidth = 878;
constexpr int kMinimumHeight = 465;
// How often queued names are tried again while the window is not idle.
constexpr int kIncomingRetryMs = 100;

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TVantMain::TVantMain(IUi& ui, std::vector<std::string> args, std::string base, QWidget* parent)
    : QMainWindow(parent),
      ui_(ui),
      controller_(std::make_unique<TVantMainController>(ui)),
      args_(std::move(args)),
      base_(base.empty() ? CurrentFolder() : IncludeTrailingSlash(base)) {
  setObjectName(QStringLiteral("VantMain"));
  // Names from the file manager: listened for before the slow steps below (questions,
  // exiftool), so a helper that connects meanwhile waits for this window instead of
  // starting another; they are added once the window is shown and idle.
  incomingTimer_ = new QTimer(this);
  incomingTimer_->setSingleShot(true);
  connect(incomingTimer_, &QTimer::timeout, this, Guarded(ui_, [this] { ScheduleIncomingNames(); }));
  nameServer_ = new TNameServer(*controller_, this);
  connect(nameServer_, &TNameServer::NamesQueued, this, Guarded(ui_, [this] { GatherIncomingNames(); }));
  nameServer_->Listen();

  setWindowTitle(ToQString(kProgramTitle));
  // The designed minimum, but never more than the screen offers (a small screen, or a
  // large scale factor: 1600 x 1000 at scale 2 is 800 x 500).
  QSize minimum(kMinimumWidth, kMinimumHeight);
  if (const QScreen* screen = this->screen()) minimum = minimum.boundedTo(screen->availableGeometry().size());
  setMinimumSize(minimum);
  TAppGuiHelper::SetHelpKeyword(this, "gettingstarted");
  TAppGuiHelper::InstallHelpKey(ui_, this);

  // First size: the designed one, but never wider than 80 % of the screen's free
  // area (nor taller than that area); a saved size restored below wins.
  QSize size(kDesignWidth, kDesignHeight);
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    const int widest = static_cast<int>(std::lround(available.width() * 0.8));
    if (size.width() > widest) size.setWidth(std::max(widest, minimum.width()));
    size.setHeight(std::min(size.height(), std::max(available.height(), minimum.height())));
  }
  resize(size);

  BuildLayout();
  BindItemsGrid();
  methodAccordion_ = new TMethodAccordion(ui_, controller_->MethodList(), leftPanel_->MethodsArea(),
                                          leftPanel_->NoMethodsLabel(), leftPanel_->MethodsQuickAddBar(), this);
  leftPanel_->SetMethodBar(methodAccordion_->MethodBar());
  presetsLogic_ = std::make_unique<TPresetsComboLogic>(*controller_);
  presets_ = new TPresetsCombo(ui_, *presetsLogic_, *controller_, *leftPanel_, this);
  // Reading the settings again may have changed the recent list.
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { FillPresetsCombo(QString()); }));
  FillPresetsCombo(QString());
  BindRunControl();
  BindListCommands();
  listLogic_->Bind(itemsHelper_.get(), listMenuLogic_->Commands());
  // The move buttons follow the focused item (the list commands report every change).
  connect(listMenuLogic_->Commands(), &TListCommands::SelectionChanged, this,
          Guarded(ui_, [this] { listGroup_->UpdateMoveActions(); }));
  connect(itemsHelper_.get(), &TItemsListHelper::ListUpdated, this,
          Guarded(ui_, [this] { listGroup_->UpdateMoveActions(); }));
  Panel3_->installEventFilter(this);

  RunGuarded(ui_, [this] { controller_->ImportVersion3Settings(); });
  ApplySettings();
  TAppGuiHelper::RestoreWindowSize(this);

  const int leftWidth = TLeftPanelLogic::RestoredWidth(Config.LeftPanelWidth, width());
  splitMain_->setSizes({leftWidth, std::max(width() - leftWidth, 1)});

  if (!IsFolder(SettingsStore().MethodsFolder())) SettingsStore().SetMethodsFolder(GetAppPath(apBatchMethods));

  connect(controller_.get(), &TVantMainController::ItemsChanged, this,
          Guarded(ui_, [this] { gettingStarted_->Follow(); }));
  connect(controller_.get(), &TVantMainController::MethodsChanged, this, Guarded(ui_, [this] { UpdateNoMethodsLabel(); }));
  for (auto signal : {&TVantMainController::FileModeChanged, &TVantMainController::BatchModeChanged}) {
    connect(controller_.get(), signal, this, Guarded(ui_, [this] { UpdateModeControls(); }));
  }
  connect(controller_.get(), &TVantMainController::BatchSettingsChanged, this, Guarded(ui_, [this] {
            UpdateModeControls();
            ruleGroup_->ShowRule();
          }));

  controller_->LoadStartupMethods();
  UpdateNoMethodsLabel();
  UpdateModeControls();
  ruleGroup_->ShowRule();
  RunGuarded(ui_, [this] { controller_->LoadExifToolSupport(); });

  // SIGTERM, SIGINT and the end of the session save as a close does.
  new TSignalCloser(this);
  connect(qApp, &QGuiApplication::commitDataRequest, this, Guarded(ui_, [this] { SaveState(); }));
  connect(qApp, &QCoreApplication::aboutToQuit, this, Guarded(ui_, [this] {
            if (!stateSaved_) SaveState();
          }));
}

void TVantMain::BindItemsGrid() {
  itemsHelper_ = std::make_unique<TItemsListHelper>(ui_);
  itemsHelper_->SetIcons(&ItemIcons());
  ItemIcons().SetFallbackIcons(style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon));
  auto* grid = static_cast<TItemsGrid*>(lstItems_);
  grid->Bind(itemsHelper_.get(), ui_);
  itemsHelper_->SetColumns(&controller_->Columns());
  itemsHelper_->SetItems(&controller_->Items());
  // Reading the settings again may have replaced the mode's columns.
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { itemsHelper_->RebuildColumns(); }));
  connect(controller_.get(), &TVantMainController::ItemsChanged, this,
          Guarded(ui_, [this] { itemsHelper_->Refresh(); }));
  connect(controller_.get(), &TVantMainController::ColumnsChanged, this,
          Guarded(ui_, [this] { itemsHelper_->RebuildColumns(); }));
  connect(controller_.get(), &TVantMainController::FileModeChanged, this, Guarded(ui_, [this] {
            itemsHelper_->SetColumns(&controller_->Columns());
            itemsHelper_->SetItems(&controller_->Items());
          }));
  connect(itemsHelper_.get(), &TItemsListHelper::ListUpdated, this,
          Guarded(ui_, [this] { gettingStarted_->Follow(); }));

  // The list menu is filled by the list commands; the columns menu starts with the
  // grid's own command.
  grid->SetListMenu(listMenu_->Menu());
  grid->SetColumnsMenu(listGroup_->BuildColumnsMenu());
}

void TVantMain::BindListCommands() {
  listMenuLogic_->Bind(*controller_, *itemsHelper_, *runControl_);
  // The details follow the focused item only while their page is shown; any change of
  // the list clears them first, so they never hold an item the list has freed.
  listMenuLogic_->DetailsShown = [this] { return CurrentLeftPage() == lpItemDetails; };
  connect(listMenuLogic_->Commands(), &TListCommands::ItemDetailsDue, this,
          Guarded(ui_, [this](TRenInfo* item) { frmItemDetails_->SetItem(item); }));
  TItemsModel& model = itemsHelper_->Model();
  const auto clearDetails = [this] { frmItemDetails_->SetItem(nullptr); };
  connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, clearDetails);
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, clearDetails);
  connect(&model, &QAbstractItemModel::rowsInserted, this, clearDetails);
  connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, clearDetails);
  for (auto signal : {&TVantMainController::ItemsChanged, &TVantMainController::ItemsAboutToBeRead}) {
    connect(controller_.get(), signal, this, clearDetails);
  }
  listMenu_->Build(*lstItems_);
}

void TVantMain::FillPresetsCombo(const QString& selectName) { presets_->Fill(selectName); }

void TVantMain::dragEnterEvent(QDragEnterEvent* event) { addCommands_->DragEnter(event); }

void TVantMain::dropEvent(QDropEvent* event) { addCommands_->Drop(event); }

TVantMain::~TVantMain() {
  // The list group lets go of the grid's helper and the list commands; the run control
  // and the batch windows go before the controller and the grid they borrow.
  if (listLogic_) listLogic_->Bind(nullptr, nullptr);
  if (optionsLogic_) optionsLogic_->Bind(nullptr);
  if (listMenuLogic_) listMenuLogic_->Unbind();
  runControl_.reset();
  batchWindows_.reset();
  // Nothing may show an item after this point; the controller frees them.
  if (frmItemDetails_) frmItemDetails_->SetItem(nullptr);
  if (lstItems_) static_cast<TItemsGrid*>(lstItems_)->Unbind();
}

void TVantMain::ShowLeftPage(TLeftPage page) { leftPanel_->ShowPage(page); }

TVantMain::TLeftPage TVantMain::CurrentLeftPage() const { return leftPanel_->CurrentPage(); }

QWidget* TVantMain::MethodsPage() const { return leftPanel_->MethodsPage(); }
QScrollArea* TVantMain::MethodsArea() const { return leftPanel_->MethodsArea(); }
QWidget* TVantMain::MethodsQuickAddBar() const { return leftPanel_->MethodsQuickAddBar(); }
QLabel* TVantMain::NoMethodsLabel() const { return leftPanel_->NoMethodsLabel(); }
QWidget* TVantMain::ItemDetailsPage() const { return leftPanel_->ItemDetailsPage(); }
QWidget* TVantMain::FolderPage() const { return leftPanel_->FolderPage(); }
TFolderPanel& TVantMain::FolderPanel() const { return leftPanel_->FolderPanel(); }
QComboBox* TVantMain::PresetsCombo() const { return leftPanel_->PresetsCombo(); }
QAction* TVantMain::SaveMethodListAction() const { return leftPanel_->SaveMethodListAction(); }
QAction* TVantMain::LoadMethodListAction() const { return leftPanel_->LoadMethodListAction(); }
QWidget* TVantMain::MenuBarPane() const { return menuBar_; }
bool TVantMain::MenuBarAtTop() const { return menuBar_->AtTop(); }
TMenuSizing TVantMain::MenuSizingShown() const { return menuBar_->SizingShown(); }
QWidget* TVantMain::BatchModePane() const { return batchModePanel_; }
QComboBox* TVantMain::BatchModeCombo() const { return batchModePanel_->BatchModeCombo(); }
QPushButton* TVantMain::StartBatchButton() const { return batchModePanel_->StartButton(); }

void TVantMain::ApplySettings() {
  SettingsStore().TryLoad();
  TAppGuiHelper::ApplyThemeColours();
  lstItems_->setShowGrid(Config.ListGrid);
  leftPanel_->MethodsQuickAddBar()->setVisible(Config.MethodQuickAdd);
  gettingStarted_->Follow();
  batchModePanel_->PlaceStartButton();
  modeRow_->ShowModes();
  ApplyMenuLayout();
  emit SettingsApplied();
}

bool TVantMain::IsIdle() const {
  return firstShowDone_ && !controller_->Busy && QApplication::activeModalWidget() == nullptr;
}

bool TVantMain::ListensForNames() const { return nameServer_->IsListening(); }

void TVantMain::GatherIncomingNames() {
  if (!burstAge_.isValid()) burstAge_.start();
  if (burstAge_.elapsed() < GatherMaxMs) incomingTimer_->start(GatherMs);
}

void TVantMain::ScheduleIncomingNames() {
  if (!controller_->HasIncomingNames()) {
    burstAge_.invalidate();
    return;
  }
  if (IsIdle()) {
    // What arrives while these are added (a message box waits) is the next burst.
    burstAge_.invalidate();
    controller_->HandleIncomingNames();
  } else {
    incomingTimer_->start(kIncomingRetryMs);
  }
}

void TVantMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // After the window is on screen, so dialogs the names cause have it as their owner.
  QTimer::singleShot(0, this, Guarded(ui_, [this] { FirstShow(); }));
}

void TVantMain::FirstShow() {
  std::vector<std::string> args = std::move(args_);
  args_.clear();
  // A window restored maximised takes the maximised size of its own monitor.
  if (isMaximized()) {
    showNormal();
    showMaximized();
  }
  ShowLeftPage(CurrentLeftPage());
  if (!nameServer_->Problem().empty()) {
    ui_.ShowMessage(TMessageKind::Warning, ToUtf8(tr("Vantrel cannot receive names from the file manager: %1")
                                                      .arg(ToQString(nameServer_->Problem()))));
  }
  RunGuarded(ui_, [&] { controller_->HandleCommandLine(args, base_); });
  firstShowDone_ = true;
  leftPanel_->UpdateBanner().StartCheck();
  UpdateModeControls();
  ScheduleIncomingNames();
}

void TVantMain::closeEvent(QCloseEvent* event) {
  // A run keeps its items; the window closes once it has ended (a preview stops).
  if (controller_->Busy) {
    if (runControl_) runControl_->CancelPreview();
    event->ignore();
    QTimer::singleShot(kIncomingRetryMs, this, &QWidget::close);
    return;
  }
  SaveState();
  stateSaved_ = true;
  QMainWindow::closeEvent(event);
}

void TVantMain::SaveState() {
  TAppGuiHelper::SaveWindowSize(this);
  SettingsStore().SetMainWindow({TLeftPanelLogic::StoredWidth(leftPanel_->width()), !controller_->FileMode(),
                                 leftPanel_->FolderPanel().CurrentPath()});
  controller_->StoreMethodDefaults();
  controller_->SaveOnClose();
}

void TVantMain::UpdateNoMethodsLabel() { leftPanel_->NoMethodsLabel()->setVisible(controller_->Methods.empty()); }

}  // namespace vant
