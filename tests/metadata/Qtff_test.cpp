// TQtffMeta: brand, movie and track headers, user-data texts, item lists and
// QuickTime keys with ISO 6709 locations, HEIF items with their Exif and XMP, sizes
// that lie, and real samples made by ffmpeg and heif-enc.

#include "metadata/QtffMeta.h"

#include <gtest/gtest.h>

#include <vector>

#include "metadata/Exif.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/ContainerBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using namespace std::string_literals;
using test::Atom;
using test::Be16;
using test::Be32;
using test::Be64;
using test::Data;
using test::FullAtom;
using test::ReadWith;
using test::ReadWithNoThrow;

// The trailing "\0"s is an empty, terminated name; without the suffix, appending the literal would
// add no byte. The HEIF builder uses this handler too.
const std::string kHdlr = FullAtom("hdlr", 0, 0, Be32(0) + "mdta" + std::string(12, '\0') + "\0"s);

// The "qt  " brand is stored as HeaderFileType, so each file made here already has one value;
// tests that count values must include it.
std::string Movie(const std::string& moovChildren) { return test::Ftyp("qt  ") + Atom("moov", moovChildren); }

// An MP4's iTunes-style list: moov/udta/meta (a full box)/ilst.
std::string ItemList(const std::string& items) {
  // Here "meta" has version and flags before its children. The tests for QuickTime keys build it
  // as a plain atom without them, and the reader has to cope with both.
  return Movie(Atom("udta", FullAtom("meta", 0, 0, kHdlr + Atom("ilst", items))));
}

// ---- HEIF files ----

struct THeifItem {
  // The id ties together the item's entries in iinf, iloc, pitm and ipma.
  uint16_t Id;
  std::string Type;                  // "Exif", "mime", "hvc1", ...
  std::string ContentType;           // for "mime"
  // Each piece becomes an extent of its own in iloc; an empty piece gives an extent of length 0.
  std::vector<std::string> Extents;  // the item's bytes, in pieces
  // 0 means that the extents are offsets into the file, 1 that they lie in an idat box.
  uint16_t Method = 0;               // construction method
};

// Offsets are handed out in running order from `base`, the file position of the first item byte.
// They are right only if the pieces lie back to back in the order of `items`, as Heif() writes
// them.
std::string Iloc(const std::vector<THeifItem>& items, uint64_t base, uint8_t version = 1) {
  // The value is 0x4400, four bits per field: offset size 4, length size 4, base offset size 0,
  // index size 0.
  std::string body = Be16((4 << 12) | (4 << 8));  // 4-byte offsets and lengths, no base offset
  body += Be16(static_cast<uint32_t>(items.size()));
  uint64_t at = base;
  for (const THeifItem& item : items) {
    // Id, construction method, data reference (0 is this file) and number of extents. The method
    // field belongs to the layout of version 1; passing another version changes the version byte
    // and not the layout.
    body += Be16(item.Id) + Be16(item.Method) + Be16(0) + Be16(static_cast<uint32_t>(item.Extents.size()));
    for (const std::string& piece : item.Extents) {
      body += Be32(static_cast<uint32_t>(at)) + Be32(static_cast<uint32_t>(piece.size()));
      at += piece.size();
    }
  }
  return FullAtom("iloc", version, 0, body);
}

// ftyp, meta (handler, item infos, locations, `extra` boxes such as iprp or pitm),
// then the items' bytes in an mdat.
std::string Heif(const std::vector<THeifItem>& items, const std::string& extra = "", uint8_t ilocVersion = 1) {
  std::string infos;
  std::string data;
  for (const THeifItem& item : items) {
    // Infos and data are gathered in the same item order that Iloc() uses to count its offsets.
    infos += test::Infe(item.Id, item.Type, item.ContentType);
    for (const std::string& piece : item.Extents) data += piece;
  }
  const std::string iinf = FullAtom("iinf", 0, 0, Be16(static_cast<uint32_t>(items.size())) + infos);
  // A function of `base`, because iloc lies inside this box and its offsets depend on how large
  // the box is.
  auto meta = [&](uint64_t base) {
    return FullAtom("meta", 0, 0, kHdlr + iinf + Iloc(items, base, ilocVersion) + extra);
  };
  const std::string ftyp = test::Ftyp("heic");
  // The offsets have a fixed width of 4 bytes, so meta(0) is as long as the final box and can be
  // used to measure it. The 8 is the header of the mdat atom, size and type, in front of the first
  // item byte.
  const uint64_t base = ftyp.size() + meta(0).size() + 8;
  return ftyp + meta(base) + Atom("mdat", data);
}

// Properties have no id; ipma refers to them by their place in `properties`, counted from 1.
std::string Iprp(const std::string& properties, const std::string& associations = "") {
  return Atom("iprp", Atom("ipco", properties) + associations);
}

// An ipma box: per item, 8-bit property indices.
std::string Ipma(const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& entries) {
  std::string body = Be32(static_cast<uint32_t>(entries.size()));
  for (const auto& [item, indices] : entries) {
    // The number of indices is a single byte, and so is each index. Its top bit marks a property
    // as essential, which leaves seven bits for the index: 0x83 is property 3, essential.
    body += Be16(item) + std::string(1, static_cast<char>(indices.size()));
    for (uint8_t i : indices) body.push_back(static_cast<char>(i));
  }
  return FullAtom("ipma", 0, 0, body);
}

std::string ExifItemData() {
  // The leading 6 is the distance from the end of this field to the TIFF header, that is, the
  // length of "Exif\0\0". Tag 271 is Make, 272 is Model.
  return Be32(6) + "Exif\0\0"s + test::TiffBuilder(true).Ascii(0, 271, "Heifcam").Ascii(0, 272, "H1").Build();
}
const std::string kXmpPacket = test::XmpPacket(test::XmpMeta("xmp:Rating='4'", "<dc:title>Heif</dc:title>"));

// ---- brand, movie header, tracks ----

