// New case: every type at every location, per code point with the Unicode mapping;
// tag and expression failures; the older "casetype" option; persistence.
#include "core/methods/MethodNewCase.h"
#include "core/items/settings/MutableConfig.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/tags/TagParser.h"
#include "core/methods/MethodTestSupport.h"
#include "platform/Errors.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;
using test::kExt;
using test::kName;
using test::kWhole;

// It adds nothing to the shared fixture, but gives these tests a suite name of their own and
// serves as the base of the table-driven class below.
class NewCaseTest : public test::MethodTest {};

constexpr TNewCaseType kLower = TNewCaseType::Lower;
constexpr TNewCaseType kUpper = TNewCaseType::Upper;
constexpr TNewCaseType kInverse = TNewCaseType::Inverse;
constexpr TNewCaseLocation kAll = TNewCaseLocation::All;
constexpr TNewCaseLocation kFirst = TNewCaseLocation::FirstLetter;
constexpr TNewCaseLocation kWords = TNewCaseLocation::FirstLetterWord;
constexpr TNewCaseLocation kPattern = TNewCaseLocation::Pattern;
constexpr TNewCaseLocation kPosition = TNewCaseLocation::Position;

// One row of the table: the settings of the method, the name to start from and the name that must
// come out. What the two option texts mean depends on the location, so a row can only be read
// together with its location.
struct CaseCase {
  const char* label;
  TNewCaseType type;
  TNewCaseLocation location;
  const char* option1;  // the pattern, or the start position
  const char* option2;  // "regex" for the pattern, or the count
  TApplyTo applyTo;
  const char* name;
  const char* expected;
};

class NewCaseTableTest : public NewCaseTest, public ::testing::WithParamInterface<CaseCase> {};

// Builds a fresh method from the row, so no option carries over from one case to the next.
TEST_P(NewCaseTableTest, ChangesTheCase) {
  const CaseCase& c = GetParam();
  TBatchMethodNewCase method;
  method.NewCaseType = c.type;
  method.NewCaseLocation = c.location;
  method.ApplyTo = c.applyTo;
  // The pattern location is the sole user of the pattern fields. The else branch also runs for the
  // whole-text and first-letter locations, whose rows pass empty texts there.
  if (c.location == kPattern) {
    method.Pattern = c.option1;
    // Only the exact text "regex" switches expressions on. An empty second option means the
    // pattern is taken literally.
    method.RegularExpressions = std::string_view(c.option2) == "regex";
  } else {
    method.PosStart = c.option1;
    method.PosCount = c.option2;
  }
  test::ExpectRenames(method, c.name, c.expected);
}

