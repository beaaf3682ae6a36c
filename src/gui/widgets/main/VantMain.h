// VantMain: TVantMain, the program's one main window (objectName and "windowsizes"
// key "VantMain").
//
// The window shows and edits what its controller (TVantMainController, gui/core)
// holds. This file owns the window's life: the creation steps, the first showing
// (command-line names, the update check), ApplySettings, and the close path that
// stores the window's state, config.json and methods.vant; it also listens on the
// per-user socket for names from the file manager and closes normally on SIGTERM,
// SIGINT and session logout. VantMainLayout.cpp builds the widgets.
//
// The window assembles the panels a user sees, each a widget with a widget-free
// logic class in gui/core, and wires them to the controller:
//   - the left panel `pnlLeft` (TLeftPanel, LeftPanel.h) with its pages: the methods
//     page `pnlMethodsOuter` (the method accordion in `pnlMethods`, rebuilt on
//     MethodsChanged, with `lblNoMethodsFound`, the quick-add bar `pnlMethodsAdd`, the
//     presets combo and the update banner `pnlUpgrade` (TUpdateBanner), whose check
//     starts at the first showing), the item details `FileInfoPanel` and the folder
//     panel `pnlFolderPanel`;
//   - the menu bar `pnlListMenu` (MenuBarPane) at the top of the list area `Panel3`;
//   - the mode row `pnlFileFolderMode` above the grid with the pair-renaming switch
//     (TFileFolderModeRow, TPairRenamingAction) and the batch-mode panel
//     `pnlBatchMode` below it (TBatchModePanel: `cbBatchMode`, `edtOutputFolder`,
//     `btnStartBatch`);
//   - the status bar `pnlStatusBar` (TMainStatusBar) under the grid, with a long
//     preview's progress and Cancel, the result panel `pnlLastResult` (TResultPanel)
//     above it and the getting-started panel `pnlHelpGettingStarted`
//     (TGettingStartedPanel) above the grid;
//   - the menu bar's "List" group `pnlMenuList` with the grid header's column pop-up
//     (TListGroup), its collision-rule group `pnlMenuNameCollisionRule`
//     (TCollisionRuleGroup) and its "Tools" and "Help" commands (TMainCommands);
//   - the item grid `lstItems` (ItemsView), refreshed on the controller's ItemsChanged,
//     with its pop-up menu `PopupList` (TListMenu; TListMenuLogic owns the list
//     commands);
//   - the adding commands (TAddCommands): the "Add" group `pnlMenuAdd` of the menu bar,
//     the list menu's "Add..." and "Load List...", names dropped on the window;
//   - the pop-up menu of its text fields `EditPopup` (TEditPopup) with the tag window
//     it and the output folder's tag button open.
// Previews and batch runs (VantMainRun.cpp) are the run control's; the window gives it
// the "Options" group's "Auto test" / "Refresh" (TOptionsGroup), "Start batch" (F9),
// the pair-renaming switch, the status bar and the result panel.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/LeftPanelLogic.h"
#include "gui/core/MenuLayout.h"
#include "gui/widgets/main/MainWindowHost.h"

class QAction;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;
class QTimer;

namespace vant {

class IUi;
class TAddCommands;
class TAddCommandsLogic;
class TBatchModePanel;
class TBatchModePanelLogic;
class TBatchResultFrame;
class TBatchWindows;
class TCollisionRuleGroup;
class TCollisionRuleGroupLogic;
class TEditPopup;
class TfrmItemDetails;
class TItemsListHelper;
class TMethodAccordion;
class TFileFolderModeRow;
class TFolderPanel;
class TGettingStartedPanel;
class TLeftPanel;
class TListGroup;
class TListGroupLogic;
class TListMenu;
class TListMenuLogic;
class TMainCommands;
class TMainMenuBar;
class TMainStatusBar;
class TNameServer;
class TOptionsGroupLogic;
class TPairRenamingAction;
class TPresetsCombo;
class TPresetsComboLogic;
class TResultPanel;
class TRunControl;
class TVantMainController;
struct TBatchResultLists;

class TVantMain : public QMainWindow, public IMainWindowHost {
  Q_OBJECT

 public:
  using TLeftPage = TLeftPanelLogic::TLeftPage;
  static constexpr TLeftPage lpMethods = TLeftPanelLogic::lpMethods;
  static constexpr TLeftPage lpItemDetails = TLeftPanelLogic::lpItemDetails;
  static constexpr TLeftPage lpFolderPanel = TLeftPanelLogic::lpFolderPanel;

  // Runs the creation steps: builds the widgets, the controller and its objects, asks
  // the version-3 question, restores the saved size, loads methods.vant, reads
  // exiftool's capabilities, and starts listening for names. `args` are the
  // command-line arguments, taken when the window is first shown; relative names are
  // taken against `base` (the current folder when empty). `ui` must outlive it.
  TVantMain(IUi& ui, std::vector<std::string> args, std::string base = {}, QWidget* parent = nullptr);
  ~TVantMain() override;

