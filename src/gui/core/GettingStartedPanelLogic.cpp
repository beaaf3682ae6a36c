/*
 * Visibility is computed on each call from the configuration flag and both lists, so emptying the
 * lists brings the panel back while the flag is set.
 */
#include "gui/core/GettingStartedPanelLogic.h"

#include "core/items/settings/Config.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"

namespace vant {

bool TGettingStartedPanelLogic::Shown() const {
  return Config.HelpGettingStarted && controller_.FileItems.Empty() && controller_.FolderItems.Empty();
}

void TGettingStartedPanelLogic::Skip() {
  SettingsStore().SetHelpGettingStarted(false);
  SettingsStore().Save();
}

}  // namespace vant
