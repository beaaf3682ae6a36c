// The apply frame shared by the text methods: working text and write-back by ApplyTo,
// the method's code against item statuses, the condition, tag preparation, and the
// small helpers of the replacement methods.
#include "core/methods/TextFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

// Builds an item whose new name and path match its current ones, so a change a test sees in
// NewName comes from the call under test. With isFile false the same name stands for a folder,
// whose dots split nothing.
std::unique_ptr<TRenInfo> MakeItem(std::string_view name, bool isFile = true) {
  auto item = std::make_unique<TRenInfo>("/data/" + std::string(name), isFile);
  item->NewName = std::string(name);
  item->NewPath = "/data/";
  return item;
}

struct PartCase {
  const char* label;
  const char* newName;
  bool isFile;
  TApplyTo applyTo;
  const char* work;    // working text cut from the new name
  const char* result;  // the new name after writing "X" back
};

// Each row of the table runs as its own test, named by its label.
class WorkTextTest : public ::testing::TestWithParam<PartCase> {};

// The part is worked out once from the item and the apply-to setting, then used for both cutting
// and writing back. For "a.b.c" with Name the cut gives "a.b", and writing "X" leaves "X.c".
TEST_P(WorkTextTest, CutsAndWritesBack) {
  const PartCase& c = GetParam();
  auto item = MakeItem(c.newName, c.isFile);
  const TWorkPart part = WorkPartOf(*item, c.applyTo);
  EXPECT_EQ(GetWorkText(*item, part), c.work);
  SetWorkText(*item, part, "X");
  EXPECT_EQ(item->NewName, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, WorkTextTest,
    ::testing::Values(PartCase{"NameOfAFile", "photo.jpg", true, TApplyTo::Name, "photo", "X.jpg"},
                      PartCase{"ExtensionOfAFile", "photo.jpg", true, TApplyTo::Extension, "jpg", "photo.X"},
                      PartCase{"WholeNameOfAFile", "photo.jpg", true, TApplyTo::NameAndExtension, "photo.jpg", "X"},
                      PartCase{"NameEndsAtTheLastDot", "a.b.c", true, TApplyTo::Name, "a.b", "X.c"},
                      // no extension: the working text is empty and X becomes one
                      PartCase{"ExtensionOfANameWithout", "base", true, TApplyTo::Extension, "", "base.X"},
                      PartCase{"NameWithoutExtension", "base", true, TApplyTo::Name, "base", "X"},
                      // a leading dot starts no extension
                      PartCase{"ExtensionOfADotFile", ".bashrc", true, TApplyTo::Extension, "", ".bashrc.X"},
                      // folders are always one whole name
                      PartCase{"NameOfAFolder", "my.folder", false, TApplyTo::Name, "my.folder", "X"},
                      PartCase{"ExtensionOfAFolder", "my.folder", false, TApplyTo::Extension, "my.folder", "X"}),
    CaseLabel());

// Emptying the extension does not drop its dot: "photo.jpg" becomes "photo.", not "photo".
TEST(WorkTextTest, EmptyExtensionResultLeavesTrailingDot) {
  auto item = MakeItem("photo.jpg");
  SetWorkText(*item, TWorkPart::Extension, "");
  EXPECT_EQ(item->NewName, "photo.");
}

// The work list holds raw pointers into owned_, so the items live as long as the fixture.
// Positions are 0 for "one.txt", 1 for "two.txt" and 2 for "three.txt", and the tests read both
// names and seen_ by them.
class ApplyTextFrameTest : public ::testing::Test {
 protected:
  // Configuration and batch values are shared beyond the fixture, so they are reset before the
  // items are made; TearDown resets the batch values again for whichever test follows.
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
      owned_.push_back(MakeItem(name));
      items_.push_back(owned_.back().get());
    }
  }
  void TearDown() override { ResetBatchValues(); }

  // Upper-cases the first letter of the working text and records what it saw.
  TTextTransform Recorder() {
    // The lambda captures the fixture, so it must be used while the test runs. Returning true asks
    // the frame to write the text back.
    return [this](std::string& text, const TFrameItem& at) {
      seen_.push_back(at.Index);
      // Subtracting 32 turns 'o' (111) into 'O' (79). This holds only for a non-empty text that
      // starts with a lower-case ASCII letter, as the three names do.
      text[0] = static_cast<char>(text[0] - 32);
      return true;
    };
  }

  std::vector<std::unique_ptr<TRenInfo>> owned_;
  TWorkList items_;
  std::vector<int> seen_;
};

