/*
 * Tests the storage that the metadata readers share: dictionaries in which the first value of a
 * key wins, child readers searched after them, the registry of key names, and the limits on what
 * one file may store. A value passes from AddValue through repair, caps and budget into the
 * dictionary, and GetValue looks there first and then in the direct children. The registry is
 * shared state, so the fixture empties it before each of its tests. Small readers defined here
 * exercise the rest: one parses a chunked toy format through the stream helpers, one floods the
 * budget, and one reserves whatever a length field demands so that the robustness harness has
 * something to catch.
 */
#include "metadata/MetaData.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "metadata/Exif.h"
#include "metadata/Id3.h"
#include "metadata/Iptc.h"
#include "metadata/Jfif.h"
#include "metadata/JpegMeta.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ByteWriter.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using namespace std::string_literals;

constexpr TMetaFileTypes kImageFiles{TMetaFileType::mftImage};
constexpr TMetaFileTypes kVideoFiles{TMetaFileType::mftVideo};

// Children are looked up by their exact class, so empty types are enough to tell them apart.
class TXmpLike : public TMetaData {};
class TExifLike : public TMetaData {};
// Related to TExifLike by inheritance only: a lookup for this class must not return a TExifLike
// child.
class TExifDerived : public TExifLike {};

class MetaDataTest : public ::testing::Test {
 protected:
  // Spellings and kinds collect in the registry across readers; a key left by an earlier test
  // would change the first spelling or the lists of names.
  void SetUp() override { ResetMetaKeyRegistry(); }
};

TEST_F(MetaDataTest, FirstValueWinsAcrossLetterCase) {
  TMetaData r;
  r.AddValue("Artist", "A");
  // The same key apart from case, so "B" is dropped and the count stays at 1. The registry
  // likewise keeps "Artist", the spelling that came first.
  r.AddValue("ARTIST", "B");
  EXPECT_EQ(r.GetValue("artist"), "A");
  EXPECT_EQ(r.GetValue("ArTiSt"), "A");
  EXPECT_EQ(r.Values.Count(), 1u);
  ASSERT_NE(FindMetaKey("artist"), nullptr);
  EXPECT_EQ(FindMetaKey("artist")->Name, "Artist");
}

TEST_F(MetaDataTest, EmptyNamesValuesAndZeroIntegersAreNotStored) {
  TMetaData r;
  r.AddValue("", "x");
  r.AddValue("Title", "");
  r.AddIntValue("Duration", 0);
  r.AddIntValue("", 5);
  // Only zero counts as "no value"; a negative number is stored as it is. Width and Height are
  // therefore the two values counted below.
  r.AddIntValue("Width", -640);
  r.AddIntValue("Height", 480);
  EXPECT_TRUE(r.GetValue("title").empty());
  EXPECT_TRUE(r.GetValue("duration").empty());
  EXPECT_EQ(r.GetValue("width"), "-640");
  EXPECT_EQ(r.GetValueAsInteger("height"), 480);
  EXPECT_EQ(r.Values.Count(), 2u);
  EXPECT_EQ(r.GetValue("unknown"), "");
}

// Cameras fill the texts they leave empty with blanks: an image description of 32
// blanks became the photo's title and ended names in a run of spaces.
TEST_F(MetaDataTest, BlankTextsAreNotStored) {
  TMetaData r;
  for (const std::string& blank : {"   "s, "\0\0\0"s, " \0 \0"s, "\t\r\n "s}) {
    // The first call goes through the reader, the one in the last line of the loop straight to the
    // dictionary, whose result says whether the value was stored. Blanks, zeros, tabs and line
    // breaks count as blank, also when mixed.
    r.AddValue("Title", blank);
    EXPECT_FALSE(r.Values.Contains("Title")) << testing::PrintToString(blank);
    EXPECT_FALSE(r.Values.AddValue("Title", blank));
  }
  // Blanks around real text are kept; the rule refuses blank values but does not trim the others.
  EXPECT_TRUE(r.Values.AddValue("Title", " A "));
  EXPECT_EQ(r.GetValue("Title"), " A ");
  // A blank value neither replaces nor extends one.
  EXPECT_FALSE(r.Values.ReplaceValue("Title", "    "));
  // The separator must not be added either, or the title would end in a stray comma.
  EXPECT_FALSE(r.Values.AppendValue("Title", ", ", "\0 "s));
  EXPECT_EQ(r.GetValue("Title"), " A ");
}

