// Digest: MD5 and SHA-1 of a whole file, for the item's checksum values.
//
// The file is streamed through OpenSSL's EVP interface in fixed blocks, so memory
// stays flat whatever the file's size. Only regular files are read: a FIFO or device
// named by an item would otherwise block or never end.
#pragma once

#include <string>
#include <string_view>

namespace vant {

// 32 lower-case hexadecimal digits. Throws EFileError when the file cannot be opened
// or read, or is not a regular file.
std::string FileMd5Hex(const std::string& path);
// 40 upper-case hexadecimal digits. Same failures as FileMd5Hex.
std::string FileSha1Hex(const std::string& path);

// Digests of a text in memory, same formats (used where the bytes are already held).
std::string Md5Hex(std::string_view data);
std::string Sha1Hex(std::string_view data);

}  // namespace vant
