/*
 * Works out new dates for the items of a list and stores them in the items, writing to no file.
 * Apply settles first what holds for the whole run, the encoded absolute date or the expression
 * PreparePattern builds, and keeps a failure there as a status code. It then asks SourceDate for
 * the selected dates of each item. The two name modes go on to DateFromName, which needs the
 * expression and group numbers PreparePattern left in the object. The tables at the end tie the
 * fields to their stored names.
 */
#include "core/methods/MethodTimestamp.h"

#include <charconv>
#include <utility>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "platform/Errors.h"
#include "platform/RegExpr.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::string_view kInvalidDateMessage = "Invalid date";

void SetInvalidDate(TRenInfo& item) {
  item.SetErrorCode(scInvalidTimestamp);
  item.ErrorMessage = kInvalidDateMessage;
}

// The calendar the dates live in: years 1 to 9999.
bool InCalendar(TDateTime dt) {
  // Both bounds belong to the calendar; the upper one is the last millisecond of the year 9999.
  static const TDateTime first = EncodeDateTime(1, 1, 1);
  static const TDateTime last = EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);
  return dt >= first && dt <= last;
}

// The pattern's date parts, in the order their tags are looked up.
struct TPatternPart {
  std::string_view Tag;         // lower-cased inner text of the tag
  std::string_view Expression;  // what the tag becomes: digits 0 to 9, which are read as numbers
  // A pointer to member, so one constant table serves every instance: PreparePattern resets and
  // fills the fields through it.
  int32_t TBatchMethodTimestamp::*Group;
};

// Each expression holds exactly one capture group. PreparePattern counts groups by counting these,
// so a second pair of capturing parentheses here would shift the numbers of the parts after it.
constexpr TPatternPart kPatternParts[] = {
    {"year", R"(([0-9]{1,4}))", &TBatchMethodTimestamp::YearGroup},
    {"month", R"(([0-9]{1,2}))", &TBatchMethodTimestamp::MonthGroup},
    {"day", R"(([0-9]{1,2}))", &TBatchMethodTimestamp::DayGroup},
    {"hour", R"(([0-9]{1,2}))", &TBatchMethodTimestamp::HourGroup},
    {"min", R"(([0-9]{1,2}))", &TBatchMethodTimestamp::MinuteGroup},
    {"sec", R"(([0-9]{1,2}))", &TBatchMethodTimestamp::SecondGroup},
};

}  // namespace

// Turns "<Year>-<Month>-<Day>" into three groups joined by literal hyphens, with YearGroup 0,
// MonthGroup 1, DayGroup 2 and GroupCount 3. The pattern is lower-cased as a whole, which is why
// "<Year>" finds the tag "year".
int TBatchMethodTimestamp::PreparePattern() {
  GroupCount = 0;
  for (const TPatternPart& part : kPatternParts) this->*part.Group = -1;
  // Everything but the tags is literal: quote it first, then turn each tag (from its "<"
  // to the next ">") into a group or, when it names no date part, its bare inner text.
  const std::string quoted = utf8::LowerAscii(TRegExpr::Quote(Pattern));
  std::string expression;
  size_t p = 0;
  for (;;) {
    const size_t open = quoted.find('<', p);
    const size_t close = open == std::string::npos ? std::string::npos : quoted.find('>', open + 1);
    // Without a complete tag ahead, the rest is taken over as it is. A lone "<" therefore survives
    // into the expression, where ValidateTags gets to see it.
    if (close == std::string::npos) {
      expression.append(quoted, p);
      break;
    }
    expression.append(quoted, p, open - p);
    const std::string_view inner = std::string_view(quoted).substr(open + 1, close - open - 1);
    const TPatternPart* found = nullptr;
    for (const TPatternPart& part : kPatternParts)
      if (part.Tag == inner) found = &part;
    if (found != nullptr) {
      expression += found->Expression;
      this->*found->Group = GroupCount++;  // a part written twice reads its later group
    } else {
      expression += inner;
    }
    p = close + 1;
  }
  // Starts with an empty cache, so nothing compiled for an earlier pattern is carried into this
  // run.
  dateRegExpr_ = TRegExprCache();
  DateRegEx = PrepareTags(expression);
  return ValidateTags(DateRegEx);
}

