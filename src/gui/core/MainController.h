// MainController: TVantMainController, the logic of the main window without its
// widgets.
//
// It owns what the main window works on: the two item lists (file mode and folder
// mode) with their items, the stacked methods, the output-folder method, the batch
// mode and the name-collision rule with its manager. The window (TVantMain, in
// gui/widgets) shows and edits these fields; everything that needs no widget lives
// here so it runs in tests without a window, with every prompt answered by an IUi.
//
// The window's areas listen here: the item grid listens to ItemsChanged,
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

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/MethodOutputFolder.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/core/GeoWait.h"
#include "gui/core/MethodListLogic.h"
#include "gui/core/TurnPacing.h"
#include "gui/core/WindowWait.h"
#include "platform/FileOps.h"

namespace vant {

class IUi;
class TExifToolCapabilitiesQuery;
class TExifToolWaitGui;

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

// Which rows of the add-folder dialog a command shows.
struct TAddDirRequest {
  bool ShowSubfolders = true;  // "Include subfolders"
  bool ShowMask = true;        // the mask row
  bool ShowRegex = true;       // the regular-expression row and "Not matching"
  bool ShowNewFolder = true;   // "New folder..."
};

// What the add-folder dialog was closed with (OK).
struct TAddDirResult {
  std::vector<std::string> Folders;  // the selected folders that exist, each once
  bool IncludeSubfolders = false;
  std::string Mask;
  std::string Regex;
  bool NotMatching = false;
};

// The masks of a masks text: split at ";", the empty piece after a final ";" left
// out; an empty text is every file ("*.*").
std::vector<std::string> SplitAddMasks(const std::string& text);
// The lines of a text list: a UTF-8 byte-order mark and each line's final CR are
// dropped; an empty last line (after the final line break) is not a line.
std::vector<std::string> TextListLines(const std::string& content);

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
  // The one store of the batch mode: the window's combo mirrors it, and every change
  // goes through SetBatchMode so the output controls, the New Path column and what
  // runs and is saved never disagree.
  TBatchMode BatchMode = TBatchMode::Rename;
  std::unique_ptr<TNameCollisionRule> CollisionRule;
  TNameCollisionRuleManager CollisionRuleManager;
  bool Busy = false;
  bool CancelRequested = false;
  // The clock the adding and analysis loops time the window's turns by (tests step it).
  TSteadyClock Clock = SteadyNow;
  // When the adding window shows while the analysed items take in what exiftool read
  // (tests make it 0).
  int NormalizeShowAfterMs = TWindowWait::kShowAfterMs;
  // When the adding window shows while a folder is walked for the names to add (tests
  // make it 0).
  int WalkShowAfterMs = TWindowWait::kShowAfterMs;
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

  // --- Batch mode and collision rule --------------------------------------------------

  // Sets the batch mode; Copy in folder mode (not offered there) becomes Rename. The
  // current mode's columns follow (UpdateNewPathColumn). Emits BatchModeChanged when
  // the mode changed.
  void SetBatchMode(TBatchMode mode);
  // The caption of a mode button: the batch mode's text, " ", then "Files" or
  // "Folders" ("Rename Files", "Move Folders").
  std::string ModeButtonCaption(bool files) const;
  // The column list of the current mode ("columns.files" or "columns.folders").
  TColumnList& Columns() const;
  // The current mode's columns get "New Path" in move and copy mode and lose it in
  // rename mode; emits ColumnsChanged.
  void UpdateNewPathColumn();

  // Which of the rule's edits the window shows.
  struct TRuleEdits {
    bool Separator = false;  // Append number, Append image sub second, Append pattern
    bool Pattern = false;    // Append pattern, New name
  };
  static TRuleEdits RuleEdits(const TNameCollisionRule& rule);
  // Replaces the rule by a new one of the manager's entry `index` (REQUIRES: index <
  // the manager's rule count).
  void SelectCollisionRule(size_t index);

  // --- Start-up -------------------------------------------------------------------

  // Asks whether to import the settings of version 3 when they exist (Yes imports
  // them). Returns whether the question was asked. Import errors propagate.
  bool ImportVersion3Settings();

  // Reads the writable tag names of "writeable.txt", and starts the query of
  // exiftool's version and extension lists beside the window (a missing exiftool
  // leaves them empty; their first use waits for them). From now on every exiftool
  // run keeps the window painting and shows the adding window with Cancel when it
  // lasts (ExifToolWaiter).
  void LoadExifToolSupport();
  // What waits for exiftool (nullptr before LoadExifToolSupport).
  TExifToolWaitGui* ExifToolWaiter() const { return exifToolWait_.get(); }
  TExifToolCapabilitiesQuery* CapabilitiesQuery() const { return capabilitiesQuery_.get(); }
  // What waits for the place-name service: installed from the controller's start, so
  // a run's look-up keeps the window painting and shows the adding window with Cancel
  // when it lasts.
  TGeoWaitGui& GeoWaiter() const { return *geoWait_; }

