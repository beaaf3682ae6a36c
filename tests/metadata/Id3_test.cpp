// TID3 and TMp3Meta: tag headers of every version, frame layouts and flags, text
// encodings, genre references, the tables, tags that lie about their sizes, and real
// MP3 files written by ffmpeg compared with exiftool's reading.

#include "metadata/Id3.h"

#include <gtest/gtest.h>

#include <vector>

#include "metadata/MetaFileFactory.h"
#include "metadata/MetaRobustness.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::Id3Builder;
using test::ReadWith;
using test::ReadWithNoThrow;
using namespace std::string_literals;

// A frame the tests put after the one under test: it must be read normally.
constexpr std::string_view kNext = "Next";

TEST(Id3Test, TablesHoldEveryFrameNameAndGenre) {
  EXPECT_EQ(Id3FrameNameCount(), 111u);
  EXPECT_EQ(Id3GenreCount(), 192u);
  const std::pair<const char*, const char*> names[] = {
      {"TIT2", "Title"},   {"TPE1", "Lead performer"}, {"TLAN", "Language(s)"},
      {"TSRC", "ISRC (international standard recording code)"}, {"WPUB", "Publishers official webpage"},
      {"TT2", "Title"},    {"TP1", "Artist"},          {"WPB", "PublisherURL"}, {"TCO", "Genre"}};
  for (const auto& [id, name] : names) {
    ASSERT_NE(Id3FrameName(id), nullptr) << id;
    EXPECT_EQ(*Id3FrameName(id), name) << id;
  }
  for (const char* unknown : {"tit2", "TYER", "TXXX", "APIC", "TIT", ""}) EXPECT_EQ(Id3FrameName(unknown), nullptr);
  const std::pair<int32_t, const char*> genres[] = {
      {0, "Blues"}, {13, "Pop"}, {67, "Psychadelic"}, {79, "Hard Rock"}, {80, "Folk"}, {191, "Psybient"}};
  for (const auto& [number, name] : genres) EXPECT_EQ(*Id3GenreName(number), name);
  EXPECT_EQ(Id3GenreName(-1), nullptr);
  EXPECT_EQ(Id3GenreName(192), nullptr);
}

TEST(Id3Test, HeaderAcceptsVersionsOneToFour) {
  for (int major = 0; major <= 6; ++major) {
    auto id3 = ReadWith<TID3>(Id3Builder(static_cast<uint8_t>(major), 7).Text(major <= 2 ? "TT2" : "TIT2", "Song").Build());
    const bool accepted = major >= 1 && major <= 4;
    EXPECT_EQ(id3->GetValue("Title"), accepted ? "Song" : "") << major;
    EXPECT_EQ(id3->MajorVersion, major);
    if (accepted) {
      EXPECT_EQ(id3->Revision, 7);
    }
  }
  std::string wrongId = Id3Builder().Text("TIT2", "Song").Build();
  wrongId[2] = '4';
  EXPECT_TRUE(ReadWith<TID3>(wrongId)->Values.Empty());
  EXPECT_TRUE(ReadWith<TID3>("ID3\3\0\0\0\0\0"s)->Values.Empty());  // 9 bytes: no header
}

TEST(Id3Test, SizesAreSynchsafeOnlyWhereTheVersionSaysSo) {
  EXPECT_EQ(test::Synchsafe(300), "\0\0\x02\x2C"s);
  EXPECT_EQ(test::Synchsafe(200), "\0\0\x01\x48"s);
  const struct {
    uint8_t Major;
    std::string Bytes;
    uint32_t Size, FrameSize;
  } cases[] = {
      {4, "\0\0\x01\x48"s, 200, 200},
      {3, "\0\0\0\xC8"s, 200, 200},
      {3, "\0\0\x01\x48"s, 328, 328},
      {2, "\0\x01\x48\0"s, 0x00014800, 0x148},  // versions 1 and 2: 3-byte frame sizes
      {4, "\xFF\xFF\xFF\xFF"s, 0x0FFFFFFF, 0x0FFFFFFF},
  };
  for (const auto& c : cases) {
    TID3 id3;
    id3.MajorVersion = c.Major;
    TMemorySource source(c.Bytes);
    TStream s(source);
    EXPECT_EQ(id3.ReadSize(s), c.Size) << int(c.Major);
    s.Seek(0);
    EXPECT_EQ(id3.ReadFrameSize(s), c.FrameSize) << int(c.Major);
  }
  // Whole frames of 200 bytes in both versions.
  const std::string text(199, 'a');
  for (uint8_t major : {3, 4}) {
    auto id3 = ReadWith<TID3>(Id3Builder(major).Text("TIT2", text).Text("TALB", kNext).Build());
    EXPECT_EQ(id3->GetValue("Title"), text);
    EXPECT_EQ(id3->GetValue("Album"), kNext);
  }
}

