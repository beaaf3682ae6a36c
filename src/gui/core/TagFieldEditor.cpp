/*
 * Sorts a field's text into number or pattern and words the problems found in a pattern. The tag
 * check comes first, and the expression is compiled only when the tags pass.
 */
#include "gui/core/TagFieldEditor.h"

#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "platform/RegExpr.h"

namespace vant {

namespace {

constexpr std::string_view kEnginePrefix = "Regular expression error: ";
constexpr std::string_view kOffsetMarker = " at offset ";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

TFieldValue ClassifyFieldValue(std::string_view value, bool allowNumeric) {
  TFieldValue result;
  int64_t number = 0;
  // The range is checked on the 64-bit value, before the narrowing to int could change it.
  if (allowNumeric && TryParseTagInt(value, number) && number >= kNumericValueMin && number <= kNumericValueMax) {
    result.Numeric = true;
    result.Number = static_cast<int>(number);
    return result;
  }
  result.Pattern = std::string(value);
  return result;
}

std::string RegexErrorText(std::string_view engineMessage) {
  if (engineMessage.substr(0, kEnginePrefix.size()) != kEnginePrefix) return std::string(engineMessage);
  const std::string_view rest = engineMessage.substr(kEnginePrefix.size());
  // Searches from the end, because the message itself may contain the marker. "Regular expression
  // error: missing ) at offset 4" becomes "Error at 4: missing )".
  const size_t marker = rest.rfind(kOffsetMarker);
  if (marker == std::string_view::npos) return std::string(engineMessage);
  const std::string_view offset = rest.substr(marker + kOffsetMarker.size());
  // A message that ends right after the marker has no offset, fails here too and is kept whole.
  if (!AllDigits(offset)) return std::string(engineMessage);
  return "Error at " + std::string(offset) + ": " + std::string(rest.substr(0, marker));
}

std::string PatternStatus(std::string_view pattern, bool useRegex) {
  if (pattern.empty()) return {};
  const TTagSyntax syntax = useRegex ? TTagSyntax::RegularExpression : TTagSyntax::Text;
  const int code = ValidateTags(PrepareTags(pattern, syntax), syntax);
  if (code != kStatusOk) return "* " + GetStatusText(code);
  if (!useRegex) return {};
  try {
    TRegExpr expression(pattern, true);
    expression.Compile();
  } catch (const ERegExprError& e) {
    return " * " + RegexErrorText(e.what());
  }
  return {};
}

}  // namespace vant
