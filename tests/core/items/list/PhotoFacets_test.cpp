// The facets of real photo files: byte-built JPEG, TIFF and PNG files read by the real
// readers and normalised by the item, for the values that camera files, resized
// copies and editors' files used to get wrong (size, resolution, dates, sub-seconds,
// GPS position and altitude, texts ending at a zero byte).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/items/list/LoadedItemTest.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"
#include "metadata/Exif.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/PngBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::JpegBuilder;
using test::TiffBuilder;
using namespace std::string_literals;

// Builds photo files byte by byte, loads them as items and compares the item's fields and expanded
// tags with fixed values. Exif makes the metadata block and Jpeg wraps it in a small file with a
// frame size of its own; cases that need JFIF, XMP or PNG data call those builders directly.
// Loaded writes the bytes into the fixture's folder dir_ and returns an item that has read them.
// Tests that depend on when metadata is read write into the same folder and construct TRenInfo
// themselves. Configuration such as the date field or the decimal separator is set before the load
// it should affect.
class PhotoFacetsTest : public test::LoadedItemTest {};

// An EXIF block: IFD0 with `ifd0`, an EXIF directory with `exif`, a GPS directory
// with `gps` (each may add nothing).
using Fill = std::function<void(TiffBuilder&, int ifd)>;
// Directory 0 is there from the start; the EXIF directory hangs from it by pointer tag 34665 and
// the GPS directory by 34853. Without a `gps` function the GPS directory is left out altogether,
// while an empty `ifd0` or `exif` still leaves its directory in the file.
std::string Exif(const Fill& ifd0, const Fill& exif, const Fill& gps = {}) {
  TiffBuilder b(true);
  const int e = b.AddIfd();
  b.Pointer(0, 34665, e);
  int g = -1;
  if (gps) {
    g = b.AddIfd();
    b.Pointer(0, 34853, g);
  }
  // Tests pass {} for a part they don't need. Calling an empty std::function throws
  // std::bad_function_call, so the check has to come before the call.
  if (ifd0) ifd0(b, 0);
  if (exif) exif(b, e);
  if (gps) gps(b, g);
  return b.Build();
}

// The frame header (0xC0, baseline) states width and height independently of the EXIF block, so a
// test can make the two disagree.
std::string Jpeg(std::string_view exif, uint16_t width = 800, uint16_t height = 600) {
  return JpegBuilder().Exif(exif).Sof(0xC0, width, height).ScanAndEnd().Build();
}

TEST_F(PhotoFacetsTest, SubsecondAndTagTextsEndAtTheirZeroByte) {
  // The s suffix makes a std::string that keeps the zero byte and the " 2" after it. A plain
  // literal passed as a C string would already end at "Nokia", and the reader's cut would go
  // untested.
  auto item = Loaded("a.jpg", Jpeg(Exif([](TiffBuilder& b, int i) { b.Ascii(i, 271, "Nokia\0 2"s); },
                                        [](TiffBuilder& b, int i) {
                                          b.Ascii(i, 36867, "2021:07:04 13:45:10").Ascii(i, 37521, "042");
                                        })));
  // The sub-second text "042" is taken as the number 42, so the tag prints it without the leading
  // zero.
  EXPECT_EQ(item->Subsecond, 42);
  EXPECT_EQ(Expand(*item, "<Img SubSec>"), "42");
  EXPECT_EQ(Expand(*item, "<Make>"), "Nokia");
  EXPECT_EQ(item->GetMetaValue("Make"), "Nokia");
}

