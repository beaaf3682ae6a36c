// Config: every user setting of both programs, kept in "config.json" in the data
// folder.
//
// One process-wide instance, `Config`, lives from start-up to process end; other
// modules read and write its members directly and ask it to save. The plain settings
// are described once, in a table in Config.cpp (key, type, member, default, load
// rule); defaults, load order and save order all walk that table, so they cannot
// drift apart. The file is read and written as an ordered JSON object: members this
// program does not know stay where they are, and new members follow the table order.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/items/list/Columns.h"

namespace vant {

class TGlobalSettings;

// The date that image date tags and sorting use.
enum class TImageDateField : uint8_t {
  DateTaken = 0,
  DateDigitized = 1,
  DateTimeOriginal = 2,
  GpsDateTime = 3,
  ModifyDate = 4,
  DateCreated = 5,
  CreateDate = 6,
};

// Stored size and place of one window. -1 means "not known yet".
struct TWindowSize {
  int32_t Width = -1;
  int32_t Height = -1;
  int32_t Left = -1;
  int32_t Top = -1;
  int32_t Monitors = 1;
  bool Maximized = false;

  // Takes every present key of the right JSON type; keeps the others.
  void LoadFromJSON(const nlohmann::ordered_json& obj);
  nlohmann::ordered_json SaveToJSON() const;
};

// Window name (case-sensitive) -> size. Map nodes never move, so a reference returned
// by TConfig::GetWindowSize stays valid until the entry is removed.
class TWindowSizeList {
 public:
  std::map<std::string, TWindowSize, std::less<>> Items;

  // A null value changes nothing; an object replaces every entry. Throws EVantError
  // when `obj` or one of its members is not an object (the list is then unchanged).
  void LoadFromJSON(const nlohmann::ordered_json& obj);
  nlohmann::ordered_json SaveToJSON() const;
  void FreeAll() { Items.clear(); }
};

// Method identifier -> that method's default options in its JSON form.
class TMethodDefaults {
 public:
  std::map<std::string, nlohmann::ordered_json, std::less<>> Items;

  // As TWindowSizeList::LoadFromJSON.
  void LoadFromJSON(const nlohmann::ordered_json& obj);
  nlohmann::ordered_json SaveToJSON() const;
  void FreeAll() { Items.clear(); }
};

// A list of texts; IndexOf compares with or without regard to case (Unicode simple
// folding).
class TConfigStringList {
 public:
  explicit TConfigStringList(bool caseSensitive = true) : caseSensitive_(caseSensitive) {}

  std::vector<std::string> Items;

  bool CaseSensitive() const { return caseSensitive_; }
  int IndexOf(std::string_view text) const;
  size_t Count() const { return Items.size(); }
  void Clear() { Items.clear(); }

