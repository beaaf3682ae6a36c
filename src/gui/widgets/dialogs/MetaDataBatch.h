// MetaDataBatch: TMetaDataBatchForm, the metadata batch editor (objectName
// "MetaDataBatchForm", caption "Batch write metadata"), and TMetaDataBatchPanel, its
// row for one item.
//
// The form shows what TMetaDataBatch (gui/core) holds and runs: it reads the items'
// exiftool values when it is first shown, offers the writable fields, keeps a row of
// edits per item and writes the batch row by row. Between rows it handles pending
// events so Cancel can be pressed; closing the window or Esc during a run count as
// Cancel, and the run stops after the row being written. A finished run leaves the
// rows disabled and Close in place of Cancel: a second run needs a new window.
#pragma once

#include <QDialog>
#include <QWidget>

#include <string>
#include <vector>

#include "gui/core/MetaDataBatchLogic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vant {

class IUi;
class TRenInfo;

class TMetaDataBatchPanel : public QWidget {
  Q_OBJECT

 public:
  // The row `index` of `batch`, which must outlive the panel.
  TMetaDataBatchPanel(IUi& ui, TMetaDataBatch& batch, size_t index, QWidget* parent);

  // File name, original and new value from the batch's row; the new value is
  // editable only while a field is chosen; the status is cleared.
  void UpdateValues();
  // The new value edit from the batch's row (after a value was copied into it).
  void ShowNewValue();
  // The status text of the batch's row, green for OK, the scheme's error colour for
  // an error.
  void ShowStatus();
  // Disables the three edits and the action button.
  void DisableControls();

 signals:
  // A value was copied into other rows; the form shows the new values.
  void ValuesCopied();

 private:
  void Copy(TCopyValueScope scope);

  IUi& ui_;
  TMetaDataBatch& batch_;
  size_t index_;
  QLineEdit* fileName_ = nullptr;
  QLineEdit* originalValue_ = nullptr;
  QLineEdit* newValue_ = nullptr;
  QPushButton* action_ = nullptr;
  QLabel* status_ = nullptr;
};

class TMetaDataBatchForm : public QDialog {
  Q_OBJECT

 public:
  // `items` are borrowed and must outlive the form; `writableTags` are the names the
  // program lets the editor write ("writeable.txt").
  TMetaDataBatchForm(IUi& ui, std::vector<TRenInfo*> items, std::vector<std::string> writableTags,
                     QWidget* owner);

  // Opens the editor modally. Returns whether it wrote into any file.
  static bool Execute(IUi& ui, std::vector<TRenInfo*> items, std::vector<std::string> writableTags,
                      QWidget* owner);

  const TMetaDataBatch& Batch() const { return batch_; }
  bool Running() const { return running_; }
  // Writes the rows as "START BATCH" does, up to the completion message, which only
  // the button shows. Returns false, doing nothing, while running or without a
  // chosen field.
  bool RunBatch();

 protected:
  void showEvent(QShowEvent* event) override;
  // Refused while a run is busy: the run stops after its current row instead.
  void done(int result) override;

 private:
  void FormShow();
  void SelectField(const QString& field);
  void FinishBatch();

  IUi& ui_;
  TMetaDataBatch batch_;
  std::vector<std::string> writableTags_;
  std::vector<TMetaDataBatchPanel*> rows_;
  bool shown_ = false;
  bool running_ = false;
  bool cancel_ = false;
  QLabel* lblMetadataField_ = nullptr;
  QComboBox* cbMetaDataField_ = nullptr;
  QPushButton* btnStart_ = nullptr;
  QPushButton* btnCancelBatch_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QScrollArea* ScrollBox1_ = nullptr;
};

}  // namespace vant
