// MainController: TVantMainController, the logic of the main window without its
// widgets.
//
// It owns what the main window works on: the two item lists (file mode and folder
// mode) with their items, the stacked methods, the output-folder method, the batch
// mode and the name-collision rule with its manager. The window (TVantMain, in
// gui/widgets) shows and edits these fields; everything that needs no widget lives
// here so it runs in tests without a window, with every prompt answered by an IUi.
//
// The later parts of the window plug in here: the item grid listens to ItemsChanged,
// the method accordion to MethodsChanged, the mode controls to FileModeChanged; the
// add-folder choice is asked through AskAddFolderChoice, which the dialog that asks
// it sets.
//
// Names handed over by the file manager (the local socket) arrive at any time; they
// are queued and added only when the window says it is idle (shown, no run and no
// modal dialog), so a run or a dialog is never re-entered.
//
// Main thread only.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/items/BatchList.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/MethodOutputFolder.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/core/MethodList.h"
#include "platform/FileOps.h"

namespace vant {

class IUi;

// How folders handed to the window are added (the add-folder choice).
struct TAddFolderChoice {
  bool AddFiles = true;           // the files inside the folders; else the folders themselves
  bool IncludeSubfolders = true;  // files: search the sub-folders too
  std::string Mask;               // files: masks separated by ";" (empty: every file)
  std::string Regex;              // files: regular expression the names must match
  bool NotMatching = false;       // files: ... must not match
  bool AddRootFolders = true;     // folders: the given folders themselves
  bool AddSubfolders = false;     // folders: their sub-folders at any depth
};

// The choice the add-folder dialog would offer first, from "addfolderchoice.*".
TAddFolderChoice StoredAddFolderChoice();

class TVantMainController : public QObject {
  Q_OBJECT

 public:
  // `ui` must outlive the controller. Creates the empty lists and methods, the
  // "fail" rule and the output-folder method with its stored defaults; sets the mode
  // from "main.foldermode".
  explicit TVantMainController(IUi& ui, QObject* parent = nullptr);
  ~TVantMainController() override;

  IUi& Ui() const { return ui_; }

  // The fields the other parts of the window read and change.
  std::unique_ptr<TBatchMethodOutputFolder> OutputFolderMethod;
  TBatchMode BatchMode = TBatchMode::Rename;
  std::unique_ptr<TNameCollisionRule> CollisionRule;
  TNameCollisionRuleManager CollisionRuleManager;
  bool Busy = false;
  bool CancelRequested = false;
  TBatchList FileItems;
  TBatchList FolderItems;
  // The stacked methods in accordion order (owned).
  TBatchMethods Methods;
  // The accordion's model over Methods: what is expanded, and every change to the
  // stack made while the window is up.
  TMethodList& MethodList() const { return *methodList_; }
  // The tag names the metadata editor may write ("writeable.txt"), read at start-up.
  std::vector<std::string> WritableTags;

  bool FileMode() const { return fileMode_; }
  // The list of the current mode.
  TBatchList& Items() { return fileMode_ ? FileItems : FolderItems; }
  const TBatchList& Items() const { return fileMode_ ? FileItems : FolderItems; }

  // Switches the mode; folder mode is refused in copy mode with "The selected batch
  // mode is not supported for use with folders.". Returns whether the mode is now the
  // one asked for.
  bool SetFileMode(bool fileMode);

  // --- Start-up -------------------------------------------------------------------

  // Asks whether to import the settings of version 3 when they exist (Yes imports
  // them). Returns whether the question was asked. Import errors propagate.
  bool ImportVersion3Settings();

  // Reads exiftool's version and extension lists (once, synchronously; a missing
  // exiftool leaves them empty) and the writable tag names of "writeable.txt".
  void LoadExifToolSupport();

  // Loads "methods.vant" of the data folder when it exists, without touching the
  // recent list. A broken file is shown as an error and the list stays empty.
  void LoadStartupMethods();

