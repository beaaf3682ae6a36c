// TExif and the whole-file TIFF readers: entry types and value texts in both byte
// orders, directory order, GPS positions, embedded packets, and blocks that try to
// make the reader loop, recurse or read outside the block.

#include "metadata/Exif.h"

#include <gtest/gtest.h>

#include <functional>

#include "metadata/Iptc.h"
#include "metadata/JpegMeta.h"
#include "metadata/MetaRobustness.h"
#include "metadata/TiffMeta.h"
#include "metadata/Xmp.h"
#include "metadata/builders/ByteWriter.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using test::ReadWith;
using test::TiffBuilder;
using namespace std::string_literals;

// The decimal separator is set outside the reader and outlives a test, so it is put back to "."
// before each one. UsesTheDecimalSeparatorItIsGiven leaves "," behind, and without this reset the
// expected texts such as "2.8" would depend on the order in which tests run.
class ExifTest : public ::testing::Test {
 protected:
  void SetUp() override { SetExifDecimalSeparator("."); }
};

// IFD0 with an EXIF and a GPS directory; `fill` adds entries (ifd indexes 0, 1, 2).
std::string Camera(bool big, const std::function<void(TiffBuilder&, int exif, int gps)>& fill) {
  // A new builder already holds IFD0 as index 0, so the two AddIfd calls return 1 and 2. `big`
  // chooses the byte order of the whole block.
  TiffBuilder b(big);
  const int exif = b.AddIfd();
  const int gps = b.AddIfd();
  // The pointers go in ahead of whatever `fill` adds, and a directory is read where its pointer
  // stands. So the EXIF and GPS entries are met before the entries that `fill` puts into IFD0.
  b.Pointer(0, 34665, exif).Pointer(0, 34853, gps);
  fill(b, exif, gps);
  return b.Build();
}

// One directory entry and the text it must turn into. The same table serves three ways: one entry
// per block, all entries in one block, and as raw material for the truncation and mutation test.
struct EntryCase {
  const char* Label;
  // Must only add entries to the directories it is handed, because BothByteOrdersGiveTheSameValues
  // runs all the fills on one builder.
  std::function<void(TiffBuilder&, int exif, int gps)> Fill;
  const char* Key;
  // A std::string and not a char pointer, since many texts keep the zero byte that ends them in
  // the file: "Canon\0"s is six bytes, and a char pointer would compare as five.
  std::string Expected;  // empty: nothing stored
};

