// TJpegMeta and TJFIF: the marker walk, frame values, the application segments handed
// to child readers, the IPTC trailer, and files that end or break inside the walk.

#include "metadata/JpegMeta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/Jfif.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"
#include "platform/Digest.h"

namespace vant {
namespace {

using test::JpegBuilder;
using test::ReadWith;
using test::TiffBuilder;
using namespace std::string_literals;

// The separator is set through a free function, not on a reader, so it outlives the reader that
// used it. Setting the dot before each test keeps decimal texts from depending on what ran
// earlier.
class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override { SetExifDecimalSeparator("."); }
};

// Builds the bare TIFF block: directory 0 holds Make (tag 271), XResolution (282) as xres/1 and
// the pointer (34665) to a second directory with DateTimeOriginal (36867). The "Exif" identifier
// is not part of it, which lets a test put the same block behind another identifier. Its texts end
// in a zero that the reader keeps, so tests expect "Canon\0"s, six characters; a plain "Canon"
// would not match.
std::string ExifBlock(std::string_view make, uint32_t xres = 300) {
  TiffBuilder b(true);
  const int exif = b.AddIfd();
  b.Ascii(0, 271, make).Rational(0, 282, {{xres, 1}}).Pointer(0, 34665, exif);
  b.Ascii(exif, 36867, "2021:07:04 13:45:10");
  return b.Build();
}

// The result is a complete resource, so it can stand alone as the payload for Photoshop() or be
// joined to other resources to form a list.
std::string IptcResource(std::string_view datasets) {
  return test::PhotoshopResource(test::kIptcResourceId, datasets);
}

// C4, C8 and CC are absent from the table because they lie in the same range without starting a
// frame: C4 carries Huffman tables, CC arithmetic conditioning, and C8 is reserved.
TEST_F(JpegTest, FrameValuesByStartOfFrameMarker) {
  const struct {
    uint8_t Marker;
    // Compared letter by letter, so the capital D in the C7 row counts. The fixture tests hold the
    // same key against exiftool's File:EncodingProcess, so a change of wording here has to agree
    // with that too.
    const char* Process;
  } cases[] = {
      {0xC0, "Baseline DCT, Huffman coding"},
      {0xC1, "Extended sequential DCT, Huffman coding"},
      {0xC2, "Progressive DCT, Huffman coding"},
      {0xC3, "Lossless, Huffman coding"},
      {0xC5, "Sequential DCT, differential Huffman coding"},
      {0xC6, "Progressive DCT, differential Huffman coding"},
      {0xC7, "Lossless, Differential Huffman coding"},
      {0xC9, "Extended sequential DCT, arithmetic coding"},
      {0xCA, "Progressive DCT, arithmetic coding"},
      {0xCB, "Lossless, arithmetic coding"},
      {0xCD, "Sequential DCT, differential arithmetic coding"},
      {0xCE, "Progressive DCT, differential arithmetic coding"},
      {0xCF, "Lossless, differential arithmetic coding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Marker);
    // 640, 480, 3 and 12 all differ, so two swapped fields would show; the frame header itself
    // stores the height before the width. The quantization tables in front make the walk step over
    // a segment before it meets the frame.
    auto jpeg = ReadWith<TJpegMeta>(JpegBuilder().Dqt().Sof(c.Marker, 640, 480, 3, 12).Dht().ScanAndEnd().Build());
    // Asks the reader's own dictionary. GetValue on the reader would search its children as well
    // and could hide a value stored in the wrong place.
    EXPECT_EQ(jpeg->Values.GetValue("ImageWidth"), "640");
    EXPECT_EQ(jpeg->Values.GetValue("ImageHeight"), "480");
    EXPECT_EQ(jpeg->Values.GetValue("EncodingProcess"), c.Process);
    EXPECT_EQ(jpeg->Values.GetValue("BitsPerSample"), "12");
    EXPECT_EQ(jpeg->Values.GetValue("ColorComponents"), "3");
  }
}

// The CC segment carries six bytes that would pass for a frame header: precision 1, height 0x0203
// = 515, width 0x0405 = 1029, 6 components. As the first value of a key stays, a reader that took
// it for a frame would answer 1029 below.
TEST_F(JpegTest, TablesInTheFrameGroupAreNotFrames) {
  // DHT (C4) before the frame, and a frame of 0 x 0, which is stored as it is.
  auto jpeg = ReadWith<TJpegMeta>(
      JpegBuilder().Dht().Segment(0xCC, "\x01\x02\x03\x04\x05\x06"s).Sof(0xC0, 0, 0, 1).ScanAndEnd().Build());
  // AddIntValue drops zeros, so a frame size of 0 only survives when it is stored as text.
  EXPECT_EQ(jpeg->GetValue("ImageWidth"), "0");
  EXPECT_EQ(jpeg->GetValue("ImageHeight"), "0");
  EXPECT_EQ(jpeg->GetValue("ColorComponents"), "1");
  // A second frame (the MPO's next image never comes this far) does not replace it.
  auto two = ReadWith<TJpegMeta>(JpegBuilder().Sof(0xC0, 10, 20).Sof(0xC2, 30, 40).ScanAndEnd().Build());
  // The second frame is well formed and would give 30; the 10 stays because it was stored first.
  EXPECT_EQ(two->GetValue("ImageWidth"), "10");
}

// Each row is one JFIF header. The minor version is printed with two digits, so 1 and 1 give
// "1.01" while 2 and 10 give "2.10". A major version of 0, a density of 0, a thumbnail side of 0
// and a unit above 2 leave their key out, while unit 0 is a real value, "None".
TEST_F(JpegTest, JfifHeaderValues) {
  const struct {
    uint8_t Major, Minor, Unit;
    uint16_t X, Y;
    uint8_t Tw, Th;
    std::vector<std::pair<const char*, const char*>> Expected;  // value "" = absent
  } cases[] = {
      {1, 1, 1, 72, 72, 0, 0,
       {{"JFIFVersion", "1.01"}, {"ResolutionUnit", "inches"}, {"XResolution", "72"}, {"YResolution", "72"},
        {"ThumbnailWidth", ""}, {"ThumbnailHeight", ""}}},
      {1, 2, 2, 100, 50, 2, 3,
       {{"JFIFVersion", "1.02"}, {"ResolutionUnit", "cm"}, {"ThumbnailWidth", "2"}, {"ThumbnailHeight", "3"}}},
      {0, 5, 0, 0, 0, 0, 0, {{"JFIFVersion", ""}, {"ResolutionUnit", "None"}, {"XResolution", ""}}},
      {2, 10, 3, 1, 1, 0, 0, {{"JFIFVersion", "2.10"}, {"ResolutionUnit", ""}}},
  };
  for (const auto& c : cases) {
    auto jpeg = ReadWith<TJpegMeta>(JpegBuilder().Jfif(c.Major, c.Minor, c.Unit, c.X, c.Y, c.Tw, c.Th).ScanAndEnd().Build());
    // Stops the test when the child is missing, since the next line dereferences it.
    ASSERT_NE(jpeg->Children.FindChild<TJFIF>(), nullptr);
    EXPECT_EQ(jpeg->Children.FindChild<TJFIF>()->Priority, kPriorityJfif);
    // The keys are asked of the JPEG reader, which finds them in its JFIF child; an absent key
    // answers with an empty string, which is why "" can stand for absence in the table.
    for (const auto& [key, value] : c.Expected) EXPECT_EQ(jpeg->GetValue(key), value) << key;
  }
}

// Both blocks carry XResolution. Children are searched in ascending priority, and the JFIF child
// comes before the EXIF child, so the file answers 96 although EXIF says 300. The 300 is not lost:
// it can still be read from the EXIF child itself.
TEST_F(JpegTest, JfifDensityAnswersBeforeExifResolution) {
  auto jpeg = ReadWith<TJpegMeta>(JpegBuilder().Jfif(1, 1, 1, 96, 96).Exif(ExifBlock("Canon", 300)).ScanAndEnd().Build());
  EXPECT_EQ(jpeg->GetValue("XResolution"), "96");
  EXPECT_EQ(jpeg->Children.FindChild<TExif>()->GetValue("XResolution"), "300");
  EXPECT_EQ(jpeg->GetValue("Make"), "Canon\0"s);
}

// Five application segments arrive but only four kinds, so four children are expected. The second
// EXIF block goes into the child that the first one made, where Make is already taken and "Second"
// is dropped.
TEST_F(JpegTest, ApplicationSegmentsFeedOneChildPerKind) {
  const std::string xmp = test::XmpPacket(test::XmpMeta("xmp:Rating='5'", "<dc:title>Dusk</dc:title>"));
  const std::string iptc = test::IptcBuilder().Dataset(2, 25, "alpha").Dataset(2, 25, "beta").Build();
  auto jpeg = ReadWith<TJpegMeta>(JpegBuilder()
                                      .Jfif(1, 1, 1, 72, 72)
                                      .Exif(ExifBlock("First"))
                                      .Xmp(xmp)
                                      .Photoshop(IptcResource(iptc))
                                      .App(1, test::kExifId, ExifBlock("Second"))
                                      .Sof(0xC0, 16, 8)
                                      .ScanAndEnd()
                                      .Build());
  ASSERT_EQ(jpeg->Children.Count(), 4u);
  EXPECT_EQ(jpeg->GetValue("Make"), "First\0"s);  // two EXIF segments feed one child
  EXPECT_EQ(jpeg->GetValue("Title"), "Dusk");
  EXPECT_EQ(jpeg->GetValue("Rating"), "5");
  // Keywords may repeat in IPTC: the two 2:25 datasets are joined with a comma and a blank instead
  // of the second being dropped as a duplicate.
  EXPECT_EQ(jpeg->GetValue("Keywords"), "alpha, beta");
  EXPECT_EQ(jpeg->GetValue("DateTimeOriginal"), "2021:07:04 13:45:10\0"s);
  // The segments stand in the file in another order than the children must have. Equal priorities
  // are allowed, hence the comparison with "greater or equal".
  int last = 0;
  for (const auto& child : jpeg->Children) {
    EXPECT_GE(child->Priority, last);
    last = child->Priority;
  }
}

TEST_F(JpegTest, IdentifierAloneDecides) {
  // EXIF in APP5 is read; "EXIF" and "Exif" without its zero are not.
  auto any = ReadWith<TJpegMeta>(JpegBuilder().App(5, test::kExifId, ExifBlock("Canon")).ScanAndEnd().Build());
  EXPECT_EQ(any->GetValue("Make"), "Canon\0"s);
  auto upper = ReadWith<TJpegMeta>(JpegBuilder().App(1, "EXIF\0\0"s, ExifBlock("Canon")).ScanAndEnd().Build());
  // A count of zero also rules out an empty child: a segment with an unknown identifier must not
  // create a reader at all.
  EXPECT_EQ(upper->Children.Count(), 0u);
  // The block follows "Exif" directly, so the first letter of the TIFF header's byte order mark
  // stands where the identifier's zero is expected.
  auto noZero = ReadWith<TJpegMeta>(JpegBuilder().App(1, "Exif", ExifBlock("Canon")).ScanAndEnd().Build());
  EXPECT_EQ(noZero->Children.Count(), 0u);
}

TEST_F(JpegTest, IptcIsFoundWhereverItStandsAmongThePhotoshopResources) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 90, "Paris").Build();
  // A resource with a name: Pascal text padded to an even length.
  const std::string named = "8BIM\x04\x0B\x03url\0\0\0\x03" "abc\0"s;
  // In the named resource the length byte and "url" fill four bytes, so the name needs no padding,
  // while the three data bytes "abc" need one zero to reach an even length. Its literal is split
  // because \x03abc would be read as a single hexadecimal escape. The rows differ in what must be
  // stepped over before the IPTC data is reached; one wrong pad byte would put the search off the
  // next "8BIM".
  const struct {
    const char* label;
    std::string resources;
  } cases[] = {
      {"first", IptcResource(iptc)},
      {"after resolution info (as editors write it)", test::PhotoshopResource(0x03ED, std::string(16, '\1')) + IptcResource(iptc)},
      {"after an odd-sized thumbnail and a named resource", test::PhotoshopResource(1036, "thumb") + named + IptcResource(iptc)},
      {"bare datasets without a resource", iptc},
  };
  for (const auto& c : cases) {
    auto jpeg = ReadWith<TJpegMeta>(JpegBuilder().Photoshop(c.resources).ScanAndEnd().Build());
    EXPECT_EQ(jpeg->GetValue("City"), "Paris") << c.label;
  }
  // No IPTC resource: no IPTC values, and a broken list ends quietly.
  auto none = ReadWith<TJpegMeta>(JpegBuilder().Photoshop(test::PhotoshopResource(1036, "thumb")).ScanAndEnd().Build());
  // The only resource is a thumbnail; its bytes must not be taken for bare datasets.
  EXPECT_EQ(none->GetValue("City"), "");
}

