#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vant::utf8 {
namespace {

// "é" as two bytes, "€" as three, "😀" as four; "\xFF" is never valid.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "b";

TEST(Utf8Base, LengthSliceAndOffsetsTolerateInvalidBytes) {
  EXPECT_EQ(Length(kMixed), 6u);
  EXPECT_EQ(ByteOffset(kMixed, 3), 6u);
  EXPECT_EQ(CharIndex(kMixed, 6), 3u);
  EXPECT_EQ(Copy(kMixed, 1, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Copy(kMixed, 4), "\xFF" "b");
  EXPECT_EQ(AlignToBoundary(kMixed, 5), 3u);  // inside "€"
  EXPECT_FALSE(IsValid(kMixed));
  EXPECT_EQ(Repair("a\xFF"), "a\xEF\xBF\xBD");
  // An overlong encoding of "/" is invalid, not a slash.
  EXPECT_FALSE(IsValid("\xC0\xAF"));
}

TEST(Utf8Base, ControlCharactersAndInvalidBytesAreEscapedForTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ü \\ name.txt", "plain ü \\ name.txt"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("\0\a\x1b[2J\x7f", 7), "\\x00\\x07\\x1b[2J\\x7f"},
      {"\xc2\x9b" "1m \xc2\xa0", "\\u009b1m \xc2\xa0"},  // C1 CSI escaped, no-break space kept
      {"bad\xff\xc3", "bad\\xff\\xc3"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeControlChars(in), out) << out;
}

TEST(Utf8Case, MapsPerCodePoint) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
    const char* fold;
  } cases[] = {
      {"Hello", "hello", "HELLO", "hello"},
      {"\xC3\x84pfel", "\xC3\xA4pfel", "\xC3\x84PFEL", "\xC3\xA4pfel"},       // Äpfel
      {"\xCE\xA3\xCF\x83\xCF\x82", "\xCF\x83\xCF\x83\xCF\x82",               // Σσς
       "\xCE\xA3\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83\xCF\x83"},
      {"stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E",           // ß stays one letter
       "stra\xC3\x9F" "e"},
      {"\xD0\x96\xD0\xB6", "\xD0\xB6\xD0\xB6", "\xD0\x96\xD0\x96", "\xD0\xB6\xD0\xB6"},  // Жж
      {"1_\xF0\x9F\x98\x80", "1_\xF0\x9F\x98\x80", "1_\xF0\x9F\x98\x80", "1_\xF0\x9F\x98\x80"},
      {"A\xFFz", "a\xFFz", "A\xFFZ", "a\xFFz"},  // invalid byte passes through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lower(c.in), c.lower) << c.in;
    EXPECT_EQ(Upper(c.in), c.upper) << c.in;
    EXPECT_EQ(Fold(c.in), c.fold) << c.in;
  }
  // ASCII runs take a short way: it must agree with the code point maps everywhere.
  for (char32_t c = 0; c < 0x80; ++c) {
    const std::string in(1, static_cast<char>(c));
    EXPECT_EQ(Lower(in), std::string(1, static_cast<char>(LowerChar(c)))) << int(c);
    EXPECT_EQ(Upper(in), std::string(1, static_cast<char>(UpperChar(c)))) << int(c);
    EXPECT_EQ(Fold(in), std::string(1, static_cast<char>(FoldChar(c)))) << int(c);
    EXPECT_EQ(InvertCase(in), std::string(1, static_cast<char>(InvertCaseChar(c)))) << int(c);
  }
  // Byte length can change under mapping: dotless ı (2 bytes) upper-cases to I (1 byte).
  EXPECT_EQ(Upper("\xC4\xB1"), "I");
  EXPECT_EQ(FoldChar(0x1E9E), 0xDFu);  // capital sharp s folds to ß
}

TEST(Utf8Case, InvertsEachCodePoint) {
  const std::pair<const char*, const char*> cases[] = {
      {"aBc", "AbC"},
      {"\xC3\xA4rger", "\xC3\x84RGER"},                          // ärger
      {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},                  // ß has no upper case of its own
      {"\xC8\xBA" "a\xE1\xBA\x9E", "\xE2\xB1\xA5" "A\xC3\x9F"},  // Ⱥaẞ: byte lengths change
      {"A\xFFz", "a\xFFZ"},                                      // an invalid byte passes through
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(InvertCase(in), out) << in;
  }
}

// A text that becomes part of a name: a capital sigma that ends a word lowers to the
// final "ς". The word is judged in the text around the part that changes.
TEST(Utf8Case, LowerInContextEndsWordsWithFinalSigma) {
  const struct {
    const char* Before;
    const char* Text;
    const char* After;
    const char* Lower;
    const char* Inverted;
  } cases[] = {
      {"", "ΣΟΦΟΣ ΛΟΓΟΣ", "", "σοφος λογος", "σοφος λογος"},
      {"", "ΣΟΦΟΣ", ".TXT", "σοφος", "σοφος"},  // "." ends the word
      {"", "ΟΔΟΣ-ΣΟΦΟΣ_1", "", "οδος-σοφος_1", "οδος-σοφος_1"},
      {"", "Σ", "", "σ", "σ"},  // a lone letter is no word end
      {"", "ΑΣ", "", "ας", "ας"},
      {"ΣΟΦΟ", "Σ", "", "ς", "ς"},                         // the text before counts
      {"ΣΟΦΟ", "Σ", "Α", "σ", "σ"},                        // and the text after
      {"", "ΟΣ\xCC\x81", "", "ος\xCC\x81", "ος\xCC\x81"},  // a mark stays inside the word
      {"", "σΟΦΟΣ", "", "σοφος", "Σοφος"},
      {"", "ABC", "", "abc", "abc"},
      {"", "Σ\xFF", "", "σ\xFF", "σ\xFF"},  // an invalid byte passes through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LowerInContext(c.Text, c.Before, c.After), c.Lower) << c.Before << "|" << c.Text << "|" << c.After;
    EXPECT_EQ(InvertCaseInContext(c.Text, c.Before, c.After), c.Inverted) << c.Text;
  }
  // Comparisons keep the plain per code point forms.
  EXPECT_EQ(Lower("ΣΟΦΟΣ"), "σοφοσ");
}

TEST(Utf8Case, TitleCaseForTheFirstLetterOfAWord) {
  EXPECT_EQ(Title("ǆ"), "ǅ");
  EXPECT_EQ(Title("Ǆ"), "ǅ");
  EXPECT_EQ(Title("é"), "É");
  EXPECT_EQ(Title("ß"), "ß");
  EXPECT_EQ(Title("a\xFF"), "A\xFF");
}

TEST(Utf8Case, AsciiVariantsTouchOnlyAToZ) {
  EXPECT_EQ(LowerAscii("AbC\xC3\x84"), "abc\xC3\x84");
  EXPECT_EQ(UpperAscii("abc\xC3\xA4"), "ABC\xC3\xA4");
  EXPECT_TRUE(EqualsIgnoreAsciiCase("ReadMe.TXT", "readme.txt"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("ab", "abc"));
}

TEST(Utf8Case, EqualsIgnoreCaseFoldsUnicode) {
  EXPECT_TRUE(EqualsIgnoreCase("\xC3\x84PFEL", "\xC3\xA4pfel"));
  EXPECT_TRUE(EqualsIgnoreCase("\xCE\xA3", "\xCF\x82"));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
  EXPECT_FALSE(EqualsIgnoreCase("stra\xC3\x9F" "e", "strasse"));
  // Invalid bytes compare as bytes, never as U+FFFD.
  EXPECT_TRUE(EqualsIgnoreCase("x\xFE", "X\xFE"));
  EXPECT_FALSE(EqualsIgnoreCase("\xFE", "\xEF\xBF\xBD"));
  EXPECT_FALSE(EqualsIgnoreCase("\xFE", "\xFF"));
  // A letter outside ASCII may fold onto an ASCII one (the Kelvin sign onto "k"), also
  // after a long ASCII prefix.
  EXPECT_TRUE(EqualsIgnoreCase("/Photos/Dark \xE2\x84\xAA.jpg", "/photos/dark k.JPG"));
  EXPECT_FALSE(EqualsIgnoreCase("/photos/dark k.jpg", "/photos/dark x.jpg"));
  // Equal bytes are passed a word at a time; a character cut at a word's end is still
  // compared whole.
  EXPECT_TRUE(EqualsIgnoreCase("/photos/\xC3\x84pfel.jpg", "/photos/\xC3\xA4pfel.JPG"));
  EXPECT_TRUE(EqualsIgnoreCase("/photo/\xC3\x84pfel", "/photo/\xC3\xA4PFEL"));
  EXPECT_FALSE(EqualsIgnoreCase("abcdefg\xC3", "abcdefg\xC3\x84"));
  EXPECT_FALSE(EqualsIgnoreCase("abcdefgh\xE2\x84\xAA", "abcdefgh\xE2\x84"));
  EXPECT_TRUE(EqualsIgnoreCase("abcdefgh", "ABCDEFGH"));
  EXPECT_TRUE(EqualsIgnoreCase("abcdefgh12345678", "abcdefgh12345678"));
  EXPECT_TRUE(EqualsIgnoreCase("", ""));
}

TEST(Utf8CodePoints, OffsetsMapBackToOriginalBytes) {
  TCodePoints cp = ToCodePoints("\xC4\xB0x\xFF", true);  // İ x <invalid>
  ASSERT_EQ(cp.Chars.size(), 3u);
  ASSERT_EQ(cp.Offsets.size(), 4u);
  EXPECT_EQ(cp.Offsets[0], 0u);
  EXPECT_EQ(cp.Offsets[1], 2u);
  EXPECT_EQ(cp.Offsets[2], 3u);
  EXPECT_EQ(cp.Offsets[3], 4u);
  EXPECT_EQ(cp.Chars[1], U'x');
  EXPECT_EQ(cp.Chars[2], kInvalidByteBase + 0xFF);
  EXPECT_EQ(ToCodePoints("AB", false).Chars, U"AB");
  EXPECT_EQ(ToCodePoints("AB", true).Chars, U"ab");
}

}  // namespace
}  // namespace vant::utf8
