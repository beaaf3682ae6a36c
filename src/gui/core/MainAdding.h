// MainAdding: TMainAdding, how files and folders enter the main window's lists.
//
// Owned by the main controller (TVantMainController::Adding()); it adds to the
// controller's current list, asks the user through the controller's IUi and tells
// the window through the controller's signals (ItemsAdding, ItemsAboutToBeRead,
// ItemsChanged). It holds only what adding alone uses: the add-folder questions the
// dialogs answer and the delays of its waiting windows.
//
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/WindowWait.h"

namespace vant {

class IProgressAdd;
class IUi;
class TTurnPacing;
class TVantMainController;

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

class TMainAdding {
 public:
  // `controller` and `ui` must outlive this.
  TMainAdding(TVantMainController& controller, IUi& ui);
  TMainAdding(const TMainAdding&) = delete;
  TMainAdding& operator=(const TMainAdding&) = delete;

  // When the adding window shows while the analysed items take in what exiftool read
  // (tests make it 0).
  int NormalizeShowAfterMs = TWindowWait::kShowAfterMs;
  // When the adding window shows while a folder is walked for the names to add, or
  // the folders of a few items are counted before they are read (tests make it 0).
  int WalkShowAfterMs = TWindowWait::kShowAfterMs;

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

 private:
  TVantMainController& controller_;
  IUi& ui_;
  bool addDirOpen_ = false;
  // Counts the folders items first..first+count-1 count (CountedFolder) that have no
  // count kept, on a worker beside the window, and keeps the counts, so that reading the
  // items finds them: a folder of 100,000 entries is one long listing, which its first
  // item read would make on this thread. The window turns every period while the count
  // goes on (through `progress`, or a wait that shows its own window once long), and
  // `pacing` starts again at each turn. False when the user cancelled.
  bool CountFoldersBeside(size_t first, size_t count, IProgressAdd* progress, TTurnPacing& pacing);
  // The add-folder dialog, or nothing while one is already open or none is installed.
  std::optional<TAddDirResult> AskAddDirOnce(const TAddDirRequest& request);
};

}  // namespace vant
