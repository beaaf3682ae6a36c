// MethodListReplace: a list of search texts, each with the replacement on the same line
// of a second list, applied in list order on the result of the previous pair.
//
// A plain search line that holds a "*" stands for several wildcard terms separated by
// "\"; each term takes the line's replacement. A "*" anywhere in the search list
// switches every line to wildcard replacement. A replacement list shorter than the
// search list counts the missing lines as empty.
#pragma once

#include <string>
#include <vector>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodListReplace : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::vector<std::string> ReplaceList;
  std::vector<std::string> ReplaceWithList;  // line k replaces search line k
  bool CaseSensitive = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;

  // A line whose expression does not compile or runs away gives the item status 117
  // with the engine's message; the following lines and items are still processed.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override;
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
