// Media, duration and GPS tags: audio numbering with its padding rules, picture sizes in
// pixels and print units, play times, GPS numbers under any locale, status 122, and the
// place names through the run's look-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"

namespace vant {
namespace {

// A locale whose decimal separator is a comma.
TFormatSettings CommaLocale() {
  TFormatSettings fs = FormatSettingsFromLocale("C");
  // Only the separator differs from the "C" settings, so a changed result under this locale can
  // come from nothing but the decimal comma.
  fs.DecimalSeparator = ",";
  return fs;
}

// Configuration, batch values and user format settings live outside the fixture. They are
// therefore reset both before and after each test; otherwise a changed padding flag or a comma
// locale would leak into the next one.
class MediaTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
    SetUserFormatSettings(FormatSettingsFromLocale("C"));
    Batch(1);
  }
  void TearDown() override {
    ResetBatchValues();
    ResetUserFormatSettings();
    ResetConfig();
  }

  // The batch values of a run of `count` items (the item itself stands for all of them).
  void Batch(uint32_t count) { SetBatchValues({&item_}, count, 0); }

  // Expansion works on the shared item and can change its ErrorCode, so a status set by one call
  // is still there at the next unless the test resets it.
  std::string Expand(std::string_view pattern) { return ReplaceTags(PrepareTags(pattern), 0, item_); }

  TRenInfo item_{"/tmp/vant-media/clip.bin", true};
};

struct MediaCase {
  std::string_view pattern;
  std::string_view expected;
};

// The track total sets the width when there is one: 7 of 10 gives "07", 7 of 9 stays "7". With a
// total of 0 the batch size takes over, so 150 items turn 3 into "003". A track of zero or below
// yields an empty text, while a count of 0 is still printed.
TEST_F(MediaTagsTest, TrackAndDiscNumbers) {
  const struct {
    int32_t track, total;
    uint32_t batch;
    bool zeroPadding;
    std::string_view pattern;
    std::string_view expected;
  } cases[] = {
      {7, 9, 1, true, "<Audio Track>", "7"},        // the total has one digit
      {7, 10, 1, true, "<Audio Track>", "07"},
      {7, 10, 1, false, "<Audio Track>", "7"},
      {3, 0, 150, true, "<ID3 Track>", "003"},      // no total: the batch's digits
      {3, 0, 150, false, "<ID3 Track>", "3"},
      {3, 0, 5, true, "<ID3 Track:0000>", "0003"},  // or P1's characters when more
      {3, 12, 5, true, "<ID3 Track:0000>", "0003"}, // the numeric padding still applies
      {0, 12, 5, true, "<Audio Track>", ""},
      {-2, 12, 5, true, "<Audio Track>", ""},
      {3, 0, 1, true, "<Audio TrackCount>", "0"},
      {3, 12, 1, true, "<ID3 TrackCount:000>", "012"},
  };
  for (const auto& k : cases) {
    MutableConfig().IncNrZeroPadding = k.zeroPadding;
    // The batch has to be rebuilt for each row, because its item count decides the padding
    // whenever the total is 0.
    Batch(k.batch);
    item_.Track = k.track;
    item_.TrackCount = k.total;
    EXPECT_EQ(Expand(k.pattern), k.expected) << k.pattern << " " << k.track << "/" << k.total;
  }
  // Set again so that the disc numbers do not depend on the flag of the last table row. Disc 2 of
  // 10 takes two digits, like a track.
  MutableConfig().IncNrZeroPadding = true;
  item_.Disc = 2;
  item_.DiscCount = 10;
  EXPECT_EQ(Expand("<Audio Disc>/<ID3 Disc>/<Audio DiscCount>/<ID3 DiscCount>"), "02/02/10/10");
}

TEST_F(MediaTagsTest, AudioYear) {
  const struct {
    std::string_view year, pattern, expected;
  } cases[] = {
      {"1999", "<ID3 Year>", "1999"}, {"1999", "<ID3 Year:yy>", "99"}, {"2005", "<Audio Year:yy>", "05"},
      {"1999", "<Audio Year:+1>", "1999"},  // no offsets: only the year form
      {"1999", "<ID3 Year:000000>", "001999"},
      // A year the file does not hold gives nothing rather than a "0" in the name.
      {"abc", "<ID3 Year>", ""},            {"", "<ID3 Year>", ""},
      {"", "<Audio Year:yy>", ""},          {"1999-05-01", "<ID3 Year>", ""},
  };
  for (const auto& k : cases) {
    // The year is free text, so the rows include text that is no plain number: "abc", an empty
    // string and a full date all expand to nothing.
    item_.Extra().id3Year = k.year;
    EXPECT_EQ(Expand(k.pattern), k.expected) << k.pattern << " " << k.year;
  }
}

