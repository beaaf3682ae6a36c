#include "platform/FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/FileSystem.h"

namespace vant {

namespace {

uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

// Whether the file system of the open folder `fd` finds an entry only under its own
// bytes. Only file systems known to compare that way count; of those, ext4, f2fs and
// tmpfs can fold case per folder, which the folder's flags tell.
bool ComparesBytes(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  // f_type is signed on some targets; the magic numbers are unsigned.
  switch (static_cast<uint32_t>(fs.f_type)) {
    case BTRFS_SUPER_MAGIC: return true;
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: {
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return (flags & FS_CASEFOLD_FL) == 0;
      // A tmpfs of a kernel without these flags has no case folding either.
      return static_cast<uint32_t>(fs.f_type) == TMPFS_MAGIC && (errno == ENOTTY || errno == EINVAL);
    }
    default: return false;
  }
}

}  // namespace

void TFolderNames::Add(std::string_view name) {
  index_.emplace_back(HashOf(name), static_cast<uint32_t>(bytes_.size()));
  bytes_.append(name);
  bytes_.push_back('\0');
}

void TFolderNames::Seal() { std::sort(index_.begin(), index_.end()); }

bool TFolderNames::Contains(std::string_view name) const {
  const uint64_t hash = HashOf(name);
  auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(hash, uint32_t{0}));
  for (; it != index_.end() && it->first == hash; ++it) {
    const char* held = bytes_.data() + it->second;
    if (std::strlen(held) == name.size() && std::memcmp(held, name.data(), name.size()) == 0) return true;
  }
  return false;
}

void TFolderNames::Clear() {
  bytes_.clear();
  index_.clear();
}

int ReadFolderNamesFromDisk(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn) {
  out.Clear();
  const int fd = OpenForReading(folder.c_str(), O_DIRECTORY);
  if (fd < 0) return errno;
  // Our own search permission decides whether a look-up of a listed name finds it.
  if (!ComparesBytes(fd) || ::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
    ::close(fd);
    return ENOTSUP;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  int err = 0;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      if (out.Count() == limit) {
        err = E2BIG;
        break;
      }
      out.Add(name);
      if (goOn && out.Count() % kNamesPerPiece == 0 && !goOn()) {
        err = ECANCELED;
        break;
      }
    }
    errno = 0;
  }
  if (err == 0) err = errno;
  ::closedir(dir);
  if (err != 0) {
    out.Clear();
    return err;
  }
  out.Seal();
  return 0;
}

}  // namespace vant