// The same for every reader: the rule lives where values are stored.
TEST_F(MetaDataTest, BlankTextsOfEveryReaderAreEmpty) {
  const std::string blanks(32, ' ');
  {
    // TIFF texts end in a zero, so the description (tag 270) reaches the reader as 32 blanks and a
    // zero. In the EXIF, ID3 and IPTC blocks a second, ordinary value proves that the data was
    // read at all.
    test::TiffBuilder tiff;
    tiff.Ascii(0, 270, blanks).Ascii(0, 271, "Nikon");
    auto exif = test::ReadWith<TExif>(tiff.Build());
    EXPECT_EQ(exif->GetValue("Make"), "Nikon\0"s);
    EXPECT_FALSE(exif->Values.Contains("ImageDescription"));
  }
  {
    auto id3 = test::ReadWith<TID3>(test::Id3Builder(3).Text("TIT2", blanks + "\0"s).Text("TALB", "Album").Build());
    EXPECT_EQ(id3->GetValue("Album"), "Album");
    EXPECT_FALSE(id3->Values.Contains("Title"));
  }
  {
    auto xmp = test::ReadWith<TXmp>(test::XmpPacket(test::XmpMeta("", "<dc:title>" + blanks + "</dc:title>")));
    EXPECT_FALSE(xmp->Values.Contains("Title"));
  }
  {
    auto iptc = test::ReadWith<TIptc>(test::IptcBuilder().Dataset(2, 120, blanks).Dataset(2, 5, "Pier").Build());
    EXPECT_EQ(iptc->GetValue("ObjectName"), "Pier");
    EXPECT_FALSE(iptc->Values.Contains("Caption-Abstract"));
  }
}

TEST_F(MetaDataTest, ChildrenAreSearchedAfterOwnValuesInPriorityOrder) {
  // The EXIF child is added first and the XMP child is then sorted in front of it. The reference
  // to the first child stays good, because the children are held by pointer and only the pointers
  // move.
  TMetaData r;
  auto& exif = r.Children.AddChild<TExifLike>(kPriorityExif);
  auto& xmp = r.Children.AddChild<TXmpLike>(kPriorityXmp);
  ASSERT_EQ(r.Children.Count(), 2u);
  EXPECT_EQ(&r.Children[0], &xmp);  // sorted by ascending priority
  exif.AddValue("Make", "FromExif");
  xmp.AddValue("Make", "FromXmp");
  exif.AddValue("Model", "ExifOnly");
  r.AddValue("Model", "Own");
  // Make is found in both children and XMP answers, having the lower priority number. Model is in
  // the reader itself, which is asked before any child.
  EXPECT_EQ(r.GetValue("make"), "FromXmp");
  EXPECT_EQ(r.GetValue("model"), "Own");

  // A block nested inside an embedded block answers only through its parent.
  auto& nested = exif.Children.GetOrAddChild<TXmpLike>(kPriorityXmp);
  nested.AddValue("Rating", "5");
  // The search goes one level down and no further: the rating sits in a child of the EXIF child,
  // so the top reader does not see it.
  EXPECT_EQ(r.GetValue("rating"), "");
  EXPECT_EQ(exif.GetValue("rating"), "5");
}

TEST_F(MetaDataTest, ChildLookupIsByExactClassAndReused) {
  TMetaData r;
  r.SetFileTypes(kImageFiles);
  auto& exif = r.Children.GetOrAddChild<TExifLike>(kPriorityExif);
  // A second request with the same class returns the existing object, which is how several
  // segments of one kind come to feed one reader.
  EXPECT_EQ(&r.Children.GetOrAddChild<TExifLike>(kPriorityExif), &exif);
  EXPECT_EQ(r.Children.FindChild<TExifDerived>(), nullptr);
  EXPECT_EQ(r.Children.FindChild<TXmpLike>(), nullptr);
  EXPECT_EQ(exif.Priority, kPriorityExif);
  // Children inherit the kinds of file, and so do the keys they register.
  EXPECT_EQ(exif.FileTypes, kImageFiles);
  exif.AddValue("ExposureTime", "1/250");
  EXPECT_EQ(GetKeyNamesForType(TMetaFileType::mftImage), std::vector<std::string>{"ExposureTime"});
  // Equal priorities keep their order of arrival.
  auto& d = r.Children.AddChild<TExifDerived>(kPriorityExif);
  EXPECT_EQ(&r.Children[1], &d);
}

