// TAsfMeta: the header check, file properties (play time without the preroll,
// creation date), extended content descriptors, stream kinds and the video size,
// objects that lie about their sizes, and a real sample made by ffmpeg.

#include "metadata/AsfMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/ContainerBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/TiffBuilder.h"

namespace vant {
namespace {

using namespace std::string_literals;
using test::AsfGuid;
using test::AsfObject;
using test::Le16;
using test::Le32;
using test::Le64;
using test::ReadWith;
using test::ReadWithNoThrow;

// The GUIDs are kept in their printed form, and AsfGuid turns them into the bytes of the file.
// kHeader and kDataObject differ in a single hex digit of the first group (75B22630 against
// 75B22636), so a slip there turns one object into the other.
constexpr const char* kHeader = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
constexpr const char* kFileProperties = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
constexpr const char* kExtendedContent = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
constexpr const char* kStreamProperties = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
constexpr const char* kAudioMedia = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
constexpr const char* kVideoMedia = "BC19EFC0-5B4D-11CF-A8FD-00805F5C442B";
constexpr const char* kDataObject = "75B22636-668E-11CF-A6D9-00AA0062CE6C";

// Puts a zero byte after each character, which is little-endian UTF-16 for ASCII input only. No
// terminator is added, so callers append two zero bytes where the format wants one.
std::string Utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

// A header object holding `objects`, followed by an (empty) data object.
std::string Asf(const std::string& objects) {
  // The size is 30 bytes of header (16 for the GUID, 8 for the size, 4 for the object count, 2
  // reserved) plus the objects; the data object lies outside it. The count stays 3 however many
  // objects are passed, so these tests need a reader that is bound by sizes and not by the count.
  return AsfGuid(kHeader) + Le64(30 + objects.size()) + Le32(3) + "\x01\x02"s + objects + AsfObject(kDataObject, "");
}

// Times are in units of 100 ns, but the preroll is in milliseconds, so one preroll unit equals
// 10,000 play units.
std::string FileProperties(uint64_t created, uint64_t play, uint64_t prerollMs) {
  // The play time fills two neighbouring fields with the same value, so these tests cannot tell
  // which of the two a reader takes.
  return AsfObject(kFileProperties, std::string(24, '\0') + Le64(created) + Le64(1) + Le64(play) + Le64(play) +
                                        Le64(prerollMs) + std::string(16, '\0'));
}

// One descriptor: name (UTF-16 with its terminating zero), type, value.
std::string Descriptor(std::string_view name, uint16_t type, const std::string& value) {
  // The terminator counts towards the stored name length: "WM/Year" has 7 characters and gives 16
  // bytes.
  const std::string n = Utf16(name) + "\0\0"s;
  return Le16(static_cast<uint32_t>(n.size())) + n + Le16(type) + Le16(static_cast<uint32_t>(value.size())) + value;
}

std::string ExtendedContent(const std::vector<std::string>& descriptors) {
  // The 16-bit count comes from the list itself, so it agrees with the descriptors that follow.
  std::string body = Le16(static_cast<uint32_t>(descriptors.size()));
  for (const std::string& d : descriptors) body += d;
  return AsfObject(kExtendedContent, body);
}

std::string Stream(const char* type, const std::string& typeData) {
  // The 2 written after the type data's length is the length of the trailing block, so it must
  // match the two zero bytes at the end. The type data itself begins 54 bytes into the body.
  return AsfObject(kStreamProperties, AsfGuid(type) + std::string(16, '\0') + Le64(0) +
                                          Le32(static_cast<uint32_t>(typeData.size())) + Le32(2) + Le16(1) + Le32(0) +
                                          typeData + "\0\0"s);
}

// The preroll row works out as 51,600,000 - 3100 * 10,000 = 20,600,000 units, or 2.06 s, shown as
// 2. With 5000 ms of preroll and 1 s of play the difference is negative and must give 0, not a
// wrapped huge number. The two rows with halves work as a pair: 2.5 s gives 2, which rules out
// rounding half up, and 1.5 s past midnight gives second 2, which rules out cutting off.
TEST(AsfTest, FilePropertiesGiveDurationAndCreationDate) {
  const struct {
    uint64_t Created, Play, Preroll;
    const char *Duration, *Date;
  } cases[] = {
      {0, 1'234'567'890, 0, "123", "1601-01-01 00:00:00"},
      {133'485'408'000'000'000, 10'000'000, 0, "1", "2024-01-01 00:00:00"},
      {133'485'408'015'000'000, 25'000'000, 0, "2", "2024-01-01 00:00:02"},  // halves to even
      // The play time includes the preroll (ms): 2.06 s of media after 3.1 s of buffer.
      {0, 51'600'000, 3100, "2", "1601-01-01 00:00:00"},
      {0, 10'000'000, 5000, "0", "1601-01-01 00:00:00"},
      {0, 0, 0, "0", "1601-01-01 00:00:00"},
      {~uint64_t{0}, 0, ~uint64_t{0}, "0", ""},  // far beyond the year 9999: no date
  };
  for (const auto& c : cases) {
    auto asf = ReadWith<TAsfMeta>(Asf(FileProperties(c.Created, c.Play, c.Preroll)));
    EXPECT_EQ(asf->GetValue("Duration"), c.Duration) << c.Play;
    EXPECT_EQ(asf->GetValue("CreationDate"), c.Date) << c.Created;
  }
}

TEST(AsfTest, ExtendedContentDescriptors) {
  // Nine descriptors cover the value types 0 to 5. Names lose their "WM/" prefix, text loses its
  // outer blanks, and the first "WM/Year" wins over the later one.
  auto asf = ReadWith<TAsfMeta>(Asf(ExtendedContent({
      Descriptor("WM/Year", 0, Utf16("2001") + "\0\0"s),
      Descriptor("WM/AlbumTitle", 0, Utf16(" Album ") + "\0\0"s),
      Descriptor("IsVBR", 2, Le32(1)),
      Descriptor("WM/TrackNumber", 3, Le32(7)),
      Descriptor("Big", 4, Le64(5'000'000'000)),
      Descriptor("Small", 5, Le16(42)),
      Descriptor("WM/Picture", 1, "\x89PNG..."s),
      Descriptor("Short", 3, Le16(9)),  // too short for its type
      Descriptor("WM/Year", 0, Utf16("1999") + "\0\0"s),
  })));
  const std::pair<const char*, const char*> expected[] = {
      {"Year", "2001"}, {"AlbumTitle", "Album"}, {"IsVBR", "1"}, {"TrackNumber", "7"}, {"Big", "5000000000"}, {"Small", "42"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(asf->GetValue(key), value) << key;
  // The count proves that the picture, the descriptor too short for its type and the second year
  // added nothing under some other key.
  EXPECT_EQ(asf->Values.Count(), std::size(expected));
}

TEST(AsfTest, StreamKindsAndVideoSize) {
  // Width and height come first, then a flag byte, the length 40 and that many zero bytes. Because
  // that last block is all zero, 640 and 360 can only have been read from the first two fields.
  const std::string video = Le32(640) + Le32(360) + "\x02"s + Le16(40) + std::string(40, '\0');
  auto both = ReadWith<TAsfMeta>(Asf(Stream(kAudioMedia, std::string(18, '\0')) + Stream(kVideoMedia, video)));
  EXPECT_EQ(both->GetValue("HasAudio"), "1");
  EXPECT_EQ(both->GetValue("HasVideo"), "1");
  EXPECT_EQ(both->GetValue("ImageWidth"), "640");
  EXPECT_EQ(both->GetValue("ImageHeight"), "360");
  auto audio = ReadWith<TAsfMeta>(Asf(Stream(kAudioMedia, std::string(18, '\0'))));
  EXPECT_EQ(audio->GetValue("HasVideo"), "");
  // HasAudio is the single value here: a missing stream kind is left out and not stored as "0".
  EXPECT_EQ(audio->Values.Count(), 1u);
}

TEST(AsfTest, ForeignFilesAndObjectsThatLie) {
  const std::string props = FileProperties(0, 20'000'000, 0);
  // Four bytes are swapped for four others, so everything behind them keeps its place and only the
  // GUID check can reject the file.
  EXPECT_TRUE(ReadWith<TAsfMeta>("RIFF" + Asf(props).substr(4))->Values.Empty());
  EXPECT_TRUE(ReadWithNoThrow<TAsfMeta>(AsfGuid(kHeader))->Values.Empty());
  // An object smaller than its header ends the walk; one larger than the header
  // is read as far as it goes.
  const std::string tiny = AsfGuid(kExtendedContent) + Le64(23);
  // 23 is one less than the 24 bytes that an object's GUID and size take up. The valid properties
  // after it must stay unread, since the bad size leaves no way to find them.
  EXPECT_TRUE(ReadWith<TAsfMeta>(Asf(tiny + props))->Values.Empty());
  std::string huge = Asf(props);
  // The header's 64-bit size starts at offset 16. Two 32-bit writes set it to all ones, where
  // adding an offset without a check would wrap around.
  test::Put32(huge, 16, 0xFFFFFFFFu, false);
  test::Put32(huge, 20, 0xFFFFFFFFu, false);
  EXPECT_EQ(ReadWith<TAsfMeta>(huge)->GetValue("Duration"), "2");
  // A header size below its own 30 bytes stores nothing.
  std::string small = Asf(props);
  // The upper half of the size is already zero, so changing the lower half alone makes it 29.
  test::Put32(small, 16, 29, false);
  EXPECT_TRUE(ReadWith<TAsfMeta>(small)->Values.Empty());
}

TEST(AsfTest, FactoryChoosesThisReader) {
  using enum TMetaFileType;
  // The upper-case ".ASF" shows that the choice does not depend on letter case.
  test::ExpectFactoryGives<TAsfMeta>({{".wmv", {mftVideo}}, {".ASF", {mftVideo}}, {".wma", {mftAudio}}});
}

TEST(AsfTest, SampleMatchesExiftool) {
  using test::TCompare;
  auto wmv = ReadWith<TAsfMeta>(test::LoadFixture("clip.wmv"));
  // exiftool shows the play time with the preroll; the clip lasts 2 seconds.
  EXPECT_EQ(wmv->GetValue("Duration"), "2");
  EXPECT_EQ(wmv->GetValue("HasAudio"), "1");
  EXPECT_EQ(wmv->GetValue("HasVideo"), "1");
  test::ExpectMatchesExiftool(*wmv, "clip.wmv",
                              {{"CreationDate", "ASF:CreationDate", TCompare::Date},
                               {"ImageWidth", "ASF:ImageWidth", TCompare::Num},
                               {"ImageHeight", "ASF:ImageHeight", TCompare::Num},
                               {"AlbumTitle", "ASF:AlbumTitle", TCompare::Print}});
}

TEST(AsfTest, SurvivesTruncationAndMutation) {
  // A factory is passed instead of one reader, so that values left from one damaged input cannot
  // leak into the next.
  auto make = [] { return std::make_unique<TAsfMeta>(); };
  const std::string video = Le32(64) + Le32(48) + "\x02"s + Le16(40) + std::string(40, '\0');
  // The input joins file properties, text and flag descriptors and both stream kinds, so that
  // damage can reach the code for each of them.
  test::CheckReaderRobustness(Asf(FileProperties(133'485'408'000'000'000, 51'600'000, 3100) +
                                  ExtendedContent({Descriptor("WM/Year", 0, Utf16("2001") + "\0\0"s),
                                                   Descriptor("IsVBR", 2, Le32(1))}) +
                                  Stream(kAudioMedia, std::string(18, '\0')) + Stream(kVideoMedia, video)),
                              make);
  test::CheckReaderRobustness(test::LoadFixture("clip.wmv"), make);
}

}  // namespace
}  // namespace vant