  // The command line of the first showing: a first argument ending in ".vant" (any
  // case) is loaded as the method list and put on top of the recent list (as an
  // absolute path); the other arguments that name existing files or folders are
  // added, in the order given. A relative name is taken against `base`.
  void HandleCommandLine(const std::vector<std::string>& args, const std::string& base);

  // --- Method lists ----------------------------------------------------------------

  // Replaces the methods, the rule, the batch mode, the output folder and pair
  // renaming by those of the file. Everything is read first: a broken file raises and
  // changes nothing.
  void LoadMethodsFile(const std::string& fileName, bool addToRecent);
  // Writes them (atomically), after the option frames handed on what is still being
  // typed. Errors propagate.
  void SaveMethodsFile(const std::string& fileName, bool addToRecent);
  // `fileName` on top of "methods.recent" (an equal entry moves), at most 20 entries.
  static void AddToRecent(const std::string& fileName);

  // --- Adding ----------------------------------------------------------------------

  // Existing files go to file mode; folders are added as the add-folder choice says.
  void AddPaths(const std::vector<std::string>& files, const std::vector<std::string>& folders);
  // Adds `paths` as items of the current list; paths already listed are counted and
  // reported once ("%d of the items are already in the list").
  void AddToList(const std::vector<std::string>& paths);
  void AddFoldersAsFolders(const std::vector<std::string>& folders, bool addRoot, bool addSubfolders);
  void AddFolderContents(const std::vector<std::string>& folders, bool recursive, const std::string& masks,
                         const std::string& regex, bool notMatching);
  // Items of a finished batch added again (the summary's choice, the result frame's
  // links): successful ones under their new names, failed ones under their old names.
  void AddItemsAgain(const std::vector<std::string>& paths);

  // Asks how folders are added; nothing means cancelled. Unset: the stored choice is
  // taken without asking.
  std::function<std::optional<TAddFolderChoice>(const std::vector<std::string>& folders)> AskAddFolderChoice;

  // --- Names from the file manager ---------------------------------------------------

  // Queues the names of one request; `done` runs once they were handled.
  void QueueIncomingNames(std::vector<std::string> names, std::function<void()> done);
  bool HasIncomingNames() const { return !incoming_.empty(); }
  // Adds every queued request (existing files and folders, sorted; the rest dropped).
  // REQUIRES: the window is idle.
  void HandleIncomingNames();

  // --- Closing -----------------------------------------------------------------------

  // The methods' options (after the option frames handed on what is still being
  // typed), then the output folder's, become the defaults of their method
  // identifiers ("methods.defaults").
  void StoreMethodDefaults();
  // Saves "config.json", then "methods.vant" (without touching the recent list), then
  // removes an old version's left-over "data/undo.dat" beside the program. A failing
  // step is shown as an error and the next one still runs.
  void SaveOnClose();
  // Empties both lists and the methods (frames holding items are cleared first by the
  // window, through ItemsChanged).
  void FreeAll();

 signals:
  // The current list's items changed (added, removed, all of them replaced).
  void ItemsChanged();
  // Items are about to be added (adding hides the last batch's result panel).
  void ItemsAdding();
  // Every method is about to be freed or replaced (before MethodsChanged, and when
  // everything is freed).
  void MethodsAboutToBeReplaced();
  // The stacked methods were replaced (a method list was loaded).
  void MethodsChanged();
  // The mode switched between files and folders.
  void FileModeChanged();
  // Batch mode, output folder, rule or pair renaming changed by a loaded list.
  void BatchSettingsChanged();

 private:
  struct TIncoming {
    std::vector<std::string> Names;
    std::function<void()> Done;
  };

  IUi& ui_;
  std::unique_ptr<TMethodList> methodList_;
  bool fileMode_ = true;
  std::deque<TIncoming> incoming_;
};

}  // namespace vant
