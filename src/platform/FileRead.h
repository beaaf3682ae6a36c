// FileRead: the bytes and lines that the file-content tags take from a file.
//
// Only regular files are read: a FIFO or device named in a tag would otherwise block
// or never end. The file is opened without blocking and checked with fstat before a
// byte is read, and a requested range is checked against the file's size before any
// memory is reserved for it. The bytes are taken as UTF-8 without any decoding (no
// byte-order mark or UTF-16 detection), but a byte that is not part of a valid UTF-8
// sequence becomes U+FFFD: the results end up in new names, and a name that is not
// valid UTF-8 could not be written to an undo file.
#pragma once

#include <cstdint>
#include <string>

namespace vant {

// `count` bytes from byte offset `start` (repaired as above); "" when the file holds fewer than
// start + count bytes (or either is negative). Throws EFileError naming the file when
// it cannot be opened or is not a regular file.
std::string ReadFileChunk(const std::string& file, std::int64_t start, std::int64_t count);

// Line `n` (0-based), lines ending in CR LF, LF or CR, without its line end; "" when
// the file has fewer lines. Throws like ReadFileChunk.
std::string ReadFileLine(const std::string& file, std::int64_t n);

}  // namespace vant
