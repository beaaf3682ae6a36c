// SelectLanguage: TSelectLanguage, the language choice shown at start-up while no
// language is configured (objectName "SelectLanguage", caption "Select Language").
//
// OK with a language chosen switches the program's texts at once and hands the code
// back (Chosen()); OK closes the dialog also without a choice. Cancel changes nothing.
// Created for one modal showing. AskStartupLanguage is the start-up's use of it, which
// keeps the chosen code in "language" and saves the settings.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;

namespace vant {

class IUi;

class TSelectLanguage : public QDialog {
  Q_OBJECT

 public:
  // The list holds the installed languages; `shown` (a language code) is selected,
  // else "en", else none. `ui` must outlive the dialog.
  TSelectLanguage(IUi& ui, const std::string& shown, QWidget* owner);

  void btnOKClick();
  // The code of the language OK was pressed with; "" before that or without a choice.
  const std::string& Chosen() const { return chosen_; }

 private:
  IUi& ui_;
  QComboBox* cbLanguage_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  std::string chosen_;
};

// Shows the dialog with the configured language; after OK with a choice, stores it and
// saves the settings (a failed save is shown). True after OK.
bool AskStartupLanguage(IUi& ui);

}  // namespace vant
