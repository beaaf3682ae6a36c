/*
 * Compiles a mask once into a flat token list, then walks that list and the name side by side, one
 * code point at a time. Set tokens carry no ranges of their own: they point at a slice of the
 * shared ranges_. Mask and name are both decoded with DecodeUnit, so an invalid byte in a mask
 * matches that same byte in a name. A malformed mask is recorded in valid_, which Matches checks
 * before anything else. Mask lists are split at ";" and tried in order.
 */
#include "platform/WildcardMask.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace vant {

namespace {

inline char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
inline char32_t UpperAscii(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

TWildcardMask::TWildcardMask(std::string_view mask) : text_(mask) {
  size_t pos = 0;
  while (pos < mask.size()) {
    char32_t c = utf8::DecodeUnit(mask, pos);
    TToken t;
    if (c == '*') {
      // Consecutive stars are one star.
      if (!tokens_.empty() && tokens_.back().Kind == TKind::AnyRun) continue;
      t.Kind = TKind::AnyRun;
    } else if (c == '?') {
      t.Kind = TKind::AnyChar;
    } else if (c == '[') {
      t.Kind = TKind::Set;
      t.RangeBegin = ranges_.size();
      if (pos < mask.size() && mask[pos] == '!') {
        t.Negated = true;
        ++pos;
      }
      // A "]" straight after the opening closes the set at once, so "[]" has no ranges and matches
      // nothing, while "[!]" matches any one character.
      bool closed = false;
      while (pos < mask.size()) {
        char32_t lo = utf8::DecodeUnit(mask, pos);
        if (lo == ']') {
          closed = true;
          break;
        }
        char32_t hi = lo;
        // "a-z" is a range; a "-" before the closing "]" is a plain character.
        if (pos + 1 < mask.size() && mask[pos] == '-' && mask[pos + 1] != ']') {
          ++pos;
          hi = utf8::DecodeUnit(mask, pos);
        }
        // A single character is stored as a range from itself to itself: "[a-c_]" gives (a, c) and
        // (_, _). Bounds keep their case, as MatchOne tries both cases. A reversed range such as
        // "z-a" is kept but contains nothing.
        ranges_.emplace_back(lo, hi);
      }
      if (!closed) {
        valid_ = false;
        tokens_.clear();
        ranges_.clear();
        return;
      }
      t.RangeCount = ranges_.size() - t.RangeBegin;
    } else {
      t.Char = FoldAscii(c);
    }
    tokens_.push_back(t);
  }
  const auto anyRun = [&](size_t i) { return tokens_[i].Kind == TKind::AnyRun; };
  anyName_ = tokens_.size() == 1 && anyRun(0);
  if (tokens_.size() == 3 && anyRun(0) && anyRun(2) && tokens_[1].Kind == TKind::Literal) {
    const char32_t c = tokens_[1].Char;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Letters are left out because the byte search in Matches is case-sensitive. A NUL character
    // leaves holds_ at 0, which means "no short way", so such a mask takes the general loop.
    if (c < 0x80 && !letter) holds_ = static_cast<char>(c);
  }
}

bool TWildcardMask::MatchOne(const TToken& t, char32_t c) const {
  switch (t.Kind) {
    case TKind::Literal:
      return FoldAscii(c) == t.Char;
    case TKind::AnyChar:
      return true;
    case TKind::Set: {
      // Trying both cases lets "[A-F]" accept "c": its upper form, 67, lies in 65 to 70. Negation
      // is applied after that, so "[!a]" refuses "A" too.
      const char32_t lower = FoldAscii(c);
      const char32_t upper = UpperAscii(c);
      bool in = false;
      for (size_t i = t.RangeBegin; i < t.RangeBegin + t.RangeCount && !in; ++i) {
        const auto& [lo, hi] = ranges_[i];
        in = (c >= lo && c <= hi) || (lower >= lo && lower <= hi) || (upper >= lo && upper <= hi);
      }
      return in != t.Negated;
    }
    case TKind::AnyRun:
      break;
  }
  return false;
}

// After the short ways this is a greedy match with one retry point. For "*ab" on "aab" the star
// first takes nothing, "a" matches, then "b" fails on the second "a"; the star takes one character
// and "ab" matches the rest.
bool TWildcardMask::Matches(std::string_view name) const {
  if (!valid_) return false;
  if (anyName_) return true;
  if (holds_ != 0) return name.find(holds_) != std::string_view::npos;
  const size_t count = tokens_.size();
  size_t p = 0;
  size_t s = 0;
  // The token after the last "*" and the name position that "*" currently swallows
  // up to; on a mismatch the star takes one more character.
  size_t starP = SIZE_MAX;
  size_t starS = 0;
  while (s < name.size()) {
    if (p < count && tokens_[p].Kind == TKind::AnyRun) {
      starP = ++p;
      starS = s;
      continue;
    }
    if (p < count) {
      size_t next = s;
      char32_t c = utf8::DecodeUnit(name, next);
      if (MatchOne(tokens_[p], c)) {
        ++p;
        s = next;
        continue;
      }
    }
    if (starP == SIZE_MAX) return false;
    // starS never passes s, so there is a code point left to decode here. Stepping by a whole code
    // point keeps the retry from starting inside a sequence.
    utf8::DecodeUnit(name, starS);
    p = starP;
    s = starS;
  }
  while (p < count && tokens_[p].Kind == TKind::AnyRun) ++p;
  // Tokens left over besides stars mean the name ended too early: "a?" does not match "a". An
  // empty mask matches only an empty name.
  return p == count;
}

bool MatchesMask(std::string_view name, std::string_view mask) { return TWildcardMask(mask).Matches(name); }

bool IsValidMask(std::string_view mask) { return TWildcardMask(mask).IsValid(); }

std::vector<std::string> SplitMasks(std::string_view masks) {
  std::vector<std::string> out;
  size_t start = 0;
  // The bound is inclusive, yet it ends: once the last piece reaches masks.size(), start becomes
  // one more than that.
  while (start <= masks.size()) {
    size_t end = masks.find(';', start);
    if (end == std::string_view::npos) end = masks.size();
    if (end > start) out.emplace_back(masks.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TMaskList::TMaskList(std::string_view masks) : TMaskList(SplitMasks(masks)) {}

TMaskList::TMaskList(const std::vector<std::string>& masks) {
  masks_.reserve(masks.size());
  // Invalid masks keep their place in the list, so the index from Match still refers to the list
  // as given.
  for (const auto& m : masks) masks_.emplace_back(m);
}

int TMaskList::Match(std::string_view name) const {
  for (size_t i = 0; i < masks_.size(); ++i) {
    if (masks_[i].Matches(name)) return static_cast<int>(i);
  }
  return -1;
}

bool TMaskList::IsValid() const {
  for (const auto& m : masks_) {
    if (!m.IsValid()) return false;
  }
  return true;
}

}  // namespace vant
