// MenuBarLogic: the main window's menu bar without widgets: the sizing it shows, where
// it sits (above the list area or above the whole content), folding it into the
// compact row and unfolding it, and what Alt and a group's letter opens. The rules
// themselves are MenuLayout's; this class keeps the bar's state between them.
#pragma once

#include <cstddef>

#include "gui/core/MenuLayout.h"

namespace vant {

class TMenuBarLogic {
 public:
  // The groups, in the bar's order: "Add", "List", "Options", "Name collision rule",
  // "Tools", "Help".
  static constexpr size_t kGroupCount = 6;
  static constexpr int kRuleGroup = 3;

  // Takes "main.menu.sizing" from the settings; returns the sizing now shown.
  TMenuSizing ApplySizing();
  TMenuSizing SizingShown() const { return sizing_; }
  bool SuperCompact() const { return sizing_ == TMenuSizing::SuperCompact; }
  // The size the bar's controls take: the compact row uses the compact one.
  TMenuSizing ControlSizing() const { return SuperCompact() ? TMenuSizing::Compact : sizing_; }
  // "main.menu.groupnames": the groups' captions shown.
  static bool GroupNamesShown();

  // The images that fold the bar ("supercompact") and unfold it (the sizing it had).
  static void Collapse();
  static void Expand();

  // Whether the bar belongs above the whole content for a list area `listAreaWidth`
  // wide, as "main.menu.position" decides; true when that differs from where it sits,
  // which it then takes as its place.
  bool Place(int listAreaWidth, int smallMenuWidth, int groupsWidth);
  bool AtTop() const { return atTop_; }

  // What Alt and group `group`'s letter does.
  enum class TOpen { CompactRowMenu, FocusRuleBox, GroupMenu };
  TOpen OpenGroup(int group) const;

 private:
  TMenuSizing sizing_ = TMenuSizing::Normal;
  bool atTop_ = false;
};

}  // namespace vant
