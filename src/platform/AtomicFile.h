// AtomicFile: how the programs write their own files (config.json, .vant, undo
// files, globalsettings). The content goes to a temporary file in the same folder,
// is fsynced, then renamed over the target, so a crash leaves either the old or the
// new file, never a half-written one. The temporary is removed on any failure.
// These are the only writes in the program that replace an existing entry.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

// Throws EFileError naming `path` on failure; the target is then unchanged.
void WriteFileAtomic(const std::string& path, std::string_view content);

// The name of the file a temporary of WriteFileAtomic was written for ("config.json"
// for ".config.json.a1B2c3"); empty when `name` is no such temporary.
std::string_view AtomicTemporaryTarget(std::string_view name);

// Removes what WriteFileAtomic left behind in `folder` when it was stopped between
// making its temporary and renaming it (a kill, a power cut): the regular files that
// are temporaries of a target `ours` accepts and that changed last more than `minAge`
// ago (a younger one may be another running window's write in progress). Returns the
// paths removed; a folder that cannot be read removes nothing.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::function<bool(std::string_view target)>& ours,
                                                std::chrono::seconds minAge);

// Whole content of a regular file. Throws EFileError when it cannot be read, is not
// a regular file, or is larger than `maxSize` bytes.
std::string ReadFileBytes(const std::string& path, size_t maxSize = 256u << 20);

}  // namespace vant
