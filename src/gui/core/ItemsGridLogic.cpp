/*
 * Computes the item grid's decisions from plain values and changes nothing itself: cell colours,
 * row moves, drop distances, sort direction and column widths. A drop becomes a signed distance
 * through DropDistance, and PlanMoveUp or PlanMoveDown turns a distance and the selected rows into
 * a complete new order with the selection that goes with it. The caller then applies that plan to
 * the list. Both planners rely on the selected rows being in ascending order.
 */
#include "gui/core/ItemsGridLogic.h"

#include <algorithm>
#include <numeric>

#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "gui/core/Theme.h"

namespace vant {

TCellColour CellColourOf(const TRenInfo& item, uint8_t columnKind) {
  const int code = item.ErrorCode;
  // The status is judged before the column, so a row with a special success or an error has one
  // colour in all its cells. Only codes 0 and 100 reach the comparison of new and current values
  // below.
  if (code != kStatusOk && IsOkCode(code)) {
    return IsQualifiedOkCode(code) ? TCellColour::RemarkedSuccess : TCellColour::OtherSuccess;
  }
  if (code != kStatusOk && code != 0) return TCellColour::Error;
  switch (columnKind) {
    case ckNewName:
      if (item.GetNewFullName() == item.Filename) return TCellColour::Unchanged;
      break;
    case ckNewPath:
      if (item.NewPath == item.Path) return TCellColour::Unchanged;
      break;
    case ckNewModifiedDate:
      if (item.NewModifiedDate == item.ModifiedDate) return TCellColour::Unchanged;
      break;
    default:
      break;
  }
  return TCellColour::Default;
}

QColor CellColourValue(TCellColour colour, const TThemeColours& scheme) {
  switch (colour) {
    case TCellColour::Error: return scheme.ErrorText;
    case TCellColour::RemarkedSuccess: return scheme.RemarkedSuccessText;
    case TCellColour::OtherSuccess: return scheme.OtherSuccessText;
    case TCellColour::Unchanged: return scheme.UnchangedText;
    case TCellColour::Default: break;
  }
  return {};
}

namespace {

std::vector<size_t> Identity(int rowCount) {
  std::vector<size_t> order(static_cast<size_t>(rowCount));
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

}  // namespace

TRowMove PlanMoveUp(const std::vector<int>& selected, int n, int rowCount) {
  TRowMove move;
  std::vector<int> rows;
  // Selected rows already at the top stay (exchanging them would reverse a block).
  int top = 0;
  // With rows 0, 1 and 3 selected, top climbs to 2 and only row 3 is collected. This works only on
  // ascending input.
  for (int row : selected) {
    if (row == top) {
      ++top;
    } else if (row > top && row < rowCount) {
      rows.push_back(row);
    }
  }
  if (rows.empty() || n <= 0) return move;
  const int first = rows.front();
  const int count = static_cast<int>(rows.size());
  // A collected row lies below top, so first is at least 1 and n stays at least 1. The rotation
  // below needs that for its range to be valid.
  n = std::min(n, first);
  move.Order = Identity(rowCount);
  // The first step exchanges each collected row with the row the block needs next.
  int target = first - 1;
  for (int row : rows) {
    std::swap(move.Order[static_cast<size_t>(row)], move.Order[static_cast<size_t>(target)]);
    ++target;
  }
  // The other steps carry the whole block up past the rows above it, which keep
  // their order (exchanging over longer distances would shuffle them).
  const auto begin = move.Order.begin();
  // Rows 2 and 4 of five, moved up by 2: the exchanges turn 0 1 2 3 4 into 0 2 4 3 1, and the
  // rotation of the first three places gives 2 4 0 3 1, with First 0 and Last 1.
  std::rotate(begin + (first - n), begin + (first - 1), begin + (first - 1 + count));
  move.Moved = true;
  move.First = first - n;
  move.Last = move.First + count - 1;
  move.Current = move.First;
  return move;
}

TRowMove PlanMoveDown(const std::vector<int>& selected, int n, int rowCount) {
  TRowMove move;
  std::vector<int> rows;
  int bottom = rowCount - 1;
  // Walking backwards collects the rows in descending order, so rows.front() is the lowest one on
  // screen and the block is built from its bottom end.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it == bottom) {
      --bottom;
    } else if (*it >= 0 && *it < bottom) {
      rows.push_back(*it);
    }
  }
  if (rows.empty() || n <= 0) return move;
  const int last = rows.front();
  const int count = static_cast<int>(rows.size());
  n = std::min(n, rowCount - 1 - last);
  move.Order = Identity(rowCount);
  int target = last + 1;
  for (int row : rows) {
    std::swap(move.Order[static_cast<size_t>(row)], move.Order[static_cast<size_t>(target)]);
    --target;
  }
  // The block now ends one row below `last`; it goes on down past the rows below it.
  const auto begin = move.Order.begin();
  // Rows 0 and 2 of five, moved down by 2: the exchanges give 3 1 0 2 4, and rotating the last
  // three places gives 3 1 4 0 2, with First 3 and Last 4.
  std::rotate(begin + (last + 2 - count), begin + (last + 2), begin + (last + 1 + n));
  move.Moved = true;
  move.Last = last + n;
  move.First = move.Last - count + 1;
  move.Current = move.Last;
  return move;
}

int DropDistance(int row, int firstSelected, int lastSelected, int rowCount) {
  if (firstSelected < 0 || rowCount <= 0) return 0;
  if (row < 0 || row >= rowCount) row = rowCount - 1;
  // The edge of the selection nearest to the target is measured: with rows 3 to 5 selected, a drop
  // on row 1 gives -2 and one on row 8 gives 3.
  if (row < firstSelected) return row - firstSelected;
  if (row > lastSelected) return row - lastSelected;
  return 0;
}

bool SortDescendingAfterClick(const TColumn* clicked, const TColumn* last, bool lastDescending) {
  // Columns are compared by address, so a null last column makes any first click sort ascending.
  return clicked != nullptr && clicked == last && !lastDescending;
}

int GridColumnWidth(int gridColumn, int requested) {
  if (gridColumn == 0) return kCheckColumnWidth;
  return std::max(requested, kMinDataColumnWidth);
}

bool IsChangingColumnKind(uint8_t kind) {
  switch (kind) {
    case ckError:
    case ckName:
    case ckNewName:
    case ckNewPath:
    case ckNewCreatedDate:
    case ckNewModifiedDate:
      return true;
    default:
      return false;
  }
}

bool IsPreviewColumnKind(uint8_t kind) { return kind != ckName && IsChangingColumnKind(kind); }

std::vector<int> GrowColumnsToContent(const std::vector<TColumnFit>& columns, int available) {
  std::vector<int> widths;
  int total = 0;
  for (const TColumnFit& column : columns) {
    widths.push_back(column.Width);
    total += column.Width;
  }
  int room = std::max(available - total, 0);
  for (size_t i = 0; i < columns.size() && room > 0; ++i) {
    if (!columns[i].Grows) continue;
    // Columns further left take the room first. Two columns 100 wide that need 180 and 150, with
    // 250 available, have 50 to share: the first grows to 150 and the second stays at 100. The
    // loop condition keeps room above 0, so the clamp's bounds are in order.
    const int grow = std::clamp(columns[i].Content - columns[i].Width, 0, room);
    widths[i] += grow;
    room -= grow;
  }
  return widths;
}

}  // namespace vant