TEST_F(MetaDataTest, RegistryKeepsFirstSpellingAndUnitesKinds) {
  // Two readers with different kinds store the same key in different spellings. The registry holds
  // one entry for it, with the spelling of the first and the kinds of both.
  TMetaData jpeg, video;
  jpeg.SetFileTypes(kImageFiles);
  video.SetFileTypes(kVideoFiles);
  jpeg.AddValue("ImageWidth", "10");
  video.AddValue("IMAGEWIDTH", "20");
  video.AddValue("duration", "3");
  jpeg.AddValue("aperture", "2.8");
  ASSERT_NE(FindMetaKey("imagewidth"), nullptr);
  EXPECT_EQ(FindMetaKey("imagewidth")->Name, "ImageWidth");
  EXPECT_EQ(FindMetaKey("imagewidth")->FileTypes, kImageFiles | kVideoFiles);
  EXPECT_EQ(GetKeyNamesForType(TMetaFileType::mftImage), (std::vector<std::string>{"aperture", "ImageWidth"}));
  EXPECT_EQ(GetKeyNamesForType(TMetaFileType::mftVideo), (std::vector<std::string>{"duration", "ImageWidth"}));
  EXPECT_TRUE(GetKeyNamesForType(TMetaFileType::mftAudio).empty());
  EXPECT_EQ(GetAllKeyNames(), (std::vector<std::string>{"aperture", "duration", "ImageWidth"}));
}

TEST_F(MetaDataTest, NameValueListUsesRegisteredSpellingSortedWithoutCase) {
  // This reader is there only to register the spelling "Zoom". Its value 1 does not appear in the
  // list, which shows the values of the dictionary under the registered names.
  TMetaData first;
  first.AddValue("Zoom", "1");
  TMetaDataDictionary d;
  d.AddValue("zoom", "2");
  d.AddValue("Artist", "A");
  d.AddValue("bpm", "120");
  // By character codes "Zoom" would stand before "bpm"; without case it comes last.
  EXPECT_EQ(TMetaDataDictionary::GetNameValueList(d), (std::vector<std::string>{"Artist=A", "bpm=120", "Zoom=2"}));
}

TEST_F(MetaDataTest, KeysAndValuesAreRepairedAndCapped) {
  TMetaData r;
  // Neither FF nor a lone E9 at the end is valid UTF-8. Each becomes the replacement character, EF
  // BF BD, in the key as well as in the value.
  r.AddValue("Bad\xFFKey", "caf\xE9");
  EXPECT_EQ(r.GetValue("bad\xEF\xBF\xBDkey"), "caf\xEF\xBF\xBD");

  // A value over the cap is cut at a character boundary (never inside "é").
  std::string big = std::string(kMaxMetaValueBytes - 1, 'a') + "\xC3\xA9" + "tail";
  r.AddValue("Long", big);
  std::string kept = r.GetValue("long");
  EXPECT_EQ(kept.size(), kMaxMetaValueBytes - 1);
  EXPECT_TRUE(utf8::IsValid(kept));

  r.AddValue(std::string(kMaxMetaKeyBytes + 1, 'k'), "v");
  // Unlike a value, a key that is too long is not shortened: two long keys could otherwise become
  // the same one.
  EXPECT_EQ(r.GetValue(std::string(kMaxMetaKeyBytes + 1, 'k')), "");

  TMetaDataDictionary d;
  // The last ten keys are new and find the dictionary full. No file is being read here, so it is
  // the count that stops them and not a budget.
  for (size_t i = 0; i < kMaxMetaValuesPerDictionary + 10; ++i) d.AddValue("k" + std::to_string(i), "v");
  EXPECT_EQ(d.Count(), kMaxMetaValuesPerDictionary);
}

// The caps were checked before invalid bytes were repaired, each into three bytes, so
// a repaired key or value could reach three times its cap.
TEST_F(MetaDataTest, CapsHoldAfterTheRepair) {
  TMetaData r;
  // Each byte FF grows into three, so the repaired text is cut back to whole characters. With a
  // cap of 1000 that would leave 333 characters, 999 bytes, hence the allowed gap of less than
  // three bytes below.
  r.AddValue("Invalid", std::string(kMaxMetaValueBytes, '\xFF'));
  r.AddValue("ReplacedLater", "x");
  // ReplaceValue takes another way into the dictionary than AddValue, so it has to keep the same
  // cap.
  r.Values.ReplaceValue("ReplacedLater", std::string(kMaxMetaValueBytes, '\xFF'));
  for (const char* name : {"invalid", "replacedlater"}) {
    const std::string kept = r.GetValue(name);
    EXPECT_LE(kept.size(), kMaxMetaValueBytes) << name;
    EXPECT_GT(kept.size(), kMaxMetaValueBytes - 3) << name;
    EXPECT_TRUE(utf8::IsValid(kept)) << name;
  }
  const std::string badKey(kMaxMetaKeyBytes, '\xFF');
  // As given, the key just meets its cap; repaired, it is three times as long and must be refused.
  // The count of 2 below shows that it was not stored in a shortened form.
  r.AddValue(badKey, "v");
  for (const auto& [key, value] : r.Values.Items()) EXPECT_LE(key.size(), kMaxMetaKeyBytes);
  EXPECT_EQ(r.Values.Count(), 2u);
}

