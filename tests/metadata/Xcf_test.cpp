// TXcfMeta: header values, image properties, and the parasites that carry EXIF, XMP
// and GIMP's own metadata tags.

#include "metadata/XcfMeta.h"

#include <gtest/gtest.h>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using test::ByteWriter;
using test::ReadWith;
using namespace std::string_literals;

// One parasite: name (length with its zero), flags, data.
std::string Parasite(std::string_view name, std::string_view data) {
  // Numbers go out big-endian. The name length counts the zero written after the name, so
  // "exif-data" (9 characters) announces 10. The data size is exactly what is passed in: a test
  // that wants terminated text appends the zero itself.
  ByteWriter w(true);
  w.U32(static_cast<uint32_t>(name.size() + 1)).Bytes(name).U8(0).U32(1).U32(static_cast<uint32_t>(data.size()));
  return w.Bytes(data).Take();
}

// Header (version tag, size, base type; precision from version 4 on), then properties
// (type, payload) and the end of the list.
std::string Xcf(std::string_view tag, uint32_t width, uint32_t height, uint32_t base,
                const std::vector<std::pair<uint32_t, std::string>>& properties) {
  // The magic takes 9 bytes and the tag 4, so the zero after the tag sits at offset 13 and the
  // width starts at 14. ForeignHeadersStoreNothing relies on that offset.
  ByteWriter w(true);
  w.Bytes("gimp xcf ").Bytes(tag).U8(0).U32(width).U32(height).U32(base);
  // substr(2) drops the "v" and the first digit: "v011" gives "11" and "v003" gives "03", read as
  // 3. A tag other than "file" must therefore look like v0NN, otherwise stoi throws or yields the
  // wrong number.
  const int version = tag == "file" ? 0 : std::stoi(std::string(tag.substr(2)));
  // Files below version 4 go straight from the base type to the properties. Writing this word for
  // them would shift every property by four bytes.
  if (version >= 4) w.U32(150);
  // The vector keeps the caller's order and allows repeated types, which tests use to put a
  // property after the one under test.
  for (const auto& [type, payload] : properties) w.U32(type).U32(static_cast<uint32_t>(payload.size())).Bytes(payload);
  w.U32(0).U32(0);
  return w.Take();
}

// The rows cover headers without the precision word ("file", "v003") and with it ("v011", "v020").
// Compression is checked in each row because it is read from the first property, so it comes out
// right only if the reader found where the header ends. Base type 7 has no name and gives an empty
// mode.
TEST(XcfTest, HeaderValues) {
  const struct {
    const char* Tag;
    uint32_t Base;
    const char *Version, *Mode;
  } cases[] = {{"file", 0, "0", "RGB"}, {"v011", 1, "11", "Grayscale"}, {"v003", 2, "3", "Indexed"},
               {"v020", 7, "20", ""}};
  for (const auto& c : cases) {
    auto xcf = ReadWith<TXcfMeta>(Xcf(c.Tag, 640, 480, c.Base, {{17, "\1"s}}));
    EXPECT_EQ(xcf->GetValue("XCFVersion"), c.Version) << c.Tag;
    EXPECT_EQ(xcf->GetValue("ImageWidth"), "640") << c.Tag;
    EXPECT_EQ(xcf->GetValue("ImageHeight"), "480") << c.Tag;
    EXPECT_EQ(xcf->GetValue("ColorMode"), c.Mode) << c.Tag;
    EXPECT_EQ(xcf->GetValue("Compression"), "RLE") << c.Tag;
  }
}

TEST(XcfTest, CompressionTexts) {
  const std::pair<char, const char*> cases[] = {{0, "None"}, {1, "RLE"}, {2, "Zlib"}, {3, "Fractal"}, {9, ""}};
  // std::string(1, byte) keeps the payload one byte long even for value 0, where a C string would
  // be empty.
  for (const auto& [byte, text] : cases)
    EXPECT_EQ(ReadWith<TXcfMeta>(Xcf("v011", 1, 1, 0, {{17, std::string(1, byte)}}))->GetValue("Compression"), text);
}

