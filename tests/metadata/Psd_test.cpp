// TPsdMeta: header values and the IPTC, EXIF and XMP image resources.

#include "metadata/PsdMeta.h"

#include <gtest/gtest.h>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using test::ByteWriter;
using test::ReadWith;
using namespace std::string_literals;

// Header, colour mode data, and an image resource section holding `resources`.
std::string Psd(uint32_t width, uint32_t height, uint16_t mode, const std::string& resources) {
  ByteWriter w(true);
  // PSD stores the height before the width, the reverse of this function's parameters. The header
  // is 26 bytes: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2.
  w.Bytes("8BPS").U16(1).Fill(6).U16(3).U32(height).U32(width).U16(8).U16(mode);
  // Four bytes rather than none, so that the resources are found only if this section is skipped
  // by its length.
  w.U32(4).Bytes("\1\2\3\4");  // colour mode data
  w.U32(static_cast<uint32_t>(resources.size())).Bytes(resources);
  w.U32(0).U16(0);  // layer section, image data
  return w.Take();
}

// A resource with a name of its own (Pascal string, padded to even).
std::string NamedResource(uint16_t id, std::string_view name, std::string_view data) {
  // Big-endian, like the rest of a PSD file.
  ByteWriter w(true);
  w.Bytes("8BIM").U16(id).U8(static_cast<uint32_t>(name.size())).Bytes(name);
  // The length byte counts towards the padding: "abc" takes 1 + 3 = 4 bytes and needs none, "ab"
  // takes 3 and gets a zero.
  if ((name.size() + 1) % 2) w.U8(0);
  // The size field holds the unpadded length. For "odd" it says 3, though four bytes follow.
  w.U32(static_cast<uint32_t>(data.size())).Bytes(data);
  if (data.size() % 2) w.U8(0);
  return w.Take();
}

TEST(PsdTest, HeaderValuesAndColorModes) {
  // Codes 5 and 6 have no name and are expected to store nothing, unlike the PNG reader, which
  // stores an unknown code as its number.
  const std::pair<uint16_t, const char*> modes[] = {{0, "Bitmap"}, {1, "Grayscale"}, {2, "Indexed"}, {3, "RGB"},
                                                    {4, "CMYK"},   {7, "Multichannel"}, {8, "Duotone"}, {9, "Lab"},
                                                    {5, ""},       {6, ""}};
  for (const auto& [mode, text] : modes) {
    auto psd = ReadWith<TPsdMeta>(Psd(3000, 2000, mode, ""));
    EXPECT_EQ(psd->GetValue("ImageWidth"), "3000");
    EXPECT_EQ(psd->GetValue("ImageHeight"), "2000");
    EXPECT_EQ(psd->GetValue("ColorMode"), text) << mode;
    // Width and height are two values; the mode is the third when it has a name.
    EXPECT_EQ(psd->Values.Count(), *text ? 3u : 2u);
  }
  // A width of 0 counts as no width, so the key is not stored at all.
  EXPECT_EQ(ReadWith<TPsdMeta>(Psd(0, 5, 3, ""))->Values.Contains("ImageWidth"), false);
}

TEST(PsdTest, ForeignFilesStoreNothing) {
  std::string v2 = Psd(1, 1, 3, "");
  // The version is a big-endian 16-bit number behind the four signature bytes, so byte 5 is its
  // low half.
  v2[5] = 2;  // PSB, version 2
  EXPECT_TRUE(ReadWith<TPsdMeta>(v2)->Values.Empty());
  EXPECT_TRUE(ReadWith<TPsdMeta>("8BP")->Values.Empty());
  // At 46 bytes this is longer than a PSD header, so it is the signature that turns it away, not
  // the length.
  EXPECT_TRUE(ReadWith<TPsdMeta>("GIF89a" + std::string(40, '\0'))->Values.Empty());
}

