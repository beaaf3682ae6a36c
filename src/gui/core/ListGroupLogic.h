// ListGroupLogic: the main window's "List" group and the grid header's column pop-up,
// without widgets: "Clear" and the four move buttons run the list commands, the move
// buttons are offered while an item has the focus, the pop-up lists the mode's columns
// with a tick for each the grid shows, and the columns dialog's end saves the settings.
//
// The group (TListGroup, gui/widgets/main) is built with the menu bar, before the grid
// and the list commands exist; it works on them once Bind has handed them over, and
// does nothing before nor after the window unbinds them.
#pragma once

#include <vector>

#include "gui/core/ColumnsLogic.h"
#include "gui/core/ListCommands.h"

namespace vant {

class TColumn;
class TColumnList;
class TItemsListHelper;
class TVantMainController;

class TListGroupLogic {
 public:
  // `controller` must outlive it.
  explicit TListGroupLogic(const TVantMainController& controller) : controller_(controller) {}

  // The grid's helper and the list commands, borrowed until bound again; the window
  // binds nothing before it frees them.
  void Bind(TItemsListHelper* items, TListCommands* commands);

  // "Clear" and the move buttons.
  void Clear();
  void Move(TMoveCommand command);
  // The move buttons are enabled while the grid has a focused item.
  bool MovesEnabled() const;

  // The grid's columns (the current mode's list), or nullptr before Bind.
  TColumnList* Columns() const;
  bool FileMode() const;
  // The pop-up's entries between "Fit Columns" and "More...": empty without columns.
  std::vector<TColumnMenuEntry> ColumnMenu() const;
  // An entry clicked: the column is shown or hidden and the grid follows.
  void ToggleColumn(const TColumn& column);
  // "Fit Columns".
  void FitColumns();
  // The columns dialog closed: the grid follows an accepted edit; the column lists are
  // part of the settings and are saved whatever the answer.
  void ColumnsDialogClosed(bool accepted);

 private:
  const TVantMainController& controller_;
  TItemsListHelper* items_ = nullptr;
  TListCommands* commands_ = nullptr;
};

}  // namespace vant
