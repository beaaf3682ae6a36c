// PlatformUtils: small services of the operating system that the engine needs by
// name: a monotonic tick count, setting a file's times, the excluded-name test of
// the add-folder dialogs, and whether two paths lie on one mount.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace vant {

class TPlatformUtils {
 public:
  TPlatformUtils() = delete;

  // Milliseconds since the system started (suspend included); only differences mean
  // anything.
  static std::uint64_t GetTickCount64();

  // Sets the access and modification times of `file` (a link is followed) from local
  // wall-clock times. A time of 0 (no date) leaves that time as it is. `created` is
  // ignored: Linux cannot set a creation time, and the caller decides what a
  // requested change of it means. Throws EVantError "Could not change timestamp"
  // when the times cannot be set.
  static void SetFileTimes(const std::string& file, TDateTime created, TDateTime accessed,
                           TDateTime modified);

  // No name is excluded from the add-folder dialogs.
  static bool IsExcludedName(std::string_view name) { return false; }

  // True when `a` and `b` lie on the same mount (where a rename between them can
  // succeed). A path that does not exist yet is judged by its nearest existing
  // ancestor. Mount ids are compared where the kernel reports them, else devices.
  // False when neither path nor any ancestor can be examined.
  static bool IsSameMount(const std::string& a, const std::string& b);
};

}  // namespace vant
