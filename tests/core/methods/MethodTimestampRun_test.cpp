// Timestamp driven by the runner over real files: the times the files carry after real
// runs, what a preview leaves alone, copy mode, and the statuses that keep a file's
// times as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/MethodTimestamp.h"
#include "core/methods/RunnerTestSupport.h"
#include "platform/DateTime.h"
#include "platform/FileInfo.h"
#include "platform/PlatformUtils.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::TFuncMethod;
using test::WriteFile;

using TChange = TTimestampChange;
constexpr uint8_t kBitC = kTimestampCreated;
constexpr uint8_t kBitA = kTimestampAccessed;
constexpr uint8_t kBitM = kTimestampModified;

// The times every test file starts with.
const TDateTime kAccessedAt = EncodeDateTime(2020, 6, 15, 8, 30, 0);
const TDateTime kModifiedAt = EncodeDateTime(2021, 1, 31, 12, 0, 0);

class TimestampRunTest : public test::TRunnerFixture<TBatchRunner> {
 protected:
  TRenInfo* AddStamped(const std::string& name) {
    WriteFile(dir / name, "content of " + name);
    TPlatformUtils::SetFileTimes(dir / name, kNoDate, kAccessedAt, kModifiedAt);
    return list.AddFile(dir / name);
  }
  TBatchMethodTimestamp& AddMethod(TChange change, uint8_t applyTo) {
    auto method = std::make_unique<TBatchMethodTimestamp>();
    method->Change = change;
    method->ApplyTo = applyTo;
    TBatchMethodTimestamp& ref = *method;
    methods.push_back(std::move(method));
    return ref;
  }
  // The file's times as "yyyy-mm-dd hh:nn:ss"; "missing" when it is not there.
  std::string Modified(const std::string& name) const {
    TFileInfo info;
    return GetFileInfo(dir / name, info) ? DateTimeToIsoText(info.ModifiedDate) : "missing";
  }
  std::string Accessed(const std::string& name) const {
    TFileInfo info;
    return GetFileInfo(dir / name, info) ? DateTimeToIsoText(info.AccessedDate) : "missing";
  }
};

struct RunCase {
  const char* label;
  const char* name;
  TChange change;
  uint8_t applyTo;
  std::vector<int32_t> parts;  // year, month, day, hour, minute, second
  const char* pattern;
  const char* accessed;  // expected after the real run (when written)
  const char* modified;
};

class TimestampRunCaseTest : public TimestampRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TimestampRunCaseTest, PreviewTouchesNothingAndTheRealRunWritesTheDates) {
  const RunCase& c = GetParam();
  AddStamped(c.name);
  TBatchMethodTimestamp& method = AddMethod(c.change, c.applyTo);
  std::vector<int32_t> parts = c.parts;
  parts.resize(6, 0);
  method.Year = parts[0];
  method.Month = parts[1];
  method.Day = parts[2];
  method.Hour = parts[3];
  method.Minute = parts[4];
  method.Second = parts[5];
  if (c.pattern != nullptr) method.Pattern = c.pattern;

  Run(true);
  EXPECT_EQ(Codes(), std::vector<int>{scOk});
  EXPECT_EQ(DateTimeToIsoText(list[0]->NewModifiedDate), c.modified);
  EXPECT_EQ(Modified(c.name), DateTimeToIsoText(kModifiedAt));  // a preview writes nothing