TEST(Id3Test, TagSizeEndsTheFramesBeforeTheAudio) {
  // A version-3 tag of 300 bytes (synchsafe 00 00 02 2C), then audio bytes that would
  // read as a frame.
  std::string tag = Id3Builder(3).Text("TIT2", "Song").Padding(300 - 15).Build();
  ASSERT_EQ(tag.substr(6, 4), "\0\0\x02\x2C"s);
  const std::string behind = Id3Builder(3).Text("TALB", "Audio").Build().substr(10);
  auto id3 = ReadWith<TID3>(tag + behind);
  EXPECT_EQ(id3->GetValue("Title"), "Song");
  EXPECT_EQ(id3->GetValue("Album"), "");
  // Without padding the walk ends at the tag's end too.
  auto exact = ReadWith<TID3>(Id3Builder(3).Text("TIT2", "Song").Build() + behind);
  EXPECT_EQ(exact->GetValue("Album"), "");
}

TEST(Id3Test, VersionTwoFramesHaveShortIdsAndTheirOwnNames) {
  auto id3 = ReadWith<TID3>(
      Id3Builder(2).Text("TT2", "Song").Text("TP1", "Ann").Text("TCO", "(13)").Text("TYE", "1999").Build());
  EXPECT_EQ(id3->GetValue("Title"), "Song");
  EXPECT_EQ(id3->GetValue("Artist"), "Ann");
  EXPECT_EQ(id3->GetValue("Lead performer"), "");
  EXPECT_EQ(id3->GetValue("Genre"), "(13)");  // only "TCON" is translated
  EXPECT_EQ(id3->GetValue("Year"), "1999");
  // Version 1 headers read the same layout.
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(1).Text("TAL", "Album one").Build())->GetValue("Album"), "Album one");
}

TEST(Id3Test, FormatFlagsOfVersionsThreeAndFour) {
  const std::string body = "\0Song"s;  // encoding 0, then the text
  const struct {
    uint8_t Major, Format, Status;
    std::string Data;
    const char* Title;
  } cases[] = {
      {3, 0x20, 0, "G" + body, "Song"},             // grouping: the group id is skipped
      {3, 0x40, 0, body, ""},                       // encrypted: skipped
      {3, 0x80, 0, "\0\0\0\x09"s + body, ""},       // compressed: skipped
      {3, 0x1F, 0, body, "Song"},                   // bits without meaning in version 3
      {4, 0x40, 0, "G" + body, "Song"},             // grouping
      {4, 0x01, 0, "\0\0\0\x05"s + body, "Song"},   // data length indicator
      {4, 0x41, 0, "G\0\0\0\x05"s + body, "Song"},  // both, group id first
      {4, 0x08, 0, body, ""},                       // compressed
      {4, 0x04, 0, body, ""},                       // encrypted
      {4, 0x02, 0, body, "Song"},                   // unsynchronised: read as it stands
      {3, 0, 0xFF, body, "Song"},                   // status flags never matter
      {4, 0, 0xFF, body, "Song"},
  };
  for (const auto& c : cases) {
    auto id3 = ReadWith<TID3>(Id3Builder(c.Major).Frame("TIT2", c.Data, c.Format, c.Status).Text("TALB", kNext).Build());
    EXPECT_EQ(id3->GetValue("Title"), c.Title) << int(c.Major) << " " << int(c.Format);
    EXPECT_EQ(id3->GetValue("Album"), kNext) << int(c.Major) << " " << int(c.Format);
  }
}

