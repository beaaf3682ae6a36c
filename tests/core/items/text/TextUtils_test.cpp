#include "core/items/text/TextUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"

namespace vant {
namespace {

// "é" is two bytes, "€" three: byte and character positions differ after them.
const std::string kE = "\xC3\xA9";
const std::string kEuro = "\xE2\x82\xAC";

TEST(TextUtilsOptions, NumericAndQuotes) {
  EXPECT_TRUE(IsNumeric("0123"));
  EXPECT_FALSE(IsNumeric(""));
  EXPECT_FALSE(IsNumeric("-1"));
  EXPECT_FALSE(IsNumeric("1 "));
  EXPECT_EQ(StripQuotes("'2'"), "2");
  EXPECT_EQ(StripQuotes("\"ab\""), "ab");
  EXPECT_EQ(StripQuotes("'ab\""), "'ab\"");
  EXPECT_EQ(StripQuotes("'"), "'");
  EXPECT_EQ(StripQuotes("''"), "");
}

struct PosCase {
  std::string text;
  std::string option;
  std::int64_t start;
  bool lengthMode;
  std::int64_t want;
};

TEST(TextUtilsPositions, FindTextPositionForwards) {
  const PosCase cases[] = {
      {"abcabc", "b", 3, false, 6},
      {"abcabc", "2", 3, false, 4},
      {"abcabc", "'2'", 1, false, 0},      // quoted: a search text
      {"abc2abc", "'2'", 1, false, 5},
      {"abcabc", "B", 1, false, 3},        // case ignored
      {"abcabc", "b", 0, false, 3},        // start below 1 counts as 1
      {"abcabc", "b", 3, true, 2},         // characters from 3 to the occurrence at 5
      {"abcabc", "x", 1, false, 0},
      {"abcabc", "x", 1, true, 0},
      {"abcabc", "7", 2, true, 7},
      {"abc", "b", 9, false, 0},
      {"abc", "\"\"", 1, false, 0},        // an empty search text is never found
      {kE + kEuro + "x" + kE + "y", "y", 1, false, 6},  // characters, not bytes
      {kE + kEuro + "x" + kE + "y", "x", 2, true, 1},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t", 1, false, 3},  // ÉTÉ found by "ét"
      // Dotless ı upper-cases to the 1-byte I: positions still come from the original.
      {"\xC4\xB1\xC4\xB1" "ab", "AB", 1, false, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindTextPosition(c.text, c.option, c.start, c.lengthMode), c.want)
        << c.text << " / " << c.option << " / " << c.start;
  }
}

TEST(TextUtilsPositions, FindTextPositionBackwards) {
  const PosCase cases[] = {
      {"abcabc", "b", 6, false, 5},
      {"abcabc", "b", 4, false, 2},        // the b at 5 ends after 4
      {"abcabc", "bc", 5, false, 2},       // "bc" at 5 ends at 6
      {"abcabc", "B", 6, false, 0},        // case respected
      {"abcabc", "b", 6, true, 0},         // 6 - 5 - 1
      {"abcabc", "a", 6, true, 1},
      {"abcabc", "x", 6, true, 5},         // absent: from - 1
      {"abcabc", "2", 6, false, 5},
      {"abcabc", "2", 6, true, 2},
      {"abcb", "b", 4, false, 4},
      {kE + "b" + kEuro + "b" + kE, "b", 5, false, 4},
      {kE + "b" + kEuro + "b" + kE, "b" + kEuro, 5, false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindTextPositionBackwards(c.text, c.option, c.start, c.lengthMode), c.want)
        << c.text << " / " << c.option << " / " << c.start;
  }
}

TEST(TextUtilsPositions, FindRegExprPositionCountsCharactersOfTheRest) {
  const PosCase cases[] = {
      {"abc123def", "\\d+", 1, false, 7},
      {"abc123def", "\\d+", 1, true, 3},
      {"abc123def", "\\d+", 5, false, 3},   // counted within "23def"
      {"abc123def", "\\d+", 5, true, 0},
      {"abcDEF", "d", 1, false, 5},          // case ignored
      {"abc", "x", 1, false, 0},
      {"abc", "''", 1, false, 0},            // empty expression
      {"abc", "2", 1, false, 2},             // a number as FindTextPosition
      {kE + "x", "x", 1, false, 3},          // characters, not bytes
      {kE + "x", "x", 2, false, 2},          // the part after "é"
      {kE + "x", "'.x'", 1, true, 0},
      {"a" + kEuro + kE + "x", "x", 2, true, 2},  // two characters before the match
      {"a" + kEuro + "b", kEuro, 1, false, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindRegExprPosition(c.text, c.option, c.start, c.lengthMode), c.want)
        << c.text << " / " << c.option << " / " << c.start;
  }
  EXPECT_THROW(FindRegExprPosition("abc", "(", 1, false), ERegExprError);
}

TEST(TextUtilsPositions, EvaluatePositionExpandsQuotesAndCountsBackwards) {
  TRenInfo item("/tmp/vantrel-no-such-folder/photo.jpg", true);
  // A number counted from the end: s' = 3 - 1 + 1 = 3; 3 - 1 + 1 = 3.
  EXPECT_EQ(EvaluatePosition("abc", "1", 0, 1, item, false, true, false), 3);
  EXPECT_EQ(EvaluatePosition("abc", "5", 0, 1, item, false, true, false), -1);
  EXPECT_EQ(EvaluatePosition("abcb", "b", 0, 1, item, false, true, false), 4);
  EXPECT_EQ(EvaluatePosition("abc2", "'2'", 0, 1, item, false, false, false), 5);
  EXPECT_EQ(EvaluatePosition("abc2", "\"2\"", 0, 1, item, false, false, false), 5);
  EXPECT_EQ(EvaluatePosition("ab" + kE + "d", "d", 0, 1, item, false, false, false), 5);
  EXPECT_EQ(EvaluatePosition("ab" + kE + "d", "d", 0, 1, item, false, false, true), 5);
  EXPECT_EQ(EvaluatePosition("abcde", "d", 0, 2, item, true, false, false), 2);
  EXPECT_THROW(EvaluatePosition("abc", "[", 0, 1, item, false, false, true), ERegExprError);
}

TEST(TextUtilsNatural, OrdersNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"a2", "a10", -1},
      {"a10", "a100", -1},
      {"file2", "file10", -1},
      {"a01b", "a1b", 0},
      {"B1", "b1", 0},
      {"a1b2", "a1b10", -1},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"x", "1", 1},           // no common digit place: plain text order
      {"a1", "ab1", -1},
      {"Zeta", "alpha", 1},    // A to Z folded
      {"A2", "a10", 1},        // leads differ in case: whole texts compare, so not by value
      {"12345678901234567890", "9", -1},  // 20 digits are text
      {"n1234567890123456789", "n9", 1},  // 19 digits are a number
      {"", "", 0},
      {"", "a", -1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(NaturalCompare(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(NaturalCompare(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
  }
  std::vector<std::string> list = {"a100", "a10", "a2", "a1"};
  NaturalSort(list);
  EXPECT_EQ(list, (std::vector<std::string>{"a1", "a2", "a10", "a100"}));
}

TEST(TextUtilsNatural, SortsManyHostileNamesSafely) {
  // Mixed case around digit runs and runs beyond 20 digits break transitivity; the
  // sort must stay in bounds and keep every name.
  std::mt19937 rng(12345);
  const std::string chars = "aAbB_.0123456789";
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    std::string s;
    const int len = 1 + static_cast<int>(rng() % 40);
    for (int j = 0; j < len; ++j) s += chars[rng() % chars.size()];
    if (i % 7 == 0) s += std::string(15 + rng() % 15, static_cast<char>('0' + rng() % 10));
    names.push_back(s);
  }
  std::vector<std::string> sorted = names;
  NaturalSort(sorted);
  std::sort(names.begin(), names.end());
  std::vector<std::string> check = sorted;
  std::sort(check.begin(), check.end());
  EXPECT_EQ(check, names);
  // Texts without digits are a total order, so those stay in order among themselves.
  std::vector<std::string> plain;
  for (const auto& s : sorted) {
    if (s.find_first_of("0123456789") == std::string::npos) plain.push_back(s);
  }
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end(),
                             [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; }));
  // Deeply alternating texts compare without running out of stack.
  std::string longA;
  for (int i = 0; i < 200000; ++i) longA += "a1";
  EXPECT_LT(NaturalCompare(longA, longA + "2"), 0);
}

TEST(TextUtilsReplace, WildcardReplace) {
  struct Case {
    std::string text;
    const char* pattern;
    const char* replacement;
    bool caseSensitive;
    std::string want;
  } cases[] = {
      {"photo_2024_final", "_*_", "-", true, "photo-final"},
      {"photo_2024_final", "*_", "x", true, "x2024_final"},   // empty head: from the start
      {"photo_2024_final", "_*", "", true, "photo"},          // empty tail: to the end
      {"photo_2024_final", "_2024", "-", true, "photo_2024_final"},  // no "*"
      {"photo_2024_final", "X*_", "-", true, "photo_2024_final"},    // head absent
      {"photo_2024_final", "_*#", "-", true, "photo_2024_final"},    // tail absent
      {"PHOTO_a_B", "o_*b", "+", false, "PHOT+"},
      {"PHOTO_a_B", "o_*b", "+", true, "PHOTO_a_B"},
      {"a" + kE + "b" + kE + "c", "\xC3\x89*\xC3\x89", "-", false, "a-c"},
      {"a*b", "a*", "x", true, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardReplace(c.text, c.pattern, c.replacement, c.caseSensitive), c.want)
        << c.text << " / " << c.pattern;
  }
}

TEST(TextUtilsReplace, ReplaceTextByOccurrence) {
  struct Case {
    std::string text;
    const char* search;
    const char* replacement;
    bool caseSensitive;
    int occurrence;
    std::string want;
  } cases[] = {
      {"aXbXc", "X", "-", true, 2, "aXb-c"},
      {"aXbXc", "X", "-", true, 0, "a-b-c"},
      {"aXbXc", "x", "-", true, 0, "aXbXc"},
      {"aXbXc", "x", "-", false, 0, "a-b-c"},
      {"aXbXc", "x", "-", false, 1, "a-bXc"},
      {"aXbXc", "X", "-", true, 3, "aXbXc"},
      {"aaaa", "aa", "b", true, 0, "bb"},    // non-overlapping
      {"aaaa", "aa", "b", true, 2, "aab"},
      {"abc", "", "-", true, 0, "abc"},
      // Folding changes byte lengths: İ (2 bytes) and ı must not shift the cut.
      {"\xC4\xB1\xC4\xB1" "ABC", "abc", "!", false, 0, "\xC4\xB1\xC4\xB1!"},
      {kE + "T" + kE + " " + kE + "t", "\xC3\x89t", "#", false, 2, kE + "T" + kE + " #"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.search, c.replacement, c.caseSensitive, c.occurrence), c.want)
        << c.text << " / " << c.search << " / " << c.occurrence;
  }
}

