// MainController: TVantMainController, the logic of the main window without its
// widgets.
//
// It owns what the main window works on: the two item lists (file mode and folder
// mode) with their items, the stacked methods, the output-folder method, the batch
// mode and the name-collision rule with its manager. The window (TVantMain, in
// gui/widgets) shows and edits these fields; everything that needs no widget lives
// here so it runs in tests without a window, with every prompt answered by an IUi.
// Two parts of its own work on these fields: adding files and folders (TMainAdding,
// Adding()) and the method lists with the presets (TMainPresets, Presets()).
//
// The window's areas listen here: the item grid listens to ItemsChanged,
// the method accordion to MethodsChanged, the mode controls to FileModeChanged; the
// add-folder choice is asked through Adding().AskAddFolderChoice, which the dialog
// that asks it sets.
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
#include "gui/core/MainAdding.h"
#include "gui/core/MainPresets.h"
#include "gui/core/MethodListLogic.h"
#include "gui/core/TurnPacing.h"
#include "platform/FileOps.h"

namespace vant {

class IUi;
class TExifToolCapabilitiesQuery;
class TExifToolWaitGui;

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

  // --- Method lists and presets (MainPresets) ----------------------------------------

  TMainPresets& Presets() { return presets_; }
  // The method list commands many callers use (TMainPresets).
  void LoadMethodsFile(const std::string& fileName, bool addToRecent) {
    presets_.LoadMethodsFile(fileName, addToRecent);
  }
  void SaveMethodsFile(const std::string& fileName, bool addToRecent) {
    presets_.SaveMethodsFile(fileName, addToRecent);
  }

  // --- Adding (MainAdding) -----------------------------------------------------------

  TMainAdding& Adding() { return adding_; }
  // Adds `paths` as items of the current list (TMainAdding::AddToList).
  void AddToList(const std::vector<std::string>& paths, const std::vector<std::string>& skipped = {}) {
    adding_.AddToList(paths, skipped);
  }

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
  TMainAdding adding_{*this, ui_};
  TMainPresets presets_{*this, ui_};
  bool fileMode_ = true;
  std::deque<TIncoming> incoming_;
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
};

}  // namespace vant
