// MethodTimestamp: the method that changes file times instead of names.
//
// For every item it computes new created, accessed and/or modified dates from another of
// the item's dates, its media date, a fixed date, a relative amount, or a date read out
// of the item's name or its folder's name. It only sets the items' NewCreatedDate,
// NewAccessedDate and NewModifiedDate, in test and real runs alike: the runner writes
// changed access and modification times onto each item's target after its file
// operation, so nothing is touched before validation and the confirmations, a copy is
// stamped instead of its source, and pair companions get the dates they show. Linux
// cannot set a creation time; the runner refuses a changed one in validation.
//
// The condition is not consulted and there is no TApplyTo: the method works on every
// item of the work list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"
#include "core/methods/TextFrame.h"
#include "platform/DateTime.h"

namespace vant {

// Where the new dates come from. Value order is persisted.
enum class TTimestampChange : uint8_t {
  Created = 0,
  Accessed = 1,
  Modified = 2,
  Image = 3,
  Absolute = 4,
  Relative = 5,
  FileNamePattern = 6,
  DirNamePattern = 7,
};

// TBatchMethodTimestamp::ApplyTo: a set of these bits.
enum : uint8_t {
  kTimestampCreated = 1,
  kTimestampAccessed = 2,
  kTimestampModified = 4,
};

class TBatchMethodTimestamp : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  static constexpr std::string_view kDefaultPattern = "<Year>-<Month>-<Day>";

  uint8_t ApplyTo = 0;  // kTimestampCreated | kTimestampAccessed | kTimestampModified
  TTimestampChange Change = TTimestampChange::Absolute;
  // The absolute date and time, or the amounts added in relative mode.
  int32_t Day = 0;
  int32_t Month = 0;
  int32_t Year = 0;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  // The date pattern of the two name modes: "<Year>", "<Month>", "<Day>", "<Hour>",
  // "<Min>" and "<Sec>" read numbers; everything else is literal text.
  std::string Pattern{kDefaultPattern};

  // Working state of the name modes, rebuilt by PreparePattern.
  std::string DateRegEx;
  int32_t GroupCount = 0;
  int32_t YearGroup = -1;  // -1: the part does not occur
  int32_t MonthGroup = -1;
  int32_t DayGroup = -1;
  int32_t HourGroup = -1;
  int32_t MinuteGroup = -1;
  int32_t SecondGroup = -1;

  // Sets the new dates the ApplyTo bits select (a new created date only for checked
  // items). An empty ApplyTo does nothing. An absolute date that is not a date gives
  // every item of status 100 status 114 "Invalid date"; an unbalanced pattern 116. A
  // relative result outside years 1 to 9999 gives 114 to that item and every later one,
  // and no further dates change. A source date of 0 (unknown) keeps the item's date.
  // The name modes give single items 117, 118 or 114 (DateFromName). `testMode` plays
  // no part: the runner does the writing.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return {}; }
  // Its changes work on the items' dates.
  bool ReadsFileInfo() const override { return true; }
  // The six date fields are written only for the absolute and relative changes.
  TJson SaveToJSON() const override;

  // Builds DateRegEx and the group numbers from Pattern; returns 100, or 116 when its
  // "<" and ">" do not pair up.
  int PreparePattern();
  // The date read from `text` by DateRegEx (tags expanded for the item at `index`): the
  // parts the pattern holds replace those of `defaultDate`. Reads only while the item's
  // status is 100. An expression that does not compile or run gives the item 117, no
  // match 118, parts that are no date 114 "Invalid date"; each returns `defaultDate`.
  // Two-digit years are taken as they are (21 is the year 21).
  TDateTime DateFromName(std::string_view text, TRenInfo& item, int index, TDateTime defaultDate);

 private:
  // The source value for one kind whose current new value is `current`; false when the
  // relative arithmetic leaves the calendar.
  bool SourceDate(TRenInfo& item, int index, TDateTime current, TDateTime absolute, TDateTime& out);

  TRegExprCache dateRegExpr_;
};

}  // namespace vant
