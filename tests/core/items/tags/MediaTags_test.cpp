// The tags a user picks from the Image and Video pages, over photos and movies that
// other programs wrote (tests/fixtures/metadata, made by scripts/make-media-tag-
// fixtures.sh and scripts/make-media-fixtures.sh), compared with what exiftool reads
// from the same files: one row per format and tag.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/items/list/LoadedItemTest.h"

namespace vant {
namespace {

// How our tag text is held against exiftool's value.
enum class TWant {
  Text,     // equal to exiftool's display text
  Number,   // a number within `Tolerance` of exiftool's plain number
  Date,     // the same date and time (ParseMetaDateTime of both: our pattern writes
            // "." between the parts, as ":" would end the tag and "-" after the minutes
            // would read as a zone)
  Nothing,  // our tag is empty (exiftool shows the file's "no date" value)
};

struct TRow {
  const char* Fixture;
  const char* Pattern;   // our tags
  const char* Exiftool;  // exiftool's "Group:Tag"
  TWant Want;
  double Tolerance = 0;
};

// Date patterns that write "." between the parts (see TWant::Date).
constexpr const char* kImgOriginal = "<Img DateOriginal:yyyy.mm.dd> <Img TimeOriginal:hh.nn.ss>";
constexpr const char* kImgCreate = "<Img DateCreate:yyyy.mm.dd> <Img TimeCreate:hh.nn.ss>";
constexpr const char* kImgDate = "<Img Year>.<Img Month>.<Img Day> <Img Hour>.<Img Min>.<Img Sec>";
constexpr const char* kVideoDate = "<Video Date:yyyy.mm.dd> <Video Time:hh.nn.ss>";

const TRow kRows[] = {
    // Photos: EXIF GPS, its altitude below sea level, both EXIF dates.
    {"below-sea.jpg", "<GPS Lat>", "Composite:GPSLatitude", TWant::Number, 5e-5},
    {"below-sea.jpg", "<GPS Lng>", "Composite:GPSLongitude", TWant::Number, 5e-5},
    {"below-sea.jpg", "<GPS Alt>", "Composite:GPSAltitude", TWant::Number, 0.5},
    {"below-sea.jpg", kImgOriginal, "ExifIFD:DateTimeOriginal", TWant::Date},
    {"below-sea.jpg", kImgCreate, "ExifIFD:CreateDate", TWant::Date},
    {"below-sea.jpg", "<Width>", "File:ImageWidth", TWant::Number},
    {"exif-ii.jpg", kImgOriginal, "ExifIFD:DateTimeOriginal", TWant::Date},
    // IPTC alone: date and time created, by-line, object name, caption.
    {"iptc.jpg", kImgDate, "Composite:DateTimeCreated", TWant::Date},
    {"iptc.jpg", "<Author>", "IPTC:By-line", TWant::Text},
    {"iptc.jpg", "<Title>", "IPTC:ObjectName", TWant::Text},
    {"iptc.jpg", "<Subject>", "IPTC:Caption-Abstract", TWant::Text},
    // WebP: lossy, extended and lossless frames.
    {"plain.webp", "<Width>x<Height>", "Composite:ImageSize", TWant::Text},
    {"exif-xmp.webp", "<Width>", "RIFF:ImageWidth", TWant::Number},
    {"lossless.webp", "<Width>", "RIFF:ImageWidth", TWant::Number},
    {"lossless.webp", "<Height>", "RIFF:ImageHeight", TWant::Number},
    // SVG sizes in fractional pixels.
    {"fractional.svg", "<Width>", "SVG:ImageWidth", TWant::Number, 0.5},
    {"fractional.svg", "<Height>", "SVG:ImageHeight", TWant::Number, 0.5},
    // QuickTime and MP4: header date, the phone's local capture time, ISO 6709 keys, a
    // user-data position.
    {"clip.mov", kVideoDate, "QuickTime:CreateDate", TWant::Date},
    {"clip.mov", "<Width>", "Track1:ImageWidth", TWant::Number},
    {"phone.mov", kVideoDate, "Keys:CreationDate", TWant::Date},
    {"gps.mp4", "<GPS Lat>", "Composite:GPSLatitude", TWant::Number, 5e-5},
    {"gps.mp4", "<GPS Lng>", "Composite:GPSLongitude", TWant::Number, 5e-5},
    {"gps.mp4", "<GPS Alt>", "Composite:GPSAltitude", TWant::Number, 0.5},
    {"xyz.mp4", "<GPS Lat>", "Composite:GPSLatitude", TWant::Number, 5e-5},
    {"xyz.mp4", "<GPS Lng>", "Composite:GPSLongitude", TWant::Number, 5e-5},
    // MP4 and QuickTime frame rates from the video track's frame durations: whole,
    // NTSC, and the average of a variable rate.
    {"rate25.mp4", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    {"rate24.mp4", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    {"ntsc.mp4", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    {"vfr.mp4", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    {"clip.mov", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    {"xyz.mp4", "<FrameRate>", "Track1:VideoFrameRate", TWant::Text},
    // AVI: whole and NTSC frame rates.
    {"clip.avi", "<FrameRate>", "RIFF:VideoFrameRate", TWant::Text},
    {"ntsc.avi", "<FrameRate>", "RIFF:VideoFrameRate", TWant::Text},
    {"ntsc.avi", "<Width>x<Height>", "Composite:ImageSize", TWant::Text},
    // WMV: its creation date, and none where the file holds its "no date".
    {"clip.wmv", kVideoDate, "ASF:CreationDate", TWant::Date},
    {"clip.wmv", "<Width>", "ASF:ImageWidth", TWant::Number},
    {"nodate.wmv", kVideoDate, "ASF:CreationDate", TWant::Nothing},
};

class MediaTagsVsExiftoolTest : public test::LoadedItemTest {
 protected:
  // `pattern` over a copy of the fixture.
  std::string ExpandOver(const std::string& fixture, std::string_view pattern) {
    auto item = Loaded(fixture, test::ReadFile(FixturePath(fixture)));
    return Expand(*item, pattern);
  }
  static std::string FixturePath(const std::string& name) {
    return std::string(VANT_SOURCE_DIR) + "/tests/fixtures/metadata/" + name;
  }
};

std::string ExiftoolText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

TEST_F(MediaTagsVsExiftoolTest, TagsGiveWhatExiftoolReads) {
  for (const TRow& row : kRows) {
    SCOPED_TRACE(std::string(row.Fixture) + " " + row.Pattern + " vs " + row.Exiftool);
    const nlohmann::json reading =
        nlohmann::json::parse(test::ReadFile(FixturePath(std::string(row.Fixture) + ".exiftool.json")));
    const nlohmann::json& side = reading[row.Want == TWant::Number ? "num" : "print"];
    ASSERT_TRUE(side.contains(row.Exiftool)) << "exiftool did not read it";
    const nlohmann::json& theirs = side[row.Exiftool];
    const std::string ours = ExpandOver(row.Fixture, row.Pattern);
    switch (row.Want) {
      case TWant::Text:
        EXPECT_EQ(ours, ExiftoolText(theirs));
        break;
      case TWant::Number: {
        ASSERT_TRUE(theirs.is_number());
        size_t used = 0;
        double mine = NAN;
        try {
          mine = std::stod(ours, &used);
        } catch (const std::exception&) {
        }
        EXPECT_EQ(used, ours.size()) << "not a number: '" << ours << "'";
        EXPECT_NEAR(mine, theirs.get<double>(), row.Tolerance + 1e-9) << ours;
        break;
      }
      case TWant::Date:
        EXPECT_NE(ParseMetaDateTime(ours), 0) << ours;
        EXPECT_EQ(ParseMetaDateTime(ours), ParseMetaDateTime(ExiftoolText(theirs))) << ours;
        break;
      case TWant::Nothing:
        EXPECT_EQ(ParseMetaDateTime(ExiftoolText(theirs)), 0);
        EXPECT_EQ(ours, " ");
        break;
    }
  }
}

// PNG and BMP files keep their density in pixels per metre.
TEST_F(MediaTagsVsExiftoolTest, ThePixelsPerMetreOfPngAndBmpFilesGiveTheirDpi) {
  const std::pair<const char*, const char*> rows[] = {{"texts.png", "PNG-pHYs:PixelsPerUnitX"},
                                                      {"density.bmp", "File:PixelsPerMeterX"}};
  for (const auto& [fixture, key] : rows) {
    SCOPED_TRACE(fixture);
    const nlohmann::json reading =
        nlohmann::json::parse(test::ReadFile(FixturePath(std::string(fixture) + ".exiftool.json")));
    const double perMetre = reading["num"][key].get<double>();
    EXPECT_EQ(ExpandOver(fixture, "<Img DPI>"), std::to_string(std::lround(perMetre * 0.0254)));
  }
}

// ImageMagick writes a PNG's texts in UTF-8, which exiftool shows read as Latin-1: the
// texts are the ones the sample was made with.
TEST_F(MediaTagsVsExiftoolTest, APngsTextsGiveItsImageTags) {
  EXPECT_EQ(ExpandOver("texts.png", "<Author>|<Title>|<Copyright>"),
            "\u00C5sa \u00D6berg|Bl\u00E5b\u00E6r|\u00A9 2024 \u00C5sa");
}

}  // namespace
}  // namespace vant