TEST(Id3Test, FlagsThatClaimMoreThanTheFrameHoldLeaveTheWalkGoing) {
  // A grouping byte in an empty frame, a data length indicator in a 2-byte frame: the
  // remaining size is 0, nothing is stored, the next frame still follows.
  const struct {
    uint8_t Major, Format;
    std::string Data;
  } cases[] = {{3, 0x20, ""}, {4, 0x01, "\0\0"s}, {4, 0x41, "G\0\0\0"s}};
  for (const auto& c : cases) {
    auto id3 = ReadWith<TID3>(Id3Builder(c.Major).Frame("TIT2", c.Data, c.Format).Text("TALB", kNext).Build());
    EXPECT_EQ(id3->GetValue("Title"), "");
    EXPECT_EQ(id3->GetValue("Album"), kNext);
  }
}

TEST(Id3Test, TextEncodings) {
  const struct {
    uint8_t Encoding;
    std::string Bytes, Text;
  } cases[] = {
      {0, "Caf\xE9 \x80"s, "Café €"},                 // Windows-1252
      {1, "\xFE\xFF\0A\0B"s, "AB"},                   // UTF-16, big-endian mark
      {1, "\xFF\xFE" "A\0B\0"s, "AB"},                // UTF-16, little-endian mark
      {1, "A\0B\0"s, "AB"},                           // UTF-16 without a mark: little-endian
      {1, "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // a surrogate pair
      {2, "\0A\0B"s, "AB"},                           // UTF-16BE
      {3, "\xC3\x84pfel"s, "Äpfel"},                  // UTF-8
      {3, "a\xFF"s, "a\xEF\xBF\xBD"},                 // invalid UTF-8 is repaired
      {4, "Song", ""},                                // unknown encodings give nothing
      {0xFF, "Song", ""},
      {0, "Song\0"s, "Song\0"s},                      // a terminating zero is kept
      {1, "\xFF\xFE" "A\0\0\0"s, "A\0"s},             // in UTF-16 too
  };
  for (const auto& c : cases) {
    auto id3 = ReadWith<TID3>(Id3Builder(3).Text("TPE1", c.Bytes, c.Encoding).Text("TALB", kNext).Build());
    EXPECT_EQ(id3->GetValue("Lead performer"), c.Text) << int(c.Encoding) << " " << c.Bytes;
    EXPECT_EQ(id3->GetValue("Album"), kNext);
  }
}

TEST(Id3Test, GenreReferencesBecomeNames) {
  const std::pair<const char*, const char*> cases[] = {{"(17)", "Rock"},
                                                       {"(17)Rock", "Rock"},
                                                       {"(0)", "Blues"},
                                                       {"(191)", "Psybient"},
                                                       {"(13)Anything", "Pop"},
                                                       {"Rock", "Rock"},
                                                       {"()", "()"},
                                                       {"(RX)", "(RX)"},
                                                       {"(255)", "(255)"},
                                                       {"(-1)", "(-1)"},
                                                       {"x(17)", "x(17)"},
                                                       {"(17", "(17"},
                                                       {"", ""},
                                                       // Version 3 and 4 writers store the number alone as well.
                                                       {"17", "Rock"},
                                                       {"0", "Blues"},
                                                       {"13\0", "Pop"},
                                                       {"255", "255"},
                                                       {"-1", "-1"},
                                                       {"+13", "+13"},
                                                       {"13 ", "13 "},
                                                       {"1 3", "1 3"}};
  for (const auto& [value, result] : cases) EXPECT_EQ(TID3::GenreText(value), result) << value;
  // Through a frame, with the zero a writer puts after the text.
  auto id3 = ReadWith<TID3>(Id3Builder(4).Text("TCON", "(13)\0"s).Build());
  EXPECT_EQ(id3->GetValue("Genre"), "Pop");
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(3).Text("TCON", "Pop").Build())->GetValue("Genre"), "Pop");
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(3).Text("TCON", "13").Build())->GetValue("Genre"), "Pop");
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(4).Text("TCON", "13\0"s, 3).Build())->GetValue("Genre"), "Pop");
  // Version 2's genre frame is stored as it stands.
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(2).Text("TCO", "13").Build())->GetValue("Genre"), "13");
}

