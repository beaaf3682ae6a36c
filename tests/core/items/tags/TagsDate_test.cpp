// Date and time tags: formats, offsets with calendar arithmetic, the part forms, the
// item's dates and media date, ExifTool date texts, and the table they bring.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"
#include "platform/EngineServices.h"

namespace vant {
namespace {

// Wednesday 5 June 2024, 14:07:09.
const TDateTime kStart = EncodeDateTime(2024, 6, 5, 14, 7, 9);

class DateTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Central Europe: summer time in June, so a UTC text moves by two hours.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    ResetConfig();
    ResetBatchValues();
    ResetTagDateNames();
    SetUserFormatSettings(FormatSettingsFromLocale("C"));
    StartBatch(kStart);
  }
  void TearDown() override {
    ResetBatchValues();
    ResetUserFormatSettings();
    ResetConfig();
  }

  void StartBatch(TDateTime start) { SetBatchValues({&file_}, 1, start); }

  static std::string Expand(std::string_view pattern, TRenInfo& item) {
    return ReplaceTags(PrepareTags(pattern), 0, item);
  }

  TRenInfo file_{"/tmp/vant-dates/photo.jpg", true};
};

struct Case {
  std::string_view pattern;
  std::string_view expected;
};

TEST_F(DateTagsTest, BatchStartInFormatsAndParts) {
  const Case cases[] = {
      {"<Date>", "2024-06-05"},
      {"<Time>", "14-07-09"},
      {"<Date:dd.mm.yyyy>", "05.06.2024"},
      {"<Date:YYYY>", "2024"},
      {"<Date: >", "2024-06-05"},                // a blank format is the default
      {"<Time:\"hh:mm\">", "14-07"},             // minutes after an hour; ":" replaced
      {"<Date:dddd d mmmm>", "Wednesday 5 June"},
      {"<Date:h am/pm>", "2 pm"},
      {"<Date::+1d>", "2024-06-06"},
      {"<Date::+1m>", "2024-07-05"},
      {"<Date::+1d2h>", "2024-06-06"},           // the second step has no sign
      {"<Date:yyyy-mm-dd_hh:+1d+2h>", "2024-06-06_16"},
      {"<Date::+5>", "2024-06-05"},              // no default unit: ignored
      {"<Date::-1y>", "2023-06-05"},
      {"<Date:yyyy:xyz>", "2024"},               // P2 without a sign is no offset
      {"<Hour>", "14"},
      {"<Hour:+12>", "02"},
      {"<Hour:+2>", "16"},
      {"<Hour:5>", "00014"},                     // one character, then padded to 5
      {"<Min>", "07"},
      {"<Min:n>", "7"},
      {"<Min:-8>", "59"},
      {"<Sec:+1m>", "09"},                       // a month later, same second
      {"<Sec::+51>", "00"},                      // every signed parameter applies
      {"<Year>", "2024"},
      {"<Year:yy>", "24"},
      {"<Year:+1>", "2025"},
      {"<Year:+1:-2>", "2023"},
      {"<Month>", "06"},
      {"<Month:0>", "6"},
      {"<Month:xxxx>", "june"},
      {"<Month:XX>", "JUN"},
      {"<Month:Xxxx>", "June"},
      {"<Month:xXxx>", "June"},                  // other first two letters: as in the table
      {"<Month:+7>", "01"},
      {"<Month:Xxx:+1>", "Jul"},
      {"<Day>", "05"},
      {"<Day:Xxxx>", "Wednesday"},
      {"<Day:xx>", "wed"},
      {"<Day:+1>", "06"},
      {"<Day:XXXX:+4>", "SUNDAY"},
      {"<UnixTimestamp>", "1717596429"},         // wall-clock time counted as UTC
      {"<UnixTimestamp:+1h>", "1717600029"},
  };
  for (const Case& k : cases) {
    file_.SetErrorCode(100);
    EXPECT_EQ(Expand(k.pattern, file_), k.expected) << k.pattern;
    EXPECT_EQ(file_.ErrorCode, 100) << k.pattern;
  }
}

