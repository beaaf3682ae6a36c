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
#include "gui/core/MainPresets.h"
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

TMainPresets::TMainPresets(TVantMainController& controller, IUi& ui) : controller_(controller), ui_(ui) {}

void TMainPresets::LoadMethodsFile(const std::string& fileName, bool addToRecent) {
  TMethodListData list;
  list.BatchMode = controller_.BatchMode;
  list.OutputFolder = controller_.OutputFolderMethod->OutputFolder;
  list.PairRename = SettingsStore().PairRename();
  TBatchMethodPersist::LoadMethodFile(fileName, list);
  if (!list.Rule) list.Rule = std::make_unique<TNameCollisionRuleFail>();
  // Copy is offered for files only.
  if (!controller_.FileMode() && list.BatchMode == TBatchMode::Copy) list.BatchMode = TBatchMode::Rename;

  // The methods that go keep their options as defaults, as when the list is cleared.
  if (!controller_.Methods.empty()) {
    controller_.MethodList().FlushFrames();
    for (const auto& method : controller_.Methods)
      SettingsStore().SetMethodDefaults(method->GetMethodName(), method->SaveToJSON());
    SettingsStore().Save();
  }
  emit controller_.PresetSelectionCleared();
  emit controller_.MethodsAboutToBeReplaced();
  controller_.Methods = std::move(list.Methods);
  controller_.CollisionRuleManager.Separator = list.Rule->Separator;
  controller_.CollisionRuleManager.Pattern = list.Rule->Pattern;
  controller_.CollisionRule = std::move(list.Rule);
  controller_.BatchMode = list.BatchMode;
  controller_.UpdateNewPathColumn();
  controller_.OutputFolderMethod->OutputFolder = list.OutputFolder;
  SettingsStore().SetPairRename(list.PairRename);
  if (addToRecent) AddRecentMethodsFile(fileName);
  emit controller_.MethodsChanged();
  emit controller_.BatchSettingsChanged();
  // The list is in use; what it held that no method reads is worth a word.
  if (!list.Warnings.empty()) {
    std::string text;
    for (const std::string& warning : list.Warnings) text += (text.empty() ? "" : "\n") + warning;
    ui_.ShowMessage(TMessageKind::Warning, text);
  }
}

void TMainPresets::SaveMethodsFile(const std::string& fileName, bool addToRecent) {
  SyncMethodsForSaving();
  TBatchMethodPersist::SaveMethodFile(fileName, controller_.Methods, *controller_.CollisionRule, controller_.BatchMode,
                                      controller_.OutputFolderMethod->OutputFolder, SettingsStore().PairRename());
  if (addToRecent) AddRecentMethodsFile(fileName);
}

void TMainPresets::SyncMethodsForSaving() {
  controller_.MethodList().FlushFrames();
  // The separator and pattern edits write into the manager; the rule takes them only
  // before a run, so a list saved before any run would lose them.
  controller_.CollisionRule->Separator = controller_.CollisionRuleManager.Separator;
  controller_.CollisionRule->Pattern = controller_.CollisionRuleManager.Pattern;
}

std::string TMainPresets::MethodsText() {
  SyncMethodsForSaving();
  return TBatchMethodPersist::ToJSONText(controller_.Methods, *controller_.CollisionRule, controller_.BatchMode,
                                         controller_.OutputFolderMethod->OutputFolder, SettingsStore().PairRename());
}

void TMainPresets::AddRecentMethodsFile(const std::string& fileName) {
  std::vector<std::string> recent = SettingsStore().RecentMethodLists();
  // Paths on this system are case-sensitive: only an identical entry is the same file.
  std::erase(recent, fileName);
  recent.insert(recent.begin(), fileName);
  if (recent.size() > kMaxRecent) recent.resize(kMaxRecent);
  SettingsStore().SetRecentMethodLists(std::move(recent));
  emit controller_.RecentMethodsChanged(ToQString(PresetName(fileName)));
}

std::string TMainPresets::PresetName(const std::string& fileName) { return SplitExt(ExtractFileName(fileName)).Name; }

std::vector<std::string> TMainPresets::PresetNames() {
  const auto& recent = SettingsStore().RecentMethodLists();
  if (recent.empty()) return {TLang::Text("txtnomethodpresets")};
  std::vector<std::string> names;
  names.reserve(recent.size());
  for (const std::string& path : recent) names.push_back(PresetName(path));
  return names;
}

void TMainPresets::PresetsComboSelect(int index) {
  const auto& recent = SettingsStore().RecentMethodLists();
  if (index < 0) return;
  if (recent.empty()) {
    emit controller_.PresetSelectionCleared();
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
    emit controller_.RecentMethodsChanged(QString());
  }
  emit controller_.PreviewRequested();
}

void TMainPresets::SaveMethodListCommand(int selectedPreset) {
  if (controller_.Methods.empty()) return;
  TFileDialogRequest request = MethodListDialog(TVantMainController::tr("Save batch method"));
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

void TMainPresets::LoadMethodListCommand() {
  TFileDialogRequest request = MethodListDialog(TVantMainController::tr("Open batch method"));
  request.InitialPath = MethodsFolderStart();
  const std::optional<std::string> chosen = ui_.AskOpenFileName(request);
  if (chosen && IsRegularFile(*chosen)) {
    SettingsStore().SetMethodsFolder(ExtractFilePath(*chosen));
    LoadMethodsFile(*chosen, true);
  }
  emit controller_.PreviewRequested();
}

}  // namespace vant