TEST_F(MetaDataTest, IntegerAndFirstValueAccess) {
  TMetaData r;
  // The whole text must be one decimal number that fits 32 bits. 2147483648 is one too many and
  // gives 0, as do leading blanks, trailing letters, fractions and double signs. The empty text is
  // not stored at all, so its 0 is that of an absent key.
  const std::pair<const char*, int32_t> cases[] = {
      {"42", 42}, {"-7", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"2147483648", 0},
      {"12a", 0}, {" 12", 0}, {"1.5", 0}, {"+-1", 0}, {"", 0}};
  int i = 0;
  for (const auto& [text, want] : cases) {
    std::string key = "n" + std::to_string(i++);
    r.Values.AddValue(key, text);
    EXPECT_EQ(r.GetValueAsInteger(key), want) << "'" << text << "'";
  }
  r.AddValue("PixelXDimension", "4000");
  // The names are tried in the given order; width is absent, so the second one answers. An empty
  // list gives an empty text.
  EXPECT_EQ(r.GetFirstValue({"width", "pixelxdimension", "imagewidth"}), "4000");
  EXPECT_EQ(r.GetFirstValueAsInteger({"width", "pixelxdimension"}), 4000);
  EXPECT_EQ(r.GetFirstValue({}), "");
  EXPECT_EQ(r.GetFirstValueAsInteger({"nothing"}), 0);
}

// Block readers name their own group for the item details; file readers have none.
TEST(MetaGroupName, EachBlockReaderNamesItself) {
  const std::pair<std::unique_ptr<TMetaData>, std::string_view> readers[] = {
      {std::make_unique<TExif>(), "EXIF"},        {std::make_unique<TXmp>(), "XMP"},
      {std::make_unique<TXmpExtended>(), "XMPEXTENDED"}, {std::make_unique<TIptc>(), "IPTC"},
      {std::make_unique<TJFIF>(), "JFIF"},        {std::make_unique<TID3>(), "ID3"},
      {std::make_unique<TJpegMeta>(), ""},        {std::make_unique<TMetaData>(), ""}};
  // GroupName is asked through a pointer to the base class, so each reader must override it and
  // not merely hide it.
  for (const auto& [reader, name] : readers) EXPECT_EQ(reader->GroupName(), name);
}

TEST(MetaKeyName, Normalize) {
  // The prefix up to the first colon goes, and only that one: "a:b:c" gives "B:c". Hyphens and
  // underscores are removed and the letter after them is raised, as is the first letter, so
  // "--a__b-" becomes "AB". A name that is exactly "#comment", with or without a prefix, becomes
  // empty, and an empty name is not stored; "#Comment" stays because the comparison minds case.
  const std::pair<std::string, std::string> cases[] = {
      {"rdf:Description", "Description"}, {"#comment", ""},          {"xmp:create-date", "CreateDate"},
      {"dc:title", "Title"},              {"exif:gps-latitude", "GpsLatitude"}, {"tiff:image_width", "ImageWidth"},
      {"a:b:c", "B:c"},                   {"x:#comment", ""},        {"#Comment", "#Comment"},
      {"--a__b-", "AB"},                  {"", ""},                  {"plain", "Plain"}};
  for (auto [in, want] : cases) {
    std::string s = in;
    TMetaData::NormalizeKeyName(s);
    EXPECT_EQ(s, want) << in;
  }
}

