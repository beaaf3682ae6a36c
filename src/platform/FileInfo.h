// FileInfo: what the file system says about one directory entry, in the engine's terms.
//
// One statx call per entry. Times become local wall-clock TDateTime values; the
// creation time is the birth time when the file system reports one, else the
// modification time (many Linux file systems keep no birth time). Attributes carry
// the three meanings the engine uses, with the values the rest of the program
// compares against.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace vant {

constexpr int32_t kAttrReadOnly = 0x01;   // the owner may not write
constexpr int32_t kAttrHidden = 0x02;     // the name begins with "."
constexpr int32_t kAttrDirectory = 0x10;

struct TFileInfo {
  int64_t Size = 0;
  int32_t Attrib = 0;
  TDateTime CreatedDate = 0;
  TDateTime ModifiedDate = 0;
  TDateTime AccessedDate = 0;
  bool IsDirectory = false;
  bool IsRegular = false;     // a regular file (after following links)
  bool HasBirthTime = false;  // CreatedDate is the real birth time
};

// Looks up `path` (links followed; a dangling link describes the link itself).
// Returns false, leaving `info` untouched, when no entry of that name exists or it
// cannot be examined. Never throws.
bool GetFileInfo(const std::string& path, TFileInfo& info);

// The attribute bits for a mode and a name (hidden when the last component of
// `path` begins with ".").
int32_t AttributesOf(uint32_t mode, const std::string& path);

// Why the file at `path` must not be rewritten in place, as an errno value; 0 when it
// may be. A file without its owner's write bit counts as read-only (EACCES) even for
// a user, such as root, whom the system would let write it: the bit is how a user
// marks a file as not to be changed, and tools that replace a file by a rewritten
// copy would otherwise ignore it. Never throws.
int FileWriteRefusal(const std::string& path);

}  // namespace vant
