/*
 * Moves values between one shared TConfig and the plain structs and values that dialogs and
 * windows work with. The struct getters build a fresh copy, while the list and column getters hand
 * out references into the config itself. Setters such as SetAddDir change the config in memory,
 * and a later Save writes it out. The program settings run through tables of member pointer pairs,
 * so reading and writing cover the same fields; the menu sizing and the image date field are
 * handled by hand beside them.
 */
#include "gui/core/SettingsStore.h"

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/JSConsoleLogic.h"
#include "gui/core/MainAdding.h"

namespace vant {

void TSettingsStore::Load() { config_.LoadConfig(); }

// Nothing is caught here, the swallowing is left to TryLoadConfig: an exception that got out of it
// would end the program, because this function is noexcept.
void TSettingsStore::TryLoad() noexcept { config_.TryLoadConfig(); }

void TSettingsStore::Save() const { config_.SaveConfig(); }

bool TSettingsStore::Save(IUi& ui) const {
  return RunGuarded(ui, [this] { config_.SaveConfig(); });
}

TAddDirOptions TSettingsStore::AddDir() const {
  TAddDirOptions options;
  options.IncludeSubfolders = config_.AddDirSubfolders;
  options.Folder = config_.AddDirPath;
  options.Mask = config_.AddDirMask;
  options.Regex = config_.AddDirRegex;
  options.NotMatching = config_.AddDirNotMatching;
  return options;
}

void TSettingsStore::SetAddDir(const TAddDirOptions& options) {
  config_.AddDirSubfolders = options.IncludeSubfolders;
  // Only the folder is guarded: an empty Mask or Regex does replace the stored text, so a filter
  // the user cleared stays cleared. The stored folder therefore cannot be emptied through this
  // call.
  if (!options.Folder.empty()) config_.AddDirPath = options.Folder;
  config_.AddDirMask = options.Mask;
  config_.AddDirRegex = options.Regex;
  config_.AddDirNotMatching = options.NotMatching;
}

TAddFolderChoice TSettingsStore::AddFolderChoice() const {
  TAddFolderChoice choice;
  // Any text but "folders" reads as adding files, so an empty or unknown value in the config
  // counts as "files". The setter writes one of the two words, which keeps the round trip exact:
  // false is stored as "folders" and reads back as false.
  choice.AddFiles = config_.AddFolderChoiceFiles != "folders";
  choice.IncludeSubfolders = config_.AddFolderChoiceSubfolders;
  choice.Mask = config_.AddFolderChoiceMask;
  choice.Regex = config_.AddFolderChoiceRegex;
  choice.NotMatching = config_.AddFolderChoiceNotMatching;
  choice.AddRootFolders = config_.AddFolderChoiceAddRootFolders;
  choice.AddSubfolders = config_.AddFolderChoiceAddSubfolders;
  return choice;
}

void TSettingsStore::SetAddFolderChoice(const TAddFolderChoice& choice) {
  config_.AddFolderChoiceFiles = choice.AddFiles ? "files" : "folders";
  config_.AddFolderChoiceSubfolders = choice.IncludeSubfolders;
  config_.AddFolderChoiceMask = choice.Mask;
  config_.AddFolderChoiceRegex = choice.Regex;
  config_.AddFolderChoiceNotMatching = choice.NotMatching;
  config_.AddFolderChoiceAddRootFolders = choice.AddRootFolders;
  config_.AddFolderChoiceAddSubfolders = choice.AddSubfolders;
}

TCsvExportSettings TSettingsStore::CsvExport() const {
  TCsvExportSettings settings;
  settings.Encoding = config_.CsvSettingsEncoding;
  settings.Separator = config_.CsvSettingsSeparator;
  settings.Header = config_.CsvSettingsHeader;
  settings.Quote = config_.CsvSettingsQuote;
  settings.QuoteAll = config_.CsvSettingsQuoteAll;
  return settings;
}

void TSettingsStore::SetCsvExport(const TCsvExportSettings& settings) {
  config_.CsvSettingsEncoding = settings.Encoding;
  config_.CsvSettingsSeparator = settings.Separator;
  config_.CsvSettingsHeader = settings.Header;
  config_.CsvSettingsQuote = settings.Quote;
  config_.CsvSettingsQuoteAll = settings.QuoteAll;
}

TCsvImportSettings TSettingsStore::CsvImport() const {
  TCsvImportSettings settings;
  settings.Separator = config_.CsvImportSeparator;
  settings.Header = config_.CsvImportHeader;
  settings.Encoding = config_.CsvImportEncoding;
  settings.BaseFolder = config_.CsvImportBaseFolder;
  settings.ColumnOriginal = config_.CsvImportColumnOriginal;
  settings.ColumnNew = config_.CsvImportColumnNew;
  return settings;
}

// Leaves the base folder and the columns alone, so a caller that knows only the format can pass a
// struct whose other members still hold their defaults (columns 1 and 2) without overwriting the
// stored ones.
void TSettingsStore::SetCsvImportFormat(const TCsvImportSettings& settings) {
  config_.CsvImportSeparator = settings.Separator;
  config_.CsvImportHeader = settings.Header;
  config_.CsvImportEncoding = settings.Encoding;
}

void TSettingsStore::SetCsvImport(const TCsvImportSettings& settings) {
  SetCsvImportFormat(settings);
  config_.CsvImportBaseFolder = settings.BaseFolder;
  config_.CsvImportColumnOriginal = settings.ColumnOriginal;
  config_.CsvImportColumnNew = settings.ColumnNew;
}

TJSConsoleSettings TSettingsStore::JSConsole() const { return LoadJSConsoleSettings(config_); }

void TSettingsStore::SetJSConsole(const TJSConsoleSettings& settings) { StoreJSConsoleSettings(config_, settings); }

std::string TSettingsStore::UndoColumnWidths() const { return config_.UndoListViewColumnsWidth; }

void TSettingsStore::SetUndoColumnWidths(const std::string& widths) { config_.UndoListViewColumnsWidth = widths; }

std::string TSettingsStore::Language() const { return config_.Language; }

void TSettingsStore::SetLanguage(const std::string& code) { config_.Language = code; }

namespace {

// Program settings and their members in TConfig, so reading and writing walk one
// list.
template <typename T>
struct TProgramField {
  // These are pointers to members, applied to an object with `.*`, so one table serves any pair of
  // a TProgramSettings and a TConfig. Both sides share the type T, so a row that pairs a bool with
  // a number does not compile.
  T TProgramSettings::*Shown;
  T TConfig::*Stored;
};

// A new flag in TProgramSettings needs a row here. Without one the dialog would show the struct's
// own default instead of the stored value, and the user's change would be lost without an error.
constexpr TProgramField<bool> kProgramFlags[] = {
    {&TProgramSettings::ListGrid, &TConfig::ListGrid},
    {&TProgramSettings::HelpGettingStarted, &TConfig::HelpGettingStarted},
    {&TProgramSettings::CheckForUpdates, &TConfig::CheckForUpdates},
    {&TProgramSettings::MethodQuickAdd, &TConfig::MethodQuickAdd},
    {&TProgramSettings::StartButtonLeft, &TConfig::StartButtonLeft},
    {&TProgramSettings::DragDropSort, &TConfig::DragDropSort},
    {&TProgramSettings::SkipPreRenaming, &TConfig::SkipPreRenaming},
    {&TProgramSettings::MenuGroupNames, &TConfig::MenuGroupNames},
    {&TProgramSettings::ExtensionChangeWarning, &TConfig::ExtensionChangeWarning},
    {&TProgramSettings::IncNrZeroPadding, &TConfig::IncNrZeroPadding},
    {&TProgramSettings::IncNrSkipUnchecked, &TConfig::IncNrSkipUnchecked},
    {&TProgramSettings::ImageDontAnalyze, &TConfig::ImageDontAnalyze},
    {&TProgramSettings::MusicDontAnalyze, &TConfig::MusicDontAnalyze},
    {&TProgramSettings::VideoDontAnalyze, &TConfig::VideoDontAnalyze},
    {&TProgramSettings::DocumentDontAnalyze, &TConfig::DocumentDontAnalyze},
    {&TProgramSettings::ScriptEditorScrollPastEol, &TConfig::ScriptEditorScrollPastEol},
};
// ImageDateField is left out because the config holds it as a TImageDateField, and a row needs the
// same type on both sides.
constexpr TProgramField<int32_t> kProgramNumbers[] = {
    {&TProgramSettings::ListLimit, &TConfig::ListLimit},
    {&TProgramSettings::AddFilesAfterBatch, &TConfig::AddFilesAfterBatch},
    {&TProgramSettings::GpsPopulationMin, &TConfig::GpsPopulationMin},
    {&TProgramSettings::ScriptEditorTabSize, &TConfig::ScriptEditorTabSize},
    {&TProgramSettings::ScriptEditorFontSize, &TConfig::ScriptEditorFontSize},
};
// The menu sizing is not here: setting it also remembers the one before.
const TProgramField<std::string> kProgramTexts[] = {
    {&TProgramSettings::Language, &TConfig::Language},
    {&TProgramSettings::MenuPosition, &TConfig::MenuPosition},
    {&TProgramSettings::ColorMode, &TConfig::ColorMode},
    {&TProgramSettings::WordSeparator, &TConfig::WordSeparator},
    {&TProgramSettings::ReplaceChar, &TConfig::ReplaceChar},
};

// Takes the config as a parameter so that the current settings and the defaults are read by the
// same code. A field converted by hand here needs its counterpart in SetProgram.
TProgramSettings ProgramOf(const TConfig& config) {
  TProgramSettings settings;
  for (const auto& field : kProgramFlags) settings.*field.Shown = config.*field.Stored;
  for (const auto& field : kProgramNumbers) settings.*field.Shown = config.*field.Stored;
  for (const auto& field : kProgramTexts) settings.*field.Shown = config.*field.Stored;
  settings.MenuSizing = config.MenuSizing;
  settings.ImageDateField = static_cast<int32_t>(config.ImageDateField);
  return settings;
}

}  // namespace

TProgramSettings TSettingsStore::Program() const { return ProgramOf(config_); }

// Writes every field, including those with setters of their own (Language, HelpGettingStarted,
// AddFilesAfterBatch, MenuSizing). A struct taken from Program() before such a setter ran puts the
// old value back: read, SetLanguage("de"), then SetProgram with the earlier struct restores the
// earlier language.
void TSettingsStore::SetProgram(const TProgramSettings& settings) {
  for (const auto& field : kProgramFlags) config_.*field.Stored = settings.*field.Shown;
  for (const auto& field : kProgramNumbers) config_.*field.Stored = settings.*field.Shown;
  for (const auto& field : kProgramTexts) config_.*field.Stored = settings.*field.Shown;
  config_.SetMenuSizing(settings.MenuSizing);
  // Comes after SetMenuSizing, so this write has the last word on MenuSizing2. Going from "normal"
  // to "compact" leaves "compact" there; "supercompact" matches neither name, so this line then
  // leaves the remembered sizing alone.
  if (settings.MenuSizing == "normal" || settings.MenuSizing == "compact") config_.MenuSizing2 = settings.MenuSizing;
  config_.ImageDateField = static_cast<TImageDateField>(settings.ImageDateField);
}

// Reads a temporary TConfig, so the shared settings are not touched, and the values are those
// TConfig starts with rather than the member initialisers of TProgramSettings.
TProgramSettings TSettingsStore::DefaultProgram() { return ProgramOf(TConfig()); }

void TSettingsStore::SetHelpGettingStarted(bool show) { config_.HelpGettingStarted = show; }

int32_t TSettingsStore::SettingsLocation() const { return config_.GetSettingsLocation(); }

bool TSettingsStore::CanChangeSettingsLocation() const { return config_.CanChangeSettingsLocation(); }

void TSettingsStore::SetSettingsLocation(int32_t location) { config_.SetSettingsLocation(location); }

bool TSettingsStore::IsContextMenuRegistered() const { return config_.IsContextMenuRegistered(); }

bool TSettingsStore::IsFileAssociated() const { return config_.IsFileAssociated(); }

void TSettingsStore::SetContextMenu(bool doRegister) { config_.SetContextMenuElevated(doRegister); }

void TSettingsStore::SetFileAssociation(bool add) { config_.SetFileAssociationElevated(add); }

TMainWindowState TSettingsStore::MainWindow() const {
  TMainWindowState state;
  state.LeftPanelWidth = config_.LeftPanelWidth;
  state.FolderMode = config_.FolderMode;
  state.FolderPanelPath = config_.FolderPanelPath;
  return state;
}

// Stores all three values together. Start from MainWindow() and change what is needed, since a
// member left at its default, such as the width of 360, is stored too.
void TSettingsStore::SetMainWindow(const TMainWindowState& state) {
  config_.LeftPanelWidth = state.LeftPanelWidth;
  config_.FolderMode = state.FolderMode;
  config_.FolderPanelPath = state.FolderPanelPath;
}

bool TSettingsStore::FolderPanelShowFiles() const { return config_.FolderPanelShowFiles; }

void TSettingsStore::SetFolderPanelShowFiles(bool show) { config_.FolderPanelShowFiles = show; }

std::string TSettingsStore::MethodsFolder() const { return config_.MethodsFolder; }

void TSettingsStore::SetMethodsFolder(const std::string& folder) { config_.MethodsFolder = folder; }

// Refers to the config's own list. References to its entries and iterators into it do not survive
// SetRecentMethodLists, so build a changed list on a copy.
const std::vector<std::string>& TSettingsStore::RecentMethodLists() const { return config_.MethodsRecent.Items; }

void TSettingsStore::SetRecentMethodLists(std::vector<std::string> paths) {
  config_.MethodsRecent.Items = std::move(paths);
}

const nlohmann::ordered_json* TSettingsStore::MethodDefaults(std::string_view methodId) const {
  return config_.GetMethodDefaults(methodId);
}

void TSettingsStore::SetMethodDefaults(const std::string& methodId, nlohmann::ordered_json options) {
  config_.SetMethodDefaults(methodId, std::move(options));
}

bool TSettingsStore::PairRename() const { return config_.PairRename; }

void TSettingsStore::SetPairRename(bool on) { config_.PairRename = on; }

void TSettingsStore::SetAddFilesAfterBatch(int32_t choice) { config_.AddFilesAfterBatch = choice; }

void TSettingsStore::SetMenuSizing(std::string_view sizing) { config_.SetMenuSizing(sizing); }

const std::vector<std::string>& TSettingsStore::Patterns() const { return config_.Patterns.Items; }

void TSettingsStore::SetPatterns(std::vector<std::string> patterns) { config_.Patterns.Items = std::move(patterns); }

const TConfigStringList& TSettingsStore::FavouriteTags() const { return config_.FavTags; }

void TSettingsStore::SetFavouriteTags(const TConfigStringList& favourites) { config_.FavTags.Items = favourites.Items; }

int32_t TSettingsStore::TagPageIndex() const { return config_.InsertTagPageIndex; }

void TSettingsStore::SetTagPageIndex(int32_t page) { config_.InsertTagPageIndex = page; }

TWindowSize TSettingsStore::WindowSize(const std::string& name) { return config_.GetWindowSize(name); }

void TSettingsStore::SetWindowSize(const std::string& name, const TWindowSize& size) {
  // GetWindowSize returns a reference to the stored entry and makes a missing one first, so this
  // assignment works for a window that has no size yet.
  config_.GetWindowSize(name) = size;
}

void TSettingsStore::SetDefaults() { config_.SetDefaults(); }

// The two modes have separate lists, so a width changed in file mode leaves folder mode as it was.
// Bind the result to a reference: changes to a copy would never reach the settings.
TColumnList& TSettingsStore::GridColumns(bool fileMode) {
  return fileMode ? config_.ColumnsFiles : config_.ColumnsFolders;
}

TSettingsStore& SettingsStore() {
  // Built once, at the first call, so MutableConfig() is not needed before someone asks for the
  // store.
  static TSettingsStore store(MutableConfig());
  return store;
}

}  // namespace vant
