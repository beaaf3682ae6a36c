/*
 * Converts file bytes to UTF-8 and UTF-8 back to other encodings. DecodeTextBytes tests from the
 * surest sign to the weakest, reports its choice if asked, and passes the bytes after any mark to
 * the matching converter. The converters keep no state and refuse no input: what they cannot
 * convert is replaced.
 */
#include "platform/TextDecode.h"

#include "platform/Utf8.h"

namespace vant {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to themselves as C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// UTF-16 without a mark: ASCII-heavy text has a zero in every other byte. Look at the
// first bytes only; real UTF-8 or 1252 text never holds zero bytes.
int GuessUtf16(std::string_view b) {
  size_t n = b.size() & ~size_t(1);
  if (n < 2) return 0;
  if (n > 512) n = 512;
  size_t zeroEven = 0, zeroOdd = 0;
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == 0) (i % 2 == 0 ? zeroEven : zeroOdd)++;
  }
  size_t pairs = n / 2;
  // At least half of the pairs must have a zero on one side, and none on the other: "h\0i\0" has 2
  // pairs and zeroOdd 2, so 4 >= 2 gives 1. Zeros on both sides give 0.
  if (zeroOdd * 2 >= pairs && zeroEven == 0) return 1;   // little-endian
  if (zeroEven * 2 >= pairs && zeroOdd == 0) return 2;   // big-endian
  return 0;
}

}  // namespace

std::string Utf16ToUtf8(std::string_view b, bool bigEndian) {
  std::string out;
  out.reserve(b.size());
  auto unit = [&](size_t i) -> char16_t {
    auto lo = static_cast<unsigned char>(b[i]);
    auto hi = static_cast<unsigned char>(b[i + 1]);
    return bigEndian ? static_cast<char16_t>((lo << 8) | hi) : static_cast<char16_t>((hi << 8) | lo);
  };
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      char16_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        utf8::Append(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A high surrogate without its partner is replaced alone; the unit after it is read again in
    // the next round.
    utf8::Append(out, (u >= 0xD800 && u <= 0xDFFF) ? utf8::kReplacement : char32_t(u));
  }
  return out;
}

std::string Utf8ToUtf16LE(std::string_view s) {
  std::string out;
  // Twice the size is always enough: a single byte becomes one unit, and a four-byte sequence two.
  out.reserve(s.size() * 2);
  auto put = [&](char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  };
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = utf8::Decode(s, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // The reverse of the pairing in Utf16ToUtf8: U+1F600 leaves 0xF600, which splits into 0x3D
      // and 0x200, so D83D DE00.
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

std::string Utf8ToSingleByte(std::string_view s, bool asciiOnly) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    const char32_t cp = utf8::Decode(s, pos);
    char byte = '?';
    if (cp < 0x80) {
      byte = static_cast<char>(cp);
    } else if (!asciiOnly && cp >= 0xA0 && cp <= 0xFF) {
      byte = static_cast<char>(cp);
    } else if (!asciiOnly) {
      // U+20AC is found at i = 0 and becomes 0x80; U+0080 is not in the table and stays "?".
      for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == cp) {
          byte = static_cast<char>(0x80 + i);
          break;
        }
      }
    }
    out.push_back(byte);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view b) {
  std::string out;
  out.reserve(b.size() + b.size() / 4);
  for (char c : b) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else if (u < 0xA0) {
      utf8::Append(out, kCp1252High[u - 0x80]);
    } else {
      utf8::Append(out, u);
    }
  }
  return out;
}

std::string DecodeTextBytes(std::string_view b, TTextEncoding* detected) {
  auto set = [&](TTextEncoding e) { if (detected) *detected = e; };
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
    set(TTextEncoding::Utf8Bom);
    // The mark settles the encoding, so invalid bytes are repaired here instead of turning the
    // whole text into Windows-1252.
    return utf8::Repair(b.substr(3));
  }
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") {
    set(TTextEncoding::Utf16LE);
    return Utf16ToUtf8(b.substr(2), false);
  }
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") {
    set(TTextEncoding::Utf16BE);
    return Utf16ToUtf8(b.substr(2), true);
  }
  // This must come before the UTF-8 test: zero bytes are valid UTF-8, so ASCII text in UTF-16
  // would pass there.
  switch (GuessUtf16(b)) {
    case 1: set(TTextEncoding::Utf16LE); return Utf16ToUtf8(b, false);
    case 2: set(TTextEncoding::Utf16BE); return Utf16ToUtf8(b, true);
    default: break;
  }
  if (utf8::IsValid(b)) {
    set(TTextEncoding::Utf8);
    return std::string(b);
  }
  set(TTextEncoding::Cp1252);
  return Cp1252ToUtf8(b);
}

}  // namespace vant
