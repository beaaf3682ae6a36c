/*
 * Decides whether an item passes a method's filter, and converts the filter's settings to and from
 * JSON. Two values are derived from the pattern: a folded copy for the plain tests and a compiled
 * expression, which the setters drop and Matches builds again on demand. Matches picks one text of
 * the item by Field, tests it by the match type and lets NotMatching turn the result round.
 * Loading runs through the same setters, so the derived values follow the loaded pattern.
 */
#include "core/methods/MethodCondition.h"

#include <fmt/format.h>

#include "core/items/list/RenInfo.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/RegExpr.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The place of a text in these two tables is the number of its enumerator, because the converters
// cast between index and enum: "newext" at index 3 is TConditionField::NewExt. Change table and
// enum together.
constexpr std::string_view kFieldTexts[] = {"name", "newname", "ext", "newext", "path"};
constexpr std::string_view kMatchTexts[] = {"contains", "startswith", "endswith", "equals", "regex"};

// An extension without its dot, cut to 255 characters as a name's extension can be.
std::string ExtNoDot(std::string_view ext) { return ext.empty() ? std::string() : utf8::Copy(ext, 1, 255); }

}  // namespace

TConditionField StrToConditionField(std::string_view text) {
  std::string lower = utf8::LowerAscii(text);
  // LoadFromJSON passes "" for a missing key, so an empty text has to give the default and not the
  // error below.
  if (lower.empty()) return TConditionField::Name;
  for (size_t i = 0; i < std::size(kFieldTexts); ++i)
    if (kFieldTexts[i] == lower) return static_cast<TConditionField>(i);
  throw EVantError(fmt::format("Unknown ConditionField ({})", lower));
}

std::string ConditionFieldToStr(TConditionField value) {
  auto i = static_cast<size_t>(value);
  // A cast can put a number into the enum that has no text; the test keeps the index inside the
  // table.
  if (i >= std::size(kFieldTexts)) throw EVantError(fmt::format("Unknown ConditionField ({})", i));
  return std::string(kFieldTexts[i]);
}

TConditionMatchType StrToConditionMatchType(std::string_view text) {
  std::string lower = utf8::LowerAscii(text);
  if (lower.empty()) return TConditionMatchType::Contains;
  for (size_t i = 0; i < std::size(kMatchTexts); ++i)
    if (kMatchTexts[i] == lower) return static_cast<TConditionMatchType>(i);
  throw EVantError(fmt::format("Unknown ConditionMatchType ({})", lower));
}

std::string ConditionMatchTypeToStr(TConditionMatchType value) {
  auto i = static_cast<size_t>(value);
  if (i >= std::size(kMatchTexts)) throw EVantError(fmt::format("Unknown ConditionMatchType ({})", i));
  return std::string(kMatchTexts[i]);
}

TBatchMethodCondition::TBatchMethodCondition() = default;
TBatchMethodCondition::~TBatchMethodCondition() = default;

void TBatchMethodCondition::SetActive(bool value) {
  active_ = value;
  CompileRegEx();
}

void TBatchMethodCondition::SetPattern(std::string value) {
  pattern_ = std::move(value);
  foldedPattern_ = utf8::Fold(pattern_);
  CompileRegEx();
}

void TBatchMethodCondition::SetMatchType(TConditionMatchType value) {
  matchType_ = value;
  CompileRegEx();
}

// Matches compiles only when regEx_ is null, so without this reset it would go on using the
// expression of the former pattern.
void TBatchMethodCondition::CompileRegEx() { regEx_.reset(); }

bool TBatchMethodCondition::Matches(const TRenInfo& item) const {
  // An empty text is contained in every value, so without this exit NotMatching would turn an
  // empty pattern into a filter that rejects all items.
  if (!active_ || pattern_.empty()) return true;
  std::string value;
  switch (Field) {
    case TConditionField::Name: value = item.Name; break;
    case TConditionField::NewName: value = item.NewName; break;
    // Tested without the dot, so the pattern "jpg" with Equals matches the extension ".jpg".
    case TConditionField::Ext: value = ExtNoDot(item.Ext); break;
    case TConditionField::NewExt: value = ExtNoDot(item.GetNewExt()); break;
    case TConditionField::Path: value = item.Path; break;
    default: return true;
  }
  bool result;
  switch (matchType_) {
    case TConditionMatchType::Contains:
      // Both sides are folded: "IMG" is kept as "img" and is found in "Img_01", folded to
      // "img_01".
      result = utf8::Fold(value).find(foldedPattern_) != std::string::npos;
      break;
    case TConditionMatchType::StartsWith:
      result = utf8::Fold(value).starts_with(foldedPattern_);
      break;
    case TConditionMatchType::EndsWith:
      result = utf8::Fold(value).ends_with(foldedPattern_);
      break;
    case TConditionMatchType::Equals:
      result = utf8::EqualsIgnoreAsciiCase(value, pattern_);
      break;
    case TConditionMatchType::Regex:
      // This fills a mutable member from a const method without a lock, so one condition must not
      // be asked from two threads at once. If the constructor throws, regEx_ stays null and the
      // next call tries again.
      if (!regEx_) regEx_ = std::make_unique<TRegExpr>(pattern_, /*caseInsensitive=*/true);
      result = regEx_->Exec(value);
      break;
    default:
      return true;
  }
  return NotMatching ? !result : result;
}

void TBatchMethodCondition::LoadFromJSON(const nlohmann::ordered_json& obj) {
  SetPattern(obj.value("pattern", std::string()));
  Field = StrToConditionField(obj.value("field", std::string()));
  SetMatchType(StrToConditionMatchType(obj.value("match", std::string())));
  NotMatching = obj.value("notmatching", false);
  SetActive(obj.value("active", false));
}

nlohmann::ordered_json TBatchMethodCondition::SaveToJSON() const {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  // ordered_json keeps keys in the order of their first assignment, so moving these lines changes
  // the stored text.
  obj["pattern"] = pattern_;
  obj["field"] = ConditionFieldToStr(Field);
  obj["match"] = ConditionMatchTypeToStr(matchType_);
  obj["notmatching"] = NotMatching;
  obj["active"] = active_;
  return obj;
}

}  // namespace vant