// An item that reads its metadata and folder counts only when first asked (as the items
// vantc adds do) opens nothing and holds no reader until then, and then gives every
// value an item loaded at once gives: through tags, the reader and the properties.
TEST_F(PhotoFacetsTest, MetadataReadOnFirstUseGivesTheSameValues) {
  const std::string bytes =
      Jpeg(Exif([](TiffBuilder& b, int i) { b.Ascii(i, 271, "Nokia"); },
                [](TiffBuilder& b, int i) { b.Ascii(i, 36867, "2021:07:04 13:45:10").Ascii(i, 37521, "042"); },
                [](TiffBuilder& b, int i) {
                  b.Ascii(i, 1, "N").Rational(i, 2, {{55, 1}, {40, 1}, {0, 1}});
                  b.Ascii(i, 3, "E").Rational(i, 4, {{12, 1}, {34, 1}, {0, 1}});
                }),
           640, 480);
  // A second file in the folder, so that the pattern with the folder counts has more than the
  // photo itself to count.
  test::WriteFile(dir_ / "b.txt", "");
  const char* patterns[] = {"<Img Year>-<Img Month>-<Img Day>", "<Img SubSec>", "<Make>",
                            "<Width>x<Height> <Img DPI>",       "<GPS Lat>",    "<Num Files> <Num Dirs>"};
  // New items are made for each pattern because the first expansion fills the reader. With one
  // shared item, the later patterns would find the values already there and prove nothing about
  // their own first use.
  for (const char* pattern : patterns) {
    auto now = Loaded("a.jpg", bytes);
    auto later = std::make_unique<TRenInfo>(dir_ / "a.jpg", true, TRenInfo::TMetaRead::OnFirstUse);
    later->LoadFileInfo();
    // LoadFileInfo on its own must leave the reader null and the counts at 0; the expansion below
    // is what triggers the reading.
    EXPECT_EQ(later->MetaData, nullptr) << pattern;
    EXPECT_EQ(later->FilesInDir, 0) << pattern;
    EXPECT_TRUE(later->IsImage) << pattern;  // the kind comes from the extension alone
    EXPECT_EQ(Expand(*later, pattern), Expand(*now, pattern)) << pattern;
    EXPECT_NE(later->MetaData, nullptr) << pattern;
  }
  auto now = Loaded("a.jpg", bytes);
  auto later = std::make_unique<TRenInfo>(dir_ / "a.jpg", true, TRenInfo::TMetaRead::OnFirstUse);
  later->LoadFileInfo();
  EXPECT_EQ(later->GetMetaValue("Make"), "Nokia");
  // Another unread item, since the GetMetaValue call above has already filled `later`. Here the
  // property read has to be the first request.
  auto other = std::make_unique<TRenInfo>(dir_ / "a.jpg", true, TRenInfo::TMetaRead::OnFirstUse);
  other->LoadFileInfo();
  const int width = FindItemProperty("Width");
  EXPECT_EQ(GetItemProperty(*other, width), GetItemProperty(*now, width));
  EXPECT_EQ(std::get<int64_t>(GetItemProperty(*other, width)), 640);
}

TEST_F(PhotoFacetsTest, GpsPositionWithDecimalMinutesOrDegreesAndAltitudeUnderAnyLocale) {
  // Degrees, minutes and seconds as fractions, written two ways. 531/10 is 53.1 minutes, so 37 +
  // 53.1/60 = 37.8850; 2511/100 is 25.11 minutes, so 122 + 25.11/60 = 122.4185, negative for "W".
  // The second row puts the whole value in the degrees (37885/1000) with zero minutes and seconds.
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> lat, lon;
    const char* separator;
    const char* latStr;
    const char* lonStr;
  } cases[] = {
      {{{37, 1}, {531, 10}, {0, 1}}, {{122, 1}, {2511, 100}, {0, 1}}, ".", "37.8850", "-122.4185"},
      {{{37885, 1000}, {0, 1}, {0, 1}}, {{1224185, 10000}, {0, 1}, {0, 1}}, ".", "37.8850", "-122.4185"},
      {{{37, 1}, {531, 10}, {0, 1}}, {{122, 1}, {2511, 100}, {0, 1}}, ",", "37.8850", "-122.4185"},
  };
  for (const Case& c : cases) {
    // The third case repeats the first with a comma as separator. The position and altitude must
    // come out as the same numbers, and the position texts must still use a point.
    SetExifDecimalSeparator(c.separator);
    auto item = Loaded("g.jpg", Jpeg(Exif({}, {}, [&](TiffBuilder& b, int i) {
                         b.Ascii(i, 1, "N").Rational(i, 2, c.lat).Ascii(i, 3, "W").Rational(i, 4, c.lon);
                         b.Byte(i, 5, {0}).Rational(i, 6, {{126, 10}});
                       })));
    EXPECT_TRUE(item->GpsExists) << item->GetMetaValue("GPSLatitude");
    EXPECT_EQ(item->GetLatitudeStr(), c.latStr) << item->GetMetaValue("GPSLatitude");
    EXPECT_EQ(item->GetLongitudeStr(), c.lonStr) << item->GetMetaValue("GPSLongitude");
    EXPECT_DOUBLE_EQ(item->Extra().GpsAltitude, 12.6) << c.separator;
    // The field keeps the exact 126/10 = 12.6, while the tag shows whole metres, rounded to 13.
    EXPECT_EQ(Expand(*item, "<GPS Alt>"), "13") << c.separator;
  }
}

