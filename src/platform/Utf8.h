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
#include <vector>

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
// Whether `s` holds a control character: U+0000 to U+001F, U+007F or, in valid UTF-8,
// U+0080 to U+009F. No path a person gives should hold one.
bool HasControlChar(std::string_view s);
// Every invalid byte replaced by U+FFFD.
std::string Repair(std::string_view s);
// `s` as it may be shown on a terminal: every control character written as an escape
// ("\t", "\n", "\r", else "\x1b" for U+0000 to U+001F and U+007F, "\u009b" for
// U+0080 to U+009F) and every invalid byte as "\xHH", so a name cannot move the
// cursor, ring the bell or start an escape sequence. Other text, backslashes included,
// is unchanged.
std::string EscapeControlChars(std::string_view s);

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

// ---- Letter case ----------------------------------------------------------------
//
// Unicode case work is simple (one code point to one code point) mapping from
// utf8proc, so a mapped text has as many code points as its source; the byte length
// may still change ("ı" is 2 bytes, "I" is 1), which is why nobody may reuse a byte
// offset found in a mapped copy. Invalid bytes pass through unchanged.
// The *Ascii variants touch only the letters A to Z and a to z.

char32_t LowerChar(char32_t cp);
char32_t UpperChar(char32_t cp);
// Simple case folding: the form two texts are compared in when case is ignored
// ("ß" stays "ß", "Σ", "σ" and "ς" all fold to "σ").
char32_t FoldChar(char32_t cp);

// A letter that is its own upper case becomes lower case, any other its upper case.
char32_t InvertCaseChar(char32_t cp);
// The form a letter takes at the start of a capitalised word: its upper case, except
// for the four digraph letters ("ǆ" becomes "ǅ", not "Ǆ"). "ß" stays "ß".
char32_t TitleChar(char32_t cp);

std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
std::string Fold(std::string_view s);
// Fold into `out`, whose memory is used again (it is emptied first).
void FoldInto(std::string_view s, std::string& out);
std::string InvertCase(std::string_view s);
// Every code point by TitleChar (meant for the first letter of a word).
std::string Title(std::string_view s);

// Lower and InvertCase are per code point: right for keys and comparisons, and what
// every caller that only compares uses. A text that becomes part of a name is spelled
// by the *InContext forms, which add the one rule that needs the neighbours: a capital
// sigma at the end of a word becomes the final "ς", elsewhere "σ" ("ΣΟΦΟΣ" gives
// "σοφος"). `before` and `after` are the text around `s` (only read to see where the
// word ends). A word ends at anything that is not a letter with case or a mark, a
// modifier or a format character inside it; "." and "'" end a word too, so in
// "ΛΟΓΟΣ.TXT" the sigma before the extension is final.
std::string LowerInContext(std::string_view s, std::string_view before = {}, std::string_view after = {});
std::string InvertCaseInContext(std::string_view s, std::string_view before = {}, std::string_view after = {});

constexpr char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);

// Equal after simple folding of every code point (invalid bytes compare as bytes).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Equal with only A to Z folded.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// ---- Code-point arrays for searching ----------------------------------------------
//
// A text split into code points, optionally folded, with the byte offset of every code
// point in the original text. Searches run over `Chars` and map hits back through
// `Offsets`, so a match position is always a character index and a boundary of the
// original bytes. An invalid byte b becomes kInvalidByteBase + b: it equals only the
// same invalid byte, never U+FFFD or any real character.
constexpr char32_t kInvalidByteBase = 0x110000;

struct TCodePoints {
  std::u32string Chars;
  std::vector<size_t> Offsets;  // Offsets[i] = byte offset of Chars[i]; one extra entry = s.size()
};

TCodePoints ToCodePoints(std::string_view s, bool fold);

// Like Decode, but an invalid byte b gives kInvalidByteBase + b (see above).
// REQUIRES: pos < s.size().
char32_t DecodeUnit(std::string_view s, size_t& pos);

}  // namespace vant::utf8
