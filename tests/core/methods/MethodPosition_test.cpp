// Add, Remove and Move: positions by number, search text and expression, forwards and
// backwards, at and beyond both ends of the name; failing expressions and tags; their
// persistence and registration.
#include "core/methods/MethodPosition.h"

#include <gtest/gtest.h>

#include <functional>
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

// One fixture serves the three parameter tables and the tests that loop over the methods.
class PositionMethodTest : public test::MethodTest {};


// Named flags keep the table rows readable, where two neighbouring bare booleans could be swapped
// unnoticed.
constexpr bool kFwd = false;
constexpr bool kBack = true;
constexpr bool kText = false;
constexpr bool kRegex = true;

// ---- Add ----------------------------------------------------------------------------------

struct AddCase {
  const char* label;
  // A number counts characters from 1 and the text goes before that character: 3 in abc gives
  // abxc. Numbers past the end append, 0 inserts nothing and an empty option counts as 1. Anything
  // else is searched for, and quotes make a digit a search text.
  const char* position;
  const char* text;
  // Backward numbers fit length - n + 1. In abc, 1 becomes 3 and gives abxc, 0 becomes 4 and
  // appends, 4 becomes 0 and inserts nothing like a forward 0, and 5 falls below 0 and prepends. A
  // search text is then taken at its last occurrence, with the insertion before it instead of
  // after it.
  bool backwards;
  // With expressions on, the backward flag has no effect, and an expression without a match
  // prepends, whereas an absent search text inserts nothing.
  bool regex;
  // Positions count within the chosen part only: 1 in the extension of a.txt gives a.xtxt.
  TApplyTo applyTo;
  const char* name;
  const char* expected;
};

// The fixture already derives from the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class AddTest : public PositionMethodTest, public ::testing::WithParamInterface<AddCase> {};

// Each option is set from the row, so no default of the method can influence a result.
TEST_P(AddTest, InsertsTheText) {
  const AddCase& c = GetParam();
  TBatchMethodAdd method;
  method.Position = c.position;
  method.AddText = c.text;
  method.Backwards = c.backwards;
  method.RegularExpressions = c.regex;
  method.ApplyTo = c.applyTo;
  test::ExpectRenames(method, c.name, c.expected);
}

// The accented and Greek rows guard against mixing bytes with characters: é takes two bytes in
// UTF-8, so a byte offset from the expression match, used as a character position, would put the x
// too far right in aéb. The look-behind row has an empty match behind the first é, and the
// insertion goes exactly there. In the Greek row \w must accept letters outside ASCII, or the
// first word would not be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTest,
    ::testing::Values(AddCase{"First", "1", "x", kFwd, kText, kName, "abc.txt", "xabc.txt"},
                      AddCase{"Third", "3", "x", kFwd, kText, kName, "abc.txt", "abxc.txt"},
                      AddCase{"JustPastTheEnd", "4", "x", kFwd, kText, kName, "abc.txt", "abcx.txt"},
                      AddCase{"FarPastTheEnd", "9", "x", kFwd, kText, kName, "abc.txt", "abcx.txt"},
                      AddCase{"ZeroInsertsNothing", "0", "x", kFwd, kText, kName, "abc.txt", "abc.txt"},
                      AddCase{"EmptyPositionIsOne", "", "x", kFwd, kText, kName, "abc.txt", "xabc.txt"},
                      AddCase{"BackwardsBeforeLast", "1", "x", kBack, kText, kName, "abc.txt", "abxc.txt"},
                      AddCase{"BackwardsBeforeSecondLast", "2", "x", kBack, kText, kName, "abc.txt", "axbc.txt"},
                      AddCase{"BackwardsZeroAppends", "0", "x", kBack, kText, kName, "abc.txt", "abcx.txt"},
                      AddCase{"BackwardsBeyondStartPrepends", "5", "x", kBack, kText, kName, "abc.txt", "xabc.txt"},
                      AddCase{"BackwardsAtStartInsertsNothing", "4", "x", kBack, kText, kName, "abc.txt", "abc.txt"},
                      AddCase{"AfterSearchText", "b", "x", kFwd, kText, kName, "abcb.txt", "abxcb.txt"},
                      AddCase{"SearchIgnoresCase", "B", "x", kFwd, kText, kName, "abc.txt", "abxc.txt"},
                      AddCase{"BackwardsBeforeLastOccurrence", "b", "x", kBack, kText, kName, "abcb.txt", "abcxb.txt"},
                      AddCase{"AbsentSearchInsertsNothing", "z", "x", kFwd, kText, kName, "abc.txt", "abc.txt"},
                      AddCase{"QuotedDigitIsSearched", "'2'", "x", kFwd, kText, kName, "a2b.txt", "a2xb.txt"},
                      AddCase{"NonAsciiCountsCharacters", "3", "x", kFwd, kText, kName, "äöü.txt", "äöxü.txt"},
                      AddCase{"AfterExpressionMatch", "b+", "x", kFwd, kRegex, kName, "abbc.txt", "abbxc.txt"},
                      AddCase{"ExpressionWithoutMatchPrepends", "z", "x", kFwd, kRegex, kName, "abc.txt", "xabc.txt"},
                      AddCase{"ExpressionCountsCharacters", "é", "x", kFwd, kRegex, kName, "aéb.txt", "aéxb.txt"},
                      AddCase{"NumberWithExpressionsOn", "2", "x", kFwd, kRegex, kName, "äbc.txt", "äxbc.txt"},
                      AddCase{"ExpressionIgnoresBackwards", "1", "x", kBack, kRegex, kName, "abc.txt", "xabc.txt"},
                      AddCase{"AfterLookBehind", "(?<=é)", "x", kFwd, kRegex, kName, "été.txt", "éxté.txt"},
                      AddCase{"AfterFirstWordOfAnyAlphabet", R"(\w+)", "!", kFwd, kRegex, kName, "ΣΟΦΟΣ λόγος.txt",
                              "ΣΟΦΟΣ! λόγος.txt"},
                      AddCase{"ExtensionStart", "1", "x", kFwd, kText, kExt, "a.txt", "a.xtxt"},
                      AddCase{"DotBeforeExtensionKeepsBoth", "1", ".", kFwd, kText, kExt, "a.txt", "a..txt"},
                      AddCase{"NoExtensionGetsOne", "1", "x", kFwd, kText, kExt, "base", "base.x"}),
    CaseLabel());