 private:
  bool caseSensitive_;
};

class TConfig {
 public:
  // Member names below follow their keys in "config.json".
  std::string MenuSizing;                  // "main.menu.sizing"
  TColumnList ColumnsFiles;                // "columns.files"
  TColumnList ColumnsFolders;              // "columns.folders"
  TWindowSizeList WindowSizes;             // "windowsizes"
  TMethodDefaults MethodDefaults;          // "methods.defaults"
  std::string Language;                    // "language"
  std::string ReplaceChar;                 // "rename.replacechar"
  bool IncNrZeroPadding = true;            // "rename.incnr.zeropadding"
  bool IncNrSkipUnchecked = false;         // "rename.incnr.skipunchecked"
  std::string WordSeparator;               // "rename.wordseparator"
  bool PairRename = true;                  // "rename.pairrename"
  bool ListGrid = false;                   // "main.list.grid"
  int32_t ListLimit = 25000;               // "main.list.limit"
  bool HelpGettingStarted = true;          // "main.helpgettingstarted"
  bool CheckForUpdates = true;             // "main.checkforupdates"
  bool MethodQuickAdd = true;              // "main.methodquickadd"
  bool StartButtonLeft = false;            // "main.startbuttonleft"
  bool SkipPreRenaming = false;            // "main.skipprerenaming"
  int32_t AddFilesAfterBatch = 0;          // "main.addfilesafterbatch"
  bool DragDropSort = true;                // "main.dragdrop.sort"
  bool MenuGroupNames = true;              // "main.menu.groupnames"
  std::string MenuPosition;                // "main.menu.position"
  std::string MenuSizing2;                 // "main.menu.sizing2"
  int32_t LeftPanelWidth = 360;            // "main.leftpanel.width"
  bool FolderMode = false;                 // "main.foldermode"
  std::string MethodsFolder;               // "main.methods.folder"
  std::string FolderPanelPath;             // "main.folderpanel.path"
  bool FolderPanelShowFiles = false;       // "main.folderpanel.showfiles"
  bool ExtensionChangeWarning = true;      // "main.extensionchangewarning"
  std::string ColorMode;                   // "colormode"
  int32_t ScriptEditorTabSize = 2;         // "script.editor.tabsize"
  int32_t ScriptEditorFontSize = 10;       // "script.editor.fontsize"
  bool ScriptEditorScrollPastEol = true;   // "script.editor.scrollpasteol"
  TImageDateField ImageDateField = TImageDateField::DateTaken;  // "image.datefield"
  bool ImageDontAnalyze = false;           // "image.dontanalyze"
  bool VideoDontAnalyze = false;           // "video.dontanalyze"
  bool MusicDontAnalyze = false;           // "music.dontanalyze"
  bool DocumentDontAnalyze = false;        // "document.dontanalyze"
  int32_t GpsPopulationMin = 1000;         // "image.gps.population.min"
  bool AddDirSubfolders = true;            // "adddir.subfolders"
  std::string AddDirPath;                  // "adddir.path"
  std::string AddDirMask;                  // "adddir.mask"
  std::string AddDirRegex;                 // "adddir.regex"
  bool AddDirNotMatching = false;          // "adddir.notmatching"
  int32_t InsertTagPageIndex = 1;          // "inserttag.pageindex"
  std::string UndoListViewColumnsWidth;    // "undo.listview.columns.width"
  std::string AddFolderChoiceFiles;        // "addfolderchoice.files" ("files"/"folders")
  bool AddFolderChoiceSubfolders = true;   // "addfolderchoice.subfolders"
  std::string AddFolderChoiceMask;         // "addfolderchoice.mask"
  std::string AddFolderChoiceRegex;        // "addfolderchoice.regex"
  bool AddFolderChoiceNotMatching = false;     // "addfolderchoice.notmatching"
  bool AddFolderChoiceAddRootFolders = true;   // "addfolderchoice.addrootfolders"
  bool AddFolderChoiceAddSubfolders = false;   // "addfolderchoice.addsubfolders"
  std::string CsvImportBaseFolder;         // "csvimport.basefolder"
  std::string CsvImportSeparator;          // "csvimport.separator"
  bool CsvImportHeader = false;            // "csvimport.header"
  int32_t CsvImportColumnOriginal = 1;     // "csvimport.column.original"
  int32_t CsvImportColumnNew = 2;          // "csvimport.column.new"
  int32_t CsvImportEncoding = 0;           // "csvimport.encoding"
  int32_t CsvSettingsEncoding = 0;         // "csvsettings.encoding"
  std::string CsvSettingsSeparator;        // "csvsettings.separator"
  bool CsvSettingsHeader = true;           // "csvsettings.header"
  std::string CsvSettingsQuote;            // "csvsettings.quote"
  bool CsvSettingsQuoteAll = false;        // "csvsettings.quoteall"
  int32_t JsConsoleFilterIndex = 0;        // "jsconsole.filter.index"
  std::string JsConsoleFilterMatch;        // "jsconsole.filter.match"
  int32_t JsConsoleFilterMatchIndex = 1;   // "jsconsole.filter.matchindex"
  TConfigStringList MethodsRecent{false};  // "methods.recent" (case-insensitive)
  TConfigStringList Patterns;              // "patterns"
  TConfigStringList FavTags;               // "fav_tags"

  TConfig();
  ~TConfig();
  TConfig(TConfig&&) noexcept;
  TConfig& operator=(TConfig&&) noexcept;

  // Every setting back to its default, except "language", "colormode",
  // "main.methods.folder", "patterns" and "fav_tags".
  void SetDefaults();

