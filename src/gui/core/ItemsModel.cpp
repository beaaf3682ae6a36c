/*
 * Feeds the grid view from rows_, a snapshot of item pointers that changes only inside a begin/end
 * or layout notice, so the row count the view reads matches what it was told. After the list
 * changes by another route, SyncRows must run: it tries the narrower notices first and falls back
 * to a reset. Until then ItemAt answers null wherever snapshot and list disagree, and data,
 * SetChecked and setData all reach items through it. RemoveItemsIf takes items out of the list
 * itself and parks them in dying_, which a timer drains through FreeSlice.
 */
#include "gui/core/ItemsModel.h"

#include <QBrush>

#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/ItemsGridLogic.h"
#include "gui/core/Theme.h"

namespace vant {

namespace {

// Beyond this many separate ranges, one reset is cheaper than telling the view about
// each range (every range moves the rest of the row snapshot).
constexpr size_t kMaxRemoveRanges = 256;

// Ascending rows as [first, last] ranges.
std::vector<std::pair<int, int>> RowRanges(const std::vector<int>& rows) {
  std::vector<std::pair<int, int>> ranges;
  for (int row : rows) {
    // Rows 2, 3, 4, 7 give [2, 4] and [7, 7]. The input must be ascending without duplicates; a
    // repeated row would open a second, overlapping range.
    if (!ranges.empty() && ranges.back().second + 1 == row) {
      ranges.back().second = row;
    } else {
      ranges.emplace_back(row, row);
    }
  }
  return ranges;
}

}  // namespace

TItemsModel::TItemsModel(QObject* parent) : QAbstractTableModel(parent) {
  // A zero interval fires once per turn of the event loop, so input and painting get their share
  // between slices. The timer repeats until FreeSlice stops it.
  freeTimer_.setInterval(0);
  connect(&freeTimer_, &QTimer::timeout, this, &TItemsModel::FreeSlice);
}

// Defined here because dying_ needs the complete TRenInfo to delete its items; those still waiting
// are freed with the vector.
TItemsModel::~TItemsModel() = default;

void TItemsModel::FreeSlice() {
  TTurnPacing pacing(Clock);
  pacing.Restart();
  // The loop pops before it tests, so each call makes progress however short the period is. In
  // return dying_ must not be empty on entry; the timer keeps to this, as it is started only with
  // items waiting and stopped when the last one goes.
  do {
    dying_.pop_back();
  } while (!dying_.empty() && !pacing.Due());
  if (dying_.empty()) {
    freeTimer_.stop();
    // The storage of 100,000 pointers goes too.
    dying_.shrink_to_fit();
  }
}

void TItemsModel::SetItems(TBatchList* items) {
  beginResetModel();
  items_ = items;
  rows_.clear();
  if (items_) {
    rows_.reserve(items_->Count());
    for (size_t i = 0; i < items_->Count(); ++i) rows_.push_back(items_->GetItem(i));
  }
  endResetModel();
}

void TItemsModel::SetColumns(TColumnList* columns) {
  columns_ = columns;
  SyncColumns();
}

// With a snapshot A, B, C and a list that has since become A, C, row 0 still gives A, row 1 gives
// null because the list holds C there, and row 2 gives null because it is past the list's end.
TRenInfo* TItemsModel::ItemAt(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size() || !items_) return nullptr;
  const auto r = static_cast<size_t>(row);
  // Compared, never dereferenced, before the list confirms it still holds the item.
  if (r >= items_->Count() || items_->GetItem(r) != rows_[r]) return nullptr;
  return rows_[r];
}

TColumn* TItemsModel::ColumnAt(int gridColumn) const {
  if (!columns_ || gridColumn < 1 || static_cast<size_t>(gridColumn) > columns_->Count()) return nullptr;
  // A column added to the list stays hidden until SyncColumns has announced it to the view.
  if (gridColumn > dataColumns_) return nullptr;
  return &(*columns_)[static_cast<size_t>(gridColumn - 1)];
}

void TItemsModel::AllDataChanged() {
  // Without rows the last index would be row -1, which is invalid.
  if (rows_.empty()) return;
  emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, dataColumns_));
}

