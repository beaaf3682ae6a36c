/*
 * Presents the new-name rows to a Qt view and takes tick changes back from it. Show replaces the
 * rows inside ShowRows; after that, data derives text, tick and colour from the row's current
 * flags, and setData changes the tick and announces the row. Painting can reach the disk, because
 * the status text and the error colour both ask Found.
 */
#include "gui/core/CsvNamesModel.h"

#include <QColor>

#include <utility>

#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"

namespace vant {

TCsvNamesModel::TCsvNamesModel(std::string foundText, std::string notFoundText, QObject* parent)
    : TPortionedRowsModel(parent), foundText_(std::move(foundText)), notFoundText_(std::move(notFoundText)) {}

void TCsvNamesModel::Show(TCsvNameRows rows) {
  ShowRows([&] { rows_ = std::move(rows); });
}

void TCsvNamesModel::SetHeaders(const QStringList& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, ncCount - 1);
}

int TCsvNamesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ncCount; }

QVariant TCsvNamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case ncOriginal: return ToQString(rows_.Original(row));
        case ncNew: return ToQString(rows_.NewName(row));
        case ncStatus:
          // A row without an original name gets a blank status, since Found would return false for
          // it and it would read as a missing source.
          if (!rows_.HasOriginal(row)) return QString();
          return ToQString(rows_.Found(row) ? foundText_ : notFoundText_);
        default: return {};
      }
    case Qt::CheckStateRole:
      if (column != ncOriginal) return {};
      return static_cast<int>(rows_.Ticked(row) ? Qt::Checked : Qt::Unchecked);
    case Qt::ForegroundRole:
      // The tick is tested first, so an unticked row is grey whether or not its source exists, and
      // choosing its colour needs no disk lookup.
      if (!rows_.Ticked(row)) return QColor(0x80, 0x80, 0x80);
      if (column == ncNew && !rows_.Found(row)) return ThemeColours().ErrorText;
      return {};
    default: return {};
  }
}

QVariant TCsvNamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

Qt::ItemFlags TCsvNamesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A row without a source cannot be ticked.
  if (index.column() == ncOriginal && rows_.HasOriginal(static_cast<size_t>(index.row())))
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool TCsvNamesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != ncOriginal || role != Qt::CheckStateRole || index.row() >= rowCount())
    return false;
  const size_t row = static_cast<size_t>(index.row());
  // Any state other than Qt::Checked unticks the row. A refused change returns before the signal,
  // so the view is not told of a change that did not happen.
  if (!rows_.SetTicked(row, value.toInt() == Qt::Checked)) return false;
  // A tick greys or colours the whole row.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ncCount - 1));
  return true;
}

}  // namespace vant
