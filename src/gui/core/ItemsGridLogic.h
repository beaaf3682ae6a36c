// ItemsGridLogic: the rules of the item grid that need neither a model nor a view.
//
// Which colour a cell's text takes, how a set of selected rows moves up or down, which
// direction a header click sorts in, how wide a column may become and what a drop of
// dragged rows does. Rows here are item indexes (0-based, no header row); the grid's
// controller applies the results to the list, the model and the selection. Keeping
// them apart lets the tests state each rule as a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <QColor>

namespace vant {

class TColumn;
class TRenInfo;
struct TThemeColours;

// The colour class of a cell's text; the scheme gives each its colour.
enum class TCellColour { Default, Error, RemarkedSuccess, OtherSuccess, Unchanged };

// First match wins: a success code other than 100 (remarked for 128..130); any other
// code but 100 and 0 is an error; a New Filename, New Path or New Modified Date cell
// whose value equals the current one is greyed; everything else is default text.
TCellColour CellColourOf(const TRenInfo& item, uint8_t columnKind);

// The scheme's colour of a class; an invalid colour for Default (the view then uses
// its palette's text colour).
QColor CellColourValue(TCellColour colour, const TThemeColours& scheme);

// A move of selected rows: the new order of the list (Order[i] is the old row of
// the item that goes to row i) and the rows selected afterwards (First..Last, Current
// the new current row). Moved is false, and Order empty, when nothing moves.
struct TRowMove {
  bool Moved = false;
  std::vector<size_t> Order;
  int First = -1;
  int Last = -1;
  int Current = -1;
};

// Moves the selected rows up by `n`. Selected rows already at the top (the first row
// and any selected rows right below it) are never collected. One step
// gathers the collected rows into one block that starts a row above the first of them
// (each exchanged in turn with the row above the block, so the rows passed over take
// the places the selected rows left); every further step moves that block up by one
// row, the rows it passes keeping their order. `n` is limited so the block stays in
// the list. `selected` must be ascending; `rowCount` is the item count.
TRowMove PlanMoveUp(const std::vector<int>& selected, int n, int rowCount);
// The mirror image: selected rows already at the bottom stay, the block ends `n`
// rows below the last collected row.
TRowMove PlanMoveDown(const std::vector<int>& selected, int n, int rowCount);

// What dropping dragged rows onto `row` does: a move up (negative), down (positive)
// or nothing (0, a drop inside first..last). `row` -1 (below the last row) counts as
// the last row.
int DropDistance(int row, int firstSelected, int lastSelected, int rowCount);

// The direction a click on a header sorts in: descending exactly when the same column
// was sorted last and that sort was ascending.
bool SortDescendingAfterClick(const TColumn* clicked, const TColumn* last, bool lastDescending);

// Column widths of the grid, in logical pixels (the 96-DPI pixels of the stored set).
inline constexpr int kCheckColumnWidth = 22;
inline constexpr int kMinDataColumnWidth = 50;
inline constexpr int kHeaderHeight = 26;
inline constexpr int kRowHeight = 21;
// A data column is never narrower than 50; the check-box column is always 22.
int GridColumnWidth(int gridColumn, int requested);

// Whether a column of `kind` is sized to its content after a batch (the columns whose
// texts a batch changes: Error, Filename and the "new" ones).
bool IsChangingColumnKind(uint8_t kind);

// Whether every preview fills a column of `kind` anew: Error, New Filename, New Path and
// the new dates.
bool IsPreviewColumnKind(uint8_t kind);

// A column as a preview leaves it: its width, the width its content needs, and whether
// it may change (not when the user sized it, nor when a preview does not fill it).
struct TColumnFit {
  int Width = 0;
  int Content = 0;
  bool Grows = false;
};

// The widths after each column that may grow, from left to right, has been widened
// toward its content as far as the columns together stay within `available`. No column
// becomes narrower, and none grows when they already take `available` or more.
std::vector<int> GrowColumnsToContent(const std::vector<TColumnFit>& columns, int available);

}  // namespace vant
