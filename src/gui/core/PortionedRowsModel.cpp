/*
 * Reveals rows in steps: shown_ is the count the view knows, and fetchMore raises it towards
 * TotalRows() between the begin and end calls Qt requires.
 */
#include "gui/core/PortionedRowsModel.h"

#include <algorithm>
#include <climits>

namespace vant {

int TPortionedRowsModel::Portion(int from) const {
  // Qt counts rows in int, hence the cap; 450000 rows are told as 200000, 400000, then 450000.
  const size_t total = std::min<size_t>(TotalRows(), INT_MAX);
  return static_cast<int>(std::min<size_t>(total, static_cast<size_t>(from) + kPortion));
}

int TPortionedRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

bool TPortionedRowsModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !changing_ && Portion(shown_) > shown_;
}

void TPortionedRowsModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const int next = Portion(shown_);
  // A view that asks for more while handling the insertion is refused.
  changing_ = true;
  beginInsertRows(QModelIndex(), shown_, next - 1);
  shown_ = next;
  endInsertRows();
  changing_ = false;
}

void TPortionedRowsModel::FetchAll() {
  while (canFetchMore(QModelIndex())) fetchMore(QModelIndex());
}

}  // namespace vant