TEST_F(DateTagsTest, MonthArithmeticAtMonthEnds) {
  const struct {
    TDateTime start;
    std::string_view pattern;
    std::string_view expected;
  } cases[] = {
      {EncodeDateTime(2024, 1, 31, 10), "<Date::+1m>", "2024-02-29"},
      {EncodeDateTime(2023, 1, 31, 10), "<Date::+1m>", "2023-02-28"},
      {EncodeDateTime(2024, 1, 31, 10), "<Day:+1m>", "29"},
      {EncodeDateTime(2024, 3, 31, 10), "<Date::-1m>", "2024-02-29"},
      {EncodeDateTime(2024, 2, 29, 10), "<Date::+1y>", "2025-02-28"},
      {EncodeDateTime(2024, 12, 31, 23, 30), "<Date::+1h>", "2025-01-01"},
      {EncodeDateTime(2024, 8, 31, 10), "<Month:+1>", "09"},
      {EncodeDateTime(2024, 10, 31, 10), "<Date::+1m+1d>", "2024-12-01"},
  };
  for (const auto& k : cases) {
    StartBatch(k.start);
    EXPECT_EQ(Expand(k.pattern, file_), k.expected) << k.pattern << " from " << DateTimeToIsoText(k.start);
  }
}

TEST_F(DateTagsTest, OffsetsLeavingTheCalendarAreTagErrors) {
  for (std::string_view pattern : {"<Year:+8000>", "<Year:-2024>", "<Date::+99999999999999999999999y>",
                                   "<Hour:+999999999999999999999>", "<Sec:-99999999999999999>"}) {
    file_.SetErrorCode(100);
    std::string prepared = PrepareTags(pattern);
    EXPECT_EQ(ReplaceTags(prepared, 0, file_), prepared) << pattern;
    EXPECT_EQ(file_.ErrorCode, 116) << pattern;
  }
  file_.SetErrorCode(100);
  EXPECT_EQ(Expand("<Year:+7975>", file_), "9999");
  EXPECT_EQ(file_.ErrorCode, 100);
}

TEST_F(DateTagsTest, ItemDates) {
  TRenInfo folder("/tmp/vant-dates/album", false);
  const TDateTime created = EncodeDateTime(2001, 2, 3, 4, 5, 6);
  const TDateTime modified = EncodeDateTime(2011, 12, 13, 21, 15, 16);
  for (TRenInfo* item : {&file_, &folder}) {
    item->SetNewCreatedDate(created);
    item->SetNewModifiedDate(modified);
  }
  const Case fileCases[] = {
      {"<Date Created>", "2001-02-03"},       {"<Time Created>", "04-05-06"},
      {"<Year Created>", "2001"},             {"<Month Created:Xxxx>", "February"},
      {"<Day Created:xxx>", "sat"},           {"<Hour Created:5>", "4"},  // not numeric: no padding
      {"<UnixTimestamp Created>", "981173106"},
      {"<Date Modified:yy.mm.dd>", "11.12.13"}, {"<Time Modified>", "21-15-16"},
      {"<Hour Modified>", "21"},              {"<Min Modified:5>", "00015"},
      {"<Sec Modified>", "16"},               {"<Day Modified:0>", "13"},
      {"<UnixTimestamp Modified>", "1323810916"},
  };
  for (const Case& k : fileCases) EXPECT_EQ(Expand(k.pattern, file_), k.expected) << k.pattern;
  // A folder has no modified parts, yet its modified date and stamp.
  const Case folderCases[] = {
      {"<Hour Modified>", ""}, {"<Year Modified>", ""}, {"<Date Modified>", "2011-12-13"},
      {"<UnixTimestamp Modified>", "1323810916"}, {"<Hour Created>", "04"},
  };
  for (const Case& k : folderCases) EXPECT_EQ(Expand(k.pattern, folder), k.expected) << k.pattern;

  // No date: the formats are empty, the created parts show the zero date as it is.
  TRenInfo bare("/tmp/vant-dates/bare.txt", true);
  EXPECT_EQ(Expand("<Date Created>|<Time Modified>|<Year Created>", bare), "||1899");
}

TEST_F(DateTagsTest, MediaDate) {
  TRenInfo none("/tmp/vant-dates/none.jpg", true);
  EXPECT_EQ(Expand("<Img Year><Img Hour><Video Date><Video Date Year>", none), "");
  EXPECT_EQ(Expand("<Img Subsec>", none), "00");

  file_.MediaDate = EncodeDateTime(1999, 12, 31, 23, 59, 58);
  file_.Subsecond = 7;
  const Case cases[] = {
      {"<Img Year>-<Img Month>-<Img Day>", "1999-12-31"},
      {"<Img Hour>.<Img Min>.<Img Sec>", "23.59.58"},
      {"<Img Sec:+2>", "00"},
      {"<Img Year:+2s>", "2000"},
      {"<Img Month:XXXX>", "DECEMBER"},
      {"<Img Subsec>", "07"},
      {"<Img Subsec:000>", "007"},
      {"<Video Date>", "1999-12-31"},
      {"<Video Time>", "23-59-58"},
      {"<Video Date:yyyymmdd:+1d>", "20000101"},
      {"<Video Date Year:yy>", "99"},
      {"<Video Date Min:n>", "59"},
      {"<Video Date Day:xxxx>", "friday"},
  };
  for (const Case& k : cases) EXPECT_EQ(Expand(k.pattern, file_), k.expected) << k.pattern;
}

