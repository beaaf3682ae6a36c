// TBmpMeta: picture sizes from the information headers of every size.

#include "metadata/BmpMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/ByteWriter.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::ReadWith;

// A BMP file header and an information header of `headerSize` bytes holding the size
// (16-bit fields for the 12-byte header, 32-bit ones for every other).
std::string Bmp(uint32_t headerSize, int32_t width, int32_t height) {
  test::ByteWriter w(false);
  w.Bytes("BM").U32(14 + headerSize).U32(0).U32(14 + headerSize).U32(headerSize);
  if (headerSize == 12) {
    w.U16(static_cast<uint32_t>(width)).U16(static_cast<uint32_t>(height)).U16(1).U16(24);
  } else {
    w.U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(height)).U16(1).U16(24);
    w.Fill(headerSize - 16);
  }
  return w.Take();
}

TEST(BmpTest, SizesByHeaderKind) {
  const struct {
    uint32_t HeaderSize;
    int32_t Width, Height;
    const char *WidthText, *HeightText;
  } cases[] = {
      {40, 640, -480, "640", "-480"},        // top-down bitmap keeps its sign
      {12, 0xFFFF, 300, "65535", "300"},     // OS/2 1.x: unsigned 16-bit
      {16, 70000, 2, "70000", "2"},          // OS/2 2.x short form: 32-bit
      {64, 100000, 200000, "100000", "200000"},  // OS/2 2.x full form: 32-bit
      {108, 1, 1, "1", "1"},
      {124, 0, 0, "0", "0"},                 // stored also when 0
  };
  for (const auto& c : cases) {
    auto bmp = ReadWith<TBmpMeta>(Bmp(c.HeaderSize, c.Width, c.Height));
    EXPECT_EQ(bmp->GetValue("ImageWidth"), c.WidthText) << c.HeaderSize;
    EXPECT_EQ(bmp->GetValue("ImageHeight"), c.HeightText) << c.HeaderSize;
    EXPECT_EQ(bmp->Values.Count(), 2u);
  }
}

TEST(BmpTest, PixelDensityOfHeadersThatHoldIt) {
  // After the size: planes, bits, compression, image size, then pixels per metre.
  auto withDensity = [](uint32_t headerSize, uint32_t x, uint32_t y) {
    test::ByteWriter w(false);
    w.Bytes("BM").U32(14 + headerSize).U32(0).U32(14 + headerSize).U32(headerSize);
    w.U32(4).U32(3).U16(1).U16(24).U32(0).U32(0).U32(x).U32(y);
    w.Fill(headerSize - 32);
    return w.Take();
  };
  auto bmp = ReadWith<TBmpMeta>(withDensity(40, 3779, 3780));
  EXPECT_EQ(bmp->GetValue("PixelsPerMeterX"), "3779");
  EXPECT_EQ(bmp->GetValue("PixelsPerMeterY"), "3780");
  EXPECT_EQ(ReadWith<TBmpMeta>(withDensity(124, 2835, 2835))->GetValue("PixelsPerMeterX"), "2835");
  // 0 is no density.
  EXPECT_EQ(ReadWith<TBmpMeta>(withDensity(40, 0, 0))->Values.Count(), 2u);
  // OS/2 1.x headers have no density; a header cut before it stores the size alone.
  EXPECT_EQ(ReadWith<TBmpMeta>(Bmp(12, 4, 3))->GetValue("PixelsPerMeterX"), "");
  auto cut = ReadWith<TBmpMeta>(withDensity(40, 3779, 3779).substr(0, 14 + 20));
  EXPECT_EQ(cut->GetValue("ImageWidth"), "4");
  EXPECT_EQ(cut->GetValue("PixelsPerMeterX"), "");
}

TEST(BmpTest, ForeignAndShortFiles) {
  std::string foreign = Bmp(40, 5, 5);
  foreign[1] = 'A';
  EXPECT_TRUE(ReadWith<TBmpMeta>(foreign)->Values.Empty());
  EXPECT_TRUE(ReadWith<TBmpMeta>("B")->Values.Empty());
  EXPECT_THROW(ReadWith<TBmpMeta>(Bmp(40, 5, 5).substr(0, 20)), EMetaFormat);
}

TEST(BmpTest, SurvivesTruncationAndMutation) {
  auto make = [] { return std::make_unique<TBmpMeta>(); };
  test::CheckReaderRobustness(Bmp(40, 640, -480), make);
  test::CheckReaderRobustness(Bmp(12, 16, 16), make);
}

}  // namespace
}  // namespace vant
