/*
 * Folding and unfolding only write the sizing setting here; the bar's own state follows when
 * ApplySizing reads it back. Place then measures with that sizing, so it should run after
 * ApplySizing.
 */
#include "gui/core/MenuBarLogic.h"

#include "core/items/settings/Config.h"
#include "gui/core/SettingsStore.h"

namespace vant {

TMenuSizing TMenuBarLogic::ApplySizing() {
  sizing_ = ParseMenuSizing(Config.MenuSizing);
  return sizing_;
}

bool TMenuBarLogic::GroupNamesShown() { return Config.MenuGroupNames; }

void TMenuBarLogic::Collapse() { SettingsStore().SetMenuSizing("supercompact"); }

void TMenuBarLogic::Expand() {
  if (!Config.MenuSizing2.empty()) SettingsStore().SetMenuSizing(Config.MenuSizing2);
}

bool TMenuBarLogic::Place(int listAreaWidth, int smallMenuWidth, int groupsWidth) {
  // The current place is passed in because it decides a tie: a supercompact row of 200 needs 260,
  // and at exactly 260 the bar stays put.
  const int needed = MenuBarNeededWidth(SuperCompact(), smallMenuWidth, groupsWidth);
  const bool atTop = MenuBarAtTop(ParseMenuPosition(Config.MenuPosition), atTop_, listAreaWidth, needed);
  if (atTop == atTop_) return false;
  atTop_ = atTop;
  return true;
}

TMenuBarLogic::TOpen TMenuBarLogic::OpenGroup(int group) const {
  if (SuperCompact()) return TOpen::CompactRowMenu;
  // The rule group is a choice, not commands: its box takes the focus.
  return group == kRuleGroup ? TOpen::FocusRuleBox : TOpen::GroupMenu;
}

}  // namespace vant