  Run(false);
  EXPECT_EQ(Codes(), std::vector<int>{scOk});
  EXPECT_EQ(Modified(c.name), c.modified);
  // Reading a file may move its access time, so only a written one is compared.
  if ((c.applyTo & kBitA) != 0) {
    EXPECT_EQ(Accessed(c.name), c.accessed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampRunCaseTest,
    ::testing::Values(
        RunCase{"DateFromTheNameKeepsEachTimeOfDay", "IMG 2021-05-06.txt", TChange::FileNamePattern, kBitA | kBitM, {},
                nullptr, "2021-05-06 08:30:00", "2021-05-06 12:00:00"},
        RunCase{"DayMonthYearHourPattern", "06.05.2021 14h.txt", TChange::FileNamePattern, kBitM, {},
                "<Day>.<Month>.<Year> <Hour>h", "2020-06-15 08:30:00", "2021-05-06 14:00:00"},
        RunCase{"RelativeOneDayLessTwoHours", "a.txt", TChange::Relative, kBitA | kBitM, {0, 0, 1, -2},
                nullptr, "2020-06-16 06:30:00", "2021-02-01 10:00:00"},
        RunCase{"OneMonthFromTheThirtyFirst", "a.txt", TChange::Relative, kBitM, {0, 1}, nullptr,
                "2020-06-15 08:30:00", "2021-02-28 12:00:00"},
        RunCase{"AbsoluteOntoModifiedOnly", "a.txt", TChange::Absolute, kBitM, {2001, 2, 3, 4, 5, 6}, nullptr,
                "2020-06-15 08:30:00", "2001-02-03 04:05:06"},
        RunCase{"ModifiedOntoAccessed", "a.txt", TChange::Modified, kBitA, {}, nullptr, "2021-01-31 12:00:00",
                "2021-01-31 12:00:00"}),
    CaseLabel());

TEST_F(TimestampRunTest, ImpossibleAbsoluteDateFailsEveryItemAndTouchesNothing) {
  AddStamped("a.txt");
  AddStamped("b.txt");
  TBatchMethodTimestamp& method = AddMethod(TChange::Absolute, kBitA | kBitM);
  method.Year = 2021;
  method.Month = 13;
  method.Day = 1;
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTimestamp, scInvalidTimestamp}));
  EXPECT_EQ(list[0]->ErrorMessage, "Invalid date");
  for (const char* name : {"a.txt", "b.txt"}) {
    EXPECT_EQ(Modified(name), "2021-01-31 12:00:00") << name;
  }
}

TEST_F(TimestampRunTest, NameWithoutADateFailsOnlyThatItem) {
  AddStamped("holiday.txt");
  AddStamped("IMG 2021-05-06.txt");
  AddMethod(TChange::FileNamePattern, kBitM);
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scPatternNotFound, scOk}));
  EXPECT_EQ(Modified("holiday.txt"), "2021-01-31 12:00:00");
  EXPECT_EQ(Modified("IMG 2021-05-06.txt"), "2021-05-06 12:00:00");
}

// The times go onto the copy after it is made; the source keeps its own.
TEST_F(TimestampRunTest, CopyModeStampsTheCopyAndLeavesTheSource) {
  AddStamped("IMG 2021-05-06.txt");
  AddMethod(TChange::FileNamePattern, kBitA | kBitM);
  TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
  runner.OutputFolderMethod = &output;
  runner.BatchMode = TBatchMode::Copy;
  Run(false);
  EXPECT_EQ(Codes(), std::vector<int>{scOk});
  EXPECT_EQ(Modified("out/IMG 2021-05-06.txt"), "2021-05-06 12:00:00");
  EXPECT_EQ(Accessed("out/IMG 2021-05-06.txt"), "2021-05-06 08:30:00");
  EXPECT_EQ(Modified("IMG 2021-05-06.txt"), "2021-01-31 12:00:00");
}

// Linux cannot set a creation time: the preview says so, and the real run leaves the
// item alone, its other times included.
TEST_F(TimestampRunTest, CreationTimeChangeIsReportedInThePreview) {
  AddStamped("a.txt");
  TBatchMethodTimestamp& method = AddMethod(TChange::Absolute, kBitC | kBitM);
  method.Year = 2001;
  method.Month = 1;
  method.Day = 1;
  Run(true);
  EXPECT_EQ(Codes(), std::vector<int>{scUnknownError});
  EXPECT_EQ(list[0]->ErrorMessage, "Creation time cannot be set on this system");
  Run(false);
  EXPECT_EQ(Codes(), std::vector<int>{scUnknownError});
  EXPECT_EQ(Modified("a.txt"), "2021-01-31 12:00:00");
}

}  // namespace
}  // namespace vant
