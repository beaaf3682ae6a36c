// Timestamp: every source of a new date over items held in memory, the pattern reader,
// the statuses of impossible dates and patterns, persistence and registration. The
// same method driven by the runner over real files is in MethodTimestampRun_test.cpp.
#include "core/methods/MethodTimestamp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/MethodTestSupport.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;

using TChange = TTimestampChange;
// The flags combine with `|` into the set of dates a method writes; kC | kM leaves the accessed
// date as it was.
constexpr uint8_t kC = kTimestampCreated;
constexpr uint8_t kA = kTimestampAccessed;
constexpr uint8_t kM = kTimestampModified;

// The three dates differ in both day and time, so an expected value shows which of them a source
// was read from.
const TDateTime kCreated = EncodeDateTime(2020, 1, 10, 8, 0, 0);
const TDateTime kAccessed = EncodeDateTime(2020, 2, 20, 9, 30, 0);
// The 31st makes month steps land on shorter months, and the 250 milliseconds show whether a
// change keeps what lies below the second.
const TDateTime kModified = EncodeDateTime(2020, 3, 31, 10, 15, 20, 250);

// Dates as the runner leaves them before the methods: the new ones equal the current.
void GiveDates(TRenInfo& item, TDateTime created = kCreated, TDateTime accessed = kAccessed,
               TDateTime modified = kModified) {
  item.SetCreatedDate(created);
  item.AccessedDate = accessed;
  item.SetModifiedDate(modified);
  // Relative counts from the new date, and a name that gives only part of a date takes the rest
  // from it, so the new dates must be filled before Execute runs.
  item.SetNewCreatedDate(created);
  item.NewAccessedDate = accessed;
  item.SetNewModifiedDate(modified);
}

// Builds a method in one expression. `parts` may be short: {0, -1} means no year step and one
// month back.
std::unique_ptr<TBatchMethodTimestamp> Method(TChange change, uint8_t applyTo, std::vector<int32_t> parts = {},
                             std::string pattern = std::string(TBatchMethodTimestamp::kDefaultPattern)) {
  auto m = std::make_unique<TBatchMethodTimestamp>();
  m->Change = change;
  m->ApplyTo = applyTo;
  // Missing trailing parts become 0, which makes the six reads below valid. For Relative a 0 means
  // no step, but for Absolute it is a literal month 0 or day 0, which is an impossible date.
  parts.resize(6, 0);
  m->Year = parts[0];
  m->Month = parts[1];
  m->Day = parts[2];
  m->Hour = parts[3];
  m->Minute = parts[4];
  m->Second = parts[5];
  m->Pattern = std::move(pattern);
  return m;
}

// Used by the tests that build work lists. The persistence tests below need no fixture and carry
// another suite name, because GoogleTest does not let TEST and TEST_F share one.
class TimestampTest : public test::MethodTest {};

// ---- one item, one source ---------------------------------------------------------------

struct SourceCase {
  const char* label;
  TChange change;
  uint8_t applyTo;
  std::vector<int32_t> parts;  // year, month, day, hour, minute, second
  // Must not be null even where the source ignores it, since Method takes it as a std::string.
  const char* pattern;
  // May include a folder: "2018_11_02 07-08-09/a.txt" gives the item a parent folder that
  // DirNamePattern can read.
  const char* name;  // under /data/
  // An unchecked item keeps its created date but still gets the other selected dates.
  bool checked;
  // 0 stands for an item without a media date; the Image source then leaves the dates alone and
  // reports no error.
  TDateTime mediaDate;
  // All three are given in each row, so a date that was not selected is checked for staying put as
  // well.
  TDateTime created, accessed, modified;  // expected new dates
  int status;
};

class TimestampSourceTest : public TimestampTest, public ::testing::WithParamInterface<SourceCase> {};