TEST_F(JpegTest, ExtendedXmpSegmentsAssembleInAnyOrder) {
  // The packet is split in three, and each piece states the digest of the whole packet, the full
  // length n and its own offset. The middle piece comes first, then the end, then the beginning,
  // so the offsets and not the order of arrival must place them.
  const std::string packet = test::XmpMeta("", "<dc:description>" + std::string(300, 'x') + "</dc:description>");
  const std::string guid = Md5Hex(packet);
  const uint32_t n = static_cast<uint32_t>(packet.size());
  // Integer division leaves the remainder to the last piece: with n = 400, a is 133 and b is 266,
  // which gives pieces of 133, 133 and 134 bytes without gap or overlap.
  const uint32_t a = n / 3, b = 2 * n / 3;
  auto jpeg = ReadWith<TJpegMeta>(JpegBuilder()
                                      .XmpExtended(guid, n, a, packet.substr(a, b - a))
                                      .XmpExtended(guid, n, b, packet.substr(b))
                                      .XmpExtended(guid, n, 0, packet.substr(0, a))
                                      .ScanAndEnd()
                                      .Build());
  EXPECT_EQ(jpeg->GetValue("Description"), std::string(300, 'x'));
  // The extended packet has a reader of its own with its own priority, apart from the main XMP
  // packet.
  EXPECT_EQ(jpeg->Children.FindChild<TXmpExtended>()->Priority, kPriorityXmpExtended);
}

