// TXmp and TXmpExtended: property naming and array values, the packet framing and
// encodings, and the assembly of extended packets from chunks.

#include "metadata/Xmp.h"

#include <gtest/gtest.h>

#include <cctype>

#include "metadata/MetaKeys.h"
#include "metadata/MetaRobustness.h"
#include "metadata/builders/ByteWriter.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/XmpBuilder.h"
#include "platform/Digest.h"

namespace vant {
namespace {

using test::ReadWith;
using test::XmpMeta;
using test::XmpPacket;
using namespace std::string_literals;

// Attributes and Elements are passed to XmpMeta as its two arguments, and either may be empty. The
// robustness test at the end joins the Elements of the whole table into one packet, so each entry
// must be well-formed by itself.
struct PropertyCase {
  const char* Label;
  std::string Attributes;
  std::string Elements;
  const char* Key;
  const char* Expected;  // "" = not stored
};

// Keys are local names with a capital first letter; a hyphen or underscore is dropped and the next
// letter raised, so gps-latitude becomes GpsLatitude. When two properties claim one key, an
// element beats an attribute and otherwise the first stays. The literals with \xBC are split
// because the "c" of "cke" would otherwise be read as another hex digit of the escape.
const PropertyCase kPropertyCases[] = {
    {"bag", "", "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li><rdf:li>c</rdf:li></rdf:Bag></dc:subject>",
     "Subject", "a, b, c"},
    {"alt of two languages", "",
     "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Bridge</rdf:li><rdf:li xml:lang='de'>Br\xC3\xBC"
     "cke</rdf:li>"
     "</rdf:Alt></dc:title>",
     "Title",
     "Bridge, Br\xC3\xBC"
     "cke"},
    {"seq keeps order", "", "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>",
     "Creator", "Ann, Bob"},
    {"simple element", "", "<xmp:CreatorTool>Editor 1.0</xmp:CreatorTool>", "CreatorTool", "Editor 1.0"},
    {"prefix dropped", "", "<exif:DateTimeOriginal>2021-07-04T13:45:10</exif:DateTimeOriginal>", "DateTimeOriginal",
     "2021-07-04T13:45:10"},
    {"attribute form", "xmp:Rating='4'", "", "Rating", "4"},
    {"element wins over attribute", "xmp:Rating='1'", "<xmp:Rating>5</xmp:Rating>", "Rating", "5"},
    {"first schema wins", "", "<tiff:Make>First</tiff:Make><exif:Make>Second</exif:Make>", "Make", "First"},
    {"entities decoded", "", "<dc:rights>A &amp; B &lt;C&gt;</dc:rights>", "Rights", "A & B <C>"},
    {"cdata", "", "<dc:rights><![CDATA[raw <text>]]></dc:rights>", "Rights", "raw <text>"},
    {"empty element", "", "<dc:rights/>", "Rights", ""},
    {"structure gives its last field", "",
     "<exif:Flash rdf:parseType='Resource'><exif:Fired>False</exif:Fired><exif:Mode>2</exif:Mode></exif:Flash>",
     "Flash", "2"},
    {"hyphen and underscore names", "",
     "<exif:gps-latitude>48</exif:gps-latitude><exif:image_width>4</exif:image_width>", "GpsLatitude", "48"},
    {"empty about not stored", "", "", "About", ""},
    {"namespace declarations are no keys", "", "", "Dc", ""},
};

TEST(XmpTest, PropertiesAndArrays) {
  for (const PropertyCase& c : kPropertyCases) {
    SCOPED_TRACE(c.Label);
    auto xmp = ReadWith<TXmp>(XmpPacket(XmpMeta(c.Attributes, c.Elements)));
    EXPECT_EQ(xmp->GetValue(c.Key), c.Expected);
    for (const auto& [key, value] : xmp->Values.Items()) EXPECT_FALSE(key.starts_with("xmlns")) << key;
  }
}

// A program's own schema reuses local names of the common vocabulary with meanings of
// its own: Photo Mechanic's TimeCreated ("062751-0500") took the key of IPTC's, Camera
// Raw's Contrast ("+25") the key of EXIF's. Their keys carry their prefix; the common
// schemas are known by their URI whatever prefix a packet gives them.
TEST(XmpTest, PropertiesOfOtherSchemasAreNamedByTheirPrefix) {
  // The crs prefix is bound twice. The outer binding is Camera Raw's URI, so Contrast gets the
  // prefix in its key; the one on lr_mode is Photoshop's, a common schema, so its key is plain
  // LrMode. Likewise ns1 and ns2 are unfamiliar prefixes for common URIs and leave no trace in the
  // keys.
  const std::string text =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:photomechanic='http://ns.camerabits.com/photomechanic/1.0/'"
      " xmlns:crs='http://ns.adobe.com/camera-raw-settings/1.0/' xmlns:ns1='http://purl.org/dc/elements/1.1/'"
      " xmlns:ns2='http://ns.adobe.com/photoshop/1.0/' photomechanic:TimeCreated='062751-0500'"
      " ns2:DateCreated='2006-10-29'>"
      "<crs:Contrast>+25</crs:Contrast><ns1:title>Pier</ns1:title>"
      "<crs:lr_mode xmlns:crs='http://ns.adobe.com/photoshop/1.0/'>3</crs:lr_mode>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  auto xmp = ReadWith<TXmp>(text);
  // Both halves matter: the value must be found under the prefixed key, and the plain key must
  // stay free for the common schema's property.
  EXPECT_EQ(xmp->GetValue("TimeCreated"), "");
  EXPECT_EQ(xmp->GetValue("PhotomechanicTimeCreated"), "062751-0500");
  EXPECT_EQ(xmp->GetValue("Contrast"), "");
  EXPECT_EQ(xmp->GetValue("CrsContrast"), "+25");
  EXPECT_EQ(xmp->GetValue("Title"), "Pier");
  EXPECT_EQ(xmp->GetValue("DateCreated"), "2006-10-29");
  // The nearest declaration decides: here the prefix stands for a common schema.
  EXPECT_EQ(xmp->GetValue("LrMode"), "3");
  // The lookup takes the name in lower case and the entry gives back its proper spelling. The
  // assertion stops the test before the next line would dereference null.
  ASSERT_NE(FindMetaKey("photomechanictimecreated"), nullptr);
  EXPECT_EQ(FindMetaKey("photomechanictimecreated")->Name, "PhotomechanicTimeCreated");
}

// EXIF stores the names of enumerated values ("Horizontal (normal)"), XMP their numbers:
// the XMP numbers of the EXIF and TIFF schemas take the same names, so one orientation
// reads alike from either block. Numbers EXIF has no name for stay numbers.
TEST(XmpTest, ExifNumbersTakeTheNamesTheExifBlockGives) {
  const struct {
    const char* Attributes;
    const char* Key;
    const char* Expected;
  } cases[] = {
      {"tiff:Orientation='1'", "Orientation", "Horizontal (normal)"},
      {"tiff:Orientation='6'", "Orientation", "Rotate 90 CW"},
      {"tiff:Orientation='9'", "Orientation", "9"},
      {"exif:ColorSpace='1'", "ColorSpace", "sRGB"},
      {"tiff:ResolutionUnit='2'", "ResolutionUnit", "inches"},
      {"exif:MeteringMode='5'", "MeteringMode", "Multi-segment"},
      {"tiff:ImageWidth='4000'", "ImageWidth", "4000"},  // a number, not an enumeration
      {"xmp:Rating='1'", "Rating", "1"},                 // not an EXIF schema
  };
  // The name is chosen by schema and property together: '1' reads as a name under tiff:Orientation
  // and exif:ColorSpace but stays "1" under xmp:Rating.
  for (const auto& c : cases) {
    auto xmp = ReadWith<TXmp>(XmpPacket(XmpMeta(c.Attributes, "")));
    EXPECT_EQ(xmp->GetValue(c.Key), c.Expected) << c.Attributes;
  }
}

// Two Description blocks feed one reader. The empty about of the second must not replace "uuid:1"
// from the first, and properties from both blocks are kept.
TEST(XmpTest, AboutIsStoredWhenItHasAValue) {
  const std::string text =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='uuid:1' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'/>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/jpeg</dc:format>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  auto xmp = ReadWith<TXmp>(text);
  EXPECT_EQ(xmp->GetValue("About"), "uuid:1");
  EXPECT_EQ(xmp->GetValue("Rating"), "3");
  EXPECT_EQ(xmp->GetValue("Format"), "image/jpeg");
}

// A packet is recognised only at the very first byte, so a byte-order mark or two blanks are
// enough to have it ignored, while bytes after the end do no harm. Unrecognised input leaves the
// value empty and does not throw, since an exception from ReadWith would fail the test.
TEST(XmpTest, PacketFraming) {
  const std::string meta = XmpMeta("", "<dc:format>image/png</dc:format>");
  const struct {
    const char* Label;
    std::string Bytes;
    bool Read;
  } cases[] = {
      {"wrapped", XmpPacket(meta), true},
      {"bare xmpmeta", meta, true},
      {"bare xmpmeta with trailer", meta + "<?xpacket end='w'?>garbage<", true},
      {"old root name unwrapped", "<x:xapmeta xmlns:x='adobe:ns:meta/'/>", false},
      {"byte-order mark first", "\xEF\xBB\xBF" + XmpPacket(meta), false},
      {"blanks first", "  " + XmpPacket(meta), false},
      {"begin without end", XmpPacket(meta).substr(0, XmpPacket(meta).find("<?xpacket end")), false},
      {"other text", "<html>" + meta, false},
      {"utf-16 little-endian", test::ToUtf16(XmpPacket(meta), false), true},
      {"utf-16 big-endian", test::ToUtf16(XmpPacket(meta), true), true},
      {"utf-16 with a utf-32 mark",
       test::ToUtf16("<?xpacket begin='", false) + "\xFE\xFF\0\0"s + test::ToUtf16("' id='x'?>" + meta + "<?xpacket end='w'?>", false),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    auto xmp = ReadWith<TXmp>(c.Bytes);
    EXPECT_EQ(xmp->GetValue("Format"), c.Read ? "image/png" : "");
  }
}

TEST(XmpTest, OldXapmetaRootIsRead) {
  const std::string text =
      "<x:xapmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/gif</dc:format>"
      "</rdf:Description></rdf:RDF></x:xapmeta>";
  // ParseXmpText takes the XML text directly and skips the framing check, so this old root is
  // accepted here without an xpacket wrapper. The Description has no rdf:about, which is not
  // required either.
  TXmp xmp;
  xmp.ParseXmpText(text);
  EXPECT_EQ(xmp.GetValue("Format"), "image/gif");
}

// The mismatch comes only at the closing tag, after dc:a already had a value. That value must not
// remain in the reader once the exception is out.
TEST(XmpTest, MalformedXmlThrowsAndStoresNothing) {
  TXmp xmp;
  EXPECT_THROW(xmp.ParseXmpText("<x:xmpmeta><rdf:RDF><rdf:Description><dc:a>1</dc:b>"), EMetaFormat);
  EXPECT_TRUE(xmp.Values.Empty());
}

TEST(XmpTest, ReadRdfReadsAnRdfElementOfAnotherDocument) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<svg><metadata><rdf:RDF xmlns:rdf='r'><cc:Work xmlns:cc='c' xmlns:dc='d'><dc:title>Logo</dc:title>"
      "</cc:Work></rdf:RDF></metadata></svg>"));
  TXmp xmp;
  // The properties sit in cc:Work instead of rdf:Description, and dc is bound to 'd' instead of
  // the Dublin Core URI; the key is still plain Title. The node is only a handle into doc, so doc
  // has to outlive this call.
  xmp.ReadRdf(doc.child("svg").child("metadata").child("rdf:RDF"));
  EXPECT_EQ(xmp.GetValue("Title"), "Logo");
}

