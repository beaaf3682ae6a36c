/*
 * Runs the TPlatformUtils calls against the real system: the tick counter, file timestamps, name
 * exclusion and mount comparison. Timestamps are read back with stat, independently of the class
 * under test. The file tests use their own temporary folders, while the mount test also relies on
 * /proc and, where usable, /dev/shm being separate file systems.
 */
#include "platform/PlatformUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::TempDir;
using test::WriteFile;

// Follows symbolic links. A failed stat is recorded without stopping the test, and the caller then
// gets a zeroed struct.
struct stat FollowedStatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(PlatformUtilsTest, TickCountNeverGoesBack) {
  std::uint64_t first = TPlatformUtils::GetTickCount64();
  std::uint64_t second = TPlatformUtils::GetTickCount64();
  // Both readings may fall in the same tick, so equality is allowed below.
  EXPECT_GT(first, 0u);
  EXPECT_GE(second, first);
}

TEST(PlatformUtilsTest, SetFileTimesSetsAccessAndModificationFromLocalTime) {
  TempDir dir;
  WriteFile(dir / "f.txt", "x");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  TDateTime accessed = EncodeDateTime(2019, 3, 4, 5, 6, 7, 250);
  // At 999 ms, rounding up would carry into the next second and show in tv_sec.
  TDateTime modified = EncodeDateTime(2021, 11, 12, 13, 14, 15, 999);
  for (const std::string& path : {dir / "f.txt", dir / "folder"}) {
    // The first date differs from the other two and must appear in neither field read back.
    TPlatformUtils::SetFileTimes(path, EncodeDateTime(2000, 1, 1), accessed, modified);
    struct stat st = FollowedStatOf(path);
    EXPECT_EQ(st.st_atim.tv_sec, DateTimeToUnix(accessed));
    EXPECT_EQ(st.st_atim.tv_nsec, 250'000'000);
    EXPECT_EQ(st.st_mtim.tv_sec, DateTimeToUnix(modified));
    EXPECT_EQ(st.st_mtim.tv_nsec, 999'000'000);
  }
}

TEST(PlatformUtilsTest, SetFileTimesLeavesATimeOfNoDateAlone) {
  TempDir dir;
  WriteFile(dir / "f.txt", "x");
  TDateTime modified = EncodeDateTime(2021, 11, 12, 13, 14, 15);
  TPlatformUtils::SetFileTimes(dir / "f.txt", kNoDate, EncodeDateTime(2010, 1, 1), modified);
  // The order matters: the first call sets both times, then this one moves only the access time to
  // 2011. The modification time of 2021 must survive.
  TPlatformUtils::SetFileTimes(dir / "f.txt", kNoDate, EncodeDateTime(2011, 1, 1), kNoDate);
  struct stat st = FollowedStatOf(dir / "f.txt");
  EXPECT_EQ(st.st_mtim.tv_sec, DateTimeToUnix(modified));
  EXPECT_EQ(st.st_atim.tv_sec, DateTimeToUnix(EncodeDateTime(2011, 1, 1)));
}

TEST(PlatformUtilsTest, SetFileTimesOnMissingFileRaises) {
  TempDir dir;
  try {
    TPlatformUtils::SetFileTimes(dir / "missing", 0, EncodeDateTime(2010, 1, 1), EncodeDateTime(2010, 1, 1));
    // Reached only if nothing was thrown. The explicit try block allows the message to be checked
    // as well as the type.
    ADD_FAILURE() << "no exception";
  } catch (const EVantError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not change timestamp");
  }
}

TEST(PlatformUtilsTest, NoNameIsExcluded) {
  for (const char* name : {"", "/", "/proc", "C:\\Windows", ".git"}) EXPECT_FALSE(TPlatformUtils::IsExcludedName(name));
}

TEST(PlatformUtilsTest, SameMountJudgesMissingPathsByTheirNearestExistingFolder) {
  TempDir dir;
  WriteFile(dir / "a/f.txt", "x");
  EXPECT_TRUE(TPlatformUtils::IsSameMount(dir / "a/", dir / "a/f.txt"));
  // None of "not/yet/there" exists, so the nearest existing folder is the temporary one itself, on
  // the same mount as "a".
  EXPECT_TRUE(TPlatformUtils::IsSameMount(dir / "a/", dir / "not/yet/there/"));
  EXPECT_FALSE(TPlatformUtils::IsSameMount(dir / "a/", "/proc/self/"));
  struct stat shm {};
  // Skipped where /dev/shm is absent or the temporary folder lies on the same device, as the paths
  // would then not be on different file systems.
  if (::stat("/dev/shm", &shm) == 0 && shm.st_dev != FollowedStatOf(dir.Path()).st_dev) {
    EXPECT_FALSE(TPlatformUtils::IsSameMount(dir / "a/", "/dev/shm/new/folder/"));
  }
}

}  // namespace
}  // namespace vant
