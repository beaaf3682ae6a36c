// SettingsLogic: what the settings dialog opens with and closes with, and the storing
// of its answer, without widgets.
//
// The dialog shows the program settings and the machine's state (where the settings
// live, the desktop registration); its caller takes that from the store, and after OK
// hands the answer back here: the settings are saved first, then the data folder
// moves (so the copy carries the settings just saved), then each registration that
// the user switched changes. A failure of one registration is shown and the other
// still runs.
#pragma once

#include <cstdint>

#include "gui/core/SettingsStore.h"

namespace vant {

class IUi;

struct TSettingsShown {
  TProgramSettings Program;
  bool CanChangeLocation = false;  // "globalsettings" beside the program allows it
  int32_t Location = 0;            // 0 per-user, 1 beside the program
  bool ContextMenu = false;        // the file-manager entries are registered
  bool FileAssociation = false;    // ".vant" opens with this program
};

// What OK was pressed with.
struct TSettingsAnswer {
  TProgramSettings Program;
  int32_t Location = 0;
  bool ContextMenu = false;
  bool FileAssociation = false;
};

TSettingsShown ShownSettings(const TSettingsStore& store);

// Stores `answer`: saves the settings (errors propagate; nothing else happens then),
// moves the data folder when the location may change and did (a folder that cannot
// be made is reported and nothing moves; the settings are copied when the user says
// so), and switches each registration whose box differs from `shown`.
void StoreSettingsAnswer(IUi& ui, TSettingsStore& store, const TSettingsShown& shown, const TSettingsAnswer& answer);

}  // namespace vant
