// MethodReplace: the Replace method, and the search-term rule that Remove pattern shares.
//
// A plain search text holds several terms separated by "/" or "\" (neither can be part
// of a file name); each term is replaced in turn, on the result of the previous one. A
// "*" anywhere in the text switches every term to wildcard replacement. With regular
// expressions on, the whole text is one expression and "\1" may stand for "$1" in the
// replacement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/methods/BatchMethod.h"

namespace vant {

// The terms of a prepared plain search text, split at every "/" and "\". Empty terms are
// kept (the caller skips them after expanding tags), so "a//b" gives a, "" and b.
std::vector<std::string> SplitSearchTerms(std::string_view prepared);

// The terms of a prepared search text under the rule above, each term's tags validated
// into `code`: with regular expressions the whole text is one term, else the text is
// split as SplitSearchTerms does and the terms are wildcard masks when it holds a "*".
struct TSearchTerms {
  std::vector<std::string> Terms;
  bool Wildcards = false;
  std::string Message;  // why a term failed its tag validation (ValidateSearchOption)
};
// `text` is the search text as typed; it is prepared here, as an expression's text when
// `regularExpressions` is on.
TSearchTerms PrepareSearchTerms(std::string_view text, bool regularExpressions, int& code);

class TBatchMethodReplace : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string Replace;
  std::string ReplaceWith;
  bool CaseSensitive = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;
  int32_t Occurrence = 0;  // 0: every occurrence; n: only the n-th

  // An expression that does not compile or runs away gives that item status 117 with
  // the engine's message; its name stays as it was and the next item is processed.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return Replace + ":" + ReplaceWith; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