TDateTime TBatchMethodTimestamp::DateFromName(std::string_view text, TRenInfo& item, int index,
                                              TDateTime defaultDate) {
  // Parts the pattern does not name keep their value from here: with a default of 17 May 2020
  // 10:30 and the name "2021-03-04", the default pattern gives 4 March 2021 10:30.
  TDateParts parts = DecodeDateTime(defaultDate);
  try {
    std::string buffer;
    TRegExpr& re = dateRegExpr_.Get(0, ExpandOption(DateRegEx, index, item, buffer), true);
    re.Compile();
    // Tested after the tags are expanded, so a failure recorded by then also skips the reading.
    // The parts are then still those of the default date.
    if (item.ErrorCode == scOk) {
      if (re.Exec(text)) {
        const std::pair<int32_t, int*> targets[] = {
            {YearGroup, &parts.Year}, {MonthGroup, &parts.Month},   {DayGroup, &parts.Day},
            {HourGroup, &parts.Hour}, {MinuteGroup, &parts.Minute}, {SecondGroup, &parts.Second},
        };
        for (const auto& [group, value] : targets) {
          // The part does not occur in the pattern; its default stays.
          if (group < 0) continue;
          // At most four digits: always a number that fits.
          const std::string digits = re.Match(group + 1);
          // Reads decimal digits, leading zeros included, so "08" becomes 8.
          std::from_chars(digits.data(), digits.data() + digits.size(), *value);
        }
      } else {
        item.SetErrorCode(scPatternNotFound);
      }
    }
  } catch (const ERegExprError&) {
    item.SetErrorCode(scInvalidRegExpr);
    return defaultDate;
  }
  TDateTime result = defaultDate;
  // The groups only bound the number of digits, so "2021-02-31" matches and is turned down here.
  if (!TryEncodeDateTime(parts, result)) {
    SetInvalidDate(item);
    return defaultDate;
  }
  return result;
}

// `current` comes by value because Apply passes the same variable for `out`; the assignments to
// `out` cannot change it.
bool TBatchMethodTimestamp::SourceDate(TRenInfo& item, int index, TDateTime current, TDateTime absolute,
                                       TDateTime& out) {
  out = current;
  switch (Change) {
    // These three read the item's present dates, not the new ones, so changes made by earlier
    // methods do not show through. The relative change builds on `current`, so two relative
    // methods in a row add up.
    case TTimestampChange::Created: out = item.CreatedDate; break;
    case TTimestampChange::Accessed: out = item.AccessedDate; break;
    case TTimestampChange::Modified: out = item.ModifiedDate; break;
    case TTimestampChange::Image:
      // The media date has to be loaded before it is read.
      item.EnsureMetaLoaded();
      out = item.MediaDate > kNoDate ? item.MediaDate : current;
      break;
    case TTimestampChange::Absolute: out = absolute; break;
    case TTimestampChange::Relative: {
      // An unknown date stays unknown; shifting it would produce a date that looks real.
      if (current == kNoDate) break;
      try {
        // Years and months vary in length, so they are stepped through the calendar. Days and
        // smaller units follow as one sum of milliseconds: 1 day and -2 hours shift by 22 hours.
        out = IncMonth(IncYear(current, Year), Month);
      } catch (const EVantError&) {
        return false;
      }
      // Each product stays below 2^58, so only the sum can overflow.
      const int64_t shift = int64_t{Day} * kMsPerDay + int64_t{Hour} * kMsPerHour + int64_t{Minute} * kMsPerMinute +
                            int64_t{Second} * kMsPerSecond;
      // The overflow test comes first, since a wrapped sum could land inside the calendar by
      // chance. On failure `out` holds no usable date, and Apply drops it.
      if (__builtin_add_overflow(out, shift, &out) || !InCalendar(out)) return false;
      break;
    }
    case TTimestampChange::FileNamePattern: out = DateFromName(item.Name, item, index, current); break;
    case TTimestampChange::DirNamePattern: out = DateFromName(item.GetFolderName(1), item, index, current); break;
  }
  // An unknown date (a file system without birth times, a file without media date)
  // keeps the item's date rather than becoming 30 December 1899.
  if (out == kNoDate) out = current;
  // Also true when DateFromName failed: that failure is recorded on the item alone and, unlike a
  // relative result outside the calendar, does not end the changes for later items.
  return true;
}