TEST(XmpTest, ArrayJoiningStopsAtTheLimit) {
  std::string items;
  // Each item is 98 characters, so with the ", " after it every item takes 100 bytes and the
  // expected sizes below can be worked out by hand.
  for (int i = 0; i < 3000; ++i) items += "<rdf:li>" + std::string(98, 'h') + "</rdf:li>";
  pugi::xml_document doc;
  // load_string copies the text, so the temporary string may be gone when the nodes are used.
  ASSERT_TRUE(doc.load_string(("<History><rdf:Seq>" + items + "</rdf:Seq></History>").c_str()));
  const pugi::xml_node history = doc.child("History");
  EXPECT_EQ(XmpPropertyValue(history, 1000).size(), 1000u);
  // Two items with their separators fill 200 bytes, and the third is cut after 50. The limit
  // counts separators and may fall inside an item.
  EXPECT_EQ(XmpPropertyValue(history, 250), std::string(98, 'h') + ", " + std::string(98, 'h') + ", " + std::string(50, 'h'));
  // The limit of 1048576 is far above the joined text of 299998 bytes: 3000 times 100, less the
  // separator that does not follow the last item.
  EXPECT_EQ(XmpPropertyValue(history, size_t{1} << 20).size(), 3000u * 100 - 2);
  // A stored history keeps what the dictionary keeps.
  TXmp xmp;
  xmp.ParseXmpText(test::XmpMeta("", "<xmpMM:History><rdf:Seq>" + items + "</rdf:Seq></xmpMM:History>"));
  EXPECT_EQ(xmp.GetValue("History").size(), kMaxMetaValueBytes);
}