TEST(MetaDateTime, Parse) {
  // Times count in milliseconds: noon - 10000 in the table is 13:45:00, ten seconds before
  // 13:45:10. A text that cannot be read as a date gives 0. The separators are not fixed, as
  // hyphens, colons and slashes all appear in valid rows.
  const TDateTime noon = EncodeDateTime(2021, 7, 4, 13, 45, 10);
  const std::pair<const char*, TDateTime> cases[] = {
      {"2021:07:04 13:45:10", noon},
      {"2021-07-04T13:45:10+02:00", noon},       // the offset is ignored
      {"2021-07-04T13:45+02:00", noon - 10000},  // no seconds: none read from the zone
      {"2021-07-04T13:45-05:00", noon - 10000},
      {"2021-07-04T13:45Z  ", noon - 10000},
      {" \t2021:07:04 13:45:10\n ", noon},       // trimmed
      {"2021-07-04", EncodeDateTime(2021, 7, 4)},
      {"2021:02:30 10:00:00", 0},                // no such day
      {"2021:07:04 13:45", 0},                   // 16 characters
      {"2021:07:04 13:", 0},                     // 15 characters
      {"0000:00:00 00:00:00", 0},                // the usual "no date" of cameras
      {"2021:07:04 24:00:00", 0},
      {"abcd:07:04 13:45:10", 0},
      {"utc2021:07:04 13:45:1", 0},              // too short once the prefix is gone
      {"2021/07/04", EncodeDateTime(2021, 7, 4)},
      {"", 0},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseMetaDateTime(text), want) << "'" << text << "'";
  // The prefix marks the time as UTC, in either case and with or without a blank after it, and the
  // result is converted to local time. The numeric offset in the table above has no such effect.
  EXPECT_EQ(ParseMetaDateTime("UTC 2021-07-04 13:45:10"), UtcToLocal(noon));
  EXPECT_EQ(ParseMetaDateTime("utc2021:07:04 13:45:10"), UtcToLocal(noon));

  TMetaData r;
  r.AddValue("DateTimeOriginal", "2021:07:04 13:45:10");
  r.AddValue("Broken", "2021:13:04 13:45:10");
  EXPECT_EQ(r.GetValueAsDateTime("datetimeoriginal"), noon);
  EXPECT_EQ(r.GetValueAsDateTime("broken"), 0);
  EXPECT_EQ(r.GetValueAsDateTime("absent"), 0);
}

TEST_F(MetaDataTest, ValuesReadAsNumbersOrDatesEndAtTheirFirstZero) {
  TMetaData r;
  // The length is given because the text holds zeros: without it std::string would stop at the
  // first one and the case would test nothing.
  r.AddValue("SubSecTimeOriginal", std::string("42\0", 3));
  r.AddValue("DateTimeOriginal", std::string("2021-07-04\0\0\0", 13));
  r.AddValue("Make", std::string("Nokia\0 2", 8));
  EXPECT_EQ(r.GetValueAsInteger("SubSecTimeOriginal"), 42);
  EXPECT_EQ(r.GetFirstValueAsInteger({"width", "subsectimeoriginal"}), 42);
  EXPECT_EQ(r.GetValueAsDateTime("DateTimeOriginal"), EncodeDateTime(2021, 7, 4));
  // Cutting at the zero is a separate step for whoever shows the text. The dictionary itself keeps
  // all eight bytes.
  EXPECT_EQ(MetaValueText(r.GetValue("Make")), "Nokia");
  EXPECT_EQ(r.GetValue("Make"), std::string("Nokia\0 2", 8));  // stored as the file holds it
}

// ---- a small chunked format, read through the stream helpers, for the harness ----

// "TOY1", then chunks: 4-byte tag, 32-bit big-endian length, payload.
//   TEXT  zero-terminated UTF-8 name, then the value as UTF-16 (mark decides order)
//   INTV  zero-terminated name, 32-bit value
//   MACR  zero-terminated name, the value in Mac Roman
//   NEST  chunks again, read by a child reader
class TToyChild;
// Parses the toy chunks with the same helpers as real readers, which gives the harness a format
// small enough to follow by hand. ReadFromStream checks the signature, and ReadChunks does the
// work and is entered again for each NEST chunk.
class TToyMeta : public TMetaData {
 public:
  void ReadFromStream(TStream& s) override {
    // Another format is no error: the reader returns without values. Damage after the signature
    // throws instead.
    if (s.ReadBytes(4) != "TOY1") return;
    ReadChunks(s);
  }
  void ReadChunks(TStream& s) {
    // NEST leads back into this method through ReadNested, so the file decides how deep the calls
    // go; the guard counts each level on the stream.
    TDepthGuard depth(s);
    while (!s.IsEnd()) {
      std::string tag = s.ReadBytes(4);
      // Take confines the body to the announced length and moves the outer stream past it. A
      // branch may leave bytes unread, and an unknown tag needs no branch at all. A length beyond
      // the data throws here.
      TStream body = s.Take(s.ReadU32BE());
      if (tag == "TEXT") {
        // The name is read in a statement of its own. As arguments of one call the two reads could
        // run in either order, and the value might be read before the name.
        std::string name = ReadZeroTerminatedUTF8(body);
        AddValue(name, ReadUTF16Text(body, static_cast<uint32_t>(body.Remaining())));
      } else if (tag == "INTV") {
        std::string name = ReadZeroTerminatedAscii(body);
        // The cast turns the unsigned number into a signed one, so FFFFFFFF is -1. A zero is
        // dropped by AddIntValue.
        AddIntValue(name, static_cast<int32_t>(body.ReadU32BE()));
      } else if (tag == "MACR") {
        std::string name = ReadZeroTerminatedUTF8(body);
        AddValue(name, ReadMacRomanText(body, static_cast<uint32_t>(body.Remaining())));
      } else if (tag == "NEST") {
        ReadNested(body);
      }
    }
  }
  // Only declared here: the body needs the complete type TToyChild, which in turn derives from
  // this class.
  void ReadNested(TStream& body);
};
class TToyChild : public TToyMeta {};
void TToyMeta::ReadNested(TStream& body) {
  // NEST chunks on the same level share one child, so for equal names in two of them the first one
  // wins.
  Children.GetOrAddChild<TToyChild>(kPriorityXmp).ReadChunks(body);
}

