// VantMainMenu: the main window's menu bar and what hangs off it.
//
// The bar itself (MainMenuBar.h) lays out six groups and mirrors them in its compact
// row; this file fills it: the commands of the "List" group (one QAction each, shared
// by the bar's button and the compact menu), the collision-rule group
// (CollisionRuleGroup.h), the "Tools" and "Help" groups (MainCommands.h), the
// keyboard's way into the bar; and it places the bar above the list area or above the
// whole content. The column pop-up of the grid's header and the edit pop-up of text fields
// live here too.
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/core/CollisionRuleGroupLogic.h"
#include "gui/core/ColumnsLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ListCommands.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/CustomizeCols.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/CollisionRuleGroup.h"
#include "gui/widgets/main/EditPopup.h"
#include "gui/widgets/main/MainCommands.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

namespace {

QAction* NamedAction(const QString& text, const char* name, QObject* parent) {
  return Named(new QAction(text, parent), name);
}

}  // namespace

QWidget* TVantMain::AddMenuGroup(const QString& caption, const char* name, const char* captionName,
                                 const std::vector<QAction*>& actions) {
  return menuBar_->AddGroup(caption, name, captionName, actions);
}

void TVantMain::BuildMenuBar(QMenu* popupList) {
  menuBar_ = new TMainMenuBar(ui_, Panel3_);
  connect(menuBar_, &TMainMenuBar::LayoutApplied, this, Guarded(ui_, [this] { PlaceMenuBar(); }));

  BuildAddCommands(popupList);
  BuildListGroup();
  menuGroups_[2] = BuildTestButtons();
  ruleLogic_ = std::make_unique<TCollisionRuleGroupLogic>(*controller_);
  ruleGroup_ = new TCollisionRuleGroup(ui_, *ruleLogic_, this, menuBar_->GroupsBox());
  menuBar_->AddOwnGroup(ruleGroup_, ruleGroup_->Caption(), 1);
  menuGroups_[3] = ruleGroup_;
  commands_ = new TMainCommands(ui_, *this);
  menuGroups_[4] = commands_->BuildToolsGroup(*menuBar_);
  menuGroups_[5] = commands_->BuildHelpGroup(*menuBar_);
  menuBar_->Finish(menuGroups_, popupImport_, commands_->HelpMenu(), mniImport_, ruleGroup_->DialogAction(),
                   mniPairRenaming_, listMoveActions_);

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
    QToolButton* button = TMainMenuBar::MenuButton(action, group);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    moves->addWidget(button);
    listMoveActions_[i] = action;
  }
  moves->addStretch(1);
  auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(group->layout())->itemAt(1)->layout());
  grid->addLayout(moves, 2, 0);
}

void TVantMain::OpenMenuGroup(int group) { menuBar_->OpenGroup(group); }

void TVantMain::ApplyMenuLayout() { menuBar_->ApplyLayout(); }

void TVantMain::PlaceMenuBar() {
  if (placingMenu_) return;
  placingMenu_ = true;
  if (menuBar_->Place(Panel3_->width())) {
    auto* listLayout = static_cast<QVBoxLayout*>(Panel3_->layout());
    if (menuBar_->AtTop()) {
      listLayout->removeWidget(menuBar_);
      mainLayout_->insertWidget(0, menuBar_);
    } else {
      mainLayout_->removeWidget(menuBar_);
      listLayout->insertWidget(0, menuBar_);
    }
    menuBar_->show();
  }
  placingMenu_ = false;
}

void TVantMain::CollapseMenu() {
  TMenuBarLogic::Collapse();
  ApplyMenuLayout();
}

void TVantMain::ExpandMenu() {
  TMenuBarLogic::Expand();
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
  SettingsStore().Save();
}

void TVantMain::ShowInsertTagWindowForEditor(QPlainTextEdit* editor) {
  TInsertTagWnd window(ui_, this);
  window.SetTargetEditor(editor);
  window.exec();
}

}  // namespace vant
