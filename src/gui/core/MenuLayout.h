// MenuLayout: the decisions behind the main window's menu bar and edit pop-up, kept
// apart from the widgets so they can be tested without a window.
//
// The menu bar comes in two sizes, "normal" and "compact", each with its own designed
// control height: a size is always taken from its design, never by scaling the current
// one, so switching back and forth cannot drift. A third form, "supercompact", folds
// the bar into one row of drop-down buttons. Where the bar sits ("top" of the window,
// top of the "list" area, or "auto") is decided from widths alone; Qt's layouts do the
// rest.
#pragma once

#include <string_view>

namespace vant {

enum class TMenuPosition { Top, List, Auto };
enum class TMenuSizing { Normal, Compact, SuperCompact };

// "top", "list" or "auto" (anything else counts as "auto", the default).
TMenuPosition ParseMenuPosition(std::string_view text);
// "normal", "compact" or "supercompact" (anything else counts as "compact").
TMenuSizing ParseMenuSizing(std::string_view text);

// The designed height of the menu bar's buttons, edits and combo boxes for a sizing;
// the super-compact row uses the compact height.
int MenuControlHeight(TMenuSizing sizing);
// The designed size of the menu bar's button images for a sizing.
int MenuIconSize(TMenuSizing sizing);

// Whether the menu bar belongs at the top of the window (true) or at the top of the
// list area (false). "top" and "list" say so themselves. With "auto" the bar leaves
// the list area when the area is narrower than the bar needs and returns when it is
// wider; at exactly the needed width it stays where it is (`atTop`).
bool MenuBarAtTop(TMenuPosition position, bool atTop, int listAreaWidth, int neededWidth);

// The width the bar needs in the list area: the super-compact row's width with a
// margin of 30 %, or the width of the button groups (the help button included) and a
// gap.
int MenuBarNeededWidth(bool superCompact, int smallMenuWidth, int groupsWidth);

// What the edit pop-up knows about the control it opens on.
struct TEditFacts {
  bool IsEditor = false;       // a multi-line script editor rather than a one-line edit
  bool CanUndo = false;        // the control's own undo state (one-line edits only)
  bool HasSelection = false;
  bool WholeTextSelected = false;
  bool ClipboardHasText = false;
};

// Which of "&Undo", "Cu&t", "&Copy", "&Paste" and "Select &All" are enabled. "Insert
// &Tag" is always offered.
struct TEditPopupStates {
  bool Undo = false;
  bool Cut = false;
  bool Copy = false;
  bool Paste = false;
  bool SelectAll = false;
};

TEditPopupStates EditPopupStates(const TEditFacts& facts);

}  // namespace vant
