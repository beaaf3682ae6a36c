/*
 * File times are converted to timespec pairs for one utimensat call, and mounts are compared by
 * walking each path up to something that exists and reading its identity with statx.
 */
#include "platform/PlatformUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <ctime>

#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

namespace {

timespec ToTimespec(TDateTime local) {
  // UTIME_OMIT in the nanosecond field tells utimensat to leave that time alone.
  if (local == kNoDate) return timespec{0, UTIME_OMIT};
  // The remainder of a negative time is negative in C++, and tv_nsec must not be; adding a second
  // and reducing again turns -1 ms into 999.
  std::int64_t ms = ((local % kMsPerSecond) + kMsPerSecond) % kMsPerSecond;
  return timespec{static_cast<time_t>(DateTimeToUnix(local)), static_cast<long>(ms * 1'000'000)};
}

// MountId means something only when HasMountId is set; Dev is filled in whenever MountOf succeeds.
struct TMountId {
  bool HasMountId = false;
  std::uint64_t MountId = 0;
  std::uint64_t Dev = 0;
};

// The mount of `path` or, when it does not exist, of its nearest existing ancestor.
bool MountOf(const std::string& path, TMountId& out) {
  std::string p = ExcludeTrailingSlash(MakeAbsolutePath(path));
  for (;;) {
    struct statx sx;
    if (::statx(AT_FDCWD, p.c_str(), AT_STATX_SYNC_AS_STAT, STATX_MNT_ID, &sx) == 0) {
      out.HasMountId = (sx.stx_mask & STATX_MNT_ID) != 0;
      out.MountId = sx.stx_mnt_id;
      out.Dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
      return true;
    }
    // Only a missing component sends the walk to the parent; any other error, such as denied
    // access, ends it.
    if (errno != ENOENT && errno != ENOTDIR) return false;
    if (p == "/") return false;
    p = ExcludeTrailingSlash(ExtractFilePath(p));
    if (p.empty()) p = "/";
  }
}

}  // namespace

std::uint64_t TPlatformUtils::GetTickCount64() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
}

void TPlatformUtils::SetFileTimes(const std::string& file, TDateTime /*created*/, TDateTime accessed,
                                  TDateTime modified) {
  const timespec times[2] = {ToTimespec(accessed), ToTimespec(modified)};
  if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) throw EVantError("Could not change timestamp");
}

bool TPlatformUtils::IsSameMount(const std::string& a, const std::string& b) {
  TMountId ma, mb;
  if (!MountOf(a, ma) || !MountOf(b, mb)) return false;
  // If just one side has a mount id, the two are compared by device.
  if (ma.HasMountId && mb.HasMountId) return ma.MountId == mb.MountId;
  return ma.Dev == mb.Dev;
}

}  // namespace vant