// Runs one method over one item and compares all three new dates, the status and the untouched
// current date, so a row fails both when a selected date is wrong and when an unselected one
// moves.
TEST_P(TimestampSourceTest, SetsTheSelectedDates) {
  const SourceCase& c = GetParam();
  TItems items{c.name};
  GiveDates(items[0]);
  items[0].Checked = c.checked;
  items[0].MediaDate = c.mediaDate;
  auto method = Method(c.change, c.applyTo, c.parts, c.pattern);
  method->Execute(items.List(), true);
  // Compared as text to the second, which makes a failure readable; the exact comparison is made
  // only for the modified date.
  EXPECT_EQ(DateTimeToIsoText(items[0].NewCreatedDate), DateTimeToIsoText(c.created));
  EXPECT_EQ(DateTimeToIsoText(items[0].NewAccessedDate), DateTimeToIsoText(c.accessed));
  EXPECT_EQ(DateTimeToIsoText(items[0].NewModifiedDate), DateTimeToIsoText(c.modified));
  EXPECT_EQ(items[0].NewModifiedDate, c.modified);  // milliseconds too
  EXPECT_EQ(items[0].ErrorCode, c.status);
  // The current dates are the runner's to change, after the file operation.
  EXPECT_EQ(items[0].ModifiedDate, kModified);
}

// Earlier than the item's own three dates, so it cannot be mistaken for one of them.
const TDateTime kMedia = EncodeDateTime(2019, 7, 4, 12, 0, 0);
const char* const kDefault = "<Year>-<Month>-<Day>";

