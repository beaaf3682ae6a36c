// AtomicFile: how the programs write their own files (config.json, .vant, undo
// files, globalsettings). The content goes to a temporary file in the same folder,
// is fsynced, then renamed over the target, so a crash leaves either the old or the
// new file, never a half-written one. The temporary is removed on any failure.
// These are the only writes in the program that replace an existing entry.
#pragma once

#include <string>
#include <string_view>

namespace vant {

// Throws EFileError naming `path` on failure; the target is then unchanged.
void WriteFileAtomic(const std::string& path, std::string_view content);

// Whole content of a regular file. Throws EFileError when it cannot be read, is not
// a regular file, or is larger than `maxSize` bytes.
std::string ReadFileBytes(const std::string& path, size_t maxSize = 256u << 20);

}  // namespace vant
