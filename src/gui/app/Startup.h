// Startup: the steps of the desktop program's start that come before its first
// window, shared by the program and the screenshot tool so both look the same.
//
// Problems with the settings files are found here, at the start, and handed back as
// texts for the user: a broken config.json, a setting of the wrong type, a data folder
// that cannot be written. Found only when the window closes, they would cost the
// whole session's changes without warning.
#pragma once

#include <string>
#include <vector>

class QApplication;

namespace vant {

// Removes the temporaries a save stopped half-way (a kill, a power cut) left beside
// the program's own files in the data folder and its undo folder.
void RemoveStaleSaves();

// Removes stale saves (RemoveStaleSaves), loads "config.json", fills the status texts, applies the colour mode of
// "colormode" to `app` and sets the theme colours. Returns what the user must be told
// about the settings (LoadSettingsWithWarnings, CheckDataFolder); empty when all is well.
// REQUIRES: no window exists yet.
std::vector<std::string> PrepareApplication(QApplication& app);

// Loads "config.json" into Config. A file that does not parse is set aside at once
// (as "config.json.bak", or the next free name) and every setting keeps its default;
// the text says what was wrong and where the broken copy went. Settings of the wrong
// type are named one per text.
std::vector<std::string> LoadSettingsWithWarnings();

// Whether the data folder (settings, method list, window sizes) can be created and
// written; the text for the user, naming the folder and the reason, when it cannot.
std::vector<std::string> CheckDataFolder();

// What the desktop knows the program by: the window icon and the desktop file name
// ("vantrel", so task bars find the launcher and its icon).
void SetDesktopIdentity();

// The colour-mode part alone, for a configuration already in `Config`.
void ApplyConfiguredColours(QApplication& app);

}  // namespace vant
