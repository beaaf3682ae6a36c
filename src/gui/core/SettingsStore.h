// SettingsStore: the desktop program's one door to "config.json".
//
// Reading the file at start and every save of it go through here; nothing else in the
// desktop program writes the file. Dialogs do not reach into the settings: each takes
// a plain options struct from the store when it opens and hands it back when it
// closes. The store puts those values into the process-wide TConfig under the keys the
// file has always had, so the file a user's actions produce is the same byte for byte,
// and saves at the moments the program always saved (a dialog closed, a method removed,
// the window closed), so a setting a user changed survives a crash as before. What the
// windows change as they are used (sizes, the main window's own state, method lists,
// method defaults, the tag favourites) is written through the Set* calls here too, so
// every change of a setting in the desktop program passes this one class.
//
// The Set* calls only change the settings; they reach the file with the next Save.
// Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

class IUi;
class TColumnList;
class TConfig;
class TConfigStringList;
struct TAddFolderChoice;
struct TJSConsoleSettings;
struct TWindowSize;

// The add-folder tree's options ("adddir.*").
struct TAddDirOptions {
  bool IncludeSubfolders = true;
  std::string Folder;  // the last folder chosen
  std::string Mask;
  std::string Regex;
  bool NotMatching = false;
  friend bool operator==(const TAddDirOptions&, const TAddDirOptions&) = default;
};

// The CSV export settings as their fields hold them ("csvsettings.*").
struct TCsvExportSettings {
  int32_t Encoding = 0;
  std::string Separator;
  bool Header = true;
  std::string Quote;
  bool QuoteAll = false;
  friend bool operator==(const TCsvExportSettings&, const TCsvExportSettings&) = default;
};

// The CSV import's options ("csvimport.*"): the file's format, and the base folder
// and column numbers of the data import.
struct TCsvImportSettings {
  std::string Separator;
  bool Header = false;
  int32_t Encoding = 0;
  std::string BaseFolder;
  int32_t ColumnOriginal = 1;
  int32_t ColumnNew = 2;
  friend bool operator==(const TCsvImportSettings&, const TCsvImportSettings&) = default;
};

// The program settings the settings dialog shows, as their keys hold them. Defaults
// are a fresh start's.
struct TProgramSettings {
  std::string Language;
  bool ListGrid = false;
  bool HelpGettingStarted = true;
  bool CheckForUpdates = true;
  bool MethodQuickAdd = true;
  bool StartButtonLeft = false;
  bool DragDropSort = true;
  bool SkipPreRenaming = false;
  bool MenuGroupNames = true;
  bool ExtensionChangeWarning = true;
  bool IncNrZeroPadding = true;
  bool IncNrSkipUnchecked = false;
  bool ImageDontAnalyze = false;
  bool MusicDontAnalyze = false;
  bool VideoDontAnalyze = false;
  bool DocumentDontAnalyze = false;
  bool ScriptEditorScrollPastEol = true;
  int32_t ListLimit = 25000;
  std::string MenuPosition;
  std::string MenuSizing;
  std::string ColorMode;
  std::string WordSeparator;
  std::string ReplaceChar;
  int32_t AddFilesAfterBatch = 0;
  int32_t ImageDateField = 0;  // the stored index of the image date field
  int32_t GpsPopulationMin = 1000;
  int32_t ScriptEditorTabSize = 2;
  int32_t ScriptEditorFontSize = 10;
  friend bool operator==(const TProgramSettings&, const TProgramSettings&) = default;
};

// What the main window keeps of itself when it closes.
struct TMainWindowState {
  int32_t LeftPanelWidth = 360;  // "main.leftpanel.width", as stored
  bool FolderMode = false;       // "main.foldermode"
  std::string FolderPanelPath;   // "main.folderpanel.path"
  friend bool operator==(const TMainWindowState&, const TMainWindowState&) = default;
};

class TSettingsStore {
 public:
  // `config` must outlive the store.
  explicit TSettingsStore(TConfig& config) : config_(config) {}

  // Reads the file at start; throws as TConfig::LoadConfig does.
  void Load();
  // Load with every error swallowed (a broken file was told about at start).
  void TryLoad() noexcept;
  // Writes the file; errors propagate.
  void Save() const;
  // Save with an error shown through `ui`; false then.
  bool Save(IUi& ui) const;

