// Trim and Swap: trimming per code point at every location, with and without case and
// inverse matching; swapping around the n-th separator; the statuses each method
// touches; persistence.
#include "core/methods/MethodTrim.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/methods/MethodTestSupport.h"
#include "platform/Errors.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;

class TrimSwapTest : public test::MethodTest {};

constexpr TTrimLocation kBoth = TTrimLocation::StartAndEnd;
constexpr TTrimLocation kStart = TTrimLocation::Start;
constexpr TTrimLocation kEnd = TTrimLocation::End;
constexpr TTrimLocation kTrimAll = TTrimLocation::All;
// The two bool columns of TrimCase sit side by side, so a swapped pair would still compile; these
// names are what shows which is which in a row.
constexpr bool kCase = true;
constexpr bool kNoCase = false;
constexpr bool kTrimInverse = true;
constexpr bool kPlain = false;

// ---- Trim ---------------------------------------------------------------------------------

struct TrimCase {
  const char* label;
  const char* characters;
  // Says which part of the set matches go: one end stops at the first character that does not
  // match, while All also removes matches from the middle.
  TTrimLocation location;
  bool caseSensitive;
  // When true, the characters not in the set are trimmed, so the set lists what may stay.
  bool inverse;
  const char* name;
  const char* expected;
};

class TrimTest : public TrimSwapTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimTest, StripsTheSet) {
  const TrimCase& c = GetParam();
  TBatchMethodTrim method;
  method.Characters = c.characters;
  method.Location = c.location;
  method.CaseSensitive = c.caseSensitive;
  method.InverseMatch = c.inverse;
  test::ExpectRenames(method, c.name, c.expected);
}

// The extension and its dot stay out of it: "..my_file-.txt" is trimmed as "..my_file-", giving
// "my_file", and ".txt" is put back. InverseStart stops at the first digit, so "IMG_2041_a" keeps
// its "_a". With case respected, "xXaXx" loses one x at each end and stops at the X. Ignoring case
// reaches beyond ASCII, as "É" goes with "é" in the set. CaseLabel() supplies the test names,
// which GoogleTest needs unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    ::testing::Values(
        TrimCase{"StartAndEnd", " .,_-", kBoth, kNoCase, kPlain, "..my_file-.txt", "my_file.txt"},
        TrimCase{"Start", " .,_-", kStart, kNoCase, kPlain, "..my_file-.txt", "my_file-.txt"},
        TrimCase{"End", " .,_-", kEnd, kNoCase, kPlain, "..my_file-.txt", "..my_file.txt"},
        TrimCase{"All", " .,_-", kTrimAll, kNoCase, kPlain, "..my_file-.txt", "myfile.txt"},
        TrimCase{"InverseAll", "0123456789", kTrimAll, kNoCase, kTrimInverse, "IMG_2041.txt", "2041.txt"},
        TrimCase{"InverseStart", "0123456789", kStart, kNoCase, kTrimInverse, "IMG_2041_a.txt", "2041_a.txt"},
        TrimCase{"IgnoringCase", "x", kBoth, kNoCase, kPlain, "xXaXx.txt", "a.txt"},
        TrimCase{"CaseSensitive", "x", kBoth, kCase, kPlain, "xXaXx.txt", "XaX.txt"},
        TrimCase{"OnlySetCharactersLeaveNothing", " .,_-", kBoth, kNoCase, kPlain, "._-_.txt", ".txt"},
        // byte-wise, the set's lead byte would strip half of "à"
        TrimCase{"NonAsciiSet", "é", kTrimAll, kCase, kPlain, "éàé.txt", "à.txt"},
        TrimCase{"NonAsciiIgnoringCase", "é", kBoth, kNoCase, kPlain, "ÉaÉé.txt", "a.txt"},
        TrimCase{"NonAsciiInverse", "a", kTrimAll, kCase, kTrimInverse, "äaàa.txt", "aa.txt"},
        TrimCase{"NothingToTrim", " ", kBoth, kNoCase, kPlain, "abc.txt", "abc.txt"}),
    CaseLabel());

// Characters and Location stay at their defaults, which include "_" and cover both ends. The
// condition "b" keeps "_a_.txt" as it is, while "_bb_.txt" is trimmed in spite of its code 117,
// and the code survives.
TEST_F(TrimSwapTest, TrimWorksOnAnyStatusAndHonoursTheCondition) {
  TBatchMethodTrim method;
  method.Condition.SetPattern("b");
  method.Condition.SetActive(true);
  TItems items{"_a_.txt", "_b_.txt", "_bb_.txt"};
  items[2].SetErrorCode(117);
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"_a_.txt", "b.txt", "bb.txt"}));
  EXPECT_EQ(items[2].ErrorCode, 117);
}