// Most rows start from 2020-03-31 10:15:20.250. One day forward and two hours back gives
// 2020-04-01 08:15:20.250; one month back gives 29 February, the last day of that month in 2020.
// Parts that a name does not supply stay: "06.05.2021 14h" replaces the date and the hour but
// keeps 15:20.250. A name that does not match gives scPatternNotFound, while one that matches with
// month 13 gives scInvalidTimestamp. In the last row the all-zero absolute date is no failure,
// because no date is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampSourceTest,
    ::testing::Values(
        SourceCase{"ModifiedOntoCreatedAndAccessed", TChange::Modified, kC | kA, {}, kDefault, "a.txt", true, 0,
                   kModified, kModified, kModified, scOk},
        SourceCase{"UncheckedKeepsItsCreatedDate", TChange::Modified, kC | kA, {}, kDefault, "a.txt", false, 0,
                   kCreated, kModified, kModified, scOk},
        SourceCase{"CreatedOntoModified", TChange::Created, kM, {}, kDefault, "a.txt", true, 0, kCreated, kAccessed,
                   kCreated, scOk},
        SourceCase{"AccessedOntoAll", TChange::Accessed, kC | kA | kM, {}, kDefault, "a.txt", true, 0, kAccessed,
                   kAccessed, kAccessed, scOk},
        SourceCase{"Image", TChange::Image, kM, {}, kDefault, "a.jpg", true, kMedia, kCreated, kAccessed, kMedia,
                   scOk},
        SourceCase{"ImageWithoutMediaDateKeepsTheDate", TChange::Image, kM, {}, kDefault, "a.jpg", true, 0,
                   kCreated, kAccessed, kModified, scOk},
        SourceCase{"Absolute", TChange::Absolute, kA | kM, {2021, 5, 6, 14, 30, 5}, kDefault, "a.txt", true, 0,
                   kCreated, EncodeDateTime(2021, 5, 6, 14, 30, 5), EncodeDateTime(2021, 5, 6, 14, 30, 5), scOk},
        SourceCase{"RelativeDayForwardTwoHoursBack", TChange::Relative, kM, {0, 0, 1, -2, 0, 0}, kDefault, "a.txt",
                   true, 0, kCreated, kAccessed, EncodeDateTime(2020, 4, 1, 8, 15, 20, 250), scOk},
        SourceCase{"RelativeEveryUnit", TChange::Relative, kA, {1, 2, 3, 4, 5, 6}, kDefault, "a.txt", true, 0,
                   kCreated, EncodeDateTime(2021, 4, 23, 13, 35, 6), kModified, scOk},
        SourceCase{"RelativeMonthBackToAShorterMonth", TChange::Relative, kM, {0, -1}, kDefault, "a.txt", true, 0,
                   kCreated, kAccessed, EncodeDateTime(2020, 2, 29, 10, 15, 20, 250), scOk},
        SourceCase{"NameByDefaultPatternKeepsTheTime", TChange::FileNamePattern, kM, {}, kDefault,
                   "IMG 2021-05-06.jpg", true, 0, kCreated, kAccessed, EncodeDateTime(2021, 5, 6, 10, 15, 20, 250),
                   scOk},
        SourceCase{"NameWithHourAndLiteralDots", TChange::FileNamePattern, kM, {}, "<Day>.<Month>.<Year> <Hour>h",
                   "06.05.2021 14h.txt", true, 0, kCreated, kAccessed, EncodeDateTime(2021, 5, 6, 14, 15, 20, 250),
                   scOk},
        SourceCase{"DotsAreLiteral", TChange::FileNamePattern, kM, {}, "<Day>.<Month>.<Year>", "06x05x2021.txt",
                   true, 0, kCreated, kAccessed, kModified, scPatternNotFound},
        SourceCase{"TagCaseAndNameCaseDoNotMatter", TChange::FileNamePattern, kM, {}, "IMG_<year><MONTH><dAy>",
                   "img_20210506.txt", true, 0, kCreated, kAccessed, EncodeDateTime(2021, 5, 6, 10, 15, 20, 250),
                   scOk},
        SourceCase{"TwoDigitYearIsTakenAsItIs", TChange::FileNamePattern, kM, {}, "<Day>.<Month>.<Year>",
                   "06.05.21.txt", true, 0, kCreated, kAccessed, EncodeDateTime(21, 5, 6, 10, 15, 20, 250), scOk},
        SourceCase{"NameWithoutADate", TChange::FileNamePattern, kC | kA | kM, {}, kDefault, "holiday.txt", true, 0,
                   kCreated, kAccessed, kModified, scPatternNotFound},
        SourceCase{"MonthThirteenInTheName", TChange::FileNamePattern, kM, {}, kDefault, "IMG 2021-13-06.txt", true,
                   0, kCreated, kAccessed, kModified, scInvalidTimestamp},
        SourceCase{"ExtensionIsNotRead", TChange::FileNamePattern, kM, {}, "<Year>", "a.2021", true, 0, kCreated,
                   kAccessed, kModified, scPatternNotFound},
        SourceCase{"ParentFolder", TChange::DirNamePattern, kM, {}, "<Year>_<Month>_<Day> <Hour>-<Min>-<Sec>",
                   "2018_11_02 07-08-09/a.txt", true, 0, kCreated, kAccessed, EncodeDateTime(2018, 11, 2, 7, 8, 9, 250),
                   scOk},
        SourceCase{"ParentFolderWithoutADate", TChange::DirNamePattern, kM, {}, kDefault, "2021-05-06.txt", true, 0,
                   kCreated, kAccessed, kModified, scPatternNotFound},
        SourceCase{"UnbalancedPattern", TChange::FileNamePattern, kM, {}, "<Year-<Month>", "2021-05-06.txt", true, 0,
                   kCreated, kAccessed, kModified, scInvalidTag},
        SourceCase{"EmptyApplyToChangesNothingAndFailsNothing", TChange::Absolute, 0, {}, kDefault, "a.txt", true, 0,
                   kCreated, kAccessed, kModified, scOk}),
    CaseLabel());

// An unknown date (0: no birth time, no date at all) is never written as 30 December 1899.
TEST_F(TimestampTest, UnknownSourceDateKeepsTheItemsDate) {
  // Two ways to meet an unknown date: Created reads it from another field of the item, Relative
  // finds it in the very date it should move.
  for (TChange change : {TChange::Created, TChange::Relative}) {
    TItems items{"a.txt"};
    GiveDates(items[0], kNoDate, kAccessed, kModified);
    // Only the new date is cleared for Relative; the current one still holds kModified. A result
    // of 2020-04-01 would mean the step was counted from the current date, and 31 December 1899
    // that one day was added to the unknown one.
    items[0].SetNewModifiedDate(change == TChange::Relative ? kNoDate : kModified);
    auto method = Method(change, kM, {0, 0, 1});
    method->Execute(items.List(), true);
    EXPECT_EQ(items[0].NewModifiedDate, change == TChange::Relative ? kNoDate : kModified);
    EXPECT_EQ(items[0].ErrorCode, scOk);
  }
}

