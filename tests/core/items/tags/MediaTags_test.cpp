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
enum class TMediaWant {
  Text,     // equal to exiftool's display text
  Number,   // a number within `Tolerance` of exiftool's plain number
  Date,     // the same date and time (ParseMetaDateTime of both: our pattern writes
            // "." between the parts, as ":" would end the tag and "-" after the minutes
            // would read as a zone)
  Nothing,  // our tag is empty (exiftool shows the file's "no date" value)
};

struct TMediaRow {
  const char* Fixture;
  const char* Pattern;   // our tags
  const char* Exiftool;  // exiftool's "Group:Tag"
  TMediaWant Want;
  double Tolerance = 0;
};

// Date patterns that write "." between the parts (see TMediaWant::Date).
constexpr const char* kImgOriginal = "<Img DateOriginal:yyyy.mm.dd> <Img TimeOriginal:hh.nn.ss>";
constexpr const char* kImgCreate = "<Img DateCreate:yyyy.mm.dd> <Img TimeCreate:hh.nn.ss>";
constexpr const char* kImgDate = "<Img Year>.<Img Month>.<Img Day> <Img Hour>.<Img Min>.<Img Sec>";
constexpr const char* kVideoDate = "<Video Date:yyyy.mm.dd> <Video Time:hh.nn.ss>";

