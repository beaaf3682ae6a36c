// ColumnsLogic: what the columns dialog edits, without a window.
//
// Two lists of columns: the available ones (the mode's full set, in file mode followed
// by one metadata column per registered key) and the selected ones, in the grid's
// order with their widths. Entries move between the lists and within the selected one;
// OK writes the selected columns back to the grid's list, which always keeps a
// Filename column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/list/Columns.h"

namespace vant {

class TCustomizeColsLogic {
 public:
  // Fills both lists from `edited` (the grid's list, not changed until Apply).
  TCustomizeColsLogic(const TColumnList& edited, bool fileMode);

  const std::vector<TColumn>& Available() const { return available_; }
  const std::vector<TColumn>& Selected() const { return selected_; }

  // Index of the first entry of `list` with `kind` and, when `field` is not empty, the
  // same field without regard to letter case; -1 when none.
  static int FindColumnItem(const std::vector<TColumn>& list, int kind, std::string_view field);

  // ">": the available entry moves to the end of the selected list. Out-of-range
  // indexes do nothing. Each returns the entry's new index in its new list (or -1).
  int Add(int availableIndex);
  // "<": the selected entry moves to the end of the available list.
  int Remove(int selectedIndex);
  // "<<".
  void RemoveAll();
  // "Default": "<<", then the default set's columns move over in its order.
  void Default();
  // "&Top", "&Up", "&Down", "&Bottom": the selected entry's new index, or nothing when
  // the target is outside the list.
  std::optional<int> MoveTo(int selectedIndex, int target);

  // The width box's text for the selected entry `index`: a whole number sets the width
  // (limited to 30..1000 by the column); empty or other text keeps the width, since
  // the user may be in the middle of retyping it.
  void SetWidthText(int selectedIndex, std::string_view text);

  // OK: `edited` := a Filename column first when none is selected, then the selected
  // columns in order.
  void Apply(TColumnList& edited) const;

 private:
  std::vector<TColumn> available_;
  std::vector<TColumn> selected_;
};

// One entry of the grid header's column pop-up: a column of the mode's full set and
// whether the grid shows a column of its kind and field.
struct TColumnMenuEntry {
  TColumn Column;
  bool Checked = false;
};

// The pop-up's entries, in the full set's order.
std::vector<TColumnMenuEntry> ColumnMenuEntries(const TColumnList& grid, bool fileMode);

// A click on an entry: a shown column (same kind and field) is removed from the grid's
// list, any other is appended to it as a copy. Returns true when it is now shown.
bool ToggleGridColumn(TColumnList& grid, const TColumn& column);

}  // namespace vant
