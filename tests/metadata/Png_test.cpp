// TPngMeta: header values, the XMP and EXIF chunks handed to child readers, and
// chunk lists that lie about their lengths.

#include "metadata/PngMeta.h"

#include <gtest/gtest.h>

#include "metadata/Exif.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/PngBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using test::PngBuilder;
using test::ReadWith;
using namespace std::string_literals;

const std::string kXmp = test::XmpPacket(test::XmpMeta("xmp:Rating='3'", "<dc:title>Png</dc:title>"));

TEST(PngTest, HeaderOfAOneByOneRgbImage) {
  // Only the size is given; the other five values expected below come from the builder's defaults
  // for Ihdr.
  auto png = ReadWith<TPngMeta>(PngBuilder().Ihdr(1, 1).Idat(1, 1).Iend().Build());
  const std::pair<const char*, const char*> expected[] = {
      {"ImageWidth", "1"},        {"ImageHeight", "1"},          {"BitDepth", "8"},
      {"ColorType", "RGB"},       {"Compression", "Deflate/Inflate"}, {"Filter", "Adaptive"},
      {"Interlace", "Noninterlaced"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(png->Values.GetValue(key), value) << key;
  // The equal count shows that nothing beyond the seven header values is stored, for instance from
  // the pixel data.
  EXPECT_EQ(png->Values.Count(), std::size(expected));
}

TEST(PngTest, HeaderCodeTexts) {
  // Codes with a known meaning become text and the others are stored as their number: colour type
  // 5 gives "5", interlace 2 gives "2".
  const struct {
    uint8_t Color, Compression, Filter, Interlace;
    const char *ColorText, *CompressionText, *FilterText, *InterlaceText;
  } cases[] = {
      {0, 0, 0, 1, "Grayscale", "Deflate/Inflate", "Adaptive", "Adam7 Interlace"},
      {3, 1, 1, 2, "Palette", "1", "1", "2"},
      {4, 0, 0, 0, "Grayscale with Alpha", "Deflate/Inflate", "Adaptive", "Noninterlaced"},
      {6, 0, 0, 0, "RGB with Alpha", "Deflate/Inflate", "Adaptive", "Noninterlaced"},
      {5, 0, 0, 0, "5", "Deflate/Inflate", "Adaptive", "Noninterlaced"},
      {1, 0, 0, 0, "1", "Deflate/Inflate", "Adaptive", "Noninterlaced"},
  };
  for (const auto& c : cases) {
    // A width of 4000000000 does not fit a signed 32-bit integer, so it comes out right only if
    // read as unsigned. The depth of 16 is kept for each colour type, also for a palette, where
    // PNG does not allow it: values are reported, not checked against each other.
    auto png = ReadWith<TPngMeta>(PngBuilder().Ihdr(4000000000u, 2, 16, c.Color, c.Compression, c.Filter, c.Interlace).Iend().Build());
    EXPECT_EQ(png->GetValue("ImageWidth"), "4000000000");
    EXPECT_EQ(png->GetValue("BitDepth"), "16");
    EXPECT_EQ(png->GetValue("ColorType"), c.ColorText);
    EXPECT_EQ(png->GetValue("Compression"), c.CompressionText);
    EXPECT_EQ(png->GetValue("Filter"), c.FilterText);
    EXPECT_EQ(png->GetValue("Interlace"), c.InterlaceText);
  }
}

TEST(PngTest, SignatureIsJudgedByItsFirstFourBytes) {
  std::string png = PngBuilder().Ihdr(2, 3).Iend().Build();
  std::string odd = png;
  // Byte 5 is the line feed in the second half of the eight-byte signature, so the file still
  // counts as a PNG.
  odd[5] = 'x';
  EXPECT_EQ(ReadWith<TPngMeta>(odd)->GetValue("ImageWidth"), "2");
  std::string foreign = png;
  // Byte 1 is the "P" of "PNG", within the four bytes that count.
  foreign[1] = 'J';
  EXPECT_TRUE(ReadWith<TPngMeta>(foreign)->Values.Empty());
  // Seven bytes, one short of a whole signature: the first four match, but no chunk can follow,
  // and this must end quietly without an exception.
  EXPECT_TRUE(ReadWith<TPngMeta>("\x89PNG\r\n\x1A"s)->Values.Empty());
}

TEST(PngTest, XmpAndExifChunksFeedChildReaders) {
  // The separator is set by a free function and outlives a single reader, so tests that depend on
  // it set it first.
  SetExifDecimalSeparator(".");
  // Tag 271 is Make and 282 is XResolution; the fraction 72/1 is expected as plain "72".
  const std::string tiff = test::TiffBuilder(true).Ascii(0, 271, "Canon").Rational(0, 282, {{72, 1}}).Build();
  auto png = ReadWith<TPngMeta>(
      PngBuilder().Ihdr(2, 2).ITxt("Comment", "not xmp").Xmp(kXmp).Exif(tiff).Idat(2, 2).Iend().Build());
  EXPECT_EQ(png->GetValue("Title"), "Png");
  EXPECT_EQ(png->GetValue("Rating"), "3");
  // EXIF texts keep their terminating NUL. The s suffix matters: without it the expected text
  // would stop at "Canon" and the comparison would fail.
  EXPECT_EQ(png->GetValue("Make"), "Canon\0"s);
  EXPECT_EQ(png->GetValue("XResolution"), "72");
  EXPECT_EQ(png->Children.FindChild<TExif>()->BigEndian, 1);
  // One child for the XMP and one for the EXIF; the "Comment" iTXt chunk in front of them made
  // none.
  EXPECT_EQ(png->Children.Count(), 2u);
}

TEST(PngTest, OtherITxtKeywordsAndCompressedXmpStoreNothing) {
  // No Ihdr is added, because its values would hide what is tested: with a header, Values could
  // not be empty.
  auto comment = ReadWith<TPngMeta>(PngBuilder().ITxt("Comment", std::string(40, 'c')).Iend().Build());
  EXPECT_EQ(comment->Children.Count(), 0u);
  EXPECT_TRUE(comment->Values.Empty());
  // The keyword is the right one for XMP, but the compression flag is set and the data is no plain
  // packet, so no title may come out of it.
  auto compressed = ReadWith<TPngMeta>(PngBuilder().ITxt("XML:com.adobe.xmp", "x\x9C\x01\x02\x03"s + kXmp.substr(0, 30), true).Iend().Build());
  EXPECT_EQ(compressed->GetValue("Title"), "");
}

TEST(PngTest, StandardTextsAndThePixelDensityAreRead) {
  struct TCase {
    const char* Name;
    // The first four characters are the chunk's type and the rest its data; the loop splits them.
    std::string Chunk;  // type and data
    const char* Key;
    const char* Value;
  };
  // Some literals are cut in two because an escape takes in the digits after it: "\xE5b" would be
  // one hex escape, and "\0" followed by 2024 would begin with the octal escape \020. The density
  // bytes 2E 23 are 0x2E23 = 11811 per metre, about 300 per inch. Text that is valid UTF-8 is
  // taken as such; a lone E5 is not, so that text is read as Latin-1.
  const TCase cases[] = {
      {"Latin-1 as the format asks", "tEXtTitle\0Bl\xE5" "b\xE6r"s, "Title", "Bl\u00E5b\u00E6r"},
      {"UTF-8 as ImageMagick writes", "tEXtAuthor\0\xC3\x85sa"s, "Author", "\u00C5sa"},
      {"keyword in lower case", "tEXtcomment\0Hi"s, "Comment", "Hi"},
      {"creation time", "tEXtCreation Time\0" "2024-05-06T07:08:09"s, "Creation Time", "2024-05-06T07:08:09"},
      {"private keyword", "tEXtdate:create\0" "2024-05-06T07:08:09"s, "date:create", ""},
      {"no text", "tEXtTitle"s, "Title", ""},
      {"per metre", "pHYs\0\0\x2E\x23\0\0\x2E\x23\x01"s, "PixelsPerUnitX", "11811"},
      {"per metre, its unit", "pHYs\0\0\x2E\x23\0\0\x2E\x23\x01"s, "PixelUnits", "meters"},
      {"aspect ratio only", "pHYs\0\0\0\x02\0\0\0\x01\x00"s, "PixelUnits", "Unknown"},
      {"short density chunk", "pHYs\0\0\x2E\x23"s, "PixelsPerUnitX", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The chunk stands between header and pixel data, where PNG wants pHYs to be.
    const std::string file =
        PngBuilder().Ihdr(1, 1).Chunk(c.Chunk.substr(0, 4), c.Chunk.substr(4)).Idat(1, 1).Iend().Build();
    auto png = ReadWith<TPngMeta>(file);
    // GetValue gives an empty text for a key that is not stored, so the rows with "" check that
    // nothing was stored under that key.
    EXPECT_EQ(png->GetValue(c.Key), c.Value);
  }
}

TEST(PngTest, ImageMagicksTextsAndDensityMatchExiftool) {
  auto png = ReadWith<TPngMeta>(test::LoadFixture("texts.png"));
  using test::TCompare;
  // Each row names the reader's key, exiftool's key with its group, and the way the two are
  // compared.
  test::ExpectMatchesExiftool(*png, "texts.png",
                              {{"PixelsPerUnitX", "PNG-pHYs:PixelsPerUnitX", TCompare::Num},
                               {"PixelsPerUnitY", "PNG-pHYs:PixelsPerUnitY", TCompare::Num},
                               {"PixelUnits", "PNG-pHYs:PixelUnits", TCompare::Print},
                               {"Description", "PNG:Description", TCompare::Print},
                               {"Comment", "PNG:Comment", TCompare::Print}});
  // ImageMagick wrote these in UTF-8, which exiftool shows read as Latin-1.
  EXPECT_EQ(png->GetValue("Title"), "Bl\u00E5b\u00E6r");
  // These names are compared with literals, since agreeing with exiftool here would mean storing
  // wrongly decoded letters.
  EXPECT_EQ(png->GetValue("Author"), "\u00C5sa \u00D6berg");
  EXPECT_EQ(png->GetValue("Copyright"), "\u00A9 2024 \u00C5sa");
}

TEST(PngTest, NothingAfterTheEndChunkIsRead) {
  // The header behind IEND is whole and would give a width of 2 if the walk went on.
  auto png = ReadWith<TPngMeta>(PngBuilder().Iend().Ihdr(2, 2).Build());
  EXPECT_TRUE(png->Values.Empty());
}

TEST(PngTest, LengthsBeyondTheFileEndTheChunkList) {
  // A chunk announcing 2 GiB, then a header that must not be found by misreading.
  std::string png = PngBuilder().Chunk("tEXt", "Title\0x"s).Ihdr(7, 7).Iend().Build();
  // Offset 8 is just behind the signature, so this overwrites the length of the first chunk, in
  // big-endian order. Neither the title "x" nor the width 7 may turn up.
  test::Put32(png, 8, 0x80000000u, true);
  EXPECT_TRUE(ReadWith<TPngMeta>(png)->Values.Empty());
  // A header chunk too short for its fields is skipped by its length.
  auto shortHeader = ReadWith<TPngMeta>(PngBuilder().Chunk("IHDR", "\0\0\0\1"s).Ihdr(3, 4).Iend().Build());
  // The first IHDR has 4 data bytes where 13 are due, and they spell a width of 1. Getting 3 shows
  // that the walk went on to the next chunk and took the size from there.
  EXPECT_EQ(shortHeader->GetValue("ImageWidth"), "3");
}

TEST(PngTest, FixtureMatchesExiftool) {
  auto png = ReadWith<TPngMeta>(test::LoadFixture("exif-xmp.png"));
  using test::TCompare;
  // The rows cover all three sources at once: the PNG header, the EXIF child (IFD0 and ExifIFD)
  // and the XMP child.
  test::ExpectMatchesExiftool(*png, "exif-xmp.png",
                              {{"ImageWidth", "PNG:ImageWidth", TCompare::Num},
                               {"ImageHeight", "PNG:ImageHeight", TCompare::Num},
                               {"BitDepth", "PNG:BitDepth", TCompare::Num},
                               {"ColorType", "PNG:ColorType", TCompare::Print},
                               {"Compression", "PNG:Compression", TCompare::Print},
                               {"Filter", "PNG:Filter", TCompare::Print},
                               {"Interlace", "PNG:Interlace", TCompare::Print},
                               {"Make", "IFD0:Make", TCompare::Print},
                               {"Model", "IFD0:Model", TCompare::Print},
                               {"DateTimeOriginal", "ExifIFD:DateTimeOriginal", TCompare::Print},
                               {"Title", "XMP-dc:Title", TCompare::Print},
                               {"Rating", "XMP-xmp:Rating", TCompare::Num}});
}

TEST(PngTest, SurvivesTruncationAndMutation) {
  const std::string tiff = test::TiffBuilder(true).Ascii(0, 271, "Canon").Build();
  // Passed as a factory, so that the check can make new readers and no state has to carry over
  // from one damaged input to the next.
  auto make = [] { return std::make_unique<TPngMeta>(); };
  test::CheckReaderRobustness(PngBuilder().Ihdr(2, 2).Xmp(kXmp).Exif(tiff).Idat(2, 2).Iend().Build(), make);
  test::CheckReaderRobustness(test::LoadFixture("exif-xmp.png"), make);
}

}  // namespace
}  // namespace vant
