// Replace, Remove pattern and List replace: their transformations over the new name,
// expressions that fail for one item, tag errors, persistence and registration.
#include "core/methods/MethodReplace.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodRemovePattern.h"
#include "core/methods/MethodTestSupport.h"
#include "core/methods/TextFrame.h"
#include "platform/Errors.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;
using test::kExt;
using test::kName;
using test::kWhole;

// The parametrised suites and the single tests that run Execute share this fixture. The
// persistence tests further down use plain TEST, since they only save, load and create methods.
class TextMethodTest : public test::MethodTest {};

// ---- Replace -------------------------------------------------------------------------

struct ReplaceCase {
  const char* label;
  const char* search;
  const char* with;
  // Changes how the search text is read. Plain text is split into terms at "/" and "\", while an
  // expression is kept whole: "a/b" as an expression matches the text "a/b" and leaves one "x",
  // where plain terms would replace the two letters separately.
  bool regex;
  bool caseSensitive;
  // 0 replaces every match; n replaces the nth alone, counted from 1. With 2, the "a" in "banana"
  // gives "banxna". A search in wildcard mode ignores this value.
  int occurrence;
  TApplyTo applyTo;
  const char* name;
  const char* expected;
};

// TEST_P needs both bases: the fixture for set-up and tear-down, and the parameter interface for
// GetParam.
class ReplaceTest : public TextMethodTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Each option is set from the case, also where it equals the default, so a case doesn't depend on
// the defaults of the method.
TEST_P(ReplaceTest, RewritesTheName) {
  const ReplaceCase& c = GetParam();
  TBatchMethodReplace method;
  method.Replace = c.search;
  method.ReplaceWith = c.with;
  method.RegularExpressions = c.regex;
  method.CaseSensitive = c.caseSensitive;
  method.Occurrence = c.occurrence;
  method.ApplyTo = c.applyTo;
  test::ExpectRenames(method, c.name, c.expected);
}

