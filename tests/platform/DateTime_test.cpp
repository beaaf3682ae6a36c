/*
 * Checks date encoding, calendar steps, zone conversion and text parsing against fixed values. A
 * TDateTime here is a whole count of milliseconds from 1899-12-30 00:00, so results are compared
 * exactly, without a tolerance. Tests that depend on local time hold a ScopedTimeZone for their
 * whole body, because the C library keeps the zone as state of the whole process. Malformed input
 * has two outcomes: text of the wrong length gives kNoDate, and impossible values raise
 * EVantError.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/Errors.h"

namespace vant {
namespace {

// Pins the local zone for one test and restores the previous one.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    // Copied before setenv, which may overwrite or free the storage that getenv pointed to.
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    // The C library takes up a changed TZ for certain only after tzset, so the constructor and the
    // destructor both call it.
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Central European time with its daylight-saving rule, without needing tzdata.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(DateTimeEncode, KnownSerialDays) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 31), kMsPerDay);
  EXPECT_EQ(EncodeDateTime(1970, 1, 1), kUnixEpochDays * kMsPerDay);
  // Time of day runs forward before the epoch too: 18:00 on day -1 is -86,400,000 + 64,800,000 =
  // -21,600,000 ms, six hours before zero.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 18), -kMsPerDay + 18 * kMsPerHour);
  EXPECT_EQ(EncodeDateTime(2024, 6, 5, 14, 7, 9, 250),
            45448 * kMsPerDay + 14 * kMsPerHour + 7 * kMsPerMinute + 9 * kMsPerSecond + 250);
  EXPECT_THROW(EncodeDateTime(2023, 2, 29), EVantError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 24), EVantError);
}

TEST(DateTimeEncode, DecodeRoundTripsIncludingBeforeTheEpoch) {
  const TDateParts cases[] = {
      {1, 1, 1, 0, 0, 0, 0},         {1600, 2, 29, 23, 59, 59, 999}, {1899, 12, 29, 12, 0, 0, 1},
      {1899, 12, 30, 0, 0, 0, 1},    {2000, 2, 29, 6, 30, 0, 0},     {2024, 6, 5, 14, 7, 9, 0},
      {9999, 12, 31, 23, 59, 59, 999},
  };
  for (const auto& c : cases) {
    TDateTime dt = 0;
    ASSERT_TRUE(TryEncodeDateTime(c, dt)) << c.Year;
    TDateParts d = DecodeDateTime(dt);
    EXPECT_EQ(d.Year, c.Year);
    EXPECT_EQ(d.Month, c.Month);
    EXPECT_EQ(d.Day, c.Day);
    EXPECT_EQ(d.Hour, c.Hour);
    EXPECT_EQ(d.Minute, c.Minute);
    EXPECT_EQ(d.Second, c.Second);
    EXPECT_EQ(d.Millisecond, c.Millisecond);
  }
}

TEST(DateTimeCalendar, DayOfWeekAndMonthSteps) {
  // Days count from Monday as 1 to Sunday as 7. 1899-12-25 is day -5, where a plain remainder
  // would turn negative.
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 6, 5)), 3);  // Wednesday
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 6, 9, 23)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDateTime(1899, 12, 25)), 1);  // before the epoch
  // A day that the target month lacks becomes that month's last day, so 31 January plus one month
  // is 29 February in 2024 and 28 February in 2023. The time of day is kept.
  struct Case {
    TDateTime from;
    std::int64_t months;
    TDateTime to;
  } cases[] = {
      {EncodeDateTime(2024, 1, 31, 10), 1, EncodeDateTime(2024, 2, 29, 10)},
      {EncodeDateTime(2023, 1, 31), 1, EncodeDateTime(2023, 2, 28)},
      {EncodeDateTime(2024, 3, 31), -1, EncodeDateTime(2024, 2, 29)},
      {EncodeDateTime(2024, 6, 5), 12, EncodeDateTime(2025, 6, 5)},
      {EncodeDateTime(2024, 1, 15), -13, EncodeDateTime(2022, 12, 15)},
  };
  for (const auto& c : cases) EXPECT_EQ(IncMonth(c.from, c.months), c.to) << c.months;
  EXPECT_EQ(IncYear(EncodeDateTime(2024, 2, 29), 1), EncodeDateTime(2025, 2, 28));
  // A month count this large must raise an error, not overflow the year arithmetic.
  EXPECT_THROW(IncMonth(0, INT64_MAX), EVantError);
}

TEST(DateTimeConvert, LocalAndUtcFollowTheZoneRules) {
  ScopedTimeZone tz(kBerlin);
  const std::int64_t summer = 1717596429;  // 2024-06-05 14:07:09 UTC
  // Berlin is two hours ahead of UTC in June and one hour in January, so the January cases below
  // also cross midnight.
  EXPECT_EQ(UnixToDateTime(summer), EncodeDateTime(2024, 6, 5, 16, 7, 9));
  EXPECT_EQ(UnixToUtcDateTime(summer, 5), EncodeDateTime(2024, 6, 5, 14, 7, 9, 5));
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 6, 5, 16, 7, 9)), summer);
  // Unix time has whole seconds: the 999 ms are dropped, not rounded up.
  EXPECT_EQ(UtcDateTimeToUnix(EncodeDateTime(2024, 6, 5, 14, 7, 9, 999)), summer);
  EXPECT_EQ(UtcToLocal(EncodeDateTime(2024, 1, 10, 23, 30, 0, 7)), EncodeDateTime(2024, 1, 11, 0, 30, 0, 7));
  EXPECT_EQ(LocalToUtc(EncodeDateTime(2024, 1, 11, 0, 30, 0, 7)), EncodeDateTime(2024, 1, 10, 23, 30, 0, 7));
  EXPECT_EQ(UtcToLocal(kNoDate), kNoDate);
  EXPECT_EQ(UnixToUtcDateTime(-1), EncodeDateTime(1969, 12, 31, 23, 59, 59));
}

TEST(DateTimeText, IsoTextBothWays) {
  EXPECT_EQ(DateTimeToIsoText(EncodeDateTime(2024, 6, 5, 14, 7, 9, 900)), "2024-06-05 14:07:09");
  EXPECT_EQ(IsoTextToDateTime("2024-06-05 14:07:09"), EncodeDateTime(2024, 6, 5, 14, 7, 9));
  // A length other than 19 characters means no date. With the right length, a bad digit or an
  // impossible day raises instead.
  EXPECT_EQ(IsoTextToDateTime("2024-06-05"), kNoDate);
  EXPECT_EQ(IsoTextToDateTime("2024-06-05 14:07:09 "), kNoDate);
  EXPECT_THROW(IsoTextToDateTime("2024-0x-05 14:07:09"), EVantError);
  EXPECT_THROW(IsoTextToDateTime("2024-02-30 14:07:09"), EVantError);
}

TEST(DateTimeText, ExifTexts) {
  ScopedTimeZone tz(kBerlin);
  // Surrounding blanks are cut and an offset after the seconds is ignored. A UTC prefix in either
  // case converts to local time, so 14:07:09 becomes 16:07:09 in June. The 19 characters are
  // counted without prefix and blanks: "utc2024:06:05 14:07" has 19 in all but only 16 of date.
  struct Case {
    const char* text;
    TDateTime want;
  } cases[] = {
      {"2024:06:05 14:07:09", EncodeDateTime(2024, 6, 5, 14, 7, 9)},
      {"  2024:06:05 14:07:09  ", EncodeDateTime(2024, 6, 5, 14, 7, 9)},
      {"2024:06:05 14:07:09+02:00", EncodeDateTime(2024, 6, 5, 14, 7, 9)},
      {"UTC2024:06:05 14:07:09", EncodeDateTime(2024, 6, 5, 16, 7, 9)},
      {"utc 2024-01-10 23:30:00", EncodeDateTime(2024, 1, 11, 0, 30, 0)},
      {"2024:06:05", kNoDate},
      {"2024:06:05 14:07:0", kNoDate},         // 18 characters
      {"utc2024:06:05 14:07", kNoDate},        // long enough only with the prefix
      {"   2024:06:05 14:07      ", kNoDate},  // long enough only with the blanks
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExifDateTime(c.text), c.want) << c.text;
  EXPECT_THROW(ParseExifDateTime("0000:00:00 00:00:00"), EVantError);
  EXPECT_THROW(ParseExifDateTime("2024:06:05 14:07:xx"), EVantError);
  EXPECT_THROW(ParseExifDateTime("2024:13:05 14:07:09"), EVantError);
}

TEST(DateTimeConvert, NowIsNearTheClock) {
  TDateTime now = Now();
  TDateTime fromClock = UnixToDateTime(time(nullptr));
  // Ten minutes allow for a slow run, yet an error of a whole hour in the zone would still fail.
  EXPECT_LT(std::llabs(now - fromClock), 10 * kMsPerMinute);
}

}  // namespace
}  // namespace vant
