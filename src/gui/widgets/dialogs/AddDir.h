// AddDir: TAddDir, the folder tree in which the user picks folders to add (objectName
// and "windowsizes" key "AddDir", caption "Add Folder"), and the plain folder pickers
// built on it (caption "Select folder").
//
// The tree shows the file system's folders (dot-folders hidden, as the folder walks
// skip them); it loads in the background and scrolls to the folder it starts in once
// that folder's level is loaded: the last folder chosen, else the home folder. Above
// it, a path field follows the tree; a folder typed there and Return go to it. Beside the tree: "Include subfolders", the mask, the
// regular expression with "Not matching", and "New folder...". Each use shows only
// the rows it needs. The options and the last folder are kept in "adddir.*" and
// stored whenever the dialog closes, by OK or Cancel alike.
//
// Folder names the system cannot decode as UTF-8 are never handed out: the tree shows
// them with replacement characters, and such a path names no real folder.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "gui/core/MainController.h"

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
  // Takes the stored options and goes to "adddir.path" when it is a folder. Every
  // option row shows, "New folder..." is hidden; one folder can be selected. `ui` must
  // outlive the dialog.
  TAddDir(IUi& ui, QWidget* owner);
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
  // The path field: Return goes to the folder typed in it.
  bool PathFieldShowsSelection() const;
  void GoToTypedPath();
  static std::string Pick(IUi& ui, QWidget* owner, const std::string& start, bool newFolder);
  // OK (and "New folder...") while two or more folders are selected or the current
  // one exists.
  void SelectionChanged();
  void NewFolderClick();
  void StoreOptions();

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
  bool stored_ = false;
};

}  // namespace vant