// clang-format off
const EntryCase kEntryCases[] = {
    {"ascii keeps its zero", [](TiffBuilder& b, int, int) { b.Ascii(0, 271, "Canon"); }, "Make", "Canon\0"s},
    {"ascii in the value field", [](TiffBuilder& b, int, int) { b.Ascii(0, 272, "X1"); }, "Model", "X1\0"s},
    {"ascii above 127 shows ?", [](TiffBuilder& b, int, int) { b.Ascii(0, 315, "Zo\xEB"); }, "Artist", "Zo?\0"s},
    {"ascii that is utf-8 stays utf-8", [](TiffBuilder& b, int, int) { b.Ascii(0, 33432, "\xC2\xA9 Zo\xC3\xAB"); },
     "Copyright", "\xC2\xA9 Zo\xC3\xAB\0"s},
    {"date in the EXIF directory", [](TiffBuilder& b, int e, int) { b.Ascii(e, 36867, "2021:07:04 13:45:10"); },
     "DateTimeOriginal", "2021:07:04 13:45:10\0"s},
    {"utf-8 text", [](TiffBuilder& b, int e, int) { b.Utf8(e, 42036, "Zo\xC3\xAB 50mm"); },
     "LensModel", "Zo\xC3\xAB 50mm\0"s},
    {"undefined text", [](TiffBuilder& b, int e, int) { b.Undefined(e, 36864, "0232"); }, "ExifVersion", "0232"},
    {"short", [](TiffBuilder& b, int, int) { b.Short(0, 256, {640}); }, "ImageWidth", "640"},
    {"long", [](TiffBuilder& b, int, int) { b.Long(0, 257, {4000}); }, "ImageLength", "4000"},
    {"byte", [](TiffBuilder& b, int, int) { b.Byte(0, 277, {3}); }, "SamplesPerPixel", "3"},
    {"first of shorts stored elsewhere", [](TiffBuilder& b, int, int) { b.Short(0, 258, {8, 9, 10}); },
     "BitsPerSample", "8"},
    {"first of two shorts in the field", [](TiffBuilder& b, int, int) { b.Short(0, 530, {2, 1}); },
     "YCbCrSubSampling", "2"},
    {"slong", [](TiffBuilder& b, int e, int) { b.SLong(e, 37888, -5); }, "Temperature", "-5"},
    {"rational", [](TiffBuilder& b, int e, int) { b.Rational(e, 33437, {{28, 10}}); }, "FNumber", "2.8"},
    {"rational fraction", [](TiffBuilder& b, int e, int) { b.Rational(e, 33434, {{1, 250}}); },
     "ExposureTime", "0.004"},
    {"rational whole", [](TiffBuilder& b, int, int) { b.Rational(0, 282, {{72, 1}}); }, "XResolution", "72"},
    {"rational 1/3", [](TiffBuilder& b, int e, int) { b.Rational(e, 37386, {{1, 3}}); },
     "FocalLength", "0.333333333333333"},
    {"srational", [](TiffBuilder& b, int e, int) { b.SRational(e, 37380, -7, 10); }, "ExposureBiasValue", "-0.7"},
    {"zero denominator", [](TiffBuilder& b, int e, int) { b.Rational(e, 33437, {{28, 0}}); }, "FNumber", ""},
    {"float gives nothing", [](TiffBuilder& b, int e, int) { b.Long(e, 37890, {0x3F800000}, test::kTiffFloat); },
     "Pressure", ""},
    {"unnamed tag", [](TiffBuilder& b, int, int) { b.Long(0, 513, {100}); }, "JPEGInterchangeFormat", ""},
    {"maker note", [](TiffBuilder& b, int e, int) { b.Undefined(e, 37500, "Nikon\0\x02\x10"s); }, "MakerNote", ""},
    {"orientation text", [](TiffBuilder& b, int, int) { b.Short(0, 274, {6}); }, "Orientation", "Rotate 90 CW"},
    {"orientation unknown", [](TiffBuilder& b, int, int) { b.Short(0, 274, {9}); }, "Orientation", ""},
    {"orientation as text type", [](TiffBuilder& b, int, int) { b.Ascii(0, 274, "6"); }, "Orientation", ""},
    {"ycbcr positioning text", [](TiffBuilder& b, int, int) { b.Short(0, 531, {2}); }, "YCbCrPositioning", "Co-sited"},
    {"ycbcr positioning unknown", [](TiffBuilder& b, int, int) { b.Short(0, 531, {3}); }, "YCbCrPositioning", ""},
    {"flash text", [](TiffBuilder& b, int e, int) { b.Short(e, 37385, {16}); }, "Flash", "Off, Did not fire"},
    {"color space 65535", [](TiffBuilder& b, int e, int) { b.Short(e, 40961, {65535}); },
     "ColorSpace", "Uncalibrated"},
    {"focal plane unit", [](TiffBuilder& b, int e, int) { b.Short(e, 41488, {3}); },
     "FocalPlaneResolutionUnit", "cm"},
    {"sharpness", [](TiffBuilder& b, int e, int) { b.Short(e, 41994, {2}); }, "Sharpness", "High"},
    {"file source byte", [](TiffBuilder& b, int e, int) { b.Byte(e, 41728, {3}); }, "FileSource", "Digital Camera"},
    {"file source undefined", [](TiffBuilder& b, int e, int) { b.Undefined(e, 41728, "\x03"); }, "FileSource", ""},
    {"composite image", [](TiffBuilder& b, int e, int) { b.Short(e, 42080, {1}); },
     "CompositeImage", "non-composite image"},
    {"gps latitude with reference",
     [](TiffBuilder& b, int, int g) { b.Ascii(g, 1, "N").Rational(g, 2, {{48, 1}, {51, 1}, {2950, 100}}); },
     "GPSLatitude", "48 deg 51' 29.5\" N\0"s},
    {"gps reference after latitude",
     [](TiffBuilder& b, int, int g) { b.Rational(g, 4, {{2, 1}, {17, 1}, {402, 10}}).Ascii(g, 3, "E"); },
     "GPSLongitude", "2 deg 17' 40.2\" E\0"s},
    {"gps latitude without reference",
     [](TiffBuilder& b, int, int g) { b.Rational(g, 2, {{48, 1}, {51, 1}, {2950, 100}}); },
     "GPSLatitude", "48 deg 51' 29.5\""},
    {"gps latitude of one value", [](TiffBuilder& b, int, int g) { b.Rational(g, 2, {{4885, 100}}); },
     "GPSLatitude", "48.85"},
    {"gps time", [](TiffBuilder& b, int, int g) { b.Rational(g, 7, {{11, 1}, {5, 1}, {1, 2}}); },
     "GPSTimeStamp", "11:5:0.5"},
    {"gps zero denominator", [](TiffBuilder& b, int, int g) { b.Rational(g, 7, {{11, 1}, {5, 0}, {1, 2}}); },
     "GPSTimeStamp", ""},
    {"gps altitude", [](TiffBuilder& b, int, int g) { b.Rational(g, 6, {{355, 10}}); }, "GPSAltitude", "35.5"},
    {"gps version", [](TiffBuilder& b, int, int g) { b.Byte(g, 0, {2, 3, 0, 0}); }, "GPSVersionID", "2.3.0.0"},
    {"gps table only in gps", [](TiffBuilder& b, int, int) { b.Ascii(0, 1, "N"); }, "GPSLatitudeRef", ""},
    {"main table not in gps", [](TiffBuilder& b, int, int g) { b.Ascii(g, 271, "Canon"); }, "Make", ""},
};
// clang-format on

class ExifEntryTest : public ExifTest, public ::testing::WithParamInterface<bool> {};

// Each case gets a block of its own. Several cases share a key, such as the four for Orientation,
// and in a common block the first one stored would hide the others.
TEST_P(ExifEntryTest, EntryTypesAndValueTexts) {
  for (const EntryCase& c : kEntryCases) {
    SCOPED_TRACE(c.Label);
    auto exif = ReadWith<TExif>(Camera(GetParam(), c.Fill));
    // The comparison covers the full length, so a lost or an added trailing zero fails. For a case
    // with an empty expectation, the key is the name under which the value would have shown up.
    EXPECT_EQ(exif->GetValue(c.Key), c.Expected);
    EXPECT_EQ(exif->BigEndian, GetParam() ? 1 : 0);
  }
}

