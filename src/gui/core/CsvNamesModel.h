// CsvNamesModel: TCsvNamesModel, the table model of the new-names import's list over
// the rows it holds (TCsvNameRows).
//
// Three columns: the original name (with the row's tick), the new name and the status,
// each cut from the row's record when the view asks for it; the status looks at the
// disk the first time a row is shown. The rows reach the view a portion at a time
// (TPortionedRowsModel). A row that is not ticked is grey; a ticked row whose source
// was not found shows its new name in the error colour.
#pragma once

#include <QStringList>

#include <string>

#include "gui/core/CsvImportLogic.h"
#include "gui/core/PortionedRowsModel.h"

namespace vant {

class TCsvNamesModel : public TPortionedRowsModel {
  Q_OBJECT

 public:
  enum TColumn { ncOriginal = 0, ncNew = 1, ncStatus = 2, ncCount };

  // `foundText` and `notFoundText`: the status of a source that exists and of one that
  // does not.
  TCsvNamesModel(std::string foundText, std::string notFoundText, QObject* parent = nullptr);

  // The list shows `rows` from now on, every row anew.
  void Show(TCsvNameRows rows);
  const TCsvNameRows& Rows() const { return rows_; }
  void SetHeaders(const QStringList& headers);

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column 0, CheckStateRole: the row's tick (only a row with an original name has one).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 protected:
  size_t TotalRows() const override { return rows_.Count(); }

 private:
  TCsvNameRows rows_;
  std::string foundText_;
  std::string notFoundText_;
  QStringList headers_;
};

}  // namespace vant
