#include "core/methods/MethodRemovePattern.h"

#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/items/TagParser.h"
#include "core/methods/MethodFrame.h"
#include "core/methods/MethodReplace.h"

namespace vant {

void TBatchMethodRemovePattern::Apply(const TWorkList& items, bool /*testMode*/) {
  const std::string pattern = PrepareTags(Pattern);
  int code = scOk;
  std::vector<std::string> terms;
  if (RegularExpressions) {
    terms.push_back(pattern);
  } else {
    terms = SplitSearchTerms(pattern);
  }
  for (const auto& term : terms) ValidateOption(term, code);
  const bool wildcards = !RegularExpressions && pattern.find('*') != std::string::npos;

  TRegExprCache expressions;
  std::string buffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    for (const auto& term : terms) {
      // The expression is expanded like every other option text: its tags were
      // validated above, and a tag left unexpanded would be matched as literal text.
      const std::string& expanded = ExpandOption(term, at.Index, at.Item, buffer);
      if (expanded.empty()) continue;
      if (RegularExpressions) {
        try {
          TRegExpr& re = expressions.Get(0, expanded, !CaseSensitive);
          text = re.Replace(text, "", false);
        } catch (const ERegExprError& e) {
          SetRegExprError(at.Item, e);
        }
      } else if (wildcards) {
        text = WildcardReplace(text, expanded, "", CaseSensitive);
      } else {
        text = ReplaceText(text, expanded, "", CaseSensitive, 0);
      }
    }
    return true;
  });
}

void TBatchMethodRemovePattern::LoadFromStrings(const TKeyValueList& values) {
  Pattern = values.Value("pattern");
  CaseSensitive = LegacyBool(values.Value("casesensitive"));
  RegularExpressions = LegacyBool(values.Value("regularexpressions"));
  ApplyTo = StrToApplyTo(values.Value("applyto"));
}

void TBatchMethodRemovePattern::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  Pattern = obj.value("pattern", std::string());
  CaseSensitive = obj.value("casesensitive", false);
  RegularExpressions = obj.value("regularexpressions", false);
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
}

TJson TBatchMethodRemovePattern::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["pattern"] = Pattern;
  obj["casesensitive"] = CaseSensitive;
  obj["regularexpressions"] = RegularExpressions;
  obj["applyto"] = ApplyToToStr(ApplyTo);
  return obj;
}

void RegisterRemovePatternMethods(TBatchMethodTable& table) {
  table.Register({"removepattern", "TRenMethod_RemovePattern", "Remove pattern",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodRemovePattern>()); }});
}

}  // namespace vant