// Terms run one after the other on the running result: "ab/xc" turns "abc" into "xc" and then into
// "x". A star switches the whole search to wildcard mode, which takes the shortest span and
// replaces the first match only: "a*c" makes "zabcbc" into "zXbc". In that mode a term without a
// star does nothing, so "a*c/b" leaves the last "b" of "abcb". Expressions replace empty matches
// too: "x*" matches before, between and after the letters of "ab", which gives "-a-b-".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"TermsSplitAtSlash", "a/b", "x", false, false, 0, kName, "abcab.txt", "xxcxx.txt"},
        ReplaceCase{"TermsSplitAtBackslash", R"(a\b)", "x", false, false, 0, kName, "abcab.txt", "xxcxx.txt"},
        ReplaceCase{"IgnoresCaseByDefault", "a/b", "x", false, false, 0, kName, "ABC.txt", "xxC.txt"},
        ReplaceCase{"CaseSensitive", "a", "x", false, true, 0, kName, "aAa.txt", "xAx.txt"},
        ReplaceCase{"SecondOccurrence", "a", "x", false, false, 2, kName, "banana.txt", "banxna.txt"},
        ReplaceCase{"TermsChainOnResult", "ab/xc", "x", false, false, 0, kName, "abc.txt", "x.txt"},
        ReplaceCase{"NonAsciiIgnoringCase", "ä/é", "x", false, false, 0, kName, "ÄrgerÉté.txt", "xrgerxtx.txt"},
        ReplaceCase{"ExtensionOnly", "jpg", "png", false, false, 0, kExt, "jpg.jpg", "jpg.png"},
        ReplaceCase{"WholeName", ".", "_", false, false, 0, kWhole, "a.b.c", "a_b_c"},
        ReplaceCase{"StarReplacesAll", "*", "x", false, false, 0, kName, "abc.txt", "x.txt"},
        ReplaceCase{"WildcardSpan", "a*c", "X", false, false, 0, kName, "zabcbc.txt", "zXbc.txt"},
        ReplaceCase{"WildcardIgnoresOccurrence", "a*c", "X", false, false, 2, kName, "acac.txt", "Xac.txt"},
        ReplaceCase{"TermWithoutStarInWildcardMode", "a*c/b", "X", false, false, 0, kName, "abcb.txt", "Xb.txt"},
        ReplaceCase{"RegexSwapsGroups", R"((\d+)-(\d+))", R"(\2-\1)", true, false, 0, kName, "12-345.txt",
                    "345-12.txt"},
        ReplaceCase{"RegexDollarGroups", R"((\d+)-(\d+))", "$2-$1", true, false, 0, kName, "1-2.txt", "2-1.txt"},
        ReplaceCase{"RegexOccurrence", R"(\d)", "#", true, false, 2, kName, "a1b2c3.txt", "a1b#c3.txt"},
        ReplaceCase{"RegexIgnoresCase", "A", "x", true, false, 0, kName, "aA.txt", "xx.txt"},
        ReplaceCase{"RegexCaseSensitive", "A", "x", true, true, 0, kName, "aA.txt", "ax.txt"},
        ReplaceCase{"RegexSlashIsNoSeparator", "a/b", "x", true, false, 0, kWhole, "a/b", "x"},
        ReplaceCase{"RegexEmptyMatches", "x*", "-", true, false, 0, kName, "ab.txt", "-a-b-.txt"},
        ReplaceCase{"RegexNonDigitsTakeAccentedLetters", R"(\D)", "#", true, true, 0, kName, "élan9.txt", "####9.txt"},
        ReplaceCase{"RegexCapitalisesWordsOfEveryAlphabet", R"((\w)(\w*))", R"(\u$1$2)", true, true, 0, kName,
                    "résumé-final naïve über.txt", "Résumé-Final Naïve Über.txt"},
        ReplaceCase{"RegexNthNonWordCharacter", R"(\W)", "_", true, true, 2, kName, "été été-x.txt", "été été_x.txt"},
        ReplaceCase{"RegexIgnoresCaseInEveryAlphabet", "σ", "s", true, false, 0, kName, "ΣΟΦΟΣ ς.txt", "sΟΦΟs s.txt"},
        ReplaceCase{"RegexLookBehind", "(?<=é)t", "T", true, true, 0, kName, "été.txt", "éTé.txt"},
        ReplaceCase{"RegexNegativeLookBehind", "(?<!é)t", "T", true, true, 0, kName, "été tot.txt", "été ToT.txt"},
        ReplaceCase{"RegexNamedGroups", R"((?<a>\w+)-(?<b>\w+))", "$2-$1", true, true, 0, kName, "été-hiver.txt",
                    "hiver-été.txt"},
        ReplaceCase{"RegexReferenceByName", R"((?<c>\w)\k<c>)", "$1", true, true, 0, kName, "ΣΣοφφ.txt", "Σοφ.txt"},
        ReplaceCase{"EmptySearchChangesNothing", "", "x", false, false, 0, kName, "abc.txt", "abc.txt"}),
    CaseLabel());

// Both texts are expanded anew for each item. The search becomes "x", without the dot, and the
// counter goes on from item to item, so "a.x" becomes "a.1" and "b.x" becomes "b.2". The whole
// name must be the target here, because the match lies in the extension.
TEST_F(TextMethodTest, ReplaceExpandsTagsPerItem) {
  TBatchMethodReplace method;
  method.Replace = "<Ext>";
  method.ReplaceWith = "<Inc Nr:1>";
  method.ApplyTo = kWhole;
  TItems items{"a.x", "b.x", "c.x"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "a.1");
  EXPECT_EQ(items[1].NewName, "b.2");
  EXPECT_EQ(items[2].NewName, "c.3");
}

// The tag puts each item's own name into the expression, so validity differs by item: "ab"
// compiles, "a(b" has an unclosed group. The items on both sides of the bad one show that the run
// neither stops at it nor carries its error along.
TEST_F(TextMethodTest, ReplaceInvalidExpressionFailsOnlyThatItem) {
  TBatchMethodReplace method;
  method.Replace = "<Name>";  // the middle name is no valid expression
  method.ReplaceWith = "Z";
  method.RegularExpressions = true;
  TItems items{"ab.txt", "a(b.txt", "cd.txt"};
  // Set beforehand to show that the failure writes its own text even where the item already has a
  // message.
  items[1].ErrorMessage = "stale";
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "Z.txt");
  EXPECT_EQ(items[1].NewName, "a(b.txt");
  EXPECT_EQ(items[1].ErrorCode, 117);
  EXPECT_NE(items[1].ErrorMessage.find("Regular expression error"), std::string::npos);
  EXPECT_EQ(items[2].NewName, "Z.txt");
  // 100 is the status of an item without an error, so the failure before it has left no trace
  // here.
  EXPECT_EQ(items[2].ErrorCode, 100);
}

