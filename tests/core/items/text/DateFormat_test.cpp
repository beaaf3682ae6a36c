// The date format engine: every format letter over fixed dates, the 12-hour clock, the
// minute rule after an hour, quoted text, the locale's names and separators, and the
// tags' own name tables.
#include <gtest/gtest.h>

#include <string>

#include "core/items/text/DateFormat.h"
#include "platform/EngineServices.h"

namespace vant {
namespace {

// A locale unlike "C" in every text the engine reads, so each test shows where a text
// comes from.
TFormatSettings GermanLike() {
  TFormatSettings fs;
  fs.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  fs.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  fs.ShortDayNames = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
  fs.LongDayNames = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
  fs.DateSeparator = ".";
  fs.TimeSeparator = "h";
  fs.DecimalSeparator = ",";
  fs.TimeAMString = "vorm.";
  fs.TimePMString = "nachm.";
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongDateFormat = "dddd, d. mmmm yyyy";
  fs.ShortTimeFormat = "hh:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  return fs;
}

// Wednesday 5 June 2024, 14:07:09.045.
const TDateTime kAfternoon = EncodeDateTime(2024, 6, 5, 14, 7, 9, 45);
// Sunday 3 March 2002, 00:05:08.000.
const TDateTime kMidnightish = EncodeDateTime(2002, 3, 3, 0, 5, 8);

TEST(DateFormatTest, LettersInTheCLocale) {
  const TFormatSettings c = FormatSettingsFromLocale("C");
  struct Case {
    std::string_view format;
    TDateTime date;
    std::string_view expected;
  } cases[] = {
      {"yyyy-mm-dd", kAfternoon, "2024-06-05"},
      {"yy y yyy", kAfternoon, "24 24 2024"},
      {"m mm mmm mmmm", kAfternoon, "6 06 Jun June"},
      {"d dd ddd dddd", kAfternoon, "5 05 Wed Wednesday"},
      {"h hh n nn s ss", kMidnightish, "0 00 5 05 8 08"},
      {"hh-nn-ss", kAfternoon, "14-07-09"},
      {"z zz zzz", kAfternoon, "45 45 045"},
      {"hh:mm", kAfternoon, "14:07"},            // mm right after an hour: minutes
      {"hh mm", kAfternoon, "14 07"},            // also across other characters
      {"mm hh", kAfternoon, "06 14"},
      {"hh:nn dd.mm", kAfternoon, "14:07 05.06"},  // another letter ends the rule
      {"YYYY-MM-DD HH:MM", kAfternoon, "2024-06-05 14:07"},
      {"h:nn am/pm", kAfternoon, "2:07 pm"},
      {"h:nn AM/PM", kMidnightish, "12:05 AM"},
      {"hh a/p", kAfternoon, "02 p"},
      {"hh ampm", kMidnightish, "12 AM"},
      {"hh am/pm hh", kAfternoon, "02 pm 14"},   // only the hour before the marker
      {"hh 'am/pm'", kAfternoon, "14 am/pm"},    // a quoted marker is text
      {"abq", kAfternoon, "abq"},               // a lone a, and letters that are no token, are text
      {"'yyyy' \"dd\" yyyy", kAfternoon, "yyyy dd 2024"},
      {"'unterminated", kAfternoon, "unterminated"},
      {"dd/mm/yyyy", kAfternoon, "05/06/2024"},
      {"ddddd", kAfternoon, "06/05/24"},
      {"dddddd", kAfternoon, "Wednesday, June 5 2024"},
      {"t | tt", kAfternoon, "14:07 | 14:07:09"},
      {"c", kAfternoon, "06/05/24 14:07:09"},
      {"c", EncodeDateTime(2024, 6, 5), "06/05/24"},  // midnight: no time
      {"ñ_é", kAfternoon, "ñ_é"},
      {"", kAfternoon, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(FormatDateTime(k.format, k.date, c), k.expected) << k.format;
}

TEST(DateFormatTest, NamesAndSeparatorsComeFromTheSettings) {
  const TFormatSettings de = GermanLike();
  struct Case {
    std::string_view format;
    std::string_view expected;
  } cases[] = {
      {"dd/mm/yyyy", "05.06.2024"},
      {"hh:nn:ss", "14h07h09"},
      {"ddd dddd", "Mi Mittwoch"},
      {"mmm mmmm", "Jun Juni"},
      {"ddddd", "05.06.2024"},
      {"dddddd", "Mittwoch, 5. Juni 2024"},
      {"c", "05.06.2024 14h07h09"},
      {"hh ampm", "02 nachm."},
      {"'/:'", "/:"},  // quoted separators stay as written
  };
  for (const Case& k : cases) EXPECT_EQ(FormatDateTime(k.format, kAfternoon, de), k.expected) << k.format;
  EXPECT_EQ(FormatDateTime("mmm", EncodeDateTime(2024, 3, 1), de), "Mär");
}

TEST(DateFormatTest, UserSettingsCanBeReplacedAndReread) {
  SetUserFormatSettings(GermanLike());
  EXPECT_EQ(FormatDateTime("dd/mm", kAfternoon), "05.06");
  ResetUserFormatSettings();
  // The environment of the tests has no locale beyond C.
  EXPECT_EQ(UserFormatSettings().DecimalSeparator, FormatSettingsFromLocale("").DecimalSeparator);
  EXPECT_EQ(FormatSettingsFromLocale("no_SUCH.locale").LongMonthNames[0], "January");
}

TEST(DateFormatTest, SettingsThatNameThemselvesDoNotRecurse) {
  TFormatSettings fs = FormatSettingsFromLocale("C");
  fs.ShortDateFormat = "ddddd-";
  fs.LongTimeFormat = "c";
  std::string out = FormatDateTime("c", kAfternoon, fs);
  EXPECT_FALSE(out.empty());
  EXPECT_LT(out.size(), 64u);
}

TEST(DateFormatTest, TagNamesAreEnglishUntilTranslated) {
  EXPECT_EQ(TagMonthName(5, true), "May");
  EXPECT_EQ(TagMonthName(5, false), "May");
  EXPECT_EQ(TagMonthName(12, false), "Dec");
  EXPECT_EQ(TagDayName(1, true), "Monday");
  EXPECT_EQ(TagDayName(7, false), "Sun");
  struct TGerman : TEngineServices {
    std::string Translate(std::string_view id, std::string_view english) const override {
      return std::string(id == "month_06_long" ? "Juni" : english);
    }
  } german;
  TEngineServicesScope scope(german);
  LoadTagDateNames();
  EXPECT_EQ(TagMonthName(6, true), "Juni");
  EXPECT_EQ(TagMonthName(7, true), "July");
  ResetTagDateNames();
  EXPECT_EQ(TagMonthName(6, true), "June");
}

}  // namespace
}  // namespace vant
