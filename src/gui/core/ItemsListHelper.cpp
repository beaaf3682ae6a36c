/*
 * Carries out the item grid's commands on the batch list: sizing columns, sorting, checking,
 * overriding names, removing and moving rows. A row command typically reads the selection as row
 * numbers, changes the list or its items, then lets the model catch up through SyncRows and emits
 * a signal such as ListUpdated. Model rows are item indexes, but grid column 0 is the check box,
 * so data column i is grid column i + 1. The arithmetic of moves and widths comes from
 * ItemsGridLogic. The grid may be null, in which case the fitting methods do nothing.
 */
#include "gui/core/ItemsListHelper.h"

#include <QColor>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/ItemSort.h"
#include "core/items/list/RenInfo.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/core/Ui.h"
#include "metadata/MediaValues.h"
#include "platform/ItemCount.h"

namespace vant {

TItemsListHelper::TItemsListHelper(IUi& ui, QObject* parent)
    : QObject(parent), ui_(ui), model_(this), selection_(&model_) {
  connect(&model_, &TItemsModel::CheckChanged, this, &TItemsListHelper::CheckChanged);
}

void TItemsListHelper::SetGrid(IItemsGrid* grid) {
  grid_ = grid;
  if (grid_) grid_->ApplyColumnWidths();
}

void TItemsListHelper::SetColumns(TColumnList* columns) {
  model_.SetColumns(columns);
  RebuildColumns();
}

void TItemsListHelper::SetItems(TBatchList* items) {
  if (items != model_.Items()) model_.SetItems(items);
  Refresh();
}

TRenInfo* TItemsListHelper::GetFocusedItem() const { return GetItem(selection_.currentIndex().row()); }

std::vector<int> TItemsListHelper::SelectedRows() const {
  // Ranges, not indexes: a selection of 100,000 rows is one range, not 500,000 cells.
  std::vector<bool> marked(static_cast<size_t>(model_.rowCount()), false);
  // Ranges come in no fixed order. Marking rows first gives each row once and in ascending order,
  // which PlanMoveUp and PlanMoveDown require.
  for (const QItemSelectionRange& range : selection_.selection()) {
    if (!range.isValid()) continue;
    for (int row = std::max(range.top(), 0); row <= range.bottom() && row < model_.rowCount(); ++row) {
      marked[static_cast<size_t>(row)] = true;
    }
  }
  std::vector<int> rows;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i]) rows.push_back(static_cast<int>(i));
  }
  return rows;
}

int TItemsListHelper::FirstSelectedRow() const {
  int first = -1;
  for (const QItemSelectionRange& range : selection_.selection()) {
    // The ranges are unordered, so all of them are compared; -1 stays when nothing is selected.
    if (range.isValid() && (first < 0 || range.top() < first)) first = range.top();
  }
  return first;
}

int TItemsListHelper::LastSelectedRow() const {
  int last = -1;
  for (const QItemSelectionRange& range : selection_.selection()) {
    if (range.isValid()) last = std::max(last, range.bottom());
  }
  return last;
}

QColor TItemsListHelper::GetCellColour(const TRenInfo& item, uint8_t kind) {
  return CellColourValue(CellColourOf(item, kind), ThemeColours());
}

void TItemsListHelper::Refresh() {
  model_.SyncRows();
  emit ListUpdated();
}

void TItemsListHelper::RebuildColumns() {
  model_.SyncColumns();
  if (grid_) grid_->ApplyColumnWidths();
}

void TItemsListHelper::FitColumns() {
  TColumnList* columns = Columns();
  if (!grid_ || !columns || columns->Empty()) return;
  // Every column gets the same share whatever its content: an area of 1000 with 3 columns asks for
  // 333 each.
  const double share = static_cast<double>(grid_->DataAreaWidth()) / static_cast<double>(columns->Count());
  for (size_t i = 0; i < columns->Count(); ++i) (*columns)[i].SetWidth(std::lround(share));
  RebuildColumns();
}

void TItemsListHelper::AutoSizeChangingColumns() {
  TColumnList* columns = Columns();
  // Without rows a column's content is its header: fitted to that, every name would be
  // cut from then on.
  if (!grid_ || !columns || model_.rowCount() == 0) return;
  for (size_t i = 0; i < columns->Count(); ++i) {
    TColumn& column = (*columns)[i];
    if (IsChangingColumnKind(column.Kind())) column.SetWidth(grid_->ContentWidth(static_cast<int>(i) + 1));
  }
  grid_->ApplyColumnWidths();
}