// The photo's dates come from its own reader, as in vantc, which never runs exiftool:
// values exiftool delivered in the desktop program must not give another name.
TEST_F(DateTagsTest, PhotoDatesComeFromTheReaderNotFromExifTool) {
  file_.MetaData = std::make_unique<TMetaData>();
  file_.MetaData->AddValue("DateTimeOriginal", "2024:06:05 14:07:09");
  file_.MetaData->AddValue("CreateDate", "UTC 2024:06:05 12:07:09");
  file_.ExifToolLoaded = true;
  file_.Extra().ExifToolValues.AddValue("DateTimeOriginal", "2001:01:01 01:01:01");
  file_.Extra().ExifToolValues.AddValue("CreateDate", "2001:01:01 01:01:01");
  const Case cases[] = {
      {"<Img DateOriginal>", "2024-06-05"},
      {"<Img TimeOriginal>", "14-07-09"},
      {"<Img DateOriginal:yyyy:+1y>", "2025"},
      {"<Img DateCreate>", "2024-06-05"},
      {"<Img TimeCreate>", "14-07-09"},  // UTC text in local time
  };
  for (const Case& k : cases) EXPECT_EQ(Expand(k.pattern, file_), k.expected) << k.pattern;

  // EXIF alone names the create date DateTimeDigitized.
  TRenInfo exif("/tmp/vant-dates/exif.jpg", true);
  exif.MetaData = std::make_unique<TMetaData>();
  exif.MetaData->AddValue("DateTimeDigitized", "2023:02:03 04:05:06");
  EXPECT_EQ(Expand("<Img DateCreate>_<Img TimeCreate>|<Img DateOriginal>", exif), "2023-02-03_04-05-06|");

  TRenInfo broken("/tmp/vant-dates/broken.jpg", true);
  broken.MetaData = std::make_unique<TMetaData>();
  broken.MetaData->AddValue("DateTimeOriginal", "2024:13:45 99:00:00");
  broken.MetaData->AddValue("CreateDate", "2024");
  EXPECT_EQ(Expand("<Img DateOriginal>|<Img TimeCreate>|<Img DateCreate>", broken), "||");
  EXPECT_EQ(broken.ErrorCode, 100);

  // The run's exiftool look-up is never started for them.
  TRenInfo lazy("/tmp/vant-dates/lazy.jpg", true);
  lazy.MetaData = std::make_unique<TMetaData>();
  lazy.MetaData->AddValue("DateTimeOriginal", "2020:01:02 03:04:05");
  int loads = 0;
  const TRenInfo::TCallbacks callbacks{nullptr, [&](TRenInfo& it) {
                                          ++loads;
                                          it.ExifToolLoaded = true;
                                        }};
  lazy.Callbacks = &callbacks;
  EXPECT_EQ(Expand("<Img DateOriginal>_<Img TimeOriginal>", lazy), "2020-01-02_03-04-05");
  EXPECT_EQ(loads, 0);
}

TEST_F(DateTagsTest, NamesFollowTheCatalogue) {
  struct TGerman : TEngineServices {
    std::string Translate(std::string_view id, std::string_view english) const override {
      if (id == "month_06_long") return "Juni";
      if (id == "day_short_3") return "Mi";
      return std::string(english);
    }
  } german;
  TEngineServicesScope scope(german);
  LoadTagDateNames();
  EXPECT_EQ(Expand("<Month:Xxxx> <Day:XX> <Date:mmmm>", file_), "Juni MI June");
  ResetTagDateNames();
}

TEST(TagTableTest, AllFamiliesAreRegistered) {
  const TTagTable& table = TagTable();
  EXPECT_EQ(table.RegistrationCount(), 118u);
  EXPECT_EQ(table.KeyCount(), 132u);
  // The date family follows numbering; the media family follows dates.
  const auto& names = table.Names();
  ASSERT_EQ(names.size(), 118u);
  EXPECT_EQ(names[28], "inc nrdir");
  EXPECT_EQ(names[29], "date");
  EXPECT_EQ(names[74], "video date sec");
  EXPECT_EQ(names[75], "id3 year");
  EXPECT_EQ(names[117], "duration sec");
  // None of them has a name without blanks besides its own.
  EXPECT_EQ(table.Find("imgyear"), nullptr);
  EXPECT_EQ(table.Find("gpslat"), nullptr);
}

}  // namespace
}  // namespace vant