TEST(QtffTest, FirstAtomDecidesWhetherTheFileIsRead) {
  // 6000 units at 600 a second are 10 seconds.
  const std::string rest = Atom("moov", test::Mvhd(0, 0, 600, 6000));
  const struct {
    std::string Bytes;
    const char* Brand;
    const char* Duration;
  } cases[] = {
      {Atom("wide", "") + rest, "", ""},
      {Atom("free", "") + rest, "", ""},
      {Atom("mdat", "abc") + rest, "", ""},
      {test::Ftyp("qt  ") + rest, "qt", "10"},
      {test::Ftyp("heic") + rest, "heic", "10"},
      {rest, "", "10"},  // a movie that starts with its "moov"
  };
  // The movie is the same in each row, so differences come from the first atom alone. Behind
  // "wide", "free" or "mdat" nothing is read; a brand is stored without its padding spaces. Bytes
  // 4 to 7, shown on failure, are that atom's type.
  for (const auto& c : cases) {
    auto qt = ReadWith<TQtffMeta>(c.Bytes);
    EXPECT_EQ(qt->GetValue("HeaderFileType"), c.Brand) << c.Bytes.substr(4, 4);
    EXPECT_EQ(qt->GetValue("Duration"), c.Duration) << c.Bytes.substr(4, 4);
  }
}

TEST(QtffTest, MovieHeaderGivesDurationAndDates) {
  // Dates count seconds from the start of 1904, and 0 means not set. 3786912000 is the start of
  // 2024, and 90061 is one day, one hour, one minute and one second. Durations are rounded to
  // whole seconds: 5999 / 600 = 9.998 gives 10 and 1499 / 1000 gives 1. A duration or time scale
  // of 0 stores none.
  const struct {
    uint32_t Created, Modified, Scale, Duration;
    const char *DurationText, *CreatedText, *ModifiedText;
  } cases[] = {
      {0, 0, 600, 5999, "10", "", ""},
      {0, 0, 600, 0, "", "", ""},
      {0, 0, 0, 5999, "", "", ""},
      {0, 0, 2, 5, "2", "", ""},  // 2.5 rounds to even
      {0, 0, 2, 7, "4", "", ""},  // 3.5 rounds to even
      {3786912000u, 3786912000u + 90061, 1000, 1499, "1", "2024-01-01 00:00:00", "2024-01-02 01:01:01"},
  };
  for (const auto& c : cases) {
    auto qt = ReadWith<TQtffMeta>(Movie(test::Mvhd(c.Created, c.Modified, c.Scale, c.Duration)));
    EXPECT_EQ(qt->GetValue("Duration"), c.DurationText) << c.Duration << "/" << c.Scale;
    EXPECT_EQ(qt->GetValue("CreationTime"), c.CreatedText);
    EXPECT_EQ(qt->GetValue("ModifyTime"), c.ModifiedText);
  }
}

TEST(QtffTest, VersionOneMovieHeaderIsReadWithItsWideFields) {
  // Version 1 widens the dates and the duration to 64 bits, while the time scale stays at 32, so
  // each later field moves. 7200000 / 1000 is 7200 seconds. The 80 zero bytes stand for the
  // remaining fields, from the playback rate on.
  const std::string mvhd = FullAtom("mvhd", 1, 0, Be64(3786912000u) + Be64(3786912001u) + Be32(1000) +
                                                     Be64(7'200'000) + std::string(80, '\0'));
  auto qt = ReadWith<TQtffMeta>(Movie(mvhd));
  EXPECT_EQ(qt->GetValue("Duration"), "7200");
  EXPECT_EQ(qt->GetValue("CreationTime"), "2024-01-01 00:00:00");
  EXPECT_EQ(qt->GetValue("ModifyTime"), "2024-01-01 00:00:01");
}

TEST(QtffTest, LargestTrackGivesThePictureSize) {
  // Tracks of 0 x 0 stand for sound. They must not replace a size already found, nor keep a later
  // one from being taken, and a larger track wins over a smaller one before it.
  for (const std::string& tracks : {test::Trak(1920, 1080) + test::Trak(0, 0), test::Trak(0, 0) + test::Trak(1920, 1080),
                                    test::Trak(640, 480) + test::Trak(1920, 1080)}) {
    auto qt = ReadWith<TQtffMeta>(Movie(test::Mvhd(0, 0, 600, 600) + tracks));
    EXPECT_EQ(qt->GetValue("ImageWidth"), "1920");
    EXPECT_EQ(qt->GetValue("ImageHeight"), "1080");
  }
  // Audio alone stores no size; a version-1 track header (96 bytes) is read too.
  EXPECT_EQ(ReadWith<TQtffMeta>(Movie(test::Trak(0, 0)))->GetValue("ImageWidth"), "");
  // Width and height are 16.16 fixed-point numbers, hence the shift by 16. 84 zero bytes, the two
  // sizes and the 4 bytes of version and flags make up the 96.
  const std::string tkhd1 = FullAtom("tkhd", 1, 3, std::string(84, '\0') + Be32(720u << 16) + Be32(576u << 16));
  auto v1 = ReadWith<TQtffMeta>(Movie(Atom("trak", tkhd1)));
  EXPECT_EQ(v1->GetValue("ImageWidth"), "720");
  EXPECT_EQ(v1->GetValue("ImageHeight"), "576");
}

// A track whose media header counts `scale` units a second, of handler `handler`
// ("vide", "soun"), with runs of frames (count, duration in units); a version-1 media
// header has 64-bit dates.
std::string TimedTrak(const char* handler, uint32_t scale, const std::vector<std::pair<uint32_t, uint32_t>>& runs,
                      uint8_t mdhdVersion = 0) {
  const std::string dates = mdhdVersion == 1 ? Be64(1) + Be64(2) : Be32(1) + Be32(2);
  // The media length is 1000 whatever the runs add up to, so an expected frame rate is met only by
  // adding up the stts entries.
  const std::string length = mdhdVersion == 1 ? Be64(1000) : Be32(1000);
  const std::string mdhd = FullAtom("mdhd", mdhdVersion, 0, dates + Be32(scale) + length + Be32(0));
  // The handler type follows a zero field, as in kHdlr; it is what tells a video track from a
  // sound track.
  const std::string hdlr = FullAtom("hdlr", 0, 0, Be32(0) + handler + std::string(12, '\0') + "\0"s);
  std::string entries = Be32(static_cast<uint32_t>(runs.size()));
  for (const auto& [count, duration] : runs) entries += Be32(count) + Be32(duration);
  // An stsd atom stands before stts, so the reader has to step over a sibling to find the runs.
  const std::string stbl = Atom("stbl", Atom("stsd", std::string(8, '\0')) + FullAtom("stts", 0, 0, entries));
  // The track header gives 32 x 16 whatever the handler, so even the sound tracks made here have a
  // picture size.
  const std::string tkhd = FullAtom("tkhd", 0, 3, std::string(72, '\0') + Be32(32u << 16) + Be32(16u << 16));
  return Atom("trak", tkhd + Atom("mdia", mdhd + hdlr + Atom("minf", Atom("vmhd", std::string(12, '\0')) + stbl)));
}

