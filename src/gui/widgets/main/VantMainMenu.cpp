// VantMainMenu: the main window's menu bar and what hangs off it.
//
// The bar itself (MainMenuBar.h) lays out six groups and mirrors them in its compact
// row; this file fills it: the "Add" group (AddCommands.h), the "List" group
// (ListGroup.h), the collision-rule group (CollisionRuleGroup.h), the "Tools" and
// "Help" groups (MainCommands.h), the keyboard's way into the bar; and it places the
// bar above the list area or above the whole content. The edit pop-up of text fields
// (EditPopup.h) is made here too.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/core/AddCommandsLogic.h"
#include "gui/core/CollisionRuleGroupLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/ListGroupLogic.h"
#include "gui/core/MainController.h"
#include "gui/core/OptionsGroupLogic.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/AddCommands.h"
#include "gui/widgets/main/BatchModePanel.h"
#include "gui/widgets/main/CollisionRuleGroup.h"
#include "gui/widgets/main/EditPopup.h"
#include "gui/widgets/main/ListGroup.h"
#include "gui/widgets/main/ListMenu.h"
#include "gui/widgets/main/MainCommands.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/OptionsGroup.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::BuildMenuBar(TPairRenamingAction& pairRenaming) {
  menuBar_ = new TMainMenuBar(ui_, Panel3_);
  connect(menuBar_, &TMainMenuBar::LayoutApplied, this, Guarded(ui_, [this] { PlaceMenuBar(); }));

  addLogic_ = std::make_unique<TAddCommandsLogic>(*controller_);
  addCommands_ = new TAddCommands(ui_, *addLogic_, *controller_, *this);
  menuGroups_[0] = addCommands_->Build(*menuBar_, *listMenu_->Menu());
  listLogic_ = std::make_unique<TListGroupLogic>(*controller_);
  listGroup_ = new TListGroup(ui_, *listLogic_, *this);
  menuGroups_[1] = listGroup_->Build(*menuBar_);
  optionsLogic_ = std::make_unique<TOptionsGroupLogic>();
  menuGroups_[2] = (new TOptionsGroup(ui_, *optionsLogic_, *this))->Build(*menuBar_);
  ruleLogic_ = std::make_unique<TCollisionRuleGroupLogic>(*controller_);
  ruleGroup_ = new TCollisionRuleGroup(ui_, *ruleLogic_, this, menuBar_->GroupsBox());
  menuBar_->AddOwnGroup(ruleGroup_, ruleGroup_->Caption(), 1);
  menuGroups_[3] = ruleGroup_;
  commands_ = new TMainCommands(ui_, *controller_, *this);
  menuGroups_[4] = commands_->BuildToolsGroup(*menuBar_);
  menuGroups_[5] = commands_->BuildHelpGroup(*menuBar_);
  menuBar_->Finish(menuGroups_, addCommands_->ImportMenu(), commands_->HelpMenu(), ruleGroup_->DialogAction(),
                   &pairRenaming, listGroup_->MoveActions());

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

}  // namespace vant