// iTunes writes several comment frames, its own notes first ("iTunNORM", the CD
// database's track number, ...): the first frame's "3" was the song's comment.
TEST(Id3Test, TheCommentIsTheFrameWithoutADescription) {
  auto comm = [](std::string_view description, std::string_view text) {
    return "eng"s + std::string(description) + '\0' + std::string(text);
  };
  const struct {
    const char* Label;
    std::vector<std::string> Frames;
    std::string Comment;  // "" = none
  } cases[] = {
      {"iTunes notes first",
       {comm("iTunNORM", " 00000A8F 000009D1"), comm("iTunes_CDDB_TrackNumber", "3"), comm("", "Ripped at home")},
       "Ripped at home"},
      {"a described comment stands in", {comm("Liner", "From the sleeve")}, "From the sleeve"},
      {"until one without a description", {comm("Liner", "From the sleeve"), comm("", "Mine")}, "Mine"},
      {"the first without a description", {comm("", "First"), comm("", "Second")}, "First"},
      {"the first described one", {comm("A", "First"), comm("B", "Second")}, "First"},
      {"only a player's notes", {comm("iTunSMPB", "x"), comm("itunpgap", "0")}, ""},
      {"a blank comment is none", {comm("", "   "), comm("Liner", "Sleeve")}, "Sleeve"},
  };
  for (const auto& c : cases) {
    Id3Builder tag(3);
    for (const std::string& frame : c.Frames) tag.Text("COMM", frame);
    tag.Text("TIT2", "Song");
    auto id3 = ReadWith<TID3>(tag.Build());
    EXPECT_EQ(id3->GetValue("Comments"), c.Comment) << c.Label;
    EXPECT_EQ(id3->GetValue("Title"), "Song") << c.Label;
  }
}

TEST(Id3Test, ExtendedHeaderIsSkippedByItsVersionsRule) {
  // Version 4 counts the size field (12 -> 8 more bytes), version 3 does not (6 -> 6).
  // The skipped bytes would read as a frame if the rule were wrong.
  const std::string decoy = "TALB\0\0\0\x02\0\0"s;
  auto v4 = ReadWith<TID3>(Id3Builder(4).Extended(12, decoy.substr(0, 8)).Text("TIT2", "Four").Build());
  EXPECT_EQ(v4->GetValue("Title"), "Four");
  auto v3 = ReadWith<TID3>(Id3Builder(3).Extended(6, "\0\0\0\0\0\0"s).Text("TIT2", "Three").Build());
  EXPECT_EQ(v3->GetValue("Title"), "Three");
  // In version 2 the flag means nothing and no extended header is looked for.
  auto v2 = ReadWith<TID3>(Id3Builder(2).Flags(0x40).Text("TT2", "Two").Build());
  EXPECT_EQ(v2->GetValue("Title"), "Two");
  // A version-4 size below 4 skips nothing more; one past the tag leaves no frames.
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(4).Extended(2, "").Text("TIT2", "Four").Build())->GetValue("Title"), "Four");
  EXPECT_TRUE(ReadWith<TID3>(Id3Builder(3).Extended(0xFFFFFFF0, "").Text("TIT2", "x").Build())->Values.Empty());
}

TEST(Id3Test, ExtendedHeaderCountsTowardsTheTagSize) {
  // The tag size includes the extended header: the bytes after the tag are audio.
  const std::string tag = Id3Builder(3).Extended(6, "\0\0\0\0\0\0"s).Text("TIT2", "Song").Build();
  const std::string audio = Id3Builder(3).Text("TALB", "Audio").Build().substr(10);
  auto id3 = ReadWith<TID3>(tag + audio);
  EXPECT_EQ(id3->GetValue("Title"), "Song");
  EXPECT_EQ(id3->GetValue("Album"), "");
}

