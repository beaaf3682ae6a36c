// TagParser: preparation, validation and expansion of tag patterns, the table, and the
// value helpers the families share. Expansion builds the result in one pass over the
// prepared pattern, so its cost is linear in the pattern and the inserted values.
#include "core/items/tags/TagParser.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::string_view kIllegalChars = "<>:\"/\\|*?";

bool IsIllegalChar(char c) {
  return kIllegalChars.find(c) != std::string_view::npos;
}

// Makes a tag value fit for a name: valid UTF-8, no control characters (a NUL would cut
// the path short at the system call, a line break is never wanted in a name), and none of
// the nine characters that the batch would refuse.
void CleanTagValue(std::string& value) {
  bool highBytes = false, badBytes = false;
  for (char c : value) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80)
      highBytes = true;
    else if (u < 32 || IsIllegalChar(c))
      badBytes = true;
  }
  if (highBytes && !utf8::IsValid(value)) value = utf8::Repair(value);
  if (!badBytes) return;
  std::string_view replacement = Config.ReplaceChar;
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 32) continue;
    if (IsIllegalChar(c))
      out.append(replacement);
    else
      out.push_back(c);
  }
  value.swap(out);
}

bool IsAllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Width that a padding parameter asks for: one digit "1".."9", or 1 to 10 zeros; else 0.
size_t PadWidth(std::string_view param) {
  if (param.size() == 1 && param[0] >= '1' && param[0] <= '9') return static_cast<size_t>(param[0] - '0');
  return IsZeroPadPattern(param) ? param.size() : 0;
}

// Whether the character at `pos` follows an odd run of backslashes (is escaped).
bool Escaped(std::string_view s, size_t pos) {
  size_t run = 0;
  while (run < pos && s[pos - run - 1] == '\\') ++run;
  return run % 2 == 1;
}

// Whether `prefix` stands right before `pos`, its first character not escaped.
bool OpensAt(std::string_view s, size_t pos, std::string_view prefix) {
  return pos >= prefix.size() && s.substr(pos - prefix.size(), prefix.size()) == prefix &&
         !Escaped(s, pos - prefix.size());
}

bool IsGroupNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

// How many bytes from the "<" at `lt` are a regular expression's own syntax: 1 for the
// "<" of a look-behind, up to the closing ">" for a group name or a reference by name or
// number; 0 when the "<" may start a tag.
size_t RegexSyntaxLength(std::string_view s, size_t lt) {
  const bool group = OpensAt(s, lt, "(?") || OpensAt(s, lt, "(?P");
  if (!group && !OpensAt(s, lt, "\\k") && !OpensAt(s, lt, "\\g")) return 0;
  if (group && lt + 1 < s.size() && (s[lt + 1] == '=' || s[lt + 1] == '!')) return 1;
  size_t end = lt + 1;
  while (end < s.size() && IsGroupNameChar(s[end])) ++end;
  return end < s.size() && s[end] == '>' ? end + 1 - lt : 1;
}

// Whether the ">" at `gt` opens an atomic group ("(?>") or a call by name ("(?P>").
bool IsRegexGreater(std::string_view s, size_t gt) { return OpensAt(s, gt, "(?") || OpensAt(s, gt, "(?P"); }

// The next tag of `pattern` from `from` on, as expansion reads it: it runs from its "<"
// to the first ">" after it, and in an expression the expression's own "<" syntax is
// passed over. False when no tag is left; `open` and `close` are the brackets' offsets.
bool NextTag(std::string_view pattern, size_t from, TTagSyntax syntax, size_t& open, size_t& close) {
  for (;;) {
    open = pattern.find('<', from);
    if (open == std::string_view::npos) return false;
    const size_t own = syntax == TTagSyntax::RegularExpression ? RegexSyntaxLength(pattern, open) : 0;
    if (own == 0) break;
    from = open + own;
  }
  close = pattern.find('>', open + 1);
  return close != std::string_view::npos;
}