TEST_F(PositionMethodTest, AddExpandsTagsPerItem) {
  TBatchMethodAdd method;
  // The tag is expanded before the search, so the position is the text a for the first item and b
  // for the second. The insertion follows that match, which turns a.x into a_1.x.
  method.Position = "<Name>";  // just after the item's own name
  method.AddText = "_<Inc Nr:1>";
  method.ApplyTo = TApplyTo::NameAndExtension;
  TItems items{"a.x", "b.y"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"a_1.x", "b_2.y"}));
}

// ---- Remove -------------------------------------------------------------------------------

struct RemoveCase {
  const char* label;
  // A number names the first character to go; a search text or expression starts the run just
  // behind its match. With _ and a count of 3, ab_cdef loses cde and becomes ab_f.
  const char* start;
  // A text or expression as count ends the run in front of its match, which stays: start 2 and
  // count d take bc out of abcde and leave ade.
  const char* count;
  // Backwards, the run ends at the start position instead of beginning there: start 1 and count 2
  // remove de from abcde.
  bool backwards;
  bool regex;
  const char* name;
  const char* expected;
};

class RemoveTest : public PositionMethodTest, public ::testing::WithParamInterface<RemoveCase> {};

// ApplyTo is left alone here; the rows rely on its default, the name without the extension, so
// even a count of 9 leaves .txt in place.
TEST_P(RemoveTest, RemovesTheRun) {
  const RemoveCase& c = GetParam();
  TBatchMethodRemove method;
  method.Start = c.start;
  method.Count = c.count;
  method.Backwards = c.backwards;
  method.RegularExpressions = c.regex;
  test::ExpectRenames(method, c.name, c.expected);
}