// The day is kept where the target month has it and otherwise drops to that month's last day: 31
// January plus one month is 28 February in 2021 but 29 February in 2020. Years and months add up
// before the day is fitted, so 15 January 2021 less 1 year and 13 months goes back 25 months to 15
// December 2018.
TEST_F(TimestampTest, MonthAndYearStepsEndOnTheLastDayOfShorterMonths) {
  struct Case {
    TDateTime from;
    int32_t years, months;
    TDateTime expected;
  } cases[] = {
      {EncodeDateTime(2021, 1, 31, 12), 0, 1, EncodeDateTime(2021, 2, 28, 12)},
      {EncodeDateTime(2020, 1, 31, 12), 0, 1, EncodeDateTime(2020, 2, 29, 12)},
      {EncodeDateTime(2021, 3, 31, 12), 0, -1, EncodeDateTime(2021, 2, 28, 12)},
      {EncodeDateTime(2021, 5, 31, 12), 0, 1, EncodeDateTime(2021, 6, 30, 12)},
      {EncodeDateTime(2021, 12, 31, 12), 0, 2, EncodeDateTime(2022, 2, 28, 12)},
      {EncodeDateTime(2020, 2, 29, 12), 1, 0, EncodeDateTime(2021, 2, 28, 12)},
      {EncodeDateTime(2021, 1, 15, 12), -1, -13, EncodeDateTime(2018, 12, 15, 12)},
  };
  for (const Case& c : cases) {
    TItems items{"a.txt"};
    // The start is set as both the current and the new modified date, the state Relative expects.
    GiveDates(items[0], kCreated, kAccessed, c.from);
    auto method = Method(TChange::Relative, kM, {c.years, c.months});
    method->Execute(items.List(), true);
    // These cases have no label, so the start and the steps are printed to identify a failing one.
    EXPECT_EQ(DateTimeToIsoText(items[0].NewModifiedDate), DateTimeToIsoText(c.expected))
        << DateTimeToIsoText(c.from) << " " << c.years << "y " << c.months << "m";
  }
}

// ---- statuses over several items ---------------------------------------------------------

std::vector<int> Codes(const TItems& items) {
  std::vector<int> codes;
  for (const TRenInfo* item : items.List()) codes.push_back(item->ErrorCode);
  return codes;
}

// An absolute date is the same for the whole list, so an impossible one fails the items together,
// unlike a date read from each name.
TEST_F(TimestampTest, ImpossibleAbsoluteDateFailsEveryItemAndChangesNothing) {
  // Month 13, 29 February in a year that is not a leap year, month and day 0, and hour 24. The
  // first entry spells out its type because the element type cannot be deduced from bare braces.
  for (std::vector<int32_t> parts : {std::vector<int32_t>{2021, 13, 1}, {2021, 2, 29}, {0, 0, 0}, {2021, 1, 1, 24}}) {
    TItems items{"a.txt", "b.txt", "c.txt"};
    for (size_t i = 0; i < 3; ++i) GiveDates(items[i]);
    items[1].SetErrorCode(scInvalidRegExpr);  // an earlier method's failure stays
    auto method = Method(TChange::Absolute, kA | kM, parts);
    method->Execute(items.List(), true);
    EXPECT_EQ(Codes(items), (std::vector<int>{scInvalidTimestamp, scInvalidRegExpr, scInvalidTimestamp}));
    EXPECT_EQ(items[0].ErrorMessage, "Invalid date");
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i].NewModifiedDate, kModified);
      EXPECT_EQ(items[i].NewAccessedDate, kAccessed);
    }
  }
}

