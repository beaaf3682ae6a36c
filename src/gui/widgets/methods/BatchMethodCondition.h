// BatchMethodCondition: TfrmBatchMethodCondition, the dialog that edits a method's
// condition (objectName "frmBatchMethodCondition", caption "Condition"), and the
// state of the option frames' "{if}" button.
//
// The dialog is a typed form: Fill copies a condition into the controls, Store
// copies them back, so tests need no modal loop; Execute is the whole use from a
// frame's button. OK is refused while the condition would be an active regular
// expression that does not compile: every preview would otherwise end in the
// engine's error, so the same message is shown here, once, and the dialog stays.
#pragma once

#include <QDialog>

#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vant {

class IUi;
class TBatchMethod;
class TBatchMethodCondition;

class TfrmBatchMethodCondition : public QDialog {
  Q_OBJECT

 public:
  // `ui` must outlive the dialog. Restores the stored size and place.
  TfrmBatchMethodCondition(IUi& ui, QWidget* owner);

  // Shows the dialog for `method`'s condition, owned by `owner`'s window. True when
  // it was closed with OK; the condition has then been changed.
  static bool Execute(IUi& ui, TBatchMethod& method, QWidget* owner);
  // `button` pressed, with a bold caption, exactly when the method's condition is
  // active; released and normal without a method.
  static void UpdateConditionButton(QAbstractButton* button, const TBatchMethod* method);

  void Fill(const TBatchMethodCondition& condition);
  // The engine's message when the values would make an active regular expression
  // that does not compile; empty when they can be stored.
  std::string Check() const;
  // Switches the condition off, stores field, match kind, pattern and "not
  // matching", and switches it on last when "Apply condition" is checked (its
  // expression is then compiled once, with the final values).
  void Store(TBatchMethodCondition& condition) const;

 protected:
  void done(int result) override;

 private:
  void ActiveChanged();
  void OkClicked();

  IUi& ui_;
  QLabel* lblInfo_ = nullptr;
  QCheckBox* chkActive_ = nullptr;
  QLabel* lblField_ = nullptr;
  QComboBox* cbField_ = nullptr;
  QComboBox* cbMatch_ = nullptr;
  QLabel* lblPattern_ = nullptr;
  QLineEdit* edtPattern_ = nullptr;
  QCheckBox* chkNotMatching_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace vant
