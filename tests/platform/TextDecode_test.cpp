#include "platform/TextDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace vant {
namespace {

std::string Utf16(std::u16string_view s, bool be, bool bom) {
  std::string out;
  if (bom) out += be ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    if (be) { out += hi; out += lo; } else { out += lo; out += hi; }
  }
  return out;
}

TEST(TextDecode, DetectsEveryEncoding) {
  struct Case {
    std::string bytes;
    TTextEncoding encoding;
    std::string text;
  } cases[] = {
      {"location=1", TTextEncoding::Utf8, "location=1"},
      {"\xEF\xBB\xBFk=\xC3\xA9", TTextEncoding::Utf8Bom, "k=\xC3\xA9"},
      {Utf16(u"k=\u00e9", false, true), TTextEncoding::Utf16LE, "k=\xC3\xA9"},
      {Utf16(u"k=\u00e9", true, true), TTextEncoding::Utf16BE, "k=\xC3\xA9"},
      {Utf16(u"[globalsettings]", false, false), TTextEncoding::Utf16LE, "[globalsettings]"},
      {Utf16(u"[globalsettings]", true, false), TTextEncoding::Utf16BE, "[globalsettings]"},
      // Invalid UTF-8 is taken as Windows-1252: 0xE9 is e-acute, 0x80 the euro sign.
      {"caf\xE9 \x80", TTextEncoding::Cp1252, "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    TTextEncoding detected{};
    EXPECT_EQ(DecodeTextBytes(c.bytes, &detected), c.text) << c.text;
    EXPECT_EQ(detected, c.encoding) << c.text;
  }
}

TEST(TextDecode, Utf16SurrogatesAndDamage) {
  // U+1F600 as a surrogate pair, then a lone high surrogate, then an odd trailing byte.
  std::string b = Utf16(u"\xD83D\xDE00" u"a\xD800", false, false) + "x";
  EXPECT_EQ(Utf16ToUtf8(b, false), "\xF0\x9F\x98\x80" "a\xEF\xBF\xBD");
}

TEST(TextDecode, EncodesBackAndRoundTrips) {
  // "é€ 😀" then an invalid byte.
  const std::string text = "\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80\xFF";
  EXPECT_EQ(Utf8ToUtf16LE(text), Utf16(u"\u00e9\u20ac \xD83D\xDE00\xFFFD", false, false));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16LE("k=\xC3\xA9"), false), "k=\xC3\xA9");
  // Windows-1252 holds e-acute and the euro sign; the emoji and the bad byte become "?".
  EXPECT_EQ(Utf8ToSingleByte(text, false), "\xE9\x80 ??");
  EXPECT_EQ(Cp1252ToUtf8(Utf8ToSingleByte("caf\xC3\xA9 \xE2\x80\x9C", false)), "caf\xC3\xA9 \xE2\x80\x9C");
  EXPECT_EQ(Utf8ToSingleByte(text, true), "?? ??");
}

}  // namespace
}  // namespace vant