// ---- extended XMP ----

// One chunk, read from a window of a larger source as a JPEG segment is: a packet is
// never longer than the file that carries it.
void Feed(TXmpExtended& reader, std::string_view guid, uint32_t fullLength, uint32_t offset, std::string_view chunk) {
  // The chunk header is the 32 hex digits of the digest followed by two big-endian 32-bit numbers,
  // 40 bytes in total.
  test::ByteWriter w(true);
  w.Bytes(guid).U32(fullLength).U32(offset).Bytes(chunk);
  // The length is taken before the padding is added, so the window ends with the chunk while the
  // source behind it is 4096 bytes longer. A packet length larger than the segment therefore still
  // fits the source.
  const uint64_t segment = w.Str().size();
  TMemorySource source(w.Take() + std::string(4096, '\0'));
  TStream stream = TStream(source).Window(0, segment);
  reader.ReadFromStream(stream);
}

class XmpExtendedTest : public ::testing::Test {
 protected:
  const std::string packet_ = XmpMeta("", "<dc:description>" + std::string(200, 'd') + "</dc:description>");
  // Members are initialised in the order they are declared, and n_, a_ and b_ each depend on the
  // ones before. Reordering them would read values that are not set yet.
  const uint32_t n_ = static_cast<uint32_t>(packet_.size());
  // The cuts are at one and two thirds, rounded down. A packet of 400 bytes would be cut at 133
  // and 266, giving chunks of 133, 133 and 134 bytes; the last takes the remainder, so nothing is
  // lost or repeated.
  const uint32_t a_ = n_ / 3, b_ = 2 * n_ / 3;
  std::string Chunk(int i) const {
    return i == 0 ? packet_.substr(0, a_) : i == 1 ? packet_.substr(a_, b_ - a_) : packet_.substr(b_);
  }
  // Must stay in step with Chunk: the same index has to give a piece and the place it was cut
  // from.
  uint32_t Offset(int i) const { return i == 0 ? 0 : i == 1 ? a_ : b_; }
};

