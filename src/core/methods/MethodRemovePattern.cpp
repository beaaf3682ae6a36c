/*
 * Deletes search terms from the working text by replacing every match with nothing. Apply prepares
 * the terms once per run through PrepareSearchTerms, shared with the Replace method, and
 * ApplyTextFrame then calls the lambda with a text and its item. Tags are expanded per item, so
 * the same term can search for something different in each name.
 */
#include "core/methods/MethodRemovePattern.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/TextFrame.h"

namespace vant {

void TBatchMethodRemovePattern::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const TSearchTerms search = PrepareSearchTerms(Pattern, RegularExpressions, code);
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);

  TRegExprCache expressions;
  std::string buffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false, search.Message};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    // Order matters, since each term works on what the previous one left: "b/ac" turns "abc" into
    // "ac" and then into nothing, while "ac/b" stops at "ac".
    for (const auto& term : search.Terms) {
      // The expression is expanded like every other option text: its tags were
      // validated above, and a tag left unexpanded would be matched as literal text.
      const std::string& expanded = ExpandOption(term, at.Index, at.Item, buffer, syntax);
      if (expanded.empty()) continue;
      if (RegularExpressions) {
        try {
          TRegExpr& re = expressions.Get(0, expanded, !CaseSensitive);
          text = re.Replace(text, "", false);
        } catch (const ERegExprError& e) {
          // The assignment to text happens only once Replace has returned, so a throwing
          // expression leaves the text as it came in.
          SetRegExprError(at.Item, e);
        }
      } else if (search.Wildcards) {
        text = WildcardReplace(text, expanded, "", CaseSensitive);
      } else {
        text = ReplaceText(text, expanded, "", CaseSensitive, 0);
      }
    }
    return true;
  });
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kRemovePatternOptions[] = {
    TextOption<&TBatchMethodRemovePattern::Pattern>("pattern", {}, kExpressionText),
    BoolOption<&TBatchMethodRemovePattern::CaseSensitive>("casesensitive"),
    RegularExpressionsOption<&TBatchMethodRemovePattern::RegularExpressions>(),
    ApplyToOption<&TBatchMethodRemovePattern::ApplyTo>(),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodRemovePattern::kClass = {
    "removepattern", "TRenMethod_RemovePattern", "Remove pattern", NewMethod<TBatchMethodRemovePattern>,
    kRemovePatternOptions};

}  // namespace vant
