// ItemsModel: TItemsModel, the table model of the item grid over a borrowed item list
// and column list.
//
// Column 0 is the check-box column (an item's Checked flag); column c > 0 shows the
// list column c - 1: its display text, its alignment, the text colour of the item's
// status, the file icon in a Filename column, and its sort text under kRawValueRole.
// Nothing is copied per item: every value is computed from the item when the view
// asks, so a model over 100,000 items costs one pointer per row.
//
// The model keeps its own row snapshot (the item pointers as the view last learnt
// them). Sync() compares it with the list and tells the view exactly what changed:
// values only (dataChanged, which keeps selection and current row), rows appended or
// removed (insert/remove ranges), a new order of the same items (layoutChanged, so the
// selection follows its items), anything else a reset. An item is read only while the
// list still holds it at that row, so a row whose item was freed before the next Sync
// shows nothing instead of reading freed memory.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gui/core/TurnPacing.h"

namespace vant {

class TBatchList;
class TColumn;
class TColumnList;
class TItemIcons;
class TRenInfo;

class TItemsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The sort text of a cell (std::string as UTF-8 in a QString).
  static constexpr int kRawValueRole = Qt::UserRole + 1;

  explicit TItemsModel(QObject* parent = nullptr);
  ~TItemsModel() override;

  // Borrowed; either may be null (no rows, respectively no data columns). Changing
  // the list resets the model.
  void SetItems(TBatchList* items);
  void SetColumns(TColumnList* columns);
  // Icons of the Filename column; null for none.
  void SetIcons(TItemIcons* icons) { icons_ = icons; }
  TBatchList* Items() const { return items_; }
  TColumnList* Columns() const { return columns_; }

  // Brings the rows in line with the list (see above). Returns nothing; the view has
  // been told.
  void SyncRows();
  // Brings the columns in line with the column list: columns appended or removed at
  // the end, headers and every cell refreshed.
  void SyncColumns();

  // The item of a row, or nullptr outside the list or when the row is stale.
  TRenInfo* ItemAt(int row) const;
  // The list column of a grid column (column c shows list column c - 1), or nullptr.
  TColumn* ColumnAt(int gridColumn) const;

  // Sets an item's Checked flag and repaints its row; returns whether it changed.
  // Emits no CheckChanged (the Space key's path).
  bool SetChecked(int row, bool checked);

  // Removes the items `remove` answers true for, telling the view range by range
  // before the list lets go of them. Returns how many were removed. The items are
  // freed afterwards, a slice at each turn of the event loop (FreeSlice): freeing
  // 100,000 items in one piece held the window longer than the removal itself.
  size_t RemoveItemsIf(const std::function<bool(const TRenInfo&)>& remove);
  // Removed items not freed yet.
  size_t PendingFree() const { return dying_.size(); }
  // Frees removed items until a period of TTurnPacing has passed (at least one).
  void FreeSlice();
  // The clock FreeSlice is timed by (tests step it).
  TSteadyClock Clock = SteadyNow;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column 0, CheckStateRole: the check box was clicked; emits CheckChanged when the
  // flag changed.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // An item's check box was toggled by the user.
  void CheckChanged();

 private:
  // Tells the view that every value may have changed.
  void AllDataChanged();
  // Removes ascending, disjoint [first, last] row ranges from the snapshot, telling
  // the view about each.
  void RemoveRanges(const std::vector<std::pair<int, int>>& ranges);

  TBatchList* items_ = nullptr;
  TColumnList* columns_ = nullptr;
  TItemIcons* icons_ = nullptr;
  std::vector<TRenInfo*> rows_;
  // Removed from the list, freed by FreeSlice; the last is freed first.
  std::vector<std::unique_ptr<TRenInfo>> dying_;
  QTimer freeTimer_;
  int dataColumns_ = 0;
};

}  // namespace vant
