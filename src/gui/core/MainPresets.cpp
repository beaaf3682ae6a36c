// MainPresets: the main window's method lists and presets, the controller's side.
//
// A method list (".vant") holds the stacked methods with the batch settings; loading
// reads the whole file before anything changes, so a broken file costs nothing. The
// recent list "methods.recent" is what the presets combo offers; the combo itself
// (its entries, its selection) is the window's, which learns of every change of the
// list through RecentMethodsChanged and tells the controller which entry the user
// chose.
#include <algorithm>

#include "core/items/settings/AppPaths.h"
#include "core/items/system/Lang.h"
#include "core/methods/BatchMethod.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

namespace vant {

namespace {

constexpr size_t kMaxRecent = 20;

// The dialogs of both commands show method lists first.
TFileDialogRequest MethodListDialog(const QString& title) {
  TFileDialogRequest request;
  request.Title = ToUtf8(title);
  request.Filter = ToUtf8(TVantMainController::tr("Vantrel files (*.vant);;All files (*)"));
  request.DefaultSuffix = "vant";
  return request;
}

// Where a dialog starts without a file: "main.methods.folder" (nothing when unset).
// The program's own folder for method lists is made when it is missing: a dialog told
// to start in a folder that does not exist starts somewhere else entirely.
std::string MethodsFolderStart() {
  const std::string stored = SettingsStore().MethodsFolder();
  if (stored.empty()) return {};
  const std::string folder = IncludeTrailingSlash(stored);
  if (folder == IncludeTrailingSlash(GetAppPath(apBatchMethods))) ForceDirectories(folder);
  return folder;
}

}  // namespace

void TVantMainController::LoadMethodsFile(const std::string& fileName, bool addToRecent) {
  TMethodListData list;
  list.BatchMode = BatchMode;
  list.OutputFolder = OutputFolderMethod->OutputFolder;
  list.PairRename = SettingsStore().PairRename();
  TBatchMethodPersist::LoadMethodFile(fileName, list);
  if (!list.Rule) list.Rule = std::make_unique<TNameCollisionRuleFail>();
  // Copy is offered for files only.
  if (!fileMode_ && list.BatchMode == TBatchMode::Copy) list.BatchMode = TBatchMode::Rename;

  // The methods that go keep their options as defaults, as when the list is cleared.
  if (!Methods.empty()) {
    methodList_->FlushFrames();
    for (const auto& method : Methods) SettingsStore().SetMethodDefaults(method->GetMethodName(), method->SaveToJSON());
    SettingsStore().Save();
  }
  emit PresetSelectionCleared();
  emit MethodsAboutToBeReplaced();
  Methods = std::move(list.Methods);
  CollisionRuleManager.Separator = list.Rule->Separator;
  CollisionRuleManager.Pattern = list.Rule->Pattern;
  CollisionRule = std::move(list.Rule);
  BatchMode = list.BatchMode;
  UpdateNewPathColumn();
  OutputFolderMethod->OutputFolder = list.OutputFolder;
  SettingsStore().SetPairRename(list.PairRename);
  if (addToRecent) AddRecentMethodsFile(fileName);
  emit MethodsChanged();
  emit BatchSettingsChanged();
  // The list is in use; what it held that no method reads is worth a word.
  if (!list.Warnings.empty()) {
    std::string text;
    for (const std::string& warning : list.Warnings) text += (text.empty() ? "" : "\n") + warning;
    ui_.ShowMessage(TMessageKind::Warning, text);
  }
}

void TVantMainController::SaveMethodsFile(const std::string& fileName, bool addToRecent) {
  SyncMethodsForSaving();
  TBatchMethodPersist::SaveMethodFile(fileName, Methods, *CollisionRule, BatchMode, OutputFolderMethod->OutputFolder,
                                      SettingsStore().PairRename());
  if (addToRecent) AddRecentMethodsFile(fileName);
}

void TVantMainController::SyncMethodsForSaving() {
  methodList_->FlushFrames();
  // The separator and pattern edits write into the manager; the rule takes them only
  // before a run, so a list saved before any run would lose them.
  CollisionRule->Separator = CollisionRuleManager.Separator;
  CollisionRule->Pattern = CollisionRuleManager.Pattern;
}

std::string TVantMainController::MethodsText() {
  SyncMethodsForSaving();
  return TBatchMethodPersist::ToJSONText(Methods, *CollisionRule, BatchMode, OutputFolderMethod->OutputFolder,
                                         SettingsStore().PairRename());
}

void TVantMainController::AddRecentMethodsFile(const std::string& fileName) {
  std::vector<std::string> recent = SettingsStore().RecentMethodLists();
  // Paths on this system are case-sensitive: only an identical entry is the same file.
  std::erase(recent, fileName);
  recent.insert(recent.begin(), fileName);
  if (recent.size() > kMaxRecent) recent.resize(kMaxRecent);
  SettingsStore().SetRecentMethodLists(std::move(recent));
  emit RecentMethodsChanged(ToQString(PresetName(fileName)));
}

std::string TVantMainController::PresetName(const std::string& fileName) {
  return SplitExt(ExtractFileName(fileName)).Name;
}

std::vector<std::string> TVantMainController::PresetNames() {
  const auto& recent = SettingsStore().RecentMethodLists();
  if (recent.empty()) return {TLang::Text("txtnomethodpresets")};
  std::vector<std::string> names;
  names.reserve(recent.size());
  for (const std::string& path : recent) names.push_back(PresetName(path));
  return names;
}

void TVantMainController::PresetsComboSelect(int index) {
  const auto& recent = SettingsStore().RecentMethodLists();
  if (index < 0) return;
  if (recent.empty()) {
    emit PresetSelectionCleared();
    return;
  }
  if (static_cast<size_t>(index) >= recent.size()) return;
  const std::string path = recent[static_cast<size_t>(index)];
  if (IsRegularFile(path)) {
    LoadMethodsFile(path, true);
  } else {
    ui_.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_filenotfound") + ": " + path);
    std::vector<std::string> kept = recent;
    kept.erase(kept.begin() + index);
    SettingsStore().SetRecentMethodLists(std::move(kept));
    emit RecentMethodsChanged(QString());
  }
  emit PreviewRequested();
}

void TVantMainController::SaveMethodListCommand(int selectedPreset) {
  if (Methods.empty()) return;
  TFileDialogRequest request = MethodListDialog(tr("Save batch method"));
  const auto& recent = SettingsStore().RecentMethodLists();
  if (selectedPreset >= 0 && static_cast<size_t>(selectedPreset) < recent.size()) {
    request.InitialPath = recent[static_cast<size_t>(selectedPreset)];
  } else {
    request.InitialPath = MethodsFolderStart();
  }
  const std::optional<std::string> chosen = ui_.AskSaveFileName(request);
  if (!chosen) return;
  SettingsStore().SetMethodsFolder(ExtractFilePath(*chosen));
  SaveMethodsFile(*chosen, true);
}

void TVantMainController::LoadMethodListCommand() {
  TFileDialogRequest request = MethodListDialog(tr("Open batch method"));
  request.InitialPath = MethodsFolderStart();
  const std::optional<std::string> chosen = ui_.AskOpenFileName(request);
  if (chosen && IsRegularFile(*chosen)) {
    SettingsStore().SetMethodsFolder(ExtractFilePath(*chosen));
    LoadMethodsFile(*chosen, true);
  }
  emit PreviewRequested();
}

}  // namespace vant