// Writes one chunk as ReadChunks expects it: the tag, the payload's length in big-endian order,
// then the payload. The tag must have four characters.
std::string Piece(std::string_view tag, std::string_view payload) {
  test::ByteWriter w(true);
  w.Bytes(tag).U32(static_cast<uint32_t>(payload.size())).Bytes(payload);
  return w.Str();
}

std::string ToyFixture() {
  // The lengths are spelled out because the payloads contain zeros. Album is marked FE FF,
  // big-endian, and Year holds 00 00 07 E5, which is 2021.
  std::string inner = Piece("TEXT", std::string("Album\0\xFE\xFF\0X\0Y", 12)) + Piece("INTV", std::string("Year\0\0\0\x07\xE5", 9));
  // A NEST inside the outer NEST, so its text ends up in a grandchild of the top reader.
  std::string deeper = Piece("NEST", Piece("TEXT", std::string("Deep\0d\0", 7)));
  // Title is marked FF FE, the other byte order from Album, and 8E is "é" in Mac Roman. The SKIP
  // chunk has a tag that the reader does not know and must pass over.
  return "TOY1" + Piece("TEXT", std::string("Title\0\xFF\xFEH\0i\0", 12)) + Piece("MACR", std::string("Maker\0caf\x8E", 10)) +
         Piece("INTV", std::string("Track\0\0\0\0\x03", 10)) + Piece("NEST", inner + deeper) + Piece("SKIP", "xyz");
}

TEST_F(MetaDataTest, ToyReaderReadsItsFixture) {
  TToyMeta r;
  TMemorySource src(ToyFixture());
  TStream s(src);
  r.ReadFromStream(s);
  EXPECT_EQ(r.GetValue("title"), "Hi");
  EXPECT_EQ(r.GetValue("maker"), "caf\xC3\xA9");
  EXPECT_EQ(r.GetValueAsInteger("track"), 3);
  EXPECT_EQ(r.GetValue("album"), "XY");  // from the child
  EXPECT_EQ(r.GetValueAsInteger("year"), 2021);
  EXPECT_EQ(r.GetValue("deep"), "");     // grandchild: not searched from the top
  // Holds only if the reader stepped over the unknown last chunk by its full length.
  EXPECT_TRUE(s.IsEnd());
}

TEST_F(MetaDataTest, LoadFromFileReadsRegularFilesAndRaisesOtherwise) {
  test::TempDir dir;
  test::WriteFile(dir / "a.toy", ToyFixture());
  TToyMeta r;
  r.LoadFromFile(dir / "a.toy");
  EXPECT_EQ(r.GetValue("title"), "Hi");
  TToyMeta missing;
  EXPECT_THROW(missing.LoadFromFile(dir / "none.toy"), EFileError);
  // A broken file throws out of LoadFromFile and keeps what came before the damage.
  std::string broken = ToyFixture();
  // The cut takes two of the three bytes of the SKIP chunk, so its length no longer fits the data
  // and Take throws. The chunks before it have been read by then.
  broken.resize(broken.size() - 2);
  test::WriteFile(dir / "b.toy", broken);
  TToyMeta partial;
  EXPECT_THROW(partial.LoadFromFile(dir / "b.toy"), EMetaFormat);
  EXPECT_EQ(partial.GetValue("title"), "Hi");
}

