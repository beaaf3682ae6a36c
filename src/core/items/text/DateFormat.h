// DateFormat: writes a date-time through a free format ("yyyy-mm-dd", "dd.mm.yy hh:nn")
// and holds the month and weekday names the date tags use.
//
// The format letters are the classic desktop ones that users of date tags already know:
//   y/yy two-digit year, yyy+ four-digit year; m, mm month; mmm, mmmm its short and long
//   name; d, dd day; ddd, dddd weekday name; ddddd the locale's short date, dddddd+ its
//   long date; h, hh hour; n, nn minute (m and mm right after an hour letter are minutes
//   too); s, ss second; z, zz milliseconds, zzz+ with three digits; t short time, tt+
//   long time; c short date and long time (the time only when it is not midnight);
//   am/pm and a/p put the preceding hour on a 12-hour clock and copy the matching half
//   of themselves, as written ("AM/PM" gives "PM"); ampm does the same with the locale's
//   texts; "/" and ":" are the locale's date and time separators; text in single or
//   double quotes is copied without its quotes; every other character is copied.
// Letters are matched in any case. Runs of one letter are one token ("mmm").
//
// Names, separators and the decimal point come from the user's locale (LC_TIME and
// LC_NUMERIC of the environment), read through newlocale + nl_langinfo_l, never from
// the process-wide locale, which a GUI toolkit may have set to something else. The
// settings are read once and kept; tests install their own.
//
// Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace vant {

struct TFormatSettings {
  std::array<std::string, 12> ShortMonthNames;  // [0] = January
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;     // [0] = Monday
  std::array<std::string, 7> LongDayNames;
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string DecimalSeparator = ".";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // In the letters above; used by c, ddddd, dddddd, t and tt.
  std::string ShortDateFormat = "mm/dd/yy";
  std::string LongDateFormat = "dddd, mmmm d yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
};

// Settings of a named locale ("" = the user's environment). A locale that cannot be
// loaded, or whose texts are not UTF-8, gives the "C" locale's values.
TFormatSettings FormatSettingsFromLocale(const char* localeName);

// The user's settings, read on first use and kept.
const TFormatSettings& UserFormatSettings();
// Replaces them (tests; a GUI that lets the user pick a locale).
void SetUserFormatSettings(TFormatSettings settings);
// Forgets them; the next use reads the environment again.
void ResetUserFormatSettings();

// `dt` written in `format`. Never throws; an unknown letter is copied.
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& settings);
std::string FormatDateTime(std::string_view format, TDateTime dt);

// ---- The date tags' own names ----
//
// The month and weekday names of the "Month:Xxxx" and "Day:xx" forms are texts of the
// language catalogue ("month_01_long" ... "month_12_short", "day_long_1" ... "day_short_7",
// weekday 1 = Monday), English until a catalogue is loaded.

// REQUIRES: 1 <= month <= 12; 1 <= weekday <= 7.
const std::string& TagMonthName(int month, bool longName);
const std::string& TagDayName(int weekday, bool longName);
// Fills the names as the installed engine services translate them (EngineServices.h).
void LoadTagDateNames();
// Back to the English names, whatever services are installed.
void ResetTagDateNames();

}  // namespace vant
