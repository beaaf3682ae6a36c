#include "gui/core/MenuLayout.h"

#include <cmath>

namespace vant {

namespace {

// The designed sizes, in logical pixels. Compact is nine tenths of normal, rounded
// once here rather than on every switch.
constexpr int kNormalControlHeight = 32;
constexpr int kCompactControlHeight = 29;
constexpr int kNormalIconSize = 20;
constexpr int kCompactIconSize = 18;

// The gap kept between the help button and the list area's edge.
constexpr int kHelpGap = 15;

}  // namespace

TMenuPosition ParseMenuPosition(std::string_view text) {
  if (text == "top") return TMenuPosition::Top;
  if (text == "list") return TMenuPosition::List;
  return TMenuPosition::Auto;
}

TMenuSizing ParseMenuSizing(std::string_view text) {
  if (text == "normal") return TMenuSizing::Normal;
  if (text == "supercompact") return TMenuSizing::SuperCompact;
  return TMenuSizing::Compact;
}

int MenuControlHeight(TMenuSizing sizing) {
  return sizing == TMenuSizing::Normal ? kNormalControlHeight : kCompactControlHeight;
}

int MenuIconSize(TMenuSizing sizing) { return sizing == TMenuSizing::Normal ? kNormalIconSize : kCompactIconSize; }

bool MenuBarAtTop(TMenuPosition position, bool atTop, int listAreaWidth, int neededWidth) {
  switch (position) {
    case TMenuPosition::Top:
      return true;
    case TMenuPosition::List:
      return false;
    case TMenuPosition::Auto:
      break;
  }
  if (listAreaWidth < neededWidth) return true;
  if (listAreaWidth > neededWidth) return false;
  return atTop;
}

int MenuBarNeededWidth(bool superCompact, int smallMenuWidth, int groupsWidth) {
  if (superCompact) return static_cast<int>(std::lround(smallMenuWidth * 1.3));
  return groupsWidth + kHelpGap;
}

TEditPopupStates EditPopupStates(const TEditFacts& facts) {
  TEditPopupStates states;
  // The editor's undo stack spans typing and programmatic changes alike, so it is
  // always offered; a one-line edit says whether it has anything to undo.
  states.Undo = facts.IsEditor || facts.CanUndo;
  states.Cut = facts.HasSelection;
  states.Copy = facts.HasSelection;
  states.Paste = facts.ClipboardHasText;
  states.SelectAll = !facts.WholeTextSelected;
  return states;
}

}  // namespace vant
