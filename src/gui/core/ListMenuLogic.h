// ListMenuLogic: the item grid's pop-up menu `PopupList`, without widgets: what each
// entry runs, which entries wait for a focused item, and the columns "Sort by >
// Column" offers. It owns the list commands (ListCommands.h) the menu, the grid's keys
// and the menu bar's "List" group run; they exist from Bind, once the grid's helper
// and the run control do, until Unbind.
//
// The menu itself (TListMenu, gui/widgets/main) names the entries and shows the
// pattern window the commands ask through.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/ListCommands.h"

namespace vant {

class TBatchList;
class TColumn;
class TColumnList;
class TItemsListHelper;
class TRunControl;
class TVantMainController;

// The menu's entries that run something, the two sub-menus included.
enum class TListMenuEntry {
  Remove,
  RemoveErrors,
  RemoveUnchanged,
  RemoveUnmarked,
  RemoveByPattern,
  ClearList,
  MarkMenu,
  MarkAll,
  MarkNone,
  InverseMarks,
  MarkByPattern,
  UnmarkByPattern,
  MarkNotMatchingPattern,
  MarkSelected,
  UnmarkSelected,
  SelectAll,
  SelectNone,
  MoveMenu,
  MoveTop,
  MoveUp,
  MoveDown,
  MoveBottom,
  SortByPattern,
  RandomizeSorting,
  OverrideNewName,
  OpenContainingFolder,
  SaveToFile,
  SaveToCsvFile,
};

class TListMenuLogic {
 public:
  TListMenuLogic();
  ~TListMenuLogic();

  // The pattern window, handed on to the commands (unset: pattern entries do nothing).
  std::function<std::optional<TPatternAnswer>(const TPatternRequest&)> AskPattern;
  // Whether the item-details page is shown, handed on likewise.
  std::function<bool()> DetailsShown;

  // Makes the list commands over the three, which must outlive them.
  void Bind(TVantMainController& controller, TItemsListHelper& items, TRunControl& runs);
  // Frees the commands (before the objects they borrow go).
  void Unbind();
  // The commands, or nullptr outside Bind .. Unbind.
  TListCommands* Commands() const { return commands_.get(); }

  // Whether an entry is offered only while the grid has a focused item.
  static bool NeedsFocusedItem(TListMenuEntry entry);
  // Whether the entry is enabled as the menu opens now.
  bool Enabled(TListMenuEntry entry) const;
  // Runs an entry's command; `caption` titles the pattern window of the entries that
  // ask for one. The sub-menus and "To CSV file..." (a dialog of the window's) run
  // nothing here; nothing runs outside Bind .. Unbind.
  void Run(TListMenuEntry entry, const std::string& caption = {});

  // "Sort by > Column": the grid's columns in their order (none outside Bind).
  std::vector<TColumn*> SortColumns() const;
  void SortByColumn(TColumn* column);

  // What "To CSV file..." writes: the grid's columns and the current list (nullptr
  // outside Bind .. Unbind).
  TColumnList* Columns() const;
  const TBatchList* Items() const;

 private:
  const TVantMainController* controller_ = nullptr;
  TItemsListHelper* items_ = nullptr;
  std::unique_ptr<TListCommands> commands_;
};

}  // namespace vant
