// SettingsStore: the desktop program's one door to "config.json".
//
// Reading the file at start and every save of it go through here; nothing else in the
// desktop program writes the file. Dialogs do not reach into the settings: each takes
// a plain options struct from the store when it opens and hands it back when it
// closes. The store puts those values into the process-wide TConfig under the keys the
// file has always had, so the file a user's actions produce is the same byte for byte,
// and saves at the moments the program always saved (a dialog closed, a method removed,
// the window closed), so a setting a user changed survives a crash as before.
//
// The Set* calls only change the settings; they reach the file with the next Save.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace vant {

class IUi;
class TConfig;
struct TAddFolderChoice;
struct TJSConsoleSettings;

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