// The two ends are treated differently. Forwards, a run that reaches past the end is shortened, so
// 2 and 9 on abcde leave a. Backwards, a run that would begin before the start is dropped: 1 and 5
// on abc give a first position of 3 - 5 + 1 = -1, and the name stays whole. Zero as start or count
// removes nothing, while an empty option means 1. The last row needs é to count as a word
// character, so that the run stops at the space and not at the first letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    ::testing::Values(RemoveCase{"Middle", "2", "2", kFwd, kText, "abcde.txt", "ade.txt"},
                      RemoveCase{"Backwards", "1", "2", kBack, kText, "abcde.txt", "abc.txt"},
                      RemoveCase{"CountUpToSearchText", "2", "d", kFwd, kText, "abcde.txt", "ade.txt"},
                      RemoveCase{"StartAfterSearchText", "_", "3", kFwd, kText, "ab_cdef.txt", "ab_f.txt"},
                      RemoveCase{"BackwardsCountBySearchText", "4", "b", kBack, kText, "abcde.txt", "acde.txt"},
                      RemoveCase{"PositionZero", "0", "2", kFwd, kText, "abc.txt", "abc.txt"},
                      RemoveCase{"CountZero", "1", "0", kFwd, kText, "abc.txt", "abc.txt"},
                      RemoveCase{"PastTheEndRemovesToEnd", "2", "9", kFwd, kText, "abcde.txt", "a.txt"},
                      RemoveCase{"BeginsPastTheEnd", "7", "2", kFwd, kText, "abc.txt", "abc.txt"},
                      RemoveCase{"BackwardsBeyondStart", "1", "5", kBack, kText, "abc.txt", "abc.txt"},
                      RemoveCase{"EmptyOptionsAreOne", "", "", kFwd, kText, "abc.txt", "bc.txt"},
                      RemoveCase{"NonAsciiCountsCharacters", "2", "1", kFwd, kText, "aäb.txt", "ab.txt"},
                      RemoveCase{"NonAsciiWithExpressionsOn", "1", "1", kFwd, kRegex, "äbc.txt", "bc.txt"},
                      RemoveCase{"CountUpToExpression", "1", "\\d", kFwd, kRegex, "ab1c.txt", "1c.txt"},
                      RemoveCase{"StartAfterExpression", "é-", "2", kFwd, kRegex, "aé-cdef.txt", "aé-ef.txt"},
                      RemoveCase{"ExpressionIgnoresBackwards", "2", "1", kBack, kRegex, "abc.txt", "ac.txt"},
                      RemoveCase{"CountUpToNonWordCharacter", "1", R"(\W)", kFwd, kRegex, "été été.txt", " été.txt"}),
    CaseLabel());

// ---- Move ---------------------------------------------------------------------------------

struct MoveCase {
  const char* label;
  const char* from;
  const char* count;
  // The target is a position in the name before the piece is cut out, so a target behind the piece
  // has to be corrected for the characters that are gone.
  const char* to;
  // A relative target counts from the source with the source's own place as 1: a step of 2 from
  // place 2 takes b in abcdef to place 3, giving acbdef.
  bool relative;
  bool backwards;
  bool regex;
  const char* name;
  const char* expected;
};

// The cases check a cut and an insertion together, so a lost or doubled character shows up as well
// as a wrong target.
class MoveTest : public PositionMethodTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesThePiece) {
  const MoveCase& c = GetParam();
  TBatchMethodMove method;
  method.MoveFrom = c.from;
  method.MoveCount = c.count;
  method.MoveTo = c.to;
  method.Relative = c.relative;
  method.Backwards = c.backwards;
  method.RegularExpressions = c.regex;
  test::ExpectRenames(method, c.name, c.expected);
}

// Declared here because Move alone has a relative option.
constexpr bool kRel = true;
constexpr bool kAbs = false;

