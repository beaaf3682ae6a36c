// Theme: the light and dark colour schemes and the colours the program picks itself.
//
// The "colormode" setting is read once at start-up: "dark" and "light" (exactly, in
// lower case) choose a scheme, anything else follows the desktop. The scheme is set
// on the application before the first window exists (the widgets layer does that);
// the values here are what it and every window need to agree on: the palettes, the
// process-wide dark flag with the status colours of the item grid, and the colours of
// the script editor's syntax highlighting.
#pragma once

#include <QColor>
#include <QPalette>

#include <string_view>

namespace vant {

// The mode values of the start-up choice.
enum class TColourMode { FollowSystem = 1, Dark = 2, Light = 3 };

TColourMode ColourModeFromSetting(std::string_view colormode);

// The mode chosen at start-up; it holds until the program ends (a changed setting
// takes effect at the next start). FollowSystem until set.
TColourMode StartupColourMode();
void SetStartupColourMode(TColourMode mode);

// Whether `mode` means the dark scheme, given the desktop's own choice.
bool IsDarkScheme(TColourMode mode, bool systemDark);

// The palette of the dark scheme (on the Fusion style).
QPalette DarkPalette();

// Colours shared by the forms; set by TAppGuiHelper::ApplyThemeColours.
struct TThemeColours {
  bool Dark = false;
  QColor Frame;                 // frame shapes of the main window
  QColor ErrorText;             // failing status codes, error counts and labels
  QColor RemarkedSuccessText;   // success codes 128, 129, 130
  QColor OtherSuccessText;      // other success codes except 100
  QColor UnchangedText;         // new values equal to the current ones
  QColor DefaultText;
};

// The colours for a scheme; `frame` and `defaultText` come from the active palette.
TThemeColours MakeThemeColours(bool dark, const QColor& frame, const QColor& defaultText);

// The process-wide colours (main thread only); light defaults until first set.
const TThemeColours& ThemeColours();
void SetThemeColours(const TThemeColours& colours);

// Syntax colours of the JavaScript editor.
struct TSyntaxColours {
  QColor Comment;
  QColor ReservedWord;
  QColor String;
  QColor Number;
  // Reserved words and brackets are never bold.
  bool BoldReservedWords = false;
};

TSyntaxColours JavaScriptSyntaxColours(bool dark);

}  // namespace vant
