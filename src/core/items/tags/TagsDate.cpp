// TagsDate: tags that write the batch's start time, the item's new created and modified
// times, and its media date, either through a free date format or part by part.
//
// Every date is the integer TDateTime, so parts never suffer rounding (no 14:07:08.999
// for 14:07:09). Offsets move a date by calendar units; they saturate instead of
// wrapping, and a date moved outside the years 1 to 9999 is a tag error rather than a
// silently wrong name.
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <span>

#include "core/items/list/RenInfo.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// ---- Offsets ----

enum class TUnit : char { None = 0, Year = 'y', Month = 'm', Day = 'd', Hour = 'h', Minute = 'n', Second = 's' };

TDateTime MinDate() {
  static const TDateTime date = EncodeDateTime(1, 1, 1);
  return date;
}
TDateTime MaxDate() {
  static const TDateTime date = EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);
  return date;
}

// Large enough to leave the calendar from any date in any unit, small enough that the
// arithmetic below cannot overflow.
constexpr int64_t kMaxOffsetNumber = int64_t{1} << 40;

[[noreturn]] void ThrowOutOfRange() { throw ETagError("Date out of range"); }

TDateTime MoveDate(TDateTime dt, int sign, int64_t number, TUnit unit) {
  int64_t amount = sign * number;
  TDateTime result = dt;
  switch (unit) {
    case TUnit::None:
      return dt;
    case TUnit::Year:
    case TUnit::Month: {
      int64_t months = unit == TUnit::Year ? amount * 12 : amount;
      if (months > 12 * 10000 || months < -12 * 10000) ThrowOutOfRange();
      result = IncMonth(dt, months);
      break;
    }
    case TUnit::Day:
    case TUnit::Hour:
    case TUnit::Minute:
    case TUnit::Second: {
      int64_t step = unit == TUnit::Day ? kMsPerDay
                     : unit == TUnit::Hour ? kMsPerHour
                     : unit == TUnit::Minute ? kMsPerMinute
                                             : kMsPerSecond;
      int64_t delta = 0;
      if (__builtin_mul_overflow(amount, step, &delta) || __builtin_add_overflow(dt, delta, &result))
        ThrowOutOfRange();
      break;
    }
  }
  if (result < MinDate() || result > MaxDate()) ThrowOutOfRange();
  return result;
}

// Reads one offset text ("+1d+2h", "-3"): every unit letter applies the step read so
// far, and so does the end of the text; each step needs its own sign. A number without
// a unit counts in `defaultUnit` (none for the date-format tags: ignored).
TDateTime ApplyDateOffset(TDateTime dt, std::string_view text, TUnit defaultUnit) {
  int sign = 0;
  int64_t number = 0;
  TUnit unit = defaultUnit;
  auto step = [&] {
    // A step without a sign moves nothing ('+1d2h' is one day).
    if (number >= 1 && sign != 0) dt = MoveDate(dt, sign, number, unit);
    sign = 0;
    number = 0;
    unit = defaultUnit;
  };
  for (char c : text) {
    switch (c) {
      case '+': sign = 1; break;
      case '-': sign = -1; break;
      case 'd': case 'h': case 'm': case 'n': case 's': case 'y':
        unit = static_cast<TUnit>(c);
        step();
        break;
      default:
        if (c >= '0' && c <= '9') number = std::min(number * 10 + (c - '0'), kMaxOffsetNumber);
        break;
    }
  }
  step();
  return dt;
}

bool IsOffset(std::string_view param) { return !param.empty() && (param[0] == '+' || param[0] == '-'); }

// The part tags: every parameter that begins with a sign is an offset in the tag's unit.
TDateTime ApplyDateOffsets(TDateTime dt, const TTagParams& params, TUnit defaultUnit) {
  for (const std::string& p : params)
    if (IsOffset(p)) dt = ApplyDateOffset(dt, p, defaultUnit);
  return dt;
}

// ---- Forms ----

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The date-format tags: P1 (or the default) as the format, P2 an offset without unit.
void FormatTagDateTime(std::string& value, TDateTime dt, const TTagParams& params, std::string_view defaultFormat) {
  std::string_view format = params.empty() || IsBlank(params[0]) ? defaultFormat : std::string_view(params[0]);
  if (dt <= 0) return;
  if (params.size() > 1 && IsOffset(params[1])) dt = ApplyDateOffset(dt, params[1], TUnit::None);
  value = FormatDateTime(utf8::LowerAscii(format), dt);
}

enum class TPart { Hour, Minute, Second, Year, Month, Day, Unix };

TUnit DefaultUnit(TPart part) {
  switch (part) {
    case TPart::Hour: return TUnit::Hour;
    case TPart::Minute: return TUnit::Minute;
    case TPart::Second: case TPart::Unix: return TUnit::Second;
    case TPart::Year: return TUnit::Year;
    case TPart::Month: return TUnit::Month;
    case TPart::Day: return TUnit::Day;
  }
  return TUnit::None;
}