TEST(Id3Test, WhatEndsOrSkipsFrames) {
  // Padding ends the tag: a frame after it is not read.
  auto padded = ReadWith<TID3>(Id3Builder(3).Text("TIT2", "Song").Padding(10).Text("TALB", "Late").Build());
  EXPECT_EQ(padded->GetValue("Title"), "Song");
  EXPECT_EQ(padded->GetValue("Album"), "");
  // Unknown frames are skipped by their size; an empty known frame stores nothing.
  auto skipped = ReadWith<TID3>(Id3Builder(3)
                                    .Text("TYER", "1999")
                                    .Text("TXXX", "desc\0value"s)
                                    .Frame("APIC", std::string(300, '\x89'))
                                    .Frame("TIT2", "")
                                    .Text("TALB", kNext)
                                    .Build());
  EXPECT_EQ(skipped->GetValue("Album"), kNext);
  // The version 3 year frame is read under the version 2 frame's key.
  EXPECT_EQ(skipped->GetValue("Year"), "1999");
  EXPECT_EQ(skipped->Values.Count(), 2u);
  // URL frames carry no encoding byte: text only when the first byte happens to be 0-3.
  auto urls = ReadWith<TID3>(Id3Builder(3).Frame("WOAR", "http://a.example").Frame("WPAY", "\3pay").Build());
  EXPECT_EQ(urls->GetValue("Official artist"), "");
  EXPECT_EQ(urls->GetValue("Payment"), "pay");
  // Other layouts are decoded as text all the same, except comments: their language
  // code and short description are no part of the comment.
  auto comment = ReadWith<TID3>(Id3Builder(3).Text("COMM", "engdesc\0text"s).Build());
  EXPECT_EQ(comment->GetValue("Comments"), "text");
}

TEST(Id3Test, ListsAndCommentsReadAsUsersSeeThem) {
  // Version 4 lists: items joined by "/", a later UTF-16 item's byte-order mark
  // dropped, the terminating zero kept; version 3 texts keep their zeros as they are.
  auto v4 = ReadWith<TID3>(Id3Builder(4)
                               .Text("TPE1", "Ann\0Bo\0"s, 3)
                               .Text("TCOM", "\xFF\xFE" "A\0\0\0\xFF\xFE" "B\0"s, 1)
                               .Text("COMM", "eng" "\xFF\xFE" "d\0\0\0\xFF\xFE" "N\0i\0c\0e\0\0\0"s, 1)
                               .Build());
  EXPECT_EQ(v4->GetValue("Lead performer"), "Ann/Bo\0"s);
  EXPECT_EQ(v4->GetValue("Composer"), "A/B");
  EXPECT_EQ(v4->GetValue("Comments"), "Nice\0"s);
  auto v3 = ReadWith<TID3>(Id3Builder(3).Text("TPE1", "Ann\0Bo"s).Text("COMM", "engno terminator").Build());
  EXPECT_EQ(v3->GetValue("Lead performer"), "Ann\0Bo"s);
  EXPECT_FALSE(v3->Values.Contains("Comments"));
  // Version 2: "COM" is a comment too.
  EXPECT_EQ(ReadWith<TID3>(Id3Builder(2).Text("COM", "eng\0Hi"s).Build())->GetValue("Comment"), "Hi");
}

TEST(Id3Test, FirstFrameOfAKeyWins) {
  auto id3 = ReadWith<TID3>(Id3Builder(3).Text("TIT2", "First").Text("TIT2", "Second").Text("TALB", kNext).Build());
  EXPECT_EQ(id3->GetValue("Title"), "First");
  EXPECT_EQ(id3->GetValue("Album"), kNext);
  // Frames of different ids under one key name ("TCOP" is "Copyright message").
  auto shared = ReadWith<TID3>(Id3Builder(3).Text("WCOP", "url", 3).Text("TCOP", "c").Build());
  EXPECT_EQ(shared->GetValue("Copyright"), "url");
}

TEST(Id3Test, BrokenSizesEndTheReadingWithoutLosingValues) {
  // A frame header cut off by the end of the tag throws; what was read stays.
  const std::string cut = Id3Builder(3).Text("TIT2", "Song").Raw("TAL").Build();
  EXPECT_THROW(ReadWith<TID3>(cut), EMetaFormat);
  EXPECT_EQ(ReadWithNoThrow<TID3>(cut)->GetValue("Title"), "Song");
  // A text that runs past the tag holds the bytes that are there.
  auto past = ReadWith<TID3>(Id3Builder(3).Frame("TIT2", "\0Song"s, 0, 0, 5000).Build());
  EXPECT_EQ(past->GetValue("Title"), "Song");
  // A tag size past the end of the data reads what is there.
  auto longTag = ReadWith<TID3>(Id3Builder(4).Text("TIT2", "Song").TagSize(0x0FFFFFFF).Build());
  EXPECT_EQ(longTag->GetValue("Title"), "Song");
  // An empty frame area stores nothing.
  EXPECT_TRUE(ReadWith<TID3>(Id3Builder(3).Text("TIT2", "Song").TagSize(0).Build())->Values.Empty());
  // A frame size past 4 GiB of version 3 moves the walk past the end.
  auto huge = ReadWith<TID3>(Id3Builder(3).Text("TIT2", "A").Frame("TALB", "\0x"s, 0, 0, 0xFFFFFFFF).Build());
  EXPECT_EQ(huge->GetValue("Title"), "A");
  EXPECT_EQ(huge->GetValue("Album"), "x");
}

