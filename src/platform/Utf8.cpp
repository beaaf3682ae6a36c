#include "platform/Utf8.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vant::utf8 {

namespace {

inline bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// The first position at or after `pos` that holds a byte of 0x80 or more (s.size()
// when none): most names are ASCII, so they are passed over a word at a time.
size_t SkipAscii(std::string_view s, size_t pos) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  while (pos + 8 <= s.size()) {
    uint64_t word;
    std::memcpy(&word, s.data() + pos, 8);
    if ((word & kHighBits) != 0) break;
    pos += 8;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

// Returns the sequence length at pos when it is a valid, shortest-form sequence, else 0.
size_t ValidSeq(std::string_view s, size_t pos, char32_t* cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  size_t left = s.size() - pos;
  unsigned char c = p[0];
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t n;
  char32_t v;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    n = 2; v = c & 0x1F; min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3; v = c & 0x0F; min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4; v = c & 0x07; min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!IsCont(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace

char32_t Decode(std::string_view s, size_t& pos) {
  char32_t cp;
  size_t n = ValidSeq(s, pos, &cp);
  if (n == 0) {
    ++pos;
    return kReplacement;
  }
  pos += n;
  return cp;
}

size_t SeqLength(std::string_view s, size_t pos) {
  char32_t cp;
  size_t n = ValidSeq(s, pos, &cp);
  return n == 0 ? 1 : n;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(char32_t cp) {
  std::string out;
  Append(out, cp);
  return out;
}

std::string EscapeControlChars(std::string_view s) {
  if (IsValid(s) && !HasControlChar(s)) return std::string(s);
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 16);
  for (size_t pos = 0; pos < s.size();) {
    const auto c = static_cast<unsigned char>(s[pos]);
    const size_t length = SeqLength(s, pos);
    if (c == '\t' || c == '\n' || c == '\r') {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && length == 1)) {
      out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
    } else {
      size_t next = pos;
      const char32_t cp = Decode(s, next);
      if (cp >= 0x80 && cp <= 0x9F) {
        out.append("\\u00").append(1, kHex[cp >> 4]).append(1, kHex[cp & 15]);
      } else {
        out.append(s.substr(pos, length));
      }
    }
    pos += length;
  }
  return out;
}

bool HasControlChar(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080..U+009F are C2 80..C2 9F.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(s[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

bool IsValid(std::string_view s) {
  char32_t cp;
  for (size_t pos = 0; pos < s.size();) {
    pos = SkipAscii(s, pos);
    if (pos == s.size()) break;
    size_t n = ValidSeq(s, pos, &cp);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string Repair(std::string_view s) {
  if (IsValid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t pos = 0; pos < s.size();) Append(out, Decode(s, pos));
  return out;
}

size_t Length(std::string_view s) {
  size_t count = 0;
  for (size_t pos = 0; pos < s.size(); pos += SeqLength(s, pos)) ++count;
  return count;
}

size_t ByteOffset(std::string_view s, size_t index) {
  size_t pos = 0;
  for (; pos < s.size() && index > 0; --index) pos += SeqLength(s, pos);
  return pos;
}

size_t CharIndex(std::string_view s, size_t offset) {
  size_t count = 0;
  for (size_t pos = 0; pos < s.size() && pos < offset; pos += SeqLength(s, pos)) ++count;
  return count;
}

std::string Copy(std::string_view s, size_t start, size_t count) {
  size_t from = ByteOffset(s, start);
  size_t to = from;
  for (; to < s.size() && count > 0; --count) to += SeqLength(s, to);
  return std::string(s.substr(from, to - from));
}

size_t AlignToBoundary(std::string_view s, size_t offset) {
  if (offset >= s.size()) return s.size();
  size_t pos = 0;
  while (pos < s.size()) {
    size_t next = pos + SeqLength(s, pos);
    if (next > offset) return pos;
    pos = next;
  }
  return s.size();
}

// ---- Letter case ----------------------------------------------------------------

char32_t LowerChar(char32_t cp) {
  if (cp < 0x80) return static_cast<char32_t>(LowerAsciiChar(static_cast<char>(cp)));
  if (cp > 0x10FFFF) return cp;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

char32_t UpperChar(char32_t cp) {
  if (cp < 0x80) return static_cast<char32_t>(UpperAsciiChar(static_cast<char>(cp)));
  // Unicode gives "ß" no single-letter upper case; utf8proc's newer tables map it to
  // "ẞ", which nobody expects in a file name.
  if (cp > 0x10FFFF || cp == 0xDF) return cp;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

char32_t InvertCaseChar(char32_t cp) {
  const char32_t upper = UpperChar(cp);
  return upper == cp ? LowerChar(cp) : upper;
}

char32_t TitleChar(char32_t cp) {
  if (cp < 0x80) return static_cast<char32_t>(UpperAsciiChar(static_cast<char>(cp)));
  if (cp > 0x10FFFF || cp == 0xDF) return cp;  // as UpperChar
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(cp)));
}

char32_t FoldChar(char32_t cp) {
  if (cp < 0x80) return static_cast<char32_t>(LowerAsciiChar(static_cast<char>(cp)));
  if (cp > 0x10FFFF) return cp;
  // utf8proc exposes full folding only; where that gives one code point it is also the
  // simple folding. Where it expands ("ß" -> "ss", "ẞ" -> "ss"), the simple folding is
  // the lower-case letter.
  utf8proc_int32_t buf[4];
  int boundClass = 0;
  utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), buf, 4,
                                               UTF8PROC_CASEFOLD, &boundClass);
  if (n == 1) return static_cast<char32_t>(buf[0]);
  return LowerChar(cp);
}

namespace {

// Maps every valid code point through `map`; invalid bytes are copied as they are.
// `ascii` is `map` on ASCII characters, which every map sends to one: names are mostly
// ASCII, and a run of it is mapped in place without a call per character.
// Appends to `out`.
template <typename Map, typename AsciiMap>
void MapTextInto(std::string_view s, std::string& out, Map map, AsciiMap ascii) {
  out.reserve(out.size() + s.size());
  for (size_t pos = 0; pos < s.size();) {
    const size_t run = SkipAscii(s, pos);
    if (run > pos) {
      const size_t at = out.size();
      out.append(s.substr(pos, run - pos));
      for (size_t k = at; k < out.size(); ++k) out[k] = ascii(out[k]);
      pos = run;
      continue;
    }
    char32_t cp;
    size_t n = ValidSeq(s, pos, &cp);
    if (n == 0) {
      out.push_back(s[pos]);
      ++pos;
    } else {
      Append(out, map(cp));
      pos += n;
    }
  }
}

template <typename Map, typename AsciiMap>
std::string MapText(std::string_view s, Map map, AsciiMap ascii) {
  std::string out;
  MapTextInto(s, out, map, ascii);
  return out;
}

// One comparison unit: the (folded) code point, or kInvalidByteBase + byte.
inline char32_t NextUnit(std::string_view s, size_t& pos, bool fold) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) {
    ++pos;
    return fold ? static_cast<char32_t>(LowerAsciiChar(static_cast<char>(c))) : c;
  }
  char32_t cp;
  size_t n = ValidSeq(s, pos, &cp);
  if (n == 0) {
    ++pos;
    return kInvalidByteBase + c;
  }
  pos += n;
  return fold ? FoldChar(cp) : cp;
}

}  // namespace

namespace {

constexpr auto kAsciiLower = [](char c) { return LowerAsciiChar(c); };  // also the ASCII fold
constexpr auto kAsciiUpper = [](char c) { return UpperAsciiChar(c); };
constexpr auto kAsciiInvert = [](char c) { return c >= 'a' && c <= 'z' ? UpperAsciiChar(c) : LowerAsciiChar(c); };

}  // namespace

std::string Lower(std::string_view s) { return MapText(s, LowerChar, kAsciiLower); }
std::string Upper(std::string_view s) { return MapText(s, UpperChar, kAsciiUpper); }
std::string Fold(std::string_view s) { return MapText(s, FoldChar, kAsciiLower); }
void FoldInto(std::string_view s, std::string& out) {
  out.clear();
  MapTextInto(s, out, FoldChar, kAsciiLower);
}
std::string InvertCase(std::string_view s) { return MapText(s, InvertCaseChar, kAsciiInvert); }
std::string Title(std::string_view s) { return MapText(s, TitleChar, kAsciiUpper); }

namespace {

constexpr char32_t kCapitalSigma = 0x3A3;
constexpr char32_t kFinalSigma = 0x3C2;

// A letter that has case (Unicode's "cased"): upper, lower and title case letters, and
// the few others that change under a case mapping (circled letters, Roman numerals).
bool IsCased(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  if (cp == kReplacement) return false;
  switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->category) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT: return true;
    default: return LowerChar(cp) != cp || UpperChar(cp) != cp;
  }
}

// What a word runs on through: combining marks, modifier letters and symbols, format
// characters. Punctuation is left out (unlike Unicode's "case-ignorable"), because in
// a name "." and "'" part words.
bool IsInsideWord(char32_t cp) {
  if (cp < 0x80 || cp == kReplacement) return false;
  switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_SK: return true;
    default: return false;
  }
}

// The code point that ends at byte `end` of `s`, moving `end` to its start; an invalid
// byte gives kReplacement and one byte. REQUIRES: end > 0.
char32_t DecodeBefore(std::string_view s, size_t& end) {
  size_t start = end - 1;
  const size_t limit = end >= 4 ? end - 4 : 0;
  while (start > limit && IsCont(static_cast<unsigned char>(s[start]))) --start;
  char32_t cp;
  if (ValidSeq(s, start, &cp) != end - start) {
    --end;
    return kReplacement;
  }
  end = start;
  return cp;
}

// Whether the first code point met walking away from the sigma, past those inside a
// word, is cased. `near` is read first (backwards from its end or forwards from its
// start), then `far`.
bool CasedBefore(std::string_view near, std::string_view far) {
  for (std::string_view part : {near, far}) {
    for (size_t end = part.size(); end > 0;) {
      const char32_t cp = DecodeBefore(part, end);
      if (!IsInsideWord(cp)) return IsCased(cp);
    }
  }
  return false;
}

bool CasedAfter(std::string_view near, std::string_view far) {
  for (std::string_view part : {near, far}) {
    for (size_t pos = 0; pos < part.size();) {
      const char32_t cp = Decode(part, pos);
      if (!IsInsideWord(cp)) return IsCased(cp);
    }
  }
  return false;
}

// `map` over `s` (as MapText), with a capital sigma that ends a word turned into the
// final sigma wherever `map` lower-cases it.
template <typename Map, typename AsciiMap>
std::string MapWithFinalSigma(std::string_view s, std::string_view before, std::string_view after, Map map,
                              AsciiMap ascii) {
  // "Σ" is CE A3: a text without that byte pair needs no context.
  if (s.find("\xCE\xA3") == std::string_view::npos) return MapText(s, map, ascii);
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    const size_t next = s.find("\xCE\xA3", pos);
    if (next == std::string_view::npos) {
      MapTextInto(s.substr(pos), out, map, ascii);
      break;
    }
    MapTextInto(s.substr(pos, next - pos), out, map, ascii);
    const size_t end = next + 2;
    const char32_t mapped = map(kCapitalSigma);
    const bool wordEnd =
        mapped != kCapitalSigma && CasedBefore(s.substr(0, next), before) && !CasedAfter(s.substr(end), after);
    Append(out, wordEnd ? kFinalSigma : mapped);
    pos = end;
  }
  return out;
}

}  // namespace