// "<" minus ">" of the pattern, its expression syntax left out.
long BracketBalance(std::string_view pattern, TTagSyntax syntax) {
  const bool regex = syntax == TTagSyntax::RegularExpression;
  long balance = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '<') {
      const size_t own = regex ? RegexSyntaxLength(pattern, i) : 0;
      if (own > 0) {
        i += own - 1;
      } else {
        ++balance;
      }
    } else if (pattern[i] == '>' && !(regex && IsRegexGreater(pattern, i))) {
      --balance;
    }
  }
  return balance;
}

}  // namespace

// ---- Table ----

void TTagTable::AddTag(std::string_view name, TTagMethodFn method, bool numeric, bool alias,
                       std::span<const std::string_view> metaKeys) {
  TTagMethod entry{method, numeric, metaKeys};
  if (!map_.emplace(std::string(name), entry).second)
    throw std::logic_error("tag registered twice: " + std::string(name));
  names_.emplace_back(name);
  if (alias) {
    std::string compact;
    for (char c : name)
      if (c != ' ') compact.push_back(c);
    if (compact != name && !map_.emplace(std::move(compact), entry).second)
      throw std::logic_error("tag alias registered twice: " + std::string(name));
  }
}

const TTagMethod* TTagTable::Find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : &it->second;
}

const TTagTable& TagTable() {
  static const TTagTable table = [] {
    TTagTable t;
    for (const TTagFamilyFn* family = kTagFamilies; *family != nullptr; ++family) (*family)(t);
    return t;
  }();
  return table;
}

// ---- Parser ----

TTagParser::TTagParser(const TTagTable& table) : table_(table) {}

std::string TTagParser::SetPattern(std::string_view pattern, TTagSyntax syntax) {
  std::string out;
  out.reserve(pattern.size());
  bool inName = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (static_cast<unsigned char>(c) < 32) continue;
    if (c == '<') {
      // A group's name keeps its letter case: references to it must still find it.
      const size_t own = syntax == TTagSyntax::RegularExpression ? RegexSyntaxLength(pattern, i) : 0;
      if (own > 0) {
        out.append(pattern.substr(i, own));
        i += own - 1;
        continue;
      }
      inName = true;
    } else if (c == '>' || (c == ':' && inName)) {
      inName = false;
    } else if (inName && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out.push_back(c);
  }
  return out;
}

int TTagParser::CheckBrackets(std::string_view pattern, TTagSyntax syntax) {
  return BracketBalance(pattern, syntax) == 0 ? scOk : scInvalidTag;
}

std::string TTagParser::BracketHint(std::string_view pattern, TTagSyntax syntax) {
  const long balance = BracketBalance(pattern, syntax);
  if (balance == 0) return {};
  const bool opening = balance > 0;
  const std::string literal = opening ? "\"<\"" : "\">\"";
  const std::string escape = opening ? "\\x3C" : "\\x3E";
  std::string hint = literal + (opening ? " starts" : " ends") + " a tag such as <Name>; ";
  if (syntax == TTagSyntax::RegularExpression) {
    hint += "write " + escape + " for a literal " + literal;
  } else {
    hint += "for a literal " + literal + " use regular expressions and write " + escape;
  }
  return hint;
}

std::string_view TTagParser::ExtractTagName(std::string_view tagText) {
  return tagText.substr(0, tagText.find(':'));
}

void TTagParser::ParseParams(std::string_view paramText, TTagParams& params) {
  params.clear();
  if (paramText.empty()) return;
  size_t pos = 0;
  for (;;) {
    std::string& param = params.emplace_back();
    if (pos < paramText.size() && paramText[pos] == '"') {
      ++pos;
      while (pos < paramText.size()) {
        char c = paramText[pos++];
        if (c != '"') {
          param.push_back(c);
        } else if (pos < paramText.size() && paramText[pos] == '"') {
          param.push_back('"');
          ++pos;
        } else {
          break;
        }
      }
    }
    size_t colon = paramText.find(':', pos);
    if (colon == std::string_view::npos) {
      if (pos < paramText.size()) param.append(paramText.substr(pos));
      return;
    }
    param.append(paramText.substr(pos, colon - pos));
    pos = colon + 1;
  }
}

