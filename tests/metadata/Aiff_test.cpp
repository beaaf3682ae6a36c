// TAiffMeta: the common and text chunks, the ID3 chunk read by a TID3 child, pad
// bytes, form types, chunks that lie about their sizes, and real AIFF and AIFF-C
// files written by ffmpeg compared with exiftool's reading.

#include "metadata/AiffMeta.h"

#include <gtest/gtest.h>

#include "metadata/Id3.h"
#include "metadata/MetaFileFactory.h"
#include "metadata/MetaRobustness.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::AiffBuilder;
using test::Id3Builder;
using test::ReadWith;
using test::ReadWithNoThrow;
using namespace std::string_literals;

const std::string kTag = Id3Builder(3).Text("TIT2", "Tagged").Text("TPE1", "Ann").Build();

TEST(AiffTest, ChunksOfAnAiffAndAnAifcFile) {
  for (const char* type : {"AIFF", "AIFC"}) {
    auto aiff = ReadWith<TAiffMeta>(AiffBuilder()
                                        .Comm(2, 441000)  // 10 seconds at 44100 Hz
                                        .Chunk("NAME", "Song")
                                        .Chunk("AUTH", "Ann Example")
                                        .Chunk("(c) ", "\xA9 2021 Caf\x8E")  // Mac Roman
                                        .Chunk("ID3 ", kTag)
                                        .Chunk("SSND", std::string(64, '\0'))
                                        .Build(type));
    SCOPED_TRACE(type);
    EXPECT_EQ(aiff->GetValue("NumChannels"), "2");
    EXPECT_EQ(aiff->GetValue("Name"), "Song");
    EXPECT_EQ(aiff->GetValue("Author"), "Ann Example");
    EXPECT_EQ(aiff->GetValue("Copyright"), "© 2021 Café");
    EXPECT_EQ(aiff->GetValue("Title"), "Tagged");
    EXPECT_EQ(aiff->GetValue("Lead performer"), "Ann");
    const TID3* id3 = aiff->Children.FindChild<TID3>();
    ASSERT_NE(id3, nullptr);
    EXPECT_EQ(id3->Priority, kPriorityId3);
    EXPECT_EQ(id3->Values.GetValue("Title"), "Tagged");
    EXPECT_EQ(aiff->GetValue("Duration"), "10");
    EXPECT_EQ(aiff->Values.Count(), 5u);
  }
  // Another form type stores nothing; so does another first chunk.
  EXPECT_TRUE(ReadWith<TAiffMeta>(AiffBuilder().Comm(2).Build("WAVE"))->Values.Empty());
  EXPECT_TRUE(ReadWith<TAiffMeta>("RIFF" + AiffBuilder().Comm(2).Build().substr(4))->Values.Empty());
}

// The tag of an AIFF file names a genre given by its number alone, as an MP3's does.
TEST(AiffTest, Id3ChunkGenreNumberGivesItsName) {
  for (const char* genre : {"13", "(13)"}) {
    auto aiff = ReadWith<TAiffMeta>(
        AiffBuilder().Comm(2).Chunk("ID3 ", Id3Builder(4).Text("TCON", std::string(genre) + '\0', 3).Build()).Build());
    EXPECT_EQ(aiff->GetValue("Genre"), "Pop") << genre;
  }
}

TEST(AiffTest, OddChunksAreFollowedByTheirPadByte) {
  auto aiff = ReadWith<TAiffMeta>(
      AiffBuilder().Chunk("NAME", "Odd").Chunk("ANNO", "x").Chunk("AUTH", "After").Comm(1).Build());
  EXPECT_EQ(aiff->GetValue("Name"), "Odd");
  EXPECT_EQ(aiff->GetValue("Author"), "After");
  EXPECT_EQ(aiff->GetValue("NumChannels"), "1");
}

TEST(AiffTest, EmptyAndZeroChunksStoreNothing) {
  auto aiff = ReadWith<TAiffMeta>(
      AiffBuilder().Chunk("NAME", "").Chunk("ID3 ", "").Comm(0).Chunk("AUTH", "Ann").Build());
  EXPECT_FALSE(aiff->Values.Contains("Name"));
  EXPECT_FALSE(aiff->Values.Contains("NumChannels"));
  EXPECT_EQ(aiff->GetValue("Author"), "Ann");
  EXPECT_EQ(aiff->Children.Count(), 0u);
}

