#include "core/methods/MethodReplace.h"

#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/items/TagParser.h"
#include "core/methods/MethodFrame.h"

namespace vant {

std::vector<std::string> SplitSearchTerms(std::string_view prepared) {
  std::vector<std::string> terms;
  size_t start = 0;
  for (;;) {
    const size_t sep = prepared.find_first_of("/\\", start);
    if (sep == std::string_view::npos) {
      terms.emplace_back(prepared.substr(start));
      return terms;
    }
    terms.emplace_back(prepared.substr(start, sep - start));
    start = sep + 1;
  }
}

void TBatchMethodReplace::Apply(const TWorkList& items, bool /*testMode*/) {
  const std::string search = PrepareTags(Replace);
  int code = scOk;
  const std::string with = PrepareOption(ReplaceWith, code);

  std::vector<std::string> terms;
  if (RegularExpressions) {
    terms.push_back(search);
  } else {
    terms = SplitSearchTerms(search);
  }
  for (const auto& term : terms) ValidateOption(term, code);
  const bool wildcards = !RegularExpressions && search.find('*') != std::string::npos;

  TRegExprCache expressions;
  std::string termBuffer, withBuffer, dollarBuffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    for (const auto& term : terms) {
      const std::string& expanded = ExpandOption(term, at.Index, at.Item, termBuffer);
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
      } else if (wildcards) {
        text = WildcardReplace(text, expanded, replacement, CaseSensitive);
      } else {
        text = ReplaceText(text, expanded, replacement, CaseSensitive, Occurrence);
      }
    }
    return true;
  });
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kReplaceOptions[] = {
    TextOption<&TBatchMethodReplace::Replace>("replace"),
    TextOption<&TBatchMethodReplace::ReplaceWith>("replacewith"),
    BoolOption<&TBatchMethodReplace::CaseSensitive>("casesensitive"),
    BoolOption<&TBatchMethodReplace::RegularExpressions>("regularexpressions"),
    ApplyToOption<&TBatchMethodReplace::ApplyTo>(),
    IntOption<&TBatchMethodReplace::Occurrence>("occurrence"),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodReplace::kClass = {
    "replace", "TRenMethod_Replace", "Replace", NewMethod<TBatchMethodReplace>, kReplaceOptions};

}  // namespace vant