void TTagParser::ReplaceIllegalChars(std::string& value, std::string_view replacement) {
  size_t first = 0;
  while (first < value.size() && !IsIllegalChar(value[first])) ++first;
  if (first == value.size()) return;
  std::string out(value, 0, first);
  for (size_t i = first; i < value.size(); ++i) {
    if (IsIllegalChar(value[i]))
      out.append(replacement);
    else
      out.push_back(value[i]);
  }
  value.swap(out);
}

std::string TTagParser::EvaluateTag(std::string_view name, const TTagParams& params, int index,
                                    TRenInfo& item) {
  std::string value;
  EvaluateTagInto(value, name, params, index, item);
  return value;
}

void TTagParser::EvaluateTagInto(std::string& value, std::string_view name,
                                 const TTagParams& params, int index, TRenInfo& item) {
  value.clear();
  const TTagMethod* entry = table_.Find(name);
  if (entry != nullptr) {
    entry->Method(*this, value, params, index, item);
  } else {
    size_t blank = name.find(' ');
    if (blank == std::string_view::npos) {
      value = item.GetMetaValue(name);
    } else {
      // "<anything name>" behaves as "<name>"; "<id3 artist>" may find the key "artist".
      std::string_view rest = name.substr(blank + 1);
      entry = table_.Find(rest);
      if (entry != nullptr) {
        entry->Method(*this, value, params, index, item);
      } else {
        value = item.GetMetaValue(name);
        if (value.empty()) value = item.GetMetaValue(rest);
      }
    }
  }
  if (!value.empty() && !params.empty() && (entry == nullptr || entry->Numeric) &&
      PadWidth(params.front()) > value.size())
    value = PadTagValue(value, params.front());
  CleanTagValue(value);
}

std::string TTagParser::ParseTags(std::string_view pattern, int index, TRenInfo& item, TTagSyntax syntax) {
  std::string out;
  out.reserve(pattern.size() + 32);
  // One parameter list and value buffer per expansion, reused by every tag.
  std::string localValue;
  TTagParams localParams;
  const bool nested = busy_;
  std::string& value = nested ? localValue : value_;
  TTagParams& params = nested ? localParams : params_;
  busy_ = true;
  struct TRelease {
    bool& busy;
    bool nested;
    ~TRelease() {
      if (!nested) busy = false;
    }
  } release{busy_, nested};

  size_t pos = 0;  // the text before it is in `out`
  size_t open = 0, close = 0;
  while (NextTag(pattern, pos, syntax, open, close)) {
    out.append(pattern.substr(pos, open - pos));
    std::string_view inner = pattern.substr(open + 1, close - open - 1);
    size_t colon = inner.find(':');
    if (colon == std::string_view::npos)
      params.clear();
    else
      ParseParams(inner.substr(colon + 1), params);
    try {
      item.ForgetMetaAsked();
      EvaluateTagInto(value, inner.substr(0, colon), params, index, item);
      // A value from metadata that only exiftool reads, and it could not: empty would
      // be passed off as read.
      if (const std::string why = item.TakeUnreadMetaReason(); !why.empty())
        throw ETagReason("the value needs exiftool: " + why);
      out += value;
    } catch (const std::exception& e) {
      item.SetErrorCode(scInvalidTag);
      if (const auto* reason = dynamic_cast<const ETagReason*>(&e)) item.ErrorMessage = reason->what();
      out.append(pattern.substr(open, close - open + 1));
    }
    pos = close + 1;
  }
  out.append(pattern.substr(pos));
  return out;
}

std::string TTagParser::FormatNumber(double value, int decimals) {
  return fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 17));
}

TTagParser& GlobalTagParser() {
  static TTagParser parser;
  return parser;
}

std::string PrepareTags(std::string_view pattern, TTagSyntax syntax) { return TTagParser::SetPattern(pattern, syntax); }

int ValidateTags(std::string_view pattern, TTagSyntax syntax) { return TTagParser::CheckBrackets(pattern, syntax); }

std::string ReplaceTags(std::string_view pattern, int index, TRenInfo& item, TTagSyntax syntax) {
  return GlobalTagParser().ParseTags(pattern, index, item, syntax);
}