TEST_F(TrimSwapTest, TrimExtension) {
  TBatchMethodTrim method;
  method.Characters = "_";
  method.ApplyTo = TApplyTo::Extension;
  // Only "__jpg_" after the last dot is trimmed, to "jpg"; the "_" that ends the stem "a_" has to
  // remain.
  TItems items{"a_.__jpg_"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "a_.jpg");
}

// ---- Swap ---------------------------------------------------------------------------------

struct SwapCase {
  const char* label;
  const char* separator;
  // Counts from 1; a value below 1 acts as 1.
  int32_t occurrence;
  const char* name;
  const char* expected;
};

class SwapTest : public TrimSwapTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, SwapsAroundTheSeparator) {
  const SwapCase& c = GetParam();
  TBatchMethodSwap method;
  method.Separator = c.separator;
  method.Occurrence = c.occurrence;
  test::ExpectRenames(method, c.name, c.expected);
}

// The name is cut at the chosen separator and the two sides change places: "A-B-C" cut at the
// second "-" gives "C", "-", "A-B". Matches are counted from the end of the one before: in
// "a---b--c" the first "--" takes two of the three dashes and the second is the one before "c".
// Counting overlaps would give "b--c--a-" instead. If the wanted occurrence does not exist, the
// name is left whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapTest,
    ::testing::Values(SwapCase{"First", "-", 1, "Artist-Title.mp3", "Title-Artist.mp3"},
                      SwapCase{"Second", "-", 2, "A-B-C.mp3", "C-A-B.mp3"},
                      SwapCase{"LongSeparator", " - ", 1, "Artist - Title.mp3", "Title - Artist.mp3"},
                      SwapCase{"OccurrencesDoNotOverlap", "--", 2, "a---b--c.mp3", "c--a---b.mp3"},
                      SwapCase{"NonAsciiSeparator", "é", 2, "aébéc.mp3", "céaéb.mp3"},
                      SwapCase{"Absent", "-", 1, "AB.mp3", "AB.mp3"},
                      SwapCase{"TooFewOccurrences", "-", 3, "A-B-C.mp3", "A-B-C.mp3"},
                      SwapCase{"CaseRespected", "x", 1, "aXb.mp3", "aXb.mp3"},
                      SwapCase{"OccurrenceBelowOneIsFirst", "-", 0, "A-B-C.mp3", "B-C-A.mp3"},
                      SwapCase{"EmptySeparatorDoesNothing", "", 1, "A-B.mp3", "A-B.mp3"}),
    CaseLabel());

TEST_F(TrimSwapTest, SwapOnlyTouchesItemsWithStatus100) {
  TBatchMethodSwap method;
  method.Separator = "-";
  // Below the valid range on purpose: the swap must act as for the first separator, and the field
  // itself must read 1 afterwards.
  method.Occurrence = -3;
  TItems items{"a-b.txt", "c-d.txt", "e-f.txt"};
  items[1].SetErrorCode(115);  // a success code other than 100
  items[2].SetErrorCode(116);
  method.Execute(items.List(), true);
  // Unlike Trim, Swap passes over both the other success code 115 and the code 116, although their
  // names contain the separator too.
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"b-a.txt", "c-d.txt", "e-f.txt"}));
  EXPECT_EQ(method.Occurrence, 1);
}

// ---- Persistence and registration ----------------------------------------------------------