  TVantMainController& Controller() const { return *controller_; }
  // The item grid's controller (lists, selection, the grid's commands).
  TItemsListHelper& ItemsHelper() const { return *itemsHelper_; }
  IUi& Ui() const { return ui_; }
  // The grid's pop-up menu `PopupList` without widgets; it owns the commands of the
  // item list (PopupList, the grid's keys).
  TListMenuLogic& ListMenuLogic() const { return *listMenuLogic_; }
  // Previews and batch runs.
  TRunControl& RunControl() const { return *runControl_; }
  // The progress window and the other windows of a real batch.
  TBatchWindows& BatchWindows() const { return *batchWindows_; }

  // The window's areas.
  QTableView* ItemsView() const { return lstItems_; }
  QWidget* ListArea() const { return Panel3_; }
  QWidget* MenuBarPane() const;
  // The left panel with its pages (LeftPanel.h).
  TLeftPanel& LeftPanel() const { return *leftPanel_; }
  QWidget* MethodsPage() const;
  QScrollArea* MethodsArea() const;
  QWidget* MethodsQuickAddBar() const;
  QLabel* NoMethodsLabel() const;
  // The accordion of methods in pnlMethods, with the method bar and menus.
  TMethodAccordion& MethodAccordion() const { return *methodAccordion_; }
  QWidget* ItemDetailsPage() const;
  TfrmItemDetails& ItemDetails() const { return *frmItemDetails_; }
  QWidget* FolderPage() const;
  TFolderPanel& FolderPanel() const;
  // The batch-mode panel under the grid and the mode buttons over it (BatchModePanel.h).
  TBatchModePanel& BatchModePanel() const { return *batchModePanel_; }
  QWidget* BatchModePane() const;
  QComboBox* BatchModeCombo() const override;
  QPushButton* StartBatchButton() const;

  // The result frame of the last batch replaces the previous one and is shown.
  void ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists);
  // pnlLastResult shown or hidden; once shown, the status link stays visible.
  void ShowResultPanel(bool visible);
  bool ResultPanelVisible() const;
  TBatchResultFrame* ResultFrame() const;
  // The undo dialog, opened by the result frame's "Undo last batch..." with the undo
  // file of the batch shown, to be chosen (the button is disabled while unset), and by
  // "Undo batch" with none.
  std::function<void(const std::string& run)> OpenUndoDialog;
  const std::function<void(const std::string& run)>& UndoDialogOpener() const override { return OpenUndoDialog; }
  QWidget& HostWidget() override { return *this; }
  // Two of the "Tools" commands (MainCommands.h): "GPS Values" (objectName
  // "mniGPSValues") and "Metadata".
  QAction* GpsValuesAction() const;
  void OpenMetadataEditor();

  // Shows one page of the left panel and hides the other two.
  void ShowLeftPage(TLeftPage page);
  TLeftPage CurrentLeftPage() const;

  // The menu bar (VantMainMenu.cpp). ApplyMenuLayout applies "main.menu.position",
  // "main.menu.sizing" and "main.menu.groupnames"; it runs after the settings are
  // applied and after collapsing or expanding.
  void ApplyMenuLayout();
  // Puts the menu bar above the list area or above the window's whole content, as
  // "main.menu.position" and, with "auto", the list area's width decide.
  void PlaceMenuBar();
  bool MenuBarAtTop() const;
  // The sizing the menu bar shows now.
  TMenuSizing MenuSizingShown() const;
  // The images that fold the menu bar into the compact row and unfold it again.
  void CollapseMenu();
  void ExpandMenu();
  // Alt+letter and F10: the menu of bar group `group` (0 "Add" .. 5 "Help") opens
  // under the group, or under its button of the compact row.
  void OpenMenuGroup(int group);
  // The pop-up menu of the window's text fields, with their tag window.
  TEditPopup& EditPopup() const { return *editPopup_; }

  // Reads config.json again and applies it: theme colours, grid lines, the quick-add
  // bar, the getting-started panel, the start button's side, the pair-renaming switch;
  // then SettingsApplied lets the other parts apply theirs (menu bar, presets, method
  // frames, editors).
  void ApplySettings() override;

  // The list command "Refresh" (TRunControl::RefreshItems): every item's file
  // information read again, then a preview. Also after the settings dialog (its choices
  // may change both), the GPS values and the CSV data dialogs.
  void RefreshItems() override;

  // --- Presets and method lists (PresetsCombo.h) ----------------------------------
  // `PresetsCombo` in the methods page's title row: one entry per recent method list,
  // or "No recently used presets"; only the user's choice loads one.
  QComboBox* PresetsCombo() const;
  // Rebuilds the combo's entries and selects the first named `selectName` (any case),
  // or none; an empty name keeps the entry the combo showed.
  void FillPresetsCombo(const QString& selectName);
  // "Save Method List" (`mniBatchMethodsSave`, enabled while there are methods) and
  // "Load Method List" (`mniBatchMethodsLoad`), beside the combo.
  QAction* SaveMethodListAction() const;
  QAction* LoadMethodListAction() const;