TEST_F(JpegTest, ExtendedXmpLongerThanItsFileIsRefused) {
  // A 1 KB file that announces a 32 MB packet: nothing is allocated for it.
  const std::string guid(32, 'a');
  // The announced length is the permitted maximum itself, so what speaks against it here is the
  // size of the file, which holds only 900 bytes of the packet.
  auto jpeg = ReadWith<TJpegMeta>(
      JpegBuilder().XmpExtended(guid, kMaxExtendedXmpBytes, 0, std::string(900, 'x')).ScanAndEnd().Build());
  const TXmpExtended* ext = jpeg->Children.FindChild<TXmpExtended>();
  // The child exists even though its packet was refused, so the test can ask it how much memory it
  // holds.
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->HeldBytes(), 0u);
}

TEST_F(JpegTest, IncompleteExtendedXmpIsFreedWhenTheFileEnds) {
  const std::string packet = test::XmpMeta("", "<dc:description>" + std::string(3000, 'x') + "</dc:description>");
  const uint32_t n = static_cast<uint32_t>(packet.size());
  // Two of three chunks: the item keeps the reader, but not the half-built packet.
  auto jpeg = ReadWith<TJpegMeta>(JpegBuilder()
                                      .XmpExtended(Md5Hex(packet), n, 0, packet.substr(0, n / 3))
                                      .XmpExtended(Md5Hex(packet), n, 2 * n / 3, packet.substr(2 * n / 3))
                                      .ScanAndEnd()
                                      .Build());
  const TXmpExtended* ext = jpeg->Children.FindChild<TXmpExtended>();
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->HeldBytes(), 0u);
  // Nothing may be read out of an incomplete packet, not even the parts that did arrive.
  EXPECT_TRUE(ext->Values.Empty());
}