// Positions count from 1 and in code points: start 2 with count 3 turns "abcdef" into "aBCDef",
// and start 2 with count 2 turns "äöüx" into "äÖÜx" although ä, ö and ü take two bytes each. Start
// 0 or count 0 changes nothing, and a count past the end stops at the end. A literal pattern
// matches in either case, so "é" also finds "É", while an expression is case-sensitive: "b" skips
// the "B" in "abB". The last argument supplies the test names, which googletest requires to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewCaseTableTest,
    ::testing::Values(
        CaseCase{"UpperUmlaut", kUpper, kAll, "", "", kName, "ärger.txt", "ÄRGER.txt"},
        CaseCase{"LowerAll", kLower, kAll, "", "", kName, "ÄRGER É.TXT", "ärger é.TXT"},
        CaseCase{"UpperKeepsSharpS", kUpper, kAll, "", "", kName, "straße.txt", "STRAßE.txt"},
        CaseCase{"Inverse", kInverse, kAll, "", "", kName, "aBc.txt", "AbC.txt"},
        // byte lengths change (Ⱥ 2 bytes, ⱥ 3): the result is still valid UTF-8
        CaseCase{"InverseNonAscii", kInverse, kAll, "", "", kName, "Ⱥaẞ.txt", "ⱥAß.txt"},
        CaseCase{"FirstLetter", kUpper, kFirst, "", "", kName, "hello world.txt", "Hello world.txt"},
        CaseCase{"FirstLetterLower", kLower, kFirst, "", "", kName, "ABC.txt", "aBC.txt"},
        CaseCase{"FirstLetterNonAscii", kUpper, kFirst, "", "", kName, "élan.txt", "Élan.txt"},
        CaseCase{"FirstLetterInverse", kInverse, kFirst, "", "", kName, "Ärger.txt", "ärger.txt"},
        CaseCase{"WordStarts", kUpper, kWords, "", "", kName, "my_file-name (2).txt", "My_File-Name (2).txt"},
        CaseCase{"ApostropheIsNoSeparator", kUpper, kWords, "", "", kName, "don't stop.txt", "Don't Stop.txt"},
        CaseCase{"WordStartsNonAscii", kUpper, kWords, "", "", kName, "über_ärger.txt", "Über_Ärger.txt"},
        CaseCase{"WordStartsLower", kLower, kWords, "", "", kName, "AB CD.txt", "aB cD.txt"},
        CaseCase{"Pattern", kUpper, kPattern, "abc", "", kName, "xabcyABC.txt", "xABCyABC.txt"},
        // each occurrence takes the swapped case of the pattern as typed
        CaseCase{"PatternInverse", kInverse, kPattern, "abc", "", kName, "xabcyABC.txt", "xABCyABC.txt"},
        CaseCase{"PatternNonAscii", kUpper, kPattern, "é", "", kName, "éÉé.txt", "ÉÉÉ.txt"},
        CaseCase{"EmptyPattern", kUpper, kPattern, "", "", kName, "abc.txt", "abc.txt"},
        CaseCase{"PatternExpressionUpper", kUpper, kPattern, "b+", "regex", kName, "abbcb.txt", "aBBcB.txt"},
        CaseCase{"PatternExpressionInverseIsUpper", kInverse, kPattern, "b", "regex", kName, "abB.txt", "aBB.txt"},
        CaseCase{"PatternExpressionLower", kLower, kPattern, "[A-Z]{2}", "regex", kName, "ABCDE.txt", "abcdE.txt"},
        CaseCase{"PatternExpressionNonAscii", kUpper, kPattern, "é.", "regex", kName, "aébc.txt", "aÉBc.txt"},
        CaseCase{"PatternTag", kUpper, kPattern, "<Ext>", "", kWhole, "a.txt", "a.TXT"},
        CaseCase{"Position", kUpper, kPosition, "2", "3", kName, "abcdef.txt", "aBCDef.txt"},
        CaseCase{"PositionBySearchTexts", kUpper, kPosition, "_", "-", kName, "ab_cd-ef.txt", "ab_CD-ef.txt"},
        CaseCase{"PositionNonAscii", kUpper, kPosition, "2", "2", kName, "äöüx.txt", "äÖÜx.txt"},
        CaseCase{"PositionZero", kUpper, kPosition, "0", "2", kName, "abc.txt", "abc.txt"},
        CaseCase{"PositionCountZero", kUpper, kPosition, "1", "0", kName, "abc.txt", "abc.txt"},
        CaseCase{"PositionPastTheEnd", kUpper, kPosition, "2", "9", kName, "abc.txt", "aBC.txt"},
        CaseCase{"Extension", kUpper, kAll, "", "", kExt, "a.jpg", "a.JPG"},
        CaseCase{"EmptyWorkText", kUpper, kAll, "", "", kExt, "base", "base"},
        // Greek: a capital sigma that ends a word lowers to the final form.
        CaseCase{"LowerGreekEndsWordsWithFinalSigma", kLower, kAll, "", "", kName, "ΣΟΦΟΣ ΛΟΓΟΣ.txt",
                 "σοφος λογος.txt"},
        CaseCase{"LowerGreekBeforeTheExtension", kLower, kAll, "", "", kWhole, "ΣΟΦΟΣ.TXT", "σοφος.txt"},
        CaseCase{"InverseGreek", kInverse, kAll, "", "", kName, "σΟΦΟΣ.txt", "Σοφος.txt"},
        CaseCase{"PositionSigmaAtAWordEnd", kLower, kPosition, "4", "2", kName, "ΣΟΦΟΣ ΑΣ.txt", "ΣΟΦος ΑΣ.txt"},
        CaseCase{"PositionSigmaInsideAWord", kLower, kPosition, "4", "2", kName, "ΣΟΦΟΣΑ.txt", "ΣΟΦοσΑ.txt"},
        CaseCase{"PatternSigmaJudgedInTheName", kLower, kPattern, "Σ", "", kName, "ΣΟΦΟΣ.txt", "σΟΦΟς.txt"},
        CaseCase{"PatternExpressionLowerGreek", kLower, kPattern, R"(\w+)", "regex", kName, "ΣΟΦΟΣ ΛΟΓΟΣ.txt",
                 "σοφος λογος.txt"},
        CaseCase{"PatternExpressionLookBehind", kUpper, kPattern, "(?<=é)t", "regex", kName, "été.txt", "éTé.txt"},
        CaseCase{"UpperKeepsLigatures", kUpper, kAll, "", "", kName, "ﬁn.txt", "ﬁN.txt"},
        // A word's first letter in upper case is its title case (a digraph letter).
        CaseCase{"WordStartsTitleCase", kUpper, kWords, "", "", kName, "ǆungla ǉubav.txt", "ǅungla ǈubav.txt"},
        CaseCase{"FirstLetterTitleCase", kUpper, kFirst, "", "", kName, "ǆungla.txt", "ǅungla.txt"}),
    CaseLabel());

