// A batch whose tags read exiftool values: the runner's lazy look-up drives the real
// bridge, which runs a fake exiftool (see metadata/ExifToolFake.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/MethodCondition.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/RunnerTestSupport.h"
#include "metadata/ExifToolFake.h"
#include "metadata/ExifToolUtil.h"

namespace vant {
namespace {

using test::Section;

class ExifToolRunTest : public test::TRunnerFixture<TBatchRunner> {
 protected:
  void SetUp() override {
    TRunnerFixture::SetUp();
    fake.SetCapabilities("12.57\nSupported file extensions:\n  JPG\nWritable file extensions:\n  JPG\n");
    SetExifToolProgram(fake.Program());
    ResetExifToolCapabilities();
    TExifToolUtil().LoadCapabilities();
    SetExifToolRunner(nullptr);
  }
  void TearDown() override {
    SetExifToolProgram("");
    ResetExifToolCapabilities();
    TRunnerFixture::TearDown();
  }
  void NameByArtist() {
    auto newName = std::make_unique<TBatchMethodNewName>();
    newName->Mask = "<Name>-<ExifTool:Artist>";
    newName->ApplyTo = TApplyTo::Name;
    methods.push_back(std::move(newName));
  }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->NewName);
    return names;
  }

  test::ExifToolFake fake;
};

TEST_F(ExifToolRunTest, OneRunServesTheWholeBatchAndAFileWithoutSectionGets125) {
  // exiftool prints nothing for b.jpg. When a method has already failed b.jpg, its
  // failure stays: 125 is a success and must not let a failed item through.
  struct Case {
    bool failBFirst;
    int expectedB;
  };
  for (const Case& c : {Case{false, scExifToolError}, Case{true, 117}}) {
    SCOPED_TRACE(c.failBFirst);
    list.Clear();
    methods.clear();
    TRenInfo* a = AddFile("a.jpg");
    TRenInfo* b = AddFile("b.jpg");
    TRenInfo* cc = AddFile("c.jpg");
    TRenInfo* notes = AddFile("notes.txt");
    if (c.failBFirst) {
      methods.push_back(std::make_unique<test::TFuncMethod>([](TRenInfo& item, size_t) {
        if (item.Name == "b") item.SetErrorCode(117);
      }));
    }
    NameByArtist();
    fake.SetReply(Section(cc->Filename, {{"Artist", "Cy"}}) + Section(a->Filename, {{"Artist", "Ann"}}));
    fake.SetStatus(1);
    const int callsBefore = fake.Calls();
    Run(true);
    EXPECT_EQ(fake.Calls(), callsBefore + 1);
    EXPECT_EQ(fake.LastArgs(), (std::vector<std::string>{"-args", "-fast", "--UserComment", "-api", "LargeFileSupport",
                                                         a->Filename, b->Filename, cc->Filename}));
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"a-Ann.jpg", "b-.jpg", "c-Cy.jpg", "notes-.txt"}));
    EXPECT_EQ(Codes(), (std::vector<int>{scOk, c.expectedB, scOk, scOk}));
    for (TRenInfo* item : {a, b, cc, notes}) {
      EXPECT_TRUE(item->ExifToolLoaded) << item->Filename;
      EXPECT_EQ(item->Callbacks, nullptr);
    }
  }
}

TEST_F(ExifToolRunTest, AFailedReadFailsEveryItemThatNeedsTheValues) {
  // The tag error (116) of the first item that asked, and of every later one: not an
  // empty value passed off as read. Items that never ask are not touched.
  for (bool missingProgram : {true, false}) {
    SCOPED_TRACE(missingProgram);
    list.Clear();
    methods.clear();
    if (missingProgram) {
      SetExifToolProgram(fake.Dir() / "bin/none");
    } else {
      SetExifToolProgram(fake.Dir() / "bin/broken");  // cannot start
      test::WriteExecutable(fake.Dir() / "bin/broken", "#!/nonexistent/interpreter\n");
    }
    AddFile("a.jpg");
    AddFile("b.jpg");
    AddFile("c.jpg");
    NameByArtist();
    methods.back()->Condition.SetPattern("c");
    methods.back()->Condition.SetMatchType(TConditionMatchType::Equals);
    methods.back()->Condition.NotMatching = true;
    methods.back()->Condition.SetActive(true);
    Run(true);
    EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag, scOk}));
    // The status says that the value needs exiftool, and why it could not be read.
    const std::string why = missingProgram ? "ExifTool not found (" + fake.Dir() / "bin/none" + ")"
                                           : "Failed to open: " + fake.Dir() / "bin/broken";
    for (size_t i : {0u, 1u}) EXPECT_EQ(list[i]->ErrorMessage, "the value needs exiftool: " + why);
    EXPECT_EQ(list[2]->ErrorMessage, "");
    EXPECT_FALSE(list[0]->ExifToolLoaded);
    EXPECT_EQ(list[0]->Callbacks, nullptr);
  }
}

}  // namespace
}  // namespace vant