  TAddDirOptions AddDir() const;
  // An empty Folder keeps the stored one.
  void SetAddDir(const TAddDirOptions& options);

  TAddFolderChoice AddFolderChoice() const;
  void SetAddFolderChoice(const TAddFolderChoice& choice);

  TCsvExportSettings CsvExport() const;
  void SetCsvExport(const TCsvExportSettings& settings);

  TCsvImportSettings CsvImport() const;
  // The file format only (separator, header, encoding).
  void SetCsvImportFormat(const TCsvImportSettings& settings);
  void SetCsvImport(const TCsvImportSettings& settings);

  TJSConsoleSettings JSConsole() const;
  // An item number that is not a whole number of at least 1 is stored as 1.
  void SetJSConsole(const TJSConsoleSettings& settings);

  // The undo list's column widths, as stored.
  std::string UndoColumnWidths() const;
  void SetUndoColumnWidths(const std::string& widths);

  std::string Language() const;
  void SetLanguage(const std::string& code);

  TProgramSettings Program() const;
  // The menu sizing also keeps the last one other than "supercompact".
  void SetProgram(const TProgramSettings& settings);
  // The settings of a fresh start.
  static TProgramSettings DefaultProgram();
  // Whether the getting-started help shows at start.
  void SetHelpGettingStarted(bool show);

  // The state the main window changes as it is used. The setters are the only writes
  // of these settings in the desktop program.
  TMainWindowState MainWindow() const;
  void SetMainWindow(const TMainWindowState& state);
  bool FolderPanelShowFiles() const;
  void SetFolderPanelShowFiles(bool show);
  // Where the method-list dialogs start ("main.methods.folder").
  std::string MethodsFolder() const;
  void SetMethodsFolder(const std::string& folder);
  // The recently used method lists, newest first ("methods.recent").
  const std::vector<std::string>& RecentMethodLists() const;
  void SetRecentMethodLists(std::vector<std::string> paths);
  // A method's default options, or nullptr; owned by the settings.
  const nlohmann::ordered_json* MethodDefaults(std::string_view methodId) const;
  // Drops "active", "description" and "condition" from `options`.
  void SetMethodDefaults(const std::string& methodId, nlohmann::ordered_json options);
  bool PairRename() const;
  void SetPairRename(bool on);
  // The answer of the "add the files again" question after a run.
  void SetAddFilesAfterBatch(int32_t choice);
  // Collapses or widens the menu; the last sizing other than "supercompact" is kept.
  void SetMenuSizing(std::string_view sizing);
  // The pattern lists of the pattern editor ("patterns").
  const std::vector<std::string>& Patterns() const;
  void SetPatterns(std::vector<std::string> patterns);
  // The tag palette's favourites, shared by every palette ("fav_tags"), and its page.
  const TConfigStringList& FavouriteTags() const;
  void SetFavouriteTags(const TConfigStringList& favourites);
  int32_t TagPageIndex() const;
  void SetTagPageIndex(int32_t page);
  // The stored size and place of the window `name` ("windowsizes"); asking for one
  // not stored yet stores a default entry first, so the file lists every window opened.
  TWindowSize WindowSize(const std::string& name);
  void SetWindowSize(const std::string& name, const TWindowSize& size);
  // Back to a fresh start's settings (a file that does not parse is set aside).
  void SetDefaults();
  // The grid's columns in file or folder mode. The grid's model changes them in place as
  // the user sizes, moves, sorts and chooses columns; they are saved with the rest.
  TColumnList& GridColumns(bool fileMode);

  // Where the settings live (0 per-user, 1 portable) and whether that may change; see
  // TConfig.
  int32_t SettingsLocation() const;
  bool CanChangeSettingsLocation() const;
  void SetSettingsLocation(int32_t location);
  // The desktop registration; the Set calls throw when it cannot be changed.
  bool IsContextMenuRegistered() const;
  bool IsFileAssociated() const;
  void SetContextMenu(bool doRegister);
  void SetFileAssociation(bool add);

 private:
  TConfig& config_;
};

// The store over the process-wide settings.
TSettingsStore& SettingsStore();

}  // namespace vant
