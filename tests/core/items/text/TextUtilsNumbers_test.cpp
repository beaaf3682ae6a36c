/*
 * Checks conversions between numbers and text: digit counts, roman and letter numbering,
 * durations, GPS values, file extensions, line splitting and version numbers. Most tests run a
 * table of inputs through one function, then add the limits and failures one by one. The letter
 * functions are checked as inverses of each other, and durations go through MillisecondsToHms
 * before FormatDuration. There is no fixture and no shared state, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/items/text/TextUtils.h"
#include "platform/Errors.h"

namespace vant {
namespace {

// The sign is not counted and zero has one digit. INT64_MIN is the hard case, because its positive
// counterpart does not fit in 64 bits. Base 1 gives 1; dividing by it repeatedly would never reach
// zero.
TEST(TextUtilsNumbers, DigitCount) {
  struct Case {
    std::int64_t n;
    int base;
    int want;
  } cases[] = {{0, 10, 1},   {9, 10, 1},   {10, 10, 2},  {999, 10, 3}, {1000, 10, 4},
               {255, 16, 2}, {256, 16, 3}, {-100, 10, 3}, {INT64_MIN, 10, 19}, {INT64_MAX, 2, 63},
               {5, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(DigitCount(c.n, c.base), c.want) << c.n << " base " << c.base;
}

TEST(TextUtilsNumbers, Roman) {
  struct Case {
    std::int64_t n;
    const char* want;
  } cases[] = {{1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {4, "IV"}, {9, "IX"}, {3999, "MMMCMXCIX"}, {40, "XL"}};
  for (const auto& c : cases) EXPECT_EQ(IntToRoman(c.n), c.want) << c.n;
  // There is no sign above M, so the text grows by one M per thousand; kMaxRoman bounds that
  // length.
  EXPECT_EQ(IntToRoman(5000), "MMMMM");
  EXPECT_THROW(IntToRoman(kMaxRoman + 1), EVantError);
}

// Letters count in base 26 without a zero digit: 52 is 1 * 26 + 26, so AZ, and 703 is 26 * 26 + 26
// + 1, so AAA. Zero and negative numbers have no letters and give empty text.
TEST(TextUtilsNumbers, Letters) {
  struct Case {
    std::int64_t n;
    const char* upper;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToLetters(c.n, false), c.upper);
    EXPECT_EQ(LettersToInt(c.upper, false), c.n);
    std::string lower = c.upper;
    // In ASCII a lower-case letter lies 32 above its capital.
    for (char& ch : lower) ch = static_cast<char>(ch + 32);
    EXPECT_EQ(IntToLetters(c.n, true), lower);
    EXPECT_EQ(LettersToInt(lower, true), c.n);
  }
  EXPECT_EQ(IntToLetters(0, false), "");
  EXPECT_EQ(IntToLetters(-3, true), "");
  // Only a and b count: 1 * 26 + 2.
  EXPECT_EQ(LettersToInt("a-b 1", true), 28);  // other characters skipped
  EXPECT_EQ(LettersToInt("", true), 0);
  EXPECT_EQ(IntToLetters(INT64_MAX, false).size(), 14u);
  EXPECT_EQ(LettersToInt(IntToLetters(INT64_MAX, false), false), INT64_MAX);
  EXPECT_THROW(LettersToInt(std::string(20, 'z'), true), EVantError);
}

// Only the leading unit takes a plural, so 125 seconds read "2mins, 5sec". Units below the leading
// one are shown even when zero, but a duration of zero is empty text.
TEST(TextUtilsDurations, HmsAndForm) {
  struct Case {
    std::int64_t seconds;
    const char* want;
  } cases[] = {{45, "45secs"},          {125, "2mins, 5sec"}, {3725, "1hr, 2min, 5sec"},
               {7200, "2hrs, 0min, 0sec"}, {0, ""},        {1, "1sec"},
               {60, "1min, 0sec"},      {61, "1min, 1sec"},  {120, "2mins, 0sec"}};
  for (const auto& c : cases) {
    // The extra 999 milliseconds must be cut off, not rounded up to another second.
    THms hms = MillisecondsToHms(c.seconds * 1000 + 999);
    EXPECT_EQ(FormatDuration(hms.Hours, hms.Minutes, hms.Seconds), c.want) << c.seconds;
  }
  THms neg = MillisecondsToHms(-5000);
  EXPECT_EQ(neg.Hours + neg.Minutes + neg.Seconds, 0);
  // 90061 seconds are 25 hours, 1 minute and 1 second: hours do not roll over into days.
  EXPECT_EQ(MillisecondsToHms(90061000).Hours, 25);
}

TEST(TextUtilsGps, Coordinates) {
  TGpsCoordinate a = ParseGpsCoordinate("51 deg 30' 12.50\" N");
  EXPECT_DOUBLE_EQ(a.Degrees, 51);
  EXPECT_DOUBLE_EQ(a.Minutes, 30);
  EXPECT_DOUBLE_EQ(a.Seconds, 12.5);
  EXPECT_EQ(a.Direction, "N");
  TGpsCoordinate b = ParseGpsCoordinate("0 DEG 7' 39,6\" w");  // comma decimal, any case
  EXPECT_DOUBLE_EQ(b.Seconds, 39.6);
  EXPECT_EQ(b.Direction, "w");
  // In this form the second number holds decimal minutes: the .5 turns into 30 seconds.
  TGpsCoordinate c = ParseGpsCoordinate("51,30.5N");
  EXPECT_DOUBLE_EQ(c.Degrees, 51);
  EXPECT_DOUBLE_EQ(c.Minutes, 30);
  EXPECT_DOUBLE_EQ(c.Seconds, 30);
  EXPECT_EQ(c.Direction, "N");
  // Decimals in any of the three numbers; the pattern starts at the text's start.
  const std::tuple<const char*, double, double, double> decimals[] = {
      {"37 deg 53.1' 0\" N", 37, 53.1, 0},
      {"37.885 deg 0' 0\" N", 37.885, 0, 0},
      {"37,885 deg 0' 0\" N", 37.885, 0, 0},
      {"48 deg 51' 29.5\" N", 48, 51, 29.5},
  };
  for (const auto& [text, d, m, sec] : decimals) {
    TGpsCoordinate g = ParseGpsCoordinate(text);
    EXPECT_DOUBLE_EQ(g.Degrees, d) << text;
    EXPECT_DOUBLE_EQ(g.Minutes, m) << text;
    EXPECT_DOUBLE_EQ(g.Seconds, sec) << text;
    EXPECT_EQ(g.Direction, "N") << text;
  }
  for (const char* bad : {"", "51 deg", "north", "51.5", "51,30", ",.", "x,y.zN", "x1 deg 2' 3\" N", "1.2.3 deg 0' 0\" N"}) {
    TGpsCoordinate z = ParseGpsCoordinate(bad);
    EXPECT_EQ(z.Degrees + z.Minutes + z.Seconds, 0) << bad;
  }
  // Text that cannot be parsed gives zero for all numbers, but Direction may still be filled, as
  // the next line shows.
  EXPECT_EQ(ParseGpsCoordinate("51 deg").Direction, "");
  EXPECT_EQ(ParseGpsCoordinate(",.").Direction, ".");
  EXPECT_DOUBLE_EQ(ParseGpsAltitude("123.5 m Above Sea Level"), 123.5);
  EXPECT_DOUBLE_EQ(ParseGpsAltitude("42"), 42);
  EXPECT_DOUBLE_EQ(ParseGpsAltitude("12,5 m"), 12.5);  // the user's separator
  // One comma is a decimal separator, but two make the number invalid, which gives 0.
  EXPECT_DOUBLE_EQ(ParseGpsAltitude("12,5,1 m"), 0);
  EXPECT_DOUBLE_EQ(ParseGpsAltitude(""), 0);
  // 51 + 30/60 + 36/3600 is 51.51. S and W make the result negative, and since the sign comes from
  // the direction, it works with zero degrees as well.
  EXPECT_DOUBLE_EQ(DmsToDecimal(51, 30, 36, "N"), 51.51);
  EXPECT_DOUBLE_EQ(DmsToDecimal(51, 30, 36, "S"), -51.51);
  EXPECT_DOUBLE_EQ(DmsToDecimal(0, 30, 0, "W"), -0.5);
  EXPECT_DOUBLE_EQ(DmsToDecimal(0, 30, 0, "E"), 0.5);
}

TEST(TextUtilsConverters, ExtensionsLinesAndVersions) {
  EXPECT_EQ(ChangeExtension("photo.jpg", "png"), "photo.png");
  EXPECT_EQ(ChangeExtension("photo.jpg", ".png"), "photo.png");
  EXPECT_EQ(ChangeExtension("photo", "png"), "photo.png");
  EXPECT_EQ(ChangeExtension("photo.jpg", ""), "photo.");
  // A dot is added only if the new extension does not begin with one, so both given dots stay.
  EXPECT_EQ(ChangeExtension("photo.jpg", "..x"), "photo..x");
  EXPECT_EQ(ChangeExtension(".bashrc", "x"), ".bashrc.x");
  // The dot in the folder name is no extension, so the new one is appended.
  EXPECT_EQ(ChangeExtension("dir.v2/photo", "png"), "dir.v2/photo.png");
  EXPECT_EQ(ExtractExtNoDot("a.tar.gz"), "gz");
  EXPECT_EQ(ExtractExtNoDot(".bashrc"), "");
  EXPECT_EQ(ExtractExtNoDot("dir.v2/readme"), "");
  // CR LF, LF and CR each end one line. A line end at the very end adds no empty entry, while an
  // empty line in the middle is kept.
  EXPECT_EQ(StringsToArray("a\r\nb\nc\rd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(StringsToArray("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(StringsToArray("").empty());
  // Millions are the major number, and the next two digits the minor one with its leading zero:
  // 4040000 gives 4 and 04.
  EXPECT_EQ(VersionToStr(3940000), "3.94");
  EXPECT_EQ(VersionToStr(4040000), "4.04");
  EXPECT_EQ(VersionToStr(12050000), "12.05");
}

}  // namespace
}  // namespace vant
