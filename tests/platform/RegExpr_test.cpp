#include "platform/RegExpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vant {
namespace {

std::vector<std::string> AllMatches(TRegExpr& re, std::string_view subject) {
  std::vector<std::string> out;
  for (bool found = re.Exec(subject); found; found = re.ExecNext()) out.push_back(re.Match());
  return out;
}

TEST(RegExpr, CompileErrorsNameTheOffset) {
  TRegExpr re("ab(c");
  try {
    re.Compile();
    FAIL() << "no error";
  } catch (const ERegExprError& e) {
    EXPECT_EQ(std::string(e.what()), "Regular expression error: missing closing parenthesis at offset 4");
  }
  // Compilation is lazy: the error comes from the first use.
  TRegExpr lazy("[");
  EXPECT_THROW(lazy.Exec("x"), ERegExprError);
  EXPECT_THROW(TRegExpr("").Matches("x"), ERegExprError);
}

TEST(RegExpr, FlavourDotallDollarEndAndCase) {
  EXPECT_TRUE(TRegExpr("a.b").Matches("a\nb"));
  EXPECT_FALSE(TRegExpr("a$").Matches("a\n"));
  EXPECT_FALSE(TRegExpr("abc").Matches("ABC"));
  EXPECT_TRUE(TRegExpr("abc", true).Matches("ABC"));
  EXPECT_TRUE(TRegExpr("\xC3\xA4", true).Matches("\xC3\x84"));  // caseless is Unicode-aware
  // "." is one code point; invalid bytes never match but never stop the search.
  TRegExpr dot("^a.c$");
  EXPECT_TRUE(dot.Matches("a\xC3\xA9" "c"));
  TRegExpr b("b");
  ASSERT_TRUE(b.Exec("\xFF\xFE" "ab"));
  EXPECT_EQ(b.MatchPos(), 3u);
}

// What a person reading the name sees as a letter, a digit or a space is one in every
// alphabet; the negated classes are their exact complements.
TEST(RegExpr, ClassesKnowEveryAlphabet) {
  const struct {
    const char* Pattern;
    const char* Subject;
    std::vector<std::string> Matches;
  } cases[] = {
      {"\\w+", "résumé-final naïve", {"résumé", "final", "naïve"}},
      {"\\w+", "ΣΟΦΟΣ ＡＢＣｄｅ", {"ΣΟΦΟΣ", "ＡＢＣｄｅ"}},
      {"\\b\\w", "ÉCOLE über", {"É", "ü"}},  // no boundary inside ÉCOLE
      {"\\B.", "ÉCO", {"C", "O"}},
      {"[[:alpha:]]+", "ＡＢＣ１２３ｄ", {"ＡＢＣ", "ｄ"}},
      {"[[:upper:]]", "ÉcΣσ", {"É", "Σ"}},
      // Digits of every script, as Perl reads \d: Arabic-Indic and full-width ones.
      {"\\d+", "a٣٤b１２c9", {"٣٤", "１２", "9"}},
      {"[[:digit:]]", "٣x", {"٣"}},
      // the no-break and the ideographic space
      {"\\s",
       "a\xC2\xA0"
       "b\xE3\x80\x80"
       "c d",
       {"\xC2\xA0", "\xE3\x80\x80", " "}},
  };
  for (const auto& c : cases) {
    TRegExpr re(c.Pattern);
    EXPECT_EQ(AllMatches(re, c.Subject), c.Matches) << c.Pattern << " over " << c.Subject;
  }
  const struct {
    const char* Pattern;
    const char* Subject;
  } caseless[] = {{"été", "ÉTÉ"}, {"^σοφος$", "ΣΟΦΟΣ"}, {"ς", "Σ"}, {"ａｂｃ", "ＡＢＣ"}, {"straße", "STRAẞE"}};
  for (const auto& c : caseless) {
    EXPECT_TRUE(TRegExpr(c.Pattern, true).Matches(c.Subject)) << c.Pattern;
    EXPECT_FALSE(TRegExpr(c.Pattern).Matches(c.Subject)) << c.Pattern;
  }
}

// The JIT of the system's PCRE2 (10.42) let \D \W \S skip every character beyond ASCII
// when the expression was compiled for subjects with invalid bytes: "élan9" lost its
// "é" to \D, and \W found nothing in "été été".
TEST(RegExpr, NegatedClassesDoNotSkipLettersBeyondAscii) {
  const struct {
    const char* Pattern;
    const char* Subject;
    std::vector<std::string> Matches;
  } cases[] = {
      {"\\D", "élan9", {"é", "l", "a", "n"}},
      {"\\D+", "été été", {"été été"}},
      {"\\W", "été été", {" "}},
      {"\\S+", "ΣΟΦΟΣ ς", {"ΣΟΦΟΣ", "ς"}},
      {"[^\\d]", "é9", {"é"}},
      {"^\\D+\\.txt$", "été.txt", {"été.txt"}},
      // A subject with an invalid byte: the byte is no character, the letters still are.
      {"\\D",
       "é\xFF"
       "a9",
       {"é", "a"}},
      {"\\w+",
       "\xFF"
       "été",
       {"été"}},
  };
  for (const auto& c : cases) {
    TRegExpr re(c.Pattern);
    EXPECT_EQ(AllMatches(re, c.Subject), c.Matches) << c.Pattern << " over " << c.Subject;
    EXPECT_EQ(AllMatches(re, c.Subject), c.Matches) << c.Pattern << " again, compiled";
  }
}

TEST(RegExpr, BackslashCCannotCutACharacter) { EXPECT_THROW(TRegExpr("a\\C").Compile(), ERegExprError); }

TEST(RegExpr, AStartInsideACharacterBeginsAtTheNextOne) {
  TRegExpr dot(".");
  ASSERT_TRUE(
      dot.Exec("\xC3\xA9"
               "a",
               1));
  EXPECT_EQ(dot.Match(), "a");
  EXPECT_EQ(dot.MatchPos(), 2u);
}

TEST(RegExpr, WalkAdvancesOverEmptyMatchesByCodePoint) {
  TRegExpr star("x*");
  EXPECT_EQ(AllMatches(star, "a\xC3\xA9xx"), (std::vector<std::string>{"", "", "xx", ""}));
  TRegExpr digits("\\d+");
  EXPECT_EQ(AllMatches(digits, "a1b22c333"), (std::vector<std::string>{"1", "22", "333"}));
}

TEST(RegExpr, GroupsAndPositions) {
  TRegExpr re("(\\d+)-(x)?(\\d+)");
  ASSERT_TRUE(re.Exec("ab 12-345", 1));
  EXPECT_EQ(re.GroupCount(), 3);
  EXPECT_EQ(re.MatchPos(), 3u);
  EXPECT_EQ(re.MatchLen(), 6u);
  EXPECT_EQ(re.Match(1), "12");
  EXPECT_FALSE(re.GroupMatched(2));
  EXPECT_EQ(re.MatchPos(2), std::string::npos);
  EXPECT_EQ(re.Match(3), "345");
  EXPECT_FALSE(re.GroupMatched(9));
  EXPECT_FALSE(re.Exec("ab 12-345", 6));  // no "-" after the start
}

TEST(RegExpr, SubstituteTemplates) {
  TRegExpr re("(\\w+)-(\\w+)");
  ASSERT_TRUE(re.Exec("x Foo-bAr y"));
  struct Case {
    const char* tpl;
    const char* want;
  } cases[] = {
      {"$2-$1", "bAr-Foo"},
      {"[$0|$&]", "[Foo-bAr|Foo-bAr]"},
      {"${2}${1}", "bArFoo"},
      {"${12}|$9|${}", "||${}"},  // missing groups give nothing; a bad ${} is literal
      {"\\$1 costs $", "$1 costs $"},
      {"a\\tb\\nc\\\\", "a\tb\nc\\"},
      {"\\L$0\\E!\\U$1", "foo-bar!FOO"},
      {"\\u$2 \\l$1", "BAr foo"},
      {"\\q", "q"},
      {"end\\", "end\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(re.Substitute(c.tpl), c.want) << c.tpl;
  TRegExpr u("(.)");
  ASSERT_TRUE(u.Exec("\xC3\xA4"));
  EXPECT_EQ(u.Substitute("\\U$1"), "\xC3\x84");
}

// \u \l \U \L change letters of every alphabet, as Perl's do. Where this program differs
// from Perl it does so on purpose: a capital sigma that ends a word lowers to "ς" (Perl
// writes "σ"), and "ß" and the ligatures keep their form in upper case (Perl writes
// "SS", "FI"), so a name never grows.
TEST(RegExpr, CaseEscapesChangeLettersOfEveryAlphabet) {
  const struct {
    const char* Pattern;
    const char* Subject;
    const char* Template;
    const char* Result;
  } cases[] = {
      {"(\\w)(\\w*)", "élan über naïve", "\\u$1$2", "Élan Über Naïve"},
      {"(\\w)(\\w*)", "ÉCOLE ΣΟΦΟΣ", "\\u$1\\L$2", "École Σοφος"},
      {"\\w+", "ΣΟΦΟΣ ΛΟΓΟΣ", "\\L$0", "σοφος λογος"},
      {"ΟΣ", "ΣΟΦΟΣ", "\\L$0", "ΣΟΦος"},  // the word ends after the match
      {"Σ", "ΟΣΑ", "\\L$0", "ΟσΑ"},       // and here it goes on
      {"\\w+", "straße ﬁn", "\\U$0", "STRAßE ﬁN"},
      {"\\w+", "ÉTÉ", "\\l$0", "éTÉ"},
      {"\\w+", "ǆungla", "\\u$0", "ǅungla"},  // the title case of a digraph letter
      {"\\w+", "ａｂｃ", "\\U$0", "ＡＢＣ"},
  };
  for (const auto& c : cases) {
    TRegExpr re(c.Pattern);
    EXPECT_EQ(re.Replace(c.Subject, c.Template, true), c.Result) << c.Pattern << " -> " << c.Template;
  }
}

TEST(RegExpr, ReplaceEveryMatch) {
  TRegExpr re("\\d");
  EXPECT_EQ(re.Replace("a1b2c3", "#", false), "a#b#c#");
  TRegExpr swap("(\\d+)-(\\d+)");
  EXPECT_EQ(swap.Replace("1-22 and 3-4", "$2-$1", true), "22-1 and 4-3");
  EXPECT_EQ(swap.Replace("1-22", "$2-$1", false), "$2-$1");
  TRegExpr empty("x*");
  EXPECT_EQ(empty.Replace("ab", "-", false), "-a-b-");
}

TEST(RegExpr, RunawayPatternIsAnErrorNotAHang) {
  TRegExpr re("(a+)+$");
  std::string subject(40, 'a');
  subject += '!';
  EXPECT_THROW(re.Exec(subject), ERegExprError);
}

TEST(RegExpr, QuoteMakesTextLiteral) {
  const std::string text = "a.b*c(1)[x]{2}$^|?+\\/-#";
  TRegExpr re("^" + TRegExpr::Quote(text) + "$");
  EXPECT_TRUE(re.Matches(text));
  EXPECT_FALSE(re.Matches("aXb*c(1)[x]{2}$^|?+\\/-#"));
}

}  // namespace
}  // namespace vant