// Both files carry an EXIF segment behind the point where the walk must stop, so a walk that went
// on would show itself in Make or in the number of children.
TEST_F(JpegTest, WalkEndsAtScanEndOrFillBytes) {
  // After the scan nothing is read, not even a later EXIF segment.
  auto scan = ReadWith<TJpegMeta>(JpegBuilder().Sof(0xC0, 1, 1).ScanAndEnd().Exif(ExifBlock("Late")).Build());
  EXPECT_EQ(scan->GetValue("Make"), "");
  // Fill bytes FF FF are an unknown marker: the walk ends without an error.
  auto fill = ReadWith<TJpegMeta>(JpegBuilder().Sof(0xC0, 1, 1).Raw("\xFF\xFF\xFF\xC0"s).Exif(ExifBlock("X")).Build());
  EXPECT_EQ(fill->GetValue("ImageWidth"), "1");
  EXPECT_EQ(fill->Children.Count(), 0u);
}

TEST_F(JpegTest, InvalidMarkerThrowsKeepingWhatWasRead) {
  // The reader is built by hand here because it must outlive the exception: the values are checked
  // on the same object after the throw. The two raw bytes stand where a marker is due, and the
  // first of them is not FF.
  TMemorySource source(JpegBuilder().Exif(ExifBlock("Canon")).Sof(0xC0, 4, 3).Raw("\x00\x11"s).Build());
  TStream stream(source);
  TJpegMeta jpeg;
  try {
    jpeg.ReadFromStream(stream);
    // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
    FAIL() << "no exception";
  } catch (const EMetaFormat& e) {
    EXPECT_STREQ(e.what(), "Invalid marker");
  }
  // Make comes from the EXIF child, ImageWidth from the reader's own values: both levels keep what
  // they had stored before the damage.
  EXPECT_EQ(jpeg.GetValue("Make"), "Canon\0"s);
  EXPECT_EQ(jpeg.GetValue("ImageWidth"), "4");
}

