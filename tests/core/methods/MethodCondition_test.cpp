/*
 * Checks how TBatchMethodCondition decides whether an item passes, by giving it a field, a match
 * kind, a pattern and an inversion flag and asking Matches. The bulk is a table: each MatchCase
 * row runs as its own test, with MatchCaseName building the test's name and PrintTo its
 * description. Separate tests cover what a single row cannot show: inactive conditions, a
 * condition reused after its settings change, a broken expression, the JSON form and the text
 * converters. Each test builds its own items and conditions, so no state passes between them.
 */
#include "core/methods/MethodCondition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/items/list/RenInfo.h"
#include "platform/Errors.h"
#include "platform/RegExpr.h"

namespace vant {
namespace {

using F = TConditionField;
using M = TConditionMatchType;

// One row of the table. The strings are plain pointers, which is enough because the rows are
// filled from literals that live as long as the program.
struct MatchCase {
  const char* file;     // item path (need not exist)
  const char* newName;  // the name the methods above produced
  F field;
  M match;
  const char* pattern;
  bool notMatching;
  // The final answer of Matches, after notMatching has been applied, not the raw result of the
  // comparison.
  bool expected;
};

// googletest finds this overload through the namespace of MatchCase, so it has to stay beside the
// struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.file << " [" << ConditionFieldToStr(c.field) << " " << ConditionMatchTypeToStr(c.match) << " '"
      << c.pattern << "'" << (c.notMatching ? " not" : "") << "]";
}

// The row's name in the listing: field, match, pattern (bytes other than ASCII letters and
// digits as hex), "Not" for an inverted match, and what the row expects.
std::string MatchCaseName(const ::testing::TestParamInfo<MatchCase>& info) {
  const MatchCase& c = info.param;
  std::string name = ConditionFieldToStr(c.field) + "_" + ConditionMatchTypeToStr(c.match) + "_";
  // Works byte by byte, so a UTF-8 letter becomes several hex groups: "ÄB" gives xC3x84B and "h.t"
  // gives hx2Et. The unsigned type keeps bytes from 0x80 up non-negative, as isalnum requires, and
  // the 0x80 test keeps them in hex even under a locale that counts them as letters.
  for (const unsigned char ch : std::string_view(c.pattern))
    name += std::isalnum(ch) && ch < 0x80 ? std::string(1, static_cast<char>(ch)) : fmt::format("x{:02X}", ch);
  // The file is not part of the name, so rows with the same field, match and pattern differ only
  // in these endings: the two "\W" rows end in _Passes and _Stops, the two Contains "HOT" rows in
  // _Passes and _Not_Stops. A new row must stay distinct too, since googletest rejects duplicate
  // names.
  if (c.notMatching) name += "_Not";
  name += c.expected ? "_Passes" : "_Stops";
  std::string clean;
  // Test names may hold only ASCII letters, digits and underscores. The pattern is already in that
  // form, so this guards the texts that come from the two converters.
  for (const char ch : name) clean += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return clean;
}

class ConditionMatrixTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ConditionMatrixTest, Matches) {
  const MatchCase& c = GetParam();
  TRenInfo item(c.file, true);
  item.NewName = c.newName;
  TBatchMethodCondition cond;
  cond.Field = c.field;
  cond.SetMatchType(c.match);
  cond.SetPattern(c.pattern);
  cond.NotMatching = c.notMatching;
  // A new condition is inactive and would let every item through, so the rows that expect false
  // depend on this call.
  cond.SetActive(true);
  EXPECT_EQ(cond.Matches(item), c.expected);
}

