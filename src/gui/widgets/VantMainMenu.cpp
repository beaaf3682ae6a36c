// VantMainMenu: the main window's menu bar `pnlListMenu` and what hangs off it.
//
// The bar holds six button groups ("Add", "List", "Options", "Name collision rule",
// "Tools", "Help") in `pnlListMenuScrollBox`, each a caption over columns of buttons;
// its compact form `pnlSmallMenu` is one row of drop-down buttons whose menus hold the
// very actions of the groups' buttons, so text, enabled and checked state never
// disagree. The bar comes in a normal and a compact size, each taken from its design
// (gui/core/MenuLayout), and sits above the list area or, when the list area is too
// narrow for it, above the whole content. The tool commands open the program's tool
// windows; the column pop-up of the grid's header and the edit pop-up of text fields
// live here too.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/items/Config.h"
#include "gui/core/ColumnsLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ListCommands.h"
#include "gui/core/MainController.h"
#include "gui/core/ProgramInfo.h"
#include "gui/widgets/About.h"
#include "gui/widgets/CustomizeCols.h"
#include "gui/widgets/EditPopup.h"
#include "gui/widgets/GuiHelper.h"
#include "gui/widgets/InsertTagWnd.h"
#include "gui/widgets/JSConsole.h"
#include "gui/widgets/PaintedIcon.h"
#include "gui/widgets/Settings.h"
#include "gui/widgets/UndoBatch.h"
#include "gui/widgets/VantMain.h"
#include "gui/widgets/WidgetNames.h"