  // True when names from the file manager may be added now: the window was shown, no
  // run is busy and no modal dialog is open.
  bool IsIdle() const;
  // Whether the window listens for names (false when another instance does).
  bool ListensForNames() const;
  // Requests of names are gathered into one burst (a file manager may start the helper
  // once per selected file) until none came for GatherMs, but no longer than
  // GatherMaxMs after the first. Tests on a loaded machine widen them.
  int GatherMs = 200;
  int GatherMaxMs = 1000;

  // The close path's saving (window size, panel settings, method defaults,
  // config.json, methods.vant); runs once, from the first close or from the
  // application's quit, whichever comes first.
  void SaveState();

 signals:
  void SettingsApplied();

 protected:
  void showEvent(QShowEvent* event) override;
  // The list area's resizes place the menu bar.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Files and folders dropped from outside are added (local files only; TAddCommands).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildLayout();
  // The menu bar (MainMenuBar.h) with its six groups' commands (VantMainMenu.cpp); the
  // compact menu shares the mode row's pair-renaming switch.
  void BuildMenuBar(TPairRenamingAction& pairRenaming);
  // Binds the grid to its controller, the current list and the mode's columns.
  void BindItemsGrid();
  void BuildLeftPanel(QSplitter* splitter);
  void BuildListArea(QSplitter* splitter);
  // Connects the run control to the window's controls (VantMainRun.cpp).
  void BindRunControl();
  // The list's pop-up menu and the list commands, and the item details they show.
  void BindListCommands();
  void FirstShow();
  void UpdateNoMethodsLabel();
  // The mode buttons' captions and weight with the pair-renaming switch, the batch-mode
  // combo and the output-folder controls, from the controller and the settings.
  void UpdateModeControls();
  // A request of names arrived: it waits for the rest of its burst.
  void GatherIncomingNames();
  // The queued names are added when the window is idle, else tried again shortly.
  void ScheduleIncomingNames();

  IUi& ui_;
  std::unique_ptr<TVantMainController> controller_;
  // Declared after the controller: gone before the items it shows are freed.
  std::unique_ptr<TItemsListHelper> itemsHelper_;
  // The run control borrows the two above and the batch windows.
  std::unique_ptr<TBatchWindows> batchWindows_;
  std::unique_ptr<TRunControl> runControl_;
  // Owns the list commands, which borrow the three above.
  std::unique_ptr<TListMenuLogic> listMenuLogic_;
  std::vector<std::string> args_;
  std::string base_;
  bool shownOnce_ = false;
  bool firstShowDone_ = false;
  bool stateSaved_ = false;
  TNameServer* nameServer_ = nullptr;
  TMethodAccordion* methodAccordion_ = nullptr;
  QTimer* incomingTimer_ = nullptr;
  // Since the first request of the burst being gathered (invalid: none).
  QElapsedTimer burstAge_;

  // The panels, and the widgets still the window's own, named as the window's
  // components are.
  QSplitter* splitMain_ = nullptr;
  TLeftPanel* leftPanel_ = nullptr;                // pnlLeft
  TfrmItemDetails* frmItemDetails_ = nullptr;  // the left panel's, on its details page
  QWidget* Panel3_ = nullptr;
  TMainMenuBar* menuBar_ = nullptr;  // pnlListMenu
  QVBoxLayout* mainLayout_ = nullptr;
  // The groups as they are built, handed to the bar: pnlMenuAdd, ...List, ...Options,
  // ...NameCollisionRule, ...Tools, ...Help.
  std::array<QWidget*, 6> menuGroups_{};
  std::unique_ptr<TAddCommandsLogic> addLogic_;
  TAddCommands* addCommands_ = nullptr;  // pnlMenuAdd
  TListMenu* listMenu_ = nullptr;        // PopupList
  TEditPopup* editPopup_ = nullptr;
  TMainCommands* commands_ = nullptr;
  bool placingMenu_ = false;
  TGettingStartedPanel* gettingStarted_ = nullptr;  // pnlHelpGettingStarted
  QTableView* lstItems_ = nullptr;
  std::unique_ptr<TBatchModePanelLogic> batchModeLogic_;
  TFileFolderModeRow* modeRow_ = nullptr;       // pnlFileFolderMode
  TBatchModePanel* batchModePanel_ = nullptr;  // pnlBatchMode
  std::unique_ptr<TPresetsComboLogic> presetsLogic_;
  TPresetsCombo* presets_ = nullptr;  // PresetsCombo with the method-list commands
  std::unique_ptr<TListGroupLogic> listLogic_;
  TListGroup* listGroup_ = nullptr;  // pnlMenuList
  std::unique_ptr<TCollisionRuleGroupLogic> ruleLogic_;
  TCollisionRuleGroup* ruleGroup_ = nullptr;  // pnlMenuNameCollisionRule
  TResultPanel* resultPanel_ = nullptr;       // pnlLastResult
  TMainStatusBar* statusBar_ = nullptr;  // pnlStatusBar
  std::unique_ptr<TOptionsGroupLogic> optionsLogic_;  // pnlMenuOptions
  QAction* startBatch_ = nullptr;
};

}  // namespace vant
