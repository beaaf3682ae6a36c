/*
 * Answers the rule group's questions straight from the controller and its rule manager and keeps
 * no copy, so a getter shows a change made elsewhere at once. Choosing a rule goes through the
 * controller, while the two texts are written into the manager directly.
 */
#include "gui/core/CollisionRuleGroupLogic.h"

#include <utility>

#include "gui/core/MainController.h"

namespace vant {

std::vector<std::string> TCollisionRuleGroupLogic::Captions() const {
  return controller_.CollisionRuleManager.GetCaptions();
}

int TCollisionRuleGroupLogic::CurrentIndex() const {
  return static_cast<int>(controller_.CollisionRuleManager.IndexOfRule(*controller_.CollisionRule));
}

void TCollisionRuleGroupLogic::Select(int index) { controller_.SelectCollisionRule(static_cast<size_t>(index)); }

bool TCollisionRuleGroupLogic::SeparatorShown() const {
  return TVantMainController::RuleEdits(*controller_.CollisionRule).Separator;
}

bool TCollisionRuleGroupLogic::PatternShown() const {
  return TVantMainController::RuleEdits(*controller_.CollisionRule).Pattern;
}

const std::string& TCollisionRuleGroupLogic::Separator() const { return controller_.CollisionRuleManager.Separator; }

void TCollisionRuleGroupLogic::SetSeparator(std::string separator) {
  controller_.CollisionRuleManager.Separator = std::move(separator);
}

const std::string& TCollisionRuleGroupLogic::Pattern() const { return controller_.CollisionRuleManager.Pattern; }

void TCollisionRuleGroupLogic::SetPattern(std::string pattern) {
  controller_.CollisionRuleManager.Pattern = std::move(pattern);
}

bool TCollisionRuleGroupLogic::TakeDialogAnswer(int index, std::string separator, std::string pattern) {
  // Checked before anything is stored, so a refused answer leaves both texts and the rule as they
  // were.
  if (index < 0 || static_cast<size_t>(index) >= TNameCollisionRuleManager::kRuleCount) return false;
  // The texts go in before the rule, so the rule chosen next is made with them.
  SetSeparator(std::move(separator));
  SetPattern(std::move(pattern));
  Select(index);
  return true;
}

}  // namespace vant