// The setting replaces the usual separators instead of adding to them, and a separator may be a
// non-ASCII letter, so it has to be compared as a code point and not byte by byte.
TEST_F(NewCaseTest, WordSeparatorsComeFromTheSettings) {
  MutableConfig().WordSeparator = "+é";
  TBatchMethodNewCase method;
  method.NewCaseType = kUpper;
  method.NewCaseLocation = kWords;
  TItems items{"a+béc d.txt"};
  method.Execute(items.List(), true);
  // The a starts the name, the b follows "+" and the c follows "é", so these three go to upper
  // case. The é is itself a separator and stays as it is, and the d stays lower because the space
  // is not in this setting.
  EXPECT_EQ(items[0].NewName, "A+BéC d.txt");
}

// A tag bracket that is never closed makes the pattern unusable for the whole run. No name
// changes, and the error lands on the items whose status does not already report a failure.
TEST_F(NewCaseTest, UnbalancedPatternMarksItemsWithASuccessStatus) {
  TBatchMethodNewCase method;
  method.NewCaseLocation = kPattern;
  // The bracket opens and has no closing partner, which is what leads to code 116.
  method.Pattern = "<Name";
  TItems items{"ab.txt", "cd.txt", "ef.txt"};
  items[1].SetErrorCode(115);  // a success status: marked too
  items[2].SetErrorCode(105);  // a failure: kept
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"ab.txt", "cd.txt", "ef.txt"}));
  EXPECT_EQ(items[0].ErrorCode, 116);
  // The expected text is asked of the parser for the same mask and the same syntax, so a change in
  // the wording of the hint does not break this test.
  EXPECT_EQ(items[0].ErrorMessage, TTagParser::BracketHint("<Name", TTagSyntax::Text));
  EXPECT_EQ(items[1].ErrorCode, 116);
  EXPECT_EQ(items[2].ErrorCode, 105);
}

// The tag in the pattern is resolved for each item, so every item gets its own expression: "ab",
// then "a(b", then "cd". The second has a group that is never closed and cannot be compiled,
// though the mask itself is well formed.
TEST_F(NewCaseTest, InvalidExpressionFailsOnlyThatItem) {
  TBatchMethodNewCase method;
  method.NewCaseType = kUpper;
  method.NewCaseLocation = kPattern;
  method.Pattern = "<Name>";
  method.RegularExpressions = true;
  TItems items{"ab.txt", "a(b.txt", "cd.txt"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "AB.txt");
  EXPECT_EQ(items[1].NewName, "a(b.txt");
  EXPECT_EQ(items[1].ErrorCode, 117);
  // Looks for a fragment of the message, so the rest of the text is free to vary.
  EXPECT_NE(items[1].ErrorMessage.find("Regular expression error"), std::string::npos);
  EXPECT_EQ(items[2].NewName, "CD.txt");
  // The third item still succeeds, which shows that an error in one item neither ends the loop nor
  // spills over to the next.
  EXPECT_EQ(items[2].ErrorCode, 100);
}

// ---- Persistence and registration ----------------------------------------------------------