TEST_F(JpegTest, BrokenStartsAndLengths) {
  // A file that does not begin with FF D8 is not taken for a JPEG: the reader returns without
  // values and without an exception. The empty file is treated the same way, unlike damage that
  // comes after a proper start.
  EXPECT_TRUE(ReadWith<TJpegMeta>("\xFF\xD9\xFF\xD8"s)->Values.Empty());
  EXPECT_TRUE(ReadWith<TJpegMeta>("")->Values.Empty());
  // A segment length below 2 cannot be walked.
  EXPECT_THROW(ReadWith<TJpegMeta>("\xFF\xD8\xFF\xE1\x00\x01xxxx"s), EMetaFormat);
  // A file ending inside a segment header.
  EXPECT_THROW(ReadWith<TJpegMeta>("\xFF\xD8\xFF\xE1\x00"s), EMetaFormat);
  // An empty application segment is passed over.
  auto empty = ReadWith<TJpegMeta>(JpegBuilder().Segment(0xE1, "").Sof(0xC0, 5, 6).ScanAndEnd().Build());
  // The empty segment has the length 2, the smallest valid one, and no room for an identifier; the
  // walk must still reach the frame after it.
  EXPECT_EQ(empty->GetValue("ImageWidth"), "5");
}

// The trailer lies behind the end of the image, where the segment walk does not go. It serves as a
// fallback: a single child, here EXIF, is enough to leave it unread, even though that child has no
// City.
TEST_F(JpegTest, IptcTrailerIsReadOnlyWithoutChildReaders) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 90, "Paris").Dataset(2, 25, "alpha").Build();
  const std::string trailer = test::IptcTrailerData(iptc);
  auto bare = ReadWith<TJpegMeta>(JpegBuilder().Sof(0xC0, 2, 2).ScanAndEnd().AxsTrailer(trailer).Build());
  EXPECT_EQ(bare->GetValue("City"), "Paris");
  EXPECT_EQ(bare->GetValue("Keywords"), "alpha");
  auto withExif =
      ReadWith<TJpegMeta>(JpegBuilder().Exif(ExifBlock("Canon")).ScanAndEnd().AxsTrailer(trailer).Build());
  EXPECT_EQ(withExif->GetValue("City"), "");
  // The same datasets behind another four-letter tag, so the tag and not the content decides.
  auto notIptc = ReadWith<TJpegMeta>(JpegBuilder().ScanAndEnd().AxsTrailer("ABCD" + std::string(8, '\0') + iptc).Build());
  EXPECT_EQ(notIptc->GetValue("City"), "");
  // An offset that points past the trailer's own end reads nothing.
  std::string bad = JpegBuilder().ScanAndEnd().AxsTrailer(trailer).Build();
  // The offset is the big-endian number that starts eight bytes before the end of the file. Nearly
  // 4 GiB is far more than the file holds, and the reader must give up without an exception.
  test::Put32(bad, bad.size() - 8, 0xFFFFFFF0, true);
  EXPECT_EQ(ReadWith<TJpegMeta>(bad)->GetValue("City"), "");
}