// With a source that is not found, or a forward target of 0, the piece must not be cut at all,
// since there would be nowhere valid to take it from or put it. A count past the end takes what is
// there: 5 and 9 on abcdef move ef. In the row with ä the adjusted target is 4 - 1 + 1 = 4, beyond
// the three characters of bcd, so ä is appended. With expressions on, Relative is ignored: target
// 1 means the start, and c moves to the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTest,
    ::testing::Values(
        // ab is cut, the target becomes 4 - 2 + 1 = 3, ab goes before position 3 of cdefgh
        MoveCase{"Forwards", "1", "2", "4", kAbs, kFwd, kText, "abcdefgh.txt", "cdabefgh.txt"},
        // the adjusted target 4 is not less than the length 4 of cdef: appended
        MoveCase{"ToTheEnd", "1", "2", "5", kAbs, kFwd, kText, "abcdef.txt", "cdefab.txt"},
        MoveCase{"ToTheStart", "4", "2", "1", kAbs, kFwd, kText, "abcdef.txt", "deabcf.txt"},
        MoveCase{"RelativeTarget", "2", "1", "2", kRel, kFwd, kText, "abcdef.txt", "acbdef.txt"},
        MoveCase{"CountPastTheEnd", "5", "9", "1", kAbs, kFwd, kText, "abcdef.txt", "efabcd.txt"},
        MoveCase{"SourceBySearchText", "-", "2", "1", kAbs, kFwd, kText, "ab-cd.txt", "cdab-.txt"},
        MoveCase{"SourceNotFound", "z", "2", "1", kAbs, kFwd, kText, "abcdef.txt", "abcdef.txt"},
        MoveCase{"TargetZero", "1", "2", "0", kAbs, kFwd, kText, "abcdef.txt", "abcdef.txt"},
        // from 8 - 1 + 1 = 8, run 7..8 (gh); target 8 - 3 + 1 = 6, then 6 - 2 + 1 = 5
        MoveCase{"Backwards", "1", "2", "3", kAbs, kBack, kText, "abcdefgh.txt", "abcdghef.txt"},
        // a target beyond the start counts as the start
        MoveCase{"BackwardsTargetBeyondStart", "1", "2", "9", kAbs, kBack, kText, "abcdef.txt", "efabcd.txt"},
        // the target 2 - 3 + 1 = 0 lies before the name: the piece goes to the start
        MoveCase{"BackwardsTargetPushedBeforeStart", "1", "3", "5", kAbs, kBack, kText, "abcdef.txt", "defabc.txt"},
        // the run would begin before the name: nothing moves, nothing is lost or repeated
        MoveCase{"BackwardsRunBeforeStart", "3", "2", "1", kAbs, kBack, kText, "abc.txt", "abc.txt"},
        MoveCase{"NonAsciiWithExpressionsOn", "1", "1", "4", kAbs, kFwd, kRegex, "äbcd.txt", "bcdä.txt"},
        MoveCase{"SourceAfterExpression", "é-", "2", "1", kAbs, kFwd, kRegex, "aé-cd.txt", "cdaé-.txt"},
        MoveCase{"ExpressionIgnoresRelative", "3", "1", "1", kRel, kFwd, kRegex, "abc.txt", "cab.txt"},
        MoveCase{"SourceAfterLookBehind", "(?<=é)", "1", "1", kAbs, kFwd, kRegex, "xét.txt", "txé.txt"}),
    CaseLabel());

// ---- Shared failures ---------------------------------------------------------------------

// Each method with its source position option set as given, expressions on.
struct FailureCase {
  const char* label;
  // The factory returns the base type, so one loop can run the same check on three unrelated
  // option sets; the caller owns the method and gets a fresh one per call.
  std::function<std::unique_ptr<TBatchMethod>(const char* option)> make;
  // True for the method whose tag error replaces a failure status the item already has.
  bool codeOverridesAnyStatus;
};

std::vector<FailureCase> FailureCases() {
  return {
      {"Add",
       [](const char* option) {
         auto m = std::make_unique<TBatchMethodAdd>();
         m->Position = option;
         // Without a text to insert, a successful Add would leave the name as it was and could not
         // be told from a failure.
         m->AddText = "X";
         m->RegularExpressions = true;
         return std::unique_ptr<TBatchMethod>(std::move(m));
       },
       false},
      {"Remove",
       [](const char* option) {
         auto m = std::make_unique<TBatchMethodRemove>();
         m->Start = option;
         m->RegularExpressions = true;
         return std::unique_ptr<TBatchMethod>(std::move(m));
       },
       false},
      {"Move",
       [](const char* option) {
         auto m = std::make_unique<TBatchMethodMove>();
         m->MoveFrom = option;
         // A target past the end sends the first character to the back, ab to ba, so a successful
         // move shows in the name. The count stays at its default of 1.
         m->MoveTo = "9";
         m->RegularExpressions = true;
         return std::unique_ptr<TBatchMethod>(std::move(m));
       },
       true},
  };
}

