// AddFolderChoice: TfrmAddFolderChoice, the question how folders handed to the window
// are added (objectName and "windowsizes" key "frmAddFolderChoice", caption "Add
// folder").
//
// Asked when folders arrive by drop, from the folder panel, the command line or the
// file manager: their files (with sub-folders, mask and expression) or the folders
// themselves (the root folders, their sub-folders, or both). The dialog opens with
// the options it is given and hands back what it closes with (Choice()); Ask, its
// use, takes them from "addfolderchoice.*" and stores them back when the dialog
// closes, by OK or Cancel alike.
#pragma once

#include <QDialog>

#include <optional>

#include "gui/core/MainAdding.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vant {

class IUi;

class TfrmAddFolderChoice : public QDialog {
  Q_OBJECT

 public:
  // Shows `shown`; when neither folder box would be on, "Add root folders" is. `ui`
  // must outlive the dialog.
  TfrmAddFolderChoice(IUi& ui, const TAddFolderChoice& shown, QWidget* owner);
  ~TfrmAddFolderChoice() override;

  // The options the controls show.
  TAddFolderChoice Choice() const;

  // Shows the dialog modally; the choice after OK, nothing after Cancel.
  static std::optional<TAddFolderChoice> Ask(IUi& ui, QWidget* owner);

  void accept() override;
  void done(int result) override;

 private:
  // Enables the rows of the chosen kind, then the expression rule.
  void AddRadioOptionClick();
  // "Not matching" only while the expression box is enabled and not empty.
  void EdtRegExChange();

  IUi& ui_;
  QRadioButton* rbAddFiles_ = nullptr;
  QRadioButton* rbAddFolders_ = nullptr;
  QCheckBox* chkIncludeSubfolders_ = nullptr;
  QLabel* lblMask_ = nullptr;
  QLineEdit* edtMask_ = nullptr;
  QLabel* lblRegEx_ = nullptr;
  QLineEdit* edtRegEx_ = nullptr;
  QCheckBox* chkNotMatching_ = nullptr;
  QCheckBox* chkAddRootFolders_ = nullptr;
  QCheckBox* chkAddSubfolders_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  bool placeSaved_ = false;
};

}  // namespace vant
