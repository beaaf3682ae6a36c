// File information: attributes by mode and name, times as set on disk, the
// creation-time fallback, and missing entries.
#include "platform/FileInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/TempDir.h"

namespace vant {
namespace {

void SetTimes(const std::string& path, int64_t atimeSec, int64_t mtimeSec, long mtimeNsec, long atimeNsec = 0) {
  timespec times[2] = {{static_cast<time_t>(atimeSec), atimeNsec}, {static_cast<time_t>(mtimeSec), mtimeNsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileInfo, FileSizeAndTimes) {
  test::TempDir dir;
  std::string path = dir / "a.txt";
  test::WriteFile(path, "12345");
  // 2001-02-03 04:05:06.789 UTC modified, 2002-01-01 00:00:00 UTC accessed.
  SetTimes(path, 1009843200, 981173106, 789000000);

  TFileInfo info;
  ASSERT_TRUE(GetFileInfo(path, info));
  EXPECT_EQ(info.Size, 5);
  EXPECT_FALSE(info.IsDirectory);
  EXPECT_TRUE(info.IsRegular);
  EXPECT_EQ(info.Attrib, 0);
  EXPECT_EQ(info.ModifiedDate, UnixToDateTime(981173106, 789));
  EXPECT_EQ(info.AccessedDate, UnixToDateTime(1009843200, 0));
  if (info.HasBirthTime) {
    // The file was born now, long after the modification time it was given.
    EXPECT_GT(info.CreatedDate, info.ModifiedDate);
  } else {
    EXPECT_EQ(info.CreatedDate, info.ModifiedDate);
  }

  // Two stamps of one second keep their own milliseconds.
  SetTimes(path, 981173106, 981173106, 789000000, 123000000);
  ASSERT_TRUE(GetFileInfo(path, info));
  EXPECT_EQ(info.ModifiedDate, UnixToDateTime(981173106, 789));
  EXPECT_EQ(info.AccessedDate, UnixToDateTime(981173106, 123));
}

TEST(FileInfo, AttributesByModeAndName) {
  test::TempDir dir;
  struct TCase {
    const char* Name;
    bool Folder;
    mode_t Mode;
    int32_t Attrib;
  };
  const TCase cases[] = {
      {"plain.txt", false, 0644, 0},
      {"locked.txt", false, 0444, kAttrReadOnly},
      {".hidden", false, 0600, kAttrHidden},
      {".a.jpg", false, 0400, kAttrHidden | kAttrReadOnly},
      {"folder", true, 0755, kAttrDirectory},
      {".config", true, 0555, kAttrDirectory | kAttrHidden | kAttrReadOnly},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = dir / c.Name;
    if (c.Folder) {
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else {
      test::WriteFile(path, "x");
    }
    ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);
    TFileInfo info;
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.Attrib, c.Attrib);
    EXPECT_EQ(info.IsDirectory, c.Folder);
    EXPECT_EQ(info.IsRegular, !c.Folder);
    // A folder given with its trailing "/" is the same entry with the same name.
    if (c.Folder) {
      TFileInfo slashed;
      ASSERT_TRUE(GetFileInfo(path + "/", slashed));
      EXPECT_EQ(slashed.Attrib, c.Attrib);
    }
    chmod(path.c_str(), 0700);  // let the temporary folder be removed
  }
}

TEST(FileInfo, MissingEntryLeavesInfoUntouched) {
  test::TempDir dir;
  TFileInfo info;
  info.Size = 77;
  EXPECT_FALSE(GetFileInfo(dir / "nothing", info));
  EXPECT_FALSE(GetFileInfo("", info));
  EXPECT_FALSE(GetFileInfo(dir / "nothing/below", info));
  EXPECT_EQ(info.Size, 77);
}

TEST(FileInfo, LinksDescribeTheirTargetUnlessDangling) {
  test::TempDir dir;
  test::WriteFile(dir / "target", "123456789");
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);

  TFileInfo info;
  ASSERT_TRUE(GetFileInfo(dir / "link", info));
  EXPECT_EQ(info.Size, 9);
  EXPECT_TRUE(info.IsRegular);
  ASSERT_TRUE(GetFileInfo(dir / "dangling", info));
  EXPECT_FALSE(info.IsDirectory);
  EXPECT_FALSE(info.IsRegular);  // the link itself
  EXPECT_EQ(info.Size, static_cast<int64_t>((dir / "gone").size()));
}

TEST(FileInfo, WriteRefusalFollowsTheOwnerWriteBitForEveryUser) {
  test::TempDir dir;
  struct TCase {
    const char* Name;
    mode_t Mode;
    int Refusal;
  };
  // Also when the tests run as root, whom the system would let write every file.
  const TCase cases[] = {{"open.jpg", 0644, 0}, {"owner-only.jpg", 0200, 0}, {"locked.jpg", 0444, EACCES},
                         {"group-writable.jpg", 0464, EACCES}};
  for (const TCase& c : cases) {
    const std::string path = dir / c.Name;
    test::WriteFile(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
    EXPECT_EQ(FileWriteRefusal(path), c.Refusal) << c.Name;
  }
  EXPECT_EQ(FileWriteRefusal(dir / "missing.jpg"), ENOENT);
}

}  // namespace
}  // namespace vant