  // Overlays "config.json" on the members (a missing file is an empty object).
  // Throws EVantError when the file is not a JSON object or a column list, "windowsizes"
  // or "methods.defaults" has the wrong JSON type; members read before stay changed.
  // A plain setting of the wrong JSON type keeps its value and adds a line to
  // LoadWarnings().
  void LoadConfig();
  // Takes the members of `settings` (an object keyed like "config.json") through the
  // same rules as LoadConfig, in the same order; settings it does not hold keep their
  // values, whatever LoadConfig would do for an absent key. Used to bring in settings
  // from elsewhere (the version-3 import). Throws like LoadConfig for a wrongly typed
  // list or object.
  void LoadSettings(const nlohmann::ordered_json& settings);
  // LoadConfig with every error swallowed.
  void TryLoadConfig() noexcept;
  // Messages about settings the last LoadConfig ignored because of their JSON type.
  const std::vector<std::string>& LoadWarnings() const { return loadWarnings_; }

  // Rewrites "config.json" atomically, keeping members it does not know. Every setting
  // is written with this instance's value, but for one whose value is unchanged since
  // the last LoadConfig or SaveConfig while the file's value changed since then
  // (another instance saved its own change): that one keeps what the file holds now.
  // So a value normalised on load is written normalised when the file still holds what
  // was read. An existing file that does not parse is first moved aside to
  // "config.json.bak" (never over an earlier one) and the save starts from an empty
  // object. I/O errors propagate.
  void SaveConfig() const;

  // The parsed "config.json", or an empty object when the file does not exist.
  // Throws EVantError when it is not a JSON object, EFileError when it cannot be read.
  static nlohmann::ordered_json ReadJSONFile();
  // The whole content of "config.json" (atomically); an empty text writes nothing.
  static void WriteJSONFile(std::string_view text);
  // The file's text: 2 spaces per level, one member per line, " : " after a name.
  static std::string FormatJSON(const nlohmann::ordered_json& value);

  // Keeps the last sizing other than "supercompact" in MenuSizing2.
  void SetMenuSizing(std::string_view sizing);

  static std::string DateFieldToStr(TImageDateField field);
  // Expects lower-case text; anything unknown is DateTaken.
  static TImageDateField StrToDateField(std::string_view text);

  // The stored size of `windowName`; a default one is stored first when none exists.
  TWindowSize& GetWindowSize(const std::string& windowName);
  // The stored options, or nullptr. Owned by the config.
  const nlohmann::ordered_json* GetMethodDefaults(std::string_view methodId) const;
  // Stores `options` without its "active", "description" and "condition" members.
  void SetMethodDefaults(const std::string& methodId, nlohmann::ordered_json options);

  static void LoadStringList(const nlohmann::ordered_json* array, TConfigStringList& list);
  static nlohmann::ordered_json SaveStringList(const TConfigStringList& list);

  // Data location: 0 per-user, 1 portable (read from "globalsettings" each time).
  int32_t GetSettingsLocation() const;
  void SetSettingsLocation(int32_t location);
  bool IsPortable() const { return GetSettingsLocation() == 1; }
  // "globalsettings" exists beside the program and the program is not installed in a
  // system location.
  bool CanChangeSettingsLocation() const;

  // Shell integration (GUI program); see ShellRegistration.h.
  bool IsContextMenuRegistered() const;
  bool IsFileAssociated() const;
  void SetContextMenuElevated(bool doRegister);
  void SetFileAssociationElevated(bool add);

 private:
  std::unique_ptr<TGlobalSettings> globalSettings_;
  std::vector<std::string> loadWarnings_;
  // Each setting's stored form as last read from or written to the file.
  mutable nlohmann::ordered_json readValues_ = nlohmann::ordered_json::object();
};

// True when the program folder lies in a system installation: below the folder named
// by "ProgramFiles", "ProgramFiles(x86)" or "ProgramW6432" (when set), or in a folder
// the user cannot write to (a portable data folder could not live there).
bool IsInstalledInProgramFiles();

// The process-wide settings, to read. Main thread only. The code that may change them
// reaches the same object through core/items/settings/MutableConfig.h: vantc's
// controller, the engine's own loading and converting, the desktop program's settings
// store, and tests. Everything else of the desktop program reads.
extern const TConfig& Config;

}  // namespace vant