TEST(Id3Test, LongTextsAreCutToTheValueCap) {
  const std::string text(3 * kMaxMetaValueBytes, 'a');
  for (uint8_t encoding : {0, 3}) {
    auto id3 = ReadWith<TID3>(Id3Builder(4).Text("TIT2", text, encoding).Build());
    EXPECT_EQ(id3->GetValue("Title"), text.substr(0, kMaxMetaValueBytes)) << int(encoding);
  }
  // In UTF-16, "aa" is U+6161, three bytes of UTF-8: cut at a character boundary.
  const std::string value = ReadWith<TID3>(Id3Builder(4).Text("TIT2", text, 1).Build())->GetValue("Title");
  EXPECT_LE(value.size(), kMaxMetaValueBytes);
  EXPECT_GT(value.size(), kMaxMetaValueBytes - 3);
  EXPECT_EQ(value.substr(0, 3), "\xE6\x85\xA1");
}

TEST(Id3Test, Mp3ReaderHandsTheWholeFileToItsTagChild) {
  const std::string audio = "\xFF\xFB\x90\x64"s + std::string(400, '\x55');
  std::string v1 = "TAG" + std::string(125, ' ');
  v1.replace(3, 4, "Old!");
  auto mp3 = ReadWith<TMp3Meta>(Id3Builder(3).Text("TIT2", "Song").Padding(20).Build() + audio + v1);
  EXPECT_EQ(mp3->GetValue("Title"), "Song");
  ASSERT_NE(mp3->Children.FindChild<TID3>(), nullptr);
  EXPECT_EQ(mp3->Children.FindChild<TID3>()->Priority, kPriorityId3);
  // The reader's own value is the play time (one frame of 128 kbit/s: 0 seconds).
  EXPECT_EQ(mp3->Values.GetValue("Duration"), "0");
  EXPECT_EQ(mp3->Values.Count(), 1u);
  // No tag at the start: the child holds what the version 1 block at the end holds.
  auto bare = ReadWith<TMp3Meta>(audio + v1);
  ASSERT_EQ(bare->Children.Count(), 1u);
  EXPECT_EQ(bare->Children[0].Values.GetValue("Title"), "Old!");
  auto empty = ReadWith<TMp3Meta>("");
  EXPECT_EQ(empty->Children.Count(), 1u);
}

TEST(Id3Test, Mp3PlayTimeFromFrameCountLengthFrameOrBitRate) {
  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo: 417 bytes and 1152 samples a
  // frame; an encoder header sits 36 bytes into the first frame.
  const std::string header = "\xFF\xFB\x90\x64"s;
  auto firstFrame = [&](const std::string& encoder) {
    return header + std::string(32, '\0') + encoder + std::string(417 - 36 - encoder.size(), '\0');
  };
  const std::string frame = header + std::string(413, '\0');
  std::string audio;
  for (int i = 0; i < 20; ++i) audio += frame;
  // 383 frames: 10.005 seconds.
  const std::string xing = "Xing\0\0\0\x01\0\0\x01\x7F"s;
  const std::string vbri = "VBRI\0\x01\0\0\0\0\0\0\0\0\0\0\x01\x7F\0\0"s;
  const struct {
    const char* What;
    std::string Bytes;
    const char* Seconds;
  } cases[] = {
      {"Xing", firstFrame(xing) + audio, "10"},
      {"VBRI", Id3Builder(3).Text("TLEN", "99000").Build() + firstFrame(vbri) + audio, "10"},
      {"TLEN", Id3Builder(3).Text("TLEN", "4500").Build() + audio, "4"},  // halves to even
      // 21 frames of 417 bytes at 128 kbit/s: 0.55 seconds.
      {"bit rate", "junk"s + audio + frame, "1"},
      {"no frame", Id3Builder(3).Text("TIT2", "Song").Build() + std::string(5000, '\xFF'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ReadWith<TMp3Meta>(c.Bytes)->Values.GetValue("Duration"), c.Seconds);
  }
}

TEST(Id3Test, FactoryGivesMp3FilesTheMp3Reader) {
  for (const char* ext : {".mp3", ".MP3"}) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_TRUE(reader);
    const TMetaData& r = *reader;
    EXPECT_EQ(typeid(r), typeid(TMp3Meta));
    EXPECT_EQ(reader->FileTypes, TMetaFileTypes{TMetaFileType::mftAudio});
  }
}