// Two digits; one at least when P1 has exactly one character.
void FormatTagTimePart(std::string& value, int64_t number, const TTagParams& params) {
  size_t width = !params.empty() && utf8::Length(params[0]) == 1 ? 1 : 2;
  value = FormatPaddedInteger(number, width);
}

void FormatTagYear(std::string& value, int64_t year, const TTagParams& params) {
  if (!params.empty() && utf8::Length(params[0]) == 2 && !IsOffset(params[0]))
    value = FormatPaddedInteger(year % 100, 2);
  else
    value = FormatPaddedInteger(year, 0);
}

std::string CaseForm(std::string_view name, std::string_view form) {
  std::string_view head = form.substr(0, 2);
  if (head == "xx") return utf8::LowerAscii(name);
  if (head == "XX") return utf8::UpperAscii(name);
  if (head == "Xx") {
    std::string out = utf8::LowerAscii(name);
    if (!out.empty()) out[0] = utf8::UpperAsciiChar(out[0]);
    return out;
  }
  return std::string(name);
}

// Month and day: "0" the bare number, "x..." a name (long from four characters), else
// two digits.
void FormatTagMonthOrDay(std::string& value, int number, const std::string& shortName, const std::string& longName,
                         const TTagParams& params) {
  std::string_view form = params.empty() || IsOffset(params[0]) ? std::string_view("00") : params[0];
  if (form == "0") {
    value = FormatPaddedInteger(number, 0);
  } else if (!form.empty() && (form[0] == 'x' || form[0] == 'X')) {
    value = CaseForm(utf8::Length(form) >= 4 ? longName : shortName, form);
  } else {
    value = FormatPaddedInteger(number, 2);
  }
}

int64_t UnixSeconds(TDateTime dt) { return UtcDateTimeToUnix(dt); }

void FormatDatePart(std::string& value, TDateTime dt, TPart part, const TTagParams& params) {
  dt = ApplyDateOffsets(dt, params, DefaultUnit(part));
  TDateParts p = DecodeDateTime(dt);
  switch (part) {
    case TPart::Hour: FormatTagTimePart(value, p.Hour, params); break;
    case TPart::Minute: FormatTagTimePart(value, p.Minute, params); break;
    case TPart::Second: FormatTagTimePart(value, p.Second, params); break;
    case TPart::Year: FormatTagYear(value, p.Year, params); break;
    case TPart::Month:
      FormatTagMonthOrDay(value, p.Month, TagMonthName(p.Month, false), TagMonthName(p.Month, true), params);
      break;
    case TPart::Day: {
      int weekday = DayOfWeek(dt);
      FormatTagMonthOrDay(value, p.Day, TagDayName(weekday, false), TagDayName(weekday, true), params);
      break;
    }
    case TPart::Unix: value = FormatPaddedInteger(UnixSeconds(dt), 0); break;
  }
}

// The first of `keys` that the item's own reader holds as a date, or 0. These photo
// dates come from the reader in both programs: the desktop program used to ask
// exiftool, which vantc never runs, so one method list named one photo two ways.
// The keys the photo-date tags read, in the order they are tried.
constexpr std::string_view kOriginalKeys[] = {"DateTimeOriginal"};
constexpr std::string_view kCreateKeys[] = {"CreateDate", "DateTimeDigitized"};

TDateTime ReaderDate(TRenInfo& item, std::span<const std::string_view> keys) {
  for (std::string_view key : keys) {
    if (const TDateTime date = item.GetMetaValueAsDateTime(key); date > 0) return date;
  }
  return kNoDate;
}

// EXIF stores the date the picture was digitized as DateTimeDigitized; XMP and
// exiftool call it CreateDate.
TDateTime CreateDate(TRenInfo& item) { return ReaderDate(item, kCreateKeys); }

// ---- Sources ----
//
// One tag method per source and part, generated from templates so the table below
// reads like the list of tags.

enum class TSource { Batch, Created, Modified, Media };

TDateTime SourceDate(TSource source, const TRenInfo& item) {
  switch (source) {
    case TSource::Batch: return BatchStartTime();
    case TSource::Created: return item.NewCreatedDate;
    case TSource::Modified: return item.NewModifiedDate;
    case TSource::Media: return item.MediaDate;  // read by the tags after EnsureMetaLoaded
  }
  return kNoDate;
}

template <TSource S, TPart P>
void TagPart(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  if constexpr (S == TSource::Media) {
    item.EnsureMetaLoaded();
    if (item.MediaDate < 1) return;
  }
  if constexpr (S == TSource::Modified && P != TPart::Unix) {
    if (!item.isFile) return;
  }
  FormatDatePart(value, SourceDate(S, item), P, params);
}

