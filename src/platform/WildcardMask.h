// WildcardMask: the one matcher for file masks such as "*.jpg" or "IMG_[0-9]???.*".
//
// A mask matches a whole name. "*" matches any run of characters (also none), "?"
// exactly one character (a code point; an invalid byte counts as one), "[...]" one
// character of a set of characters and ranges ("[a-z0-9_]"), "[!...]" one character
// outside the set. There is no escape character: "[" can be matched only inside a set
// ("[[]"), and "]" closes the first set it meets. Letter case is ignored for A to Z
// only. A mask with an unclosed "[" is invalid and matches nothing.
//
// The mask is parsed once; matching allocates nothing and runs in O(name x mask) at
// worst (one backtracking point, the last "*").
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vant {

class TWildcardMask {
 public:
  TWildcardMask() = default;
  explicit TWildcardMask(std::string_view mask);

  bool IsValid() const { return valid_; }
  const std::string& Text() const { return text_; }
  bool Matches(std::string_view name) const;

 private:
  enum class TKind { Literal, AnyChar, AnyRun, Set };
  struct TToken {
    TKind Kind = TKind::Literal;
    char32_t Char = 0;         // Literal, folded to lower case when A to Z
    bool Negated = false;      // Set
    size_t RangeBegin = 0;     // Set: index into ranges_
    size_t RangeCount = 0;
  };

  bool MatchOne(const TToken& t, char32_t c) const;

  std::string text_;
  bool valid_ = true;
  // The default masks "*" and "*.*", asked of every name a folder scan lists, take a
  // short way: any name, or any name that holds this character (an ASCII character
  // other than a letter, which no longer sequence holds as a byte).
  bool anyName_ = false;
  char holds_ = 0;
  std::vector<TToken> tokens_;
  std::vector<std::pair<char32_t, char32_t>> ranges_;
};

// One-shot helpers; for many names build a TWildcardMask once instead.
bool MatchesMask(std::string_view name, std::string_view mask);
bool IsValidMask(std::string_view mask);

// Splits a ";"-separated list of masks as the user typed it. Blanks are kept (a mask
// may begin or end with a blank); empty pieces are dropped.
std::vector<std::string> SplitMasks(std::string_view masks);

// A list of masks tried in order.
class TMaskList {
 public:
  TMaskList() = default;
  explicit TMaskList(std::string_view masks);  // ";"-separated, see SplitMasks
  explicit TMaskList(const std::vector<std::string>& masks);

  // Index of the first mask that matches the name, or -1.
  int Match(std::string_view name) const;
  bool Matches(std::string_view name) const { return Match(name) >= 0; }
  // True when every mask is valid (an empty list is valid).
  bool IsValid() const;
  size_t Count() const { return masks_.size(); }
  const TWildcardMask& operator[](size_t i) const { return masks_[i]; }

 private:
  std::vector<TWildcardMask> masks_;
};

}  // namespace vant
