/*
 * Edits a grid's columns as two lists, where an entry moved to one is erased from the other, and
 * rewrites the grid's own list only in Apply. The constructor splits the full set by what the grid
 * shows, and the edit methods then work on indexes into either list. The two free functions serve
 * the header's pop-up and work on the grid's list directly.
 */
#include "gui/core/ColumnsLogic.h"

#include <charconv>

#include "metadata/MetaKeys.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

bool InRange(const std::vector<TColumn>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

TCustomizeColsLogic::TCustomizeColsLogic(const TColumnList& edited, bool fileMode) {
  const TColumnList full = TColumnList::CreateFullSet(!fileMode);
  for (size_t i = 0; i < full.Count(); ++i) available_.push_back(full[i]);
  if (fileMode)
    for (const std::string& key : GetAllKeyNames()) available_.emplace_back(ckMetaData, key);
  for (size_t i = 0; i < edited.Count(); ++i) {
    const TColumn& column = edited[i];
    // The entry comes from the available list and takes only its width from the grid, then leaves
    // that list, so it is offered in one place. A column listed twice finds nothing the second
    // time and is kept as it stands.
    const int found = FindColumnItem(available_, column.Kind(), column.Field());
    if (found >= 0) {
      TColumn entry = available_[static_cast<size_t>(found)];
      entry.SetWidth(column.Width());
      available_.erase(available_.begin() + found);
      selected_.push_back(std::move(entry));
    } else {
      // A metadata key no file has shown this session: kept as it was.
      selected_.push_back(column);
    }
  }
}

int TCustomizeColsLogic::FindColumnItem(const std::vector<TColumn>& list, int kind, std::string_view field) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Kind() != kind) continue;
    if (field.empty() || utf8::EqualsIgnoreCase(list[i].Field(), field)) return static_cast<int>(i);
  }
  return -1;
}

int TCustomizeColsLogic::Add(int availableIndex) {
  if (!InRange(available_, availableIndex)) return -1;
  selected_.push_back(std::move(available_[static_cast<size_t>(availableIndex)]));
  available_.erase(available_.begin() + availableIndex);
  return static_cast<int>(selected_.size()) - 1;
}

int TCustomizeColsLogic::Remove(int selectedIndex) {
  if (!InRange(selected_, selectedIndex)) return -1;
  available_.push_back(std::move(selected_[static_cast<size_t>(selectedIndex)]));
  selected_.erase(selected_.begin() + selectedIndex);
  return static_cast<int>(available_.size()) - 1;
}

// Taking the front entry each time appends them in their selected order.
void TCustomizeColsLogic::RemoveAll() {
  while (!selected_.empty()) Remove(0);
}

void TCustomizeColsLogic::Default() {
  RemoveAll();
  const TColumnList defaults = TColumnList::CreateDefaultSet();
  // A default column that is not available gives -1, which Add ignores.
  for (size_t i = 0; i < defaults.Count(); ++i) Add(FindColumnItem(available_, defaults[i].Kind(), defaults[i].Field()));
}

std::optional<int> TCustomizeColsLogic::MoveTo(int selectedIndex, int target) {
  if (!InRange(selected_, selectedIndex) || !InRange(selected_, target)) return std::nullopt;
  TColumn entry = std::move(selected_[static_cast<size_t>(selectedIndex)]);
  selected_.erase(selected_.begin() + selectedIndex);
  // The target counts places after the removal: moving 0 to 2 in A B C D leaves B C D, then gives
  // B C A D. The last index is by now the end of the shortened list, where insert appends.
  selected_.insert(selected_.begin() + target, std::move(entry));
  return target;
}

void TCustomizeColsLogic::SetWidthText(int selectedIndex, std::string_view text) {
  if (!InRange(selected_, selectedIndex) || text.empty()) return;
  int64_t width = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), width);
  // The number must fill the whole text, so "12x" is refused, as is a value too large for 64 bits.
  // "-5" parses and is refused by its sign.
  if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-') return;
  selected_[static_cast<size_t>(selectedIndex)].SetWidth(width);
}

void TCustomizeColsLogic::Apply(TColumnList& edited) const {
  edited.Clear();
  if (FindColumnItem(selected_, ckName, {}) < 0) edited.Add(TColumn(ckName, {}));
  for (const TColumn& column : selected_) edited.Add(column);
}

std::vector<TColumnMenuEntry> ColumnMenuEntries(const TColumnList& grid, bool fileMode) {
  const TColumnList full = TColumnList::CreateFullSet(!fileMode);
  std::vector<TColumnMenuEntry> entries;
  entries.reserve(full.Count());
  for (size_t i = 0; i < full.Count(); ++i) {
    entries.push_back({full[i], grid.FindColumn(full[i].Kind(), full[i].Field()) != nullptr});
  }
  return entries;
}

bool ToggleGridColumn(TColumnList& grid, const TColumn& column) {
  const int index = grid.IndexOfColumn(column.Kind(), column.Field());
  if (index >= 0) {
    grid.Delete(static_cast<size_t>(index));
    return false;
  }
  grid.Add(column);
  return true;
}

}  // namespace vant