template <TSource S, bool Time>
void TagDateFormat(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  if constexpr (S == TSource::Media) item.EnsureMetaLoaded();
  FormatTagDateTime(value, SourceDate(S, item), params, Time ? "hh-nn-ss" : "yyyy-mm-dd");
}

void TagImgSubsec(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  item.EnsureMetaLoaded();
  value = FormatPaddedInteger(item.Subsecond, 2);
}

template <bool Time>
void TagImgOriginal(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTagDateTime(value, ReaderDate(item, kOriginalKeys), params, Time ? "hh-nn-ss" : "yyyy-mm-dd");
}

void TagImgDateCreate(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTagDateTime(value, CreateDate(item), params, "yyyy-mm-dd");
}

void TagImgTimeCreate(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTagDateTime(value, CreateDate(item), params, "hh-nn-ss");
}

using S = TSource;
using P = TPart;

}  // namespace

void AddDateTags(TTagTable& table) {
  table.AddTag("date", TagDateFormat<S::Batch, false>, false);
  table.AddTag("time", TagDateFormat<S::Batch, true>, false);
  table.AddTag("hour", TagPart<S::Batch, P::Hour>, true);
  table.AddTag("min", TagPart<S::Batch, P::Minute>, true);
  table.AddTag("sec", TagPart<S::Batch, P::Second>, true);
  table.AddTag("year", TagPart<S::Batch, P::Year>, true);
  table.AddTag("month", TagPart<S::Batch, P::Month>, true);
  table.AddTag("day", TagPart<S::Batch, P::Day>, true);
  table.AddTag("unixtimestamp", TagPart<S::Batch, P::Unix>, true);

  table.AddTag("img hour", TagPart<S::Media, P::Hour>, true);
  table.AddTag("img min", TagPart<S::Media, P::Minute>, true);
  table.AddTag("img sec", TagPart<S::Media, P::Second>, true);
  table.AddTag("img year", TagPart<S::Media, P::Year>, true);
  table.AddTag("img month", TagPart<S::Media, P::Month>, true);
  table.AddTag("img day", TagPart<S::Media, P::Day>, true);
  table.AddTag("img subsec", TagImgSubsec, true);
  table.AddTag("img dateoriginal", TagImgOriginal<false>, false, false, kOriginalKeys);
  table.AddTag("img timeoriginal", TagImgOriginal<true>, false, false, kOriginalKeys);
  table.AddTag("img datecreate", TagImgDateCreate, false, false, kCreateKeys);
  table.AddTag("img timecreate", TagImgTimeCreate, false, false, kCreateKeys);

  table.AddTag("date created", TagDateFormat<S::Created, false>, false);
  table.AddTag("time created", TagDateFormat<S::Created, true>, false);
  table.AddTag("hour created", TagPart<S::Created, P::Hour>, false);
  table.AddTag("min created", TagPart<S::Created, P::Minute>, false);
  table.AddTag("sec created", TagPart<S::Created, P::Second>, false);
  table.AddTag("year created", TagPart<S::Created, P::Year>, false);
  table.AddTag("month created", TagPart<S::Created, P::Month>, false);
  table.AddTag("day created", TagPart<S::Created, P::Day>, false);
  table.AddTag("unixtimestamp created", TagPart<S::Created, P::Unix>, false);

  table.AddTag("date modified", TagDateFormat<S::Modified, false>, false);
  table.AddTag("time modified", TagDateFormat<S::Modified, true>, false);
  table.AddTag("hour modified", TagPart<S::Modified, P::Hour>, true);
  table.AddTag("min modified", TagPart<S::Modified, P::Minute>, true);
  table.AddTag("sec modified", TagPart<S::Modified, P::Second>, true);
  table.AddTag("year modified", TagPart<S::Modified, P::Year>, true);
  table.AddTag("month modified", TagPart<S::Modified, P::Month>, true);
  table.AddTag("day modified", TagPart<S::Modified, P::Day>, true);
  table.AddTag("unixtimestamp modified", TagPart<S::Modified, P::Unix>, true);

  table.AddTag("video date", TagDateFormat<S::Media, false>, false);
  table.AddTag("video time", TagDateFormat<S::Media, true>, false);
  table.AddTag("video date year", TagPart<S::Media, P::Year>, true);
  table.AddTag("video date month", TagPart<S::Media, P::Month>, true);
  table.AddTag("video date day", TagPart<S::Media, P::Day>, true);
  table.AddTag("video date hour", TagPart<S::Media, P::Hour>, true);
  table.AddTag("video date min", TagPart<S::Media, P::Minute>, true);
  table.AddTag("video date sec", TagPart<S::Media, P::Second>, true);
}

}  // namespace vant
