// Renumber: absolute sequences and relative changes of the n-th number, automatic and
// manual padding, negative numbers, numbers out of range, the condition and the item
// index; persistence.
#include "core/methods/MethodRenumber.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/methods/MethodTestSupport.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;

// TEST_F takes the suite name from its fixture class, so the shared base gets a name of its own
// here; the table fixture below builds on it.
class RenumberTest : public test::MethodTest {};

using TNames = std::vector<std::string>;
using TMethod = TBatchMethodRenumber;

// Only the fields of this mode are set. Padding, width and number position stay at their defaults,
// so a caller that needs others sets them afterwards.
void Absolute(TBatchMethodRenumber& method, int32_t newNumber, int32_t skip) {
  method.Change = TRenumberChange::Absolute;
  method.NewNumber = newNumber;
  method.Skip = skip;
}

void Relative(TBatchMethodRenumber& method, int32_t difference) {
  method.Change = TRenumberChange::Relative;
  method.NumberDifference = difference;
}

// The width comes from the whole sequence and not from the old number: 12 items from 1 in steps of
// 1 end at 12, so the first is 01; 50 items in steps of 10 end at 1 + 49 * 10 = 491, so the first
// is 001.
TEST_F(RenumberTest, AbsoluteSequencePadsToItsLargestNumber) {
  struct Case {
    int32_t newNumber, skip;
    size_t count;
    TNames firstNames;  // the new names of the first items
    std::string last;
  } cases[] = {
      {1, 1, 12, {"IMG_01.jpg", "IMG_02.jpg"}, "IMG_12.jpg"},
      {10, 5, 3, {"IMG_10.jpg", "IMG_15.jpg"}, "IMG_20.jpg"},
      {1, 10, 50, {"IMG_001.jpg", "IMG_011.jpg"}, "IMG_491.jpg"},
      // the largest absolute value of -100, -40, 20 has three digits; signs pad after the "-"
      {-100, 60, 3, {"IMG_-100.jpg", "IMG_-040.jpg"}, "IMG_020.jpg"},
      {5, -5, 3, {"IMG_5.jpg", "IMG_0.jpg"}, "IMG_-5.jpg"},
  };
  for (const Case& c : cases) {
    TBatchMethodRenumber method;
    Absolute(method, c.newNumber, c.skip);
    // The same name is repeated on purpose: the old 5 is one digit wide, so wider results cannot
    // come from the name.
    TItems items(std::vector<std::string_view>(c.count, "IMG_5.jpg"));
    const TWorkList& list = items.List();
    method.Execute(list, true);
    EXPECT_EQ(list[0]->NewName, c.firstNames[0]) << c.newNumber << " " << c.skip;
    EXPECT_EQ(list[1]->NewName, c.firstNames[1]) << c.newNumber << " " << c.skip;
    EXPECT_EQ(list.back()->NewName, c.last) << c.newNumber << " " << c.skip;
  }
}

// A named function because two rows share it, one with a second number and one without.
void SecondNumberPlusOne(TMethod& method) {
  Relative(method, 1);
  method.NumberPosition = 2;
}

struct RenumberCase {
  const char* label;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*setUp)(TBatchMethodRenumber& method);
  const char* name;
  const char* expected;
};

class RenumberTableTest : public RenumberTest, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(RenumberTableTest, ReplacesTheNumber) {
  const RenumberCase& c = GetParam();
  TBatchMethodRenumber method;
  c.setUp(method);
  test::ExpectRenames(method, c.name, c.expected);
}