// Runs the table once with false and once with true. The lambda gives the two runs readable name
// suffixes in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifEntryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

// With all cases in one block, tags repeat and some values hide others. Which one wins does not
// matter here, only that both byte orders end with the same keys and texts.
TEST_F(ExifTest, BothByteOrdersGiveTheSameValues) {
  auto fill = [](TiffBuilder& b, int e, int g) {
    for (const EntryCase& c : kEntryCases) c.Fill(b, e, g);
  };
  auto ii = ReadWith<TExif>(Camera(false, fill));
  auto mm = ReadWith<TExif>(Camera(true, fill));
  // Two empty readers would also compare equal, so a minimum number of stored values is required
  // first.
  EXPECT_GT(ii->Values.Count(), 20u);
  EXPECT_EQ(ii->Values.Items(), mm->Values.Items());
}

TEST_F(ExifTest, DateKeepsItsZeroAndStillParses) {
  auto exif = ReadWith<TExif>(Camera(false, [](TiffBuilder& b, int e, int) {
    b.Ascii(e, 36867, "2021:07:04 13:45:10");
  }));
  // Nineteen characters of date and time plus the zero byte that ends them.
  ASSERT_EQ(exif->GetValue("DateTimeOriginal").size(), 20u);
  EXPECT_EQ(exif->GetValueAsDateTime("DateTimeOriginal"), ParseMetaDateTime("2021:07:04 13:45:10"));
  // The comparison above would also hold if both sides came out as 0, so the date is checked to be
  // a real one too.
  EXPECT_NE(exif->GetValueAsDateTime("DateTimeOriginal"), 0);
}

// Both ways a fraction reaches a text are covered: a plain rational, 28/10 giving "2,8", and the
// seconds of a position, 2950/100 giving "29,5". The latitude has no reference entry, so no letter
// follows it.
TEST_F(ExifTest, UsesTheDecimalSeparatorItIsGiven) {
  SetExifDecimalSeparator(",");
  auto exif = ReadWith<TExif>(Camera(false, [](TiffBuilder& b, int e, int g) {
    b.Rational(e, 33437, {{28, 10}});
    b.Rational(g, 2, {{48, 1}, {51, 1}, {2950, 100}});
  }));
  EXPECT_EQ(exif->GetValue("FNumber"), "2,8");
  EXPECT_EQ(exif->GetValue("GPSLatitude"), "48 deg 51' 29,5\"");
}

TEST_F(ExifTest, ThumbnailDirectoryOnlyAddsMissingKeys) {
  TiffBuilder b(true);
  const int ifd1 = b.AddIfd();
  // Makes ifd1 the directory that follows IFD0 in the chain, which is where a thumbnail is
  // described. It is not reached through a pointer entry.
  b.Next(0, ifd1);
  b.Rational(0, 282, {{300, 1}});
  // Tag 282 repeats one that IFD0 has, so its 72 must not replace the 300. Tag 259 occurs only
  // here, so its value 6 is added and reads "JPEG".
  b.Rational(ifd1, 282, {{72, 1}}).Short(ifd1, 259, {6});
  auto exif = ReadWith<TExif>(b.Build());
  EXPECT_EQ(exif->GetValue("XResolution"), "300");
  EXPECT_EQ(exif->GetValue("Compression"), "JPEG");
}

// Two rules together decide the result: a sub-directory is read at the moment its pointer is met,
// and the first value stored under a key stays.
TEST_F(ExifTest, SubDirectoryIsReadWhereItsPointerStands) {
  // IFD0 holds DateTime after the pointer; the EXIF directory holds a DateTime too
  // (a foreign tag there) which, read first, wins.
  TiffBuilder b;
  const int exif = b.AddIfd();
  // The order of these calls is the order of the entries. Make stands before the pointer, so
  // "First" is stored before the EXIF directory offers "Second". DateTime stands after it, so the
  // 1999 date is already stored when the 2000 one comes up.
  b.Ascii(0, 271, "First").Pointer(0, 34665, exif).Ascii(0, 306, "2000:01:01 00:00:00");
  b.Ascii(exif, 306, "1999:12:31 23:59:59").Ascii(exif, 271, "Second");
  auto r = ReadWith<TExif>(b.Build());
  EXPECT_EQ(r->GetValue("Make"), "First\0"s);
  EXPECT_EQ(r->GetValue("DateTime"), "1999:12:31 23:59:59\0"s);
}

