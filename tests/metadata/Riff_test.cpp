// TRiffMeta: the form check, INFO texts wherever they stand, AVI headers, WebP sizes,
// XMP and EXIF chunks, lists that nest or lie about their sizes, and real samples made
// by ffmpeg and cwebp.

#include "metadata/RiffMeta.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "metadata/Exif.h"
#include "metadata/Id3.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ContainerBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using namespace std::string_literals;
using test::Chunk;
using test::Le16;
using test::Le32;
using test::List;
using test::ReadWith;
using test::ReadWithNoThrow;
using test::Riff;

// An AVI main header (56 bytes) with the picture size at bytes 32 to 39.
std::string Avih(uint32_t width, uint32_t height) {
  return Chunk("avih", std::string(32, '\0') + Le32(width) + Le32(height) + std::string(16, '\0'));
}

// A stream header (56 bytes).
std::string Strh(std::string_view type, std::string_view handler, uint32_t scale, uint32_t rate, uint32_t length) {
  // Type and handler must be exactly four characters each, because the fields behind them are
  // placed by position: scale at byte 20, rate at 24, a start of 0 at 28 and length at 32. A
  // shorter text would shift them all.
  return Chunk("strh", std::string(type) + std::string(handler) + std::string(12, '\0') + Le32(scale) + Le32(rate) +
                           Le32(0) + Le32(length) + std::string(20, '\0'));
}

const std::string kRiffXmp = test::XmpPacket(test::XmpMeta("xmp:Rating='2'", "<dc:title>Riff</dc:title>"));

// Three form types are accepted. RMID, AVIX, the RIFX signature and a file of four bytes give an
// empty title, though all but the last carry the same INFO list as the accepted ones.
TEST(RiffTest, FormTypeDecides) {
  const std::string info = List("INFO", Chunk("INAM", "Name"));
  const std::pair<std::string, const char*> cases[] = {
      {Riff("AVI ", info), "Name"}, {Riff("WAVE", info), "Name"}, {Riff("WEBP", info), "Name"},
      {Riff("RMID", info), ""},     {Riff("AVIX", info), ""},     {"RIFX" + Riff("WAVE", info).substr(4), ""},
      {"RIFF"s, ""},
  };
  for (const auto& [bytes, title] : cases) EXPECT_EQ(ReadWithNoThrow<TRiffMeta>(bytes)->GetValue("Title"), title) << bytes.substr(8, 4);
}

