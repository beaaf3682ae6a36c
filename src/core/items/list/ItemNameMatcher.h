// ItemNameMatcher: whether an item's file name matches a pattern, as marking and
// removing by pattern decide it.
//
// A regular expression matches anywhere in the name, case-sensitively. Otherwise the
// pattern is a wildcard mask over the whole name, compared without regard to case; a
// mask without "*" stands for "*mask*", and a name without "." is compared with one
// appended (so "README" is "README." and "*." finds names without an extension).
#pragma once

#include <string>
#include <string_view>

#include "platform/RegExpr.h"

namespace vant {

class TRenInfo;

class TItemNameMatcher {
 public:
  // A regular expression that does not compile raises ERegExprError.
  TItemNameMatcher(std::string_view pattern, bool useRegex);

  // Not const: the expression keeps its match data.
  bool Matches(const TRenInfo& item);

 private:
  bool useRegex_;
  TRegExpr regex_;
  std::string wildcard_;
};

}  // namespace vant
