// MethodNewCase: changes the letter case of the new name: all of it, its first letter,
// the first letter of every word, every occurrence of a pattern (text or expression),
// or a run between two positions.
//
// Case work is per code point with the Unicode simple mapping (one code point to one
// code point), so every letter of any script changes and no mapping can leave invalid
// UTF-8 behind, even where the byte length changes. Letters whose upper case is two
// letters keep their form ("ß", the ligatures "ﬁ" "ﬂ"): a name never grows. The one
// rule that looks at neighbours is Greek: a capital sigma that ends a word lowers to
// "ς" ("ΣΟΦΟΣ" gives "σοφος"), judged in the whole working text, whichever part of it
// changes. A letter that starts a word in upper case takes its title case (the
// digraph "ǆ" becomes "ǅ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"

namespace vant {

enum class TNewCaseType : uint8_t { Lower = 0, Upper = 1, Inverse = 2 };
enum class TNewCaseLocation : uint8_t { All = 0, FirstLetter = 1, FirstLetterWord = 2, Pattern = 3, Position = 4 };

class TBatchMethodNewCase : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  TNewCaseType NewCaseType = TNewCaseType::Lower;
  TNewCaseLocation NewCaseLocation = TNewCaseLocation::All;
  TApplyTo ApplyTo = TApplyTo::Name;
  std::string Pattern;  // tags allowed; the pattern location only
  bool RegularExpressions = false;
  std::string PosStart;  // a number or a search text, used as stored; the position location only
  std::string PosCount;

  // An empty working text is left alone. Unbalanced tags in the pattern give 116 to
  // every item that passes the condition and still has a success status. An expression
  // that does not compile gives that item 117 with the engine's message.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return {}; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
  // The older single option "casetype" sets type and location: always in the legacy
  // form (empty counts as lowercase), in JSON when it is not empty, overriding
  // "newcasetype" and "newcaselocation". Throws "CaseType not recognized (%s)".
  void LoadFromStrings(const TKeyValueList& values) override;
  void LoadFromJSON(const TJson& obj) override;
  // The pattern keys only for the pattern location, the position keys only for the
  // position location.
  TJson SaveToJSON() const override;

  // The text in the method's case; `before` and `after` are the working text around it.
  std::string ChangeCase(std::string_view text, std::string_view before = {}, std::string_view after = {}) const;
  // The first character of a word in the method's case (title case for upper).
  std::string StartCase(std::string_view character, std::string_view before, std::string_view after) const;
  // Each code point at the start and after one of `separators` in the method's case.
  std::string WordCase(std::string_view text, std::string_view separators) const;
  // The run from PosStart of PosCount characters in the method's case; the text as it
  // is when either gives a value below 1.
  std::string PositionCase(std::string_view text) const;

 private:
  void SetCaseType(std::string_view caseType);
};

}  // namespace vant