TEST_F(PositionMethodTest, InvalidExpressionFailsOnlyThatItem) {
  for (const FailureCase& c : FailureCases()) {
    // An empty match at the start for every name, no valid expression for "a(b".
    auto method = c.make("(?=<Name>)");
    // The bad name stands between two good ones, so a run that gave up at the first error would be
    // noticed on cd.txt. For ab.txt the three methods give Xab.txt, b.txt and ba.txt.
    TItems items{"ab.txt", "a(b.txt", "cd.txt"};
    method->Execute(items.List(), true);
    EXPECT_NE(items[0].NewName, "ab.txt") << c.label;  // each method changes something
    EXPECT_EQ(items[0].ErrorCode, 100) << c.label;
    EXPECT_EQ(items[1].NewName, "a(b.txt") << c.label;
    EXPECT_EQ(items[1].ErrorCode, 117) << c.label;
    // Only a part of the message is compared, because the rest may depend on the expression
    // library.
    EXPECT_NE(items[1].ErrorMessage.find("Regular expression error"), std::string::npos) << c.label;
    EXPECT_NE(items[2].NewName, "cd.txt") << c.label;
    EXPECT_EQ(items[2].ErrorCode, 100) << c.label;
  }
}

TEST_F(PositionMethodTest, UnbalancedTagsMarkItemsAndRenameNothing) {
  for (const FailureCase& c : FailureCases()) {
    auto method = c.make("<Name");
    TItems items{"ab.txt", "cd.txt"};
    // The status is set before Execute, as if an earlier step had already failed for this item.
    items[1].SetErrorCode(105);
    method->Execute(items.List(), true);
    EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"ab.txt", "cd.txt"})) << c.label;
    EXPECT_EQ(items[0].ErrorCode, 116) << c.label;
    // Move marks every item that passes the condition; the others keep a failure status.
    EXPECT_EQ(items[1].ErrorCode, c.codeOverridesAnyStatus ? 116 : 105) << c.label;
  }
}

TEST_F(PositionMethodTest, BareBracketInASearchTextSaysHowToWriteALiteral) {
  for (const FailureCase& c : FailureCases()) {
    auto method = c.make("a<");
    TItems items{"a<b.txt"};
    method->Execute(items.List(), true);
    EXPECT_EQ(items[0].ErrorCode, 116) << c.label;
    // The expected text is built with the regular expression syntax because the factories switch
    // expressions on; the hint takes the syntax as an argument and has to match the method's mode.
    EXPECT_EQ(items[0].ErrorMessage, TTagParser::BracketHint("a<", TTagSyntax::RegularExpression)) << c.label;
  }
}

TEST_F(PositionMethodTest, PositionMethodsHonourTheCondition) {
  // Move is the telling choice here: it overwrites an earlier failure status, so a 105 that
  // survives proves that the condition kept the second item out. With Add or Remove the 105 would
  // survive anyway. The broken tag sits in the target this time, which shows that this option is
  // checked too.
  TBatchMethodMove method;
  method.MoveTo = "<Name";
  method.Condition.SetPattern("a");
  method.Condition.SetActive(true);
  TItems items{"ab.txt", "cd.txt"};
  items[1].SetErrorCode(105);
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].ErrorCode, 116);
  EXPECT_EQ(items[1].ErrorCode, 105);
}

// ---- Persistence and registration ----------------------------------------------------------

TEST(PositionMethodsPersistTest, JsonKeysInOrderAndRoundTrip) {
  TBatchMethodAdd add;
  add.Position = "b";
  add.AddText = "<Name>";
  add.Backwards = true;
  add.ApplyTo = kExt;
  TBatchMethodRemove remove;
  remove.Start = "2";
  remove.Count = "d";
  remove.RegularExpressions = true;
  TBatchMethodMove move;
  move.MoveFrom = "3";
  move.MoveCount = "4";
  move.MoveTo = "5";
  move.Relative = true;
  move.ApplyTo = TApplyTo::NameAndExtension;

  // The method is held by reference, so the three objects above must outlive the array; the fresh
  // one is owned by the case and starts with default options.
  struct Case {
    TBatchMethod& method;
    std::unique_ptr<TBatchMethod> fresh;
    std::vector<std::string> keys;
    const char* summary;
  };
  // The owning pointer makes a case impossible to copy, so the cases sit in a plain array filled
  // in place. The summary of Move has its own order, source, target, count, while the saved keys
  // put the count before the target.
  Case cases[] = {
      {add, std::make_unique<TBatchMethodAdd>(),
       {"methodname", "active", "position", "add", "backwards", "applyto", "regularexpressions"},
       "b:<Name>"},
      {remove, std::make_unique<TBatchMethodRemove>(),
       {"methodname", "active", "start", "count", "backwards", "applyto", "regularexpressions"},
       "2:d"},
      {move, std::make_unique<TBatchMethodMove>(),
       {"methodname", "active", "movefrom", "movecount", "moveto", "relative", "backwards", "applyto",
        "regularexpressions"},
       "3:5:4"},
  };
  for (Case& c : cases) {
    const TJson saved = c.method.SaveToJSON();
    EXPECT_EQ(KeysOf(saved), c.keys) << c.method.GetMethodName();
    c.fresh->LoadFromJSON(saved);
    // Saving the loaded copy again compares the options in one step, so a key that is written but
    // not read back shows up when its value differs from the default.
    EXPECT_EQ(c.fresh->SaveToJSON(), saved);
    EXPECT_EQ(c.method.GetSummary(), c.summary);
  }
  // The saved form keeps a flag as a JSON boolean and ApplyTo as a word, unlike the legacy lines,
  // where flags are the texts 1 and 0.
  EXPECT_EQ(add.SaveToJSON()["applyto"], "extension");
  EXPECT_EQ(add.SaveToJSON()["backwards"], true);
}