// Regex rows search anywhere in the text unless the pattern is anchored: "h.t" finds "hot" in
// "Photo", while "^HOT" fails at the "P", so its inverted row passes. "É\b" stops on "ÉCOLE"
// because the C after É is a letter too, which leaves no word boundary. For README the extension
// is empty, so "r" is not found although the file name contains it, and the inverted row passes.
INSTANTIATE_TEST_SUITE_P(
    Fields, ConditionMatrixTest,
    ::testing::Values(
        // name: without extension
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Contains, "HOT", false, true},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Contains, "jpg", false, false},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::StartsWith, "pho", false, true},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::EndsWith, "TO", false, true},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Equals, "photo", false, true},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Equals, "phot", false, false},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Regex, "h.t", false, true},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Regex, "^HOT", false, false},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Contains, "HOT", true, false},
        MatchCase{"/d/Photo.JPG", "x.png", F::Name, M::Regex, "^HOT", true, true},
        // Unicode letters: folded by the three search kinds, never by equals
        MatchCase{"/d/äbc.txt", "x", F::Name, M::Contains, "ÄBC", false, true},
        MatchCase{"/d/äbc.txt", "x", F::Name, M::StartsWith, "ÄB", false, true},
        MatchCase{"/d/äbc.txt", "x", F::Name, M::EndsWith, "ÄBC", false, true},
        MatchCase{"/d/äbc.txt", "x", F::Name, M::Equals, "ÄBC", false, false},
        MatchCase{"/d/äbc.txt", "x", F::Name, M::Equals, "äBC", false, true},
        MatchCase{"/d/äbc.txt", "x", F::Name, M::Regex, "^ä", false, true},
        // expressions know letters of every alphabet, negated classes included
        MatchCase{"/d/été.txt", "x", F::Name, M::Regex, "^\\D+$", false, true},
        MatchCase{"/d/été été.txt", "x", F::Name, M::Regex, "\\W", false, true},
        MatchCase{"/d/été.txt", "x", F::Name, M::Regex, "\\W", false, false},
        MatchCase{"/d/ΣΟΦΟΣ.txt", "x", F::Name, M::Regex, "^\\w+$", false, true},
        MatchCase{"/d/ÉCOLE.txt", "x", F::Name, M::Regex, "É\\b", false, false},
        MatchCase{"/d/été.txt", "x", F::Name, M::Regex, "(?<=é)t", false, true},
        // newname: the whole new name, extension included
        MatchCase{"/d/a.jpg", "Report.final.PDF", F::NewName, M::EndsWith, "final.pdf", false, true},
        MatchCase{"/d/a.jpg", "Report.final.PDF", F::NewName, M::Equals, "report.final.pdf", false, true},
        MatchCase{"/d/a.jpg", "Report.final.PDF", F::NewName, M::Contains, "a.j", false, false},
        // ext / newext: without the dot
        MatchCase{"/d/photo.JPG", "x", F::Ext, M::Equals, "jpg", false, true},
        MatchCase{"/d/photo.JPG", "x", F::Ext, M::Equals, ".jpg", false, false},
        MatchCase{"/d/photo.JPG", "x", F::Ext, M::Regex, "^jp", false, true},
        MatchCase{"/d/README", "x", F::Ext, M::Contains, "r", false, false},
        MatchCase{"/d/README", "x", F::Ext, M::StartsWith, "r", false, false},
        MatchCase{"/d/README", "x", F::Ext, M::EndsWith, "r", false, false},
        MatchCase{"/d/README", "x", F::Ext, M::Equals, "r", false, false},
        MatchCase{"/d/README", "x", F::Ext, M::Equals, "r", true, true},
        MatchCase{"/d/.bashrc", "x", F::Ext, M::Contains, "bashrc", false, false},
        MatchCase{"/d/a.jpg", "a.tar.GZ", F::NewExt, M::Equals, "gz", false, true},
        MatchCase{"/d/a.jpg", "a.tar.GZ", F::NewExt, M::Contains, "jpg", false, false},
        MatchCase{"/d/a.jpg", "noext", F::NewExt, M::Contains, "n", false, false},
        // path: the folder with its trailing "/"
        MatchCase{"/data/Ünter/a.jpg", "x", F::Path, M::EndsWith, "ünter/", false, true},
        MatchCase{"/data/Ünter/a.jpg", "x", F::Path, M::StartsWith, "/DATA/", false, true},
        MatchCase{"/data/Ünter/a.jpg", "x", F::Path, M::Equals, "/data/Ünter/", false, true},
        MatchCase{"/data/Ünter/a.jpg", "x", F::Path, M::Contains, "a.jpg", false, false}),
    MatchCaseName);

TEST(ConditionTest, InactiveOrEmptyPatternLetsEverythingThrough) {
  TRenInfo item("/d/photo.jpg", true);
  TBatchMethodCondition cond;
  cond.SetPattern("zzz");
  cond.NotMatching = true;
  EXPECT_TRUE(cond.Matches(item));  // inactive
  cond.SetActive(true);
  // Any text contains the empty one, so merely inverting that result would give false. The
  // expected true shows that an empty pattern skips the comparison and the inversion alike.
  cond.SetPattern("");
  EXPECT_TRUE(cond.Matches(item));  // empty pattern, even with NotMatching
  cond.SetPattern("zzz");
  EXPECT_TRUE(cond.Matches(item));  // active, no match, inverted
}

