/*
 * Forwards the group's requests through the two pointers Bind sets. While they are null, actions
 * on the grid and the list do nothing and queries about them return false, null or an empty menu;
 * only FileMode and saving the settings work without them.
 */
#include "gui/core/ListGroupLogic.h"

#include "core/items/list/Columns.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"

namespace vant {

void TListGroupLogic::Bind(TItemsListHelper* items, TListCommands* commands) {
  items_ = items;
  commands_ = commands;
}

void TListGroupLogic::Clear() {
  if (commands_ != nullptr) commands_->ClearList();
}

void TListGroupLogic::Move(TMoveCommand command) {
  if (commands_ != nullptr) commands_->MoveSelected(command);
}

bool TListGroupLogic::MovesEnabled() const { return commands_ != nullptr && commands_->HasFocusedItem(); }

TColumnList* TListGroupLogic::Columns() const { return items_ != nullptr ? items_->Columns() : nullptr; }

bool TListGroupLogic::FileMode() const { return controller_.FileMode(); }

std::vector<TColumnMenuEntry> TListGroupLogic::ColumnMenu() const {
  const TColumnList* grid = Columns();
  if (grid == nullptr) return {};
  return ColumnMenuEntries(*grid, FileMode());
}

void TListGroupLogic::ToggleColumn(const TColumn& column) {
  TColumnList* grid = Columns();
  if (grid == nullptr) return;
  ToggleGridColumn(*grid, column);
  // Columns returns null when items_ is null, so items_ is set here and needs no test of its own.
  items_->RebuildColumns();
}

void TListGroupLogic::FitColumns() {
  if (items_ != nullptr) items_->FitColumns();
}

void TListGroupLogic::ColumnsDialogClosed(bool accepted) {
  if (accepted && items_ != nullptr) items_->RebuildColumns();
  // Also runs while no grid is bound.
  SettingsStore().Save();
}

}  // namespace vant
