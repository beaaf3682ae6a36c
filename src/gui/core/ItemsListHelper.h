// ItemsListHelper: TItemsListHelper, the one controller of the item grid.
//
// It binds the grid to the current item list and its column list: it owns the table
// model (TItemsModel) and the selection (a QItemSelectionModel the view shares), and
// carries out what the grid and the list commands ask for: refreshing, rebuilding the
// columns, sorting by a header, checking, removing, moving and overriding new names.
// Everything here runs without a widget; what only a view knows (its width, the width
// a column's content needs) is asked through IItemsGrid, which the grid implements.
//
// Rows are item indexes (0-based): row r shows item r of the list. Grid columns are
// the model's: column 0 is the check-box column, column c > 0 shows list column c - 1.
//
// The helper borrows the lists and the grid; it frees items only through the list,
// after the model has told the view. Main thread only.
#pragma once

#include <QItemSelectionModel>
#include <QObject>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/core/ItemsGridLogic.h"
#include "gui/core/ItemsModel.h"

class QColor;

namespace vant {

class IUi;
class TBatchList;
class TColumn;
class TColumnList;
class TItemIcons;
class TRenInfo;

// What the helper asks of the view that shows the grid.
class IItemsGrid {
 public:
  virtual ~IItemsGrid() = default;
  // The width the data columns can share: the visible width less the check-box column.
  virtual int DataAreaWidth() const = 0;
  // The width a grid column needs for its header and texts (a bounded sample of rows).
  virtual int ContentWidth(int gridColumn) const = 0;
  // Takes the widths of the column list's columns (and the fixed check-box column).
  virtual void ApplyColumnWidths() = 0;
};

class TItemsListHelper : public QObject {
  Q_OBJECT

 public:
  // `ui` must outlive the helper (it opens items).
  explicit TItemsListHelper(IUi& ui, QObject* parent = nullptr);

  // --- Set-up ----------------------------------------------------------------------
  // The grid (borrowed, may be null) takes the column widths at once.
  void SetGrid(IItemsGrid* grid);
  // Borrowed; rebuilds the columns.
  void SetColumns(TColumnList* columns);
  // Borrowed; the grid shows this list from now on (the model resets).
  void SetItems(TBatchList* items);
  void SetIcons(TItemIcons* icons) { model_.SetIcons(icons); }

  TItemsModel& Model() { return model_; }
  QItemSelectionModel& Selection() { return selection_; }
  TBatchList* Items() const { return model_.Items(); }
  TColumnList* Columns() const { return model_.Columns(); }

  // --- Queries ---------------------------------------------------------------------
  // nullptr unless 1 <= gridColumn <= column count.
  TColumn* GetColumn(int gridColumn) const { return model_.ColumnAt(gridColumn); }
  // nullptr outside the list.
  TRenInfo* GetItem(int row) const { return model_.ItemAt(row); }
  // The item of the current row, or nullptr.
  TRenInfo* GetFocusedItem() const;
  // Selected rows, ascending.
  std::vector<int> SelectedRows() const;
  // First / last selected row; -1 when none is selected.
  int FirstSelectedRow() const;
  int LastSelectedRow() const;
  // The colour of an item's text in a column of `kind`: an invalid colour means the
  // view's own text colour.
  static QColor GetCellColour(const TRenInfo& item, uint8_t kind);

  // --- Commands --------------------------------------------------------------------
  // Brings the grid in line with the list (keeping selection and current row when the
  // rows are the same), then emits ListUpdated.
  void Refresh();
  // Brings the grid's columns in line with the column list: count, titles, widths.
  void RebuildColumns();
  // Shares the grid's width equally among the data columns.
  void FitColumns();
  // Sizes the columns a batch changes (Error, Filename, the "new" ones) to their content;
  // nothing while the grid has no rows.
  void AutoSizeChangingColumns();
  // After a preview: widens the columns it fills (Error, New Filename, ...) toward their
  // content as far as the grid's width leaves room, except those the user sized;
  // nothing while the grid has no rows.
  void FitPreviewColumns();
  // Sorts by `column`: ascending, or descending when it was sorted ascending last.
  // Nothing for a column that cannot sort. Returns whether the list was sorted.
  bool SortByGridColumn(TColumn* column);
  // The next column sort is ascending, whatever was sorted last (after a shuffle).
  void ForgetSortColumn();
  // The grid column the list was sorted by last (-1 when none of the shown columns is)
  // and whether that sort was descending: what the header's sort indicator shows.
  int SortedGridColumn() const;
  bool SortedDescending() const { return lastSortDescending_; }
  // A click on header `section` (nothing for the check-box column).
  void HeaderClick(int section);
  // The user resized `section` to `width`: returns the width the section must have
  // (22 for the check-box column, at least 50 for a data column) and stores a data
  // column's width in its column, which previews then leave at that width.
  int HeaderSized(int section, int width);

  // Opens the current item's file or folder with the desktop's program for it.
  void OpenFocusedItem();
  void SelectAll();
  // Toggles the current row's mark; emits no CheckChanged (the Space key).
  void ToggleFocusedChecked();
  // Marks (`value` true) or unmarks the selected rows, or every row unless
  // `onlySelected`; then Refresh.
  void SetCheckedRows(bool value, bool onlySelected);
  // Gives every selected item `pattern`, its tags expanded for that item at its list
  // position, as its forced new name (blanks and control characters trimmed at both
  // ends); then Refresh. The items' statuses are left as they were.
  void OverrideNewNames(const std::string& pattern);

  // Removal: each removes and frees the items through the list, empties the
  // per-folder counts of the tag language, then Refresh.
  void RemoveSelected();
  void RemoveChecked();
  void RemoveUnchecked();
  void RemoveUnchanged();
  void ClearItems();
  // The general form the removal commands share. Returns how many were removed.
  size_t RemoveItemsIf(const std::function<bool(const TRenInfo&)>& remove);

  // Moving the selected rows (see ItemsGridLogic for the rules); the moved rows stay
  // selected, the list is refreshed.
  void MoveSelectedUp(int n);
  void MoveSelectedDown(int n);
  void MoveSelectedTop();
  void MoveSelectedBottom();
  // Rows dragged inside the grid were dropped onto `row` (-1: below the last row).
  void DragDrop(int row);

 signals:
  // The user toggled an item's check box (not the Space key).
  void CheckChanged();
  // The grid was refreshed after the list changed.
  void ListUpdated();
  // The list was sorted by a column (new names may depend on the order).
  void ListSorted();
  // The column or direction the list counts as sorted by changed (SortedGridColumn).
  void SortChanged();

 private:
  void ApplyMove(const TRowMove& move);
  void SelectRows(int first, int last, int current);

  IUi& ui_;
  IItemsGrid* grid_ = nullptr;
  TItemsModel model_;
  QItemSelectionModel selection_;
  // The column sorted last and its direction; compared, never dereferenced.
  const TColumn* lastSortColumn_ = nullptr;
  bool lastSortDescending_ = false;
  // The columns the user sized, by column list and kind: previews keep their widths.
  std::set<std::pair<const TColumnList*, uint8_t>> userSized_;
};

}  // namespace vant