TEST(PositionMethodsPersistTest, MissingAndEmptyOptionsGiveDefaults) {
  TBatchMethodMove move;
  // Set beforehand so that loading has to reset it: a missing key means the default, not the value
  // the object had.
  move.Relative = true;
  // An empty source and a missing count both end up as 1, so an empty text is no way to store an
  // empty position.
  move.LoadFromJSON(TJson{{"movefrom", ""}, {"moveto", "7"}});
  EXPECT_EQ(move.MoveFrom, "1");
  EXPECT_EQ(move.MoveCount, "1");
  EXPECT_EQ(move.MoveTo, "7");
  EXPECT_FALSE(move.Relative);
  EXPECT_EQ(move.ApplyTo, kName);

  TBatchMethodRemove remove;
  remove.LoadFromJSON(TJson::object());
  EXPECT_EQ(remove.Start, "1");
  EXPECT_EQ(remove.Count, "1");
  TBatchMethodAdd add;
  // An unknown word for ApplyTo is refused with an exception and not replaced by a default.
  EXPECT_THROW(add.LoadFromJSON(TJson{{"applyto", "folder"}}), EVantError);
}

TEST(PositionMethodsPersistTest, LegacyLines) {
  TBatchMethodAdd add;
  // The two raw strings are joined into one legacy line by the language, so no separator may be
  // missing at the seam. The escaped semicolon in the text to add must not end the option early.
  add.LoadLegacy(R"(methodname:"add";position:"3";add:"a$?$59$:$b";backwards:"1";applyto:"extension";)"
                 R"(regularexpressions:"0";)");
  EXPECT_EQ(add.Position, "3");
  EXPECT_EQ(add.AddText, "a;b");
  EXPECT_TRUE(add.Backwards);
  EXPECT_EQ(add.ApplyTo, kExt);
  EXPECT_FALSE(add.RegularExpressions);

  TBatchMethodRemove remove;
  // No start is given, so it has to come out as 1 even though the keys around it are present.
  remove.LoadLegacy(R"(methodname:"remove";count:"4";regularexpressions:"1";)");
  EXPECT_EQ(remove.Start, "1");
  EXPECT_EQ(remove.Count, "4");
  EXPECT_TRUE(remove.RegularExpressions);

  TBatchMethodMove move;
  // A target may be a search text as well as a number, so it is kept as text and not converted on
  // loading.
  move.LoadLegacy(R"(methodname:"move";movefrom:"2";moveto:"x";relative:"1";backwards:"1";)");
  EXPECT_EQ(move.MoveFrom, "2");
  EXPECT_EQ(move.MoveCount, "1");
  EXPECT_EQ(move.MoveTo, "x");
  EXPECT_TRUE(move.Relative);
  EXPECT_TRUE(move.Backwards);
}

// Settings may name a method in any of these three forms, so changing one of the strings would
// stop existing settings from finding their method.
TEST(PositionMethodsPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  test::ExpectCreatedByEveryName("add", "TRenMethod_Add", "Add");
  test::ExpectCreatedByEveryName("remove", "TRenMethod_Remove", "Remove");
  test::ExpectCreatedByEveryName("move", "TRenMethod_Move", "Move");
}

}  // namespace
}  // namespace vant