// A date read from a name concerns one item only, so the fourth item is still processed after two
// failures. Compare the Relative test below, where one failure ends the run.
TEST_F(TimestampTest, NameFailuresStayWithTheirItem) {
  TItems items{"IMG 2021-05-06.txt", "holiday.txt", "IMG 2021-13-06.txt", "IMG 2022-01-02.txt"};
  for (size_t i = 0; i < 4; ++i) GiveDates(items[i]);
  auto method = Method(TChange::FileNamePattern, kA | kM);
  method->Execute(items.List(), true);
  EXPECT_EQ(Codes(items), (std::vector<int>{scOk, scPatternNotFound, scInvalidTimestamp, scOk}));
  EXPECT_EQ(items[2].ErrorMessage, "Invalid date");
  // The date comes from the name and the time of day from the date being replaced, so the modified
  // date keeps 10:15:20 and the accessed date of the last item keeps 09:30:00.
  EXPECT_EQ(DateTimeToIsoText(items[0].NewModifiedDate), "2021-05-06 10:15:20");
  EXPECT_EQ(items[1].NewModifiedDate, kModified);
  EXPECT_EQ(items[2].NewModifiedDate, kModified);
  EXPECT_EQ(DateTimeToIsoText(items[3].NewAccessedDate), "2022-01-02 09:30:00");
}

// Arithmetic that leaves the calendar fails that item and every later one, before any of
// their dates change; earlier items keep their results.
TEST_F(TimestampTest, RelativeResultOutsideTheCalendarStopsTheRestOfTheList) {
  TItems items{"a.txt", "b.txt", "c.txt"};
  // Year 1000 plus 8000 is 9000, which the calendar still holds.
  const TDateTime early = EncodeDateTime(1000, 1, 1);
  GiveDates(items[0], kCreated, early, early);
  // Both dates of this item start in 2020 and would land in the year 10020, so this is where the
  // run stops.
  GiveDates(items[1]);
  GiveDates(items[2], kCreated, early, early);
  auto method = Method(TChange::Relative, kA | kM, {8000});
  method->Execute(items.List(), true);
  EXPECT_EQ(Codes(items), (std::vector<int>{scOk, scInvalidTimestamp, scInvalidTimestamp}));
  EXPECT_EQ(DateTimeToIsoText(items[0].NewModifiedDate), "9000-01-01 00:00:00");
  EXPECT_EQ(items[1].NewAccessedDate, kAccessed);  // not moved, although that one fitted
  // Its result would have been the year 9000, as for the first item; it fails only because it
  // comes after the second.
  EXPECT_EQ(items[2].NewModifiedDate, early);

  // Steps at the limits of int32_t must end in the invalid status and not wrap round to a
  // believable date. The smallest value is written as a subtraction because 2147483648 does not
  // fit an int. The last entry combines large days, hours, minutes and seconds, so their sum is
  // tested too.
  for (std::vector<int32_t> parts : {std::vector<int32_t>{2147483647}, {0, -2147483647 - 1},
                                     {0, 0, 2147483647, 2147483647, 2147483647, 2147483647}}) {
    TItems one{"a.txt"};
    GiveDates(one[0]);
    auto huge = Method(TChange::Relative, kM, parts);
    huge->Execute(one.List(), true);
    EXPECT_EQ(one[0].ErrorCode, scInvalidTimestamp);
    EXPECT_EQ(one[0].NewModifiedDate, kModified);
  }
}

