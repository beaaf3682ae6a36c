// UndoRowsModel: TUndoRowsModel, the table model of the undo dialog's entry list over
// a borrowed TUndoBatchLogic.
//
// Five columns: the old name (with the row's check box), the new name, the state, the
// old folder and the new folder. Nothing is copied per row: a cell is cut from the
// logic's entry when the view asks, so a run of 100,000 entries costs the view only the
// rows it paints. The state colours follow the theme: the error colour for a row whose
// entry is not whole, a green state otherwise. The model keeps the row count the view
// last learnt, so a logic that changed its selection before Reset() shows no row it no
// longer has.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace vant {

class TUndoBatchLogic;

class TUndoRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 5;

  // REQUIRES: `logic` outlives the model.
  explicit TUndoRowsModel(TUndoBatchLogic& logic, QObject* parent = nullptr);

  // The logic selected another run (or none): every row anew.
  void Reset();
  // The rows' ticks or states changed (check all, an undo's outcome): repaints them.
  void RowsChanged();
  // The five column captions.
  void SetHeaders(const QStringList& headers);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column 0, CheckStateRole: the row's tick, told to the logic.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  TUndoBatchLogic& logic_;
  QStringList headers_;
  int rows_ = 0;
};

}  // namespace vant