TEST_F(JpegTest, KeysAreRegisteredForTheReadersKinds) {
  // The registry is shared by all readers in the process; without the reset the names could stem
  // from an earlier test.
  ResetMetaKeyRegistry();
  TMemorySource source(JpegBuilder().Exif(ExifBlock("Canon")).Sof(0xC0, 1, 1).ScanAndEnd().Build());
  TStream stream(source);
  TJpegMeta jpeg;
  // The kinds have to be set before reading, because a key is registered with the reader's kinds
  // at the moment its value is stored.
  jpeg.SetFileTypes({TMetaFileType::mftImage});
  jpeg.ReadFromStream(stream);
  const auto names = GetKeyNamesForType(TMetaFileType::mftImage);
  // DateTimeOriginal is stored by the EXIF child and EncodingProcess by the JPEG reader, so the
  // pair shows that the kinds reach the children too.
  EXPECT_NE(std::find(names.begin(), names.end(), "DateTimeOriginal"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "EncodingProcess"), names.end());
}

// ---- fixtures written by exiftool ----

using test::TCompare;

// Each row pairs a key of the reader with exiftool's group and tag, and names the way the two are
// compared. Some names differ on purpose: exiftool calls DateTime ModifyDate, DateTimeDigitized
// CreateDate and PhotographicSensitivity ISO. XResolution is held against the JFIF group because
// the JFIF child answers before the EXIF child.
const std::vector<test::TCrossCheck> kCameraRows = {
    {"ImageWidth", "File:ImageWidth", TCompare::Num},
    {"ImageHeight", "File:ImageHeight", TCompare::Num},
    {"EncodingProcess", "File:EncodingProcess", TCompare::Print},
    {"BitsPerSample", "File:BitsPerSample", TCompare::Num},
    {"ColorComponents", "File:ColorComponents", TCompare::Num},
    {"JFIFVersion", "JFIF:JFIFVersion", TCompare::Print},
    {"XResolution", "JFIF:XResolution", TCompare::Num},
    {"ResolutionUnit", "JFIF:ResolutionUnit", TCompare::Print},
    {"Make", "IFD0:Make", TCompare::Print},
    {"Model", "IFD0:Model", TCompare::Print},
    {"Artist", "IFD0:Artist", TCompare::Print},
    {"Orientation", "IFD0:Orientation", TCompare::Print},
    {"YCbCrPositioning", "IFD0:YCbCrPositioning", TCompare::Print},
    {"DateTime", "IFD0:ModifyDate", TCompare::Print},
    {"DateTimeOriginal", "ExifIFD:DateTimeOriginal", TCompare::Print},
    {"DateTimeDigitized", "ExifIFD:CreateDate", TCompare::Print},
    {"FNumber", "ExifIFD:FNumber", TCompare::Num},
    {"ExposureTime", "ExifIFD:ExposureTime", TCompare::Num},
    {"PhotographicSensitivity", "ExifIFD:ISO", TCompare::Num},
    {"ExposureBiasValue", "ExifIFD:ExposureCompensation", TCompare::Num},
    {"Flash", "ExifIFD:Flash", TCompare::Print},
    {"MeteringMode", "ExifIFD:MeteringMode", TCompare::Print},
    {"ColorSpace", "ExifIFD:ColorSpace", TCompare::Print},
    {"LensModel", "ExifIFD:LensModel", TCompare::Print},
    {"GPSLatitude", "GPS:GPSLatitude", TCompare::Dms},
    {"GPSLongitude", "GPS:GPSLongitude", TCompare::Dms},
    {"GPSTimeStamp", "GPS:GPSTimeStamp", TCompare::Print},
};

