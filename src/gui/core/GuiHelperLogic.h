// GuiHelperLogic: the parts of the GUI helpers (TAppGuiHelper, gui/widgets/common/GuiHelper.h)
// that need no widget: the editor settings, the removal of erroneous items and the
// pixel scaling rule. Kept apart so the window logic in gui/core can use them and
// tests can check them without creating a window.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vant {

class TBatchList;
class TConfig;
class TRenInfo;

// `value` pixels at `basePpi` converted to the program's logical pixels (96 per
// inch), rounded as an integer multiply-divide. REQUIRES: basePpi > 0.
int ScalePixels(int value, int basePpi);

// Whether a font family, as this machine resolves it, is fixed-pitch. A name says
// little: "monospace" may resolve to a proportional font, and a family may lack the
// glyphs its name promises.
using TIsFixedPitch = std::function<bool(const QString& family)>;

// The font family of the script and list editors: the first installed of "Menlo",
// "Andale Mono", "Consolas", else the system's fixed-width family, so an editor is
// never proportional. Names compare without regard to case. With `isFixedPitch`,
// only families it accepts are taken: when neither a wanted family nor the system's
// is fixed-pitch, the first installed family that is; when none is, the system's.
QString ChooseEditorFontFamily(const QStringList& installedFamilies, const QString& systemFixedFamily,
                               const TIsFixedPitch& isFixedPitch = {});

// How an editor is set up, from the configuration.
struct TEditorOptions {
  QString FontFamily;
  int FontSize = 10;         // points; "script.editor.fontsize", kept within 6..72
  int TabWidth = 2;          // characters; "script.editor.tabsize", kept within 1..16
  bool ScrollPastEol = true; // "script.editor.scrollpasteol"
  bool SmartTabs = false;
  bool TabIndent = true;     // Tab and Shift+Tab indent a selection
  bool TrimTrailingSpaces = true;
};

TEditorOptions EditorOptionsFromConfig(const TConfig& config, const QStringList& installedFamilies,
                                       const QString& systemFixedFamily, const TIsFixedPitch& isFixedPitch = {});

// Whether "Remove erroneous items" removes `item`: its status code is above 100 and
// none of 111, 112, 115 (so the success codes 122, 125, 127 to 130 go too).
bool IsRemovedAsErroneous(const TRenInfo& item);

// Removes and frees every item whose status code
// is above 100 and none of 111, 112, 115; then clears the per-folder item counters.
// Returns how many items were removed.
size_t RemoveErroneousItems(TBatchList& list);

}  // namespace vant
