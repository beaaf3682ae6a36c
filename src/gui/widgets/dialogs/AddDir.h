// AddDir: TAddDir, the folder tree in which the user picks folders to add (objectName
// and "windowsizes" key "AddDir", caption "Add Folder"), and the plain folder pickers
// built on it (caption "Select folder").
//
// The tree shows the file system's folders (dot-folders hidden, as the folder walks
// skip them); it loads in the background and scrolls to the folder it starts in once
// that folder's level is loaded: the last folder chosen, else the home folder. Above
// it, a path field follows the tree; a folder typed there and Return go to it, and
// the next Return, once the tree shows it chosen, is OK. Beside the tree: "Include subfolders", the mask, the
// regular expression with "Not matching", and "New folder...". Each use shows only
// the rows it needs. The dialog opens with the options and the last folder it is
// given and hands back what it closes with (Options()); its uses below (Ask and the
// pickers) take them from "adddir.*" and store them back whenever it closes, by OK
// or Cancel alike.
//
// Folder names the system cannot decode as UTF-8 are never handed out: the tree shows
// them with replacement characters, and such a path names no real folder.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "gui/core/MainAdding.h"
#include "gui/core/SettingsStore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace vant {

class IUi;

class TAddDir : public QDialog {
  Q_OBJECT

 public:
  // Shows `shown` and goes to its folder when it is one. Every option row shows,
  // "New folder..." is hidden; one folder can be selected. `ui` must outlive the
  // dialog.
  TAddDir(IUi& ui, const TAddDirOptions& shown, QWidget* owner);
  ~TAddDir() override;

  // Several folders with Ctrl and Shift.
  void SetMultiSelect(bool on);
  void SetSubfoldersVisible(bool visible);
  void SetMaskVisible(bool visible);
  // The expression row: label, box and "Not matching".
  void SetRegexVisible(bool visible);
  void SetNewFolderVisible(bool visible);
  // Selects `folder` in the tree (and scrolls to it once its level is loaded); false
  // when it is not a folder.
  bool GoToFolder(const std::string& folder);

  // The folder the tree's current row names ("" without one).
  std::string SelectedFolder() const;
  // Appends every selected folder that exists and is not in `list` yet.
  void GetSelectedFolders(std::vector<std::string>& list) const;
  // The selected folders and the options, as the main window takes them after OK.
  TAddDirResult Result() const;
  // The options and the current folder as the controls hold them, to be shown next
  // time.
  TAddDirOptions Options() const;

  // The main window's use: multi-select, the rows `request` asks for.
  static std::optional<TAddDirResult> Ask(IUi& ui, QWidget* owner, const TAddDirRequest& request);
  // The plain pickers: caption "Select folder", no option row; start in `start` when
  // it is a folder. The chosen folder after OK, "" otherwise. SelectFolder and
  // SelectOutputFolder offer "New folder...", SelectFolderForImport does not.
  static std::string SelectFolder(IUi& ui, QWidget* owner, const std::string& start);
  static std::string SelectFolderForImport(IUi& ui, QWidget* owner, const std::string& start);
  static std::string SelectOutputFolder(IUi& ui, QWidget* owner, const std::string& start);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The path field: Return goes to the folder typed in it; once the field names the
  // folder the tree shows chosen, with nothing left to complete, Return is OK.
  void ReturnInPathField();
  bool PathFieldShowsSelection() const;
  void GoToTypedPath();
  static std::string Pick(IUi& ui, QWidget* owner, const std::string& start, bool newFolder);
  // OK (and "New folder...") while two or more folders are selected or the current
  // one exists.
  void SelectionChanged();
  void NewFolderClick();
  // The uses' end: the options are kept and the settings saved (errors shown).
  static void KeepOptions(IUi& ui, const TAddDir& dialog);

  IUi& ui_;
  QTreeView* treeFolders_ = nullptr;
  QLabel* lblPath_ = nullptr;
  QLineEdit* edtPath_ = nullptr;
  QCheckBox* chkIncludeSubFolders_ = nullptr;
  QLabel* lblMask_ = nullptr;
  QLineEdit* edtMask_ = nullptr;
  QLabel* lblRegExMatch_ = nullptr;
  QLineEdit* edtRegExMatch_ = nullptr;
  QCheckBox* chkNotMatching_ = nullptr;
  QPushButton* btnNewFolder_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  bool placeSaved_ = false;
};

}  // namespace vant