namespace vant {

namespace {

// Buttons per column of a group.
constexpr int kGroupRows = 3;
// The compact size's fonts are this share of the application's.
constexpr double kCompactFontFactor = 0.9;

// A button of the menu bar over `action` (same objectName, so tests find either).
QToolButton* MenuButton(QAction* action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(action->objectName());
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A tool button does not follow its action's visibility by itself.
  QObject::connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
  return button;
}

// A drop-down button of the compact row.
QToolButton* SmallMenuButton(const QString& text, const char* name, QMenu* menu, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(text);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (menu != nullptr) {
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

QAction* NamedAction(const QString& text, const char* name, QObject* parent) {
  return Named(new QAction(text, parent), name);
}

// A group's caption with its mnemonic underlined. The window's own shortcut opens the
// group (a label's mnemonic could only move the focus, and not while it is hidden).
QLabel* CaptionLabel(const QString& caption, const char* name, QWidget* group) {
  auto* label = Named(new QLabel(MnemonicRichText(caption), group), name);
  label->setTextFormat(Qt::RichText);
  return label;
}

// Holds the bar's groups: where the window is narrower than they are, they scroll
// sideways, and the box grows by the scroll bar's height so it never covers them.
class TMenuScrollBox : public QScrollArea {
 public:
  explicit TMenuScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {widget() ? widget()->sizeHint().width() : 0, HeightAt(width())}; }
  QSize minimumSizeHint() const override { return {0, HeightAt(width())}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    const bool scrolls = Scrolls(width());
    if (scrolls != scrolls_) {
      scrolls_ = scrolls;
      updateGeometry();
    }
  }

 private:
  bool Scrolls(int width) const { return widget() != nullptr && widget()->minimumSizeHint().width() > width; }
  int HeightAt(int width) const {
    if (widget() == nullptr) return 0;
    const int bar = Scrolls(width) ? horizontalScrollBar()->sizeHint().height() : 0;
    return widget()->sizeHint().height() + bar;
  }
  bool scrolls_ = false;
};

// The compact row's buttons, one per group of the bar, in the bar's order.
constexpr const char* kSmallMenuButtons[] = {"tbSmallMenuAdd",           "tbSmallMenuList",  "tbSmallMenuOptions",
                                             "tbSmallMenuNameCollision", "tbSmallMenuTools", "tbSmallMenuHelp"};

}  // namespace

QWidget* TVantMain::AddMenuGroup(const QString& caption, const char* name, const char* captionName,
                                 const std::vector<QAction*>& actions) {
  auto* group = Named(new QWidget(pnlListMenuScrollBox_), name);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* label = CaptionLabel(caption, captionName, group);
  groupCaptions_.push_back(label);
  column->addWidget(label);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  for (size_t i = 0; i < actions.size(); ++i) {
    grid->addWidget(MenuButton(actions[i], group), static_cast<int>(i % kGroupRows), static_cast<int>(i / kGroupRows));
  }
  column->addLayout(grid);
  column->addStretch(1);
  static_cast<QBoxLayout*>(pnlListMenuScrollBox_->layout())->addWidget(group);
  return group;
}

void TVantMain::BuildMenuBar(QMenu* popupList) {
  pnlListMenu_ = Named(new QWidget(Panel3_), "pnlListMenu");
  // Above the whole content the bar keeps its own height; the rest goes to the panels.
  pnlListMenu_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* bar = new QVBoxLayout(pnlListMenu_);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  sbListMenu_ = Named(new TMenuScrollBox(pnlListMenu_), "sbListMenu");
  pnlListMenuScrollBox_ = Named(new QWidget, "pnlListMenuScrollBox");
  auto* groups = new QHBoxLayout(pnlListMenuScrollBox_);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(12);
  sbListMenu_->setWidget(pnlListMenuScrollBox_);
  bar->addWidget(sbListMenu_);

  BuildAddCommands(popupList);
  BuildListGroup();
  menuGroups_[2] = BuildTestButtons();
  menuGroups_[3] = BuildRuleGroup(pnlListMenuScrollBox_);
  groups->addWidget(menuGroups_[3], 1);
  BuildToolsGroup();
  BuildHelpGroup();
  groups->addStretch(1);
  imgSmallMenuCollapse_ = Named(new QToolButton(pnlListMenuScrollBox_), "imgSmallMenuCollapse");
  imgSmallMenuCollapse_->setArrowType(Qt::UpArrow);
  imgSmallMenuCollapse_->setAutoRaise(true);
  imgSmallMenuCollapse_->setToolTip(tr("Collapse the menu"));
  imgSmallMenuCollapse_->setAccessibleName(imgSmallMenuCollapse_->toolTip());
  connect(imgSmallMenuCollapse_, &QToolButton::clicked, this, Guarded(ui_, [this] { CollapseMenu(); }));
  groups->addWidget(imgSmallMenuCollapse_, 0, Qt::AlignTop);

  BuildSmallMenu();
  bar->addWidget(pnlSmallMenu_);
  BuildSmallMenus();

  // The keyboard's way into the bar: Alt and a group's letter, F10 for the first group.
  const struct {
    QKeySequence Key;
    int Group;
  } keys[] = {{QKeySequence(Qt::ALT | Qt::Key_A), 0}, {QKeySequence(Qt::ALT | Qt::Key_L), 1},
              {QKeySequence(Qt::ALT | Qt::Key_O), 2}, {QKeySequence(Qt::ALT | Qt::Key_C), 3},
              {QKeySequence(Qt::ALT | Qt::Key_T), 4}, {QKeySequence(Qt::ALT | Qt::Key_H), 5},
              {QKeySequence(Qt::Key_F10), 0}};
  for (const auto& key : keys) {
    auto* shortcut = new QShortcut(key.Key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, Guarded(ui_, [this, group = key.Group] { OpenMenuGroup(group); }));
  }

  editPopup_ = new TEditPopup(ui_, this);
  editPopup_->InsertTagForEdit = [this](QLineEdit* edit) { ShowInsertTagWindow(edit); };
  editPopup_->InsertTagForEditor = [this](QPlainTextEdit* editor) { ShowInsertTagWindowForEditor(editor); };
}

void TVantMain::BuildListGroup() {
  auto* clear = NamedAction(tr("C&lear"), "mniListClear", this);
  clear->setToolTip(tr("Clear List"));
  connect(clear, &QAction::triggered, this, Guarded(ui_, [this] { listCommands_->ClearList(); }));
  auto* columns = NamedAction(tr("&Columns"), "mniColumns", this);
  connect(columns, &QAction::triggered, this, Guarded(ui_, [this] { MoreColumns(); }));
  QWidget* group = AddMenuGroup(tr("&List"), "pnlMenuList", "lblToolbarList", {columns, clear});
  menuGroups_[1] = group;

  // The move buttons show only their arrows; the compact menu names them.
  auto* moves = new QHBoxLayout;
  moves->setSpacing(0);
  const struct {
    QString Text;
    const char* Name;
    bool Up, ToEnd;
    TMoveCommand Command;
  } entries[] = {{tr("&Top"), "mniListTop", true, true, TMoveCommand::Top},
                 {tr("&Up"), "mniListUp", true, false, TMoveCommand::Up},
                 {tr("&Down"), "mniListDown", false, false, TMoveCommand::Down},
                 {tr("&Bottom"), "mniListBottom", false, true, TMoveCommand::Bottom}};
  for (size_t i = 0; i < std::size(entries); ++i) {
    QAction* action = NamedAction(entries[i].Text, entries[i].Name, this);
    action->setIcon(ArrowIcon(entries[i].Up, entries[i].ToEnd));
    action->setEnabled(false);
    connect(action, &QAction::triggered, this,
            Guarded(ui_, [this, command = entries[i].Command] { listCommands_->MoveSelected(command); }));
    QToolButton* button = MenuButton(action, group);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    moves->addWidget(button);
    listMoveActions_[i] = action;
  }
  moves->addStretch(1);
  auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(group->layout())->itemAt(1)->layout());
  grid->addLayout(moves, 2, 0);
}

void TVantMain::BuildToolsGroup() {
  mniUndoBatch_ = NamedAction(tr("&Undo batch"), "mniUndoBatch", this);
  connect(mniUndoBatch_, &QAction::triggered, this, Guarded(ui_, [this] {
            if (OpenUndoDialog) {
              OpenUndoDialog();
            } else {
              TUndoBatchForm::Execute(ui_, this);
            }
          }));
  mniMetadata_ = NamedAction(tr("&Metadata"), "mniMetadata", this);
  connect(mniMetadata_, &QAction::triggered, this, Guarded(ui_, [this] { OpenMetadataEditor(); }));
  // "GPS Values" follows the run control (VantMainRun.cpp).
  mniGPSValues_ = NamedAction(tr("&GPS Values"), "mniGPSValues", this);
  auto* jsConsole = NamedAction(tr("&JS Console"), "mniJSConsole", this);
  connect(jsConsole, &QAction::triggered, this, Guarded(ui_, [this] {
            TfrmJSConsole console(ui_, controller_->Items(), this);
            console.exec();
          }));
  auto* commandLine = NamedAction(tr("Command &line"), "mniCommandLineConfig", this);
  connect(commandLine, &QAction::triggered, this, Guarded(ui_, [this] { OpenCommandLineBuilder(); }));
  auto* settings = NamedAction(tr("&Settings"), "mniSettings", this);
  connect(settings, &QAction::triggered, this, Guarded(ui_, [this] { OpenSettings(*this); }));
  menuGroups_[4] = AddMenuGroup(tr("&Tools"), "pnlMenuTools", "lblToolbarTools",
                                {mniUndoBatch_, mniMetadata_, mniGPSValues_, jsConsole, commandLine, settings});
}

void TVantMain::BuildHelpGroup() {
  auto* group = Named(new QWidget(pnlListMenuScrollBox_), "pnlMenuHelp");
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  auto* help = Named(new QToolButton(group), "btnHelp");
  help->setText(tr("Help"));
  help->setAutoRaise(true);
  help->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popupHelp_ = Named(new QMenu(help), "PopupHelp");
  Named(popupHelp_->addAction(tr("&User guide..."), this,
                              Guarded(ui_, [this] { TAppGuiHelper::OpenHelpPage(ui_, "gettingstarted"); })),
        "mniUserGuide");
  Named(popupHelp_->addAction(tr("Visit the online &forum..."), this,
                              Guarded(ui_, [this] { ui_.OpenUrl(MakerForumUrl()); })),
        "mniForum");
  Named(popupHelp_->addAction(tr("Check for &new version..."), this, Guarded(ui_, [this] { CheckForNewVersion(); })),
        "mniCheckNewVersion");
  popupHelp_->addSeparator();
  Named(popupHelp_->addAction(tr("&About..."), this, Guarded(ui_, [this] { ShowAbout(); })), "mniAbout");
  help->setMenu(popupHelp_);
  help->setPopupMode(QToolButton::InstantPopup);
  column->addWidget(help);
  column->addStretch(1);
  static_cast<QBoxLayout*>(pnlListMenuScrollBox_->layout())->addWidget(group);
  menuGroups_[5] = group;
}

void TVantMain::BuildSmallMenu() {
  pnlSmallMenu_ = Named(new QWidget(pnlListMenu_), "pnlSmallMenu");
  auto* row = new QHBoxLayout(pnlSmallMenu_);
  row->setContentsMargins(0, 0, 0, 0);
  pnlSmallMenuToolbar_ = Named(new QWidget(pnlSmallMenu_), "pnlSmallMenuToolbar");
  auto* buttons = new QHBoxLayout(pnlSmallMenuToolbar_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  const struct {
    QString Text;
    const char* Name;
    const char* MenuName;
  } entries[] = {{tr("Add"), "tbSmallMenuAdd", "PopupSmallMenuAdd"},
                 {tr("List"), "tbSmallMenuList", "PopupSmallMenuList"},
                 {tr("Options"), "tbSmallMenuOptions", "PopupSmallMenuOptions"},
                 {tr("Name collision rule"), "tbSmallMenuNameCollision", nullptr},
                 {tr("Tools"), "tbSmallMenuTools", "PopupSmallMenuTools"},
                 {tr("Import"), "tbSmallMenuImport", nullptr},
                 {tr("Help"), "tbSmallMenuHelp", nullptr}};
  for (const auto& entry : entries) {
    QMenu* menu = entry.MenuName != nullptr ? Named(new QMenu(pnlSmallMenuToolbar_), entry.MenuName) : nullptr;
    if (std::string_view(entry.Name) == "tbSmallMenuImport") menu = popupImport_;
    if (std::string_view(entry.Name) == "tbSmallMenuHelp") menu = popupHelp_;
    buttons->addWidget(SmallMenuButton(entry.Text, entry.Name, menu, pnlSmallMenuToolbar_));
  }
  // The rule dialog is opened by the rule controls' action, made before the menu bar;
  // without one the button stays disabled.
  auto* rule = pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuNameCollision"));
  if (auto* action = findChild<QAction*>(QStringLiteral("tbSmallMenuNameCollision"))) {
    rule->setDefaultAction(action);
  } else {
    rule->setEnabled(false);
  }
  row->addWidget(pnlSmallMenuToolbar_);
  row->addStretch(1);
  imgSmallMenuExpand_ = Named(new QToolButton(pnlSmallMenu_), "imgSmallMenuExpand");
  imgSmallMenuExpand_->setArrowType(Qt::DownArrow);
  imgSmallMenuExpand_->setAutoRaise(true);
  imgSmallMenuExpand_->setToolTip(tr("Expand the menu"));
  imgSmallMenuExpand_->setAccessibleName(imgSmallMenuExpand_->toolTip());
  connect(imgSmallMenuExpand_, &QToolButton::clicked, this, Guarded(ui_, [this] { ExpandMenu(); }));
  row->addWidget(imgSmallMenuExpand_);
  pnlSmallMenu_->hide();
}

void TVantMain::BuildSmallMenus() {
  for (size_t i = 0; i < menuGroups_.size(); ++i) {
    AddMirrorItems(menuGroups_[i], pnlSmallMenuToolbar_->findChild<QToolButton*>(QLatin1String(kSmallMenuButtons[i])));
  }
  // Pair renaming sits beside the mode buttons; the compact menu offers it with the
  // options.
  if (auto* pairRenaming = findChild<QAction*>(QStringLiteral("mniPairRenaming"))) {
    pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuOptions"))->menu()->addAction(pairRenaming);
  }
  // The move buttons show only arrows in the bar; here they go by name.
  QMenu* list = pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuList"))->menu();
  list->addSeparator();
  for (QAction* action : listMoveActions_) list->addAction(action);
}

void TVantMain::AddMirrorItems(QWidget* panel, QToolButton* button) {
  QMenu* menu = button != nullptr ? button->menu() : nullptr;
  // The help drop-down is the help menu itself.
  if (menu == nullptr || menu == popupHelp_) return;
  // The shared action shows and hides its entry with its button.
  for (QToolButton* source : panel->findChildren<QToolButton*>()) {
    QAction* action = source->defaultAction();
    if (action == nullptr || source->toolButtonStyle() == Qt::ToolButtonIconOnly || action->text().isEmpty()) continue;
    // Pair renaming has its own entries; Import has its own button in the compact row.
    if (action->objectName() == QLatin1String("mniPairRenaming") || action == mniImport_) continue;
    menu->addAction(action);
  }
}

void TVantMain::OpenMenuGroup(int group) {
  auto* small = pnlSmallMenuToolbar_->findChild<QToolButton*>(QLatin1String(kSmallMenuButtons[group]));
  // The compact row's menus hold the very actions of the groups' buttons.
  QMenu* menu = small != nullptr ? small->menu() : nullptr;
  if (!pnlSmallMenu_->isHidden()) {
    if (menu != nullptr) {
      menu->popup(small->mapToGlobal(QPoint(0, small->height())));
    } else if (small != nullptr) {
      small->click();
    }
    return;
  }
  // The rule group is a choice, not commands: its box takes the focus.
  if (group == 3) {
    mnNameCollisionRule_->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  if (menu == nullptr) return;
  const QWidget* at = menuGroups_[static_cast<size_t>(group)];
  menu->popup(at->mapToGlobal(QPoint(0, at->height())));
  if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
}

void TVantMain::ApplyMenuLayout() {
  const TMenuSizing sizing = ParseMenuSizing(Config.MenuSizing);
  const bool superCompact = sizing == TMenuSizing::SuperCompact;
  pnlSmallMenu_->setVisible(superCompact);
  sbListMenu_->setVisible(!superCompact);
  pnlListMenuScrollBox_->setVisible(!superCompact);
  // The compact row's buttons take the compact size.
  ScaleMenuBar(superCompact ? TMenuSizing::Compact : sizing);
  menuSizing_ = sizing;
  LayoutMenuGroups();
  // The groups' new size decides the box's height and whether it scrolls.
  sbListMenu_->updateGeometry();
  PlaceMenuBar();
}

void TVantMain::ScaleMenuBar(TMenuSizing sizing) {
  const int height = MenuControlHeight(sizing);
  const int icon = MenuIconSize(sizing);
  // Each size takes its font from the application's, never from the current one.
  QFont font = QApplication::font();
  if (sizing != TMenuSizing::Normal && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * kCompactFontFactor);
  for (QWidget* root : {pnlListMenuScrollBox_, pnlSmallMenu_}) {
    for (QToolButton* button : root->findChildren<QToolButton*>()) {
      button->setFixedHeight(height);
      button->setIconSize(QSize(icon, icon));
      button->setFont(font);
    }
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
      // A combo box's own edit follows its box.
      if (qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) continue;
      edit->setFixedHeight(height);
      edit->setFont(font);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
      combo->setFixedHeight(height);
      combo->setFont(font);
    }
    for (QLabel* label : root->findChildren<QLabel*>()) label->setFont(font);
  }
  // The group captions stand out from the buttons under them.
  QFont captionFont = font;
  captionFont.setBold(true);
  for (QLabel* caption : groupCaptions_) caption->setFont(captionFont);
}

void TVantMain::LayoutMenuGroups() {
  for (QLabel* caption : groupCaptions_) caption->setVisible(Config.MenuGroupNames);
}

void TVantMain::PlaceMenuBar() {
  if (placingMenu_) return;
  placingMenu_ = true;
  const bool superCompact = menuSizing_ == TMenuSizing::SuperCompact;
  const int needed = MenuBarNeededWidth(superCompact, pnlSmallMenuToolbar_->sizeHint().width(),
                                        pnlListMenuScrollBox_->sizeHint().width());
  const bool atTop = vant::MenuBarAtTop(ParseMenuPosition(Config.MenuPosition), menuAtTop_, Panel3_->width(), needed);
  if (atTop != menuAtTop_) {
    auto* listLayout = static_cast<QVBoxLayout*>(Panel3_->layout());
    if (atTop) {
      listLayout->removeWidget(pnlListMenu_);
      mainLayout_->insertWidget(0, pnlListMenu_);
    } else {
      mainLayout_->removeWidget(pnlListMenu_);
      listLayout->insertWidget(0, pnlListMenu_);
    }
    pnlListMenu_->show();
    menuAtTop_ = atTop;
  }
  placingMenu_ = false;
}

void TVantMain::CollapseMenu() {
  Config.SetMenuSizing("supercompact");
  ApplyMenuLayout();
}

void TVantMain::ExpandMenu() {
  if (!Config.MenuSizing2.empty()) Config.SetMenuSizing(Config.MenuSizing2);
  ApplyMenuLayout();
}

bool TVantMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel3_ && event->type() == QEvent::Resize) RunGuarded(ui_, [this] { PlaceMenuBar(); });
  return QMainWindow::eventFilter(watched, event);
}