TEST_F(ExifTest, ForeignHeadersStoreNothing) {
  const std::string good = TiffBuilder().Ascii(0, 271, "Canon").Build();
  // Overwrites as many bytes as it is given and leaves the length alone, so only the patched
  // header field differs from the good block.
  auto patched = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Bytes 0 and 1 give the byte order, 2 and 3 the magic number, 4 to 7 the offset of IFD0. The
  // cases are two unknown byte order marks, the magic numbers 43 and 0, an IFD0 inside the header
  // at 4 and one past the end at 65535, a header cut after two bytes, and an empty block. The s
  // suffix keeps zero bytes that a plain literal would end at.
  for (const std::string& bytes : {patched(0, "XX"), patched(0, "IM"), patched(2, "\x2B\x00"s),
                                   patched(2, "\x00\x00"s), patched(4, "\x04\x00\x00\x00"s),
                                   patched(4, "\xFF\xFF\x00\x00"s), std::string("II"), std::string()}) {
    auto exif = test::ReadWithNoThrow<TExif>(bytes);  // a cut header throws; fine
    EXPECT_TRUE(exif->Values.Empty());
  }
  // The unpatched block is read in full, which shows that the empty results above come from the
  // patches and not from the block itself.
  EXPECT_EQ(ReadWith<TExif>(good)->GetValue("Make"), "Canon\0"s);
}

TEST_F(ExifTest, DirectoriesOfZeroOr255EntriesStoreNothing) {
  TiffBuilder b;
  b.Ascii(0, 271, "Canon");
  std::string block = b.Build();
  // A directory begins with its two-byte entry count. The one real entry is still intact behind
  // it, yet nothing is stored: such a count rejects the directory as a whole, unlike a directory
  // that is cut short, which keeps what was read before the cut.
  test::Put16(block, b.IfdOffset(0), 255, false);
  EXPECT_TRUE(ReadWith<TExif>(block)->Values.Empty());
  test::Put16(block, b.IfdOffset(0), 0, false);
  EXPECT_TRUE(ReadWith<TExif>(block)->Values.Empty());
}

// A reader that followed these links blindly would never return, so a failure here can show as a
// hang or a stack overflow and not as a failed check.
TEST_F(ExifTest, DirectoryLoopsEndAfterOneVisit) {
  // The EXIF pointer of IFD0 points at IFD0, the GPS pointer at itself... and IFD1 at
  // IFD0 again: each directory is read once.
  TiffBuilder b;
  const int gps = b.AddIfd();
  b.Ascii(0, 271, "Canon").Pointer(0, 34665, 0).Pointer(0, 34853, gps).Next(0, 0);
  // The pointer to itself comes before the reference entry. Finding "N" afterwards shows that a
  // directory already visited is skipped and that reading goes on with the next entry.
  b.Pointer(gps, 34853, gps).Ascii(gps, 1, "N");
  auto exif = ReadWith<TExif>(b.Build());
  EXPECT_EQ(exif->GetValue("Make"), "Canon\0"s);
  EXPECT_EQ(exif->GetValue("GPSLatitudeRef"), "N\0"s);
}

TEST_F(ExifTest, OffsetsAndCountsOutsideTheBlockSkipOnlyTheirEntry) {
  TiffBuilder b;
  // The EXIF pointer is written as a plain number, because Pointer can only aim at a directory of
  // the builder and this offset has to lie far outside the block. Make goes last, so it is found
  // only if each of the three bad entries before it is passed over alone.
  b.Ascii(0, 270, "A long description").Rational(0, 282, {{72, 1}}).Long(0, 34665, {0x7FFFFFF0})
      .Ascii(0, 271, "Canon");
  std::string block = b.Build();
  // Description: count of 4 GiB; XResolution: offset past the end.
  test::Put32(block, b.EntryOffset(0, 0) + 4, 0xFFFFFFFF, false);
  // An entry is tag (2 bytes), type (2), count (4) and value or offset (4), hence +4 for the count
  // and +8 for the offset. The rational needs 8 bytes, and 0xFFFFFFF8 + 8 is 0 in 32-bit
  // arithmetic, so a bounds check that adds in 32 bits would let this offset through.
  test::Put32(block, b.EntryOffset(0, 1) + 8, 0xFFFFFFF8, false);
  auto exif = ReadWith<TExif>(block);
  EXPECT_EQ(exif->GetValue("ImageDescription"), "");
  EXPECT_EQ(exif->GetValue("XResolution"), "");
  EXPECT_EQ(exif->GetValue("Make"), "Canon\0"s);
}

TEST_F(ExifTest, DirectoryCutShortEndsTheReadKeepingEarlierValues) {
  TiffBuilder b;
  // Three letters and a zero fill the four-byte value field exactly. No value lies behind the
  // directory, so the cut below cannot damage the first two.
  b.Ascii(0, 271, "Can").Ascii(0, 272, "X1").Ascii(0, 305, "Ed");  // values in the entries
  // Keeps 6 of the 12 bytes of the third entry, which ends the block in the middle of its count.
  std::string block = b.Build().substr(0, b.EntryOffset(0, 2) + 6);
  // The reader is created here, not by ReadWith, so that it can still be inspected after the read
  // has thrown.
  auto exif = std::make_unique<TExif>();
  TMemorySource source(block);
  TStream stream(source);
  EXPECT_THROW(exif->ReadFromStream(stream), EMetaFormat);
  EXPECT_EQ(exif->GetValue("Make"), "Can\0"s);
  EXPECT_EQ(exif->GetValue("Model"), "X1\0"s);
}

