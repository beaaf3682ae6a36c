/*
 * Answers a Qt view's questions about a split CSV table by cutting each text out of it on request.
 * Show swaps the table inside the callback it passes to ShowRows, and the other methods read
 * whichever table is then held.
 */
#include "gui/core/CsvDataModel.h"

#include <utility>

#include "gui/core/GuiStrings.h"

namespace vant {

TCsvDataModel::TCsvDataModel(QObject* parent) : TPortionedRowsModel(parent) {}

void TCsvDataModel::Show(TCsvDataTable table) {
  ShowRows([&] { table_ = std::move(table); });
}

int TCsvDataModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Captions.size());
}

QVariant TCsvDataModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t column = static_cast<size_t>(index.column());
  // Field does not check its index: past a short record's end it would return the next record's
  // text.
  if (column >= table_.Rows.FieldCount(row)) return QString();
  return ToQString(table_.Rows.Field(row, column));
}

QVariant TCsvDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return ToQString(table_.Captions[static_cast<size_t>(section)]);
}

}  // namespace vant
