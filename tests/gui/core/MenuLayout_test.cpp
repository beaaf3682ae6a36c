// The menu bar's placement and sizes, and the edit pop-up's enabled items.
#include "gui/core/MenuLayout.h"

#include <gtest/gtest.h>

namespace vant {
namespace {

TEST(MenuLayout, PlacementFollowsTheSettingAndWithAutoTheWidths) {
  const struct {
    const char* Position;
    bool AtTop;
    int ListWidth;
    int Needed;
    bool Expected;
  } cases[] = {
      {"top", false, 2000, 500, true},   {"list", true, 100, 500, false},  {"auto", false, 499, 500, true},
      {"auto", true, 501, 500, false},   {"auto", true, 500, 500, true},   {"auto", false, 500, 500, false},
      {"bogus", false, 100, 500, true},  {"auto", true, 1200, 900, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuBarAtTop(ParseMenuPosition(c.Position), c.AtTop, c.ListWidth, c.Needed), c.Expected)
        << c.Position << " " << c.AtTop << " " << c.ListWidth;
  }
}

TEST(MenuLayout, TheNeededWidthIsTheCompactRowWithAMarginOrTheGroupsWithAGap) {
  EXPECT_EQ(MenuBarNeededWidth(true, 400, 900), 520);
  EXPECT_EQ(MenuBarNeededWidth(true, 333, 900), 433);
  EXPECT_EQ(MenuBarNeededWidth(false, 400, 900), 915);
}

TEST(MenuLayout, EachSizeHasItsDesignedHeightWhateverCameBefore) {
  EXPECT_EQ(ParseMenuSizing("normal"), TMenuSizing::Normal);
  EXPECT_EQ(ParseMenuSizing("supercompact"), TMenuSizing::SuperCompact);
  EXPECT_EQ(ParseMenuSizing(""), TMenuSizing::Compact);
  const int normal = MenuControlHeight(TMenuSizing::Normal);
  const int compact = MenuControlHeight(TMenuSizing::Compact);
  // Nine tenths, rounded once.
  EXPECT_EQ(compact, static_cast<int>(normal * 0.9 + 0.5));
  EXPECT_EQ(MenuControlHeight(TMenuSizing::SuperCompact), compact);
  EXPECT_LT(MenuIconSize(TMenuSizing::Compact), MenuIconSize(TMenuSizing::Normal));
}

TEST(MenuLayout, EditPopupItemsFollowTheFieldAndTheClipboard) {
  const struct {
    TEditFacts Facts;
    TEditPopupStates Expected;
  } cases[] = {
      // An untouched one-line edit with text, empty clipboard: only Select All.
      {{false, false, false, false, false}, {false, false, false, false, true}},
      // Its whole text selected after typing, text on the clipboard.
      {{false, true, true, true, true}, {true, true, true, true, false}},
      // A part selected.
      {{false, false, true, false, false}, {false, true, true, false, true}},
      // An editor offers Undo always.
      {{true, false, false, false, true}, {true, false, false, true, true}},
      // An empty field: nothing to select.
      {{true, false, false, true, false}, {true, false, false, false, false}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TEditPopupStates s = EditPopupStates(cases[i].Facts);
    const TEditPopupStates& e = cases[i].Expected;
    EXPECT_EQ(s.Undo, e.Undo) << i;
    EXPECT_EQ(s.Cut, e.Cut) << i;
    EXPECT_EQ(s.Copy, e.Copy) << i;
    EXPECT_EQ(s.Paste, e.Paste) << i;
    EXPECT_EQ(s.SelectAll, e.SelectAll) << i;
  }
}

}  // namespace
}  // namespace vant
