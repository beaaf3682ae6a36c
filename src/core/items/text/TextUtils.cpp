// Positions, natural order and text replacement. Numbers, durations, GPS texts and the
// small converters are in TextUtilsNumbers.cpp.
#include "core/items/text/TextUtils.h"

#include <algorithm>
#include <limits>

#include "core/items/tags/TagParser.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::int64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// A number option. Positions beyond any name behave alike, so a huge number saturates
// instead of overflowing the arithmetic that follows.
std::int64_t OptionNumber(std::string_view option) {
  std::int64_t v = 0;
  for (char c : option) {
    v = v * 10 + (c - '0');
    if (v > kMaxNumber) return kMaxNumber;
  }
  return v;
}

// Index of the first occurrence of `needle` in `hay` at or after `from`, or npos.
size_t FindUnits(const std::u32string& hay, const std::u32string& needle, size_t from) {
  if (needle.empty() || from > hay.size()) return std::u32string::npos;
  return hay.find(needle, from);
}

// Byte offset of the first occurrence of `search` in `text` at or after byte `from`,
// or npos. `search` must not be empty.
struct TMatchFinder {
  TMatchFinder(std::string_view text, std::string_view search, bool caseSensitive)
      : text_(text), search_(search), caseSensitive_(caseSensitive) {
    if (!caseSensitive_) {
      hay_ = utf8::ToCodePoints(text, true);
      needle_ = utf8::ToCodePoints(search, true).Chars;
    }
  }

  // Finds the next occurrence starting at or after byte `from` (a character boundary).
  // Returns false when there is none; else sets [begin, end) in bytes of the text.
  bool Find(size_t from, size_t& begin, size_t& end) {
    if (caseSensitive_) {
      size_t at = text_.find(search_, from);
      if (at == std::string_view::npos) return false;
      begin = at;
      end = at + search_.size();
      return true;
    }
    auto it = std::lower_bound(hay_.Offsets.begin(), hay_.Offsets.end() - 1, from);
    size_t idx = FindUnits(hay_.Chars, needle_, static_cast<size_t>(it - hay_.Offsets.begin()));
    if (idx == std::u32string::npos) return false;
    begin = hay_.Offsets[idx];
    end = hay_.Offsets[idx + needle_.size()];
    return true;
  }

 private:
  std::string_view text_;
  std::string_view search_;
  bool caseSensitive_;
  utf8::TCodePoints hay_;
  std::u32string needle_;
};

// Reused across calls: the position options of one method hold the same expression
// for every item, and compiling it per item would dominate the preview.
TRegExpr& PositionRegExpr(std::string_view expression) {
  thread_local TRegExpr re;
  re.SetCaseInsensitive(true);
  re.SetExpression(expression);
  return re;
}

// Compares with A to Z folded and every other byte by value; a prefix comes first.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(utf8::LowerAsciiChar(a[i]));
    unsigned char y = static_cast<unsigned char>(utf8::LowerAsciiChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t FirstDigit(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsDigit(s[i])) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// ---- Position options ----------------------------------------------------------------

bool IsNumeric(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), IsDigit);
}