  // Loads "methods.vant" of the data folder when it exists, without touching the
  // recent list. A broken file is shown as an error and the list stays empty.
  void LoadStartupMethods();

  // The command line of the first showing: a first argument ending in ".vant" (any
  // case) is loaded as the method list and put on top of the recent list (as an
  // absolute path); the other arguments that name existing files or folders are
  // added, in the order given. A relative name is taken against `base`.
  void HandleCommandLine(const std::vector<std::string>& args, const std::string& base);

  // --- Method lists and presets (MainPresets.cpp) -------------------------------------

  // Replaces the methods, the rule, the batch mode, the output folder and pair
  // renaming by those of the file. Everything is read first: a broken file raises and
  // changes nothing. On success the methods it replaces become their identifiers'
  // defaults first, as when the accordion is cleared.
  void LoadMethodsFile(const std::string& fileName, bool addToRecent);
  // Writes them (atomically), after the option frames handed on what is still being
  // typed. Errors propagate.
  void SaveMethodsFile(const std::string& fileName, bool addToRecent);
  // `fileName` on top of "methods.recent" (only an identical path is the same entry:
  // names here are case-sensitive), at most 20 entries; then RecentMethodsChanged with
  // its preset name, so the presets combo selects it.
  void AddRecentMethodsFile(const std::string& fileName);

  // A recent file's entry in the presets combo: its name without folder and extension.
  static std::string PresetName(const std::string& fileName);
  // The presets combo's entries: one per recent file, in the recent list's order, or
  // the single "No recently used presets" when there is none.
  static std::vector<std::string> PresetNames();
  // The user chose entry `index` of the presets combo. The placeholder clears the
  // combo's selection (PresetSelectionCleared); an existing file is loaded and moves to
  // the top of the recent list; a vanished one is reported ("File not found: <path>")
  // and removed from the list (RecentMethodsChanged). A preview is asked for in every
  // case but the placeholder. Errors of loading propagate.
  void PresetsComboSelect(int index);
  // "Save Method List" (nothing while there are no methods): the save dialog starts at
  // the recent file of the selected preset `selectedPreset` (-1: none) or, without
  // one, in "main.methods.folder"; the chosen file's folder becomes
  // "main.methods.folder" and the list is saved there and put on top of the recent list.
  void SaveMethodListCommand(int selectedPreset);
  // "Load Method List": the open dialog starts in "main.methods.folder"; a chosen file
  // that exists is loaded (its folder becomes "main.methods.folder") and put on top of
  // the recent list; then a preview is asked for.
  void LoadMethodListCommand();

  // --- Adding (MainAdding.cpp) -----------------------------------------------------

  // Existing files go to file mode; folders are added as the add-folder choice says
  // (asked through AskAddFolderChoice).
  void AddPaths(const std::vector<std::string>& files, const std::vector<std::string>& folders);
  // Adds `paths` as items of the current list, in order: empty names and shortcut files
  // are skipped; a whole call that would pass "main.list.limit" adds nothing. From 11
  // paths on the adding window shows and Cancel removes everything this call added.
  // Paths already listed are counted and reported once ("%d of the items are already
  // in the list"); names that are not valid UTF-8, and those a folder walk skipped
  // (`skipped`), are listed in one message. Then AnalyzeItems reads the new items.
  void AddToList(const std::vector<std::string>& paths, const std::vector<std::string>& skipped = {});
  // Reads the file information of items first..last of the current list (nothing when
  // the range is not inside the list); from 12 items with the adding window, where
  // Cancel leaves the rest unread. Items read before are read anew (the readers they
  // had are freed: ItemsAboutToBeRead comes first), keeping the user's values
  // (TRenInfo::LoadFileInfo). Ends with ItemsChanged.
  void AnalyzeItems(int first, int last);
  // Each folder's sub-folders at any depth (sorted, without case) when
  // `addSubfolders`, then the folder itself when `addRoot`.
  void AddFoldersAsFolders(const std::vector<std::string>& folders, bool addRoot, bool addSubfolders);
  // The files inside `folders` matching one of the ";"-separated `masks` (empty: every
  // file) and, when `regex` is not empty, matching it (or with `notMatching`, not).
  // An invalid expression raises before anything is added.
  void AddFolderContents(const std::vector<std::string>& folders, bool recursive, const std::string& masks,
                         const std::string& regex, bool notMatching);
  // Items of a finished batch added again (the summary's choice, the result frame's
  // links): successful ones under their new names, failed ones under their old names.
  // A path that now names an entry of the other kind than the current mode (a folder
  // in file mode, a file in folder mode) is left out; a missing one is kept, as any
  // path may be added.
  void AddItemsAgain(const std::vector<std::string>& paths);

  // Asks how folders are added; nothing means cancelled. Unset: the stored choice is
  // taken without asking.
  std::function<std::optional<TAddFolderChoice>(const std::vector<std::string>& folders)> AskAddFolderChoice;
  // Shows the add-folder dialog; nothing means cancelled. Unset: cancelled.
  std::function<std::optional<TAddDirResult>(const TAddDirRequest& request)> AskAddDir;