TEST(AiffTest, TheFormSizeEndsTheChunkWalk) {
  // A second form follows the first: both are read. A chunk behind a form's end that
  // is not a form ends the reading.
  const std::string one = AiffBuilder().Chunk("NAME", "One").Build();
  const std::string two = AiffBuilder().Chunk("AUTH", "Two").Build("AIFC");
  auto both = ReadWith<TAiffMeta>(one + two);
  EXPECT_EQ(both->GetValue("Name"), "One");
  EXPECT_EQ(both->GetValue("Author"), "Two");
  auto stray = ReadWith<TAiffMeta>(one + "AUTH\0\0\0\3Two\0"s);
  EXPECT_EQ(stray->GetValue("Author"), "");
}

TEST(AiffTest, ChunkSizesThatLie) {
  // From 2^31 on a size ends the form's reading.
  auto big = ReadWith<TAiffMeta>(
      AiffBuilder().Chunk("NAME", "Song").Chunk("ANNO", "", 0x80000000u).Chunk("AUTH", "Late").Build());
  EXPECT_EQ(big->GetValue("Name"), "Song");
  EXPECT_EQ(big->GetValue("Author"), "");
  // A text chunk past the end of the file gives the bytes that are there.
  auto past = ReadWith<TAiffMeta>(AiffBuilder().Chunk("NAME", "Song", 0x7FFFFFFF).Build());
  EXPECT_EQ(past->GetValue("Name"), "Song");
  // The ID3 chunk is a window: a tag claiming more than its chunk cannot read the
  // chunk after it, whose header and data would make a "TALB" frame.
  const std::string tag = Id3Builder(3).Text("TIT2", "Inner").TagSize(200).Build();
  ASSERT_EQ(tag.size() % 2, 0u);
  auto windowed = ReadWith<TAiffMeta>(AiffBuilder().Chunk("ID3 ", tag).Chunk("TALB", "\0\0\0Outer!").Build());
  EXPECT_EQ(windowed->GetValue("Title"), "Inner");
  EXPECT_EQ(windowed->GetValue("Album"), "");
}

TEST(AiffTest, ErrorsEndTheReadingWithoutLosingValues) {
  // An ID3 frame header cut off inside the chunk ends the whole walk.
  const std::string cutTag = Id3Builder(3).Text("TIT2", "Song").Raw("TPE").Build();
  const std::string file = AiffBuilder().Chunk("NAME", "Name").Chunk("ID3 ", cutTag).Chunk("AUTH", "Late").Build();
  EXPECT_THROW(ReadWith<TAiffMeta>(file), EMetaFormat);
  auto kept = ReadWithNoThrow<TAiffMeta>(file);
  EXPECT_EQ(kept->GetValue("Name"), "Name");
  EXPECT_EQ(kept->GetValue("Title"), "Song");
  EXPECT_EQ(kept->GetValue("Author"), "");
  // A chunk header cut off by the end of the file.
  const std::string cut = AiffBuilder().Chunk("NAME", "Name").Build() + "AUT";
  auto cutKept = ReadWithNoThrow<TAiffMeta>(cut);
  EXPECT_EQ(cutKept->GetValue("Name"), "Name");
}

TEST(AiffTest, FactoryGivesAiffFilesTheAiffReader) {
  for (const char* ext : {".aif", ".aiff", ".AIFC"}) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_TRUE(reader) << ext;
    const TMetaData& r = *reader;
    EXPECT_EQ(typeid(r), typeid(TAiffMeta)) << ext;
    EXPECT_EQ(reader->FileTypes, TMetaFileTypes{TMetaFileType::mftAudio});
  }
}

TEST(AiffTest, FfmpegSamplesMatchExiftool) {
  using test::TCompare;
  for (const char* sample : {"tags.aiff", "tags.aifc"}) {
    auto aiff = ReadWith<TAiffMeta>(test::LoadFixture(sample));
    test::ExpectMatchesExiftool(*aiff, sample,
                                {{"NumChannels", "AIFF:NumChannels", TCompare::Num},
                                 {"Name", "AIFF:Name", TCompare::Print},
                                 {"Author", "AIFF:Author", TCompare::Print},
                                 {"Copyright", "AIFF:Copyright", TCompare::Print},
                                 {"Title", "ID3v2_3:Title", TCompare::Print},
                                 {"Album", "ID3v2_3:Album", TCompare::Print}});
  }
}

TEST(AiffTest, SurvivesTruncationAndMutation) {
  auto make = [] { return std::make_unique<TAiffMeta>(); };
  test::CheckReaderRobustness(
      AiffBuilder().Comm(2, 4).Chunk("NAME", "Odd").Chunk("ID3 ", kTag).Chunk("SSND", std::string(16, '\0')).Build("AIFC"),
      make);
  test::RobustnessOptions few;
  few.Mutations = 100;
  test::CheckReaderRobustness(test::LoadFixture("tags.aiff"), make, few);
  test::CheckReaderRobustness(test::LoadFixture("tags.aifc"), make, few);
}

}  // namespace
}  // namespace vant