// An unclosed tag stops the renaming as a whole, unlike an invalid expression, which costs one
// item.
TEST_F(TextMethodTest, ReplaceUnbalancedTagMarksItemsAndRenamesNothing) {
  // The bracket stands once in the replacement and once in the second search term. In the second
  // pair the first term "a" is valid and would make "abc" into "xbc"; the unchanged name shows
  // that no term is applied before all of them have been read.
  for (const auto& [search, with] : {std::pair{"a", "<x"}, std::pair{"a/<b", "x"}}) {
    TBatchMethodReplace method;
    method.Replace = search;
    method.ReplaceWith = with;
    TItems items{"abc.txt", "a.txt"};
    // Gives the second item an earlier error, which the 116 of this run must not overwrite.
    items[1].SetErrorCode(105);
    method.Execute(items.List(), true);
    EXPECT_EQ(items[0].NewName, "abc.txt") << search << " " << with;
    EXPECT_EQ(items[0].ErrorCode, 116);
    EXPECT_EQ(items[1].ErrorCode, 105);  // a status above 100 is kept
  }
}

// A search text whose "<" has no ">" fails as a tag; the items say so and how to write a
// literal "<" instead of the bare status.
TEST_F(TextMethodTest, UnbalancedSearchTextSaysHowToWriteALiteralBracket) {
  // Both modes are needed because the advice differs: an expression can write the bracket as an
  // escape, plain text can't.
  for (const bool regex : {false, true}) {
    TBatchMethodReplace replace;
    replace.Replace = "a<b";
    replace.ReplaceWith = "x";
    replace.RegularExpressions = regex;
    TBatchMethodRemovePattern remove;
    remove.Pattern = "a<b";
    remove.RegularExpressions = regex;
    TBatchMethodListReplace list;
    // The star matters in plain mode. A list line without one is taken as text when its bracket is
    // unclosed, as the case UnbalancedPlainLineIsText shows, and would rename the item instead of
    // failing.
    list.ReplaceList = {"a<b*"};
    list.ReplaceWithList = {"x"};
    list.RegularExpressions = regex;
    // Runs the same checks on the three methods through their base class; the method name in each
    // message tells which one failed.
    for (TBatchMethod* method : std::initializer_list<TBatchMethod*>{&replace, &remove, &list}) {
      TItems items{"a<b.txt"};
      method->Execute(items.List(), true);
      EXPECT_EQ(items[0].NewName, "a<b.txt") << method->GetMethodName();
      EXPECT_EQ(items[0].ErrorCode, 116) << method->GetMethodName();
      EXPECT_EQ(items[0].ErrorMessage, TTagParser::BracketHint("a<b", SearchSyntax(regex))) << method->GetMethodName();
      // The comparison above takes its expected text from BracketHint itself, so it would also
      // pass with wrong advice. This looks for the words the user needs.
      EXPECT_NE(items[0].ErrorMessage.find(regex ? "write \\x3C" : "use regular expressions"), std::string::npos);
    }
  }
  // A replacement is no search text: the status alone.
  TBatchMethodReplace replace;
  // The valid search text leaves the replacement as the one source of the error.
  replace.Replace = "a";
  replace.ReplaceWith = "<x";
  TItems items{"a.txt"};
  replace.Execute(items.List(), true);
  EXPECT_EQ(items[0].ErrorCode, 116);
  EXPECT_EQ(items[0].ErrorMessage, "");
}

// Both names contain "a", so without the condition the second would become "xc.txt". It lacks the
// "b" the condition asks for and keeps its name.
TEST_F(TextMethodTest, ReplaceHonoursTheCondition) {
  TBatchMethodReplace method;
  method.Replace = "a";
  method.ReplaceWith = "x";
  method.Condition.SetPattern("b");
  method.Condition.SetActive(true);
  TItems items{"ab.txt", "ac.txt"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "xb.txt");
  EXPECT_EQ(items[1].NewName, "ac.txt");
}

// ---- Remove pattern --------------------------------------------------------------------

struct RemovePatternCase {
  // There is no occurrence and no target here: these cases run with the method's default target,
  // the name without its extension.
  const char* label;
  const char* pattern;
  bool regex;
  bool caseSensitive;
  const char* name;
  const char* expected;
};