  // The adding commands. "Files": a file dialog in file mode, the folder picker in
  // folder mode. "Folders": the add-folder dialog; the files of the chosen folders in
  // file mode, the folders (or their sub-folders) in folder mode.
  void AddFilesCommand();
  void AddFoldersCommand();
  // "Load": a text list of paths, one a line.
  void LoadListCommand();
  // Adds the lines of a text file (UTF-8; a byte-order mark and each line's final CR
  // are dropped; a relative path is taken from the current folder). Errors reading
  // the file propagate.
  void LoadTextList(const std::string& fileName);
  // Names dropped on the window or selected in the folder panel: existing files and
  // folders (each once), sorted when `sort`; the rest is dropped.
  void AddDroppedNames(const std::vector<std::string>& names, bool sort);
  // The CSV import of new names: rows whose source is not an existing item of the
  // current mode's kind are dropped; the rest are added (folders as folders), then a
  // List method gives every item of the list, in the order the batch works through
  // them, its imported name or, without one, its current name.
  void ImportNamesFromCsv(const std::vector<std::string>& sources, const std::vector<std::string>& newNames);

  // --- Names from the file manager ---------------------------------------------------

  // Queues the names of one request; `done` runs once they were handled.
  void QueueIncomingNames(std::vector<std::string> names, std::function<void()> done);
  bool HasIncomingNames() const { return !incoming_.empty(); }
  // Adds the names of every queued request together, as one burst (as dropped names:
  // existing files and folders, each once and sorted), so adding asks and tells what it
  // has to once. A request's first piece starting with kCopyDataMethodList loads that
  // method list first (put on top of the recent list). REQUIRES: the window is idle.
  void HandleIncomingNames();

  // --- Closing -----------------------------------------------------------------------

  // The methods' options (after the option frames handed on what is still being
  // typed), then the output folder's, become the defaults of their method
  // identifiers ("methods.defaults").
  void StoreMethodDefaults();
  // Saves "config.json", then "methods.vant" (without touching the recent list; only
  // when the list differs from the one LoadStartupMethods read, and when it cannot be
  // written the user may choose another file for a list that has methods), then
  // removes an old version's left-over "data/undo.dat" beside the program. A failing
  // step is shown as an error and the next one still runs. When the data folder is
  // gone or cannot be written, one message names it and says why instead.
  void SaveOnClose();
  // Empties both lists and the methods (frames holding items are cleared first by the
  // window, through ItemsChanged).
  void FreeAll();

 signals:
  // The current list's items changed (added, removed, all of them replaced).
  void ItemsChanged();
  // Items are about to be added (adding hides the last batch's result panel).
  void ItemsAdding();
  // Items are about to be read again: whoever borrows an item's metadata reader lets
  // go of it (reading again replaces the reader).
  void ItemsAboutToBeRead();
  // Every method is about to be freed or replaced (before MethodsChanged, and when
  // everything is freed).
  void MethodsAboutToBeReplaced();
  // The stacked methods were replaced (a method list was loaded).
  void MethodsChanged();
  // The mode switched between files and folders.
  void FileModeChanged();
  // The batch mode changed (SetBatchMode).
  void BatchModeChanged();
  // The current mode's column list changed (the New Path column came or went).
  void ColumnsChanged();
  // Batch mode, output folder, rule or pair renaming changed by a loaded list.
  void BatchSettingsChanged();
  // "methods.recent" changed: the presets combo is filled again and selects the entry
  // named `selectName` (empty: the one it showed).
  void RecentMethodsChanged(const QString& selectName);
  // The presets combo shows no selection (the stack no longer is a preset).
  void PresetSelectionCleared();
  // New names may have changed: the window restarts its preview delay.
  void PreviewRequested();

 private:
  struct TIncoming {
    std::vector<std::string> Names;
    std::function<void()> Done;
  };

  IUi& ui_;
  std::unique_ptr<TMethodList> methodList_;
  bool fileMode_ = true;
  std::deque<TIncoming> incoming_;
  bool addDirOpen_ = false;
  std::unique_ptr<TExifToolWaitGui> exifToolWait_;
  std::unique_ptr<TExifToolCapabilitiesQuery> capabilitiesQuery_;
  std::unique_ptr<TGeoWaitGui> geoWait_;
  // The method list as LoadStartupMethods left it (the text methods.vant would hold);
  // nothing before that ran.
  std::optional<std::string> startupMethodsText_;
  void SaveMethodsOnClose();
  // `problem` says why the method list could not be saved: shown, and for a list with
  // methods followed by the offer to save it in another file.
  void OfferMethodsElsewhere(const std::string& problem);
  void SyncMethodsForSaving();
  std::string MethodsText();
  // The add-folder dialog, or nothing while one is already open or none is installed.
  std::optional<TAddDirResult> AskAddDirOnce(const TAddDirRequest& request);
};

}  // namespace vant