TEST_F(PhotoFacetsTest, TiffHeightIsItsImageLength) {
  TiffBuilder b(false);
  // Tags 256 and 257 are the image width and length in directory 0. There is no EXIF directory
  // here, so the height can come from nowhere but the length tag.
  b.Long(0, 256, {3000}).Long(0, 257, {2000});
  auto item = Loaded("scan.tif", b.Build());
  EXPECT_EQ(item->Width, 3000);
  EXPECT_EQ(item->Height, 2000);
  EXPECT_EQ(Expand(*item, "<Width>x<Height>"), "3000x2000");
}

TEST_F(PhotoFacetsTest, TheFramesOwnSizeWinsAndZeroNeverCounts) {
  // Tags 40962 and 40963 hold the pixel size that EXIF claims. An editor that resizes a photo may
  // leave them at the old size, which is why they can contradict the frame.
  const auto pixels = [](uint32_t x, uint32_t y) {
    return Exif({}, [=](TiffBuilder& b, int i) { b.Long(i, 40962, {x}).Long(i, 40963, {y}); });
  };
  // A frame size above 0 beats EXIF: 800x600 stays although EXIF says 4000x3000. A 0 counts as
  // unknown on either side, so a frame of 4000x0 takes its height of 3000 from EXIF, and an EXIF
  // size of 0x0 changes nothing. The PNG header ranks like a JPEG frame.
  const struct {
    const char* label;
    std::string file;
    const char* name;
    int32_t width, height;
  } cases[] = {
      {"resized copy", Jpeg(pixels(4000, 3000), 800, 600), "a.jpg", 800, 600},
      {"dimension of 0", Jpeg(pixels(0, 0), 800, 600), "b.jpg", 800, 600},
      {"frame height left to a later marker", Jpeg(pixels(4000, 3000), 4000, 0), "c.jpg", 4000, 3000},
      {"png header", test::PngBuilder().Ihdr(640, 480).Exif(pixels(4000, 3000)).Iend().Build(), "d.png", 640, 480},
  };
  for (const auto& c : cases) {
    auto item = Loaded(c.name, c.file);
    EXPECT_EQ(item->Width, c.width) << c.label;
    EXPECT_EQ(item->Height, c.height) << c.label;
  }
}

