// GpsValues: TGPSValuesForm, the GPS values dialog (objectName "GPSValuesForm", caption
// "GPS Values"): the place names of the items' GPS positions with a replacement each
// (GpsValuesLogic); OK applies the replacements to the items.
#pragma once

#include <QDialog>

class QTableWidget;

namespace vant {

class IUi;
class TBatchList;

class TGPSValuesForm : public QDialog {
  Q_OBJECT

 public:
  // `items` are changed only by OK; `ui` and `items` must outlive the dialog.
  TGPSValuesForm(IUi& ui, TBatchList& items, QWidget* owner);

  // Opens the dialog modally; true after OK (the caller reads the items again and
  // previews).
  static bool Execute(IUi& ui, TBatchList& items, QWidget* owner);

 protected:
  void done(int result) override;

 private:
  void Apply();

  IUi& ui_;
  TBatchList& items_;
  QTableWidget* ValueListEditor1_ = nullptr;
};

}  // namespace vant