// One table serves both files, so a value that depends on the byte order would fail in one of
// them.
TEST_F(JpegTest, ExifFixturesInBothByteOrdersMatchExiftool) {
  for (const char* name : {"exif-mm.jpg", "exif-ii.jpg"}) {
    auto jpeg = ReadWith<TJpegMeta>(test::LoadFixture(name));
    test::ExpectMatchesExiftool(*jpeg, name, kCameraRows);
  }
  // Compression is stored only by the thumbnail's directory.
  auto mm = ReadWith<TJpegMeta>(test::LoadFixture("exif-mm.jpg"));
  EXPECT_EQ(mm->GetValue("Compression"), "JPEG");
  EXPECT_EQ(mm->Children.FindChild<TExif>()->BigEndian, 1);
  EXPECT_EQ(ReadWith<TJpegMeta>(test::LoadFixture("exif-ii.jpg"))->Children.FindChild<TExif>()->BigEndian, 0);
}

TEST_F(JpegTest, LoadFromFileReadsThroughTheFileSource) {
  TJpegMeta jpeg;
  jpeg.LoadFromFile(test::FixturePath("exif-ii.jpg"));
  // The stored text may end in a zero; the date reading stops there. The expected side is a valid
  // date and not 0, so two failed parses cannot pass as equal.
  EXPECT_EQ(jpeg.GetValueAsDateTime("DateTimeOriginal"), ParseMetaDateTime("2021:07:04 13:45:10"));
  EXPECT_EQ(jpeg.GetValue("ImageWidth"), "16");
  TJpegMeta missing;
  // A file that cannot be opened raises EFileError, which is distinct from the EMetaFormat of a
  // damaged one.
  EXPECT_THROW(missing.LoadFromFile(test::FixturePath("no-such-file.jpg")), EFileError);
}