// PreparePattern turns each known tag into a capture group and records the group's number for that
// part of the date. DateFromName then uses those numbers to pick the parts out of a name.
TEST_F(TimestampTest, PatternBecomesAnExpressionWithNumberedParts) {
  struct Case {
    const char* pattern;
    // Group numbers count from 0 in the order of the tags, and -1 marks a part the pattern does
    // not have. "<Hour><Min><Sec>" gives hour 0, minute 1, second 2 and -1 for the date parts.
    int groups, year, month, day, hour, minute, second;
  } cases[] = {
      {"<Year>-<Month>-<Day>", 3, 0, 1, 2, -1, -1, -1},
      {"<Hour><Min><Sec>", 3, -1, -1, -1, 0, 1, 2},
      {"<Year>-<Year>", 2, 1, -1, -1, -1, -1, -1},  // a part written twice reads its later group
      {"<Img>(<Day>)", 1, -1, -1, 0, -1, -1, -1},
      {"no parts", 0, -1, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    // A new method for each case, so no group number can be left from the pattern before.
    TBatchMethodTimestamp method;
    method.Pattern = c.pattern;
    EXPECT_EQ(method.PreparePattern(), scOk) << c.pattern;
    // Literal brackets and unknown tags add no group: "<Img>(<Day>)" has one, for the day.
    EXPECT_EQ(method.GroupCount, c.groups) << c.pattern;
    EXPECT_EQ((std::vector<int>{method.YearGroup, method.MonthGroup, method.DayGroup, method.HourGroup,
                                method.MinuteGroup, method.SecondGroup}),
              (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}))
        << c.pattern;
  }
  TBatchMethodTimestamp method;
  method.Pattern = "(<Year>)";
  method.PreparePattern();
  // Brackets of the pattern are literal; a tag that names no part is its inner text.
  TItems items{"x.txt"};
  // The match may lie anywhere in the name. Only the year is found, so month, day and time come
  // from the date passed last, 2020-03-31 10:15:20.
  EXPECT_EQ(DateTimeToIsoText(method.DateFromName("a (2021) b", items[0], 0, kModified)), "2021-03-31 10:15:20");
  method.Pattern = "<Img>-<Year>";
  // Needed again after each change of Pattern, because the group numbers in the method belong to
  // the pattern prepared before.
  method.PreparePattern();
  // "<Img>" is reduced to the text Img, which matches IMG because case is ignored.
  EXPECT_EQ(DateTimeToIsoText(method.DateFromName("IMG-1999", items[0], 0, kModified)), "1999-03-31 10:15:20");
  EXPECT_EQ(items[0].ErrorCode, scOk);
}

// ---- persistence and registration ---------------------------------------------------------

TEST(TimestampPersistTest, SixDateFieldsOnlyForAbsoluteAndRelative) {
  auto method = Method(TChange::Relative, kC | kM, {1, 2, 3, 4, 5, 6});
  TJson saved = method->SaveToJSON();
  // The keys are compared in order, and that order is not alphabetical, so the check also relies
  // on TJson keeping the order of insertion.
  EXPECT_EQ(KeysOf(saved), (std::vector<std::string>{"methodname", "active", "applyto", "change", "year", "month",
                                                     "day", "hour", "minute", "second", "pattern"}));
  // The words follow a fixed order, created, accessed, modified, joined by commas without blanks.
  EXPECT_EQ(saved["applyto"], "created,modified");
  EXPECT_EQ(saved["change"], "relative");
  EXPECT_EQ(saved["month"], 2);
  TBatchMethodTimestamp copy;
  copy.LoadFromJSON(saved);
  // Saving the copy again compares every saved field at once, including the six date parts.
  EXPECT_EQ(copy.SaveToJSON(), saved);

  // The method still holds the parts 1 to 6, so their absence below is due to the change kind and
  // not to zero values.
  method->Change = TChange::DirNamePattern;
  method->ApplyTo = kC | kA | kM;
  saved = method->SaveToJSON();
  EXPECT_EQ(KeysOf(saved), (std::vector<std::string>{"methodname", "active", "applyto", "change", "pattern"}));
  EXPECT_EQ(saved["applyto"], "created,accessed,modified");
  EXPECT_EQ(saved["change"], "dirnamepattern");
  // No selected date is saved as an empty string, which loads back as 0.
  method->ApplyTo = 0;
  EXPECT_EQ(method->SaveToJSON()["applyto"], "");
}