TEST_F(XmpExtendedTest, ReadOnceAfterTheLastChunkInAnyOrder) {
  const std::string guid = Md5Hex(packet_);
  TXmpExtended reader;
  Feed(reader, guid, n_, Offset(1), Chunk(1));
  Feed(reader, guid, n_, Offset(2), Chunk(2));
  EXPECT_TRUE(reader.Values.Empty());
  // Chunks 1 and 2 cover everything from a_ to the end, so n_ - a_ bytes are waiting. Nothing is
  // parsed while the start is absent.
  EXPECT_EQ(reader.HeldBytes(), n_ - a_);
  Feed(reader, guid, n_, Offset(0), Chunk(0));
  EXPECT_EQ(reader.GetValue("Description"), std::string(200, 'd'));
  // Once the packet has been read, the bytes held for it are released.
  EXPECT_TRUE(reader.HeldBytes() == 0);
}

TEST_F(XmpExtendedTest, DigestIsComparedWithoutRegardToCase) {
  std::string guid = Md5Hex(packet_);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : guid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TXmpExtended reader;
  for (int i : {2, 0, 1}) Feed(reader, guid, n_, Offset(i), Chunk(i));
  EXPECT_EQ(reader.GetValue("Description"), std::string(200, 'd'));
}

TEST_F(XmpExtendedTest, CorruptedChunkLeavesNoValues) {
  const std::string guid = Md5Hex(packet_);
  TXmpExtended reader;
  std::string bad = Chunk(1);
  // Flipping one bit keeps the chunk's length, so the pieces still fit together and only the
  // digest can show the damage.
  bad[3] ^= 1;
  Feed(reader, guid, n_, Offset(0), Chunk(0));
  Feed(reader, guid, n_, Offset(1), bad);
  Feed(reader, guid, n_, Offset(2), Chunk(2));
  // A digest mismatch neither throws nor discards the pieces: the chunks at offsets 0 and b_ are
  // not sent again below, so they must still be held when the good middle one overwrites the bad.
  EXPECT_TRUE(reader.Values.Empty());
  // The right chunk arriving later repairs the packet.
  Feed(reader, guid, n_, Offset(1), Chunk(1));
  EXPECT_EQ(reader.GetValue("Description"), std::string(200, 'd'));
}