// In relative mode automatic padding keeps the old width: 007 becomes 008, and 099 grows to 100
// only because it must. A hyphen is a sign only when NegativeNumbers is on: x-3 plus 1 is then -2,
// otherwise the 3 becomes 4 behind an untouched hyphen. The sign is left out of the width, so -05
// minus 1 gives -06. The manual row for -5 sets no length and gets the default of 3, hence -005.
// Digits outside ASCII are passed over, so the 2 is the first number in both of those names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberTableTest,
    ::testing::Values(
        RenumberCase{"RelativeKeepsWidth", [](TMethod& m) { Relative(m, 1); }, "track007.mp3", "track008.mp3"},
        RenumberCase{"RelativeGrows", [](TMethod& m) { Relative(m, 1); }, "track099.mp3", "track100.mp3"},
        RenumberCase{"RelativeBelowZero", [](TMethod& m) { Relative(m, -10); }, "file5.txt", "file-5.txt"},
        RenumberCase{"SecondNumber", SecondNumberPlusOne, "2021-05 song.mp3", "2021-06 song.mp3"},
        RenumberCase{"NoSecondNumber", SecondNumberPlusOne, "song 7.mp3", "song 7.mp3"},
        RenumberCase{"PositionZero",
                     [](TMethod& m) {
                       Relative(m, 1);
                       m.NumberPosition = 0;
                     },
                     "song 7.mp3", "song 7.mp3"},
        RenumberCase{"NegativeNumbersOn",
                     [](TMethod& m) {
                       Relative(m, 1);
                       m.NegativeNumbers = true;
                     },
                     "x-3.txt", "x-2.txt"},
        RenumberCase{"NegativeNumbersOff", [](TMethod& m) { Relative(m, 1); }, "x-3.txt", "x-4.txt"},
        RenumberCase{"NegativeKeepsWidthWithoutSign",
                     [](TMethod& m) {
                       Relative(m, -1);
                       m.NegativeNumbers = true;
                     },
                     "x-05.txt", "x-06.txt"},
        RenumberCase{"ManualWidth",
                     [](TMethod& m) {
                       Absolute(m, 7, 1);
                       m.ZeroPad = TZeroPadType::Manual;
                       m.NumberLength = 4;
                     },
                     "a7.txt", "a0007.txt"},
        RenumberCase{"ManualWidthNeverCuts",
                     [](TMethod& m) {
                       Relative(m, 0);
                       m.ZeroPad = TZeroPadType::Manual;
                       m.NumberLength = 2;
                     },
                     "a12345.txt", "a12345.txt"},
        RenumberCase{"ManualWidthAfterSign",
                     [](TMethod& m) {
                       Absolute(m, -5, 1);
                       m.ZeroPad = TZeroPadType::Manual;
                     },
                     "a1.txt", "a-005.txt"},
        RenumberCase{"NoPaddingIsAuto",
                     [](TMethod& m) {
                       Relative(m, 1);
                       m.ZeroPad = TZeroPadType::No;
                     },
                     "a007.txt", "a008.txt"},
        RenumberCase{"DigitsAreAscii", [](TMethod& m) { Relative(m, 1); }, "a٣b2.txt", "a٣b3.txt"},
        RenumberCase{"FullWidthDigitsAreNoNumber", [](TMethod& m) { Relative(m, 1); }, "ａ１b2.txt", "ａ１b3.txt"},
        RenumberCase{"Extension",
                     [](TMethod& m) {
                       Relative(m, 1);
                       m.ApplyTo = TApplyTo::Extension;
                     },
                     "song.mp3", "song.mp4"}),
    CaseLabel());

TEST_F(RenumberTest, NumberOutOfRangeFailsOnlyThatItem) {
  TBatchMethodRenumber method;
  Relative(method, 1);
  // The second number is too long for a 64-bit integer. The third is the largest signed 64-bit
  // value, so it can be read but overflows when 1 is added. Both the reading and the sum need the
  // range check, and the item after them must still be renamed.
  TItems items{"a1.txt", "a1234567890123456789012345.txt", "a9223372036854775807.txt", "a2.txt"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (TNames{"a2.txt", "a1234567890123456789012345.txt", "a9223372036854775807.txt",
                                      "a3.txt"}));
  for (size_t i : {1, 2}) {
    EXPECT_EQ(items[i].ErrorCode, 101) << i;
    EXPECT_EQ(items[i].ErrorMessage, "Number out of range") << i;
  }
  EXPECT_EQ(items[3].ErrorCode, 100);
}

TEST_F(RenumberTest, IndexCountsItemsTheConditionLeavesOutAndStatusPlaysNoPart) {
  TBatchMethodRenumber method;
  Absolute(method, 1, 1);
  method.Condition.SetPattern("keep");
  method.Condition.SetActive(true);
  // The number follows the place in the list: keep 8 is third, so it gets 1 + 2 * 1 = 3 although
  // the item before it was left out.
  TItems items{"keep 9.txt", "other 9.txt", "keep 8.txt"};
  // A failure status does not exclude an item from this method, so it is still renumbered.
  items[2].SetErrorCode(117);
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (TNames{"keep 1.txt", "other 9.txt", "keep 3.txt"}));
}

TEST_F(RenumberTest, HugeManualWidthIsCut) {
  TBatchMethodRenumber method;
  Absolute(method, 1, 1);
  method.ZeroPad = TZeroPadType::Manual;
  // Without an upper limit this width would ask for a name of two billion characters. It is cut to
  // kMaxNumberLength digits, which for the number 1 means one zero fewer than that and then the 1.
  method.NumberLength = 2'000'000'000;
  TItems items{"a1"};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "a" + std::string(TBatchMethodRenumber::kMaxNumberLength - 1, '0') + "1");
}

