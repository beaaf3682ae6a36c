// PortionedRowsModel: TPortionedRowsModel, a table model whose rows reach the view a
// portion at a time.
//
// A table view keeps a few bytes and a little work per row it is told of: told of eight
// million rows at once (a CSV file of 32 MiB), it held the window for most of a second.
// Told of the first portion only, it shows at once; the next portion comes when the
// view scrolls to the end of what it has (Qt's fetchMore), so a row is paid for when
// someone can see it. What the rows are is the subclass's: it says how many there are
// (TotalRows) and resets through ShowRows.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>

namespace vant {

class TPortionedRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Rows told to the view at a time.
  static constexpr int kPortion = 200000;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Every row told to the view (tests; a view that must reach the last row).
  void FetchAll();

 protected:
  // The rows there are. REQUIRES: it changes only inside ShowRows' `change`.
  virtual size_t TotalRows() const = 0;
  // Resets the model around `change` (which replaces the rows): the view is told of
  // the first portion.
  template <class F>
  void ShowRows(F&& change) {
    // Those told of the reset look at the rows; they fetch none until it has ended.
    changing_ = true;
    beginResetModel();
    change();
    shown_ = Portion(0);
    endResetModel();
    changing_ = false;
  }

 private:
  // Rows told once `from` are told and a portion more.
  int Portion(int from) const;

  int shown_ = 0;
  bool changing_ = false;  // a reset or a portion is being told
};

}  // namespace vant
