// The output-folder method: relative, absolute and empty patterns, tags, backslashes,
// Windows drive prefixes, tag errors and persistence.
#include "core/methods/MethodOutputFolder.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

// An empty folder marks a row that must fail, so a row cannot expect an empty NewPath as a
// success.
struct FolderCase {
  const char* label;
  const char* pattern;
  const char* folder;  // NewPath of the item /data/photos/a.jpg, "" when it fails
};

// Settings and batch values outlive a single test, so both are cleared before each row; otherwise
// a row could see what an earlier test set.
class OutputFolderTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
};

TEST_P(OutputFolderTest, SetsTheNewFolder) {
  const FolderCase& c = GetParam();
  TRenInfo item("/data/photos/a.jpg", true);
  item.NewName = "a.jpg";
  // NewPath is filled in beforehand so that a failing pattern can be shown to leave it as it was.
  item.NewPath = "/data/photos/";
  TBatchMethodOutputFolder method;
  method.OutputFolder = c.pattern;
  method.Execute({&item}, true);
  if (*c.folder != '\0') {
    EXPECT_EQ(item.NewPath, c.folder);
    EXPECT_EQ(item.ErrorCode, 100);
  } else {
    EXPECT_EQ(item.NewPath, "/data/photos/");
    EXPECT_EQ(item.ErrorCode, 101);
    // The message has to quote the pattern as typed, backslash included.
    EXPECT_NE(item.ErrorMessage.find(c.pattern), std::string::npos);
  }
  EXPECT_EQ(item.NewName, "a.jpg");
}

// Dots are resolved against the item's folder: ../out drops photos and gives /data/out/, while
// four steps up from a folder two levels deep stop at the root and give /up/. A letter and colon
// fail when a separator or nothing follows; in D:x the colon is just part of a relative folder
// name.
INSTANTIATE_TEST_SUITE_P(Cases, OutputFolderTest,
                         ::testing::Values(FolderCase{"Relative", "sub", "/data/photos/sub/"},
                                           FolderCase{"Parent", "../out", "/data/out/"},
                                           FolderCase{"DotsResolved", "./x/../y/", "/data/photos/y/"},
                                           FolderCase{"Absolute", "/archive", "/archive/"},
                                           FolderCase{"AbsoluteNormalised", "/archive//x/./..", "/archive/"},
                                           FolderCase{"NeverAboveRoot", "../../../../up", "/up/"},
                                           FolderCase{"Empty", "", "/data/photos/"},
                                           FolderCase{"BackslashSeparates", R"(..\out\x)", "/data/out/x/"},
                                           FolderCase{"Tags", "by-ext/<Ext>", "/data/photos/by-ext/jpg/"},
                                           FolderCase{"DriveLetterFails", R"(D:\archive)", ""},
                                           FolderCase{"BareDriveFails", "d:", ""},
                                           FolderCase{"ColonInFolderName", "D:x", "/data/photos/D:x/"}),
                         CaseLabel());

TEST(OutputFolderMethodTest, AppliesToEveryItemWithoutCondition) {
  ResetConfig();
  TRenInfo a("/one/a.txt", true);
  TRenInfo b("/two/b.txt", true);
  b.SetErrorCode(117);
  TBatchMethodOutputFolder method;
  method.OutputFolder = "<Inc Nr:1>";
  // The pattern matches neither name, yet both folders change below: this method ignores its
  // condition.
  method.Condition.SetPattern("never");
  method.Condition.SetActive(true);
  // The counter tag draws on these values, so they are set before Execute; the items then get 1
  // and 2.
  SetBatchValues({&a, &b}, 2, 0);
  method.Execute({&a, &b}, true);
  EXPECT_EQ(a.NewPath, "/one/1/");
  EXPECT_EQ(b.NewPath, "/two/2/");
  EXPECT_EQ(b.ErrorCode, 117);
  // This test has no fixture to reset the values, so it clears them itself for the tests that
  // follow.
  ResetBatchValues();
}

TEST(OutputFolderMethodTest, UnbalancedTagMarksItemsBelow101) {
  ResetConfig();
  TRenInfo a("/one/a.txt", true);
  TRenInfo b("/one/b.txt", true);
  a.NewPath = b.NewPath = "/one/";
  // An earlier failure status survives the tag error: 105 stays, while the item without one gets
  // 116.
  b.SetErrorCode(105);
  TBatchMethodOutputFolder method;
  method.OutputFolder = "sub<Name";
  method.Execute({&a, &b}, true);
  EXPECT_EQ(a.ErrorCode, 116);
  EXPECT_EQ(b.ErrorCode, 105);
  EXPECT_EQ(a.NewPath, "/one/");
}

TEST(OutputFolderMethodTest, Persistence) {
  TBatchMethodOutputFolder method;
  method.OutputFolder = "../out";
  const TJson saved = method.SaveToJSON();
  EXPECT_EQ(saved.dump(), R"({"methodname":"outputfolder","active":true,"outputfolder":"../out"})");
  TBatchMethodOutputFolder back;
  back.LoadFromJSON(saved);
  EXPECT_EQ(back.OutputFolder, "../out");
  // In the legacy format a semicolon ends an option, so one inside a value is written as $?$59$:$
  // and turned back on loading.
  back.LoadLegacy(R"(outputfolder:"sub$?$59$:$x";)");
  EXPECT_EQ(back.OutputFolder, "sub;x");
  EXPECT_EQ(back.GetSummary(), "sub;x");
  EXPECT_EQ(back.GetCaption(), "");
}

}  // namespace
}  // namespace vant