// The inputs are a tag of another form, a file that ends inside the tag, a tag whose closing zero
// (offset 13) is overwritten, and a magic in the wrong case. They must be ignored without an
// exception, unlike the bad number below.
TEST(XcfTest, ForeignHeadersStoreNothing) {
  for (const std::string& bytes : {"gimp xcf v1.0"s + std::string(20, '\0'), "gimp xcf fil"s,
                                   Xcf("file", 1, 1, 0, {}).replace(13, 1, "x"), "GIMP xcf file"s + std::string(20, '\0')})
    EXPECT_TRUE(test::ReadWithNoThrow<TXcfMeta>(bytes)->Values.Empty());
  // "v0" followed by no number is a conversion error.
  EXPECT_THROW(ReadWith<TXcfMeta>("gimp xcf v0x1\0"s + std::string(12, '\0')), EMetaFormat);
}

TEST(XcfTest, ExifAndXmpParasitesFeedChildren) {
  SetExifDecimalSeparator(".");
  const std::string tiff = test::TiffBuilder(false).Ascii(0, 272, "EOS").Build();
  const std::string packet = test::XmpPacket(test::XmpMeta("xmp:Rating='2'", "<dc:title>Gimp</dc:title>"));
  // The first two parasites yield no child, and one of them has no data, so the walk has to step
  // over both to reach the EXIF and XMP ones.
  const std::string parasites = Parasite("gimp-comment", "Created with GIMP") + Parasite("empty", "") +
                                Parasite("exif-data", "Exif\0\0"s + tiff) + Parasite("gimp-metadata", packet);
  // Property 17 follows the parasites, so reading "Zlib" also shows that the property walk
  // continues after them.
  auto xcf = ReadWith<TXcfMeta>(Xcf("v011", 8, 8, 0, {{21, parasites}, {17, "\2"s}}));
  // The EXIF string keeps its terminating zero, so the expected value needs the s suffix to be
  // four bytes long.
  EXPECT_EQ(xcf->GetValue("Model"), "EOS\0"s);
  EXPECT_EQ(xcf->GetValue("Title"), "Gimp");
  EXPECT_EQ(xcf->GetValue("Rating"), "2");
  EXPECT_EQ(xcf->GetValue("Compression"), "Zlib");
  EXPECT_EQ(xcf->Children.Count(), 2u);
  // The older GIMP_XMP_1 form: the packet after the marker.
  auto old = ReadWith<TXcfMeta>(Xcf("file", 8, 8, 0, {{21, Parasite("gimp-metadata", "GIMP_XMP_1" + packet)}}));
  EXPECT_EQ(old->GetValue("Title"), "Gimp");
  // Anything else, and an EXIF parasite without its marker, gives no child.
  auto other = ReadWith<TXcfMeta>(Xcf("file", 8, 8, 0, {{21, Parasite("gimp-metadata", "<rdf:RDF x='1'/>   ") +
                                                             Parasite("exif-data", "EXIF\0\0"s + tiff) +
                                                             Parasite("exif-data", "Exif\0\1"s + tiff)}}));
  // The EXIF marker is compared byte for byte: upper case fails, and so does a second byte after
  // the name that is 1 instead of 0.
  EXPECT_EQ(other->Children.Count(), 0u);
}

