/*
 * Turns the bytes of text fields into UTF-8 in two layers: pure decoders that work on bytes
 * already in memory, and stream readers that fetch the bytes and hand them to a decoder.
 * ReadRawText alone skips the decoding. The stream readers move the shared position forward, and
 * the two that read ahead, for a byte-order mark or a terminating zero, step back over what they
 * did not use, so the next field starts in the right place.
 */
#include "metadata/MetaText.h"

#include <cstring>

#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// Mac OS Roman 0x80..0xFF (0xDB is the euro sign, as in every Mac OS since 8.5; 0xF0
// is the Apple logo in the private use area).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Chunk size for the zero-terminated scan: most such texts are short.
constexpr size_t kScanChunk = 256;

}  // namespace

std::string Utf16LEToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, false); }
std::string Utf16BEToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, true); }
std::string AnsiToUtf8(std::string_view bytes) { return Cp1252ToUtf8(bytes); }

// ASCII is copied; a higher byte indexes the table after 0x80 is taken off: 0xDB gives entry 91,
// U+20AC, which takes three bytes in UTF-8. The reserved size is therefore only a lower bound.
std::string MacRomanToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else {
      utf8::Append(out, kMacRomanHigh[u - 0x80]);
    }
  }
  return out;
}

std::string AsciiToUtf8(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  }
  return out;
}

// The switch has no default; a value outside the enumeration falls through to the last line, which
// returns the bytes unchanged.
std::string DecodeText(std::string_view bytes, TTextCoding coding) {
  switch (coding) {
    case TTextCoding::Utf8:
      return utf8::IsValid(bytes) ? std::string(bytes) : utf8::Repair(bytes);
    case TTextCoding::Ascii:
      return AsciiToUtf8(bytes);
    case TTextCoding::Ansi:
      return AnsiToUtf8(bytes);
    case TTextCoding::Utf16LE:
      return Utf16LEToUtf8(bytes);
    case TTextCoding::Utf16BE:
      return Utf16BEToUtf8(bytes);
    case TTextCoding::MacRoman:
      return MacRomanToUtf8(bytes);
  }
  return std::string(bytes);
}

// A negative count moves back, which the readers below use to return bytes they read too far.
void SkipBytes(TStream& stream, int64_t count) {
  if (count != 0) stream.Skip(count);
}

bool IsEndOfStream(const TStream& stream) { return stream.IsEnd(); }

std::string ReadAnsiText(TStream& stream, uint32_t count) { return AnsiToUtf8(stream.ReadUpTo(count)); }
// The choice is made for the field as a whole: one invalid sequence, such as a lone 0xE9 at the
// end of "caf", sends all of it through Windows-1252.
std::string ReadUtf8OrAnsiText(TStream& stream, uint32_t count) {
  std::string bytes = stream.ReadUpTo(count);
  return utf8::IsValid(bytes) ? bytes : AnsiToUtf8(bytes);
}
std::string ReadRawText(TStream& stream, uint32_t count) { return stream.ReadUpTo(count); }
std::string ReadUTF16LEText(TStream& stream, uint32_t count) { return Utf16LEToUtf8(stream.ReadUpTo(count)); }
std::string ReadUTF16BEText(TStream& stream, uint32_t count) { return Utf16BEToUtf8(stream.ReadUpTo(count)); }
std::string ReadMacRomanText(TStream& stream, uint32_t count) { return MacRomanToUtf8(stream.ReadUpTo(count)); }

// The mark counts towards `count`: a field of 10 bytes that starts with FE FF has 8 bytes of text
// left. The test for at least 2 bytes also keeps `count - 2` from wrapping round.
std::string ReadUTF16Text(TStream& stream, uint32_t count) {
  if (count >= 2) {
    unsigned char bom[2] = {0, 0};
    size_t got = stream.Read(bom, 2);
    if (got == 2 && bom[0] == 0xFE && bom[1] == 0xFF) return ReadUTF16BEText(stream, count - 2);
    if (got == 2 && bom[0] == 0xFF && bom[1] == 0xFE) return ReadUTF16LEText(stream, count - 2);
    // Without a mark these bytes are text, so they are put back; `got` may be 1 at the end of the
    // stream.
    SkipBytes(stream, -static_cast<int64_t>(got));
  }
  return ReadUTF16LEText(stream, count);
}

// The scan stops at a single zero byte, so `coding` must be one whose characters contain none; in
// UTF-16 the zero half of an ASCII letter would end the text.
std::string ReadZeroTerminatedText(TStream& stream, TTextCoding coding) {
  std::string bytes;
  const uint64_t cap = stream.Source().Limits().MaxAlloc;
  char chunk[kScanChunk];
  for (;;) {
    size_t got = stream.Read(chunk, sizeof chunk);
    if (got == 0) break;  // end of stream without a zero
    const void* zero = std::memchr(chunk, 0, got);
    size_t take = zero ? static_cast<size_t>(static_cast<const char*>(zero) - chunk) : got;
    // Checked before the append, so `bytes` never grows past the cap. The limit counts bytes as
    // stored in the file, not the decoded text, which may be longer.
    if (bytes.size() + take > cap) throw EMetaFormat("Text too long");
    bytes.append(chunk, take);
    // If 256 bytes were read and the zero is at index 3, `take` is 3 and the position goes back
    // 252 bytes. A zero in the last byte read gives 0 and no move.
    if (zero) {
      // Leave the position just after the zero byte.
      SkipBytes(stream, -static_cast<int64_t>(got - take - 1));
      break;
    }
  }
  return DecodeText(bytes, coding);
}

std::string ReadZeroTerminatedUTF8(TStream& stream) { return ReadZeroTerminatedText(stream, TTextCoding::Utf8); }
std::string ReadZeroTerminatedAscii(TStream& stream) { return ReadZeroTerminatedText(stream, TTextCoding::Ascii); }

}  // namespace vant
