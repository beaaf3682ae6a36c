// TextUtils: the shared text routines of the renaming engine.
//
// Position options of the Add, Remove and Move methods, natural ordering, wildcard and
// occurrence replacement, regular-expression replacement of one match or occurrence,
// number systems (digits, roman numerals, letters), GPS and duration texts, and small
// converters. Everything works on UTF-8 text. Unless a routine says bytes, positions
// and lengths count characters (code points) and are 1-based, with 0 for "not found".
//
// Case-insensitive searches fold the text and the search text per code point (simple
// Unicode folding) and map every hit back to the original text, so a result never
// comes from offsets in a case-mapped copy, whose byte length may differ.
//
// Date texts (DateTimeToIsoText, IsoTextToDateTime, ParseExifDateTime) live with the
// date-time value in platform/DateTime.h, which this header includes, because the
// metadata readers below this layer need them too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/RegExpr.h"

namespace vant {

class TRenInfo;

// ---- Position options ----------------------------------------------------------------

// True for a non-empty text made only of the digits 0-9.
bool IsNumeric(std::string_view text);
// The text without one pair of enclosing quotes, when it both begins and ends with the
// same quote character (' or "); otherwise the text itself.
std::string_view StripQuotes(std::string_view text);

// The value of a method's position option for one item. A number is used as it is;
// any other option is first expanded for the item (its tags) and is then a search text
// (or, with `regex`, an expression, whose own "(?<" syntax is never a tag). Backwards
// without an expression counts `start` from the end of the text. May set the item's
// status through tag expansion. REQUIRES: the option was prepared with the same syntax.
// Throws ERegExprError for an expression that does not compile.
std::int64_t EvaluatePosition(std::string_view text, std::string_view option, int index, std::int64_t start,
                              TRenInfo& item, bool lengthMode, bool backwards, bool regex);

// Forwards, in characters, search ignoring case. A number n gives n + start - 1
// (length mode: n). A search text gives the position just after its first occurrence
// at or after `start` (length mode: the characters from `start` to the occurrence);
// 0 when absent. `start` below 1 counts as 1.
std::int64_t FindTextPosition(std::string_view text, std::string_view option, std::int64_t start,
                              bool lengthMode);
// Backwards, in characters, case respected. A number n gives from - n + 1 (length mode:
// n). A search text gives the first position of its last occurrence that ends at or
// before `from`, or 0 (length mode: from - that position - 1, or from - 1 when absent).
std::int64_t FindTextPositionBackwards(std::string_view text, std::string_view option, std::int64_t from,
                                       bool lengthMode);
// By a case-insensitive expression applied to the text from character `start` on.
// Results are characters counted within that part, like every other position: the
// position just after the match (length mode: the characters before the match); 0 for
// no match or an empty expression. A number behaves as in FindTextPosition. Throws
// ERegExprError.
std::int64_t FindRegExprPosition(std::string_view text, std::string_view option, std::int64_t start,
                                 bool lengthMode);

// ---- Natural order ----------------------------------------------------------------------

// Negative, zero or positive. Texts compare with A to Z folded; where both have their
// first digit at the same place after an identical lead, the digit runs compare by
// value ("file2" < "file10", "a01b" == "a1b"). A run of 20 or more digits is no number.
//
// This is NOT a strict weak ordering (it is not transitive across texts whose leads
// differ only in case, or whose runs are too long). Sort with it only through
// algorithms that stay memory-safe with such a comparator: std::stable_sort (as
// NaturalSort does), never std::sort. Sort precomputed keys, not items whose key is
// computed per comparison.
int NaturalCompare(std::string_view a, std::string_view b);
// The string-list comparison: NaturalCompare of two entries.
int NaturalSortCompare(const std::string& a, const std::string& b);
// Stable natural sort of a list of texts.
void NaturalSort(std::vector<std::string>& list);

// ---- Replacement --------------------------------------------------------------------------

// The span from the first occurrence of the part of `pattern` before its first "*"
// (the text's start when that part is empty) through the first following occurrence
// of the part after it (the text's end when empty) replaced by `replacement`. The text
// is unchanged when the pattern has no "*" or a part is not found.
std::string WildcardReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                            bool caseSensitive);
// Every non-overlapping occurrence (occurrence 0) or only the n-th (n from 1) replaced.
// An empty search text changes nothing.
std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        bool caseSensitive, int occurrence = 0);
// As ReplaceText, but each occurrence replaced is [begin, end) (byte offsets of `text`)
// and becomes what `replacement` gives for it.
std::string ReplaceTextBy(std::string_view text, std::string_view search, bool caseSensitive, int occurrence,
                          const std::function<std::string(size_t begin, size_t end)>& replacement);