// ---- Persistence and registration ----------------------------------------------------------

TEST(RenumberPersistTest, JsonKeysInOrderAndRoundTrip) {
  // The numeric options get values other than their defaults, so one that is lost on the way shows
  // up when the loaded copy is saved again.
  TBatchMethodRenumber method;
  Relative(method, -4);
  method.NumberPosition = 2;
  method.NewNumber = 30;
  method.Skip = 5;
  method.ZeroPad = TZeroPadType::No;
  method.NumberLength = 6;
  method.ApplyTo = TApplyTo::Extension;
  method.NegativeNumbers = true;
  const TJson saved = method.SaveToJSON();
  EXPECT_EQ(KeysOf(saved), (TNames{"methodname", "active", "numberposition", "change", "newnumber",
                                   "numberdifference", "skip", "zeropad", "numberlength", "applyto",
                                   "negativenumbers"}));
  EXPECT_EQ(saved["change"], "relative");
  // The choice No is saved under its own word although it pads like Auto, so it survives a round
  // trip.
  EXPECT_EQ(saved["zeropad"], "no");
  TBatchMethodRenumber loaded;
  loaded.LoadFromJSON(saved);
  EXPECT_EQ(loaded.SaveToJSON(), saved);
  EXPECT_EQ(method.GetSummary(), "");
}

TEST(RenumberPersistTest, MissingKeysAndUnknownTextsGiveDefaults) {
  TBatchMethodRenumber method;
  // Mode, difference and position are changed first, so the checks below prove that loading resets
  // options whose keys are missing or unknown.
  Relative(method, 9);
  method.NumberPosition = 4;
  // Unknown words fall back to the default instead of raising an error, and case does not matter:
  // MANUAL is accepted.
  method.LoadFromJSON(TJson{{"change", "Sideways"}, {"zeropad", "MANUAL"}});
  EXPECT_EQ(method.Change, TRenumberChange::Absolute);
  EXPECT_EQ(method.ZeroPad, TZeroPadType::Manual);
  EXPECT_EQ(method.NumberPosition, 1);
  EXPECT_EQ(method.NewNumber, 1);
  EXPECT_EQ(method.NumberDifference, 1);
  EXPECT_EQ(method.Skip, 1);
  EXPECT_EQ(method.NumberLength, 3);
  // The padding is Manual from the load before, so Auto here shows that an unknown word resets the
  // option and does not keep the old value.
  method.LoadLegacy(R"(methodname:"renumber";change:"RELATIVE";zeropad:"other";)");
  EXPECT_EQ(method.Change, TRenumberChange::Relative);
  EXPECT_EQ(method.ZeroPad, TZeroPadType::Auto);
}

TEST(RenumberPersistTest, LegacyNewNumberSetsBothNumbers) {
  TBatchMethodRenumber method;
  // One legacy key fills both NewNumber and NumberDifference, whatever the mode; the JSON form has
  // a separate key for each. Code that filled only the field of the current mode would fail here.
  method.LoadLegacy(R"(methodname:"renumber";change:"relative";newnumber:"-3";zeropad:"manual";)"
                    R"(numberlength:"5";applyto:"nameandextension";negativenumbers:"1";)");
  EXPECT_EQ(method.Change, TRenumberChange::Relative);
  EXPECT_EQ(method.NewNumber, -3);
  EXPECT_EQ(method.NumberDifference, -3);
  EXPECT_EQ(method.NumberPosition, 1);
  EXPECT_EQ(method.Skip, 1);
  EXPECT_EQ(method.ZeroPad, TZeroPadType::Manual);
  EXPECT_EQ(method.NumberLength, 5);
  EXPECT_EQ(method.ApplyTo, TApplyTo::NameAndExtension);
  EXPECT_TRUE(method.NegativeNumbers);

  // Loading into the same object again must not mix the two lines: the length goes from 5 back to
  // 3, the new number from -3 to 1 and the mode from Relative to Absolute.
  method.LoadLegacy(R"(methodname:"renumber";numberposition:"2";skip:"4";)");
  EXPECT_EQ(method.NumberPosition, 2);
  EXPECT_EQ(method.Skip, 4);
  EXPECT_EQ(method.NewNumber, 1);
  EXPECT_EQ(method.NumberLength, 3);
  EXPECT_EQ(method.Change, TRenumberChange::Absolute);
}

// The identifier, the legacy name and the caption must lead to the same method, so stored settings
// depend on these strings staying as they are.
TEST(RenumberPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  test::ExpectCreatedByEveryName("renumber", "TRenMethod_Renumber", "Renumber");
}

}  // namespace
}  // namespace vant