TEST(TextUtilsReplace, PosFamilyCountsBytes) {
  EXPECT_EQ(PosChar('b', "abcb"), 2u);
  EXPECT_EQ(PosChar('b', "abcb", 3), 4u);
  EXPECT_EQ(PosChar('x', "abcb"), 0u);
  EXPECT_EQ(PosChar('b', "ab", 5), 0u);
  EXPECT_EQ(PosCharIgnoreCase('B', "aXb"), 3u);
  EXPECT_EQ(PosText("b", kE + "b"), 3u);
  EXPECT_EQ(PosText("", "abc"), 0u);
  EXPECT_EQ(PosTextIgnoreCase("BC", "abcbc", 3), 4u);
  EXPECT_EQ(PosTextIgnoreCase("\xC3\x89", kE), 0u);  // only A to Z fold
  EXPECT_EQ(PosTextCase("BC", "abc", true), 0u);
  EXPECT_EQ(PosTextCase("BC", "abc", false), 2u);
  EXPECT_EQ(CountOccurrences("ABab", "ab"), 2u);
  EXPECT_EQ(CountOccurrences("ABab", "AB"), 0u);     // the search text is used as given
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2u);
  EXPECT_EQ(CountOccurrences("\xC3\x89" "t\xC3\xA9", kE), 2u);
  EXPECT_EQ(CountOccurrences("abc", ""), 0u);
}

