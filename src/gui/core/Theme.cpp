/*
 * Turns the colour setting into a light or dark decision and supplies the colours that go with it.
 * The setting text becomes a mode, which is kept in one process-wide variable, and IsDarkScheme
 * combines that mode with the desktop's state into a single flag. That flag selects the status and
 * syntax colours, while the dark palette is built without any input. The status colours live in a
 * second shared object that is replaced as a whole. Neither shared value is locked.
 */
#include "gui/core/Theme.h"

namespace vant {

// The comparison is exact, so "Dark" or an empty text gives FollowSystem rather than an error.
TColourMode ColourModeFromSetting(std::string_view colormode) {
  if (colormode == "dark") return TColourMode::Dark;
  if (colormode == "light") return TColourMode::Light;
  return TColourMode::FollowSystem;
}

namespace {
TColourMode startupMode = TColourMode::FollowSystem;
}  // namespace

TColourMode StartupColourMode() { return startupMode; }

void SetStartupColourMode(TColourMode mode) { startupMode = mode; }

// The desktop's state counts only for FollowSystem: Light with systemDark true gives false,
// FollowSystem with systemDark true gives true.
bool IsDarkScheme(TColourMode mode, bool systemDark) {
  switch (mode) {
    case TColourMode::Dark:
      return true;
    case TColourMode::Light:
      return false;
    case TColourMode::FollowSystem:
      break;
  }
  return systemDark;
}

QPalette DarkPalette() {
  // Every role is given for all three groups, so nothing of the desktop's own palette
  // shows through; disabled texts are dimmed but stay readable.
  const QColor window(0x2B, 0x2B, 0x2B);
  const QColor base(0x1E, 0x1E, 0x1E);
  const QColor alternate(0x26, 0x26, 0x26);
  const QColor button(0x35, 0x35, 0x35);
  const QColor text(0xE6, 0xE6, 0xE6);
  const QColor disabledText(0x80, 0x80, 0x80);
  const QColor highlight(0x2F, 0x65, 0xCA);
  const QColor link(0x6C, 0xAE, 0xF5);

  QPalette p;
  // Without a group argument, setColor writes the active, inactive and disabled groups alike.
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, alternate);
  p.setColor(QPalette::ToolTipBase, button);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabledText);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0x55, 0x55));
  p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
  p.setColor(QPalette::Midlight, QColor(0x3E, 0x3E, 0x3E));
  p.setColor(QPalette::Mid, QColor(0x24, 0x24, 0x24));
  p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
  p.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
  p.setColor(QPalette::Link, link);
  p.setColor(QPalette::LinkVisited, QColor(0xB0, 0x8C, 0xF0));
  // These calls must stay after the general ones, which would otherwise overwrite the disabled
  // group again.
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
  // Disabled input fields take the window's grey instead of the darker base.
  p.setColor(QPalette::Disabled, QPalette::Base, window);
  return p;
}

TThemeColours MakeThemeColours(bool dark, const QColor& frame, const QColor& defaultText) {
  TThemeColours c;
  c.Dark = dark;
  c.Frame = frame;
  c.ErrorText = dark ? QColor(0xFF, 0x34, 0x44) : QColor(0xFF, 0x1B, 0x25);
  // Pure blue on the dark grid background is barely legible; the dark scheme takes its link blue.
  c.RemarkedSuccessText = dark ? QColor(0x6C, 0xAE, 0xF5) : QColor(0x00, 0x00, 0xFF);
  c.OtherSuccessText = QColor(0xFF, 0x80, 0x00);
  c.UnchangedText = QColor(0x80, 0x80, 0x80);
  c.DefaultText = defaultText;
  return c;
}

namespace {

// Built on the first call, so code running during static initialisation also gets complete
// defaults.
TThemeColours& Colours() {
  static TThemeColours colours =
      MakeThemeColours(false, QColor(0xA0, 0xA0, 0xA0), QColor(0x00, 0x00, 0x00));
  return colours;
}

}  // namespace

const TThemeColours& ThemeColours() { return Colours(); }

// Assigns into the same object, so references obtained earlier from ThemeColours show the new
// colours, but copies do not.
void SetThemeColours(const TThemeColours& colours) { Colours() = colours; }

// BoldReservedWords is left at its default of false in both schemes.
TSyntaxColours JavaScriptSyntaxColours(bool dark) {
  TSyntaxColours c;
  c.Comment = dark ? QColor(0xC6, 0xF0, 0xBF) : QColor(0x00, 0x80, 0x00);
  c.ReservedWord = dark ? QColor(0x96, 0xB7, 0xDB) : QColor(0x00, 0x00, 0xFF);
  c.String = dark ? QColor(0xF0, 0xC2, 0xC1) : QColor(0x80, 0x00, 0x00);
  // Numbers stand apart from strings and words in both schemes.
  c.Number = dark ? QColor(0xE8, 0xD0, 0x8A) : QColor(0x00, 0x80, 0x80);
  return c;
}

}  // namespace vant
