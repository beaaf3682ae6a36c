// CustomizeCols: TCustomizeCols, the columns dialog (objectName "CustomizeCols",
// caption "Columns"): which columns the item grid shows, in which order and how wide
// (TCustomizeColsLogic). OK writes them to the grid's column list.
#pragma once

#include <QDialog>

#include "gui/core/ColumnsLogic.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vant {

class IUi;

class TCustomizeCols : public QDialog {
  Q_OBJECT

 public:
  // `columns` (the grid's list) is changed only by OK; both must outlive the dialog.
  TCustomizeCols(IUi& ui, TColumnList& columns, bool fileMode, QWidget* owner);

  const TCustomizeColsLogic& Logic() const { return logic_; }

  // Opens the dialog modally on `columns`; true after OK. Saving the column lists is
  // the caller's.
  static bool Execute(IUi& ui, TColumnList& columns, bool fileMode, QWidget* owner);

 protected:
  void done(int result) override;

 private:
  void FillLists(int availableRow, int selectedRow);
  void SelectedRowChanged();
  void MoveSelected(int target);

  IUi& ui_;
  TColumnList& columns_;
  TCustomizeColsLogic logic_;
  QListWidget* lstUnselected_ = nullptr;
  QListWidget* lstColumns_ = nullptr;
  QLineEdit* edtColumnWidth_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace vant
