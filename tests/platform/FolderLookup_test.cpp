// Look-ups through a folder's descriptor must answer exactly as look-ups by the whole
// path do, for every kind of path, and must not keep descriptors beyond their scope.
#include "platform/FolderLookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// The count takes in ".", ".." and the descriptor that opendir itself holds, so a single result
// means little; the test compares two results, where these extras cancel out.
size_t OpenDescriptors() {
  size_t n = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  while (::readdir(dir) != nullptr) ++n;
  ::closedir(dir);
  return n;
}

// Everything both look-ups report for one path.
struct TAnswer {
  int StatErr = 0, LstatErr = 0;
  TFileStat Stat, Lstat;
  bool Found = false;
  TFileInfo Info;

  // Error codes are compared as well as data, so a path that fails must fail for the same reason
  // in both look-ups.
  bool operator==(const TAnswer& o) const {
    auto same = [](const TFileStat& a, const TFileStat& b) {
      return a.Dev == b.Dev && a.Ino == b.Ino && a.Mode == b.Mode && a.Size == b.Size;
    };
    return StatErr == o.StatErr && LstatErr == o.LstatErr && same(Stat, o.Stat) && same(Lstat, o.Lstat) &&
           Found == o.Found && Info.Size == o.Info.Size && Info.Attrib == o.Info.Attrib &&
           Info.ModifiedDate == o.Info.ModifiedDate && Info.IsDirectory == o.Info.IsDirectory &&
           Info.IsRegular == o.Info.IsRegular;
  }
};

// The same calls run outside and inside a TFolderLookupScope, which leaves the scope as the one
// difference between two answers.
TAnswer Ask(const std::string& path) {
  TAnswer a;
  a.StatErr = PosixFileSystem().Stat(path, a.Stat, true);
  a.LstatErr = PosixFileSystem().Stat(path, a.Lstat, false);
  a.Found = GetFileInfo(path, a.Info);
  return a;
}

TEST(FolderLookup, AnswersAsTheWholePathDoes) {
  test::TempDir dir;
  test::WriteFile(dir / "a/file.txt", "12345");
  test::WriteFile(dir / "a/.hidden", "");
  test::WriteFile(dir / "b/other", "1");
  ASSERT_EQ(::mkdir((dir / "a/sub").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("file.txt", (dir / "a/link").c_str()), 0);
  ASSERT_EQ(::symlink("gone", (dir / "a/dangling").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "b").c_str(), (dir / "linked").c_str()), 0);
  // The order matters: a/file.txt comes back after b/other, so the folder changes and returns. The
  // last two entries exceed the usual Linux limits of 4096 bytes for a path and 255 for a name.
  // Indexes 0 and 6 are used again below.
  const std::vector<std::string> paths = {
      dir / "a/file.txt", dir / "a/.hidden",  dir / "a/sub",       dir / "a/link",     dir / "a/dangling",
      dir / "a/missing",  dir / "b/other",    dir / "a/file.txt",  dir / "linked/other", dir / "nofolder/x",
      dir / "nofolder/y", dir / "a/file.txt/x", dir / "a/.",       dir / "a/..",       dir / "a/sub/",
      dir / "a",          "/",                "relative-name",     "",                 dir / "a//file.txt",
      dir / "a/./file.txt", dir / "b/../a/file.txt", std::string(5000, 'x'), dir.Path() + std::string(300, 'n')};
  std::vector<TAnswer> byPath;
  // The reference answers must be taken before any scope exists.
  for (const std::string& path : paths) byPath.push_back(Ask(path));

  const size_t before = OpenDescriptors();
  {
    TFolderLookupScope scope;
    // The second round starts with whatever folder the first one left held, so answers must not
    // depend on what was asked before.
    for (int round = 0; round < 2; ++round) {
      for (size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(Ask(paths[i]) == byPath[i]) << paths[i];
    }
    {
      TFolderLookupScope inner;  // nested: the outer one takes over again afterwards
      EXPECT_TRUE(Ask(paths[0]) == byPath[0]);
    }
    // This look-up in folder b goes to the outer scope, so that a folder is held when the
    // descriptors are counted next.
    EXPECT_TRUE(Ask(paths[6]) == byPath[6]);
    EXPECT_EQ(OpenDescriptors(), before + 1);  // the one folder held open
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace vant
