#include "gui/core/CsvDataModel.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "gui/core/GuiStrings.h"

namespace vant {

TCsvDataModel::TCsvDataModel(QObject* parent) : QAbstractTableModel(parent) {}

void TCsvDataModel::Show(TCsvDataTable table) {
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

int TCsvDataModel::rowCount(const QModelIndex& parent) const {
  // A file of at most 32 MiB holds far fewer records than INT_MAX.
  return parent.isValid() ? 0 : static_cast<int>(std::min<size_t>(table_.Rows.RecordCount(), INT_MAX));
}

int TCsvDataModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Captions.size());
}

QVariant TCsvDataModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t column = static_cast<size_t>(index.column());
  if (column >= table_.Rows.FieldCount(row)) return QString();
  return ToQString(table_.Rows.Field(row, column));
}

QVariant TCsvDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return ToQString(table_.Captions[static_cast<size_t>(section)]);
}

}  // namespace vant
