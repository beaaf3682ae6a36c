/*
 * Checks how a byte count becomes text, where the unit is chosen first and the quotient then
 * written with one decimal, and how the same count is divided for a unit the caller names.
 */
#include "platform/FileSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vant {
namespace {

// The unit is chosen before rounding: 1048575 is one byte short of a mb, so it stays in kb, and
// 1023.999 is then written as 1024.0. Nothing follows tb, so 5 * 1024 tb reads 5120.0 tb.
TEST(FileSizeTest, FormatPicksTheLargestUnitReached) {
  struct Case {
    std::int64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0 b"},
      {1023, "1023 b"},
      {1024, "1.0 kb"},
      {1536, "1.5 kb"},
      {1048575, "1024.0 kb"},
      {1048576, "1.0 mb"},
      {1073741824, "1.0 gb"},
      {1099511627776, "1.0 tb"},
      {5LL * 1099511627776 * 1024, "5120.0 tb"},
      {INT64_MAX, "8388608.0 tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.bytes, "."), c.text) << c.bytes;
}

TEST(FileSizeTest, FormatUsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatFileSize(1536, ","), "1,5 kb");
  EXPECT_EQ(FormatFileSize(1023, ","), "1023 b");
  // The default is the user's separator, whatever it is.
  EXPECT_EQ(FormatFileSize(1536), "1" + UserDecimalSeparator() + "5 kb");
}

TEST(FileSizeTest, SizeInUnitDividesByPowersOf1024) {
  EXPECT_DOUBLE_EQ(SizeInUnit(1536, TSizeUnit::Bytes), 1536.0);
  EXPECT_DOUBLE_EQ(SizeInUnit(1536, TSizeUnit::KB), 1.5);
  EXPECT_DOUBLE_EQ(SizeInUnit(3LL << 20, TSizeUnit::MB), 3.0);
  EXPECT_DOUBLE_EQ(SizeInUnit(1LL << 29, TSizeUnit::GB), 0.5);
  EXPECT_DOUBLE_EQ(SizeInUnit(1LL << 40, TSizeUnit::TB), 1.0);
  EXPECT_DOUBLE_EQ(SizeInUnit(1, TSizeUnit::KB), 1.0 / 1024);
}

}  // namespace
}  // namespace vant