TEST(TimestampPersistTest, LoadingDefaultsAndWordLists) {
  // Starts with values that differ from the defaults, so the checks below prove that loading
  // resets fields whose keys are absent.
  auto method = Method(TChange::Modified, kM, {1, 1, 1}, "x");
  // An empty pattern is replaced by the default one, just like a missing pattern.
  method->LoadFromJSON(TJson{{"methodname", "timestamp"}, {"pattern", ""}});
  EXPECT_EQ(method->Change, TChange::Absolute);
  EXPECT_EQ(method->ApplyTo, 0);
  EXPECT_EQ(method->Year, 0);
  EXPECT_EQ(method->Pattern, "<Year>-<Month>-<Day>");

  // Words may come in any order and case, and a blank separates them as well as a comma does. The
  // same method is loaded each time, so " accessed " giving kA alone shows that a load replaces
  // the earlier bits and does not add to them.
  struct Case {
    const char* applyTo;
    int bits;
  } lists[] = {{"", 0},           {"Modified", kM},         {"modified, created", kC | kM},
               {" accessed ", kA}, {"created accessed", kC | kA}, {"created,accessed,modified", kC | kA | kM}};
  for (const Case& c : lists) {
    method->LoadFromJSON(TJson{{"applyto", c.applyTo}, {"change", ""}});
    EXPECT_EQ(method->ApplyTo, c.bits) << c.applyTo;
    EXPECT_EQ(method->Change, TChange::Absolute);
  }
  method->LoadFromJSON(TJson{{"change", "FileNamePattern"}});
  EXPECT_EQ(method->Change, TChange::FileNamePattern);

  // An empty word between or after commas is an error, although a wholly empty list is not. The
  // message quotes the word in lower case, so "Birth" is reported as (birth).
  struct Bad {
    TJson obj;
    const char* message;
  } bad[] = {
      {{{"applyto", "created,,modified"}}, "TimestanmpApplyTo not recognized ()"},
      {{{"applyto", "created,"}}, "TimestanmpApplyTo not recognized ()"},
      {{{"applyto", "Birth"}}, "TimestanmpApplyTo not recognized (birth)"},
      {{{"change", "Later"}}, "TimestanmpChnage not recognized (later)"},
  };
  for (const Bad& b : bad) {
    try {
      method->LoadFromJSON(b.obj);
      // Reached only when loading did not throw; it records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << b.obj.dump();
    } catch (const EVantError& e) {
      // The whole message is compared, so its spelling here has to equal the thrown text letter
      // for letter.
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(TimestampPersistTest, ValuesOutsideTheEnumerationsCannotBeSaved) {
  TBatchMethodTimestamp method;
  method.Change = static_cast<TChange>(9);
  try {
    method.SaveToJSON();
    ADD_FAILURE();
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Unknown TimestanmpChange (9)");
  }
  // Change has to be valid again, so that the only thing left to reject is the bit set.
  method.Change = TChange::Image;
  // 8 is 1 shifted left by 3, a bit with no date behind it. The message gives the bit's position,
  // 3, and not its value.
  method.ApplyTo = kM | 8;
  try {
    method.SaveToJSON();
    ADD_FAILURE();
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Unknown TimestanmpApplyTo (3)");
  }
}

TEST(TimestampPersistTest, LegacyLine) {
  TBatchMethodTimestamp method;
  // The older format is a run of key:"value"; pairs in which numbers are quoted too. Keys left
  // out, such as year, take their defaults.
  method.LoadLegacy(R"(methodname:"timestamp";applyto:"created,modified";change:"relative";day:"1";)"
                    R"(hour:"-2";minute:"x";pattern:"<Day>.<Month>";)");
  EXPECT_EQ(method.ApplyTo, kC | kM);
  EXPECT_EQ(method.Change, TChange::Relative);
  EXPECT_EQ(method.Day, 1);
  EXPECT_EQ(method.Hour, -2);
  // Text that is not a number reads as 0 and does not make the load fail.
  EXPECT_EQ(method.Minute, 0);
  EXPECT_EQ(method.Pattern, "<Day>.<Month>");
  // Loaded into the same method, so Relative and the day and month pattern must give way to the
  // defaults.
  method.LoadLegacy(R"(methodname:"timestamp";active:"0";)");
  EXPECT_FALSE(method.Active);
  EXPECT_EQ(method.Change, TChange::Absolute);
  EXPECT_EQ(method.Pattern, "<Year>-<Month>-<Day>");
}

TEST(TimestampPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  for (const char* name : {"timestamp", "TRenMethod_Timestamp", "Timestamp"}) {
    std::unique_ptr<TBatchMethod> method = BatchMethods().Create(name);
    // A dynamic_cast of a null pointer is null, so this catches an unknown name as well as a wrong
    // type. ASSERT leaves the test here, before the method is used below.
    ASSERT_NE(dynamic_cast<TBatchMethodTimestamp*>(method.get()), nullptr) << name;
    EXPECT_EQ(method->GetCaption(), "Timestamp");
    EXPECT_EQ(method->GetSummary(), "");
  }
}

}  // namespace
}  // namespace vant
