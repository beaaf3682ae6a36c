#include "metadata/MetaText.h"

#include <gtest/gtest.h>

#include <string>

namespace vant {
namespace {

struct DecodeCase {
  std::string bytes;
  TTextCoding coding;
  std::string want;
};

TEST(MetaText, DecodersDeliverUtf8) {
  const DecodeCase cases[] = {
      {std::string("A\0\xE9\0", 4), TTextCoding::Utf16LE, "A\xC3\xA9"},
      {std::string("\0A\0\xE9", 4), TTextCoding::Utf16BE, "A\xC3\xA9"},
      // U+1F600 as a surrogate pair, both orders.
      {std::string("\x3D\xD8\x00\xDE", 4), TTextCoding::Utf16LE, "\xF0\x9F\x98\x80"},
      {std::string("\xD8\x3D\xDE\x00", 4), TTextCoding::Utf16BE, "\xF0\x9F\x98\x80"},
      // A lone high surrogate, a lone low surrogate, an odd last byte.
      {std::string("\x3D\xD8" "A\0", 4), TTextCoding::Utf16LE, "\xEF\xBF\xBD" "A"},
      {std::string("\x00\xDE", 2), TTextCoding::Utf16LE, "\xEF\xBF\xBD"},
      {std::string("A\0B", 3), TTextCoding::Utf16LE, "A"},
      // Windows-1252: euro, curly quotes, e-acute.
      {"\x80\x93x\x94\xE9", TTextCoding::Ansi, "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D\xC3\xA9"},
      // Mac Roman: A-umlaut, e-acute, euro, bullet, apple logo.
      {"\x80\x8E\xDB\xA5\xF0", TTextCoding::MacRoman, "\xC3\x84\xC3\xA9\xE2\x82\xAC\xE2\x80\xA2\xEF\xA3\xBF"},
      {"caf\xC3\xA9", TTextCoding::Ascii, "caf??"},
      {"ok\xFF", TTextCoding::Utf8, "ok\xEF\xBF\xBD"},
      {"", TTextCoding::Utf16LE, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes, c.coding), c.want) << static_cast<int>(c.coding);
  }
}

TEST(MetaText, Utf16TextWithAndWithoutByteOrderMark) {
  struct Case {
    std::string bytes;
    uint32_t count;
    std::string want;
    uint64_t endPos;
  } cases[] = {
      {std::string("\xFE\xFF\0H\0i", 6), 6, "Hi", 6},
      {std::string("\xFF\xFEH\0i\0", 6), 6, "Hi", 6},
      {std::string("a\0b\0c\0", 6), 6, "abc", 6},  // no mark: three characters, little-endian
      {std::string("\xFF\xFE", 2), 2, "", 2},
      {std::string("a\0", 2), 8, "a", 2},           // the stream ends early: what is there
      {std::string("a", 1), 1, "", 1},
  };
  for (const auto& c : cases) {
    TMemorySource src(c.bytes);
    TStream s(src);
    EXPECT_EQ(ReadUTF16Text(s, c.count), c.want);
    EXPECT_EQ(s.Position(), c.endPos);
  }
}

TEST(MetaText, FixedCountReadersTakeWhatIsLeft) {
  TMemorySource src("abc\xE9");
  TStream s(src);
  EXPECT_EQ(ReadRawText(s, 2), "ab");
  EXPECT_EQ(ReadAnsiText(s, 100), "c\xC3\xA9");
  EXPECT_TRUE(IsEndOfStream(s));
  EXPECT_EQ(ReadMacRomanText(s, 5), "");
  SkipBytes(s, 0);
  SkipBytes(s, -4);
  EXPECT_EQ(ReadUTF16LEText(s, 2), "\xE6\x89\xA1");  // "ab" as one little-endian unit U+6261
}

TEST(MetaText, ZeroTerminatedTexts) {
  const std::string data("one\0\0two", 8);
  TMemorySource src(data);
  TStream s(src);
  EXPECT_EQ(ReadZeroTerminatedUTF8(s), "one");
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(ReadZeroTerminatedUTF8(s), "");  // at a zero byte: empty, one byte on
  EXPECT_EQ(s.Position(), 5u);
  EXPECT_EQ(ReadZeroTerminatedAscii(s), "two");  // no zero: the rest
  EXPECT_TRUE(s.IsEnd());
  EXPECT_EQ(ReadZeroTerminatedUTF8(s), "");

  // Longer than one scan chunk, in another encoding.
  std::string longText(1000, '\xE9');
  TMemorySource src2(longText + std::string("\0x", 2));
  TStream s2(src2);
  std::string got = ReadZeroTerminatedText(s2, TTextCoding::Ansi);
  EXPECT_EQ(got.size(), 2000u);
  EXPECT_EQ(s2.Position(), 1001u);
}

TEST(MetaText, ZeroTerminatedTextIsCapped) {
  TReadLimits limits;
  limits.MaxAlloc = 100;
  TMemorySource src(std::string(1000, 'x'), limits);
  TStream s(src);
  EXPECT_THROW(ReadZeroTerminatedUTF8(s), EMetaFormat);
}

}  // namespace
}  // namespace vant