TEST_F(PhotoFacetsTest, ResolutionSkipsAspectRatiosConvertsCentimetresAndReadsRationals) {
  const std::string exif300 = Exif([](TiffBuilder& b, int i) { b.Rational(i, 282, {{300, 1}}).Short(i, 296, {2}); }, {});
  // Unit 3 is centimetres: 118 x 2.54 = 299.72, which must round to 300; truncating would give
  // 299. Unit 2 in the block above is inches and needs no conversion.
  const std::string exifCm = Exif([](TiffBuilder& b, int i) { b.Rational(i, 282, {{118, 1}}).Short(i, 296, {3}); }, {});
  // XMP carries the resolution as text, so "300/1" has to be read as a fraction.
  const std::string xmp = test::XmpPacket(test::XmpMeta("tiff:XResolution='300/1' tiff:ResolutionUnit='2'", ""));
  // JFIF unit 0 says the densities are just an aspect ratio, so 1:1 must not turn into 1 dpi:
  // EXIF's 300 is used, or 72 when nothing else is given. Unit 1 is inches and unit 2 centimetres;
  // with a real unit JFIF goes before EXIF, hence 96 and not 300.
  const struct {
    const char* label;
    std::string file;
    int32_t dpi;
  } cases[] = {
      {"JFIF aspect ratio before EXIF", JpegBuilder().Jfif(1, 1, 0, 1, 1).Exif(exif300).Sof(0xC0, 8, 8).ScanAndEnd().Build(), 300},
      {"JFIF in dots per cm", JpegBuilder().Jfif(1, 1, 2, 118, 118).Sof(0xC0, 8, 8).ScanAndEnd().Build(), 300},
      {"JFIF in inches", JpegBuilder().Jfif(1, 1, 1, 96, 96).Exif(exif300).Sof(0xC0, 8, 8).ScanAndEnd().Build(), 96},
      {"EXIF in cm", Jpeg(exifCm), 300},
      {"XMP rational", JpegBuilder().Xmp(xmp).Sof(0xC0, 8, 8).ScanAndEnd().Build(), 300},
      {"aspect ratio only", JpegBuilder().Jfif(1, 1, 0, 1, 1).Sof(0xC0, 8, 8).ScanAndEnd().Build(), 72},
  };
  for (const auto& c : cases) {
    auto item = Loaded("r.jpg", c.file);
    EXPECT_EQ(item->DPI, c.dpi) << c.label;
  }
}

TEST_F(PhotoFacetsTest, DateTakenIsTheCamerasOriginalAndXmpTimesMayLackSeconds) {
  const std::string exif = Exif({}, [](TiffBuilder& b, int i) {
    b.Ascii(i, 36867, "2021:07:04 13:45:10").Ascii(i, 37521, "25");
  });
  // A later creation date such as an editor might write. It must not replace the EXIF original
  // date of 2021, nor separate that date from its own sub-seconds.
  const std::string edited = test::XmpPacket(test::XmpMeta("xmp:CreateDate='2023-01-02T10:11:12'", ""));
  auto item = Loaded("a.jpg", JpegBuilder().Exif(exif).Xmp(edited).Sof(0xC0, 8, 8).ScanAndEnd().Build());
  EXPECT_EQ(item->MediaDate, EncodeDateTime(2021, 7, 4, 13, 45, 10));
  EXPECT_EQ(item->Subsecond, 25);

  const std::string noSeconds = test::XmpPacket(test::XmpMeta("exif:DateTimeOriginal='2021-07-04T16:30+02:00'", ""));
  auto xmpOnly = Loaded("b.jpg", JpegBuilder().Xmp(noSeconds).Sof(0xC0, 8, 8).ScanAndEnd().Build());
  // The missing seconds become 0, and the +02:00 offset is not applied: the item keeps the local
  // time 16:30 as written.
  EXPECT_EQ(xmpOnly->MediaDate, EncodeDateTime(2021, 7, 4, 16, 30, 0));
}

TEST_F(PhotoFacetsTest, DateFieldsFallBackToTheirExifNames) {
  const std::string exif = Exif([](TiffBuilder& b, int i) { b.Ascii(i, 306, "2024:04:04 04:04:04"); },
                                [](TiffBuilder& b, int i) {
                                  // Every date in this block differs, so a field that fell back to
                                  // the wrong tag would show it. The original date (36867) is the
                                  // expected answer to none of the cases below.
                                  b.Ascii(i, 36867, "2021:01:01 01:01:01").Ascii(i, 36868, "2022:02:02 02:02:02");
                                  b.Ascii(i, 37522, "7");
                                },
                                [](TiffBuilder& b, int i) {
                                  // The GPS time is three fractions, 9 h, 5 min and 305/10 = 30.5
                                  // s, and its date is a separate text. The half second is dropped
                                  // from the date and does not reach Subsecond either.
                                  b.Rational(i, 7, {{9, 1}, {5, 1}, {305, 10}}).Ascii(i, 29, "2023:03:03");
                                });
  const struct {
    TImageDateField field;
    TDateTime date;
    int32_t subsecond;
  } cases[] = {
      {TImageDateField::GpsDateTime, EncodeDateTime(2023, 3, 3, 9, 5, 30), 0},
      {TImageDateField::ModifyDate, EncodeDateTime(2024, 4, 4, 4, 4, 4), 0},
      {TImageDateField::CreateDate, EncodeDateTime(2022, 2, 2, 2, 2, 2), 7},
  };
  for (const auto& c : cases) {
    // Must come before Loaded, which reads the file at once and settles MediaDate by this setting.
    // A new item is loaded for each field.
    MutableConfig().ImageDateField = c.field;
    auto item = Loaded("a.jpg", Jpeg(exif));
    EXPECT_EQ(item->MediaDate, c.date) << static_cast<int>(c.field);
    EXPECT_EQ(item->Subsecond, c.subsecond) << static_cast<int>(c.field);
  }
}

