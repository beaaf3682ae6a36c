/*
 * Takes a snapshot of the current settings for display and later stores the user's answer against
 * it. The program settings are saved first, then the data location is changed, then the
 * registrations are. A registration is touched only where the answer differs from the snapshot, so
 * an untouched choice causes no system change.
 */
#include "gui/core/SettingsLogic.h"

#include <exception>
#include <string>

#include "core/items/settings/AppPaths.h"
#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/Ui.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"

namespace vant {

namespace {

void StoreLocation(IUi& ui, TSettingsStore& store, const TSettingsShown& shown, int32_t chosen) {
  // The location is compared with the store's present value, not with the snapshot, and choosing
  // the same one asks nothing.
  if (!shown.CanChangeLocation || chosen == store.SettingsLocation()) return;
  // A folder that cannot be made is reported before anything changes.
  const std::string target = GetDataFolderForLocation(chosen);
  if (!ForceDirectories(target)) {
    ui.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_coultnotcreatefolder") + "\n" + target);
    return;
  }
  store.SetSettingsLocation(chosen);
  // Without a Yes the new location stays stored, but no files are copied and ForgetDataFolder is
  // not called.
  if (ui.Ask(TLang::Text("msg_confirm_settingspathchanged"), TQuestionButtons::YesNo) != TAnswer::Yes) return;
  // The old folder must be read before ForgetDataFolder: the second GetDataFolder call names the
  // copy's target, and read later, both would be the same folder.
  const std::string source = GetDataFolder();
  ForgetDataFolder();
  CopyFolder(source, GetDataFolder(), false);
}

void StoreRegistration(IUi& ui, TSettingsStore& store, const TSettingsShown& shown, const TSettingsAnswer& answer) {
  if (answer.ContextMenu != shown.ContextMenu) {
    RunGuarded(ui, [&] { store.SetContextMenu(answer.ContextMenu); });
  }
  if (answer.FileAssociation != shown.FileAssociation) {
    // Kept for the handler, which picks its message by whether adding or removing failed.
    const bool add = answer.FileAssociation;
    try {
      store.SetFileAssociation(add);
    } catch (const std::exception& e) {
      ui.ShowMessage(TMessageKind::Error,
                     TLang::Text(add ? "msg_error_addfileassociation" : "msg_error_removefileassociation") +
                         "\n\n" + e.what());
    }
  }
}

}  // namespace

TSettingsShown ShownSettings(const TSettingsStore& store) {
  TSettingsShown shown;
  shown.Program = store.Program();
  shown.CanChangeLocation = store.CanChangeSettingsLocation();
  shown.Location = store.SettingsLocation();
  shown.ContextMenu = store.IsContextMenuRegistered();
  shown.FileAssociation = store.IsFileAssociated();
  return shown;
}

void StoreSettingsAnswer(IUi& ui, TSettingsStore& store, const TSettingsShown& shown, const TSettingsAnswer& answer) {
  store.SetProgram(answer.Program);
  // If this throws, neither the location nor the registrations are changed.
  store.Save();
  StoreLocation(ui, store, shown, answer.Location);
  StoreRegistration(ui, store, shown, answer);
}

}  // namespace vant
