// MethodScript: the method that computes each item's new name with a user's JavaScript
// function.
//
// The method itself only holds the two user texts and how the function's result becomes
// the new name; one TBatchMethod_Script_QuickJS (MethodScriptQuickJS.h) does the work,
// in a fresh engine per Apply, so a preview and the real run start from the same state.
// A script that fails anywhere fails the whole work list: every item gets status 124 with
// the script's error, also items whose new names the script had already set, so the
// runner renames none of them (a half-run script is no result anyone asked for).
//
// The condition is not consulted: every item of the work list is given to the script.
#pragma once

#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodScript : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  // Leaves every name as it is.
  static constexpr std::string_view kDefaultScript = "return item.newBasename;";

  std::string Script{kDefaultScript};  // body of the per-item function
  std::string PreScript;               // run once before the items
  TApplyTo ApplyTo = TApplyTo::Name;   // how the function's result becomes the new name

  // Runs the script over the work list (in test runs too: a preview shows the script's
  // names). After a failed run every item has status 124 and the run's error text.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return PreScript + ":" + Script; }
  // A script may ask for any value of an item.
  bool ReadsFileInfo() const override { return true; }
};

}  // namespace vant