std::string_view StripQuotes(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::int64_t EvaluatePosition(std::string_view text, std::string_view option, int index, std::int64_t start,
                              TRenInfo& item, bool lengthMode, bool backwards, bool regex) {
  std::string expanded;
  if (!IsNumeric(option)) {
    expanded = ReplaceTags(option, index, item, regex ? TTagSyntax::RegularExpression : TTagSyntax::Text);
    // Quoted so that an expanded number is searched as text; a text the user quoted
    // already keeps its own quotes ("'2'" searches for the digit 2).
    if (StripQuotes(expanded).size() + 2 != expanded.size()) expanded = "\"" + expanded + "\"";
    option = expanded;
  }
  if (regex) return FindRegExprPosition(text, option, start, lengthMode);
  if (backwards) {
    start = static_cast<std::int64_t>(utf8::Length(text)) - start + 1;
    return FindTextPositionBackwards(text, option, start, lengthMode);
  }
  return FindTextPosition(text, option, start, lengthMode);
}

std::int64_t FindTextPosition(std::string_view text, std::string_view option, std::int64_t start,
                              bool lengthMode) {
  if (start < 1) start = 1;
  if (IsNumeric(option)) {
    std::int64_t n = OptionNumber(option);
    return lengthMode ? n : n + start - 1;
  }
  std::string_view search = StripQuotes(option);
  if (search.empty()) return 0;
  utf8::TCodePoints hay = utf8::ToCodePoints(text, true);
  std::u32string needle = utf8::ToCodePoints(search, true).Chars;
  if (start - 1 > static_cast<std::int64_t>(hay.Chars.size())) return 0;
  size_t idx = FindUnits(hay.Chars, needle, static_cast<size_t>(start - 1));
  if (idx == std::u32string::npos) return 0;
  const std::int64_t found = static_cast<std::int64_t>(idx) + 1;
  return lengthMode ? found - start : found + static_cast<std::int64_t>(needle.size());
}

std::int64_t FindTextPositionBackwards(std::string_view text, std::string_view option, std::int64_t from,
                                       bool lengthMode) {
  if (IsNumeric(option)) {
    std::int64_t n = OptionNumber(option);
    return lengthMode ? n : from - n + 1;
  }
  std::string_view search = StripQuotes(option);
  std::int64_t first = 0;
  if (!search.empty()) {
    utf8::TCodePoints hay = utf8::ToCodePoints(text, false);
    std::u32string needle = utf8::ToCodePoints(search, false).Chars;
    const std::int64_t len = static_cast<std::int64_t>(needle.size());
    // The occurrence must end at or before `from`: it starts at index from - len at most.
    std::int64_t lastStart = std::min(from, static_cast<std::int64_t>(hay.Chars.size())) - len;
    if (lastStart >= 0) {
      size_t idx = hay.Chars.rfind(needle, static_cast<size_t>(lastStart));
      if (idx != std::u32string::npos) first = static_cast<std::int64_t>(idx) + 1;
    }
  }
  if (!lengthMode) return first;
  return first > 0 ? from - first - 1 : from - 1;
}

std::int64_t FindRegExprPosition(std::string_view text, std::string_view option, std::int64_t start,
                                 bool lengthMode) {
  if (IsNumeric(option)) return FindTextPosition(text, option, start, lengthMode);
  if (start < 1) start = 1;
  std::string_view expression = StripQuotes(option);
  if (expression.empty()) return 0;
  // The engine reports byte offsets; in UTF mode every match starts and ends on a
  // character boundary, so counting the characters before them is exact.
  std::string_view part;
  if (start - 1 < static_cast<std::int64_t>(text.size()))
    part = text.substr(utf8::ByteOffset(text, static_cast<size_t>(start - 1)));
  TRegExpr& re = PositionRegExpr(expression);
  if (!re.Exec(part)) return 0;
  const size_t at = re.MatchPos();
  if (lengthMode) return static_cast<std::int64_t>(utf8::CharIndex(part, at));
  return static_cast<std::int64_t>(utf8::CharIndex(part, at + re.MatchLen())) + 1;
}

// ---- Natural order ----------------------------------------------------------------------

int NaturalCompare(std::string_view a, std::string_view b) {
  // Equal numbers continue with the rests; a loop instead of recursion keeps long
  // texts of many numbers off the stack.
  for (;;) {
    const size_t da = FirstDigit(a);
    const size_t db = FirstDigit(b);
    if (da == std::string_view::npos || db == std::string_view::npos || da != db ||
        a.substr(0, da) != b.substr(0, db)) {
      return CompareFolded(a, b);
    }
    size_t ea = da;
    while (ea < a.size() && IsDigit(a[ea])) ++ea;
    size_t eb = db;
    while (eb < b.size() && IsDigit(b[eb])) ++eb;
    if (ea - da >= 20 || eb - db >= 20) return CompareFolded(a, b);
    std::uint64_t na = 0;
    for (size_t i = da; i < ea; ++i) na = na * 10 + static_cast<std::uint64_t>(a[i] - '0');
    std::uint64_t nb = 0;
    for (size_t i = db; i < eb; ++i) nb = nb * 10 + static_cast<std::uint64_t>(b[i] - '0');
    if (na != nb) return na < nb ? -1 : 1;
    a.remove_prefix(ea);
    b.remove_prefix(eb);
  }
}

int NaturalSortCompare(const std::string& a, const std::string& b) { return NaturalCompare(a, b); }

void NaturalSort(std::vector<std::string>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
}

// ---- Replacement --------------------------------------------------------------------------

std::string WildcardReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                            bool caseSensitive) {
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return std::string(text);
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  size_t spanBegin = 0;
  size_t headEnd = 0;
  if (!head.empty()) {
    TMatchFinder finder(text, head, caseSensitive);
    if (!finder.Find(0, spanBegin, headEnd)) return std::string(text);
  }
  size_t spanEnd = text.size();
  if (!tail.empty()) {
    TMatchFinder finder(text, tail, caseSensitive);
    size_t tailBegin = 0;
    if (!finder.Find(headEnd, tailBegin, spanEnd)) return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + replacement.size());
  out.append(text.substr(0, spanBegin));
  out.append(replacement);
  out.append(text.substr(spanEnd));
  return out;
}

