/*
 * Passes every question and change straight on to the controller or the settings and keeps no
 * copy, so a read also shows changes made elsewhere. The modes change through the controller's
 * setters, while the output folder is written directly into its method object.
 */
#include "gui/core/BatchModePanelLogic.h"

#include "core/items/settings/Config.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"

namespace vant {

std::string TBatchModePanelLogic::ModeCaption(bool files) const { return controller_.ModeButtonCaption(files); }

bool TBatchModePanelLogic::ModeCurrent(bool files) const { return files == controller_.FileMode(); }

bool TBatchModePanelLogic::FileMode() const { return controller_.FileMode(); }

void TBatchModePanelLogic::SetFileMode(bool files) { controller_.SetFileMode(files); }

TBatchMode TBatchModePanelLogic::BatchMode() const { return controller_.BatchMode; }

void TBatchModePanelLogic::SetBatchMode(TBatchMode mode) { controller_.SetBatchMode(mode); }

// The test excludes Rename alone, so a mode added to TBatchMode would show the folder too.
bool TBatchModePanelLogic::OutputFolderShown() const { return controller_.BatchMode != TBatchMode::Rename; }

std::string TBatchModePanelLogic::OutputFolder() const { return controller_.OutputFolderMethod->OutputFolder; }

void TBatchModePanelLogic::SetOutputFolder(std::string folder) {
  controller_.OutputFolderMethod->OutputFolder = std::move(folder);
}

bool TBatchModePanelLogic::StartButtonLeft() { return Config.StartButtonLeft; }

bool TBatchModePanelLogic::PairRenaming() { return SettingsStore().PairRename(); }

// Flips the stored value read at that moment, so two calls restore the first state.
void TBatchModePanelLogic::TogglePairRenaming() { SettingsStore().SetPairRename(!SettingsStore().PairRename()); }

}  // namespace vant