TEST(Id3Test, FfmpegSamplesMatchExiftool) {
  using test::TCompare;
  // ffmpeg ends every text with a zero character, which we keep and exiftool drops.
  auto v23 = test::ReadWith<TMp3Meta>(test::LoadFixture("id3v23.mp3"));
  test::ExpectMatchesExiftool(*v23, "id3v23.mp3",
                              {{"Title", "ID3v2_3:Title", TCompare::Print},
                               {"Lead performer", "ID3v2_3:Artist", TCompare::Print},
                               {"Album", "ID3v2_3:Album", TCompare::Print},
                               {"Genre", "ID3v2_3:Genre", TCompare::Print},
                               {"Track number", "ID3v2_3:Track", TCompare::Print},
                               {"Part of a set", "ID3v2_3:PartOfSet", TCompare::Print},
                               {"Composer", "ID3v2_3:Composer", TCompare::Print},
                               {"Software", "ID3v2_3:EncoderSettings", TCompare::Print}});
  EXPECT_EQ(v23->Children.FindChild<TID3>()->MajorVersion, 3);
  auto v24 = test::ReadWith<TMp3Meta>(test::LoadFixture("id3v24.mp3"));
  test::ExpectMatchesExiftool(*v24, "id3v24.mp3",
                              {{"Title", "ID3v2_4:Title", TCompare::Print},
                               {"Lead performer", "ID3v2_4:Artist", TCompare::Print},
                               {"Genre", "ID3v2_4:Genre", TCompare::Print},
                               {"Track number", "ID3v2_4:Track", TCompare::Num},
                               {"Publisher", "ID3v2_4:Publisher", TCompare::Print}});
  EXPECT_EQ(v24->Children.FindChild<TID3>()->MajorVersion, 4);
}

TEST(Id3Test, SurvivesTruncationAndMutation) {
  auto make = [] { return std::make_unique<TMp3Meta>(); };
  test::CheckReaderRobustness(Id3Builder(2).Text("TT2", "Song").Text("TCO", "(13)").Padding(4).Build(), make);
  test::CheckReaderRobustness(Id3Builder(3)
                                  .Extended(6, "\0\0\0\0\0\0"s)
                                  .Frame("TIT2", "G\1\xFF\xFE" "A\0"s, 0x20)
                                  .Text("TCON", "(17)Rock")
                                  .Frame("TALB", "\0x"s, 0x40)
                                  .Padding(8)
                                  .Build(),
                              make);
  test::CheckReaderRobustness(
      Id3Builder(4).Frame("TIT2", "G\0\0\0\x05\3Song"s, 0x41).Text("TPE1", "\0A\0B"s, 2).Build() + "\xFF\xFB"s, make);
  test::CheckReaderRobustness(Id3Builder(3)
                                  .Text("COMM", "engiTunNORM\0 0A8F"s)
                                  .Text("COMM", "engLiner\0Sleeve"s)
                                  .Text("COMM",
                                        "eng"
                                        "\xFF\xFE\0\0\xFF\xFE"
                                        "N\0"s,
                                        1)
                                  .Text("TCON", "13")
                                  .Build(),
                              make);
  test::CheckReaderRobustness(test::LoadFixture("id3v23.mp3"), make);
  test::CheckReaderRobustness(test::LoadFixture("id3v24.mp3"), make);
}

}  // namespace
}  // namespace vant
