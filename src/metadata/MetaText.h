// MetaText: the text encodings that file formats use, and the stream helpers every
// reader reads texts with.
//
// Readers never decode bytes themselves: a field's bytes go through one of these
// helpers, which always deliver UTF-8 (invalid input becomes U+FFFD, never an error).
// "ANSI" fields are taken as Windows-1252: files written on the systems that produce
// them use that code page far more often than any other, and the result no longer
// depends on the machine that reads the file.
//
// The fixed-count readers take what is left when the stream ends early (they never
// throw for a short field); the zero-terminated readers stop at the end of the stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/ByteSource.h"

namespace vant {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

enum class TTextCoding { Utf8, Ascii, Ansi, Utf16LE, Utf16BE, MacRoman };

// Pure decoders (bytes to UTF-8).
std::string Utf16LEToUtf8(std::string_view bytes);  // surrogate pairs joined, lone ones U+FFFD
std::string Utf16BEToUtf8(std::string_view bytes);
std::string AnsiToUtf8(std::string_view bytes);      // Windows-1252
std::string MacRomanToUtf8(std::string_view bytes);
std::string AsciiToUtf8(std::string_view bytes);     // bytes above 0x7F become "?"
std::string DecodeText(std::string_view bytes, TTextCoding coding);  // Utf8: repaired

// Stream helpers. `count` is a byte count.
void SkipBytes(TStream& stream, int64_t count);
bool IsEndOfStream(const TStream& stream);
std::string ReadAnsiText(TStream& stream, uint32_t count);
// Text fields whose coding the format leaves open: UTF-8 when the bytes are UTF-8 as a
// whole, else Windows-1252 (a text of the code page is seldom valid UTF-8 by chance).
std::string ReadUtf8OrAnsiText(TStream& stream, uint32_t count);
std::string ReadRawText(TStream& stream, uint32_t count);  // bytes unchanged
std::string ReadUTF16LEText(TStream& stream, uint32_t count);
std::string ReadUTF16BEText(TStream& stream, uint32_t count);
// A byte-order mark FE FF / FF FE decides the order of the remaining count - 2 bytes;
// without one, all count bytes are little-endian.
std::string ReadUTF16Text(TStream& stream, uint32_t count);
std::string ReadMacRomanText(TStream& stream, uint32_t count);
// Bytes up to the first zero byte or the end of the stream; the zero is consumed.
// The text is capped at the source's allocation limit (EMetaFormat beyond it).
std::string ReadZeroTerminatedText(TStream& stream, TTextCoding coding);
std::string ReadZeroTerminatedUTF8(TStream& stream);
std::string ReadZeroTerminatedAscii(TStream& stream);

}  // namespace vant