TEST(QtffTest, FrameRateIsTheFirstVideoTracksFramesOverTheirPlayTime) {
  struct TCase {
    const char* Name;
    std::string Tracks;
    const char* Rate;
  };
  std::vector<std::pair<uint32_t, uint32_t>> manyRuns;
  // 3000 runs of one frame each, alternating between 400 and 600 units. The average is 500, and
  // 12000 / 500 is 24 frames a second.
  for (int i = 0; i < 1500; ++i) {
    manyRuns.emplace_back(1, 400);
    manyRuns.emplace_back(1, 600);
  }
  // The rate is frames times scale over total units, to at most three decimals. NTSC: 30000 / 1001
  // = 29.97. Variable: 35 frames take 12800 + 12288 + 256 = 25344 units, which is 1.98 seconds, so
  // 17.677. With two videos, the first gives 1000 / 40 = 25 and the second's 50 is ignored. A
  // scale of 0 or an empty run list stores no rate.
  const TCase cases[] = {
      {"whole", TimedTrak("vide", 12800, {{25, 512}}), "25"},
      {"thousands of runs", TimedTrak("vide", 12000, manyRuns), "24"},
      {"NTSC", TimedTrak("vide", 30000, {{30, 1001}}), "29.97"},
      {"wide media header", TimedTrak("vide", 90000, {{3, 3000}}, 1), "30"},
      {"variable: the average", TimedTrak("vide", 12800, {{10, 1280}, {24, 512}, {1, 256}}), "17.677"},
      {"sound first", TimedTrak("soun", 44100, {{100, 1024}}) + TimedTrak("vide", 600, {{24, 25}}), "24"},
      {"two videos", TimedTrak("vide", 1000, {{10, 40}}) + TimedTrak("vide", 1000, {{10, 20}}), "25"},
      {"sound alone", TimedTrak("soun", 44100, {{100, 1024}}), ""},
      {"no time scale", TimedTrak("vide", 0, {{25, 512}}), ""},
      {"no frames", TimedTrak("vide", 12800, {}), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto qt = ReadWith<TQtffMeta>(Movie(test::Mvhd(0, 0, 600, 600) + c.Tracks));
    EXPECT_EQ(qt->GetValue("VideoFrameRate"), c.Rate);
    EXPECT_EQ(qt->GetValue("ImageWidth"), "32");  // the track header is still read
  }
}

// ---- user data, item lists, keys ----

TEST(QtffTest, ClassicUserDataTexts) {
  // Language 0 (a Macintosh code): Mac Roman, 0x8E is "é"; a packed ISO code: UTF-8.
  const std::string udta = Atom("udta", Atom("\xA9nam", Be16(5) + Be16(0) + "Hello") +
                                            Atom("\xA9" "ART", Be16(4) + Be16(0) + "Ren\x8E") +
                                            Atom("\xA9" "cmt", Be16(6) + Be16(0x55C4) + "caf\xC3\xA9!") +
                                            Atom("\xA9" "xyz", Be16(3) + Be16(0) + "abc") +
                                            Atom("\xA9" "zzz", Be16(3) + Be16(0) + "def"));
  // Each text starts with a 16-bit length and a 16-bit language. The length counts bytes, not
  // letters: "café!" in UTF-8 is 6. The type literals above are split where a hex digit follows,
  // since "\xA9A" would be one escape.
  auto qt = ReadWith<TQtffMeta>(Movie(udta));
  EXPECT_EQ(qt->GetValue("Title"), "Hello");
  EXPECT_EQ(qt->GetValue("Artist"), "Ren\xC3\xA9");
  EXPECT_EQ(qt->GetValue("Comment"), "caf\xC3\xA9!");
  EXPECT_EQ(qt->GetValue("GPSCoordinates"), "abc");  // no position: no GPS keys
  // The fifth text, of type "\xA9zzz", has no name in the reader and is dropped.
  EXPECT_EQ(qt->Values.Count(), 5u);  // the brand and the four named texts

  // A position in "\xA9xyz" (ISO 6709, as phones write it) gives the GPS keys.
  auto phone = ReadWith<TQtffMeta>(
      Movie(Atom("udta", Atom("\xA9" "xyz", Be16(25) + Be16(0x15C7) + "+48.8584+002.2945-12.000/"))));
  // 0.8584 degrees are 51.504 minutes, and 0.504 minutes are 30.24 seconds.
  EXPECT_EQ(phone->GetValue("GPSLatitude"), "48 deg 51' 30.24\" N");
  EXPECT_EQ(phone->GetValue("GPSLongitude"), "2 deg 17' 40.20\" E");
  EXPECT_EQ(phone->GetValue("GPSAltitude"), "-12.000");

  // A first child of size 8 ends the user data.
  auto ended = ReadWith<TQtffMeta>(Movie(Atom("udta", Atom("free", "") + Atom("\xA9nam", Be16(2) + Be16(0) + "Hi"))));
  // The title behind the empty "free" atom is well formed, so its absence shows that the walk
  // stopped there.
  EXPECT_EQ(ended->GetValue("Title"), "");
}

// ffmpeg writes a location given as "-metadata location=" into a 3GPP "loci" box
// (16.16 fixed-point longitude, latitude and altitude after the place's name, its role);
// the box was passed over and the clip had no position.
TEST(QtffTest, ThreeGppLocationGivesTheGpsKeys) {
  // Longitude is written before latitude, as the box has it. The casts keep the bit pattern of
  // negative numbers, so west, south and below sea level arrive in two's complement.
  const auto loci = [](std::string name, int32_t longitude, int32_t latitude, int32_t altitude) {
    // Language, the name and its terminator, the role (0: where it was shot).
    return Atom("udta", FullAtom("loci", 0, 0,
                                 Be16(0x15C7) + name + "\0\0"s + Be32(static_cast<uint32_t>(longitude)) +
                                     Be32(static_cast<uint32_t>(latitude)) + Be32(static_cast<uint32_t>(altitude)) +
                                     "earth\0\0"s));
  };
  // +48.8582 / +2.2945 as ffmpeg writes them, then a point south-west below the sea,
  // named in UTF-16 (the zero after the name is its terminator).
  // (The box holds 48.858185 and 2.294495 degrees: 29.47 and 40.18 seconds.)
  auto paris = ReadWith<TQtffMeta>(Movie(loci("", 0x00024B64, 0x0030DBB2, 0)));
  EXPECT_EQ(paris->GetValue("GPSLatitude"), "48 deg 51' 29.47\" N");
  EXPECT_EQ(paris->GetValue("GPSLongitude"), "2 deg 17' 40.18\" E");
  // An altitude of 0 is not stored, while the -5 below comes out with two decimals.
  EXPECT_EQ(paris->GetValue("GPSAltitude"), "");
  // The longitude is -10 and a half, since 1 << 15 is half of 1 << 16. The last zero of this name
  // and the first one added by the lambda form the 16-bit terminator; the next zero is the role. A
  // reader that stopped at the first single zero byte would take the numbers from the wrong place.
  auto south = ReadWith<TQtffMeta>(Movie(loci("\xFE\xFF\0P\0x\0"s, -(10 << 16) - (1 << 15), -(33 << 16), -(5 << 16))));
  EXPECT_EQ(south->GetValue("GPSLatitude"), "33 deg 0' 0.00\" S");
  EXPECT_EQ(south->GetValue("GPSLongitude"), "10 deg 30' 0.00\" W");
  EXPECT_EQ(south->GetValue("GPSAltitude"), "-5.00");
  // Beyond the poles: no position.
  auto beyond = ReadWith<TQtffMeta>(Movie(loci("", 0, 400 << 16, 0)));
  // 400 degrees is out of range for a latitude, so the whole position is dropped although the
  // longitude of 0 would be valid.
  EXPECT_EQ(beyond->GetValue("GPSLatitude"), "");
}

// A CR3 file keeps its metadata as TIFF blocks in a box of Canon's inside "moov":
// "CMT1" IFD0, "CMT2" the EXIF directory, "CMT4" the GPS directory. They were passed
// over, so the photo had no date.
TEST(QtffTest, Cr3MetadataBoxesFeedTheExifChild) {
  // The 16 bytes that open the body of the "uuid" box and say whose it is. The child atoms follow
  // directly.
  const std::string canon = "\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48"s;
  const std::string cmt1 =
      test::TiffBuilder(false).Ascii(0, 271, "Canon").Ascii(0, 272, "EOS R").Short(0, 274, {1}).Build();
  const std::string cmt2 = test::TiffBuilder(false).Ascii(0, 36867, "2021:07:04 13:45:10").Build();
  // Tags 1 to 4 are the latitude and longitude with their N/S and E/W letters. They stand in the
  // first directory of this block, so the reader has to take that directory as the GPS one. 2950 /
  // 100 is 29.5 seconds.
  const std::string cmt4 = test::TiffBuilder(false)
                               .Ascii(0, 1, "N")
                               .Rational(0, 2, {{48, 1}, {51, 1}, {2950, 100}})
                               .Ascii(0, 3, "E")
                               .Rational(0, 4, {{2, 1}, {17, 1}, {402, 10}})
                               .Build();
  // CNCV and CMT3 hold no TIFF data and lie between the blocks that do; they must be passed over
  // without an error.
  const std::string box = Atom("uuid", canon + Atom("CNCV", "CanonCR3_001/00.09.00/00.00.00") + Atom("CMT1", cmt1) +
                                           Atom("CMT2", cmt2) + Atom("CMT3", "maker") + Atom("CMT4", cmt4));
  auto cr3 = ReadWith<TQtffMeta>(test::Ftyp("crx ") + Atom("moov", box + test::Mvhd(0, 0, 600, 0)));
  EXPECT_EQ(cr3->GetValue("HeaderFileType"), "crx");
  EXPECT_EQ(cr3->GetValue("Model"), "EOS R\0"s);
  EXPECT_EQ(cr3->GetValue("Orientation"), "Horizontal (normal)");
  EXPECT_EQ(cr3->GetValue("DateTimeOriginal"), "2021:07:04 13:45:10\0"s);
  // This text comes from the EXIF child, so it ends in a NUL and shows 29.5, where the positions
  // read from loci boxes and ISO 6709 texts have two decimals and no NUL.
  EXPECT_EQ(cr3->GetValue("GPSLatitude"), "48 deg 51' 29.5\" N\0"s);
  // Another "uuid" box (an MP4's XMP, a tool's own data) is passed over.
  auto other =
      ReadWith<TQtffMeta>(test::Ftyp("crx ") + Atom("moov", Atom("uuid", std::string(16, 'x') + Atom("CMT1", cmt1))));
  // The CMT1 block is the valid one from above; the different 16 bytes in front of it are what
  // keeps it from being read.
  EXPECT_EQ(other->GetValue("Model"), "");
}

TEST(QtffTest, ItemListValues) {
  // Data's first argument is the value's type: 0 for binary, 1 for text. Track and disk are 16-bit
  // numbers after two zero bytes, the number and then the total: 00 03 00 0C is 3 of 12.
  const std::string items = Atom("trkn", Data(0, "\0\0\0\x03\0\x0C\0\0"s)) + Atom("disk", Data(0, "\0\0\0\x01\0\x02"s)) +
                            Atom("\xA9" "alb", Data(1, "  Album\r\n")) + Atom("\xA9" "day", Data(1, "2024")) +
                            Atom("aART", Data(1, "Band", 7)) +  // a locale: not stored
                            Atom("\xA9" "gen", Atom("name", "x") + Data(1, "Rock")) +  // first child is not data
                            Atom("\xA9" "too", Data(1, "Lavf"));
  auto qt = ReadWith<TQtffMeta>(ItemList(items));
  EXPECT_EQ(qt->GetValue("Track"), "3 of 12");
  EXPECT_EQ(qt->GetValue("Disk"), "1 of 2");
  // Spaces in front and the line end behind are trimmed.
  EXPECT_EQ(qt->GetValue("Album"), "Album");
  EXPECT_EQ(qt->GetValue("Encoder"), "Lavf");
  EXPECT_EQ(qt->GetValue("AlbumArtist"), "");
  EXPECT_EQ(qt->GetValue("Genre"), "");
  EXPECT_EQ(qt->GetValue("Date"), "2024");
  EXPECT_EQ(qt->Values.Count(), 6u);  // the brand and the five stored items
}

TEST(QtffTest, KeysNameTheIndexedItems) {
  // An item's type is not a name here but the 32-bit position of its key, counted from 1. The
  // items are out of order on purpose, and number 9 has no key among the four: it is skipped, and
  // item 4 behind it is still read.
  const std::string meta = Atom("meta", kHdlr +
                                            test::Keys({"com.apple.quicktime.make", "com.apple.quicktime.model",
                                                        "com.apple.quicktime.camera.lens_model", "org.example.note"}) +
                                            Atom("ilst", Atom(Be32(2), Data(1, "Cam 2")) + Atom(Be32(1), Data(1, "Maker")) +
                                                             Atom(Be32(3), Data(1, "Lens")) + Atom(Be32(9), Data(1, "none")) +
                                                             Atom(Be32(4), Data(1, "Note"))));
  auto qt = ReadWith<TQtffMeta>(Movie(meta));
  EXPECT_EQ(qt->GetValue("Make"), "Maker");
  EXPECT_EQ(qt->GetValue("Model"), "Cam 2");
  EXPECT_EQ(qt->GetValue("CameraLens_model"), "Lens");
  EXPECT_EQ(qt->GetValue("OrgExampleNote"), "Note");
  // The brand and the four items that have a key.
  EXPECT_EQ(qt->Values.Count(), 5u);
}

TEST(QtffTest, CleaningKeyNames) {
  // The prefix "com.apple.quicktime." is dropped; any other stays, as in "ComAndroidVersion". Each
  // part between dots gets a capital first letter and the dots go, while underscores and later
  // capitals are kept. An empty key gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"com.apple.quicktime.location.ISO6709", "LocationISO6709"},
      {"com.apple.quicktime.make", "Make"},
      {"com.apple.quicktime.creationdate", "Creationdate"},
      {"com.apple.quicktime.camera.lens_model", "CameraLens_model"},
      {"com.android.version", "ComAndroidVersion"},
      {"title", "Title"},
      {"", ""},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(CleanQtffKeyName(key), name) << key;
}

// ---- locations ----

TEST(QtffTest, Iso6709Texts) {
  SetExifDecimalSeparator(".");
  // Matches is about the overall shape, signed numbers and a closing slash; each number is then
  // judged alone. How many digits stand before the "." tells its form: 2, 4 or 6 for latitude and
  // 3, 5 or 7 for longitude, meaning degrees, then with minutes, then with seconds. So "+3.7749",
  // with one digit, gives no latitude while its longitude is kept. Altitudes lose their leading
  // zeros: "-005.5" becomes "-5.5".
  const struct {
    const char* Text;
    bool Matches;
    const char *Lat, *Lon, *Alt;
  } cases[] = {
      {"+37.7749-122.4194+010.000/", true, "37 deg 46' 29.64\" N", "122 deg 25' 9.84\" W", "10.000"},
      {"+51.5007-000.1246/", true, "51 deg 30' 2.52\" N", "0 deg 7' 28.56\" W", ""},
      {"-33.8688+151.2093-005.5/", true, "33 deg 52' 7.68\" S", "151 deg 12' 33.48\" E", "-5.5"},
      // Degrees and decimal minutes; degrees, minutes and decimal seconds.
      {"+3746.494-12225.164/", true, "37 deg 46' 29.64\" N", "122 deg 25' 9.84\" W", ""},
      {"+374629.64-1222509.84/", true, "37 deg 46' 29.64\" N", "122 deg 25' 9.84\" W", ""},
      // Numbers whose "." stands elsewhere, or that are no numbers at all.
      {"+37-122/", true, "", "", ""},
      {"+3.7749-122.4194/", true, "", "122 deg 25' 9.84\" W", ""},
      {"+37.77.49-122.4194/", true, "", "122 deg 25' 9.84\" W", ""},
      {"+..-.../", true, "", "", ""},
      {"+00.1+000.35/", true, "0 deg 6' 0.00\" N", "0 deg 21' 0.00\" E", ""},
      {"37.7749-122.4194/", false, "", "", ""},
      {"+37.7749/", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    // A new object for each row, so an empty expected field cannot be confused with one left from
    // the row before.
    TIso6709 loc;
    EXPECT_EQ(ParseISO6709(c.Text, loc), c.Matches) << c.Text;
    if (!c.Matches) continue;
    EXPECT_EQ(loc.Latitude, c.Lat) << c.Text;
    EXPECT_EQ(loc.Longitude, c.Lon) << c.Text;
    EXPECT_EQ(loc.Altitude, c.Alt) << c.Text;
  }
}

TEST(QtffTest, LocationKeyStoresGpsKeysAndItself) {
  // Builds a movie with one key and one item that refers to it by index 1.
  auto read = [](const std::string& location) {
    return ReadWith<TQtffMeta>(Movie(Atom(
        "meta", kHdlr + test::Keys({"com.apple.quicktime.location.ISO6709"}) + Atom("ilst", Atom(Be32(1), Data(1, location))))));
  };
  SetExifDecimalSeparator(".");
  auto qt = read("+51.5007-000.1246/");
  EXPECT_EQ(qt->GetValue("LocationISO6709"), "+51.5007-000.1246/");
  EXPECT_EQ(qt->GetValue("GPSLatitude"), "51 deg 30' 2.52\" N");
  EXPECT_EQ(qt->GetValue("GPSLongitude"), "0 deg 7' 28.56\" W");
  // The text has no third number, so the key is absent rather than stored empty.
  EXPECT_FALSE(qt->Values.Contains("GPSAltitude"));
  // The seconds take the user's decimal separator; the numbers are still read with ".".
  SetExifDecimalSeparator(",");
  EXPECT_EQ(read("+51.5007-000.1246/")->GetValue("GPSLatitude"), "51 deg 30' 2,52\" N");
  // Put back because the setting would otherwise still hold for what is read afterwards.
  SetExifDecimalSeparator(".");
  // An unreadable location is still stored, without GPS keys.
  auto bad = read("somewhere");
  EXPECT_EQ(bad->GetValue("LocationISO6709"), "somewhere");
  EXPECT_FALSE(bad->Values.Contains("GPSLatitude"));
}

// ---- HEIF ----

TEST(QtffTest, HeifExifAndXmpItemsFeedChildReaders) {
  // The "hvc1" item holds picture data and makes no child. It comes first, so the data of the
  // other two is found only by following the iloc offsets.
  auto heif = ReadWith<TQtffMeta>(Heif({{1, "hvc1", "", {"pixels"}},
                                        {2, "Exif", "", {ExifItemData()}},
                                        {3, "mime", "application/rdf+xml", {kXmpPacket}}}));
  EXPECT_EQ(heif->GetValue("HeaderFileType"), "heic");
  EXPECT_EQ(heif->GetValue("Make"), "Heifcam\0"s);
  EXPECT_EQ(heif->GetValue("Title"), "Heif");
  ASSERT_NE(heif->Children.FindChild<TExif>(), nullptr);
  // The two children carry different priorities, so values found in both can be ranked.
  EXPECT_EQ(heif->Children.FindChild<TExif>()->Priority, kPriorityExif);
  EXPECT_EQ(heif->Children.FindChild<TXmp>()->Priority, kPriorityXmp);
}

TEST(QtffTest, HeifItemsThatAreNotRead) {
  const std::string exif = ExifItemData();
  const struct {
    const char* Label;
    std::string Bytes;
  } cases[] = {
      {"no Exif mark and no TIFF header where the offset points", Heif({{2, "Exif", "", {Be32(2) + exif.substr(10)}}})},
      {"an offset past the item", Heif({{2, "Exif", "", {Be32(0xFFFFFFF0) + "MM\0*"s}}})},
      {"mime of another type", Heif({{3, "mime", "text/plain", {kXmpPacket}}})},
      {"stored in idat", Heif({{2, "Exif", "", {exif}, 1}})},
      {"iloc version 3", Heif({{2, "Exif", "", {exif}}}, "", 3)},
  };
  for (const auto& c : cases) {
    // Read without letting errors out, since the point is that no child results.
    auto heif = ReadWithNoThrow<TQtffMeta>(c.Bytes);
    EXPECT_EQ(heif->Children.Count(), 0u) << c.Label;
  }
}

// Some phones store the Exif item as its offset field followed at once by the TIFF
// header (00 00 00 00 49 49 2A 00): the reader insisted on "Exif\0\0" and the photo had
// no date, orientation or position. The field says where the header is.
TEST(QtffTest, HeifExifItemIsFoundWhereItsOffsetFieldSays) {
  const std::string tiff = test::TiffBuilder(false).Ascii(0, 271, "Phonecam").Short(0, 274, {6}).Build();
  // Two ways lead to the TIFF header: the offset field, or the "Exif\0\0" mark. The last row needs
  // the second one, because its field of 0 points at the mark and not at the header.
  const std::pair<const char*, std::string> cases[] = {
      {"the header at once", Be32(0) + tiff},
      {"after the usual mark", Be32(6) + "Exif\0\0"s + tiff},
      {"after other bytes", Be32(3) + "abc"s + tiff},
      {"a field of 0 before the usual mark", Be32(0) + "Exif\0\0"s + tiff},
  };
  for (const auto& [label, item] : cases) {
    auto heif = ReadWith<TQtffMeta>(Heif({{1, "hvc1", "", {"pixels"}}, {2, "Exif", "", {item}}}));
    EXPECT_EQ(heif->GetValue("Make"), "Phonecam\0"s) << label;
    // Orientation 6 is the code for this text.
    EXPECT_EQ(heif->GetValue("Orientation"), "Rotate 90 CW") << label;
  }
}

TEST(QtffTest, HeifItemInSeveralExtentsIsJoined) {
  const std::string exif = ExifItemData();
  // The cuts are made in awkward places: the Exif item is split at byte 7, inside its "Exif" mark,
  // and again at 27, in the TIFF data; the XMP has an empty extent in the middle, which must not
  // end the joining.
  auto heif = ReadWith<TQtffMeta>(
      Heif({{3, "mime", "application/rdf+xml", {kXmpPacket.substr(0, 50), "", kXmpPacket.substr(50)}},
            {2, "Exif", "", {exif.substr(0, 7), exif.substr(7, 20), exif.substr(27)}}}));
  EXPECT_EQ(heif->GetValue("Model"), "H1\0"s);
  EXPECT_EQ(heif->GetValue("Rating"), "4");
}

TEST(QtffTest, HeifPictureSize) {
  const std::string thumb = test::Ispe(512, 512);
  const std::string main = test::Ispe(4032, 3024);
  // Without a primary item the largest size is taken, whichever comes first.
  for (const std::string& props : {thumb + main, main + thumb}) {
    auto heif = ReadWith<TQtffMeta>(Heif({}, Iprp(props)));
    EXPECT_EQ(heif->GetValue("ImageWidth"), "4032");
    EXPECT_EQ(heif->GetValue("ImageHeight"), "3024");
  }
  // An encoder that codes a 32 x 16 picture as a padded 64 x 64 tile: the primary
  // item's own size wins over the largest.
  const std::string pitm = FullAtom("pitm", 0, 0, Be16(2));
  // By position, property 1 is 64 x 64, 2 is the pixi box and 3 is 32 x 16. Item 2, the primary
  // one, refers to 0x83: the essential flag plus index 3. The pixi box gives no size but must be
  // counted, or index 3 would point past the list.
  const std::string padded = Iprp(test::Ispe(64, 64) + Atom("pixi", "\0\0\0\0\x01\x08"s) + test::Ispe(32, 16),
                                  Ipma({{1, {1, 2}}, {2, {0x83}}}));
  // pitm may come before or after iprp, so the size can be settled only once both have been seen.
  for (const std::string& extra : {pitm + padded, padded + pitm}) {
    auto heif = ReadWith<TQtffMeta>(Heif({}, extra));
    EXPECT_EQ(heif->GetValue("ImageWidth"), "32");
    EXPECT_EQ(heif->GetValue("ImageHeight"), "16");
  }
}

// ---- XMP atoms ----

TEST(QtffTest, XmpAtomIsReadAndUuidBoxIsNot) {
  // The XMP_ atom is accepted inside the movie's user data and, in the next case, at the top level
  // of the file.
  auto xmp = ReadWith<TQtffMeta>(Movie(Atom("udta", Atom("XMP_", kXmpPacket))));
  EXPECT_EQ(xmp->GetValue("Title"), "Heif");
  auto top = ReadWith<TQtffMeta>(test::Ftyp("mp42") + Atom("XMP_", kXmpPacket));
  EXPECT_EQ(top->GetValue("Rating"), "4");
  const std::string uuid = "\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC"s;
  auto mp4 = ReadWith<TQtffMeta>(test::Ftyp("mp42") + Atom("uuid", uuid + kXmpPacket));
  // The packet behind the 16 id bytes is the same readable one, so the missing child means that
  // the box as a whole was passed over.
  EXPECT_EQ(mp4->Children.Count(), 0u);
}

// ---- sizes that lie ----

TEST(QtffTest, WalksEndAtSizesSmallerThanTheirHeader) {
  // Five units at one a second: a duration of "5" below means that the movie was reached.
  const std::string mvhd = test::Mvhd(0, 0, 1, 5);
  // A 32-bit size of 1 says that a 64-bit size follows the type, which makes the header 16 bytes
  // long; 20 is therefore the header and "abcd", and the walk goes on. An ordinary header has 8
  // bytes, so 4 is too small. In the "last atom" row mdat takes in the movie as its own data. In
  // the last row ftyp claims 11 of its 12 bytes, too few for a whole brand.
  const struct {
    const char* Label;
    std::string Bytes;
    const char* Duration;
  } cases[] = {
      // A 64-bit size of 0 (or below 16) ends the main walk.
      {"64-bit size 0", test::Ftyp("qt  ") + Be32(1) + "free" + Be64(0) + Atom("moov", mvhd), ""},
      {"64-bit size 9", test::Ftyp("qt  ") + Be32(1) + "free" + Be64(9) + Atom("moov", mvhd), ""},
      {"64-bit size", test::Ftyp("qt  ") + Be32(1) + "free" + Be64(20) + "abcd" + Atom("moov", mvhd), "5"},
      {"32-bit size 4", test::Ftyp("qt  ") + Be32(4) + "free" + Atom("moov", mvhd), ""},
      // A size of 0 is the last atom: it runs to the end of the file.
      {"last atom", test::Ftyp("qt  ") + Be32(0) + "mdat" + Atom("moov", mvhd), ""},
      {"last moov", test::Ftyp("qt  ") + Be32(0) + "moov" + mvhd, "5"},
      {"size past the end", test::Ftyp("qt  ") + Be32(0xFFFFFFF0u) + "free" + Atom("moov", mvhd), ""},
      {"short ftyp", Be32(11) + "ftypqt  " + Atom("moov", mvhd), ""},
  };
  for (const auto& c : cases) {
    auto qt = ReadWithNoThrow<TQtffMeta>(c.Bytes);
    EXPECT_EQ(qt->GetValue("Duration"), c.Duration) << c.Label;
  }

  // Inside a track, an item list, item infos and keys, a child smaller than its header
  // ends that walk without reading on.
  auto track = ReadWith<TQtffMeta>(Movie(Atom("trak", Be32(3) + "junk" + test::Trak(640, 480))));
  EXPECT_EQ(track->GetValue("ImageWidth"), "");
  auto ilst = ReadWith<TQtffMeta>(ItemList(Be32(7) + "\xA9nam" + Atom("\xA9" "alb", Data(1, "A"))));
  EXPECT_EQ(ilst->GetValue("Album"), "");
  const std::string exif = ExifItemData();
  std::string heif = Heif({{2, "Exif", "", {exif}}});
  // The text found is the type field; the size stands in the 4 bytes before it.
  const size_t infe = heif.find("infe") - 4;
  // Replacing 4 bytes by 4 keeps the file's length, so the iloc offsets stay right and only the
  // item info is damaged.
  heif.replace(infe, 4, Be32(5));
  EXPECT_EQ(ReadWithNoThrow<TQtffMeta>(heif)->Children.Count(), 0u);
}

TEST(QtffTest, ItemLocationCountsBeyondTheBoxEndTheList) {
  // An iloc promising 65535 items with 65535 extents each holds one real item.
  std::string body = Be16((4 << 12) | (4 << 8)) + Be16(0xFFFF);
  // The item's one real extent is offset 0 and length 4, which is the size field at the start of
  // the file.
  body += Be16(2) + Be16(0) + Be16(0) + Be16(0xFFFF) + Be32(0) + Be32(4);
  const std::string iloc = FullAtom("iloc", 1, 0, body);
  const std::string file = test::Ftyp("heic") +
                           FullAtom("meta", 0, 0, kHdlr + FullAtom("iinf", 0, 0, Be16(1) + test::Infe(2, "Exif")) + iloc);
  // The counts promise over four billion extents. Reading has to stop where the box ends, not
  // where the counts say.
  auto heif = ReadWithNoThrow<TQtffMeta>(file);
  EXPECT_EQ(heif->GetValue("HeaderFileType"), "heic");
  EXPECT_EQ(heif->Children.Count(), 0u);  // its bytes hold no Exif mark
}

// ---- factory, real samples, robustness ----

TEST(QtffTest, FactoryChoosesThisReader) {
  using enum TMetaFileType;
  // The upper-case ".M4A" shows that case does not matter. ".mp4" is listed under two file types,
  // as it may hold video or sound alone.
  test::ExpectFactoryGives<TQtffMeta>({{".mov", {mftVideo}}, {".M4A", {mftAudio}}, {".cr3", {mftImage}},
                                       {".heic", {mftImage}}, {".mp4", {mftVideo, mftAudio}}});
}

TEST(QtffTest, SamplesMatchExiftool) {
  using test::TCompare;
  SetExifDecimalSeparator(".");
  auto mov = ReadWith<TQtffMeta>(test::LoadFixture("clip.mov"));
  EXPECT_EQ(mov->GetValue("HeaderFileType"), "qt");
  EXPECT_EQ(mov->GetValue("Duration"), "2");
  // The dates need a comparison of their own, since the reader writes them with dashes, as in
  // 2024-01-01 00:00:00.
  test::ExpectMatchesExiftool(*mov, "clip.mov",
                              {{"Duration", "QuickTime:Duration", TCompare::Num},
                               {"CreationTime", "QuickTime:CreateDate", TCompare::Date},
                               {"ModifyTime", "QuickTime:ModifyDate", TCompare::Date},
                               {"ImageWidth", "Track1:ImageWidth", TCompare::Num},
                               {"ImageHeight", "Track1:ImageHeight", TCompare::Num},
                               {"Title", "UserData:Title", TCompare::Print}});

  auto mp4 = ReadWith<TQtffMeta>(test::LoadFixture("gps.mp4"));
  EXPECT_EQ(mp4->GetValue("LocationISO6709"), "+37.7749-122.4194+010.000/");
  EXPECT_EQ(mp4->GetValue("GPSAltitude"), "10.000");
  // The position is compared with exiftool's Composite group, where it appears in degrees, minutes
  // and seconds as the reader writes it.
  test::ExpectMatchesExiftool(*mp4, "gps.mp4",
                              {{"Duration", "QuickTime:Duration", TCompare::Num},
                               {"ImageWidth", "Track1:ImageWidth", TCompare::Num},
                               {"Make", "Keys:Make", TCompare::Print},
                               {"Model", "Keys:Model", TCompare::Print},
                               {"Title", "Keys:Title", TCompare::Print},
                               {"GPSLatitude", "Composite:GPSLatitude", TCompare::Print},
                               {"GPSLongitude", "Composite:GPSLongitude", TCompare::Print}});

  auto m4a = ReadWith<TQtffMeta>(test::LoadFixture("song.m4a"));
  // A sound file has no track with a picture size, so no width is stored.
  EXPECT_EQ(m4a->GetValue("ImageWidth"), "");
  test::ExpectMatchesExiftool(*m4a, "song.m4a",
                              {{"Title", "ItemList:Title", TCompare::Print},
                               {"Artist", "ItemList:Artist", TCompare::Print},
                               {"Album", "ItemList:Album", TCompare::Print},
                               {"Genre", "ItemList:Genre", TCompare::Print},
                               {"Track", "ItemList:TrackNumber", TCompare::Print},
                               {"Disk", "ItemList:DiskNumber", TCompare::Print}});

  auto heic = ReadWith<TQtffMeta>(test::LoadFixture("photo.heic"));
  // Covers the picture size as well as values from the Exif and XMP children.
  test::ExpectMatchesExiftool(*heic, "photo.heic",
                              {{"ImageWidth", "File:ImageWidth", TCompare::Num},
                               {"ImageHeight", "File:ImageHeight", TCompare::Num},
                               {"Make", "IFD0:Make", TCompare::Print},
                               {"Model", "IFD0:Model", TCompare::Print},
                               {"DateTimeOriginal", "ExifIFD:DateTimeOriginal", TCompare::Print},
                               {"Title", "XMP-dc:Title", TCompare::Print}});
}

TEST(QtffTest, SurvivesTruncationAndMutation) {
  auto make = [] { return std::make_unique<TQtffMeta>(); };
  const std::string keys = Atom("meta", kHdlr + test::Keys({"com.apple.quicktime.location.ISO6709"}) +
                                            Atom("ilst", Atom(Be32(1), Data(1, "+37.7749-122.4194+010.000/"))));
  // The undamaged file is one the reader can take in fully, with movie header, track, keys with a
  // location and user data, so each damaged copy starts from working paths.
  test::CheckReaderRobustness(Movie(test::Mvhd(1, 2, 600, 6000) + test::Trak(64, 48) + keys +
                                    Atom("udta", Atom("\xA9nam", Be16(2) + Be16(0) + "Hi"))) ,
                              make);
  test::CheckReaderRobustness(ItemList(Atom("trkn", Data(0, "\0\0\0\x03\0\x0C\0\0"s)) + Atom("\xA9" "alb", Data(1, "A"))),
                              make);
  // Exif in two extents, XMP, a primary item and its associations: the offsets, lengths, counts
  // and indices that HEIF reading follows are all present to be damaged.
  test::CheckReaderRobustness(Heif({{2, "Exif", "", {ExifItemData().substr(0, 20), ExifItemData().substr(20)}},
                                    {3, "mime", "application/rdf+xml", {kXmpPacket}}},
                                   FullAtom("pitm", 0, 0, Be16(2)) +
                                       Iprp(test::Ispe(64, 64) + test::Ispe(32, 16), Ipma({{2, {2}}}))),
                              make);
  // A field of 0 with the TIFF header right behind it covers the path that does not depend on the
  // "Exif" mark.
  test::CheckReaderRobustness(Heif({{2, "Exif", "", {Be32(0) + test::TiffBuilder(false).Ascii(0, 271, "P").Build()}}}),
                              make);
  const std::string canon = "\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48"s;
  // Puts the blocks of a CR3 file and a loci box, with its fields behind a name of variable
  // length, into one movie.
  test::CheckReaderRobustness(
      test::Ftyp("crx ") +
          Atom("moov", Atom("uuid", canon + Atom("CMT1", test::TiffBuilder(false).Ascii(0, 271, "Canon").Build()) +
                                        Atom("CMT4", test::TiffBuilder(false).Ascii(0, 1, "N").Build())) +
                           Atom("udta", FullAtom("loci", 0, 0,
                                                 Be16(0) + "Here\0\0"s + Be32(1 << 16) + Be32(2 << 16) + Be32(3 << 16) +
                                                     "earth\0\0"s))),
      make);
  // Real files bring in atoms and layouts that the builders above do not make.
  for (const char* sample : {"clip.mov", "gps.mp4", "song.m4a", "photo.heic"}) {
    SCOPED_TRACE(sample);
    test::CheckReaderRobustness(test::LoadFixture(sample), make);
  }
}

}  // namespace
}  // namespace vant
