// CommandLineForm: TfrmCommandLine, the command-line builder (objectName and
// "windowsizes" key "frmCommandLine").
//
// A form over one TCommandLineOptions: every edit rebuilds the vantc command shown in
// `edtCommand` (CommandLineBuilder holds the rules), which the user copies to the
// clipboard or saves as an executable sh script. Nothing of it is stored but the
// window's size. File and folder choices go through the IUi, so tests answer them.
#pragma once

#include <QDialog>

#include <string>

#include "gui/core/CommandLineBuilder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vant {

class IUi;

class TfrmCommandLine : public QDialog {
  Q_OBJECT

 public:
  // `ui` must outlive the dialog. `vantc` is the program the command starts (the one
  // beside the running program when empty).
  TfrmCommandLine(IUi& ui, QWidget* owner, std::string vantc = {});

  TCommandLineOptions Options() const;
  void SetOptions(const TCommandLineOptions& options);
  // The command as shown.
  std::string Command() const;

 protected:
  void done(int result) override;

 private:
  void BuildCommand();
  void UpdateEnabledControls();
  void ChooseFile(QLineEdit* edit, const char* title, const char* filter, const char* suffix, bool save);
  void ChooseFolder(QLineEdit* edit);
  void CopyCommand();
  void SaveScript();

  IUi& ui_;
  std::string vantc_;
  bool filling_ = false;

  QLineEdit* edtMethodListFile_;
  QComboBox* cbItemTypes_;
  QRadioButton* rbItemsFromPath_;
  QLabel* lblPath_;
  QLineEdit* edtPath_;
  QPushButton* btnPath_;
  QCheckBox* chkAlsoAddSubs_;
  QLabel* lblItemMask_;
  QLineEdit* edtItemKask_;
  QLabel* lblRegexItemMask_;
  QLineEdit* edtRegexItemMask_;
  QRadioButton* rbListOfItems_;
  QLabel* lblItems_;
  QPlainTextEdit* edtItems_;
  QRadioButton* rbFileContainingItems_;
  QLabel* lblFileContainingItems_;
  QLineEdit* edtFileContainingItems_;
  QPushButton* btnFileContainingItems_;
  QComboBox* cbItemOrder_;
  QCheckBox* chkItemOrderReverse_;
  QComboBox* cbBatchMode_;
  QLabel* lblDestinationFolder_;
  QLineEdit* edtDestinationFolder_;
  QPushButton* btnDestinationFolder_;
  QLineEdit* edtOutputToLog_;
  QPlainTextEdit* edtCommand_;
};

}  // namespace vant
