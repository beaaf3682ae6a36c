/*
 * Replaces search terms in the working text and supplies the term splitting and preparation that
 * Remove pattern also calls. Apply prepares and validates both option texts once, then expands
 * them for each item and picks one of three replacement routes: expression, wildcard or plain.
 * Validation results of the replacement and the terms meet in one status code, which goes to
 * ApplyTextFrame with the frame.
 */
#include "core/methods/MethodReplace.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"

namespace vant {

std::vector<std::string> SplitSearchTerms(std::string_view prepared) {
  std::vector<std::string> terms;
  size_t start = 0;
  for (;;) {
    const size_t sep = prepared.find_first_of("/\\", start);
    // The last term has no separator after it, so it is added here; a text without separators,
    // even an empty one, still yields one term.
    if (sep == std::string_view::npos) {
      terms.emplace_back(prepared.substr(start));
      return terms;
    }
    terms.emplace_back(prepared.substr(start, sep - start));
    start = sep + 1;
  }
}

TSearchTerms PrepareSearchTerms(std::string_view text, bool regularExpressions, int& code) {
  TSearchTerms search;
  const TTagSyntax syntax = SearchSyntax(regularExpressions);
  const std::string prepared = PrepareTags(text, syntax);
  if (regularExpressions) {
    search.Terms.push_back(prepared);
  } else {
    search.Terms = SplitSearchTerms(prepared);
    search.Wildcards = prepared.find('*') != std::string::npos;
  }
  for (const auto& term : search.Terms) ValidateSearchOption(term, code, search.Message, syntax);
  return search;
}

void TBatchMethodReplace::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string with = PrepareOption(ReplaceWith, code);
  const TSearchTerms search = PrepareSearchTerms(Replace, RegularExpressions, code);
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);

  TRegExprCache expressions;
  // One buffer per text, because the expanded term and its replacement are references in use at
  // the same time; sharing a buffer could overwrite the first.
  std::string termBuffer, withBuffer, dollarBuffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false, search.Message};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    for (const auto& term : search.Terms) {
      const std::string& expanded = ExpandOption(term, at.Index, at.Item, termBuffer, syntax);
      // An empty term comes from "a//b" or from tags that expand to nothing.
      if (expanded.empty()) continue;
      const std::string& replacement = ExpandOption(with, at.Index, at.Item, withBuffer);
      if (RegularExpressions) {
        try {
          TRegExpr& re = expressions.Get(0, expanded, !CaseSensitive);
          text = ReplaceRegExprOccurrence(re, text, BackslashGroupsToDollar(replacement, dollarBuffer), true, Occurrence);
        } catch (const ERegExprError& e) {
          SetRegExprError(at.Item, e);
          return false;
        }
      } else if (search.Wildcards) {
        text = WildcardReplace(text, expanded, replacement, CaseSensitive);
      } else {
        // Occurrence is counted afresh for each term: "a/b" replaced by "x" with Occurrence 1
        // turns "abab" into "xbab" and then "xxab".
        text = ReplaceText(text, expanded, replacement, CaseSensitive, Occurrence);
      }
    }
    return true;
  });
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kReplaceOptions[] = {
    TextOption<&TBatchMethodReplace::Replace>("replace", {}, kExpressionText),
    TextOption<&TBatchMethodReplace::ReplaceWith>("replacewith"),
    BoolOption<&TBatchMethodReplace::CaseSensitive>("casesensitive"),
    RegularExpressionsOption<&TBatchMethodReplace::RegularExpressions>(),
    ApplyToOption<&TBatchMethodReplace::ApplyTo>(),
    IntOption<&TBatchMethodReplace::Occurrence>("occurrence"),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodReplace::kClass = {
    "replace", "TRenMethod_Replace", "Replace", NewMethod<TBatchMethodReplace>, kReplaceOptions};

}  // namespace vant