// "Canon" with its zero takes six bytes and does not fit the four-byte value field, so Make is
// reached through an offset. It is found only if offsets count from where the block starts, here
// 6, and not from the start of the stream.
TEST_F(ExifTest, BlockStartsAtTheStreamPosition) {
  const std::string block = TiffBuilder(true).Ascii(0, 271, "Canon").Build();
  TMemorySource source("Exif\0\0"s + block);
  TStream stream(source);
  stream.Seek(6);
  TExif exif;
  exif.ReadFromStream(stream);
  EXPECT_EQ(exif.BaseOffset, 6u);
  EXPECT_EQ(exif.GetValue("Make"), "Canon\0"s);
}

TEST_F(ExifTest, XmpAndIptcPacketsGoToChildReaders) {
  const std::string xmp = test::XmpPacket(test::XmpMeta("xmp:Rating='4'", "<dc:title>Tiff</dc:title>"));
  const std::string iptc = test::IptcBuilder().Dataset(2, 25, "alpha").Dataset(2, 25, "beta").Build();
  TiffBuilder b(true);
  // Tag 700 carries the XMP packet and 33723 the IPTC one. Undefined has one byte per value, so
  // the count is also the length; IptcPacketLengthCountsTypeSize covers the other case.
  b.Ascii(0, 271, "Canon").Undefined(0, 700, xmp).Undefined(0, 33723, iptc);
  auto exif = ReadWith<TExif>(b.Build());
  ASSERT_NE(exif->Children.FindChild<TXmp>(), nullptr);
  ASSERT_NE(exif->Children.FindChild<TIptc>(), nullptr);
  // A lookup on the EXIF reader also asks its children. The two keyword datasets come back as one
  // text joined with ", ".
  EXPECT_EQ(exif->GetValue("Rating"), "4");
  EXPECT_EQ(exif->GetValue("Title"), "Tiff");
  EXPECT_EQ(exif->GetValue("Keywords"), "alpha, beta");
  EXPECT_EQ(exif->Values.Find("Rating"), nullptr);  // not stored by the EXIF reader itself
}

TEST_F(ExifTest, IptcPacketLengthCountsTypeSize) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 90, "Paris").Build();  // 10 bytes
  // The dataset is a five-byte header and the five letters of "Paris". Two zeros bring it to 12
  // bytes, a whole number of LONGs, and the IPTC reader has to put up with them.
  std::string padded = iptc + std::string(2, '\0');
  TiffBuilder b;
  // Taking the count of 3 for a number of bytes would hand over less than the dataset's header,
  // and City would be missing.
  b.Raw(0, 33723, test::kTiffLong, 3, padded);  // 3 LONGs = 12 bytes
  auto exif = ReadWith<TExif>(b.Build());
  EXPECT_EQ(exif->GetValue("City"), "Paris");
}

// ---- whole-file readers ----

TEST_F(ExifTest, TiffValuesLiveInTheExifChild) {
  // The whole-file reader stores nothing itself for a plain TIFF. It hands the block to an EXIF
  // child, and its own GetValue finds the width there.
  auto tiff = ReadWith<TTiffMeta>(TiffBuilder().Short(0, 256, {4}).Ascii(0, 271, "Canon").Build());
  EXPECT_TRUE(tiff->Values.Empty());
  ASSERT_EQ(tiff->Children.Count(), 1u);
  EXPECT_EQ(tiff->Children[0].Priority, kPriorityExif);
  EXPECT_EQ(tiff->GetValue("ImageWidth"), "4");
}

TEST_F(ExifTest, Rw2MagicIsReadOnlyByTheRw2Reader) {
  // RW2 files have 85 where a TIFF has 42. The RW2 reader takes both numbers, while the general
  // TIFF reader stores no Make for 85.
  const std::string rw2 = TiffBuilder(false, 85).Ascii(0, 271, "Panasonic").Build();
  EXPECT_EQ(ReadWith<TRW2Meta>(rw2)->GetValue("Make"), "Panasonic\0"s);
  EXPECT_EQ(ReadWith<TTiffMeta>(rw2)->GetValue("Make"), "");
  const std::string tif = TiffBuilder(false, 42).Ascii(0, 271, "Canon").Build();
  EXPECT_EQ(ReadWith<TRW2Meta>(tif)->GetValue("Make"), "Canon\0"s);
}

TEST_F(ExifTest, TiffXmpIsAGrandchildThatLookupsDoNotReach) {
  // The registry is shared by all tests in the process. Without the reset, a key registered by an
  // earlier test could satisfy the last check.
  ResetMetaKeyRegistry();
  const std::string xmp = test::XmpPacket(test::XmpMeta("", "<photoshop:AuthorsPosition>Chief</photoshop:AuthorsPosition>"));
  auto tiff = ReadWith<TTiffMeta>(TiffBuilder().Ascii(0, 271, "Canon").Undefined(0, 700, xmp).Build());
  // The packet hangs under the EXIF child, two levels below the file, and a lookup goes down only
  // one. Asked directly, the EXIF child does find it.
  EXPECT_EQ(tiff->GetValue("AuthorsPosition"), "");
  EXPECT_EQ(tiff->Children[0].GetValue("AuthorsPosition"), "Chief");
  // The key is registered although lookups on the file do not reach its value.
  EXPECT_NE(FindMetaKey("authorsposition"), nullptr);
}

