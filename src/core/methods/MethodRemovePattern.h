// MethodRemovePattern: removes search terms from the new name. The terms follow the
// Replace method's rule (plain terms split at "/" and "\", "*" wildcards, or one
// regular expression).
#pragma once

#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodRemovePattern : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string Pattern;
  bool CaseSensitive = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;

  // An expression that does not compile or runs away gives that item status 117 with
  // the engine's message; the item's other terms and the later items are still processed.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return Pattern; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