TEST_F(XmpExtendedTest, ChunksThatCannotBePlacedAreRefused) {
  const std::string guid = Md5Hex(packet_);
  TXmpExtended reader;
  // Eight bytes placed two before the end would reach n_ + 6.
  Feed(reader, guid, n_, n_ - 2, "too long");     // past the announced end
  Feed(reader, guid, n_, 0xFFFFFFF0, "x");        // offset past it
  Feed(reader, guid, 0xFFFFFFFF, 0, Chunk(0));    // length over the cap: nothing allocated
  EXPECT_TRUE(reader.HeldBytes() == 0);
  Feed(reader, guid, kMaxExtendedXmpBytes + 1, 0, "x");
  EXPECT_TRUE(reader.HeldBytes() == 0);
  // The refused chunks carried the same digest as these, so this also shows that a refusal leaves
  // nothing behind that would block the real packet.
  for (int i : {0, 1, 2}) Feed(reader, guid, n_, Offset(i), Chunk(i));
  EXPECT_EQ(reader.GetValue("Description"), std::string(200, 'd'));
}

// Every chunk announcing another length had a buffer of that length zero-filled: a
// 1 MB JPEG of small chunks alternating two lengths near 1 MB took 4.6 s. What is held
// now is the bytes the chunks of the current packet brought.
TEST_F(XmpExtendedTest, ChunksHoldOnlyTheBytesTheyBring) {
  const std::string guid = Md5Hex(packet_);
  TXmpExtended reader;
  const uint32_t big = 4000;  // within the 4 KB the fed source holds after the chunk
  for (uint32_t i = 0; i < 6; ++i) {
    // The announced length alternates between 4000 and 3999 under one digest, so the length alone
    // is enough to make it a different packet. Each call drops the 10 bytes held before and keeps
    // its own 10.
    Feed(reader, guid, big - i % 2, 100 * i, "0123456789");
    EXPECT_EQ(reader.HeldBytes(), 10u) << i;  // another length each time: the older chunk is dropped
  }
  // The last round (i = 5) announced 3999 with its bytes at offset 500. This chunk announces 3999
  // too, so it joins that one and 20 bytes are held.
  Feed(reader, guid, big - 1, 0, "0123456789");
  EXPECT_EQ(reader.HeldBytes(), 20u);
  // The real length n_ starts yet another packet, so the 20 bytes are dropped before the three
  // chunks are assembled.
  for (int i : {2, 0, 1}) Feed(reader, guid, n_, Offset(i), Chunk(i));
  EXPECT_EQ(reader.GetValue("Description"), std::string(200, 'd'));
  EXPECT_EQ(reader.HeldBytes(), 0u);
}

TEST_F(XmpExtendedTest, ChunkHeaderCutShortThrows) {
  TXmpExtended reader;
  // Twenty bytes end inside the digest. A header that cannot be read in full throws, unlike a
  // complete header with impossible numbers, which is quietly refused.
  TMemorySource source(std::string(20, 'a'));
  TStream stream(source);
  EXPECT_THROW(reader.ReadFromStream(stream), EMetaFormat);
}

// ---- robustness ----

TEST(XmpRobustnessTest, PacketsSurviveTruncationAndMutation) {
  std::string elements;
  // Only the Elements are joined. Several cases set xmp:Rating as an attribute, and repeating an
  // attribute on one element is not well-formed XML, so a fixed pair of attributes is used
  // instead.
  for (const PropertyCase& c : kPropertyCases) elements += c.Elements;
  const std::string meta = XmpMeta("tiff:Orientation='1' xmp:Rating='2'", elements);
  auto make = [] { return std::make_unique<TXmp>(); };
  test::CheckReaderRobustness(XmpPacket(meta), make);
  // Mostly ASCII text takes about twice the bytes in UTF-16, and this run sets MaxTruncations to
  // 512.
  test::CheckReaderRobustness(test::ToUtf16(XmpPacket(meta), true), make, {.MaxTruncations = 512});
}

TEST(XmpRobustnessTest, ExtendedChunksSurviveTruncationAndMutation) {
  const std::string packet = XmpMeta("", "<dc:title>T</dc:title>");
  test::ByteWriter w(true);
  // One chunk at offset 0 announces its own size and the matching digest, so the undamaged input
  // is a complete packet and gets as far as the XML parser.
  w.Bytes(Md5Hex(packet)).U32(static_cast<uint32_t>(packet.size())).U32(0).Bytes(packet);
  test::CheckReaderRobustness(w.Str(), [] { return std::make_unique<TXmpExtended>(); });
}

}  // namespace
}  // namespace vant
