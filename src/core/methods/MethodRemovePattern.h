// MethodRemovePattern: removes search terms from the new name. The terms follow the
// Replace method's rule (plain terms split at "/" and "\", "*" wildcards, or one
// regular expression).
#pragma once

#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodRemovePattern : public TBatchMethod {
 public:
  std::string Pattern;
  bool CaseSensitive = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;

  std::string GetCaption() const override { return "Remove pattern"; }
  // An expression that does not compile or runs away gives that item status 117 with
  // the engine's message; the item's other terms and the later items are still processed.
  void Apply(const TWorkList& items, bool testMode) override;
  void LoadFromStrings(const TKeyValueList& values) override;
  std::string GetMethodName() const override { return "removepattern"; }
  std::string GetSummary() const override { return Pattern; }
  void LoadFromJSON(const TJson& obj) override;
  TJson SaveToJSON() const override;
};

void RegisterRemovePatternMethods(TBatchMethodTable& table);

}  // namespace vant