// Stores `count` values of `size` bytes, half in itself and half in a child, and
// remembers whether its reading was finished.
class TFloodMeta : public TMetaData {
 public:
  int Count = 200;
  size_t Size = 1000;
  bool ThrowAtEnd = false;
  int Finished = 0;
  void ReadFromStream(TStream&) override {
    // The child is of the same class but serves only as a second place to store in; its own
    // ReadFromStream is not called.
    auto& child = Children.GetOrAddChild<TFloodMeta>(kPriorityXmp);
    for (int i = 0; i < Count; ++i) {
      // Even numbers go to the reader and odd ones to the child, so Key0 is the reader's and
      // Key199 the child's.
      TMetaData& target = i % 2 ? static_cast<TMetaData&>(child) : *this;
      target.AddValue("Key" + std::to_string(i), std::string(Size, 'v'));
    }
    // Thrown after everything was stored, so a test can tell lost values from values that never
    // came.
    if (ThrowAtEnd) throw EMetaFormat("broken");
  }
  void FinishRead() override { ++Finished; }
};

// Adds up the cost of what is really stored, here and in the children below, independently of the
// budget's own count.
uint64_t TreeCost(const TMetaData& r) {
  uint64_t cost = 0;
  for (const auto& [key, value] : r.Values.Items()) cost += TValueBudget::Cost(key.size(), value.size());
  for (const auto& child : r.Children) cost += TreeCost(*child);
  return cost;
}

TEST_F(MetaDataTest, ValueBudgetBoundsWhatOneFileStores) {
  // The limit is four times the file's size, 100 KiB giving 400 KiB, held between a minimum and a
  // maximum. Four times the largest 64-bit number does not fit in 64 bits, so the last row checks
  // that the limit does not wrap round to something small.
  const std::pair<uint64_t, uint64_t> limits[] = {
      {0, kMinValueBudget}, {100 * 1024, 400 * 1024}, {uint64_t{1} << 40, kMaxValueBudget}, {~uint64_t{0}, kMaxValueBudget}};
  for (auto [size, limit] : limits) EXPECT_EQ(TValueBudget(size).Limit(), limit) << size;

  // 200 values of 1000 bytes from a 1000-byte file: only the budget's worth is kept,
  // in the reader and its child together.
  TFloodMeta r;
  TMemorySource small(std::string(1000, 'x'));
  r.ReadFromSource(small);
  EXPECT_LE(TreeCost(r), kMinValueBudget);
  // Storing stops when the next value no longer fits. One value costs its 1000 bytes, its key and
  // a little more, so less than 1100 can be left over.
  EXPECT_GT(TreeCost(r), kMinValueBudget - 1100);
  EXPECT_EQ(r.GetValue("Key0"), std::string(1000, 'v'));
  EXPECT_EQ(r.GetValue("Key199"), "");
  // The budget belongs to the reading and is gone afterwards; without one, a value of any size
  // fits.
  EXPECT_EQ(CurrentValueBudget(), nullptr);
  EXPECT_TRUE(MetaValueFits(~uint64_t{0}));

  // Outside a file's reading nothing is charged: derived values still go in.
  r.AddValue("Width", "4000");
  EXPECT_EQ(r.GetValue("Width"), "4000");

  // A larger file has room for all of it.
  TFloodMeta big;
  // 100 KiB give a budget of 409600 bytes, about twice what the 200 values need.
  TMemorySource large(std::string(100 * 1024, 'x'));
  big.ReadFromSource(large);
  EXPECT_EQ(big.GetValue("Key199"), std::string(1000, 'v'));
}

TEST_F(MetaDataTest, ReplacedValuesPayOnlyTheirDifference) {
  TMetaData r;
  TMetaReadScope scope(r, 0);
  const uint64_t limit = scope.Budget().Limit();
  ASSERT_TRUE(r.Values.AddValue("Keywords", "a"));
  const uint64_t used = scope.Budget().Used();
  // "Keywords" has 8 bytes and "a" has 1. Growing the value to "a, b", 4 bytes, adds 3, and going
  // back to a single letter returns them.
  EXPECT_EQ(used, TValueBudget::Cost(8, 1));
  EXPECT_TRUE(r.Values.ReplaceValue("Keywords", "a, b"));
  EXPECT_EQ(r.GetValue("keywords"), "a, b");
  EXPECT_EQ(scope.Budget().Used(), used + 3);
  EXPECT_TRUE(r.Values.ReplaceValue("keywords", "c"));
  EXPECT_EQ(scope.Budget().Used(), used);
  // A replacement that does not fit keeps the old value.
  EXPECT_FALSE(r.Values.ReplaceValue("Keywords", std::string(limit, 'z')));
  EXPECT_EQ(r.GetValue("keywords"), "c");
  // Without a present key it stores like AddValue.
  EXPECT_TRUE(r.Values.ReplaceValue("City", "Paris"));
  EXPECT_EQ(r.GetValue("city"), "Paris");
}

