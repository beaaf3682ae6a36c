// MutableConfig: the process-wide settings, to change.
//
// Config (Config.h) is the same object, read-only, and what nearly all code needs. The
// code that changes settings includes this header: vantc's controller, the engine's
// loading and converting, tests, and in the desktop program its settings store alone
// (gui/core/SettingsStore.cpp), so that every change of a setting there passes the store
// and is saved at the moments it knows of. scripts/check-layers.sh keeps the desktop
// program's other files from including it.
#pragma once

#include "core/items/settings/Config.h"

namespace vant {

// The object Config reads. Main thread only.
TConfig& MutableConfig();
// Tests: puts the settings back into the state of a fresh process.
void ResetConfig();

}  // namespace vant