void TItemsListHelper::FitPreviewColumns() {
  TColumnList* columns = Columns();
  if (!grid_ || !columns || model_.rowCount() == 0) return;
  std::vector<TColumnFit> fits;
  bool any = false;
  for (size_t i = 0; i < columns->Count(); ++i) {
    const TColumn& column = (*columns)[i];
    TColumnFit fit;
    fit.Width = column.Width();
    // The key holds the column list as well as the kind, so a width the user chose in one column
    // set does not hold back the same kind of column in another.
    fit.Grows = IsPreviewColumnKind(column.Kind()) && !userSized_.count({columns, column.Kind()});
    // Only the columns that may grow are measured: that reads their rows.
    if (fit.Grows) fit.Content = grid_->ContentWidth(static_cast<int>(i) + 1);
    any = any || (fit.Grows && fit.Content > fit.Width);
    fits.push_back(fit);
  }
  // When no growing column lacks room, the stored widths and the view are left untouched.
  if (!any) return;
  const std::vector<int> widths = GrowColumnsToContent(fits, grid_->DataAreaWidth());
  for (size_t i = 0; i < columns->Count(); ++i) (*columns)[i].SetWidth(widths[i]);
  grid_->ApplyColumnWidths();
}

bool TItemsListHelper::SortByGridColumn(TColumn* column) {
  TBatchList* items = Items();
  if (!column || !items) return false;
  const bool descending = SortDescendingAfterClick(column, lastSortColumn_, lastSortDescending_);
  // The sort is remembered only once it has succeeded, so a refused one does not flip the
  // direction of the next click.
  if (!SortByColumn(*items, *column, descending)) return false;
  lastSortColumn_ = column;
  lastSortDescending_ = descending;
  model_.SyncRows();
  emit SortChanged();
  emit ListSorted();
  return true;
}

void TItemsListHelper::ForgetSortColumn() {
  // lastSortDescending_ may keep its old value: the direction rule compares the column first, and
  // a null one never matches, so the next click sorts ascending.
  lastSortColumn_ = nullptr;
  emit SortChanged();
}

int TItemsListHelper::SortedGridColumn() const {
  if (lastSortColumn_ == nullptr) return -1;
  // Column 0 is the check box and is skipped. The result is -1 when the sorted column is not among
  // those shown now.
  for (int c = 1; c < model_.columnCount(); ++c) {
    if (GetColumn(c) == lastSortColumn_) return c;
  }
  return -1;
}

void TItemsListHelper::HeaderClick(int section) {
  if (section > 0) SortByGridColumn(GetColumn(section));
}

int TItemsListHelper::HeaderSized(int section, int width) {
  // The caller gets back the width that applies, which can differ from the one dragged: 30 on a
  // data column becomes 50. The entry in userSized_ makes FitPreviewColumns leave the column
  // alone, while AutoSizeChangingColumns does not consult it.
  const int wanted = GridColumnWidth(section, width);
  if (TColumn* column = GetColumn(section)) {
    column->SetWidth(wanted);
    userSized_.insert({Columns(), column->Kind()});
  }
  return wanted;
}

void TItemsListHelper::OpenFocusedItem() {
  const TRenInfo* item = GetFocusedItem();
  if (!item) return;
  // Building the URL from a local path and encoding it fully keeps characters such as "#" or a
  // space part of the file name instead of URL syntax.
  ui_.OpenUrl(ToUtf8(QUrl::fromLocalFile(ToQString(item->Filename)).toString(QUrl::FullyEncoded)));
}

void TItemsListHelper::SelectAll() {
  if (model_.rowCount() == 0) return;
  selection_.select(QItemSelection(model_.index(0, 0), model_.index(model_.rowCount() - 1, model_.columnCount() - 1)),
                    QItemSelectionModel::ClearAndSelect);
}

void TItemsListHelper::ToggleFocusedChecked() {
  const int row = selection_.currentIndex().row();
  if (const TRenInfo* item = GetItem(row)) model_.SetChecked(row, !item->Checked);
}

void TItemsListHelper::SetCheckedRows(bool value, bool onlySelected) {
  TBatchList* items = Items();
  if (!items) return;
  // The model must match the list before the selection is read, because the selected row numbers
  // are used as item indexes.
  model_.SyncRows();
  if (onlySelected) {
    for (int row : SelectedRows()) {
      if (TRenInfo* item = GetItem(row)) item->Checked = value;
    }
  } else {
    // The flags are written straight to the items, not through the model's SetChecked, and the
    // Refresh below announces them all at once.
    for (size_t i = 0; i < items->Count(); ++i) items->GetItem(i)->Checked = value;
  }
  Refresh();
}