TEST(NewCasePersistTest, KeysFollowTheLocationAndRoundTrip) {
  // These keys are saved for every location, in this order. The comparison below is between
  // ordered lists, so moving a key fails the test just as dropping one does.
  const std::vector<std::string> base{"methodname", "active", "newcasetype", "newcaselocation", "applyto"};
  struct Case {
    TNewCaseLocation location;
    std::vector<std::string> extra;
  } cases[] = {{kAll, {}},
               {kWords, {}},
               {kPattern, {"pattern", "regularexpressions"}},
               {kPosition, {"posstart", "poscount"}}};
  // All options are filled in for every location, including those the location does not use. A key
  // missing from the saved object is therefore left out because of the location, not because its
  // value is a default.
  for (const Case& c : cases) {
    TBatchMethodNewCase method;
    method.NewCaseType = kInverse;
    method.NewCaseLocation = c.location;
    method.ApplyTo = TApplyTo::NameAndExtension;
    method.Pattern = "p";
    method.RegularExpressions = true;
    method.PosStart = "2";
    // The count is kept as text, since it may also be a text to search for. A value that is not a
    // number must survive saving.
    method.PosCount = "x";
    const TJson saved = method.SaveToJSON();
    std::vector<std::string> keys = base;
    keys.insert(keys.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(KeysOf(saved), keys);
    TBatchMethodNewCase loaded;
    loaded.LoadFromJSON(saved);
    // Compares what the loaded copy saves, not its fields: options that this location leaves out
    // never reach the copy, so their values may differ.
    EXPECT_EQ(loaded.SaveToJSON(), saved);
    EXPECT_EQ(saved["newcasetype"], "inverse");
    EXPECT_EQ(method.GetSummary(), "");
  }
}

// The older key packs type and location into one text. When it is filled it wins over both newer
// keys, and its letter case does not matter: "Uppercase_FirstLetter_Word" gives upper case at word
// starts despite "lower" and "all".
TEST(NewCasePersistTest, OlderCaseTypeOverridesTypeAndLocation) {
  TBatchMethodNewCase method;
  method.LoadFromJSON(TJson{{"newcasetype", "lower"}, {"newcaselocation", "all"},
                            {"casetype", "Uppercase_FirstLetter_Word"}});
  EXPECT_EQ(method.NewCaseType, kUpper);
  EXPECT_EQ(method.NewCaseLocation, kWords);

  // An empty older key counts as absent, so the newer keys decide.
  method.LoadFromJSON(TJson{{"newcasetype", "upper"}, {"newcaselocation", "pattern"}, {"casetype", ""}});
  EXPECT_EQ(method.NewCaseType, kUpper);
  EXPECT_EQ(method.NewCaseLocation, kPattern);

  // The same object still holds upper case and the pattern location from the load before. Missing
  // keys must put the defaults back and not leave the old values standing.
  method.LoadFromJSON(TJson::object());
  EXPECT_EQ(method.NewCaseType, kLower);
  EXPECT_EQ(method.NewCaseLocation, kAll);
  EXPECT_EQ(method.ApplyTo, kName);
}

// The legacy form knows only the combined case type, so both the type and the location have to be
// derived from it.
TEST(NewCasePersistTest, LegacyLines) {
  TBatchMethodNewCase method;
  method.LoadLegacy(R"(methodname:"newcase";casetype:"invert";applyto:"extension";pattern:"x";)"
                    R"(regularexpressions:"1";)");
  EXPECT_EQ(method.NewCaseType, kInverse);
  // "invert" names no location, which means the whole text. The pattern and its expression flag
  // are loaded all the same, although this location does not use them.
  EXPECT_EQ(method.NewCaseLocation, kAll);
  EXPECT_EQ(method.ApplyTo, kExt);
  EXPECT_EQ(method.Pattern, "x");
  EXPECT_TRUE(method.RegularExpressions);

  // Here the suffix after the type selects the location, on an object that was set to inverse and
  // the whole text by the line before.
  method.LoadLegacy(R"(methodname:"newcase";casetype:"uppercase_pattern";)");
  EXPECT_EQ(method.NewCaseType, kUpper);
  EXPECT_EQ(method.NewCaseLocation, kPattern);
  method.LoadLegacy(R"(methodname:"newcase";applyto:"name";)");  // no case type: lower case
  EXPECT_EQ(method.NewCaseType, kLower);
  EXPECT_EQ(method.NewCaseLocation, kAll);
}

// Texts are put in lower case before they are looked up, so the message quotes "title" where the
// input said "Title". Each of the three keys has its own wording.
TEST(NewCasePersistTest, UnknownTextsRaiseTheirConvertersMessages) {
  struct Case {
    TJson obj;
    const char* message;
  } cases[] = {
      {TJson{{"newcasetype", "Title"}}, "NewCaseType not recognized (title)"},
      {TJson{{"newcaselocation", "Middle"}}, "NewCaseLocation not recognized (middle)"},
      {TJson{{"casetype", "Capitalize"}}, "CaseType not recognized (capitalize)"},
  };
  for (const Case& c : cases) {
    TBatchMethodNewCase method;
    try {
      method.LoadFromJSON(c.obj);
      // Reached only if the load did not throw, in which case the catch block would check nothing
      // and the test would pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  TBatchMethodNewCase method;
  // The cast makes a value that has no text. Saving must throw here, since any text written for it
  // would load as something else.
  method.NewCaseType = static_cast<TNewCaseType>(3);
  EXPECT_THROW(method.SaveToJSON(), EVantError);
  // Back to a valid type first, so that the second exception can only come from the location.
  method.NewCaseType = kLower;
  method.NewCaseLocation = static_cast<TNewCaseLocation>(5);
  EXPECT_THROW(method.SaveToJSON(), EVantError);
}

TEST(NewCasePersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  test::ExpectCreatedByEveryName("newcase", "TRenMethod_NewCase", "New Case");
}

}  // namespace
}  // namespace vant