TEST(TrimSwapPersistTest, JsonKeysInOrderAndRoundTrip) {
  TBatchMethodTrim trim;
  trim.Characters = "x";
  trim.Location = kEnd;
  trim.CaseSensitive = true;
  trim.InverseMatch = true;
  TBatchMethodSwap swap;
  swap.Separator = " - ";
  swap.Occurrence = 4;
  swap.ApplyTo = TApplyTo::NameAndExtension;
  // The unique_ptr makes this type move-only, so the cases stand in a plain array; a std::vector
  // filled from a braced list would have to copy them.
  struct Case {
    TBatchMethod& method;
    std::unique_ptr<TBatchMethod> fresh;
    // Compared as a sequence, so a key written in another place fails the test just like a missing
    // one.
    std::vector<std::string> keys;
  } cases[] = {
      {trim, std::make_unique<TBatchMethodTrim>(),
       {"methodname", "active", "characters", "location", "applyto", "casesensitive", "inversematch"}},
      {swap, std::make_unique<TBatchMethodSwap>(), {"methodname", "active", "separator", "applyto", "occurrence"}},
  };
  for (Case& c : cases) {
    const TJson saved = c.method.SaveToJSON();
    EXPECT_EQ(KeysOf(saved), c.keys);
    // The fresh object starts from defaults, so a value such as occurrence 4 or location "end"
    // that failed to load would show as a difference in the JSON saved next.
    c.fresh->LoadFromJSON(saved);
    EXPECT_EQ(c.fresh->SaveToJSON(), saved);
    EXPECT_EQ(c.method.GetSummary(), "");
  }
  EXPECT_EQ(trim.SaveToJSON()["location"], "end");
}

TEST(TrimSwapPersistTest, DefaultsAndClamps) {
  TBatchMethodTrim trim;
  // An empty character set is replaced by the default one, and the location word is matched
  // whatever its letter case.
  trim.LoadFromJSON(TJson{{"characters", ""}, {"location", "ALL"}});
  EXPECT_EQ(trim.Characters, " .,_-");
  EXPECT_EQ(trim.Location, kTrimAll);
  // Location is still All from the load before, so this shows that a missing key resets the field
  // instead of leaving it.
  trim.LoadFromJSON(TJson::object());
  EXPECT_EQ(trim.Location, kBoth);
  try {
    // An unknown word must throw, not fall back to the default; the message quotes it in lower
    // case. ADD_FAILURE is reached only if nothing was thrown.
    trim.LoadFromJSON(TJson{{"location", "Middle"}});
    ADD_FAILURE();
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Location not recognized (middle)");
  }
  // A value without a word to store: saving throws as well.
  trim.Location = static_cast<TTrimLocation>(4);
  EXPECT_THROW(trim.SaveToJSON(), EVantError);

  TBatchMethodSwap swap;
  // Out of range means back to 1, not to the nearest bound: 11 loads as 1, not 10, while 10 itself
  // is accepted.
  for (const auto& [stored, loaded] : {std::pair{0, 1}, std::pair{11, 1}, std::pair{-2, 1}, std::pair{10, 10}}) {
    swap.LoadFromJSON(TJson{{"occurrence", stored}});
    EXPECT_EQ(swap.Occurrence, loaded) << stored;
  }
  // The loop left 10 in the field, so the 1 expected here can only come from the reset for a
  // missing key.
  swap.LoadFromJSON(TJson::object());
  EXPECT_EQ(swap.Occurrence, 1);
}

TEST(TrimSwapPersistTest, LegacyLines) {
  TBatchMethodTrim trim;
  // A semicolon ends each field of the older form, so one inside a value is stored escaped, here
  // by its ASCII code 59, and must load as a plain ";".
  trim.LoadLegacy(R"(methodname:"trim";characters:"x$?$59$:$";applyto:"extension";casesensitive:"1";)");
  EXPECT_EQ(trim.Characters, "x;");
  EXPECT_EQ(trim.ApplyTo, TApplyTo::Extension);
  EXPECT_TRUE(trim.CaseSensitive);
  EXPECT_EQ(trim.Location, kBoth);  // not in the older form: the defaults
  EXPECT_FALSE(trim.InverseMatch);
  // Loaded into the same object: the missing characters field must bring back the default set, not
  // keep "x;".
  trim.LoadLegacy(R"(methodname:"trim";applyto:"name";)");
  EXPECT_EQ(trim.Characters, " .,_-");

  TBatchMethodSwap swap;
  swap.LoadLegacy(R"(methodname:"swap";separator:"-";occurrence:"2";)");
  EXPECT_EQ(swap.Separator, "-");
  EXPECT_EQ(swap.Occurrence, 2);
  // The range check holds for the older form too: 12 gives 1 and does not leave the 2 loaded
  // before.
  swap.LoadLegacy(R"(methodname:"swap";separator:"-";occurrence:"12";)");
  EXPECT_EQ(swap.Occurrence, 1);
}

TEST(TrimSwapPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  test::ExpectCreatedByEveryName("trim", "TRenMethod_Trim", "Trim");
  test::ExpectCreatedByEveryName("swap", "TRenMethod_Swap", "Swap");
}

}  // namespace
}  // namespace vant
