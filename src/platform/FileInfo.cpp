#include "platform/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FolderLookup.h"

namespace vant {
namespace {

// Local times of a file's stamps. Stamps of one second differ only in their
// milliseconds, so the time-zone look-up runs once for them: a file written and not
// read since has all three alike.
class TStampClock {
 public:
  TDateTime operator()(const struct statx_timestamp& ts) {
    const int ms = static_cast<int>(ts.tv_nsec / 1000000);
    if (!known_ || ts.tv_sec != seconds_) {
      known_ = true;
      seconds_ = ts.tv_sec;
      atSecond_ = UnixToDateTime(ts.tv_sec, 0);
    }
    return atSecond_ == kNoDate ? UnixToDateTime(ts.tv_sec, ms) : atSecond_ + ms;
  }

 private:
  bool known_ = false;
  int64_t seconds_ = 0;
  TDateTime atSecond_ = kNoDate;
};

bool IsHiddenName(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  return start < end && path[start] == '.';
}

}  // namespace

int32_t AttributesOf(uint32_t mode, const std::string& path) {
  int32_t attrib = 0;
  if (S_ISDIR(mode)) attrib |= kAttrDirectory;
  if ((mode & S_IWUSR) == 0) attrib |= kAttrReadOnly;
  if (IsHiddenName(path)) attrib |= kAttrHidden;
  return attrib;
}

bool GetFileInfo(const std::string& path, TFileInfo& info) {
  if (path.empty()) return false;
  constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
  struct statx stx {};
  const TLookupPath at(path);
  if (::statx(at.Dir, at.Name, AT_STATX_SYNC_AS_STAT, kMask, &stx) != 0) {
    // A link whose target is gone is still an entry that can be renamed.
    if (::statx(at.Dir, at.Name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kMask, &stx) != 0)
      return false;
  }
  TFileInfo out;
  out.IsDirectory = S_ISDIR(stx.stx_mode);
  out.IsRegular = S_ISREG(stx.stx_mode);
  out.Size = static_cast<int64_t>(stx.stx_size);
  out.Attrib = AttributesOf(stx.stx_mode, path);
  TStampClock toLocal;
  out.ModifiedDate = toLocal(stx.stx_mtime);
  out.AccessedDate = toLocal(stx.stx_atime);
  out.HasBirthTime = (stx.stx_mask & STATX_BTIME) != 0 && (stx.stx_btime.tv_sec != 0 || stx.stx_btime.tv_nsec != 0);
  out.CreatedDate = out.HasBirthTime ? toLocal(stx.stx_btime) : out.ModifiedDate;
  info = out;
  return true;
}

int FileWriteRefusal(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  if ((st.st_mode & S_IWUSR) == 0) return EACCES;
  if (::access(path.c_str(), W_OK) != 0) return errno;
  return 0;
}

}  // namespace vant
