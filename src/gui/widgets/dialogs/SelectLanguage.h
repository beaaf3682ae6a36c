// SelectLanguage: TSelectLanguage, the language choice shown at start-up while no
// language is configured (objectName "SelectLanguage", caption "Select Language").
//
// OK with a language chosen switches the program's texts at once and stores the code
// in "language" (config.json is saved); OK closes the dialog also without a choice.
// Cancel changes nothing. Created for one modal showing.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace vant {

class IUi;

class TSelectLanguage : public QDialog {
  Q_OBJECT

 public:
  // The list holds the installed languages; the configured one is selected, else
  // "en", else none. `ui` must outlive the dialog.
  TSelectLanguage(IUi& ui, QWidget* owner);

  void btnOKClick();

 private:
  IUi& ui_;
  QComboBox* cbLanguage_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace vant