TEST_F(MetaDataTest, NestedReadsRestoreTheOuterBudget) {
  TMetaData outer;
  TMetaReadScope a(outer, 0);
  {
    TMetaData inner;
    TMetaReadScope b(inner, 1 << 20);
    EXPECT_EQ(CurrentValueBudget(), &b.Budget());
  }
  EXPECT_EQ(CurrentValueBudget(), &a.Budget());
}

TEST_F(MetaDataTest, ABlockBudgetIsTakenFromItsFilesAsWell) {
  TMetaData r;
  TMetaReadScope file(r, 0);  // kMinValueBudget
  {
    TValueBlockScope block(0);
    EXPECT_TRUE(r.Values.AddValue("A", std::string(40000, 'a')));
    // A refused value is not charged to either budget, so the smaller one after it still goes in;
    // the sum below counts only A and C.
    EXPECT_FALSE(r.Values.AddValue("B", std::string(40000, 'b')));  // over the block's
    EXPECT_TRUE(r.Values.AddValue("C", std::string(20000, 'c')));
  }
  EXPECT_EQ(file.Budget().Used(), TValueBudget::Cost(1, 40000) + TValueBudget::Cost(1, 20000));
  EXPECT_EQ(CurrentValueBudget(), &file.Budget());
  // Inside the file's budget, a block cannot take what the file has no more of.
  TValueBlockScope second(1 << 20);
  // The block could afford this value, but the file has already paid for about 60000 bytes. A
  // value must fit both budgets, and the single letter after it does.
  EXPECT_FALSE(r.Values.AddValue("D", std::string(20000, 'd')));
  EXPECT_TRUE(r.Values.AddValue("E", "e"));
}

TEST_F(MetaDataTest, FinishReadRunsForTheWholeTreeAlsoAfterAnException) {
  TFloodMeta r;
  // With two values, Key0 goes to the reader and Key1 to the child, so both levels hold something
  // when the exception comes.
  r.Count = 2;
  r.ThrowAtEnd = true;
  TMemorySource source(std::string(10, 'x'));
  EXPECT_THROW(r.ReadFromSource(source), EMetaFormat);
  // Exactly once for each reader, parent and child, so a reader may free half-built data in
  // FinishRead even when the file breaks off.
  EXPECT_EQ(r.Finished, 1);
  EXPECT_EQ(r.Children.FindChild<TFloodMeta>()->Finished, 1);
  EXPECT_EQ(r.GetValue("Key1"), std::string(1000, 'v'));  // what was stored stays
}

TEST_F(MetaDataTest, RobustnessHarnessOverTheToyFixture) {
  test::CheckReaderRobustness(ToyFixture(), [] { return std::make_unique<TToyMeta>(); });
}

// A reader that trusts a length field: the harness must notice the allocation.
class TGreedyMeta : public TMetaData {
 public:
  void ReadFromStream(TStream& s) override {
    std::vector<char> block;
    // The number is taken from the file and reserved before anything checks it against the bytes
    // that follow.
    block.reserve(s.ReadU32BE());
    // Using the capacity makes the result depend on the reservation, so it is not an unused one
    // that an optimizer might drop.
    AddValue("Size", std::to_string(block.capacity()));
  }
};

TEST_F(MetaDataTest, RobustnessHarnessCatchesUnboundedAllocation) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "heap watching needs AddressSanitizer";
#endif
  test::RobustnessOptions opt;
  // No mutated inputs are needed, since the four bytes given below already demand too much.
  opt.Mutations = 0;
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    // 0x06400000 is 104857600, or 100 times 1024 times 1024. The reporter collects the harness's
    // failures instead of letting them fail this test. Its block must close before the checks
    // below, or their own failures would be collected too.
    test::CheckReaderRobustness(std::string("\x06\x40\x00\x00", 4),  // 100 MiB
                                [] { return std::make_unique<TGreedyMeta>(); }, opt);
  }
  // An assertion that stops the test, because the next line reads the first result and there must
  // be one.
  ASSERT_GE(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("allocation"), std::string::npos);
}

}  // namespace
}  // namespace vant
