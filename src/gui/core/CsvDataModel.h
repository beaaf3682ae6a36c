// CsvDataModel: TCsvDataModel, the table model of the item-data import's list over the
// table it holds (TCsvDataTable).
//
// A file may hold millions of records: nothing is made per row. A cell is cut from the
// split table when the view asks for it, so a table costs the view only the rows it
// paints, and the rows reach the view a portion at a time (TPortionedRowsModel). One
// column per caption; a record shorter than the widest shows empty cells.
#pragma once

#include "gui/core/CsvImportLogic.h"
#include "gui/core/PortionedRowsModel.h"

namespace vant {

class TCsvDataModel : public TPortionedRowsModel {
  Q_OBJECT

 public:
  explicit TCsvDataModel(QObject* parent = nullptr);

  // The list shows `table` from now on, every row anew.
  void Show(TCsvDataTable table);
  const TCsvDataTable& Table() const { return table_; }

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 protected:
  size_t TotalRows() const override { return table_.Rows.RecordCount(); }

 private:
  TCsvDataTable table_;
};

}  // namespace vant