TEST(PsdTest, ResourcesFeedChildReaders) {
  SetExifDecimalSeparator(".");
  const std::string tiff = test::TiffBuilder(true).Ascii(0, 271, "Canon").Build();
  const std::string xmp = test::XmpPacket(test::XmpMeta("xmp:Rating='5'", "<dc:title>Layered</dc:title>"));
  // IPTC dataset 2:25 is Keywords and 2:5 is ObjectName.
  const std::string iptc = test::IptcBuilder().Dataset(2, 25, "sea").Dataset(2, 5, "Harbour").Build();
  // The two resources in front are there for their padding. If the reader miscounted it, the next
  // "8BIM" would not be where it looks, the walk would end, and no child would be made.
  const std::string resources = NamedResource(1005, "abc", std::string(16, '\7')) +  // three-letter name, no pad
                                NamedResource(1033, "ab", "odd") +                 // padded name and data
                                test::PhotoshopResource(1060, xmp) + test::PhotoshopResource(1058, tiff) +
                                test::PhotoshopResource(test::kIptcResourceId, iptc);
  auto psd = ReadWith<TPsdMeta>(Psd(64, 32, 3, resources));
  EXPECT_EQ(psd->GetValue("Title"), "Layered");
  EXPECT_EQ(psd->GetValue("Rating"), "5");
  EXPECT_EQ(psd->GetValue("Make"), "Canon\0"s);
  EXPECT_EQ(psd->GetValue("Keywords"), "sea");
  EXPECT_EQ(psd->GetValue("ObjectName"), "Harbour");
  // Five resources but three children: ids 1005 and 1033 make none. It is an ASSERT because the
  // next check indexes the list.
  ASSERT_EQ(psd->Children.Count(), 3u);
  EXPECT_EQ(psd->Children[0].Priority, kPriorityXmp);
  EXPECT_NE(psd->Children.FindChild<TExif>(), nullptr);
  EXPECT_EQ(psd->Children.FindChild<TIptc>()->Priority, kPriorityIptc);
}

TEST(PsdTest, ResourceWalkEnds) {
  // A section length of 0 ends the reading; a foreign signature ends the walk.
  const std::string xmp = test::XmpPacket(test::XmpMeta("", "<dc:title>T</dc:title>"));
  EXPECT_EQ(ReadWith<TPsdMeta>(Psd(1, 1, 3, ""))->Children.Count(), 0u);
  std::string foreign = test::PhotoshopResource(1060, xmp);
  // Everything but the signature stays valid, so the missing child can be put down to the
  // signature alone.
  foreign.replace(0, 4, "8BPX");
  EXPECT_EQ(ReadWith<TPsdMeta>(Psd(1, 1, 3, foreign))->Children.Count(), 0u);
  // A child's resource running past the end raises; the header's values stay.
  std::string cut = Psd(9, 9, 1, test::PhotoshopResource(1060, xmp));
  // The last 6 bytes are the layer length and image data; the other 94 are taken from the XMP
  // resource, whose size field now points past the end.
  cut.resize(cut.size() - 100);
  // This way of reading hands back the reader in spite of the error, so that what was stored
  // before it can be inspected; ReadWith lets the same error through, as the last check shows.
  auto psd = test::ReadWithNoThrow<TPsdMeta>(cut);
  EXPECT_EQ(psd->GetValue("ColorMode"), "Grayscale");
  EXPECT_EQ(psd->GetValue("Title"), "");
  EXPECT_THROW(ReadWith<TPsdMeta>(cut), EMetaFormat);
}

TEST(PsdTest, SurvivesTruncationAndMutation) {
  const std::string tiff = test::TiffBuilder(true).Ascii(0, 271, "Canon").Build();
  const std::string xmp = test::XmpPacket(test::XmpMeta("", "<dc:title>T</dc:title>"));
  const std::string iptc = test::IptcBuilder().Dataset(2, 25, "sea").Build();
  // One resource of each kind that feeds a child reader, plus one that is skipped, so damage can
  // reach each of those paths. Id 1028 is IPTC.
  test::CheckReaderRobustness(Psd(64, 32, 3,
                                  NamedResource(1005, "abc", "xyzw") + test::PhotoshopResource(1060, xmp) +
                                      test::PhotoshopResource(1058, tiff) + test::PhotoshopResource(1028, iptc)),
                              [] { return std::make_unique<TPsdMeta>(); });
}

}  // namespace
}  // namespace vant
