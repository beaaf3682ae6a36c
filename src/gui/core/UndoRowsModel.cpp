/*
 * Serves the undo dialog's table straight from the logic: each cell, tick and colour is looked up
 * there when the view asks, and only the headers and a row count are held here. The count is taken
 * in Reset(), so the caller has to call it after each change of selection, while RowsChanged() is
 * enough when the same rows look different. Ticks travel the other way, from the view through
 * setData() into the logic.
 */
#include "gui/core/UndoRowsModel.h"

#include <QColor>

#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/core/UndoBatchLogic.h"
#include "platform/Paths.h"

namespace vant {

TUndoRowsModel::TUndoRowsModel(TUndoBatchLogic& logic, QObject* parent)
    : QAbstractTableModel(parent), logic_(logic) {}

void TUndoRowsModel::Reset() {
  beginResetModel();
  // Taken between the begin and end signals, so the view drops its old indexes before it meets the
  // new count.
  rows_ = static_cast<int>(logic_.RowCount());
  endResetModel();
}

void TUndoRowsModel::RowsChanged() {
  // Without rows the last index would be row -1. No roles are named, so ticks, texts and colours
  // are all refreshed.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void TUndoRowsModel::SetHeaders(const QStringList& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int TUndoRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TUndoRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TUndoRowsModel::data(const QModelIndex& index, int role) const {
  // Checked against the logic's live count, not rows_: if the view still believes in 500 rows and
  // the logic now has 3, row 10 gives an empty cell.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= logic_.RowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      const TUndoItem& entry = logic_.RowEntry(row);
      switch (column) {
        case 0:
          return ToQString(ExtractFileName(entry.OldFilename));
        case 1:
          return ToQString(ExtractFileName(entry.NewFilename));
        case 2:
          return ToQString(logic_.RowState(row));
        case 3:
          return ToQString(ExtractFilePath(entry.OldFilename));
        case 4:
          return ToQString(ExtractFilePath(entry.NewFilename));
        default:
          return {};
      }
    }
    case Qt::CheckStateRole:
      if (column != 0) return {};
      return static_cast<int>(logic_.RowChecked(row) ? Qt::Checked : Qt::Unchecked);
    case Qt::ForegroundRole:
      // Tested before the column, so an erroneous row is coloured across all its cells; otherwise
      // only the state column gets a colour.
      if (logic_.RowErroneous(row)) return ThemeColours().ErrorText;
      // The state's green, lightened on the dark scheme to stay legible.
      if (column == 2) return ThemeColours().Dark ? QColor(0x4C, 0xC0, 0x4C) : QColor(0, 128, 0);
      return {};
    case Qt::ToolTipRole:
      if (column != 2) return {};
      return ToQString(logic_.RowState(row));
    default:
      return {};
  }
}

QVariant TUndoRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

Qt::ItemFlags TUndoRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Each column carries the checkable flag, but data() gives a check state for column 0 alone, so
  // no other column draws a box.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

bool TUndoRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
      static_cast<size_t>(index.row()) >= logic_.RowCount())
    return false;
  const size_t row = static_cast<size_t>(index.row());
  // Qt::PartiallyChecked counts as unchecked here.
  logic_.SetChecked(row, value.toInt() == Qt::Checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

}  // namespace vant