TEST(RiffTest, AviHeadersAndInfoBehindTheMovieList) {
  // The audio stream comes second on purpose. Its handler, its rate of 8000 and its play time of
  // one second must not replace the codec, rate and duration taken from the video stream.
  const std::string hdrl = List("hdrl", Avih(640, 480) + List("strl", Strh("vids", "XVID", 1001, 30000, 3000) +
                                                                          Chunk("strf", std::string(40, '\0'))) +
                                            List("strl", Strh("auds", "\1\0\0\0"s, 1, 8000, 8000)));
  // The movie list holds an INFO chunk that must not be read.
  const std::string movi = List("movi", Chunk("00dc", "frame") + Chunk("IART", "Hidden"));
  // INFO stands behind the movie list, so the walk has to step over the whole of movi by its size
  // and carry on. Stopping there would lose artist and date.
  auto avi = ReadWith<TRiffMeta>(Riff("AVI ", hdrl + movi + List("INFO", Chunk("IART", "Shown") + Chunk("ICRD", "2024-01-01"))));
  const std::pair<const char*, const char*> expected[] = {
      {"ImageWidth", "640"}, {"ImageHeight", "480"}, {"Codec", "XVID"},       {"FrameRate", "30"},
      {"Duration", "100"},   {"Artist", "Shown"},    {"DateCreated", "2024-01-01"}, {"VideoFrameRate", "29.97"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(avi->GetValue(key), value) << key;
  // The count catches what the lookups can't: any extra value from the stream format, the audio
  // header or the movie list would make it more than eight.
  EXPECT_EQ(avi->Values.Count(), std::size(expected));
}

// One header gives two rates: FrameRate is a whole number and VideoFrameRate keeps the decimals.
// Duration is length * scale / rate with the exact rate: 107892 * 1001 / 30000 is 3599.996, shown
// as 3600, where the whole rate of 30 would give 3596. Likewise 10 frames at 2.5 a second last 4
// seconds, not 5.
TEST(RiffTest, StreamHeaderValues) {
  const struct {
    uint32_t Scale, Rate, Length;
    const char *Rate_, *Duration, *Exact;
  } cases[] = {
      {1, 25, 250, "25", "10", "25"},
      {1001, 30000, 107892, "30", "3600", "29.97"},  // an hour at 29.97 frames a second
      {1001, 24000, 0, "24", "0", "23.976"},
      {0, 25, 250, "", "", ""},                  // no scale: no rate, no play time
      {100, 49, 1000, "", "", ""},               // a rate that rounds to 0
      {2, 5, 10, "2", "4", "2.5"},               // the whole rate halves to even
  };
  // A rate of 49/100 rounds to 0 and then drops all three values, just as a scale of 0 does. A
  // length of 0 is different: the rates stay and the duration is a plain "0".
  for (const auto& c : cases) {
    auto avi = ReadWith<TRiffMeta>(Riff("AVI ", List("hdrl", List("strl", Strh("vids", "H264", c.Scale, c.Rate, c.Length)))));
    // The codec doesn't depend on the timing fields, so it is expected even in the rows without a
    // usable rate.
    EXPECT_EQ(avi->GetValue("Codec"), "H264");
    EXPECT_EQ(avi->GetValue("FrameRate"), c.Rate_) << c.Rate << "/" << c.Scale;
    EXPECT_EQ(avi->GetValue("Duration"), c.Duration) << c.Rate << "/" << c.Scale;
    EXPECT_EQ(avi->GetValue("VideoFrameRate"), c.Exact) << c.Rate << "/" << c.Scale;
  }
  // Headers too short for their fields are skipped.
  auto shortHeaders = ReadWith<TRiffMeta>(Riff("AVI ", Chunk("avih", std::string(39, '\1')) + Chunk("strh", "vids" + std::string(51, '\1'))));
  // Each header is one byte short: 39 bytes where the height ends at byte 40, and 55 of the 56
  // bytes of a stream header. The filler is 1, not 0, so a field read in spite of that would show
  // up as a value.
  EXPECT_TRUE(shortHeaders->Values.Empty());
}

TEST(RiffTest, OddChunkKeepsItsZeroAndIsPadded) {
  auto wav = ReadWith<TRiffMeta>(Riff("WAVE", Chunk("IART", "Artist\0"s) + Chunk("ICOP", "(c) Ann")));
  EXPECT_EQ(wav->GetValue("Artist"), "Artist\0"s);
  EXPECT_EQ(wav->GetValue("Copyright"), "(c) Ann");
}

// Writers of today put UTF-8 in INFO texts; older ones the Windows code page. A name
// built from "BjÃ¶rk" is a name no user wants.
TEST(RiffTest, InfoTextsKeepTheirLettersWhicheverCodingWroteThem) {
  // The choice is made for the text as a whole, never letter by letter. In the fourth row E9 is
  // followed by a space, which is not valid UTF-8, so the C3 B6 behind it also goes through the
  // code page and becomes two characters. The last row shows that the closing zero survives the
  // conversion.
  const std::pair<std::string, std::string> cases[] = {
      {"Bj\xC3\xB6rk", "Bj\xC3\xB6rk"},                          // UTF-8 stays
      {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},
      {"Bj\xF6rk", "Bj\xC3\xB6rk"},                               // Windows-1252
      {"caf\xE9 \xC3\xB6", "caf\xC3\xA9 \xC3\x83\xC2\xB6"},      // not UTF-8 as a whole: the code page
      {"\x80 Euro\0"s, "\xE2\x82\xAC Euro\0"s},
  };
  for (const auto& [written, shown] : cases) {
    auto wav = ReadWith<TRiffMeta>(Riff("WAVE", Chunk("IART", written)));
    EXPECT_EQ(wav->GetValue("Artist"), shown) << written;
  }
}

// Each of the three chunk kinds packs its size differently. VP8X holds width and height less one
// in 24 bits, low byte first: 7F 07 00 is 1919, so 1920, and 37 04 00 is 1079, so 1080.
TEST(RiffTest, WebPSizes) {
  // The lossy sizes use only the low 14 bits of each 16-bit field. The rows set the two upper bits
  // (0x4000, 0xC000) to prove they are masked off. Lossless packs both sizes less one into 14 bits
  // each behind the 2F byte: the bytes 3F 00 0F 00 read as 0x000F003F, whose low 14 bits are 63
  // and the next 14 are 60, giving 64 by 61.
  const struct {
    const char* Label;
    std::string Chunks;
    const char *Width, *Height;
  } cases[] = {
      {"extended", Chunk("VP8X", "\x10\0\0\0\x7F\x07\0\x37\x04\0"s), "1920", "1080"},
      {"lossy", Chunk("VP8 ", "\x30\x01\0\x9D\x01\x2A"s + Le16(0x4000 | 320) + Le16(0xC000 | 200)), "320", "200"},
      {"lossy, no key frame", Chunk("VP8 ", "\x30\x01\0\x9D\x01\x2B"s + Le16(320) + Le16(200)), "", ""},
      {"lossless", Chunk("VP8L", "\x2F\x3F\x00\x0F\x00\x00"s), "64", "61"},
      {"lossless without its signature", Chunk("VP8L", "\x2E\x3F\x00\x0F\x00\x00"s), "", ""},
      {"short header", Chunk("VP8X", "\0\0\0\0\x7F\x07\0\x37\x04"s), "", ""},
  };
  // A header that fails its check gives neither size. The short VP8X has 9 of its 10 bytes, and
  // its complete width is dropped along with the cut height.
  for (const auto& c : cases) {
    auto webp = ReadWith<TRiffMeta>(Riff("WEBP", c.Chunks));
    EXPECT_EQ(webp->GetValue("ImageWidth"), c.Width) << c.Label;
    EXPECT_EQ(webp->GetValue("ImageHeight"), c.Height) << c.Label;
  }
}

TEST(RiffTest, XmpAndExifChunksFeedChildReaders) {
  SetExifDecimalSeparator(".");
  const std::string tiff = test::TiffBuilder(false).Ascii(0, 271, "Riffcam").Build();
  // XMP goes by the chunk name "_PMX" here, while the WebP data further down uses "XMP ". Both
  // names have to reach the XMP reader.
  auto wav = ReadWith<TRiffMeta>(Riff("WAVE", Chunk("fmt ", std::string(16, '\1')) + Chunk("iXML", "<BWFXML/>") +
                                                  Chunk("_PMX", kRiffXmp) + Chunk("EXIF", tiff)));
  // Title and make are asked of the RIFF reader but are held by its children. Its own list stays
  // empty, so the lookup must go on into them.
  EXPECT_EQ(wav->GetValue("Title"), "Riff");
  EXPECT_EQ(wav->GetValue("Make"), "Riffcam\0"s);
  EXPECT_EQ(wav->Children.FindChild<TXmp>()->Priority, kPriorityXmp);
  EXPECT_EQ(wav->Children.FindChild<TExif>()->Priority, kPriorityExif);
  EXPECT_EQ(wav->Values.Count(), 0u);  // the format chunk is not read
}

// WAVE files keep the track number in INFO ("ITRK") or in an ID3 tag of their own
// ("id3 " chunk), which was not read at all.
TEST(RiffTest, WaveTrackNumberAndId3Chunk) {
  auto info = ReadWith<TRiffMeta>(Riff("WAVE", List("INFO", Chunk("INAM", "Song") + Chunk("ITRK", "02/10\0"s))));
  // The two sources use different keys: INFO gives "TrackNumber", the ID3 tag "Track number".
  EXPECT_EQ(info->GetValue("TrackNumber"), "02/10\0"s);
  const std::string tag = test::Id3Builder(3).Text("TIT2", "Tagged").Text("TRCK", "5/12").Text("TCON", "13").Build();
  // The chunk name is accepted in small and in capital letters. The genre is written as the number
  // 13, which the ID3 genre list names Pop.
  for (const char* id : {"id3 ", "ID3 "}) {
    auto wave = ReadWith<TRiffMeta>(Riff("WAVE", Chunk("fmt ", std::string(16, '\0')) + Chunk(id, tag)));
    EXPECT_EQ(wave->GetValue("Title"), "Tagged") << id;
    EXPECT_EQ(wave->GetValue("Track number"), "5/12") << id;
    EXPECT_EQ(wave->GetValue("Genre"), "Pop") << id;
    // ASSERT ends the test here if the child is missing, since the next line dereferences the
    // pointer.
    ASSERT_NE(wave->Children.FindChild<TID3>(), nullptr);
    EXPECT_EQ(wave->Children.FindChild<TID3>()->Priority, kPriorityId3);
  }
}

// Cameras record a clip's date in an "IDIT" chunk, in the C library's form or as
// digits; it was not read, so the clip had no date.
TEST(RiffTest, CameraClipsDateFromIdit) {
  // Both forms end up as "YYYY:MM:DD HH:MM:SS". The C form pads a one-digit day with a space,
  // which becomes a zero ("Oct  6" gives 10:06). Line ends and zeros at the end are dropped,
  // unlike in INFO texts. An unknown month, a missing time, missing seconds or two different date
  // separators give no date at all rather than a partial one.
  const std::pair<std::string, const char*> cases[] = {
      {"Mon Mar 10 15:04:43 2003\n\0"s, "2003:03:10 15:04:43"},
      {"Tue Oct  6 09:05:01 2009\n\0"s, "2009:10:06 09:05:01"},
      {"2009/10/27 12:14:34\0"s, "2009:10:27 12:14:34"},
      {"2005:08:17 11:42:43"s, "2005:08:17 11:42:43"},
      {"2002-12-16 15:35:01\0\0"s, "2002:12:16 15:35:01"},
      {"Mon Foo 10 15:04:43 2003"s, ""},
      {"2009/10/27"s, ""},
      {"2009/10-27 12:14:34"s, ""},
      {"Mon Mar 10 15:04 2003"s, ""},
      {""s, ""},
  };
  for (const auto& [text, date] : cases) {
    auto avi = ReadWith<TRiffMeta>(Riff("AVI ", List("hdrl", Avih(64, 48) + Chunk("IDIT", text))));
    EXPECT_EQ(avi->GetValue("DateTimeOriginal"), date) << text;
    if (*date != 0) {
      // The stored text must also be readable by the shared date parser, for which 0 would mean no
      // date.
      EXPECT_NE(ParseMetaDateTime(avi->GetValue("DateTimeOriginal")), 0) << text;
    }
  }
}

TEST(RiffTest, ListsNestSixteenDeep) {
  auto nested = [](int depth) {
    std::string inner = Chunk("INAM", "Deep");
    // Each pass wraps one more list around the name, so depth counts the lists only, not the RIFF
    // form outside them. The list type is an unknown one, which shows that such lists are entered
    // too.
    for (int i = 0; i < depth; ++i) inner = List("abcd", inner);
    return Riff("AVI ", inner);
  };
  EXPECT_EQ(ReadWith<TRiffMeta>(nested(16))->GetValue("Title"), "Deep");
  EXPECT_EQ(ReadWith<TRiffMeta>(nested(17))->GetValue("Title"), "");
  // Far deeper nesting is read without recursing further.
  EXPECT_EQ(ReadWith<TRiffMeta>(nested(1000))->GetValue("Title"), "");
}

TEST(RiffTest, SizesThatLie) {
  // A list claiming more than the file holds is read as far as it goes; a chunk size
  // past the end ends the walk; a list of size 0 yields nothing.
  std::string longList = Riff("AVI ", List("INFO", Chunk("INAM", "Kept")));
  // Byte 16 is the size field of the first chunk: 12 bytes of RIFF header, then the four-byte
  // chunk name.
  test::Put32(longList, 16, 0x7FFFFFF0u, false);
  EXPECT_EQ(ReadWith<TRiffMeta>(longList)->GetValue("Title"), "Kept");
  std::string pastEnd = Riff("AVI ", Chunk("JUNK", "x") + Chunk("INAM", "Lost"));
  // This size also tests the arithmetic: 20 + 0xFFFFFFFF wraps to 19 in 32 bits, which would put
  // the walk back inside the file. The INAM behind it must stay unread.
  test::Put32(pastEnd, 16, 0xFFFFFFFFu, false);
  EXPECT_TRUE(ReadWith<TRiffMeta>(pastEnd)->Values.Empty());
  // This list has no room even for its four-byte type. The walk has to pass it and still find the
  // next chunk.
  auto empty = ReadWith<TRiffMeta>(Riff("AVI ", Chunk("LIST", "") + Chunk("INAM", "After")));
  EXPECT_EQ(empty->GetValue("Title"), "After");
}

TEST(RiffTest, FactoryChoosesThisReader) {
  using enum TMetaFileType;
  // One extension is in capitals, so the choice must not depend on case.
  test::ExpectFactoryGives<TRiffMeta>({{".avi", {mftVideo}}, {".WEBP", {mftImage}}, {".wav", {mftAudio}}});
}

TEST(RiffTest, SamplesMatchExiftool) {
  using test::TCompare;
  auto avi = ReadWith<TRiffMeta>(test::LoadFixture("clip.avi"));
  EXPECT_EQ(avi->GetValue("Duration"), "3");
  test::ExpectMatchesExiftool(*avi, "clip.avi",
                              {{"ImageWidth", "RIFF:ImageWidth", TCompare::Num},
                               {"ImageHeight", "RIFF:ImageHeight", TCompare::Num},
                               {"Codec", "RIFF:VideoCodec", TCompare::Print},
                               {"FrameRate", "RIFF:VideoFrameRate", TCompare::Num},
                               {"Duration", "Composite:Duration", TCompare::Num},
                               {"Title", "RIFF:Title", TCompare::Print},
                               {"Artist", "RIFF:Artist", TCompare::Print}});
  auto wav = ReadWith<TRiffMeta>(test::LoadFixture("tone.wav"));
  test::ExpectMatchesExiftool(*wav, "tone.wav",
                              {{"Title", "RIFF:Title", TCompare::Print},
                               {"Artist", "RIFF:Artist", TCompare::Print},
                               {"Genre", "RIFF:Genre", TCompare::Print}});
  auto plain = ReadWith<TRiffMeta>(test::LoadFixture("plain.webp"));
  test::ExpectMatchesExiftool(*plain, "plain.webp",
                              {{"ImageWidth", "RIFF:ImageWidth", TCompare::Num},
                               {"ImageHeight", "RIFF:ImageHeight", TCompare::Num}});
  // This sample draws on three sources at once: the size from the WebP chunks, make and date from
  // the EXIF child, the title from the XMP child.
  auto webp = ReadWith<TRiffMeta>(test::LoadFixture("exif-xmp.webp"));
  test::ExpectMatchesExiftool(*webp, "exif-xmp.webp",
                              {{"ImageWidth", "RIFF:ImageWidth", TCompare::Num},
                               {"ImageHeight", "RIFF:ImageHeight", TCompare::Num},
                               {"Make", "IFD0:Make", TCompare::Print},
                               {"DateTimeOriginal", "ExifIFD:DateTimeOriginal", TCompare::Print},
                               {"Title", "XMP-dc:Title", TCompare::Print}});
}

TEST(RiffTest, SurvivesTruncationAndMutation) {
  // A function that makes readers is handed over, not a reader, so a run need not start with
  // values left by an earlier one.
  auto make = [] { return std::make_unique<TRiffMeta>(); };
  const std::string tiff = test::TiffBuilder(false).Ascii(0, 271, "Riffcam").Build();
  test::CheckReaderRobustness(
      Riff("AVI ", List("hdrl", Avih(64, 48) + List("strl", Strh("vids", "XVID", 1, 25, 100))) +
                       List("movi", Chunk("00dc", "x")) + List("INFO", Chunk("IART", "Ann\0"s))),
      make);
  test::CheckReaderRobustness(Riff("WEBP", Chunk("VP8X", "\x10\0\0\0\x7F\x07\0\x37\x04\0"s) + Chunk("EXIF", tiff) +
                                               Chunk("XMP ", kRiffXmp)),
                              make);
  // The date chunk appears inside the header list and again at the top level, once in each written
  // form, so damage reaches both date parsers.
  test::CheckReaderRobustness(Riff("AVI ", List("hdrl", Avih(64, 48) + Chunk("IDIT", "Mon Mar 10 15:04:43 2003\n\0"s)) +
                                               Chunk("IDIT", "2009/10/27 12:14:34"s)),
                              make);
  test::CheckReaderRobustness(
      Riff("WAVE", List("INFO", Chunk("ITRK", "02/10"s)) +
                       Chunk("id3 ", test::Id3Builder(3).Text("TIT2", "T").Text("TRCK", "5/12").Build())),
      make);
  for (const char* sample : {"clip.avi", "tone.wav", "plain.webp", "exif-xmp.webp"}) {
    // Names the sample in any failure reported from inside the shared check.
    SCOPED_TRACE(sample);
    test::CheckReaderRobustness(test::LoadFixture(sample), make);
  }
}

}  // namespace
}  // namespace vant
