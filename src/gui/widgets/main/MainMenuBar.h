// MainMenuBar: the main window's menu bar `pnlListMenu`.
//
// The bar holds six button groups ("Add", "List", "Options", "Name collision rule",
// "Tools", "Help") in `pnlListMenuScrollBox`, each a caption over columns of buttons;
// where the window is narrower than they are, they scroll sideways in `sbListMenu`.
// Its compact form `pnlSmallMenu` is one row of drop-down buttons whose menus hold the
// very actions of the groups' buttons, so text, enabled and checked state never
// disagree. The bar comes in a normal and a compact size, each taken from its design
// (gui/core/MenuLayout), and sits above the list area or, when the list area is too
// narrow for it, above the whole content (TMenuBarLogic decides; the window moves it).
//
// The window makes the commands (one QAction each) and hands them to the groups; the
// bar only lays them out, mirrors them in the compact row and opens them from the
// keyboard.
#pragma once

#include <QWidget>

#include <array>
#include <vector>

#include "gui/core/MenuBarLogic.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace vant {

class IUi;

class TMainMenuBar : public QWidget {
  Q_OBJECT

 public:
  using TGroups = std::array<QWidget*, TMenuBarLogic::kGroupCount>;

  TMainMenuBar(IUi& ui, QWidget* parent);

  // A group of buttons, one per action in columns of three, under its caption; added
  // after the groups before it.
  QWidget* AddGroup(const QString& caption, const char* name, const char* captionName,
                    const std::vector<QAction*>& actions);
  // A group built by its owner as a child of GroupsBox(), its caption among its
  // children; added after the groups before it with `stretch`.
  QWidget* GroupsBox() const { return pnlListMenuScrollBox_; }
  void AddOwnGroup(QWidget* group, QLabel* caption, int stretch);
  // A button of the bar over `action` (same objectName, so tests find either).
  static QToolButton* MenuButton(QAction* action, QWidget* parent);

  // What is left once the six groups are in: the collapse image, the compact row
  // with its menus, which mirror the groups' commands. `ruleDialog` is the compact
  // row's rule button, `pairRenaming` goes to its options menu, `importMenu` and
  // `helpMenu` have buttons of their own there, and `moves` join the list menu by name.
  void Finish(const TGroups& groups, QMenu* importMenu, QMenu* helpMenu, QAction* ruleDialog, QAction* pairRenaming,
              const std::array<QAction*, 4>& moves);

  // Applies "main.menu.sizing" and "main.menu.groupnames"; Placed follows.
  void ApplyLayout();
  TMenuSizing SizingShown() const { return logic_.SizingShown(); }
  // Where the bar belongs for a list area `listAreaWidth` wide: true when it must move
  // (AtTop() then says where to).
  bool Place(int listAreaWidth);
  bool AtTop() const { return logic_.AtTop(); }

  // Alt+letter and F10: the menu of group `group` (0 "Add" .. 5 "Help") opens under
  // the group, or under its button of the compact row.
  void OpenGroup(int group);

 signals:
  // The sizing changed: the bar's place is to be decided again.
  void LayoutApplied();

 private:
  void BuildSmallMenu(QMenu* importMenu, QMenu* helpMenu, QAction* ruleDialog);
  void AddMirrorItems(QWidget* panel, QToolButton* button, QMenu* helpMenu);
  void Scale(TMenuSizing sizing);
  // The image that folds (Collapse) or unfolds (Expand) the bar: `change` alters the
  // settings, the layout follows.
  QToolButton* FoldImage(const char* name, Qt::ArrowType arrow, const QString& hint, void (*change)(), QWidget* parent);

  IUi& ui_;
  TMenuBarLogic logic_;
  QScrollArea* sbListMenu_ = nullptr;
  QWidget* pnlListMenuScrollBox_ = nullptr;
  TGroups groups_{};                    // pnlMenuAdd, ...List, ...Options, ...NameCollisionRule, ...Tools, ...Help
  std::vector<QLabel*> groupCaptions_;  // lblToolbarAdd ... lblToolbarTools
  QWidget* pnlSmallMenu_ = nullptr;
  QWidget* pnlSmallMenuToolbar_ = nullptr;
  QToolButton* imgSmallMenuCollapse_ = nullptr;
  QToolButton* imgSmallMenuExpand_ = nullptr;
};

}  // namespace vant