// Byte positions (1-based, from byte `start`; 0 when absent or when `sub` is empty).
// The IgnoreCase variants fold only A to Z.
size_t PosChar(char c, std::string_view s, size_t start = 1);
size_t PosCharIgnoreCase(char c, std::string_view s, size_t start = 1);
size_t PosText(std::string_view sub, std::string_view s, size_t start = 1);
size_t PosTextIgnoreCase(std::string_view sub, std::string_view s, size_t start = 1);
size_t PosTextCase(std::string_view sub, std::string_view s, bool caseSensitive, size_t start = 1);

// Non-overlapping occurrences of `search` (as given) in the lower-cased text.
size_t CountOccurrences(std::string_view text, std::string_view search);

// Only the match with the 0-based `index` replaced (the text as it is when there is no
// such match). With `useSubstitution` the replacement is a template (TRegExpr::Substitute).
// The expression's own options apply. Throws ERegExprError.
std::string ReplaceRegExprMatch(TRegExpr& re, std::string_view text, std::string_view replacement,
                                bool useSubstitution, int index);
// Every match (occurrence 0) or only the n-th (n from 1) replaced.
std::string ReplaceRegExprOccurrence(TRegExpr& re, std::string_view text, std::string_view replacement,
                                     bool useSubstitution, int occurrence);

// ---- Numbers ---------------------------------------------------------------------------------

// Digits of the number in the base (2..36; any other base counts as 10), at least 1. A
// negative number counts the digits of its magnitude.
int DigitCount(std::int64_t number, int base = 10);
// Greedy roman numerals ("MCMXCIV"); 0 or less gives "". Above kMaxRoman throws
// EVantError (the text would grow without bound).
constexpr std::int64_t kMaxRoman = 1'000'000;
std::string IntToRoman(std::int64_t n);
// The base-26 system without zero: A = 1 ... Z = 26, AA = 27. Below 1 gives "".
std::string IntToLetters(std::int64_t n, bool lowerCase);
// The inverse; characters other than A-Z/a-z are skipped and letters of either case
// count. Throws EVantError when the value passes 64 bits.
std::int64_t LettersToInt(std::string_view text, bool lowerCase);

// ---- Durations ---------------------------------------------------------------------------------

struct THms {
  std::int64_t Hours = 0;
  int Minutes = 0;  // 0..59
  int Seconds = 0;  // 0..59
};
THms MillisecondsToHms(std::int64_t milliseconds);  // negative counts as 0
// "45secs", "2mins, 5sec", "1hr, 2min, 5sec", "2hrs, 0min, 0sec"; 0:0:0 gives "".
std::string FormatDuration(std::int64_t hours, int minutes, int seconds);

// ---- GPS texts ---------------------------------------------------------------------------------

struct TGpsCoordinate {
  double Degrees = 0;
  double Minutes = 0;
  double Seconds = 0;
  std::string Direction;  // "N", "S", "E", "W" as written, or empty
};
// '51 deg 30' 30.00" N' or '51,30.5N'; anything unreadable gives zeros and no direction.
TGpsCoordinate ParseGpsCoordinate(std::string_view text);
// The number before the first blank ("." as decimal point); 0 when unreadable.
double ParseGpsAltitude(std::string_view text);
// Degrees + minutes / 60 + seconds / 3600, negative for the directions S and W.
double DmsToDecimal(double degrees, double minutes, double seconds, std::string_view direction);

// ---- Small converters --------------------------------------------------------------------------

// `name` with its extension replaced by `ext`; a dot is put in front of `ext` when it
// has none, so an empty `ext` leaves a trailing dot.
std::string ChangeExtension(std::string_view name, std::string_view ext);
// The extension of the name without its dot ("" when none).
std::string ExtractExtNoDot(std::string_view name);
// Lines of a text broken at CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> StringsToArray(std::string_view text);

// A version number such as 3940000 as "3.94": of the number right-aligned in eight
// characters, the first two give the major and the next two the minor number.
std::string VersionToStr(std::int64_t version);

}  // namespace vant
