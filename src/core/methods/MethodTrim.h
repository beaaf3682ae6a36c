// MethodTrim: the two small text methods that hold no tags. Trim strips the characters
// of a set from the start, the end, both ends or everywhere in the working text (with
// InverseMatch, those not in the set); Swap exchanges the parts before and after the
// n-th occurrence of a separator.
//
// Trim compares the set and the text per code point (a set holding "é" never strips
// half of "à"); ignoring case compares the simple Unicode folding of both sides. Swap
// searches bytes, which is safe in UTF-8: a valid separator only matches whole
// characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"

namespace vant {

enum class TTrimLocation : uint8_t { StartAndEnd = 0, Start = 1, End = 2, All = 3 };

class TBatchMethodTrim : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  static constexpr std::string_view kDefaultCharacters = " .,_-";

  std::string Characters{kDefaultCharacters};  // an empty set after loading is the default
  TTrimLocation Location = TTrimLocation::StartAndEnd;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool CaseSensitive = false;
  bool InverseMatch = false;

  // Every item that passes the condition, whatever its status.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return {}; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }

  // The text trimmed by the method's options.
  std::string Trim(std::string_view text) const;
};

class TBatchMethodSwap : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  TApplyTo ApplyTo = TApplyTo::Name;
  std::string Separator;
  int32_t Occurrence = 1;  // which occurrence of the separator, 1 to 10

  // Nothing happens without a separator. Only items whose status is exactly 100 are
  // swapped; an occurrence below 1 becomes 1 (also in the stored option).
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return {}; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
  // An occurrence below 1 or above 10 loads as 1, from either form.
  void LoadFromStrings(const TKeyValueList& values) override;
  void LoadFromJSON(const TJson& obj) override;

  // The part after the Occurrence-th separator (searched from the left, case respected,
  // occurrences not overlapping), the separator, then the part before it; the text as it
  // is when it holds fewer separators.
  std::string SwapAt(std::string_view text) const;
};

}  // namespace vant
