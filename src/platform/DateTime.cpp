/*
 * Converts between a single millisecond count and calendar parts, Unix seconds and fixed-layout
 * texts. Calendar work goes through day numbers: Compose joins a day number and a time of day, and
 * DecodeDateTime splits them again, both on top of the two civil-date helpers. Local time enters
 * and leaves through localtime_r and mktime, while the UTC functions are plain arithmetic.
 * Divisions that may meet a negative count use floor division, so times before the epoch still get
 * a time of day that counts up from midnight.
 */
#include "platform/DateTime.h"

#include <fmt/format.h>
#include <time.h>

#include "platform/Errors.h"

namespace vant {

namespace {

// Floor division and modulo for negative dates.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates towards zero, so the quotient is lowered by one when there is a
  // remainder and the signs differ: FloorDiv(-1, 7) is -1 and FloorMod(-1, 7) is 6.
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm, in
// 64-bit so no calendar date the engine can meet overflows).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, which puts the leap day at the very end; January and
  // February belong to the year before.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For 1970-01-01 era is 4 and doe is 135080, which adds up to 719468 and so gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 is 145999, giving year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Values 0 to 9 are March to December; 10 and 11 are January and February, for which the next
  // line moves the year on by one.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// No range check: callers have validated or clamped the parts.
TDateTime Compose(std::int64_t year, int month, int day, std::int64_t timeMs) {
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                      kUnixEpochDays;
  return days * kMsPerDay + timeMs;
}

TDateTime FromTm(const struct tm& t, int millisecond) {
  // tm_sec can be 60 in a leap second, which is held at 59 so that the time stays within its
  // minute.
  int sec = t.tm_sec > 59 ? 59 : t.tm_sec;
  std::int64_t timeMs = t.tm_hour * kMsPerHour + t.tm_min * kMsPerMinute + sec * kMsPerSecond + millisecond;
  return Compose(static_cast<std::int64_t>(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday, timeMs);
}

[[noreturn]] void ThrowInvalidDate(std::string_view text) {
  throw EVantError(fmt::format("'{}' is not a valid date and time", text));
}

// Two or four ASCII digits, nothing else; -1 when the field is not a number.
int ReadField(std::string_view s, size_t pos, size_t len) {
  int v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Reads the fixed-position layout shared by the ISO and metadata date texts.
// REQUIRES: s.size() >= 19.
TDateTime ReadFixedLayout(std::string_view s, std::string_view original) {
  TDateParts p;
  p.Year = ReadField(s, 0, 4);
  p.Month = ReadField(s, 5, 2);
  p.Day = ReadField(s, 8, 2);
  p.Hour = ReadField(s, 11, 2);
  p.Minute = ReadField(s, 14, 2);
  p.Second = ReadField(s, 17, 2);
  TDateTime dt;
  // A field that ReadField could not read is -1, which fails the range check of whichever part it
  // lands in.
  if (!TryEncodeDateTime(p, dt)) ThrowInvalidDate(original);
  return dt;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  // The month needs no test of its own: outside 1..12 DaysInMonth gives 0, and no day can then
  // pass.
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

bool TryEncodeDateTime(const TDateParts& p, TDateTime& out) {
  if (!IsValidDate(p.Year, p.Month, p.Day) || !IsValidTime(p.Hour, p.Minute, p.Second, p.Millisecond)) {
    return false;
  }
  out = Compose(p.Year, p.Month, p.Day,
                p.Hour * kMsPerHour + p.Minute * kMsPerMinute + p.Second * kMsPerSecond + p.Millisecond);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  TDateTime dt;
  if (!TryEncodeDateTime({year, month, day, hour, minute, second, millisecond}, dt)) {
    throw EVantError(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} is not a valid date and time", year,
                                 month, day, hour, minute, second));
  }
  return dt;
}

TDateParts DecodeDateTime(TDateTime dt) {
  // Rounding down keeps the rest non-negative: -1 gives day -1 and 86399999 ms, which is
  // 1899-12-29 23:59:59.999.
  std::int64_t days = FloorDiv(dt, kMsPerDay);
  std::int64_t ms = dt - days * kMsPerDay;
  std::int64_t y;
  unsigned m;
  unsigned d;
  CivilFromDays(days - kUnixEpochDays, y, m, d);
  TDateParts p;
  p.Year = static_cast<int>(y);
  p.Month = static_cast<int>(m);
  p.Day = static_cast<int>(d);
  p.Hour = static_cast<int>(ms / kMsPerHour);
  p.Minute = static_cast<int>(ms / kMsPerMinute % 60);
  p.Second = static_cast<int>(ms / kMsPerSecond % 60);
  p.Millisecond = static_cast<int>(ms % kMsPerSecond);
  return p;
}

TDateTime DateOf(TDateTime dt) { return FloorDiv(dt, kMsPerDay) * kMsPerDay; }

std::int64_t TimeOfMs(TDateTime dt) { return FloorMod(dt, kMsPerDay); }

// Day 0 gives 5 + 1 = 6, Saturday; 1970-01-01 is day 25569, and 25574 modulo 7 is 3, so it gives
// 4, Thursday.
int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday (6).
  return static_cast<int>(FloorMod(FloorDiv(dt, kMsPerDay) + 5, 7)) + 1;
}

TDateTime IncMonth(TDateTime dt, std::int64_t months) {
  // Far beyond any calendar date: refuse rather than overflow.
  constexpr std::int64_t kMaxMonths = 12 * 1000000;
  if (months > kMaxMonths || months < -kMaxMonths) throw EVantError("Date out of range");
  TDateParts p = DecodeDateTime(dt);
  // Counts months from year 0. For 31 January 2024 plus one month the total is 24289, which splits
  // into year 2024 and month 2; the day is then cut from 31 to 29.
  std::int64_t total = static_cast<std::int64_t>(p.Year) * 12 + (p.Month - 1) + months;
  std::int64_t year = FloorDiv(total, 12);
  int month = static_cast<int>(FloorMod(total, 12)) + 1;
  // Leap years repeat every 400 years, so the reduced year gives the same month length and fits an
  // int.
  int last = DaysInMonth(static_cast<int>(FloorMod(year, 400)), month);
  int day = p.Day > last ? last : p.Day;
  return Compose(year, month, day, TimeOfMs(dt));
}

TDateTime IncYear(TDateTime dt, std::int64_t years) {
  // Checked before multiplying so that the product cannot overflow; the bound equals the 12000000
  // months IncMonth accepts.
  if (years > 1000000 || years < -1000000) throw EVantError("Date out of range");
  return IncMonth(dt, years * 12);
}

TDateTime UnixToDateTime(std::int64_t unixSeconds, int millisecond) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tmv {};
  if (localtime_r(&t, &tmv) == nullptr) return kNoDate;
  return FromTm(tmv, millisecond);
}

std::int64_t DateTimeToUnix(TDateTime local) {
  TDateParts p = DecodeDateTime(local);
  struct tm tmv {};
  tmv.tm_year = p.Year - 1900;
  tmv.tm_mon = p.Month - 1;
  tmv.tm_mday = p.Day;
  tmv.tm_hour = p.Hour;
  tmv.tm_min = p.Minute;
  tmv.tm_sec = p.Second;
  // A negative value leaves it to mktime to find out whether daylight saving time applies.
  tmv.tm_isdst = -1;
  return static_cast<std::int64_t>(mktime(&tmv));
}

TDateTime UnixToUtcDateTime(std::int64_t unixSeconds, int millisecond) {
  return kUnixEpochDays * kMsPerDay + unixSeconds * kMsPerSecond + millisecond;
}

std::int64_t UtcDateTimeToUnix(TDateTime utc) {
  // Drops the milliseconds by rounding down, so one millisecond before 1970 is second -1, not 0.
  return FloorDiv(utc - kUnixEpochDays * kMsPerDay, kMsPerSecond);
}

TDateTime UtcToLocal(TDateTime utc) {
  // Shifting the "no date" value by the zone offset would turn it into what looks like a real
  // date.
  if (utc == kNoDate) return kNoDate;
  std::int64_t sinceEpoch = utc - kUnixEpochDays * kMsPerDay;
  // Both halves use floor arithmetic so the millisecond stays in 0..999: -1 ms becomes second -1
  // with 999 ms.
  return UnixToDateTime(FloorDiv(sinceEpoch, kMsPerSecond), static_cast<int>(FloorMod(sinceEpoch, kMsPerSecond)));
}

TDateTime LocalToUtc(TDateTime local) {
  if (local == kNoDate) return kNoDate;
  // The Unix value holds whole seconds, so the milliseconds are taken from the local time and
  // added back.
  return UnixToUtcDateTime(DateTimeToUnix(local), static_cast<int>(FloorMod(local, kMsPerSecond)));
}

TDateTime Now() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixToDateTime(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

std::string DateTimeToIsoText(TDateTime dt) {
  TDateParts p = DecodeDateTime(dt);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                     p.Second);
}

std::string DateTimeToDisplayText(TDateTime dt) { return DateTimeToIsoText(dt); }

TDateTime IsoTextToDateTime(std::string_view text) {
  if (text.size() != 19) return kNoDate;
  return ReadFixedLayout(text, text);
}

TDateTime ParseExifDateTime(std::string_view text) {
  // Also guards the three prefix characters read just below.
  if (text.size() <= 18) return kNoDate;
  std::string_view s = text;
  // Setting bit 0x20 turns an ASCII capital into its small letter, so "UTC" and "Utc" match as
  // well.
  bool utc = (s[0] | 0x20) == 'u' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'c';
  if (utc) s.remove_prefix(3);
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  // The layout needs 19 characters; a shorter rest is no date rather than a read
  // past its end.
  if (s.size() < 19) return kNoDate;
  // The whole text is passed along so that an error quotes it with its prefix and blanks.
  TDateTime dt = ReadFixedLayout(s, text);
  return utc ? UtcToLocal(dt) : dt;
}

}  // namespace vant