namespace {

// ReplaceText with `put(out, begin, end)` appending the replacement of each occurrence.
template <typename Put>
std::string ReplaceOccurrences(std::string_view text, std::string_view search, bool caseSensitive, int occurrence,
                               Put put) {
  if (search.empty() || occurrence < 0) return std::string(text);
  TMatchFinder finder(text, search, caseSensitive);
  std::string out;
  size_t last = 0;
  size_t from = 0;
  int seen = 0;
  size_t begin = 0;
  size_t end = 0;
  while (finder.Find(from, begin, end)) {
    ++seen;
    from = end;
    if (occurrence != 0 && seen != occurrence) continue;
    out.append(text.substr(last, begin - last));
    put(out, begin, end);
    last = end;
    if (occurrence != 0) break;
  }
  out.append(text.substr(last));
  return out;
}

}  // namespace

std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        bool caseSensitive, int occurrence) {
  return ReplaceOccurrences(text, search, caseSensitive, occurrence,
                            [replacement](std::string& out, size_t, size_t) { out.append(replacement); });
}

std::string ReplaceTextBy(std::string_view text, std::string_view search, bool caseSensitive, int occurrence,
                          const std::function<std::string(size_t begin, size_t end)>& replacement) {
  return ReplaceOccurrences(
      text, search, caseSensitive, occurrence,
      [&replacement](std::string& out, size_t begin, size_t end) { out += replacement(begin, end); });
}

size_t PosChar(char c, std::string_view s, size_t start) {
  if (start < 1 || start > s.size()) return 0;
  size_t at = s.find(c, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t PosCharIgnoreCase(char c, std::string_view s, size_t start) {
  if (start < 1) return 0;
  const char lc = utf8::LowerAsciiChar(c);
  for (size_t i = start - 1; i < s.size(); ++i) {
    if (utf8::LowerAsciiChar(s[i]) == lc) return i + 1;
  }
  return 0;
}

size_t PosText(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start < 1 || start > s.size()) return 0;
  size_t at = s.find(sub, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t PosTextIgnoreCase(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start < 1 || start > s.size() || sub.size() > s.size()) return 0;
  auto eq = [](char x, char y) { return utf8::LowerAsciiChar(x) == utf8::LowerAsciiChar(y); };
  auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(start - 1), s.end(), sub.begin(), sub.end(), eq);
  return it == s.end() ? 0 : static_cast<size_t>(it - s.begin()) + 1;
}

size_t PosTextCase(std::string_view sub, std::string_view s, bool caseSensitive, size_t start) {
  return caseSensitive ? PosText(sub, s, start) : PosTextIgnoreCase(sub, s, start);
}

size_t CountOccurrences(std::string_view text, std::string_view search) {
  if (search.empty()) return 0;
  const std::string lower = utf8::Lower(text);
  size_t count = 0;
  for (size_t at = lower.find(search); at != std::string::npos; at = lower.find(search, at + search.size())) {
    ++count;
  }
  return count;
}

namespace {

// Walks the matches and replaces those `pick` chooses (by 0-based match number).
template <typename Pick>
std::string ReplaceMatches(TRegExpr& re, std::string_view text, std::string_view replacement,
                           bool useSubstitution, Pick pick) {
  std::string out;
  size_t last = 0;
  int number = 0;
  for (bool found = re.Exec(text); found; found = re.ExecNext(), ++number) {
    const int verdict = pick(number);
    if (verdict < 0) break;
    if (verdict == 0) continue;
    const size_t from = re.MatchPos();
    out.append(text.substr(last, from - last));
    if (useSubstitution) {
      out += re.Substitute(replacement);
    } else {
      out.append(replacement);
    }
    last = from + re.MatchLen();
  }
  out.append(text.substr(last));
  return out;
}

}  // namespace

std::string ReplaceRegExprMatch(TRegExpr& re, std::string_view text, std::string_view replacement,
                                bool useSubstitution, int index) {
  if (index < 0) return std::string(text);
  // 1: replace this match; 0: skip it; -1: nothing more to do.
  return ReplaceMatches(re, text, replacement, useSubstitution,
                        [index](int n) { return n == index ? 1 : (n > index ? -1 : 0); });
}

std::string ReplaceRegExprOccurrence(TRegExpr& re, std::string_view text, std::string_view replacement,
                                     bool useSubstitution, int occurrence) {
  if (occurrence < 0) return std::string(text);
  if (occurrence == 0) return ReplaceMatches(re, text, replacement, useSubstitution, [](int) { return 1; });
  return ReplaceMatches(re, text, replacement, useSubstitution, [occurrence](int n) {
    return n + 1 == occurrence ? 1 : (n + 1 > occurrence ? -1 : 0);
  });
}

}  // namespace vant
