// TIcoMeta: image count and the largest and smallest sizes of icon and cursor
// directories.

#include "metadata/IcoMeta.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/ByteWriter.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::ReadWith;
using namespace std::string_literals;

// Header and directory; sizes are the stored bytes (0 stands for 256).
std::string Ico(std::vector<std::pair<uint8_t, uint8_t>> sizes, uint16_t type = 1, uint16_t reserved = 0) {
  test::ByteWriter w(false);
  w.U16(reserved).U16(type).U16(static_cast<uint32_t>(sizes.size()));
  for (const auto& [width, height] : sizes) w.U8(width).U8(height).U8(0).U8(0).U16(1).U16(32).U32(40).U32(0);
  return w.Take();
}

TEST(IcoTest, LargestAndSmallestImages) {
  const struct {
    std::vector<std::pair<uint8_t, uint8_t>> Sizes;
    uint16_t Type;
    const char *Count, *Width, *Height, *SmallWidth, *SmallHeight;
  } cases[] = {
      {{{16, 16}, {0, 0}, {32, 32}}, 1, "3", "256", "256", "16", "16"},
      {{{48, 48}}, 2, "1", "48", "48", "48", "48"},  // a cursor reads like an icon
      {{{32, 32}, {64, 16}, {8, 48}}, 1, "3", "8", "48", "8", "48"},  // either side decides
  };
  for (const auto& c : cases) {
    auto ico = ReadWith<TIcoMeta>(Ico(c.Sizes, c.Type));
    EXPECT_EQ(ico->GetValue("ImageCount"), c.Count);
    EXPECT_EQ(ico->GetValue("ImageWidth"), c.Width);
    EXPECT_EQ(ico->GetValue("ImageHeight"), c.Height);
    EXPECT_EQ(ico->GetValue("SmallestImageWidth"), c.SmallWidth);
    EXPECT_EQ(ico->GetValue("SmallestImageHeight"), c.SmallHeight);
  }
}

TEST(IcoTest, ForeignHeadersAndEmptyDirectoriesStoreNothing) {
  EXPECT_TRUE(ReadWith<TIcoMeta>(Ico({{16, 16}}, 1, 1))->Values.Empty());
  EXPECT_TRUE(ReadWith<TIcoMeta>(Ico({{16, 16}}, 3))->Values.Empty());
  EXPECT_TRUE(ReadWith<TIcoMeta>(Ico({}))->Values.Empty());
  EXPECT_TRUE(ReadWith<TIcoMeta>("\0\0"s)->Values.Empty());
  // A directory cut short stores nothing of it.
  std::string cut = Ico({{16, 16}, {32, 32}});
  cut.resize(cut.size() - 20);
  auto ico = test::ReadWithNoThrow<TIcoMeta>(cut);
  EXPECT_TRUE(ico->Values.Empty());
}

TEST(IcoTest, SurvivesTruncationAndMutation) {
  test::CheckReaderRobustness(Ico({{16, 16}, {0, 0}, {32, 32}}), [] { return std::make_unique<TIcoMeta>(); });
}

}  // namespace
}  // namespace vant