void TBatchMethodTimestamp::Apply(const TWorkList& items, bool /*testMode*/) {
  const uint8_t selected = ApplyTo & (kTimestampCreated | kTimestampAccessed | kTimestampModified);
  if (selected == 0) return;  // nothing would change, so nothing can be wrong either
  int code = scOk;
  TDateTime absolute = kNoDate;
  // A failure is only noted here; the loop below hands it to the items.
  if (Change == TTimestampChange::Absolute &&
      !TryEncodeDateTime({Year, Month, Day, Hour, Minute, Second, 0}, absolute)) {
    code = scInvalidTimestamp;
  }
  if (Change == TTimestampChange::FileNamePattern || Change == TTimestampChange::DirNamePattern) code = PreparePattern();

  for (size_t i = 0; i < items.size(); ++i) {
    TRenInfo& item = *items[i];
    const int index = static_cast<int>(i);
    // `code` carries over from item to item. If item 2 of 0 to 4 leaves the calendar, items 0 and
    // 1 have their new dates, while 2, 3 and 4 keep theirs and are given the error.
    if (code == scOk) {
      // All three first, so an item whose arithmetic fails keeps every date.
      TDateTime created = item.NewCreatedDate;
      TDateTime accessed = item.NewAccessedDate;
      TDateTime modified = item.NewModifiedDate;
      // A date that is not selected passes without a call and keeps the value loaded above, so
      // storing all three below is harmless. The chain stops at the first failure.
      const bool ok = (!(selected & kTimestampCreated) || !item.Checked ||
                       SourceDate(item, index, created, absolute, created)) &&
                      (!(selected & kTimestampAccessed) || SourceDate(item, index, accessed, absolute, accessed)) &&
                      (!(selected & kTimestampModified) || SourceDate(item, index, modified, absolute, modified));
      if (ok) {
        item.SetNewCreatedDate(created);
        item.NewAccessedDate = accessed;
        item.SetNewModifiedDate(modified);
      } else {
        code = scInvalidTimestamp;
      }
    }
    // An item that already has another status keeps it; the run's error does not replace it.
    if (item.ErrorCode == scOk && code != scOk) {
      if (code == scInvalidTimestamp) {
        SetInvalidDate(item);
      } else {
        item.SetErrorCode(code);
      }
    }
  }
}

// ---- options and identity -----------------------------------------------------------------

namespace {

// In the order of TTimestampChange: a text's position is the enum value, so "absolute" must stay
// at 4.
constexpr std::string_view kTimestampChangeTexts[] = {"created",  "accessed", "modified",        "image",
                                             "absolute", "relative", "filenamepattern", "dirnamepattern"};
// In the order of the ApplyTo bits: created 1, accessed 2, modified 4.
constexpr std::string_view kTimestampApplyToTexts[] = {"created", "accessed", "modified"};
// Spelled as the files of earlier versions spelled them.
constexpr TOptionEnum kTimestampChangeEnum = {kTimestampChangeTexts, "TimestanmpChnage", "TimestanmpChange"};
constexpr TOptionEnum kTimestampApplyToEnum = {kTimestampApplyToTexts, "TimestanmpApplyTo"};

constexpr TMethodOption kTimestampOptions[] = {
    SetOption<&TBatchMethodTimestamp::ApplyTo>("applyto", kTimestampApplyToEnum),
    EnumOption<&TBatchMethodTimestamp::Change>("change", kTimestampChangeEnum, static_cast<int>(TTimestampChange::Absolute)),
    IntOption<&TBatchMethodTimestamp::Year>("year"),
    IntOption<&TBatchMethodTimestamp::Month>("month"),
    IntOption<&TBatchMethodTimestamp::Day>("day"),
    IntOption<&TBatchMethodTimestamp::Hour>("hour"),
    IntOption<&TBatchMethodTimestamp::Minute>("minute"),
    IntOption<&TBatchMethodTimestamp::Second>("second"),
    TextOption<&TBatchMethodTimestamp::Pattern>("pattern", TBatchMethodTimestamp::kDefaultPattern, kEmptyIsDefault),
};

}  // namespace

TJson TBatchMethodTimestamp::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  // The base class writes every option of the table, so the six fields are taken out afterwards.
  // SourceDate does not use them for these changes.
  if (Change != TTimestampChange::Absolute && Change != TTimestampChange::Relative)
    for (const char* key : {"year", "month", "day", "hour", "minute", "second"}) obj.erase(key);
  return obj;
}

// constinit guarantees initialization at compile time, so other static objects can use the class
// entry regardless of start-up order.
constinit const TBatchMethodClass TBatchMethodTimestamp::kClass = {
    "timestamp", "TRenMethod_Timestamp", "Timestamp", NewMethod<TBatchMethodTimestamp>, kTimestampOptions};

}  // namespace vant
