// Utf8: the one module for code-point work on UTF-8 text.
//
// The engine keeps every text as UTF-8 in std::string. "Characters" are Unicode code
// points. Names on Linux may hold bytes that are not valid UTF-8; every routine here
// tolerates them: an invalid byte counts as one character and decodes as U+FFFD, so
// lengths, slices and iteration never fail and never split a valid sequence.
// Case mapping (Lower/Upper/Fold) uses utf8proc, one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vant::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at byte offset `pos` and advances `pos` past it. An invalid
// or truncated sequence yields kReplacement and advances by one byte.
// REQUIRES: pos < s.size().
char32_t Decode(std::string_view s, size_t& pos);

// Byte length of the sequence starting at `pos` (1 for an invalid byte).
size_t SeqLength(std::string_view s, size_t pos);

// Appends the UTF-8 form of `cp` (surrogates and values above 0x10FFFF become U+FFFD).
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

bool IsValid(std::string_view s);
// Every invalid byte replaced by U+FFFD.
std::string Repair(std::string_view s);

// Number of code points.
size_t Length(std::string_view s);
// Byte offset of code point `index` (0-based); s.size() when index >= Length(s).
size_t ByteOffset(std::string_view s, size_t index);
// Code point index of byte offset `offset` (counts the code points that start before it).
size_t CharIndex(std::string_view s, size_t offset);
// `count` code points starting at code point `start` (0-based), clamped to the text.
std::string Copy(std::string_view s, size_t start, size_t count = std::string_view::npos);
// Moves a byte offset back to the start of the code point it falls into.
size_t AlignToBoundary(std::string_view s, size_t offset);

}  // namespace vant::utf8