class RemovePatternTest : public TextMethodTest, public ::testing::WithParamInterface<RemovePatternCase> {};

// Goes through the same helper as the Replace cases, with no replacement text to set.
TEST_P(RemovePatternTest, RemovesTheTerms) {
  const RemovePatternCase& c = GetParam();
  TBatchMethodRemovePattern method;
  method.Pattern = c.pattern;
  method.RegularExpressions = c.regex;
  method.CaseSensitive = c.caseSensitive;
  test::ExpectRenames(method, c.name, c.expected);
}

// A plain term is removed wherever it occurs, a wildcard only at its first match: "(*)" takes
// "(1)", leaves "(2)" and keeps both blanks around the gap. Plain "\d" is an empty term and "d",
// so "ad1" loses its letter and not its digit. A look-behind sees the text as it was before the
// removal: in "été" the last letter goes because a "t" stood before it, although that "t" is
// removed too. An expression that matches only empty text changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovePatternTest,
    ::testing::Values(RemovePatternCase{"EveryOccurrence", "_copy", false, false, "a_copy_COPY.txt", "a.txt"},
                      RemovePatternCase{"CaseSensitive", "_copy", false, true, "a_copy_COPY.txt", "a_COPY.txt"},
                      RemovePatternCase{"SeveralTerms", "x/y", false, false, "axbyc.txt", "abc.txt"},
                      RemovePatternCase{"Wildcard", "(*)", false, false, "name (1) (2).txt", "name  (2).txt"},
                      RemovePatternCase{"PlainBackslashSeparates", R"(\d)", false, false, "ad1.txt", "a1.txt"},
                      RemovePatternCase{"RegexDigits", R"(\d)", true, false, "a1b22.txt", "ab.txt"},
                      RemovePatternCase{"RegexExpandsTags", "<Ext>$", true, false, "atxt.txt", "a.txt"},
                      RemovePatternCase{"RegexEmptyMatch", "z*", true, false, "ab.txt", "ab.txt"},
                      RemovePatternCase{"RegexNonWordCharacters", R"(\W)", true, false, "été été-x.txt", "étéétéx.txt"},
                      RemovePatternCase{"RegexLookBehind", R"((?<=\w)\w)", true, false, "été über.txt", "é ü.txt"},
                      RemovePatternCase{"RegexSigmaIgnoringCase", "ς", true, false, "ΣΟΦΟΣ.txt", "ΟΦΟ.txt"}),
    CaseLabel());

// "a[b" opens a character class that never closes. The valid items lose their whole name and end
// as ".txt": an empty result is kept as it is and doesn't count as an error.
TEST_F(TextMethodTest, RemovePatternInvalidExpressionFailsOnlyThatItem) {
  TBatchMethodRemovePattern method;
  method.Pattern = "<Name>";
  method.RegularExpressions = true;
  TItems items{"ab.txt", "a[b.txt", "cd.txt"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, ".txt");
  EXPECT_EQ(items[1].NewName, "a[b.txt");
  EXPECT_EQ(items[1].ErrorCode, 117);
  EXPECT_FALSE(items[1].ErrorMessage.empty());
  EXPECT_EQ(items[2].NewName, ".txt");
}

// ---- List replace -----------------------------------------------------------------------

struct ListReplaceCase {
  const char* label;
  // Paired by index. The second list may be shorter; a search line without a partner is replaced
  // by nothing.
  std::vector<std::string> search, with;
  bool regex;
  const char* name;
  const char* expected;
  // Checked beside the name because the two are independent: a list with one invalid expression
  // still renames by its other lines and reports 117.
  int status;
};

class ListReplaceTest : public TextMethodTest, public ::testing::WithParamInterface<ListReplaceCase> {};

TEST_P(ListReplaceTest, AppliesThePairsInOrder) {
  const ListReplaceCase& c = GetParam();
  TBatchMethodListReplace method;
  method.ReplaceList = c.search;
  method.ReplaceWithList = c.with;
  method.RegularExpressions = c.regex;
  TItems items{c.name};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, c.expected);
  EXPECT_EQ(items[0].ErrorCode, c.status);
}

