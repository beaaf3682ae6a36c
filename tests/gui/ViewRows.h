// ViewRows: the rows of a tree view over a table model, read and ticked as the rows of
// a tree widget are, for widget tests of lists that became views over a model.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>

#include <string>
#include <vector>

namespace vant::test {

// One row (or the header when `row` is -1). Used through "->" as a widget item is.
class TViewRow {
 public:
  TViewRow(QAbstractItemModel* model, int row) : model_(model), row_(row) {}
  QString text(int column) const {
    if (row_ < 0) return model_->headerData(column, Qt::Horizontal).toString();
    return model_->index(row_, column).data().toString();
  }
  Qt::CheckState checkState(int column) const {
    return static_cast<Qt::CheckState>(model_->index(row_, column).data(Qt::CheckStateRole).toInt());
  }
  // As a click on the box does: through the model's setData.
  void setCheckState(int column, Qt::CheckState state) {
    model_->setData(model_->index(row_, column), static_cast<int>(state), Qt::CheckStateRole);
  }
  const TViewRow* operator->() const { return this; }
  TViewRow* operator->() { return this; }

 private:
  QAbstractItemModel* model_;
  int row_;
};

// A tree view's rows under the names a tree widget gives them.
class TViewRows {
 public:
  explicit TViewRows(QTreeView* view) : view_(view) {}
  int topLevelItemCount() const { return view_->model()->rowCount(); }
  TViewRow topLevelItem(int row) const { return {view_->model(), row}; }
  TViewRow headerItem() const { return {view_->model(), -1}; }
  bool isVisible() const { return view_->isVisible(); }
  int columnWidth(int column) const { return view_->columnWidth(column); }
  void setColumnWidth(int column, int width) { view_->setColumnWidth(column, width); }

 private:
  QTreeView* view_;
};

// Every row of `model`, its cells joined by "|" (as TreeRows gives a tree widget's).
inline std::vector<std::string> ModelRows(const QAbstractItemModel* model) {
  std::vector<std::string> rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (c > 0) row += "|";
      row += model->index(r, c).data().toString().toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

// The column captions of `model`.
inline std::vector<std::string> ModelCaptions(const QAbstractItemModel* model) {
  std::vector<std::string> captions;
  for (int c = 0; c < model->columnCount(); ++c)
    captions.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
  return captions;
}

}  // namespace vant::test
