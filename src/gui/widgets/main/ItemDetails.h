// ItemDetails: TfrmItemDetails, the item-details frame on the main window's left
// page "FileInfoPanel" (objectName "frmItemDetails").
//
// It shows what TItemDetails works out for the item the window hands it after the
// selection delay; it holds that item only as long as the list does not change (the
// window calls SetItem(nullptr) first). Exceptions of the exiftool read reach the
// window's error handling through the guard of every handler.
#pragma once

#include <QTimer>
#include <QWidget>

#include "gui/core/ItemDetailsLogic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vant {

class IUi;
class TRenInfo;

class TfrmItemDetails : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFilterDelayMs = 200;
  static constexpr int kImageSize = 48;  // the item's icon beside its file information

  TfrmItemDetails(IUi& ui, QWidget* parent);

  // Shows `item` (borrowed), or clears with nullptr; the same item again does nothing.
  void SetItem(TRenInfo* item);
  const TItemDetails& Details() const { return details_; }
  QTimer& FilterTimer() { return filterTimer_; }

 private:
  void ShowDetails();
  void FillGroupBox();
  void SelectGroup(int index);
  void ApplyFilter();
  void SelectRow(int row);

  IUi& ui_;
  TItemDetails details_;
  QTimer filterTimer_;
  QWidget* pnlFileInfoMetdata_ = nullptr;
  QWidget* pnlExifTool_ = nullptr;
  QWidget* pnlTag_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* fileName_ = nullptr;
  QLabel* fileType_ = nullptr;
  QLabel* directory_ = nullptr;
  QLabel* size_ = nullptr;
  QLabel* dateModified_ = nullptr;
  QLabel* dateCreated_ = nullptr;
  QLabel* website_ = nullptr;
  QComboBox* cbGroup_ = nullptr;
  QLineEdit* edtFilter_ = nullptr;
  QTableWidget* lstMetadata_ = nullptr;
  QLineEdit* edtTag_ = nullptr;
  QPushButton* btnCopyTag_ = nullptr;
};

}  // namespace vant