bool TagsReadFileInfo(std::string_view text, TTagSyntax syntax) {
  // Table keys, aliases included. "inc nrdir" is not here: it reads the folder counts.
  static constexpr std::string_view kNameOnly[] = {
      "ext",       "name",      "dir name", "dirname",    "folder name", "foldername", "substr",
      "rsubstr",   "word",      "num items", "numitems",  "inc nr",      "incnr",      "dec nr",
      "decnr",     "inc alpha", "incalpha", "inc hex",    "inchex",      "inc roman",  "incroman",
      "rand",      "rand str",  "randstr"};
  if (text.find('<') == std::string_view::npos) return false;
  const std::string prepared = PrepareTags(text, syntax);
  const std::string_view pattern = prepared;
  // Tags are found as ParseTags finds them.
  size_t open = 0, close = 0;
  for (size_t pos = 0; NextTag(pattern, pos, syntax, open, close); pos = close + 1) {
    const std::string_view name = TTagParser::ExtractTagName(pattern.substr(open + 1, close - open - 1));
    if (std::find(std::begin(kNameOnly), std::end(kNameOnly), name) == std::end(kNameOnly)) return true;
  }
  return false;
}

void TagsMetaKeys(std::string_view text, std::vector<std::string>& keys, TTagSyntax syntax) {
  if (text.find('<') == std::string_view::npos) return;
  const std::string prepared = PrepareTags(text, syntax);
  const std::string_view pattern = prepared;
  const TTagTable& table = TagTable();
  auto addKeysOf = [&](const TTagMethod& entry) {
    for (std::string_view key : entry.MetaKeys) keys.emplace_back(key);
  };
  // The tags as ParseTags finds them, their names as EvaluateTag resolves them.
  size_t open = 0, close = 0;
  for (size_t pos = 0; NextTag(pattern, pos, syntax, open, close); pos = close + 1) {
    const std::string_view name = TTagParser::ExtractTagName(pattern.substr(open + 1, close - open - 1));
    if (name.empty()) continue;
    if (const TTagMethod* entry = table.Find(name)) {
      addKeysOf(*entry);
      continue;
    }
    const size_t blank = name.find(' ');
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
    if (const TTagMethod* entry = rest.empty() ? nullptr : table.Find(rest)) {
      addKeysOf(*entry);
      continue;
    }
    keys.emplace_back(name);
    if (!rest.empty()) keys.emplace_back(rest);
  }
}

// ---- Value helpers ----

bool IsZeroPadPattern(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c != '0') return false;
  return true;
}

std::string PadTagValue(std::string_view value, std::string_view param) {
  size_t width = PadWidth(param);
  if (value.size() >= width) return std::string(value);
  std::string out;
  out.reserve(width);
  size_t zeros = width - value.size();
  if (value.size() > 1 && value[0] == '-' && IsAllDigits(value.substr(1))) {
    out.push_back('-');
    out.append(zeros, '0');
    out.append(value.substr(1));
  } else {
    out.append(zeros, '0');
    out.append(value);
  }
  return out;
}

std::string FormatPaddedInteger(int64_t number, size_t width, int base) {
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  char digits[72];
  auto res = std::to_chars(digits, digits + sizeof digits, magnitude, base);
  for (char* p = digits; p != res.ptr; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  size_t count = static_cast<size_t>(res.ptr - digits);
  std::string out;
  out.reserve((number < 0 ? 1 : 0) + std::max(width, count));
  if (number < 0) out.push_back('-');
  if (width > count) out.append(width - count, '0');
  out.append(digits, count);
  return out;
}

std::string FormatTagInteger(int64_t number, const TTagParams& params) {
  size_t width = params.empty() ? 0 : utf8::Length(params.front());
  return FormatPaddedInteger(number, width);
}

bool TryParseTagInt(std::string_view text, int64_t& value) {
  size_t pos = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  if (pos == text.size()) return false;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

int64_t ParseTagInt(std::string_view text) {
  int64_t value = 0;
  if (!TryParseTagInt(text, value))
    throw ETagError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

}  // namespace vant