void TVantMain::UpdateSelectionControls() {
  const bool focused = listCommands_ != nullptr && listCommands_->HasFocusedItem();
  for (QAction* action : listMoveActions_) action->setEnabled(focused);
}

void TVantMain::RebuildColumnMenu(QMenu* menu) {
  // Between "Fit Columns" with its separator and "More...": the previous opening's
  // entries and their separator go.
  const QList<QAction*> old = menu->actions();
  for (qsizetype i = 2; i + 1 < old.size(); ++i) {
    menu->removeAction(old[i]);
    old[i]->deleteLater();
  }
  TColumnList* grid = itemsHelper_->Columns();
  if (grid == nullptr) return;
  QAction* more = menu->actions().last();
  for (const TColumnMenuEntry& entry : ColumnMenuEntries(*grid, controller_->FileMode())) {
    auto* action = new QAction(ToQString(entry.Column.Caption()), menu);
    action->setCheckable(true);
    action->setChecked(entry.Checked);
    // ColPopupClick: the entry keeps its own copy of the column.
    connect(action, &QAction::triggered, this, Guarded(ui_, [this, column = entry.Column] {
              if (TColumnList* columns = itemsHelper_->Columns()) {
                ToggleGridColumn(*columns, column);
                itemsHelper_->RebuildColumns();
              }
            }));
    menu->insertAction(more, action);
  }
  menu->insertSeparator(more);
}

void TVantMain::MoreColumns() {
  TColumnList* columns = itemsHelper_->Columns();
  if (columns == nullptr) return;
  if (TCustomizeCols::Execute(ui_, *columns, controller_->FileMode(), this)) itemsHelper_->RebuildColumns();
  // The column lists are part of the configuration, kept whatever the answer.
  Config.SaveConfig();
}

void TVantMain::ShowInsertTagWindowForEditor(QPlainTextEdit* editor) {
  TInsertTagWnd window(ui_, this);
  window.SetTargetEditor(editor);
  window.exec();
}

void TVantMain::ShowAbout() {
  // Created once and kept.
  if (about_ == nullptr) about_ = new TAbout(ui_, this);
  about_->show();
  about_->raise();
}

}  // namespace vant
