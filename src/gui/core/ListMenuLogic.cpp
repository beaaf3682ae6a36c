/*
 * Maps menu entries to calls on the TListCommands object it owns between Bind and Unbind. Enabled
 * decides from NeedsFocusedItem and the current focus, while Run dispatches the entry without
 * checking the focus again. The pattern and details hooks are reached through lambdas that read
 * this object's members at each call. Outside Bind and Unbind, Run and SortByColumn do nothing and
 * the getters return null or empty.
 */
#include "gui/core/ListMenuLogic.h"

#include "core/items/list/Columns.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"

namespace vant {

TListMenuLogic::TListMenuLogic() = default;

TListMenuLogic::~TListMenuLogic() = default;

void TListMenuLogic::Bind(TVantMainController& controller, TItemsListHelper& items, TRunControl& runs) {
  controller_ = &controller;
  items_ = &items;
  commands_ = std::make_unique<TListCommands>(controller, items, runs);
  // Through the members, so a hook set after Bind is the one asked.
  commands_->AskPattern = [this](const TPatternRequest& request) -> std::optional<TPatternAnswer> {
    // The commands see their own hook as set from here on, so an unset member has to be reported
    // as a cancelled window.
    if (!AskPattern) return std::nullopt;
    return AskPattern(request);
  };
  commands_->DetailsShown = [this] { return DetailsShown && DetailsShown(); };
}

void TListMenuLogic::Unbind() {
  // Freed first because the commands hold references to the bound objects. Destroying them also
  // ends their signal connections and their timer.
  commands_.reset();
  items_ = nullptr;
  controller_ = nullptr;
}

bool TListMenuLogic::NeedsFocusedItem(TListMenuEntry entry) {
  switch (entry) {
    case TListMenuEntry::Remove:
    case TListMenuEntry::ClearList:
    case TListMenuEntry::MarkMenu:
    case TListMenuEntry::MarkSelected:
    case TListMenuEntry::UnmarkSelected:
    case TListMenuEntry::MoveMenu:
    case TListMenuEntry::OverrideNewName:
    case TListMenuEntry::OpenContainingFolder:
    case TListMenuEntry::SaveToFile:
    case TListMenuEntry::SaveToCsvFile:
      return true;
    // MoveTop and MarkAll, for example, land here although MoveMenu and MarkMenu wait for a
    // focused item. A new entry is treated as not needing focus unless it is added above.
    default:
      return false;
  }
}

bool TListMenuLogic::Enabled(TListMenuEntry entry) const {
  // Entries that need no focus are enabled even while unbound; Run then returns at its own null
  // test.
  return !NeedsFocusedItem(entry) || (commands_ != nullptr && commands_->HasFocusedItem());
}

void TListMenuLogic::Run(TListMenuEntry entry, const std::string& caption) {
  if (commands_ == nullptr) return;
  TListCommands& commands = *commands_;
  switch (entry) {
    case TListMenuEntry::Remove: commands.RemoveSelected(); break;
    case TListMenuEntry::RemoveErrors: commands.RemoveErrors(); break;
    case TListMenuEntry::RemoveUnchanged: commands.RemoveUnchanged(); break;
    case TListMenuEntry::RemoveUnmarked: commands.RemoveUnmarked(); break;
    case TListMenuEntry::RemoveByPattern: commands.RemoveByPattern(caption); break;
    case TListMenuEntry::ClearList: commands.ClearList(); break;
    case TListMenuEntry::MarkAll: commands.MarkAll(); break;
    case TListMenuEntry::MarkNone: commands.MarkNone(); break;
    case TListMenuEntry::InverseMarks: commands.InverseMarks(); break;
    // The flags are unmark, then notMatching: false, false marks the matches, true, false unmarks
    // them, and false, true marks the items that do not match.
    case TListMenuEntry::MarkByPattern: commands.MarkByPattern(false, false, caption); break;
    case TListMenuEntry::UnmarkByPattern: commands.MarkByPattern(true, false, caption); break;
    case TListMenuEntry::MarkNotMatchingPattern: commands.MarkByPattern(false, true, caption); break;
    case TListMenuEntry::MarkSelected: commands.MarkSelected(); break;
    case TListMenuEntry::UnmarkSelected: commands.UnmarkSelected(); break;
    case TListMenuEntry::SelectAll: commands.SelectAll(); break;
    case TListMenuEntry::SelectNone: commands.SelectNone(); break;
    case TListMenuEntry::MoveTop: commands.MoveSelected(TMoveCommand::Top); break;
    case TListMenuEntry::MoveUp: commands.MoveSelected(TMoveCommand::Up); break;
    case TListMenuEntry::MoveDown: commands.MoveSelected(TMoveCommand::Down); break;
    case TListMenuEntry::MoveBottom: commands.MoveSelected(TMoveCommand::Bottom); break;
    case TListMenuEntry::SortByPattern: commands.SortByPattern(caption); break;
    case TListMenuEntry::RandomizeSorting: commands.RandomizeSorting(); break;
    case TListMenuEntry::OverrideNewName: commands.OverrideNewName(caption); break;
    case TListMenuEntry::OpenContainingFolder: commands.OpenContainingFolder(); break;
    case TListMenuEntry::SaveToFile: commands.SaveList(); break;
    // With each entry listed and no default, a compiler that warns about switches can point out a
    // new entry left unhandled.
    case TListMenuEntry::MarkMenu:
    case TListMenuEntry::MoveMenu:
    case TListMenuEntry::SaveToCsvFile:
      break;
  }
}

TColumnList* TListMenuLogic::Columns() const { return items_ != nullptr ? items_->Columns() : nullptr; }

const TBatchList* TListMenuLogic::Items() const { return controller_ != nullptr ? &controller_->Items() : nullptr; }

std::vector<TColumn*> TListMenuLogic::SortColumns() const {
  std::vector<TColumn*> columns;
  TColumnList* grid = Columns();
  // The null test sits in the loop condition, so an unbound menu gives an empty vector. The
  // pointers refer to the grid's own columns, so they must not be kept beyond the life of those
  // columns.
  for (size_t i = 0; grid != nullptr && i < grid->Count(); ++i) columns.push_back(&(*grid)[i]);
  return columns;
}

void TListMenuLogic::SortByColumn(TColumn* column) {
  if (commands_ != nullptr && column != nullptr) commands_->SortByColumn(column);
}

}  // namespace vant
