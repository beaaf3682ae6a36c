// AppStyle: the colour scheme of the whole program, chosen once at start-up.
//
// Both schemes use the Fusion style with a palette the program sets itself: dark is
// an explicit dark palette, light is Fusion's own standard palette. Neither takes
// anything from the desktop's widget theme, so a dark desktop theme cannot leak into
// the light scheme (and the reverse), and every window looks the same everywhere.
#pragma once

#include <string_view>

class QApplication;
class QColor;
class QPalette;

namespace vant {

// Whether `palette` is a dark one (its window colour is dark).
bool IsDarkPalette(const QPalette& palette);

// The outline drawn around check boxes and radio buttons on a dark palette.
QColor IndicatorOutline(const QPalette& palette, bool enabled);

// Sets the style and palette of `app`. Call before the first window is created.
void ApplyColourScheme(QApplication& app, bool dark);

// The start-up step: maps "colormode" to the mode (remembered for the rest of the
// run), asks the desktop when the mode follows it, and applies the scheme. Returns
// whether the scheme is dark.
bool ApplyStartupColourMode(QApplication& app, std::string_view colormode);

}  // namespace vant
