// DateTime: the one date-time value of the engine and its conversions.
//
// A TDateTime is the number of milliseconds of wall-clock time since 1899-12-30 00:00,
// held in an int64_t. It carries no time zone: a file time or the clock is turned into
// local wall-clock time once, at the edge (UnixToDateTime), and back with
// DateTimeToUnix when a time must be written to a file. 0 means "no date". Values
// before the epoch are negative and decode on the proleptic Gregorian calendar.
// Nothing here uses floating point or the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant {

using TDateTime = std::int64_t;

constexpr TDateTime kNoDate = 0;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;
// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 25569;

struct TDateParts {
  int Year = 1899;
  int Month = 12;  // 1..12
  int Day = 30;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond = 0);

// False (out untouched) when the parts do not form a valid date and time. Years 1 to
// 9999 are accepted.
bool TryEncodeDateTime(const TDateParts& parts, TDateTime& out);
// Throws EVantError for parts that do not form a valid date and time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0, int millisecond = 0);
TDateParts DecodeDateTime(TDateTime dt);

TDateTime DateOf(TDateTime dt);  // midnight of the same day
std::int64_t TimeOfMs(TDateTime dt);  // milliseconds since that midnight, 0..kMsPerDay-1
// 1 = Monday ... 7 = Sunday.
int DayOfWeek(TDateTime dt);

// Calendar steps: the day of the month is kept where it exists, else the month's last
// day (31 January + 1 month = end of February). The time of day is kept.
TDateTime IncMonth(TDateTime dt, std::int64_t months);
TDateTime IncYear(TDateTime dt, std::int64_t years);

// ---- Conversions ------------------------------------------------------------------

// A Unix instant as local wall-clock time (localtime_r). 0 when the instant cannot be
// represented.
TDateTime UnixToDateTime(std::int64_t unixSeconds, int millisecond = 0);
// Local wall-clock time to a Unix instant (mktime; a time in a daylight-saving gap or
// overlap is resolved as mktime does).
std::int64_t DateTimeToUnix(TDateTime local);
// Pure arithmetic: the wall-clock time taken as UTC.
TDateTime UnixToUtcDateTime(std::int64_t unixSeconds, int millisecond = 0);
std::int64_t UtcDateTimeToUnix(TDateTime utc);
// Milliseconds are kept; 0 stays 0.
TDateTime UtcToLocal(TDateTime utc);
TDateTime LocalToUtc(TDateTime local);

TDateTime Now();  // local wall-clock time, millisecond resolution

// ---- Texts ------------------------------------------------------------------------

// "yyyy-mm-dd hh:nn:ss" (milliseconds dropped).
std::string DateTimeToIsoText(TDateTime dt);
std::string DateTimeToDisplayText(TDateTime dt);
// Exactly 19 characters: year at 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16,
// second 18-19 (the separators are not checked). Any other length gives 0; fields that
// are not numbers or do not form a valid date raise EVantError.
TDateTime IsoTextToDateTime(std::string_view text);
// Metadata date texts such as "2024:06:05 14:07:09", optionally led by "utc" in any
// case (then converted from UTC to local time). A text of 18 characters or fewer, or
// fewer than 19 after the prefix is removed and blanks are trimmed, gives 0; fields
// that are not numbers or do not form a valid date raise EVantError.
TDateTime ParseExifDateTime(std::string_view text);

}  // namespace vant
