// TFlacMeta: STREAMINFO fields at their limits, the play time's rounding, Vorbis
// comment names and values, blocks that lie about their lengths, and a real FLAC file
// written by ffmpeg compared with exiftool's reading.

#include "metadata/FlacMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaFileFactory.h"
#include "metadata/MetaRobustness.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"

namespace vant {
namespace {

using test::FlacBuilder;
using test::ReadWith;
using test::ReadWithNoThrow;
using namespace std::string_literals;

TEST(FlacTest, StreamInfoFields) {
  const struct {
    uint32_t Rate, Channels, Bits;
    uint64_t Total;
    const char *RateText, *TotalText, *Duration;
  } cases[] = {
      {44100, 2, 16, 441000, "44100", "441000", "10"},
      {44100, 2, 16, 0, "44100", "", ""},                  // unknown length: no total, no play time
      {48000, 1, 24, 72000, "48000", "72000", "2"},        // 1.5 s: halves go to the even second
      {48000, 1, 24, 120000, "48000", "120000", "2"},      // 2.5 s
      {48000, 1, 24, 120001, "48000", "120001", "3"},
      {8000, 8, 32, 3999, "8000", "3999", ""},             // 0.4999 s rounds to 0: not stored
      {0xFFFFF, 8, 32, (uint64_t{1} << 36) - 1, "1048575", "68719476735", "65536"},  // every field at its top
      {0, 1, 1, 1000, "", "1000", ""},                     // no rate: no play time
  };
  for (const auto& c : cases) {
    auto flac = ReadWith<TFlacMeta>(FlacBuilder().StreamInfo(c.Rate, c.Channels, c.Bits, c.Total).Build());
    SCOPED_TRACE(c.TotalText);
    EXPECT_EQ(flac->GetValue("SampleRate"), c.RateText);
    EXPECT_EQ(flac->GetValue("TotalSamples"), c.TotalText);
    EXPECT_EQ(flac->GetValue("Channels"), std::to_string(c.Channels));
    EXPECT_EQ(flac->GetValue("BitsPerSample"), std::to_string(c.Bits));
    EXPECT_EQ(flac->GetValue("Duration"), c.Duration);
  }
}

TEST(FlacTest, CommentNamesAreCleaned) {
  const std::pair<const char*, const char*> cases[] = {
      {"ARTIST", "Artist"},         {"TRACKNUMBER", "Tracknumber"},
      {"ALBUM_ARTIST", "AlbumArtist"}, {"REPLAYGAIN_TRACK_GAIN", "ReplaygainTrackGain"},
      {"album artist", "Album artist"}, {"_x__y_", "XY"}, {"", ""}, {"été", "été"}};
  for (const auto& [name, clean] : cases) EXPECT_EQ(TFlacMeta::CleanCommentName(name), clean) << name;
}

TEST(FlacTest, CommentsBecomeValues) {
  auto flac = ReadWith<TFlacMeta>(FlacBuilder()
                                      .StreamInfo(44100, 2, 16, 0)
                                      .Comments({"TITLE=A=B", "COMMENT=", "NOEQUALS", "ARTIST=First",
                                                 "artist=Second", "ALBUM_ARTIST=Various", "DATE=2021",
                                                 "=nameless", "GENRE=Caf\xC3\xA9", "BAD=\xFF"})
                                      .Build());
  EXPECT_EQ(flac->GetValue("Title"), "A=B");
  EXPECT_FALSE(flac->Values.Contains("Comment"));
  EXPECT_FALSE(flac->Values.Contains("Noequals"));
  EXPECT_EQ(flac->GetValue("Artist"), "First, Second");
  EXPECT_EQ(flac->GetValue("AlbumArtist"), "Various");
  EXPECT_EQ(flac->GetValue("Date"), "2021");
  EXPECT_EQ(flac->GetValue("Genre"), "Café");
  EXPECT_EQ(flac->GetValue("Bad"), "\xEF\xBF\xBD");
  // SampleRate, Channels, BitsPerSample and the seven stored comments.
  EXPECT_EQ(flac->Values.Count(), 3u + 6u);
}

TEST(FlacTest, BlocksEndAtTheLastFlagAndAreFoundByTheirLengths) {
  // A picture and a padding block between the two read ones.
  const std::string picture(3000, '\x89');
  auto walked = ReadWith<TFlacMeta>(FlacBuilder()
                                        .StreamInfo(44100, 2, 16, 441000)
                                        .Block(6, picture)
                                        .Block(1, std::string(100, '\0'))
                                        .Comments({"TITLE=Song"})
                                        .Audio("\xFF\xF8"s + std::string(50, 'a'))
                                        .Build());
  EXPECT_EQ(walked->GetValue("Title"), "Song");
  EXPECT_EQ(walked->GetValue("Duration"), "10");
  // The first block flagged as the last one: nothing after it is read.
  auto first = ReadWith<TFlacMeta>(FlacBuilder().StreamInfo(44100, 2, 16, 0).Comments({"TITLE=Song"}).LastAt(0).Build());
  EXPECT_EQ(first->GetValue("SampleRate"), "44100");
  EXPECT_EQ(first->GetValue("Title"), "");
  // A foreign signature stores nothing.
  std::string foreign = FlacBuilder().StreamInfo(44100, 2, 16, 0).Build();
  foreign[0] = 'F';
  EXPECT_TRUE(ReadWith<TFlacMeta>(foreign)->Values.Empty());
  EXPECT_TRUE(ReadWith<TFlacMeta>("fLa")->Values.Empty());
}

TEST(FlacTest, CommentWalkStaysInsideItsBlock) {
  // A comment claiming more than its block gives the bytes that are there, and the
  // comment count cannot lead the walk into the next block.
  std::string comments = FlacBuilder().Comments({"TITLE=Song", "ARTIST=Ann"}).Build().substr(8);
  test::Put32(comments, comments.size() - 14, 0x7FFFFFFF, false);  // ARTIST's length
  test::Put32(comments, 4 + 7, 1000000, false);                     // comment count
  auto flac = ReadWith<TFlacMeta>(FlacBuilder()
                                      .Block(4, comments)
                                      .Block(4, "\0\0\0\0\1\0\0\0\x0C\0\0\0TITLE=Second"s)
                                      .StreamInfo(8000, 1, 8, 8000)
                                      .Build());
  EXPECT_EQ(flac->GetValue("Title"), "Song");
  EXPECT_EQ(flac->GetValue("Artist"), "Ann");
  EXPECT_EQ(flac->GetValue("SampleRate"), "8000");
}

TEST(FlacTest, BrokenBlocksEndTheReadingWithoutLosingValues) {
  // STREAMINFO shorter than its fields, after a comment block: the error ends the file.
  const std::string shortInfo =
      FlacBuilder().Comments({"TITLE=Song"}).Block(0, std::string(12, '\0')).Comments({"ARTIST=Late"}).Build();
  EXPECT_THROW(ReadWith<TFlacMeta>(shortInfo), EMetaFormat);
  auto kept = ReadWithNoThrow<TFlacMeta>(shortInfo);
  EXPECT_EQ(kept->GetValue("Title"), "Song");
  EXPECT_EQ(kept->GetValue("Artist"), "");
  // A block length past the file: what is there is read, then the walk ends.
  auto past = ReadWithNoThrow<TFlacMeta>(FlacBuilder().Block(4, "\0\0\0\0\1\0\0\0\x0A\0\0\0TITLE=Song"s, 0xFFFFFF).Build());
  EXPECT_EQ(past->GetValue("Title"), "Song");
  // A vendor length past the block: the count cannot be read, the walk ends.
  EXPECT_TRUE(ReadWithNoThrow<TFlacMeta>(FlacBuilder().Block(4, "\xFF\xFF\xFF\xFF\1\0\0\0"s).Build())->Values.Empty());
}

TEST(FlacTest, FactoryGivesFlacFilesTheFlacReader) {
  auto reader = TMetaFileFactory::CreateMetaDataForFile("/music/a.FLAC");
  ASSERT_TRUE(reader);
  const TMetaData& r = *reader;
  EXPECT_EQ(typeid(r), typeid(TFlacMeta));
  EXPECT_EQ(reader->FileTypes, TMetaFileTypes{TMetaFileType::mftAudio});
}

TEST(FlacTest, FfmpegSampleMatchesExiftool) {
  auto flac = ReadWith<TFlacMeta>(test::LoadFixture("comments.flac"));
  using test::TCompare;
  test::ExpectMatchesExiftool(*flac, "comments.flac",
                              {{"SampleRate", "FLAC:SampleRate", TCompare::Num},
                               {"Channels", "FLAC:Channels", TCompare::Num},
                               {"BitsPerSample", "FLAC:BitsPerSample", TCompare::Num},
                               {"TotalSamples", "FLAC:TotalSamples", TCompare::Num},
                               {"Title", "Vorbis:Title", TCompare::Print},
                               {"Artist", "Vorbis:Artist", TCompare::Print},
                               {"Album", "Vorbis:Album", TCompare::Print},
                               {"Albumartist", "Vorbis:Albumartist", TCompare::Print},
                               {"Date", "Vorbis:Date", TCompare::Num},
                               {"Tracknumber", "Vorbis:TrackNumber", TCompare::Num}});
  // 110250 samples at 44100 Hz are 2.5 s: the even neighbour.
  EXPECT_EQ(flac->GetValue("Duration"), "2");
}

TEST(FlacTest, SurvivesTruncationAndMutation) {
  auto make = [] { return std::make_unique<TFlacMeta>(); };
  test::CheckReaderRobustness(FlacBuilder()
                                  .StreamInfo(44100, 2, 16, 441000)
                                  .Block(6, std::string(40, '\x89'))
                                  .Comments({"TITLE=A=B", "ALBUM_ARTIST=Various", "X"})
                                  .Audio("\xFF\xF8\0\0"s)
                                  .Build(),
                              make);
  test::RobustnessOptions few;
  few.Mutations = 100;
  test::CheckReaderRobustness(test::LoadFixture("comments.flac"), make, few);
}

}  // namespace
}  // namespace vant
