// TGifMeta: header values, frames and delays counted over the block walk, the XMP
// application extension, and the walk's two errors.

#include "metadata/GifMeta.h"

#include <gtest/gtest.h>

#include "metadata/Exif.h"
#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/GifBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using test::GifBuilder;
using test::ReadWith;

// SetUp puts the decimal separator back to a point before each test. The setting outlives a test:
// DurationTexts leaves it at a comma, which would turn "0.5" into "0,5" in a test run after it in
// the same process.
class GifTest : public ::testing::Test {
 protected:
  void SetUp() override { SetExifDecimalSeparator("."); }
};

// What a reading that ends by an exception left, and the exception's text.
std::pair<std::unique_ptr<TGifMeta>, std::string> ReadFailing(const std::string& bytes) {
  // The reader is created outside the try block so that the values it stored before the throw can
  // still be checked.
  auto gif = std::make_unique<TGifMeta>();
  std::string message;
  // Only EMetaFormat is caught; another exception type escapes and fails the test. An empty
  // message means that the reading ended without an error.
  try {
    TMemorySource source(bytes);
    gif->ReadFromSource(source);
  } catch (const EMetaFormat& e) {
    message = e.what();
  }
  return {std::move(gif), message};
}

TEST_F(GifTest, AnimationCountsFramesAndSumsDelays) {
  // The three delays are hundredths of a second: 10 + 0 + 40 = 50, stored as "0.5". The frame with
  // delay 0 still counts as a frame.
  auto gif = ReadWith<TGifMeta>(GifBuilder("89a", 320, 200, 7)
                                    .Netscape()
                                    .Gce(10).Image()
                                    .Gce(0).Image(1)
                                    .Comment("made by hand")
                                    .Gce(40).Image(3)
                                    .Trailer()
                                    .Build());
  const std::pair<const char*, const char*> expected[] = {
      {"GIFVersion", "89a"}, {"ImageWidth", "320"}, {"ImageHeight", "200"},
      {"HasColorMap", "1"},  {"FrameCount", "3"},   {"Duration", "0.5"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(gif->GetValue(key), value) << key;
  // The count proves that nothing beyond the six listed values is stored, so neither the Netscape
  // nor the comment extension adds one.
  EXPECT_EQ(gif->Values.Count(), std::size(expected));
  EXPECT_EQ(gif->FrameCount, 3u);
  EXPECT_EQ(gif->TotalDelay, 50u);
}

TEST_F(GifTest, StillImagesAndVersions) {
  // An image with no graphic control extension before it leaves the count at 0, while the single
  // Gce and image pair in the XMP test gives 1.
  auto still = ReadWith<TGifMeta>(GifBuilder("89a", 1, 2).Image().Trailer().Build());
  EXPECT_EQ(still->GetValue("FrameCount"), "0");
  EXPECT_EQ(still->GetValue("Duration"), "0");
  EXPECT_EQ(still->GetValue("HasColorMap"), "0");
  // An 87a file gets neither FrameCount nor Duration, not even as "0", and a width of 0 is still
  // stored.
  auto old = ReadWith<TGifMeta>(GifBuilder("87a", 0, 5).Image().Trailer().Build());
  EXPECT_EQ(old->GetValue("GIFVersion"), "87a");
  EXPECT_EQ(old->GetValue("ImageWidth"), "0");
  EXPECT_FALSE(old->Values.Contains("FrameCount"));
  EXPECT_FALSE(old->Values.Contains("Duration"));
  // The 20 zero bytes make each input longer than the signature, so it is turned down for its
  // first six bytes and not for being short.
  for (const char* foreign : {"GIF88a", "GIF89", "gif89a", "JFIF89a"}) {
    EXPECT_TRUE(ReadWith<TGifMeta>(std::string(foreign) + std::string(20, '\0'))->Values.Empty()) << foreign;
  }
  // Nothing after the header: the header's values only, no error.
  EXPECT_EQ(ReadWith<TGifMeta>(GifBuilder("89a", 3, 4).Build())->GetValue("FrameCount"), "0");
}

TEST_F(GifTest, DurationTexts) {
  // Trailing zeros of the fraction go, and the point with them when nothing is left: 250 gives
  // "2.5" and 100 gives "1". Zeros right after the point stay, so 5 gives "0.05".
  const std::pair<uint32_t, const char*> cases[] = {{0, "0"},    {100, "1"},    {15, "0.15"}, {250, "2.5"},
                                                    {5, "0.05"}, {101, "1.01"}, {65535, "655.35"}};
  for (const auto& [hundredths, text] : cases) EXPECT_EQ(GifDurationText(hundredths, "."), text) << hundredths;
  EXPECT_EQ(GifDurationText(150, ","), "1,5");
  // GifDurationText takes its separator as an argument; the reader uses the one set here.
  SetExifDecimalSeparator(",");
  EXPECT_EQ(ReadWith<TGifMeta>(GifBuilder("89a", 1, 1).Gce(150).Image().Trailer().Build())->GetValue("Duration"), "1,5");
}

TEST_F(GifTest, BlocksEndingWithoutTrailerStillCount) {
  // ReadWith lets exceptions through, so this also checks that a missing trailer is no error. The
  // delays add up to 7 + 8 = 15.
  auto gif = ReadWith<TGifMeta>(GifBuilder("89a", 9, 9).Gce(7).Image().Gce(8).Image().Build());
  EXPECT_EQ(gif->GetValue("FrameCount"), "2");
  EXPECT_EQ(gif->GetValue("Duration"), "0.15");
}

TEST_F(GifTest, WalkErrorsKeepTheHeaderValues) {
  const struct {
    std::string Bytes;
    // Null means that the reading must fail but the wording is left open.
    const char* Message;
  } cases[] = {
      {GifBuilder("89a", 5, 6).Gce(10, 5).Image().Trailer().Build(), "Error reading extension size. Expected 4 but got 5"},
      {GifBuilder("89a", 5, 6).Raw("\x21\xFF\x0A").Trailer().Build(), "Error reading extension size. Expected 11 but got 10"},
      {GifBuilder("89a", 5, 6).Gce(10).Raw("\x7F").Trailer().Build(), "Unknown BlockIdentifier: 0x7F"},
      {GifBuilder("89a", 5, 6).Raw("\x2C\1\2").Build(), nullptr},  // descriptor cut short
  };
  for (const auto& c : cases) {
    auto [gif, message] = ReadFailing(c.Bytes);
    EXPECT_FALSE(message.empty());
    if (c.Message) {
      EXPECT_EQ(message, c.Message);
    }
    EXPECT_EQ(gif->GetValue("ImageWidth"), "5");
    EXPECT_EQ(gif->GetValue("HasColorMap"), "0");
    // The totals are stored only once the walk has finished: the 0x7F case passes a valid delay of
    // 10 first and still has no FrameCount.
    EXPECT_FALSE(gif->Values.Contains("FrameCount")) << message;
  }
}

TEST_F(GifTest, XmpApplicationExtensionFeedsAChild) {
  const std::string packet = test::XmpPacket(test::XmpMeta("xmp:Rating='4'", "<dc:title>Loop</dc:title>"));
  auto gif = ReadWith<TGifMeta>(GifBuilder("89a", 2, 2).Xmp(packet).Gce(20).Image().Trailer().Build());
  // Title and Rating are asked of the GIF itself, although the packet is read into a TXmp child.
  EXPECT_EQ(gif->GetValue("Title"), "Loop");
  EXPECT_EQ(gif->GetValue("Rating"), "4");
  ASSERT_NE(gif->Children.FindChild<TXmp>(), nullptr);
  EXPECT_EQ(gif->Children.FindChild<TXmp>()->Priority, kPriorityXmp);
  // The walk goes on after the packet's trailer and finds the frame.
  EXPECT_EQ(gif->GetValue("FrameCount"), "1");
  EXPECT_EQ(gif->GetValue("Duration"), "0.2");
}

TEST_F(GifTest, OversizedXmpIsSkippedAsSubBlocks) {
  // A run of 0xFF lengths longer than the cap: no child, and the walk still ends.
  std::string bytes = GifBuilder("89a", 2, 2).Raw("\x21\xFF\x0BXMP DataXMP").Build();
  // Read as sub-blocks, each 0xFF is a length of 255, so a skip moves 256 bytes at a time and
  // meets no zero length to end the chain before the data runs out.
  bytes.append(kMaxGifXmpBytes + 1024, '\xFF');
  // ReadFailing accepts both endings here, with or without EMetaFormat; the message is not
  // checked.
  auto [gif, message] = ReadFailing(bytes);
  EXPECT_EQ(gif->Children.Count(), 0u);
  EXPECT_EQ(gif->GetValue("ImageWidth"), "2");
}

TEST_F(GifTest, SurvivesTruncationAndMutation) {
  const std::string packet = test::XmpPacket(test::XmpMeta("", "<dc:title>Loop</dc:title>"));
  // The sample holds each block kind used above, so cuts and changed bytes can fall in any of
  // them.
  test::CheckReaderRobustness(
      GifBuilder("89a", 4, 4, 1).Netscape().Xmp(packet).Gce(5).Image(0).Comment("c").Gce(6).Image().Trailer().Build(),
      [] { return std::make_unique<TGifMeta>(); });
}

}  // namespace
}  // namespace vant