// Pairs work on the result so far: a to b, then b to c, turns "a" into "c". An empty search line
// is skipped without shifting the pairing. Within a wildcard line the backslash separates parts
// that share one replacement: "my *e" and "(*)" turn "my file (2)" into "X X". One line with a
// star puts the whole list in wildcard mode, where the line "b" has no effect. An unclosed bracket
// gives 116 in a replacement, a wildcard part or an expression, but is literal text in a plain
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListReplaceTest,
    ::testing::Values(
        ListReplaceCase{"Pairs", {"a", "b"}, {"1", "2"}, false, "ab.txt", "12.txt", 100},
        ListReplaceCase{"Chain", {"a", "b"}, {"b", "c"}, false, "a.txt", "c.txt", 100},
        ListReplaceCase{"EveryOccurrenceIgnoringCase", {"a"}, {"x"}, false, "aAa.txt", "xxx.txt", 100},
        ListReplaceCase{"ShortReplacementListIsEmpty", {"a", "b"}, {"1"}, false, "abc.txt", "1c.txt", 100},
        ListReplaceCase{"EmptySearchLineSkipped", {"", "a"}, {"x", "y"}, false, "a.txt", "y.txt", 100},
        ListReplaceCase{"WildcardPartsKeepBlanks", {R"(my *e\(*))"}, {"X"}, false, "my file (2).txt", "X X.txt", 100},
        ListReplaceCase{"LineWithoutStarInWildcardMode", {"a*c", "b"}, {"X", "Y"}, false, "abcb.txt", "Xb.txt", 100},
        ListReplaceCase{"RegexGroups", {R"((\d+))"}, {R"([\1])"}, true, "a12.txt", "a[12].txt", 100},
        ListReplaceCase{"RegexInvalidLineGoesOn", {"(", "a"}, {"x", "y"}, true, "abc.txt", "ybc.txt", 117},
        ListReplaceCase{"UnbalancedReplacement", {"a"}, {"<x"}, false, "a.txt", "a.txt", 116},
        ListReplaceCase{"UnbalancedWildcardPart", {R"(a*\<b*)"}, {"x"}, false, "ab.txt", "ab.txt", 116},
        ListReplaceCase{"UnbalancedPlainLineIsText", {"<b"}, {"x"}, false, "a<b.txt", "ax.txt", 100},
        ListReplaceCase{"UnbalancedRegexLine", {"<b"}, {"x"}, true, "a<b.txt", "a<b.txt", 116},
        ListReplaceCase{
            "RegexLookBehindAndWords", {"(?<=é)t", R"(\W)"}, {"T", "_"}, true, "été été.txt", "éTé_éTé.txt", 100}),
    CaseLabel());

// ---- Persistence and registration --------------------------------------------------------

TEST(ReplaceMethodsPersistTest, JsonKeysInOrderAndRoundTrip) {
  // The options set here differ from what a new object holds, so a key that was saved but not
  // loaded would show in the round trip.
  TBatchMethodReplace replace;
  replace.Replace = "a/b";
  replace.ReplaceWith = "x";
  replace.CaseSensitive = true;
  replace.ApplyTo = kExt;
  replace.Occurrence = 2;
  TBatchMethodRemovePattern remove;
  remove.Pattern = "_copy";
  remove.RegularExpressions = true;
  TBatchMethodListReplace list;
  list.ReplaceList = {"a", "b"};
  list.ReplaceWithList = {"1"};
  list.ApplyTo = kWhole;

  // Pairs a filled method with a new one of the same class, which receives the saved state.
  struct Case {
    TBatchMethod& method;
    std::unique_ptr<TBatchMethod> fresh;
    std::vector<std::string> keys;
  };
  Case cases[] = {
      {replace, std::make_unique<TBatchMethodReplace>(),
       {"methodname", "active", "replace", "replacewith", "casesensitive", "regularexpressions", "applyto",
        "occurrence"}},
      {remove, std::make_unique<TBatchMethodRemovePattern>(),
       {"methodname", "active", "pattern", "casesensitive", "regularexpressions", "applyto"}},
      {list, std::make_unique<TBatchMethodListReplace>(),
       {"methodname", "active", "replace", "replacewith", "casesensitive", "regularexpressions", "applyto"}},
  };
  // Taken by reference, since a case owns a unique_ptr and can't be copied.
  for (Case& c : cases) {
    const TJson saved = c.method.SaveToJSON();
    // Compares the order of the keys as well as their names.
    EXPECT_EQ(KeysOf(saved), c.keys) << c.method.GetMethodName();
    c.fresh->LoadFromJSON(saved);
    // Saving the loaded object again compares all stored options at once, without naming them.
    EXPECT_EQ(c.fresh->SaveToJSON(), saved);
    EXPECT_EQ(c.fresh->GetSummary(), c.method.GetSummary());
  }
  EXPECT_EQ(replace.SaveToJSON()["applyto"], "extension");
  // The shorter list is stored with its one entry; it isn't padded to the length of the search
  // list.
  EXPECT_EQ(list.SaveToJSON()["replacewith"], TJson::array({"1"}));
  EXPECT_EQ(replace.GetSummary(), "a/b:x");
  // A list ends each of its lines with a line break, the last one too, before the colon or the end
  // of the summary.
  EXPECT_EQ(list.GetSummary(), "a\r\nb\r\n:1\r\n");
}