void TItemsModel::SyncRows() {
  const size_t count = items_ ? items_->Count() : 0;
  const size_t old = rows_.size();
  // Called only for i < count, and count is 0 when there is no list, so items_ is not null here.
  auto live = [this](size_t i) { return items_->GetItem(i); };
  size_t prefix = 0;
  while (prefix < old && prefix < count && rows_[prefix] == live(prefix)) ++prefix;

  if (prefix == old && prefix == count) {
    AllDataChanged();
    return;
  }
  if (prefix == old) {
    // Appended (the adding path): the old rows may have new values too.
    AllDataChanged();
    // From 3 rows to 5 this announces rows 3 to 4; the last row is inclusive.
    beginInsertRows(QModelIndex(), static_cast<int>(old), static_cast<int>(count) - 1);
    for (size_t i = old; i < count; ++i) rows_.push_back(live(i));
    endInsertRows();
    return;
  }
  if (count < old) {
    // Removed, the rest in their order: the list is a subsequence of the snapshot.
    std::vector<int> removed;
    size_t j = prefix;
    // Snapshot A, B, C, D against list A, C: the prefix is 1, B differs from C and is noted as row
    // 1, C matches, and D is noted as row 3 because the list is used up.
    for (size_t i = prefix; i < old; ++i) {
      if (j < count && rows_[i] == live(j)) {
        ++j;
      } else {
        removed.push_back(static_cast<int>(i));
      }
    }
    const auto ranges = RowRanges(removed);
    // If j stops short of count, the list also holds new or reordered items, and removals alone
    // cannot explain the difference.
    if (j == count && ranges.size() <= kMaxRemoveRanges) {
      RemoveRanges(ranges);
      AllDataChanged();
      return;
    }
  }
  if (count == old) {
    // The same items in a new order (sorted, moved): the selection follows its items.
    std::unordered_map<const TRenInfo*, int> position;
    position.reserve(count);
    for (size_t i = 0; i < count; ++i) position.emplace(live(i), static_cast<int>(i));
    // An item listed twice makes the map smaller than count; such a list goes to the reset below.
    bool same = position.size() == count;
    for (size_t i = 0; same && i < old; ++i) same = position.count(rows_[i]) != 0;
    if (same) {
      emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
      // Read only after layoutAboutToBeChanged, when views store the indexes they want kept. rows_
      // must still have the old order here, since it translates old rows to items: if A, B, C
      // becomes C, A, B, an index on row 0 moves to row 1.
      const QModelIndexList from = persistentIndexList();
      QModelIndexList to;
      to.reserve(from.size());
      for (const QModelIndex& index : from) {
        to.append(this->index(position.at(rows_[static_cast<size_t>(index.row())]), index.column()));
      }
      changePersistentIndexList(from, to);
      for (size_t i = 0; i < count; ++i) rows_[i] = live(i);
      emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
      return;
    }
  }
  // The last resort: the view loses its selection and current row.
  beginResetModel();
  rows_.clear();
  for (size_t i = 0; i < count; ++i) rows_.push_back(live(i));
  endResetModel();
}

void TItemsModel::SyncColumns() {
  const int wanted = columns_ ? static_cast<int>(columns_->Count()) : 0;
  if (wanted > dataColumns_) {
    // Grid column 0 is not counted in dataColumns_, so going from 4 to 6 data columns inserts grid
    // columns 5 to 6. A change in the middle of the list is still announced at the end, which is
    // why the headers and cells are refreshed afterwards.
    beginInsertColumns(QModelIndex(), dataColumns_ + 1, wanted);
    dataColumns_ = wanted;
    endInsertColumns();
  } else if (wanted < dataColumns_) {
    beginRemoveColumns(QModelIndex(), wanted + 1, dataColumns_);
    dataColumns_ = wanted;
    endRemoveColumns();
  }
  emit headerDataChanged(Qt::Horizontal, 0, dataColumns_);
  AllDataChanged();
}

bool TItemsModel::SetChecked(int row, bool checked) {
  TRenInfo* item = ItemAt(row);
  // A stale row or an unchanged flag sends no signal, and the false result also keeps setData from
  // emitting CheckChanged.
  if (!item || item->Checked == checked) return false;
  item->Checked = checked;
  // The "new" columns show nothing for an unchecked item: the whole row changes.
  emit dataChanged(index(row, 0), index(row, dataColumns_));
  return true;
}