TEST(TextUtilsReplace, RegExprMatchAndOccurrence) {
  TRegExpr digit("\\d");
  EXPECT_EQ(ReplaceRegExprOccurrence(digit, "a1b2c3", "#", false, 0), "a#b#c#");
  EXPECT_EQ(ReplaceRegExprOccurrence(digit, "a1b2c3", "#", false, 2), "a1b#c3");
  EXPECT_EQ(ReplaceRegExprOccurrence(digit, "a1b2c3", "#", false, 4), "a1b2c3");
  EXPECT_EQ(ReplaceRegExprOccurrence(digit, "abc", "#", false, 0), "abc");
  EXPECT_EQ(ReplaceRegExprMatch(digit, "a1b2c3", "#", false, 0), "a#b2c3");
  EXPECT_EQ(ReplaceRegExprMatch(digit, "a1b2c3", "#", false, 2), "a1b2c#");
  EXPECT_EQ(ReplaceRegExprMatch(digit, "a1b2c3", "#", false, 3), "a1b2c3");
  TRegExpr swap("(\\d+)-(\\d+)");
  EXPECT_EQ(ReplaceRegExprOccurrence(swap, "1-22 x 3-4", "$2-$1", true, 0), "22-1 x 4-3");
  EXPECT_EQ(ReplaceRegExprOccurrence(swap, "1-22 x 3-4", "$2-$1", false, 1), "$2-$1 x 3-4");
  // A captured "$" is kept: substituted text is never dropped for its content.
  TRegExpr dollar("(\\$)");
  EXPECT_EQ(ReplaceRegExprOccurrence(dollar, "a$b", "[$1]", true, 0), "a[$]b");
  EXPECT_EQ(ReplaceRegExprOccurrence(dollar, "a$b", "$1", true, 0), "a$b");
  TRegExpr caseless("X", true);
  EXPECT_EQ(ReplaceRegExprOccurrence(caseless, kE + "x" + kE + "X", "-", false, 0), kE + "-" + kE + "-");
}

}  // namespace
}  // namespace vant