TEST_F(MediaTagsTest, PictureSize) {
  // At 300 DPI, 3000 pixels are 10 inches, hence 25.4 cm or 254.0 mm. The height is 2000 / 300 *
  // 2.54 = 16.933 cm, shown with one decimal.
  item_.Width = 3000;
  item_.Height = 2000;
  item_.DPI = 300;
  const MediaCase cases[] = {
      {"<Width>x<Height>", "3000x2000"},
      {"<Img Width::cm>", "25.4"},
      {"<Video Width::INCH>", "10.0"},
      {"<Width::mm>", "254.0"},
      {"<Height::cm>", "16.9"},       // 16.933...
      {"<Img Height::px>", "2000"},   // an unknown unit: the pixel count
      {"<Width:00000>", "03000"},
      {"<Img DPI>", "300"},
      {"<DPI:00000>", "00300"},
  };
  for (const MediaCase& k : cases) EXPECT_EQ(Expand(k.pattern), k.expected) << k.pattern;

  // Print sizes follow the user's decimal separator, unlike the GPS numbers further down, which
  // keep the point.
  SetUserFormatSettings(CommaLocale());
  EXPECT_EQ(Expand("<Width::cm>"), "25,4");

  item_.DPI = 0;
  EXPECT_EQ(Expand("<Width::cm>"), "3000");  // no resolution: pixels
  item_.Width = 640;
  EXPECT_EQ(Expand("<Img Width:0000>"), "0640");
  // DPI is still 0 from the step above, so all four tags here have no value to show.
  item_.Width = 0;
  // An empty value is never padded; a DPI of 0 (no reader) is none.
  EXPECT_EQ(Expand("<Width>|<Width:0000>|<DPI>|<DPI:000>"), "|||");
}

// Only the leading unit takes a plural "s": 45 gives "45secs", but 125 gives "2mins, 5sec". Once a
// larger unit appears, the smaller ones follow even at zero. The part tags split the same seconds,
// so 3725 = 3600 + 2 * 60 + 5 becomes 01.02.05.
TEST_F(MediaTagsTest, PlayTime) {
  item_.MetaData = std::make_unique<TMetaData>();
  const struct {
    int seconds;
    std::string_view words, parts;
  } cases[] = {
      {0, "", "00.00.00"},
      {1, "1sec", "00.00.01"},
      {45, "45secs", "00.00.45"},
      {59, "59secs", "00.00.59"},
      {60, "1min, 0sec", "00.01.00"},
      {125, "2mins, 5sec", "00.02.05"},
      {3599, "59mins, 59sec", "00.59.59"},
      {3600, "1hr, 0min, 0sec", "01.00.00"},
      {3725, "1hr, 2min, 5sec", "01.02.05"},
      {7200, "2hrs, 0min, 0sec", "02.00.00"},
  };
  for (const auto& k : cases) {
    // A fresh object per row keeps the Duration of the previous row from staying beside the new
    // one.
    item_.MetaData = std::make_unique<TMetaData>();
    item_.MetaData->AddValue("Duration", std::to_string(k.seconds));
    EXPECT_EQ(Expand("<Duration>"), k.words) << k.seconds;
    EXPECT_EQ(Expand("<Video Duration>"), k.words) << k.seconds;
    EXPECT_EQ(Expand("<Duration Hour>.<Video Min>.<Duration Sec>"), k.parts) << k.seconds;
  }
  // Relies on the last row of the table, 7200 seconds, still being loaded: two hours, no minutes,
  // no seconds.
  EXPECT_EQ(Expand("<Video Hour:h>|<Duration Min:n>|<Video Sec:000>"), "2|0|000");
  // Without metadata the worded duration is empty, yet a part tag still prints its zero as "00".
  item_.MetaData.reset();
  EXPECT_EQ(Expand("<Duration>|<Video Sec>"), "|00");
}