const TMediaRow kMediaRows[] = {
    // Photos: EXIF GPS, its altitude below sea level, both EXIF dates.
    {"below-sea.jpg", "<GPS Lat>", "Composite:GPSLatitude", TMediaWant::Number, 5e-5},
    {"below-sea.jpg", "<GPS Lng>", "Composite:GPSLongitude", TMediaWant::Number, 5e-5},
    {"below-sea.jpg", "<GPS Alt>", "Composite:GPSAltitude", TMediaWant::Number, 0.5},
    {"below-sea.jpg", kImgOriginal, "ExifIFD:DateTimeOriginal", TMediaWant::Date},
    {"below-sea.jpg", kImgCreate, "ExifIFD:CreateDate", TMediaWant::Date},
    {"below-sea.jpg", "<Width>", "File:ImageWidth", TMediaWant::Number},
    {"exif-ii.jpg", kImgOriginal, "ExifIFD:DateTimeOriginal", TMediaWant::Date},
    // IPTC alone: date and time created, by-line, object name, caption.
    {"iptc.jpg", kImgDate, "Composite:DateTimeCreated", TMediaWant::Date},
    {"iptc.jpg", "<Author>", "IPTC:By-line", TMediaWant::Text},
    {"iptc.jpg", "<Title>", "IPTC:ObjectName", TMediaWant::Text},
    {"iptc.jpg", "<Subject>", "IPTC:Caption-Abstract", TMediaWant::Text},
    // WebP: lossy, extended and lossless frames.
    {"plain.webp", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    {"exif-xmp.webp", "<Width>", "RIFF:ImageWidth", TMediaWant::Number},
    {"lossless.webp", "<Width>", "RIFF:ImageWidth", TMediaWant::Number},
    {"lossless.webp", "<Height>", "RIFF:ImageHeight", TMediaWant::Number},
    // SVG sizes in fractional pixels.
    {"fractional.svg", "<Width>", "SVG:ImageWidth", TMediaWant::Number, 0.5},
    {"fractional.svg", "<Height>", "SVG:ImageHeight", TMediaWant::Number, 0.5},
    // QuickTime and MP4: header date, the phone's local capture time, ISO 6709 keys, a
    // user-data position.
    {"clip.mov", kVideoDate, "QuickTime:CreateDate", TMediaWant::Date},
    {"clip.mov", "<Width>", "Track1:ImageWidth", TMediaWant::Number},
    {"phone.mov", kVideoDate, "Keys:CreationDate", TMediaWant::Date},
    {"gps.mp4", "<GPS Lat>", "Composite:GPSLatitude", TMediaWant::Number, 5e-5},
    {"gps.mp4", "<GPS Lng>", "Composite:GPSLongitude", TMediaWant::Number, 5e-5},
    {"gps.mp4", "<GPS Alt>", "Composite:GPSAltitude", TMediaWant::Number, 0.5},
    {"xyz.mp4", "<GPS Lat>", "Composite:GPSLatitude", TMediaWant::Number, 5e-5},
    {"xyz.mp4", "<GPS Lng>", "Composite:GPSLongitude", TMediaWant::Number, 5e-5},
    // MP4 and QuickTime frame rates from the video track's frame durations: whole,
    // NTSC, and the average of a variable rate.
    {"rate25.mp4", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    {"rate24.mp4", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    {"ntsc.mp4", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    {"vfr.mp4", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    {"clip.mov", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    {"xyz.mp4", "<FrameRate>", "Track1:VideoFrameRate", TMediaWant::Text},
    // AVI: whole and NTSC frame rates.
    {"clip.avi", "<FrameRate>", "RIFF:VideoFrameRate", TMediaWant::Text},
    {"ntsc.avi", "<FrameRate>", "RIFF:VideoFrameRate", TMediaWant::Text},
    {"ntsc.avi", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    // WMV: its creation date, and none where the file holds its "no date".
    {"clip.wmv", kVideoDate, "ASF:CreationDate", TMediaWant::Date},
    {"clip.wmv", "<Width>", "ASF:ImageWidth", TMediaWant::Number},
    {"nodate.wmv", kVideoDate, "ASF:CreationDate", TMediaWant::Nothing},
    // Files as cameras, phones and photo programs write them
    // (scripts/make-camera-fixtures.sh): a phone's HEIF Exif item without its "Exif"
    // mark, Photo Mechanic's XMP time beside the IPTC date, a TIFF's IPTC block, the
    // orientation in EXIF and XMP, a camera's AVI date, an MP4's 3GPP location, raw
    // files whose IFD0 holds a preview, a CR3's Canon box.
    {"phone.heic", kImgOriginal, "ExifIFD:DateTimeOriginal", TMediaWant::Date},
    {"photomechanic.jpg", kImgDate, "Composite:DateTimeCreated", TMediaWant::Date},
    {"photomechanic.jpg", "<Author>", "IPTC:By-line", TMediaWant::Text},
    {"iptc.tif", kImgDate, "Composite:DateTimeCreated", TMediaWant::Date},
    {"iptc.tif", "<Author>", "IPTC:By-line", TMediaWant::Text},
    {"iptc.tif", "<Title>", "IPTC:ObjectName", TMediaWant::Text},
    {"orientation.jpg", "<Orientation>", "IFD0:Orientation", TMediaWant::Text},
    {"orientation.jpg", "<Orientation>", "XMP-tiff:Orientation", TMediaWant::Text},
    {"camera.avi", kVideoDate, "RIFF:DateTimeOriginal", TMediaWant::Date},
    {"location.mp4", "<GPS Lat>", "Composite:GPSLatitude", TMediaWant::Number, 5e-5},
    {"location.mp4", "<GPS Lng>", "Composite:GPSLongitude", TMediaWant::Number, 5e-5},
    {"raw.nef", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    {"raw.dng", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    {"raw.cr2", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    {"raw.rw2", "<Width>x<Height>", "Composite:ImageSize", TMediaWant::Text},
    {"raw.cr3", kImgOriginal, "ExifIFD:DateTimeOriginal", TMediaWant::Date},
    {"raw.cr3", "<GPS Lat>", "Composite:GPSLatitude", TMediaWant::Number, 5e-5},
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

std::string MediaExiftoolText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

TEST_F(MediaTagsVsExiftoolTest, TagsGiveWhatExiftoolReads) {
  for (const TMediaRow& row : kMediaRows) {
    SCOPED_TRACE(std::string(row.Fixture) + " " + row.Pattern + " vs " + row.Exiftool);
    const nlohmann::json reading =
        nlohmann::json::parse(test::ReadFile(FixturePath(std::string(row.Fixture) + ".exiftool.json")));
    const nlohmann::json& side = reading[row.Want == TMediaWant::Number ? "num" : "print"];
    ASSERT_TRUE(side.contains(row.Exiftool)) << "exiftool did not read it";
    const nlohmann::json& theirs = side[row.Exiftool];
    const std::string ours = ExpandOver(row.Fixture, row.Pattern);
    switch (row.Want) {
      case TMediaWant::Text:
        EXPECT_EQ(ours, MediaExiftoolText(theirs));
        break;
      case TMediaWant::Number: {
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
      case TMediaWant::Date:
        EXPECT_NE(ParseMetaDateTime(ours), 0) << ours;
        EXPECT_EQ(ParseMetaDateTime(ours), ParseMetaDateTime(MediaExiftoolText(theirs))) << ours;
        break;
      case TMediaWant::Nothing:
        EXPECT_EQ(ParseMetaDateTime(MediaExiftoolText(theirs)), 0);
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