TEST_F(PhotoFacetsTest, ExifTextsInUtf8KeepTheirCharacters) {
  auto item = Loaded("a.jpg", Jpeg(Exif([](TiffBuilder& b, int i) {
                       b.Ascii(i, 33432, "\xC2\xA9 2021 Zo\xC3\xAB").Ascii(i, 315, "Zo\xEB");
                     }, {})));
  EXPECT_EQ(Expand(*item, "<Copyright>"), "\xC2\xA9 2021 Zo\xC3\xAB");
  EXPECT_EQ(item->GetMetaValue("Artist"), "Zo?");  // not UTF-8: ASCII, as before
}

// Reading an item again (the desktop program's Refresh) shows the file as it is now,
// also where a first read already filled the reader, and keeps what the user gave the
// item: imported CSV values, place names, a new-name override.
TEST_F(PhotoFacetsTest, ReadingAgainShowsTheChangedFileAndKeepsTheUsersValues) {
  const auto photo = [](const char* make, uint32_t latitude, uint16_t width) {
    return Jpeg(Exif([make](TiffBuilder& b, int i) { b.Ascii(i, 271, make); }, {},
                     [latitude](TiffBuilder& b, int i) {
                       b.Ascii(i, 1, "N").Rational(i, 2, {{latitude, 1}, {0, 1}, {0, 1}});
                       b.Ascii(i, 3, "E").Rational(i, 4, {{12, 1}, {0, 1}, {0, 1}});
                     }),
                width, 100);
  };
  for (TRenInfo::TMetaRead read : {TRenInfo::TMetaRead::WithFileInfo, TRenInfo::TMetaRead::OnFirstUse}) {
    const std::string first = photo("Canon", 45, 300);
    test::WriteFile(dir_ / "a.jpg", first);
    TRenInfo item(dir_ / "a.jpg", true, read);
    item.LoadFileInfo();
    // Also fills the reader of the OnFirstUse item, so both modes enter the second read with old
    // values that have to be discarded.
    ASSERT_EQ(Expand(item, "<Make> <Width> <GPS Lat>"), "Canon 300 45.0000");
    const std::string md5 = item.GetMd5();
    item.Extra().CsvValues = {"Porto"};
    item.Extra().GpsCity = "Lugdunum";  // typed over a looked-up name
    item.GpsLocationFetched = true;
    item.Extra().NewNameOverride = "x.jpg";

    // "Canon" and "Nokia" are equally long and the other values have fixed widths, so the extra
    // bytes at the end are what makes the new file's size differ.
    const std::string second = photo("Nokia", 50, 640) + "more";
    test::WriteFile(dir_ / "a.jpg", second);
    item.LoadFileInfo();
    EXPECT_EQ(item.Size, static_cast<int64_t>(second.size()));
    EXPECT_EQ(Expand(item, "<Make> <Width> <GPS Lat>"), "Nokia 640 50.0000");
    // GetMd5 keeps its first result, so this holds only if LoadFileInfo drops the kept digest.
    EXPECT_NE(item.GetMd5(), md5);
    // The position has moved from 45 to 50 degrees, yet the typed city stays: a new position in
    // the file does not overrule what the user entered.
    EXPECT_EQ(Expand(item, "<Csv:1> <GPS City>"), "Porto Lugdunum");
    EXPECT_EQ(item.ExtraOrEmpty().NewNameOverride, "x.jpg");
  }
}

}  // namespace
}  // namespace vant