TEST_F(ApplyTextFrameTest, RewritesEveryItemWhateverItsCheckedFlagOrStatus) {
  // One item is unchecked and another already carries an error, yet both must be renamed: the
  // frame itself filters by neither. The error code must also survive the rename.
  items_[1]->Checked = false;
  items_[2]->SetErrorCode(117);
  ApplyTextFrame(items_, TTextFrame{}, Recorder());
  EXPECT_EQ(seen_, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(items_[0]->NewName, "One.txt");
  EXPECT_EQ(items_[1]->NewName, "Two.txt");
  EXPECT_EQ(items_[2]->NewName, "Three.txt");
  EXPECT_EQ(items_[2]->ErrorCode, 117);
}

TEST_F(ApplyTextFrameTest, ConditionSkipsItemsButKeepsTheirIndexes) {
  TBatchMethodCondition condition;
  condition.SetPattern("t");
  condition.SetMatchType(TConditionMatchType::StartsWith);
  condition.SetActive(true);
  TTextFrame frame;
  // The frame keeps only a pointer, so the condition must outlive the call. "one.txt" does not
  // start with "t"; the other two do, and they keep positions 1 and 2 instead of being renumbered
  // from 0.
  frame.Condition = &condition;
  ApplyTextFrame(items_, frame, Recorder());
  EXPECT_EQ(seen_, (std::vector<int>{1, 2}));  // counting tags see work-list positions
  EXPECT_EQ(items_[0]->NewName, "one.txt");
}

TEST_F(ApplyTextFrameTest, FailingCodeMarksOnlyItemsWithoutErrorAndRenamesNothing) {
  items_[1]->SetErrorCode(117);
  items_[2]->SetErrorCode(115);  // a success, but not below 101
  TTextFrame frame;
  // A failing code stops the transform from running at all, so seen_ stays empty. Only the item
  // still at its initial status takes 116; 117 and 115 stay as they were.
  frame.Code = 116;
  ApplyTextFrame(items_, frame, Recorder());
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(items_[0]->ErrorCode, 116);
  EXPECT_EQ(items_[1]->ErrorCode, 117);
  EXPECT_EQ(items_[2]->ErrorCode, 115);
  EXPECT_EQ(items_[0]->NewName, "one.txt");

  // With the override set, the same code replaces 117 and 115 too.
  frame.CodeOverridesAnyStatus = true;
  ApplyTextFrame(items_, frame, Recorder());
  EXPECT_EQ(items_[1]->ErrorCode, 116);
  EXPECT_EQ(items_[2]->ErrorCode, 116);
}

// The condition is tested before the code is handed out: "two.txt" matches and gets 116, while
// "one.txt" stays at 100.
TEST_F(ApplyTextFrameTest, ItemFailingTheConditionKeepsStatusUnderFailingCode) {
  TBatchMethodCondition condition;
  condition.SetPattern("two");
  condition.SetActive(true);
  TTextFrame frame;
  frame.Condition = &condition;
  frame.Code = 116;
  ApplyTextFrame(items_, frame, Recorder());
  EXPECT_EQ(items_[0]->ErrorCode, 100);
  EXPECT_EQ(items_[1]->ErrorCode, 116);
}

// The transform has already altered its text here, so the name survives only because the return
// value, not the text, decides the write-back.
TEST_F(ApplyTextFrameTest, TransformReturningFalseLeavesTheName) {
  ApplyTextFrame(items_, TTextFrame{}, [](std::string& text, const TFrameItem&) {
    text = "changed";
    return false;
  });
  EXPECT_EQ(items_[0]->NewName, "one.txt");
}

// The code is passed by reference and carried from one option to the next. Tags come back in lower
// case and leave 100 alone, the unclosed "<" in "a<b" sets 116, and the valid "<ok>" afterwards
// must not set it back.
TEST(PrepareOptionTest, FirstFailingValidationDecides) {
  int code = 100;
  EXPECT_EQ(PrepareOption("<INC NR:1>", code), "<inc nr:1>");
  EXPECT_EQ(code, 100);
  PrepareOption("a<b", code);
  EXPECT_EQ(code, 116);
  ValidateOption("<ok>", code);
  EXPECT_EQ(code, 116);
}

TEST(ExpandOptionTest, TextWithoutTagsIsUsedAsItIs) {
  ResetConfig();
  auto item = MakeItem("photo.jpg");
  std::string buffer;
  const std::string plain = "a/b";
  // Addresses are compared, not just texts: without tags the option itself comes back and the
  // buffer is not used. With tags the result is the buffer, so it lasts only until the buffer is
  // changed or destroyed.
  EXPECT_EQ(&ExpandOption(plain, 0, *item, buffer), &plain);
  const std::string tagged = PrepareTags("<Name>-<Ext>");
  EXPECT_EQ(&ExpandOption(tagged, 0, *item, buffer), &buffer);
  EXPECT_EQ(buffer, "photo-jpg");
}

TEST(BackslashGroupsTest, DigitsBecomeGroupReferences) {
  std::string buffer;
  EXPECT_EQ(BackslashGroupsToDollar(R"(\2-\1)", buffer), "$2-$1");
  // The two backslashes form a pair, so the 1 after them is no group reference. A backslash before
  // a letter or at the end stays too.
  EXPECT_EQ(BackslashGroupsToDollar(R"(a\\1\n\)", buffer), R"(a\\1\n\)");
  EXPECT_EQ(BackslashGroupsToDollar("$1", buffer), "$1");
}

TEST(RegExprCacheTest, ReusesACompiledExpressionUntilItChanges) {
  TRegExprCache cache(2);
  TRegExpr& first = cache.Get(0, "a+", true);
  // The same slot, expression and flag must give the same object. The later calls on slot 0 ask
  // for another expression and then another case flag, and each change must take effect.
  EXPECT_EQ(&cache.Get(0, "a+", true), &first);
  EXPECT_EQ(cache.Get(0, "b+", true).Expression(), "b+");
  EXPECT_FALSE(cache.Get(0, "b+", false).CaseInsensitive());
  EXPECT_EQ(cache.Get(5, "c", true).Expression(), "c");  // grows on demand
}

// The whole text must be a number that fits: "3x" gives 0 rather than 3, and 99999999999, beyond a
// 32-bit integer, gives 0 rather than a clamped value. A result of 0 therefore does not tell a
// real zero from unreadable text.
TEST(LegacyValuesTest, ReadsBooleansAndIntegersStrictly) {
  EXPECT_TRUE(LegacyBool("1"));
  EXPECT_FALSE(LegacyBool("0"));
  EXPECT_FALSE(LegacyBool(""));
  EXPECT_EQ(LegacyInt("12"), 12);
  EXPECT_EQ(LegacyInt("-3"), -3);
  EXPECT_EQ(LegacyInt("3x"), 0);
  EXPECT_EQ(LegacyInt(""), 0);
  EXPECT_EQ(LegacyInt("99999999999"), 0);
}

}  // namespace
}  // namespace vant