TEST(ReplaceMethodsPersistTest, MissingKeysGiveDefaults) {
  TBatchMethodReplace replace;
  // Moved off the defaults first, so the checks prove that a missing key resets the option and
  // doesn't leave the old value.
  replace.Occurrence = 5;
  replace.CaseSensitive = true;
  replace.LoadFromJSON(TJson::object());
  EXPECT_EQ(replace.Occurrence, 0);
  EXPECT_FALSE(replace.CaseSensitive);
  EXPECT_EQ(replace.ApplyTo, kName);
  // A missing target falls back to the name, but an unknown word is refused with an exception.
  EXPECT_THROW(replace.LoadFromJSON(TJson{{"applyto", "folder"}}), EVantError);
}

TEST(ReplaceMethodsPersistTest, LegacyLines) {
  TBatchMethodReplace replace;
  // A semicolon ends an entry in this format, so one inside a value is written as an escape with
  // its character code: 59 gives "a;b". The target is accepted in mixed case.
  replace.LoadLegacy(R"(methodname:"replace";replace:"a$?$59$:$b";replacewith:"x";casesensitive:"1";)"
                     R"(regularexpressions:"0";applyto:"NameAndExtension";occurrence:"3";)");
  EXPECT_EQ(replace.Replace, "a;b");
  EXPECT_EQ(replace.ReplaceWith, "x");
  EXPECT_TRUE(replace.CaseSensitive);
  EXPECT_FALSE(replace.RegularExpressions);
  EXPECT_EQ(replace.ApplyTo, kWhole);
  EXPECT_EQ(replace.Occurrence, 3);

  TBatchMethodRemovePattern remove;
  remove.LoadLegacy(R"(methodname:"removepattern";pattern:"_copy";regularexpressions:"1";)");
  EXPECT_EQ(remove.Pattern, "_copy");
  EXPECT_TRUE(remove.RegularExpressions);

  TBatchMethodListReplace list;
  // The line breaks are escaped before loading. The first list ends in a break and the second
  // doesn't, yet both give two entries: a closing break adds no empty line.
  list.LoadLegacy(EscapeLineBreaks("methodname:\"listreplace\";replace:\"a\r\nb\r\n\";replacewith:\"1\r\n2\";"));
  EXPECT_EQ(list.ReplaceList, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.ReplaceWithList, (std::vector<std::string>{"1", "2"}));
}

TEST(ReplaceMethodsPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  // A table of its own, so the test depends on no registration made elsewhere.
  TBatchMethodTable table;
  table.Register(TBatchMethodReplace::kClass);
  table.Register(TBatchMethodRemovePattern::kClass);
  table.Register(TBatchMethodListReplace::kClass);
  // The columns are identifier, legacy class name and caption. Whichever is used for the look-up,
  // the created method must report the first and the third.
  const char* names[][3] = {{"replace", "TRenMethod_Replace", "Replace"},
                            {"removepattern", "TRenMethod_RemovePattern", "Remove pattern"},
                            {"listreplace", "TRenMethod_ListReplace", "List replace"}};
  for (const auto& row : names) {
    for (const char* name : row) {
      std::unique_ptr<TBatchMethod> method = table.Create(name);
      // ASSERT and not EXPECT, because the next lines dereference the pointer.
      ASSERT_NE(method, nullptr) << name;
      EXPECT_EQ(method->GetMethodName(), row[0]);
      EXPECT_EQ(method->GetCaption(), row[2]);
    }
  }
}

}  // namespace
}  // namespace vant