// The part before the first dot picks the child and the part after the last dot becomes the key.
// "Xmp.dc.creator" ends up as Creator in the TXmp child.
TEST(XcfTest, GimpMetadataTagsGoToTheirGroups) {
  const std::string doc =
      "<?xml version='1.0' encoding='UTF-8'?>\n<metadata>\n"
      "  <tag name=\"Exif.Image.Make\">Canon</tag>\n"
      "  <tag name=\"Xmp.dc.creator\">Ann</tag>\n"
      "  <tag name=\"Iptc.Application2.Keywords\">sea</tag>\n"
      "  <tag name=\"Exif.Photo.UserComment/x\">dropped</tag>\n"
      "  <tag name=\"Exif.Image.Empty\"></tag>\n"
      "  <tag name=\"rating\">3</tag>\n"
      "  <tag name=\"Other.Group.location\">Dock</tag>\n"
      "  <tag>no name</tag>\n"
      "  <other name=\"Xmp.dc.title\">not a tag</other>\n"
      "</metadata>\n";
  auto xcf = ReadWith<TXcfMeta>(Xcf("v011", 8, 8, 0, {{21, Parasite("gimp-image-metadata", doc + '\0')}}));
  ASSERT_NE(xcf->Children.FindChild<TExif>(), nullptr);
  EXPECT_EQ(xcf->Children.FindChild<TExif>()->Values.GetValue("Make"), "Canon");
  EXPECT_EQ(xcf->Children.FindChild<TXmp>()->Values.GetValue("Creator"), "Ann");
  EXPECT_EQ(xcf->Children.FindChild<TIptc>()->Values.GetValue("Keywords"), "sea");
  // A name without a dot ("rating") or with an unknown group ("Other") is stored in the reader
  // itself, which is why its own Values are queried here.
  EXPECT_EQ(xcf->Values.GetValue("Rating"), "3");
  EXPECT_EQ(xcf->Values.GetValue("Location"), "Dock");
  // GetValue also searches the children, so an empty answer means the value was stored nowhere.
  // The slash in the name leaves no key to store under.
  EXPECT_EQ(xcf->GetValue("UserComment"), "");
  EXPECT_EQ(xcf->GetValue("Title"), "");
  // A document whose root is not "metadata" gives nothing; a malformed one raises.
  auto foreign = ReadWith<TXcfMeta>(Xcf("file", 8, 8, 0, {{21, Parasite("gimp-image-metadata", "<meta><tag name='a'>b</tag></meta>\0"s)}}));
  EXPECT_EQ(foreign->GetValue("A"), "");
  EXPECT_THROW(ReadWith<TXcfMeta>(Xcf("file", 8, 8, 0, {{21, Parasite("gimp-image-metadata", "<metadata>\0"s)}})),
               EMetaFormat);
}

// Groups are matched with case, so "exif" is none. A lone word is a key, not a group. A slash
// empties the key but keeps the group.
TEST(XcfTest, SplitTagNames) {
  const struct {
    const char *Name, *Key, *Group;
  } cases[] = {{"Exif.Image.Make", "Make", "Exif"}, {"Xmp.dc.creator", "Creator", "Xmp"},
               {"Iptc", "Iptc", ""},                 {"exif.Image.Make", "Make", ""},
               {"Exif.Photo.UserComment/x", "", "Exif"}, {"", "", ""}, {"Xmp.", "", "Xmp"}};
  for (const auto& c : cases) {
    std::string key, group;
    TXcfMeta::SplitTagName(c.Name, key, group);
    EXPECT_EQ(key, c.Key) << c.Name;
    EXPECT_EQ(group, c.Group) << c.Name;
  }
}

TEST(XcfTest, LyingLengthsEndTheWalk) {
  // A parasite name longer than the property ends the parasite walk; the next
  // property is still found by the property's size.
  std::string bad = Parasite("exif-data", "Exif");
  // Offset 0 is the name length, the first field Parasite writes. The string keeps its size, so
  // the property size Xcf computes from it stays correct.
  test::Put32(bad, 0, 0x7FFFFFF0u, true);
  auto xcf = ReadWith<TXcfMeta>(Xcf("file", 8, 8, 0, {{21, bad}, {17, "\1"s}}));
  EXPECT_EQ(xcf->GetValue("Compression"), "RLE");
  EXPECT_EQ(xcf->Children.Count(), 0u);
}

TEST(XcfTest, SurvivesTruncationAndMutation) {
  const std::string tiff = test::TiffBuilder(false).Ascii(0, 272, "EOS").Build();
  const std::string packet = test::XmpPacket(test::XmpMeta("", "<dc:title>Gimp</dc:title>"));
  // One tag goes to a child and one to the reader itself, so damaged input can reach both ways of
  // storing.
  const std::string doc = "<metadata><tag name=\"Exif.Image.Make\">Canon</tag><tag name=\"a\">b</tag></metadata>";
  test::CheckReaderRobustness(
      Xcf("v011", 8, 8, 0, {{17, "\1"s}, {21, Parasite("exif-data", "Exif\0\0"s + tiff) + Parasite("gimp-metadata", packet) +
                                                 Parasite("gimp-image-metadata", doc + '\0')}}),
      [] { return std::make_unique<TXcfMeta>(); });
}

}  // namespace
}  // namespace vant
