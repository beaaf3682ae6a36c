// CollisionRuleGroupLogic: the main window's collision-rule group without widgets: which
// rule is chosen, the separator and the pattern the rules use, and the rule dialog's
// answer.
//
// The controller holds the rule and its manager, which keeps the separator and the
// pattern and hands them to every new rule; the group's box, edits and the compact
// row's rule dialog only show these and hand the user's changes here.
#pragma once

#include <string>
#include <vector>

namespace vant {

class TVantMainController;

class TCollisionRuleGroupLogic {
 public:
  // `controller` must outlive it.
  explicit TCollisionRuleGroupLogic(TVantMainController& controller) : controller_(controller) {}

  // The rules' captions in the box's order, and the chosen rule's place among them.
  std::vector<std::string> Captions() const;
  int CurrentIndex() const;
  // The user chose the rule at `index` in the box (REQUIRES: a place in Captions()).
  void Select(int index);

  // The separator edit shows for the rules that append something, the pattern edit
  // for the two pattern rules.
  bool SeparatorShown() const;
  bool PatternShown() const;
  const std::string& Separator() const;
  void SetSeparator(std::string separator);
  const std::string& Pattern() const;
  void SetPattern(std::string pattern);

  // The rule dialog's OK: its separator and pattern, then its rule. An index outside
  // the rules changes nothing and returns false.
  bool TakeDialogAnswer(int index, std::string separator, std::string pattern);

 private:
  TVantMainController& controller_;
};

}  // namespace vant