std::string LowerInContext(std::string_view s, std::string_view before, std::string_view after) {
  return MapWithFinalSigma(s, before, after, LowerChar, kAsciiLower);
}

std::string InvertCaseInContext(std::string_view s, std::string_view before, std::string_view after) {
  return MapWithFinalSigma(s, before, after, InvertCaseChar, kAsciiInvert);
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAsciiChar(c);
  return out;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAsciiChar(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Bytes equal as they are fold alike: the common prefix (most of two paths) is passed
  // eight bytes at a time, then back to the start of the character it ends in. A byte
  // that continues no character starts one on both sides, so no unit straddles it.
  size_t i = 0;
  const size_t n = std::min(a.size(), b.size());
  while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
  const auto continues = [](std::string_view s, size_t at) {
    return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
  };
  while (i > 0 && (continues(a, i) || continues(b, i))) --i;
  // An ASCII letter folds to its own lower case, so while both sides are ASCII they are
  // compared a byte at a time; from the first byte beyond ASCII on, by folded unit.
  for (; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 0x80 || cb >= 0x80) break;
    if (LowerAsciiChar(static_cast<char>(ca)) != LowerAsciiChar(static_cast<char>(cb))) return false;
  }
  size_t j = i;
  while (i < a.size() && j < b.size()) {
    if (NextUnit(a, i, true) != NextUnit(b, j, true)) return false;
  }
  return i == a.size() && j == b.size();
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  }
  return true;
}

char32_t DecodeUnit(std::string_view s, size_t& pos) { return NextUnit(s, pos, false); }

TCodePoints ToCodePoints(std::string_view s, bool fold) {
  TCodePoints r;
  r.Chars.reserve(s.size());
  r.Offsets.reserve(s.size() + 1);
  for (size_t pos = 0; pos < s.size();) {
    r.Offsets.push_back(pos);
    r.Chars.push_back(NextUnit(s, pos, fold));
  }
  r.Offsets.push_back(s.size());
  return r;
}

}  // namespace vant::utf8