TEST(ConditionTest, NewNameFollowsTheStackNameDoesNot) {
  TRenInfo item("/d/photo.jpg", true);
  TBatchMethodCondition cond;
  cond.SetPattern("holiday");
  cond.SetActive(true);
  // The path still gives the name "photo", so the default field does not see "holiday". Switching
  // Field alone is enough for the next Matches to read the new name.
  item.NewName = "holiday.jpg";
  EXPECT_FALSE(cond.Matches(item));
  cond.Field = F::NewName;
  EXPECT_TRUE(cond.Matches(item));
}

TEST(ConditionTest, RegexFollowsPatternChanges) {
  TRenInfo item("/d/abc.txt", true);
  TBatchMethodCondition cond;
  cond.SetMatchType(M::Regex);
  cond.SetActive(true);
  cond.SetPattern("^a");
  EXPECT_TRUE(cond.Matches(item));
  // The same condition has already matched with "^a". If it kept that compiled expression, "abc"
  // would still pass here.
  cond.SetPattern("^b");
  EXPECT_FALSE(cond.Matches(item));
  cond.SetMatchType(M::Contains);  // the same text now as plain text
  cond.SetPattern("b");
  EXPECT_TRUE(cond.Matches(item));
}

TEST(ConditionTest, InvalidRegexRaisesFromMatches) {
  TRenInfo item("/d/abc.txt", true);
  TBatchMethodCondition cond;
  cond.SetMatchType(M::Regex);
  cond.SetPattern("(unclosed");
  cond.SetActive(true);  // storing it is fine
  // The setters above stand outside the check, so an exception from any of them would fail the
  // test: a broken expression may be stored and is reported only on use.
  EXPECT_THROW(cond.Matches(item), ERegExprError);
}

TEST(ConditionTest, JsonDefaultsAndKeyOrder) {
  TBatchMethodCondition cond;
  cond.LoadFromJSON(nlohmann::ordered_json::parse(R"({"pattern":"x"})"));
  EXPECT_EQ(cond.Field, F::Name);
  EXPECT_EQ(cond.MatchType(), M::Contains);
  EXPECT_FALSE(cond.NotMatching);
  EXPECT_FALSE(cond.Active());
  // Compared as text, so the order of the keys counts as well as their values. Keys missing from
  // the input are written out with their defaults.
  EXPECT_EQ(cond.SaveToJSON().dump(),
            R"({"pattern":"x","field":"name","match":"contains","notmatching":false,"active":false})");

  // Loads over the values of the first load, with the keys in another order and in mixed case. The
  // saved text must still have the fixed order and lower-case names.
  cond.LoadFromJSON(nlohmann::ordered_json::parse(
      R"({"active":true,"notmatching":true,"match":"REGEX","field":"Name","pattern":"^a"})"));
  EXPECT_EQ(cond.SaveToJSON().dump(),
            R"({"pattern":"^a","field":"name","match":"regex","notmatching":true,"active":true})");
  TRenInfo item("/d/abc.txt", true);
  // "^a" does match "abc", so the inversion turns the answer to false.
  EXPECT_FALSE(cond.Matches(item));  // compiled after loading, inverted
}

TEST(ConditionTest, ConverterMessages) {
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { StrToConditionField("Folder"); }, "Unknown ConditionField (folder)"},
      {[] { StrToConditionMatchType("Like"); }, "Unknown ConditionMatchType (like)"},
      {[] { ConditionFieldToStr(static_cast<F>(5)); }, "Unknown ConditionField (5)"},
      {[] { ConditionMatchTypeToStr(static_cast<M>(9)); }, "Unknown ConditionMatchType (9)"},
      {[] {
         // The converter's exception must leave LoadFromJSON with its message unchanged.
         TBatchMethodCondition c;
         c.LoadFromJSON(nlohmann::ordered_json::parse(R"({"field":"folder"})"));
       },
       "Unknown ConditionField (folder)"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Records a failure without stopping, so the remaining cases still run. An exception of a
      // type other than EVantError is not caught here and ends the test as failed.
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Empty text selects the default instead of raising an error, and known names are accepted in
  // any letter case.
  EXPECT_EQ(StrToConditionField(""), F::Name);
  EXPECT_EQ(StrToConditionField("NEWEXT"), F::NewExt);
  EXPECT_EQ(StrToConditionMatchType(""), M::Contains);
  EXPECT_EQ(StrToConditionMatchType("EndsWith"), M::EndsWith);
}

}  // namespace
}  // namespace vant