size_t TItemsModel::RemoveItemsIf(const std::function<bool(const TRenInfo&)>& remove) {
  // Must come first: the loop below dereferences rows_ directly, which is valid only while the
  // snapshot equals the list.
  SyncRows();
  if (!items_) return 0;
  std::vector<int> removed;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (remove(*rows_[i])) removed.push_back(static_cast<int>(i));
  }
  if (removed.empty()) return 0;
  // The rows are the list's items (SyncRows): when all of them go, none is looked up.
  const bool all = removed.size() == rows_.size();
  std::unordered_set<const TRenInfo*> doomed;
  if (!all) {
    doomed.reserve(removed.size());
    for (int row : removed) doomed.insert(rows_[static_cast<size_t>(row)]);
  }
  std::vector<std::unique_ptr<TRenInfo>> taken;
  auto takeDoomed = [&] {
    taken = items_->TakeIf([&](const TRenInfo& item) { return all || doomed.count(&item) != 0; });
  };
  const auto ranges = RowRanges(removed);
  if (ranges.size() > kMaxRemoveRanges) {
    // The rows are rebuilt from what the list kept, inside the reset, so the view never sees the
    // intermediate state.
    beginResetModel();
    takeDoomed();
    rows_.clear();
    for (size_t i = 0; i < items_->Count(); ++i) rows_.push_back(items_->GetItem(i));
    endResetModel();
  } else {
    // The view forgets each range before the list lets go of its items.
    RemoveRanges(ranges);
    takeDoomed();
  }
  // Items from an earlier removal may still be waiting. Assigning over them would free them all at
  // once, so new ones are appended instead.
  if (dying_.empty()) {
    dying_ = std::move(taken);
  } else {
    std::move(taken.begin(), taken.end(), std::back_inserter(dying_));
  }
  if (!dying_.empty()) freeTimer_.start();
  return removed.size();
}

void TItemsModel::RemoveRanges(const std::vector<std::pair<int, int>>& ranges) {
  // From the last range up, so the earlier ranges keep their row numbers.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    beginRemoveRows(QModelIndex(), it->first, it->second);
    // The end iterator is exclusive, hence the + 1. For [1, 1] and [3, 3], row 3 goes first and
    // row 1 is still row 1 afterwards.
    rows_.erase(rows_.begin() + it->first, rows_.begin() + it->second + 1);
    endRemoveRows();
  }
}

// A valid parent is a cell, and cells of a table have no children; columnCount follows the same
// rule.
int TItemsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataColumns_ + 1; }

QVariant TItemsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TRenInfo* item = ItemAt(index.row());
  // A row whose item has left the list shows blank until the next SyncRows.
  if (!item) return {};
  if (index.column() == 0) {
    if (role == Qt::CheckStateRole) return item->Checked ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  const TColumn* column = ColumnAt(index.column());
  if (!column) return {};
  switch (role) {
    case Qt::DisplayRole:
    // A cut text (a long name, why an item failed) is read whole from its tooltip.
    case Qt::ToolTipRole:
      return ToQString(column->GetText(*item));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment((column->Alignment() == caRight ? Qt::AlignRight : Qt::AlignLeft) |
                                               Qt::AlignVCenter));
    case Qt::ForegroundRole: {
      const QColor colour = CellColourValue(CellColourOf(*item, column->Kind()), ThemeColours());
      if (!colour.isValid()) return {};
      return QBrush(colour);
    }
    case Qt::DecorationRole:
      if (icons_ && column->Kind() == ckName && item->IconIndex >= 0) {
        const QIcon icon = icons_->Icon(item->IconIndex);
        if (!icon.isNull()) return icon;
      }
      return {};
    case kRawValueRole:
      return ToQString(column->GetSortText(*item));
    default:
      return {};
  }
}

QVariant TItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  const TColumn* column = ColumnAt(section);
  // The check-box section has no list column and gets an empty title; returning nothing from
  // ColumnAt is expected there.
  if (role == Qt::DisplayRole) return column ? ToQString(column->Caption()) : QString();
  if (role == Qt::TextAlignmentRole && column) {
    return QVariant::fromValue(Qt::Alignment((column->Alignment() == caRight ? Qt::AlignRight : Qt::AlignLeft) |
                                             Qt::AlignVCenter));
  }
  return {};
}

Qt::ItemFlags TItemsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  if (index.column() == 0) result |= Qt::ItemIsUserCheckable;
  return result;
}

bool TItemsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return false;
  if (index.column() != 0 || role != Qt::CheckStateRole) return false;
  // A partially checked value counts as unchecked.
  const bool checked = value.toInt() == Qt::Checked;
  if (!SetChecked(index.row(), checked)) return false;
  // Emitted after SetChecked has stored the flag and sent dataChanged, so receivers already see
  // the new state.
  emit CheckChanged();
  return true;
}

}  // namespace vant