// A TIFF's IPTC block hangs under its EXIF reader, where lookups did not reach it: the
// photo's by-line gave no author. It feeds the file's reader as a JPEG's does.
TEST_F(ExifTest, TiffIptcIsFoundByTheFilesLookups) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 80, "Ann Example").Dataset(2, 5, "Pier").Build();
  auto tiff = ReadWith<TTiffMeta>(TiffBuilder().Ascii(0, 271, "Canon").Undefined(0, 33723, iptc).Build());
  // Unlike the XMP packet of a TIFF, the IPTC reader sits directly under the file's reader, within
  // the one level a lookup goes down.
  EXPECT_EQ(tiff->GetValue("By-line"), "Ann Example");
  EXPECT_EQ(tiff->GetValue("ObjectName"), "Pier");
  ASSERT_NE(tiff->Children.FindChild<TIptc>(), nullptr);
  EXPECT_EQ(tiff->Children.FindChild<TIptc>()->Priority, kPriorityIptc);
  // An EXIF block of another file keeps its IPTC packet under itself.
  auto exif = ReadWith<TExif>(TiffBuilder().Undefined(0, 33723, iptc).Build());
  EXPECT_EQ(exif->GetValue("By-line"), "Ann Example");
}

// Raw files keep a preview in IFD0 and their picture elsewhere: the file's size was the
// preview's (CR2 1536 x 1024 for 3456 x 2304, NEF 160 x 106, DNG 8 x 8, RW2 none).
TEST_F(ExifTest, RawFilesGiveThePicturesOwnSize) {
  const auto nef = [] {
    TiffBuilder b(true);
    const int preview = b.AddIfd();
    const int raw = b.AddIfd();
    // Tag 254 is 1 for a reduced image and 0 for a full one. IFD0 calls itself reduced here, so
    // its 160 x 106 must not pass for the picture's size.
    b.Long(0, 254, {1}).Short(0, 256, {160}).Short(0, 257, {106}).Ascii(0, 271, "NIKON CORPORATION");
    // One entry with two offsets, the preview first. A reader that took the first sub-directory
    // would find no size; the one whose tag 254 is 0 has to be picked.
    b.Pointers(0, 330, {preview, raw});
    b.Long(preview, 254, {1}).Long(preview, 513, {0});
    b.Long(raw, 254, {0}).Long(raw, 256, {3040}).Long(raw, 257, {2014});
    return b.Build();
  };
  const auto dng = [] {
    TiffBuilder b;
    const int raw = b.AddIfd();
    b.Long(0, 254, {1}).Short(0, 256, {8}).Short(0, 257, {8}).Pointer(0, 330, raw);
    b.Long(raw, 254, {0}).Long(raw, 256, {4000}).Long(raw, 257, {3000});
    return b.Build();
  };
  const auto cr2 = [] {
    TiffBuilder b;
    const int exif = b.AddIfd();
    // Puts eight bytes beginning with "CR" between the TIFF header and IFD0, as CR2 files have
    // them. IFD0 therefore does not start at offset 8.
    b.AfterHeader("CR\x02\0\0\0\0\0"s);
    b.Short(0, 256, {1536}).Short(0, 257, {1024}).Ascii(0, 271, "Canon").Pointer(0, 34665, exif);
    // This block has no tag 254 and no sub-image. The picture's size is only in the EXIF pixel
    // dimensions, 40962 for the width and 40963 for the height.
    b.Short(exif, 40962, {3456}).Short(exif, 40963, {2304});
    return b.Build();
  };
  const auto rw2 = [] {
    TiffBuilder b(false, 85);
    // Tags 4 to 7 are the top, left, bottom and right borders of the sensor. The width is 3004 - 4
    // = 3000 and the height 2008 - 8 = 2000.
    b.Short(0, 4, {8}).Short(0, 5, {4}).Short(0, 6, {2008}).Short(0, 7, {3004}).Ascii(0, 271, "Panasonic");
    return b.Build();
  };
  const auto tif = [] {
    TiffBuilder b;
    const int other = b.AddIfd();
    // IFD0 is itself the full image, so the larger sub-image must not replace its size. The file's
    // reader then stores no size of its own.
    b.Long(0, 254, {0}).Short(0, 256, {640}).Short(0, 257, {480}).Pointer(0, 330, other);
    b.Long(other, 254, {0}).Long(other, 256, {4000}).Long(other, 257, {3000});
    return b.Build();
  };
  const struct {
    const char* Label;
    std::string Bytes;
    // Chooses the reader, since a block with magic number 85 gives nothing in TTiffMeta.
    bool Rw2;
    const char* Width;
    const char* Height;
  } cases[] = {
      {"NEF: the full image among the sub-directories", nef(), false, "3040", "2014"},
      {"DNG", dng(), false, "4000", "3000"},
      {"CR2: its EXIF dimensions", cr2(), false, "3456", "2304"},
      {"RW2: its sensor borders", rw2(), true, "3000", "2000"},
      {"TIFF whose IFD0 is the full image", tif(), false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // The two ReadWith calls return different pointer types. Converting the first to the base type
    // gives both branches of the conditional a common type.
    std::unique_ptr<TTiffMeta> file =
        c.Rw2 ? std::unique_ptr<TTiffMeta>(ReadWith<TRW2Meta>(c.Bytes)) : ReadWith<TTiffMeta>(c.Bytes);
    // Asks the reader's own values and not its children, so a size found only in the EXIF block
    // does not count.
    EXPECT_EQ(file->Values.GetValue("ImageWidth"), c.Width);
    EXPECT_EQ(file->Values.GetValue("ImageHeight"), c.Height);
    // With no size of its own, the file's lookup falls through to IFD0 and gives 640 for the plain
    // TIFF, so the empty expectation would not hold there.
    if (*c.Width != 0) {
      EXPECT_EQ(file->GetValue("ImageWidth"), c.Width);  // before the preview's
    }
  }
  // The preview's size stays in the EXIF block.
  EXPECT_EQ(ReadWith<TTiffMeta>(nef())->Children.FindChild<TExif>()->GetValue("ImageWidth"), "160");
}

TEST_F(ExifTest, RawDirectoriesSurviveTruncationAndMutation) {
  TiffBuilder b(true);
  const int preview = b.AddIfd();
  const int raw = b.AddIfd();
  const int exif = b.AddIfd();
  b.AfterHeader("CR\x02\0\0\0\0\0"s);
  // The third offset points back at IFD0, so the search for the full image also meets a loop among
  // the sub-directories.
  b.Long(0, 254, {1}).Short(0, 256, {160}).Short(0, 257, {106}).Pointers(0, 330, {preview, raw, 0});
  b.Pointer(0, 34665, exif).Undefined(0, 33723, test::IptcBuilder().Dataset(2, 80, "Ann").Build());
  b.Long(preview, 254, {1}).Short(preview, 256, {640});
  b.Long(raw, 254, {0}).Long(raw, 256, {3040}).Long(raw, 257, {2014});
  b.Short(exif, 40962, {3456}).Short(exif, 40963, {2304});
  // All the sources of a size are in one block: sub-images, EXIF dimensions and the CR2 mark.
  // Damage to one can thus send the reader down the path of another. The sensor borders need a
  // second block because of their magic number.
  test::CheckReaderRobustness(b.Build(), [] { return std::make_unique<TTiffMeta>(); });
  TiffBuilder rw2(false, 85);
  rw2.Short(0, 4, {8}).Short(0, 5, {4}).Short(0, 6, {2008}).Short(0, 7, {3004});
  test::CheckReaderRobustness(rw2.Build(), [] { return std::make_unique<TRW2Meta>(); });
}

TEST_F(ExifTest, TiffFixtureMatchesExiftool) {
  auto tiff = ReadWith<TTiffMeta>(test::LoadFixture("camera.tif"));
  using test::TCompare;
  // Each row gives our key, the group and name exiftool uses for the same tag, and how the two
  // texts are compared. The names can differ: our ImageLength is exiftool's ImageHeight.
  test::ExpectMatchesExiftool(*tiff, "camera.tif",
                              {{"ImageWidth", "IFD0:ImageWidth", TCompare::Num},
                               {"ImageLength", "IFD0:ImageHeight", TCompare::Num},
                               {"Make", "IFD0:Make", TCompare::Print},
                               {"Model", "IFD0:Model", TCompare::Print},
                               {"Artist", "IFD0:Artist", TCompare::Print},
                               {"Software", "IFD0:Software", TCompare::Print},
                               {"Orientation", "IFD0:Orientation", TCompare::Print},
                               {"XResolution", "IFD0:XResolution", TCompare::Num},
                               {"ResolutionUnit", "IFD0:ResolutionUnit", TCompare::Print},
                               {"DateTime", "IFD0:ModifyDate", TCompare::Print},
                               {"DateTimeOriginal", "ExifIFD:DateTimeOriginal", TCompare::Print},
                               {"DateTimeDigitized", "ExifIFD:CreateDate", TCompare::Print},
                               {"FNumber", "ExifIFD:FNumber", TCompare::Num},
                               {"ExposureTime", "ExifIFD:ExposureTime", TCompare::Num},
                               {"PhotographicSensitivity", "ExifIFD:ISO", TCompare::Num},
                               {"ExposureBiasValue", "ExifIFD:ExposureCompensation", TCompare::Num},
                               {"ExposureProgram", "ExifIFD:ExposureProgram", TCompare::Print},
                               {"MeteringMode", "ExifIFD:MeteringMode", TCompare::Print},
                               {"Flash", "ExifIFD:Flash", TCompare::Print},
                               {"WhiteBalance", "ExifIFD:WhiteBalance", TCompare::Print},
                               {"ColorSpace", "ExifIFD:ColorSpace", TCompare::Print},
                               {"FocalLength", "ExifIFD:FocalLength", TCompare::Num},
                               {"LensModel", "ExifIFD:LensModel", TCompare::Print},
                               {"SubSecTimeOriginal", "ExifIFD:SubSecTimeOriginal", TCompare::Print},
                               {"PixelXDimension", "ExifIFD:ExifImageWidth", TCompare::Num},
                               {"ExifVersion", "ExifIFD:ExifVersion", TCompare::Print},
                               {"GPSLatitude", "GPS:GPSLatitude", TCompare::Dms},
                               {"GPSLongitude", "GPS:GPSLongitude", TCompare::Dms},
                               {"GPSLatitudeRef", "GPS:GPSLatitudeRef", TCompare::Num},
                               {"GPSAltitude", "GPS:GPSAltitude", TCompare::Num},
                               {"GPSTimeStamp", "GPS:GPSTimeStamp", TCompare::Print},
                               {"GPSDateStamp", "GPS:GPSDateStamp", TCompare::Print}});
  EXPECT_EQ(tiff->GetValue("Compression"), "uncompressed");
  // The XMP packet of tag 700 is read one level further down.
  const TMetaData& exif = tiff->Children[0];
  EXPECT_EQ(tiff->GetValue("Title"), "");
  test::ExpectMatchesExiftool(exif, "camera.tif", {{"Title", "XMP-dc:Title", TCompare::Print}});
}

// ---- robustness ----

// 40 text entries, each announcing the same 60,000 bytes: a 62 KB block that would
// store 2.4 MB without a value budget.
std::string SharedTextBlock() {
  // The tags are all different, because a key that is already stored keeps its first value and a
  // repeat would add nothing to the total.
  constexpr uint16_t kTags[] = {270,   271,   272,   305,   306,   315,   33432, 34852, 36867, 36868,
                                36880, 36881, 36882, 37510, 37520, 37521, 37522, 40964, 42016, 42032,
                                42033, 42035, 42036, 42037, 42038, 42039, 42040, 42041, 42042, 42043,
                                42044, 33434, 33437, 34855, 34865, 34866, 34867, 37377, 37378, 37379};
  constexpr uint32_t kTextBytes = 60000;
  test::ByteWriter w(false);
  // Header 8, entry count 2, forty entries of 12 bytes and the link to the next directory 4: the
  // text starts at 494.
  const uint32_t textAt = 8 + 2 + 12 * uint32_t{std::size(kTags)} + 4;
  w.Bytes("II").U16(42).U32(8).U16(static_cast<uint16_t>(std::size(kTags)));
  // Type 2 is text. All entries carry the same count and offset, so a few hundred bytes of
  // directory announce the one text forty times.
  for (uint16_t tag : kTags) w.U16(tag).U16(2).U32(kTextBytes).U32(textAt);
  // The zero ends the directory chain. No zero byte follows the text, so a value read from it is
  // exactly 60,000 letters.
  w.U32(0).Bytes(std::string(kTextBytes, 'm'));
  return w.Take();
}

// Adds up the reader's own values with the cost function of the budget itself, so the sum can be
// compared with Limit(). Values held by child readers are not included.
uint64_t StoredCost(const TMetaData& reader) {
  uint64_t cost = 0;
  for (const auto& [key, value] : reader.Values.Items()) cost += TValueBudget::Cost(key.size(), value.size());
  return cost;
}

TEST_F(ExifTest, EntriesSharingOneLongTextStayWithinTheBlocksBudget) {
  const std::string block = SharedTextBlock();
  auto tiff = ReadWith<TTiffMeta>(block);
  const TExif* exif = tiff->Children.FindChild<TExif>();
  ASSERT_NE(exif, nullptr);
  EXPECT_LE(StoredCost(*exif), TValueBudget(block.size()).Limit());
  // ImageDescription is tag 270, the first entry. A budget so tight that it refused even one long
  // text would fail here.
  EXPECT_EQ(tiff->GetValue("ImageDescription"), std::string(60000, 'm'));  // the first still fits

  // The same block inside a JPEG of 1.3 MB (whose own budget would hold it all) is
  // bounded by its own size.
  test::JpegBuilder jpeg;
  // A JPEG segment holds at most 65,533 bytes of content, so the padding is spread over twenty
  // comments: 20 x 65,000 = 1,300,000 bytes.
  for (int i = 0; i < 20; ++i) jpeg.Comment(std::string(65000, 'c'));
  auto big = ReadWith<TJpegMeta>(jpeg.Exif(block).ScanAndEnd().Build());
  const TExif* embedded = big->Children.FindChild<TExif>();
  ASSERT_NE(embedded, nullptr);
  // The limit is worked out from the size of the EXIF block, not of the JPEG. A reader that passed
  // the file's budget down would store far more than this allows.
  EXPECT_LE(StoredCost(*embedded), TValueBudget(block.size()).Limit());
  EXPECT_EQ(big->GetValue("ImageDescription"), std::string(60000, 'm'));
}

TEST_F(ExifTest, BuiltBlocksSurviveTruncationAndMutation) {
  auto all = [](TiffBuilder& b, int e, int g) {
    // The embedded packets are added to the table's entries so that damage also reaches the XMP
    // and IPTC readers through the EXIF one.
    for (const EntryCase& c : kEntryCases) c.Fill(b, e, g);
    b.Undefined(0, 700, test::XmpPacket(test::XmpMeta("", "<dc:title>T</dc:title>")));
    b.Undefined(0, 33723, test::IptcBuilder().Dataset(2, 25, "k").Build());
  };
  for (bool big : {false, true}) {
    test::CheckReaderRobustness(Camera(big, all), [] { return std::make_unique<TExif>(); });
  }
}

TEST_F(ExifTest, TiffFixtureSurvivesTruncationAndMutation) {
  // Uses the whole-file reader on a complete file, where the built blocks above go straight to
  // TExif.
  test::CheckReaderRobustness(test::LoadFixture("camera.tif"), [] { return std::make_unique<TTiffMeta>(); });
}

}  // namespace
}  // namespace vant