TEST_F(JpegTest, XmpFixtureMatchesExiftool) {
  auto jpeg = ReadWith<TJpegMeta>(test::LoadFixture("xmp.jpg"));
  // EncodingProcess comes from the frame and the other rows from the XMP child. Keys lose their
  // namespace prefix, so photoshop:City answers to City, the same key that IPTC uses.
  test::ExpectMatchesExiftool(*jpeg, "xmp.jpg",
                              {{"EncodingProcess", "File:EncodingProcess", TCompare::Print},
                               {"Subject", "XMP-dc:Subject", TCompare::Print},
                               {"Title", "XMP-dc:Title", TCompare::Print},
                               {"Creator", "XMP-dc:Creator", TCompare::Print},
                               {"Rating", "XMP-xmp:Rating", TCompare::Num},
                               {"CreatorTool", "XMP-xmp:CreatorTool", TCompare::Print},
                               {"City", "XMP-photoshop:City", TCompare::Print},
                               {"Orientation", "XMP-tiff:Orientation", TCompare::Print},
                               {"DateTimeOriginal", "XMP-exif:DateTimeOriginal", TCompare::Date}});
}

TEST_F(JpegTest, IptcFixtureMatchesExiftool) {
  auto jpeg = ReadWith<TJpegMeta>(test::LoadFixture("iptc.jpg"));
  test::ExpectMatchesExiftool(*jpeg, "iptc.jpg",
                              {{"Keywords", "IPTC:Keywords", TCompare::Print},
                               {"By-line", "IPTC:By-line", TCompare::Print},
                               {"Caption-Abstract", "IPTC:Caption-Abstract", TCompare::Print},
                               {"City", "IPTC:City", TCompare::Print},
                               {"ObjectName", "IPTC:ObjectName", TCompare::Print},
                               {"Country-PrimaryLocationName", "IPTC:Country-PrimaryLocationName", TCompare::Print},
                               {"ApplicationRecordVersion", "IPTC:ApplicationRecordVersion", TCompare::Num},
                               {"TimeCreated", "IPTC:TimeCreated", TCompare::Print},
                               {"DateCreated", "IPTC:DateCreated", TCompare::Date}});
  // IPTC holds dates as eight digits, 20210704; the reader stores them with hyphens.
  EXPECT_EQ(jpeg->GetValue("DateCreated"), "2021-07-04");
  // The dataset holds a single letter, a for morning, which the reader turns into a word.
  EXPECT_EQ(jpeg->GetValue("ObjectCycle"), "morning");
}

// ---- robustness ----

TEST_F(JpegTest, FilesSurviveTruncationAndMutation) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 25, "alpha").Dataset(2, 55, "20210704").Build();
  const std::string packet = test::XmpMeta("", "<dc:description>extended</dc:description>");
  // One file with a segment for each child reader, so that damage can strike any of them. The
  // extended packet fits in one piece, with offset 0 and its full length.
  const std::string built = JpegBuilder()
                                .Jfif(1, 1, 1, 72, 72)
                                .Exif(ExifBlock("Canon"))
                                .Xmp(test::XmpPacket(test::XmpMeta("xmp:Rating='5'", "<dc:title>T</dc:title>")))
                                .XmpExtended(Md5Hex(packet), static_cast<uint32_t>(packet.size()), 0, packet)
                                .Photoshop(IptcResource(iptc))
                                .Dqt()
                                .Sof(0xC0, 16, 8)
                                .Dht()
                                .ScanAndEnd()
                                .Build();
  // The harness gets a factory, not a reader, because values of an earlier run would stay in a
  // used reader and the first value of a key wins.
  auto make = [] { return std::make_unique<TJpegMeta>(); };
  test::CheckReaderRobustness(built, make);
  // The trailer needs a file of its own: it is read only when there are no child readers, so
  // appended to the file above it would never be reached.
  test::CheckReaderRobustness(JpegBuilder().ScanAndEnd().AxsTrailer(test::IptcTrailerData(iptc)).Build(), make);
  for (const char* name : {"exif-mm.jpg", "exif-ii.jpg", "xmp.jpg", "iptc.jpg"}) {
    SCOPED_TRACE(name);
    test::CheckReaderRobustness(test::LoadFixture(name), make);
  }
}

}  // namespace
}  // namespace vant
