// MethodCondition: the per-method item filter. A method that honours it rewrites only
// the items for which Matches is true.
//
// The pattern is folded once when it is set, not once per item, and a regular expression
// is compiled on its first use, so an invalid expression surfaces from Matches (the run
// ends with the engine's message) rather than from loading a method list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vant {

class TRenInfo;
class TRegExpr;

// Which value of the item the condition tests. Order fixed; stored by identifier.
enum class TConditionField : uint8_t { Name = 0, NewName = 1, Ext = 2, NewExt = 3, Path = 4 };
// How it is tested. Order fixed; stored by identifier.
enum class TConditionMatchType : uint8_t { Contains = 0, StartsWith = 1, EndsWith = 2, Equals = 3, Regex = 4 };

// Lower-cases (ASCII) first; "" gives Name; unknown: "Unknown ConditionField (%s)".
TConditionField StrToConditionField(std::string_view text);
std::string ConditionFieldToStr(TConditionField value);  // "Unknown ConditionField (%d)"
// "" gives Contains; unknown: "Unknown ConditionMatchType (%s)".
TConditionMatchType StrToConditionMatchType(std::string_view text);
std::string ConditionMatchTypeToStr(TConditionMatchType value);  // "Unknown ConditionMatchType (%d)"

class TBatchMethodCondition {
 public:
  TBatchMethodCondition();
  ~TBatchMethodCondition();
  TBatchMethodCondition(const TBatchMethodCondition&) = delete;
  TBatchMethodCondition& operator=(const TBatchMethodCondition&) = delete;

  // Plain fields: changing them needs no recompilation.
  TConditionField Field = TConditionField::Name;
  bool NotMatching = false;

  bool Active() const { return active_; }
  const std::string& Pattern() const { return pattern_; }
  TConditionMatchType MatchType() const { return matchType_; }
  void SetActive(bool value);
  void SetPattern(std::string value);
  void SetMatchType(TConditionMatchType value);

  // True when the item passes. An inactive condition or an empty pattern lets every item
  // through (NotMatching then plays no part).
  // Throws EVantError with the engine's message when a regular expression is invalid.
  bool Matches(const TRenInfo& item) const;

  // Reads "pattern", "field", "match", "notmatching", "active" (missing keys give the
  // defaults). Throws on unknown field or match identifiers.
  void LoadFromJSON(const nlohmann::ordered_json& obj);
  // Keys in the order "pattern", "field", "match", "notmatching", "active".
  nlohmann::ordered_json SaveToJSON() const;

 private:
  // Drops the compiled expression; Matches compiles it again when the condition is an
  // active regular-expression test.
  void CompileRegEx();

  bool active_ = false;
  std::string pattern_;
  std::string foldedPattern_;  // full Unicode fold of pattern_
  TConditionMatchType matchType_ = TConditionMatchType::Contains;
  mutable std::unique_ptr<TRegExpr> regEx_;
};

}  // namespace vant
