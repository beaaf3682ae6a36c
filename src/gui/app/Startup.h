// Startup: the steps of the desktop program's start that come before its first
// window, shared by the program and the screenshot tool so both look the same.
#pragma once

class QApplication;

namespace vant {

// Loads "config.json" (errors leave the defaults), fills the status texts, applies
// the colour mode of "colormode" to `app` and sets the theme colours.
// REQUIRES: no window exists yet.
void PrepareApplication(QApplication& app);

// The colour-mode part alone, for a configuration already in `Config`.
void ApplyConfiguredColours(QApplication& app);

}  // namespace vant
