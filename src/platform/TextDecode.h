// TextDecode: turns the bytes of a text file written by any version of the program,
// or by hand on another system, into UTF-8.
//
// The rule, shared by INI files, method-list files and items files: a byte-order
// mark decides (UTF-8, UTF-16LE, UTF-16BE); without one, UTF-16 is recognised by its
// zero-byte pattern; otherwise the bytes are UTF-8 when they are valid UTF-8, else
// Windows-1252 (what older files written as "ANSI" hold). The way back, for files the
// user asks for in one of those encodings, is here too.
#pragma once

#include <string>
#include <string_view>

namespace vant {

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp1252 };

// Detects the encoding and returns the UTF-8 text without the byte-order mark.
std::string DecodeTextBytes(std::string_view bytes, TTextEncoding* detected = nullptr);

// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 text as UTF-16LE code units, without a byte-order mark; invalid bytes become
// U+FFFD.
std::string Utf8ToUtf16LE(std::string_view utf8);
// UTF-8 text as Windows-1252 (asciiOnly: as 7-bit ASCII); every character the target
// cannot hold, and every invalid byte, becomes "?".
std::string Utf8ToSingleByte(std::string_view utf8, bool asciiOnly);

}  // namespace vant
