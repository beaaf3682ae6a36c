// ListGroup: the "List" group of the main window's menu bar (`pnlMenuList`): "Columns"
// (`mniColumns`) and "Clear" (`mniListClear`) over the four arrow buttons `mniListTop`,
// `mniListUp`, `mniListDown` and `mniListBottom`; and the grid header's column pop-up
// `PopupColumns` ("Fit Columns", one checkable entry per column of the mode, "More...").
//
// What the commands do and when the move buttons are enabled is TListGroupLogic's
// (gui/core). The actions and the pop-up belong to the window, so they are found there
// by objectName as before; the compact row's list menu takes the move actions.
#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace vant {

class IUi;
class TListGroupLogic;
class TMainMenuBar;

class TListGroup : public QObject {
  Q_OBJECT

 public:
  // `window` owns the actions, the pop-up and the columns dialog; `logic` must outlive
  // the group.
  TListGroup(IUi& ui, TListGroupLogic& logic, QWidget& window);

  // The group, added to the bar.
  QWidget* Build(TMainMenuBar& bar);
  // The move actions in the order Top, Up, Down, Bottom.
  const std::array<QAction*, 4>& MoveActions() const { return moves_; }
  // The move actions follow the focused item.
  void UpdateMoveActions();

  // The grid header's column pop-up, refilled each time it opens.
  QMenu* BuildColumnsMenu();
  void RebuildColumnMenu(QMenu* menu);
  // "Columns" and "More...": the columns dialog over the grid's columns.
  void MoreColumns();

 private:
  IUi& ui_;
  TListGroupLogic& logic_;
  QWidget& window_;
  std::array<QAction*, 4> moves_{};
};

}  // namespace vant
