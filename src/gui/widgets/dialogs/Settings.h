// Settings: TSettings, the settings dialog (objectName and "windowsizes" key
// "Settings", caption "Settings", help keyword "settings"), and the main window's
// settings command around it.
//
// The dialog shows the program settings (TProgramSettings) on five pages and hands
// them back after OK (Answer()); Cancel hands back nothing. Besides the settings it
// offers the data folder's place, per-user or beside the program (only where
// "globalsettings" beside the program allows it), the per-user desktop registration
// (file-manager entries, ".vant" association) and the clearing of all settings. The
// window's command opens it with what the store holds, stores the answer
// (SettingsLogic), and carries out a clearing by starting the program with
// "clearsettings" and closing. Created for one use.
//
// Texts that are not whole numbers: the item limit becomes 25000, the GPS population,
// tab size and font size keep their previous values.
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "gui/core/SettingsLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vant {

class IMainWindowHost;
class IUi;
class TVantMainController;

class TSettings : public QDialog {
  Q_OBJECT

 public:
  // Fills the controls from `shown`. `ui` must outlive the dialog.
  TSettings(IUi& ui, const TSettingsShown& shown, QWidget* owner);

  // Fills every control from `settings`; the location and the registration boxes
  // from what the dialog was opened with, the language list from the machine.
  void ShowSettings(const TProgramSettings& settings);

  const TSettingsShown& Shown() const { return shown_; }
  // What the controls held when OK was pressed.
  const TSettingsAnswer& Answer() const { return answer_; }

  // The user confirmed "Clear settings..": the dialog has closed with Cancel.
  bool ClearSettingsRequested() const { return clearRequested_; }

  void btnOKClick();
  void btnSetDefaultClick();
  void btnClearSettingsClick();
  void btnOpenSettingsFolderClick();

 protected:
  void done(int result) override;

 private:
  QWidget* BuildEnvironmentPage();
  QWidget* BuildProgramPage();
  QWidget* BuildRenamingPage();
  QWidget* BuildMediaPage();
  QWidget* BuildEditorPage();
  QCheckBox* CheckBox(const char* name, QWidget* page);
  void UpdateMenuGroupNames();

  IUi& ui_;
  const TSettingsShown shown_;
  TSettingsAnswer answer_;
  bool clearRequested_ = false;

  QTabWidget* pcSettings_ = nullptr;
  QComboBox* cbLanguage_ = nullptr;
  QGroupBox* pnlSettingsFolder_ = nullptr;
  QRadioButton* rbPersonalFolder_ = nullptr;
  QRadioButton* rbProgramFolder_ = nullptr;
  QPushButton* btnOpenSettingsFolder_ = nullptr;
  QPushButton* btnClearSettings_ = nullptr;
  QCheckBox* chkExplorerContextMenu_ = nullptr;
  QCheckBox* chkVantFileAssociation_ = nullptr;
  QLineEdit* edtItemLimit_ = nullptr;
  QComboBox* cbMenuPosition_ = nullptr;
  QComboBox* cbMenuSizing_ = nullptr;
  QCheckBox* chkMenuGroupNames_ = nullptr;
  QComboBox* cbColorMode_ = nullptr;
  QLineEdit* edtWordSeparator_ = nullptr;
  QLineEdit* edtReplaceWith_ = nullptr;
  QComboBox* cbAddFilesAtEnd_ = nullptr;
  QComboBox* cbEXIFFieldForImageDate_ = nullptr;
  QLineEdit* edtGpsPopulationMinimum_ = nullptr;
  QLineEdit* edtTabIndentSize_ = nullptr;
  QLineEdit* edtEditorFontSize_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnSetDefault_ = nullptr;
};

// The settings command: shows the dialog; after OK stores its answer, refills the
// batch-mode selector and applies the settings; after a confirmed "Clear settings.." starts this program
// with "clearsettings" (naming this process, which it waits for) and closes the
// window.
void OpenSettings(IUi& ui, TVantMainController& controller, IMainWindowHost& window);

}  // namespace vant