// The decimal degrees combine all three parts: 12 + 30/60 + 12.345/3600 = 12.5034. West makes the
// longitude negative: 4 + 5.5/60 + 6/3600 = 4.0933, shown as -4.0933.
TEST_F(MediaTagsTest, GpsNumbersUnderAnyLocale) {
  item_.GpsExists = true;
  item_.Extra().GpsLatitudeDegrees = 12;
  item_.Extra().GpsLatitudeMinutes = 30;
  item_.Extra().GpsLatitudeSeconds = 12.345;
  item_.Extra().GpsLatitudeDirection = "N";
  item_.Extra().GpsLongitudeDegrees = 4;
  item_.Extra().GpsLongitudeMinutes = 5.5;
  item_.Extra().GpsLongitudeSeconds = 6;
  item_.Extra().GpsLongitudeDirection = "W";
  item_.Extra().GpsAltitude = 123.5;
  const MediaCase cases[] = {
      {"<GPS Lat>", "12.5034"},
      {"<GPS Lng>", "-4.0933"},
      {"<GPS Lat Deg>", "12"},
      {"<GPS Lat Min:000>", "030"},
      {"<GPS Lat Sec>", "12.35"},
      {"<GPS Lat Sec:000000>", "012.35"},
      {"<GPS Lat Dir>", "N"},
      {"<GPS Lng Deg>", "4"},
      {"<GPS Lng Min>", "6"},        // 5.5 rounds away from zero
      {"<GPS Lng Sec>", "6.00"},
      {"<GPS Lng Dir>", "W"},
      {"<GPS Alt>", "124"},
      {"<GPS Lng:000000000>", "-4.0933"},  // not numeric
  };
  // The same expected texts serve both locales, which proves that the comma never reaches a GPS
  // number.
  for (const TFormatSettings& fs : {FormatSettingsFromLocale("C"), CommaLocale()}) {
    SetUserFormatSettings(fs);
    for (const MediaCase& k : cases) EXPECT_EQ(Expand(k.pattern), k.expected) << k.pattern;
  }
  EXPECT_EQ(item_.ErrorCode, 100);

  // Halves round away from zero on both sides. 59.995 shows as 60.00 instead of wrapping to 0,
  // -0.001 loses its minus sign, and 1e20 lies beyond any 64-bit integer, so the formatting must
  // not pass through one.
  const struct {
    double seconds;
    std::string_view expected;
  } rounding[] = {{0.005, "0.01"}, {59.995, "60.00"}, {1.00499, "1.00"}, {0, "0.00"}, {-0.001, "0.00"},
                  {-2.345, "-2.35"}, {1e20, "100000000000000000000.00"}};
  for (const auto& k : rounding) {
    item_.Extra().GpsLatitudeSeconds = k.seconds;
    EXPECT_EQ(Expand("<GPS Lat Sec>"), k.expected) << k.seconds;
  }
}

TEST_F(MediaTagsTest, NoPositionSetsStatus122) {
  const MediaCase cases[] = {
      {"<GPS Lat>", "0.0000"}, {"<GPS Lng>", "0.0000"}, {"<GPS Lat Sec>", "0.00"}, {"<GPS Alt>", "0"},
      {"<GPS Lat Dir>", ""},   {"<GPS City>", ""},      {"<GPS Country Short>", ""},
  };
  for (const MediaCase& k : cases) {
    // Status 122 stays on the item, so without this reset a later row would pass on the status
    // left by an earlier one.
    item_.SetErrorCode(100);
    EXPECT_EQ(Expand(k.pattern), k.expected) << k.pattern;
    EXPECT_EQ(item_.ErrorCode, 122) << k.pattern;
  }
  // A second tag keeps 122; another status is never replaced.
  item_.SetErrorCode(100);
  EXPECT_EQ(Expand("<GPS Lat>_<GPS Lng>"), "0.0000_0.0000");
  EXPECT_EQ(item_.ErrorCode, 122);
  // 116 is the status a date offset leaves when it runs out of the calendar; a missing position
  // must not hide such an earlier error.
  item_.SetErrorCode(116);
  Expand("<GPS Lat>");
  EXPECT_EQ(item_.ErrorCode, 116);
}

TEST_F(MediaTagsTest, PlaceNamesComeFromTheRunsLookUp) {
  item_.GpsExists = true;
  item_.Extra().GpsLatitudeDegrees = 55;
  // Outside a run nothing is looked up.
  EXPECT_EQ(Expand("<GPS City>"), "");
  int lookups = 0;
  TRenInfo::TCallbacks callbacks;
  // The item keeps a pointer to this local object, so filling in the callback afterwards still
  // takes effect.
  item_.Callbacks = &callbacks;
  callbacks.OnFetchGps = [&](TRenInfo& it) {
    ++lookups;
    it.Extra().GpsCity = "Copenhagen";
    it.Extra().GpsState = "Capital Region";
    it.Extra().GpsStateShort = "84";
    it.Extra().GpsCountry = "Denmark";
    // The slash cannot stay in a file name; the expansion below shows it replaced by a hyphen.
    it.Extra().GpsCountryShort = "DK/DNK";
    // Marks the place as known. The five tags of the pattern share one look-up, which the counter
    // confirms.
    it.GpsLocationFetched = true;
  };
  EXPECT_EQ(Expand("<GPS City>, <GPS State> (<GPS State Short>), <GPS Country> <GPS Country Short>"),
            "Copenhagen, Capital Region (84), Denmark DK-DNK");
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(item_.ErrorCode, 100);
  // The item is a fixture member and outlives the local callbacks, so the pointer must be cleared
  // before they go out of scope.
  item_.Callbacks = nullptr;
}

}  // namespace
}  // namespace vant
