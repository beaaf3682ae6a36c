// FileRead: the bytes and lines that the file-content tags take from a file.
//
// Only regular files are read: a FIFO or device named in a tag would otherwise block
// or never end. The file is opened without blocking and checked with fstat before a
// byte is read, and a requested range is checked against the file's size before any
// memory is reserved for it. The results are the file's bytes as they are (no text
// decoding); they may not be valid UTF-8, so whoever builds a name from them must
// repair it.
#pragma once

#include <cstdint>
#include <string>

namespace vant {

// `count` bytes from byte offset `start`; "" when the file holds fewer than
// start + count bytes (or either is negative). Throws EFileError naming the file when
// it cannot be opened or is not a regular file.
std::string ReadFileChunk(const std::string& file, std::int64_t start, std::int64_t count);

// Line `n` (0-based), lines ending in CR LF, LF or CR, without its line end; "" when
// the file has fewer lines. Throws like ReadFileChunk.
std::string ReadFileLine(const std::string& file, std::int64_t n);

}  // namespace vant