void TItemsListHelper::OverrideNewNames(const std::string& pattern) {
  // Prepared once: every item expands the same pattern.
  const std::string prepared = PrepareTags(pattern);
  {
    // What the expansion counted must not carry over into the next preview.
    struct TCleanup {
      ~TCleanup() {
        ClearNumberingCounters();
        ClearFolderCounters();
      }
    } cleanup;
    for (int row : SelectedRows()) {
      TRenInfo* item = GetItem(row);
      if (!item) continue;
      // A failing tag would mark the item; its status belongs to the last preview.
      const int savedCode = item->ErrorCode;
      std::string savedMessage = item->ErrorMessage;
      item->Extra().NewNameOverride = std::string(TrimControl(ReplaceTags(prepared, row, *item)));
      item->ErrorCode = savedCode;
      item->ErrorMessage = std::move(savedMessage);
    }
  }
  Refresh();
}

// The other remove commands and ClearItems all end here, so the folder counters are cleared and
// ListUpdated is emitted even when no item matched.
size_t TItemsListHelper::RemoveItemsIf(const std::function<bool(const TRenInfo&)>& remove) {
  const size_t removed = model_.RemoveItemsIf(remove);
  ClearFolderCounters();
  Refresh();
  return removed;
}

void TItemsListHelper::RemoveSelected() {
  model_.SyncRows();
  std::vector<const TRenInfo*> selected;
  for (int row : SelectedRows()) {
    if (const TRenInfo* item = GetItem(row)) selected.push_back(item);
  }
  // Items are identified by address because row numbers shift as items go. Sorting lets the test
  // for each item be a binary search, which matters when both the list and the selection are
  // large; the addresses are only compared, not followed.
  std::sort(selected.begin(), selected.end());
  RemoveItemsIf([&](const TRenInfo& item) { return std::binary_search(selected.begin(), selected.end(), &item); });
}

void TItemsListHelper::RemoveChecked() {
  RemoveItemsIf([](const TRenInfo& item) { return item.Checked; });
}

void TItemsListHelper::RemoveUnchecked() {
  RemoveItemsIf([](const TRenInfo& item) { return !item.Checked; });
}

void TItemsListHelper::RemoveUnchanged() {
  RemoveItemsIf([](const TRenInfo& item) { return !item.IsChanged(); });
}

void TItemsListHelper::ClearItems() {
  RemoveItemsIf([](const TRenInfo&) { return true; });
}

void TItemsListHelper::ApplyMove(const TRowMove& move) {
  TBatchList* items = Items();
  // A plan that moves nothing has an empty Order, which is no valid permutation of a filled list,
  // so it must not get as far as Permute.
  if (!move.Moved || !items) return;
  items->Permute(move.Order);
  // The sync comes before SelectRows, which builds its indexes from the model.
  model_.SyncRows();
  SelectRows(move.First, move.Last, move.Current);
  emit ListUpdated();
}

void TItemsListHelper::SelectRows(int first, int last, int current) {
  const int lastColumn = model_.columnCount() - 1;
  const int column = std::max(selection_.currentIndex().column(), 0);
  // The current cell is moved first without touching the selection, then the selection is replaced
  // as one range. Keeping the column leaves the focus in the column the user was in; with no
  // current cell it is -1 and becomes 0.
  selection_.setCurrentIndex(model_.index(current, column), QItemSelectionModel::NoUpdate);
  selection_.select(QItemSelection(model_.index(first, 0), model_.index(last, lastColumn)),
                    QItemSelectionModel::ClearAndSelect);
}

void TItemsListHelper::MoveSelectedUp(int n) {
  model_.SyncRows();
  ApplyMove(PlanMoveUp(SelectedRows(), n, model_.rowCount()));
}

void TItemsListHelper::MoveSelectedDown(int n) {
  model_.SyncRows();
  ApplyMove(PlanMoveDown(SelectedRows(), n, model_.rowCount()));
}

// With nothing selected the distance is -1, which PlanMoveUp answers with a plan that moves
// nothing.
void TItemsListHelper::MoveSelectedTop() { MoveSelectedUp(FirstSelectedRow()); }

void TItemsListHelper::MoveSelectedBottom() {
  const int last = LastSelectedRow();
  // The distance is the number of rows below the last selected one: 2 when that is row 7 of 10.
  if (last >= 0) MoveSelectedDown(model_.rowCount() - 1 - last);
}

void TItemsListHelper::DragDrop(int row) {
  // The sign picks the direction and the planners take a positive count, so -2 becomes a move up
  // by 2. A distance of 0 does nothing and emits nothing.
  const int distance = DropDistance(row, FirstSelectedRow(), LastSelectedRow(), model_.rowCount());
  if (distance < 0) MoveSelectedUp(-distance);
  if (distance > 0) MoveSelectedDown(distance);
}

}  // namespace vant
