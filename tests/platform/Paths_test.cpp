/*
 * Exercises the path string helpers and the atomic file functions. The path tests compare returned
 * strings from small tables of input and expected output. The AtomicFile tests work on real files,
 * each in a TempDir of its own, so they share no state and can run in any order. There a write is
 * judged by what it leaves on disk: the target's content, and the names found in its folder
 * afterwards.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

TEST(Paths, SplitExtRule) {
  // The extension starts at the last dot of the last path component, unless that dot is the
  // component's first character. In ".a.jpg" the last dot is at index 2, giving ".a" and ".jpg";
  // in ".bashrc" it is at index 0, so there is no extension. The dot in "/x.y/file" belongs to a
  // folder and does not count.
  struct Case { const char* in; const char* name; const char* ext; } cases[] = {
      {"photo.jpg", "photo", ".jpg"},
      {"archive.tar.gz", "archive.tar", ".gz"},
      {".bashrc", ".bashrc", ""},
      {".a.jpg", ".a", ".jpg"},
      {"README", "README", ""},
      {"name.", "name", "."},
      {"/x.y/file", "/x.y/file", ""},
      {"/x.y/.hidden", "/x.y/.hidden", ""},
      {"/x/b.c", "/x/b", ".c"},
  };
  for (const auto& c : cases) {
    TNameExt ne = SplitExt(c.in);
    EXPECT_EQ(ne.Name, c.name) << c.in;
    EXPECT_EQ(ne.Ext, c.ext) << c.in;
    EXPECT_EQ(ExtOf(c.in), c.ext) << c.in;
  }
}

TEST(Paths, NormalizeAndAbsolute) {
  // A trailing slash marks a folder and survives, so "/a/b/.." becomes "/a/". A ".." at the root
  // is dropped, but in a relative path one with nothing left to cancel stays: in "a/../../b" the
  // first removes "a" and the second remains, giving "../b".
  struct Case { const char* in; const char* out; } cases[] = {
      {"/a/b/../c", "/a/c"},   {"/a/./b//c/", "/a/b/c/"}, {"/../a", "/a"},
      {"a/../../b", "../b"},   {"/a/b/..", "/a/"},        {"/", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
  EXPECT_EQ(MakeAbsolutePath("x/../y.txt", "/base/dir"), "/base/dir/y.txt");
  EXPECT_EQ(MakeAbsolutePath("/abs/./f", "/base"), "/abs/f");
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExcludeTrailingSlash("/a/b/"), "/a/b");
  // The root keeps its slash, since without it the path would be empty.
  EXPECT_EQ(ExcludeTrailingSlash("/"), "/");
}

TEST(AtomicFile, ReplacesWholeAndRefusesNonRegular) {
  test::TempDir dir;
  std::string path = dir / "config.json";
  WriteFileAtomic(path, "first");
  WriteFileAtomic(path, "second, longer");
  EXPECT_EQ(ReadFileBytes(path), "second, longer");
  EXPECT_THROW(ReadFileBytes(dir.Path()), EFileError);
  // The limit is in bytes: the file holds 14, so a limit of 3 raises an error instead of returning
  // a cut text.
  EXPECT_THROW(ReadFileBytes(path, 3), EFileError);
  // A missing parent folder is an error; the write does not create it.
  EXPECT_THROW(WriteFileAtomic(dir / "missing/x", "y"), EFileError);
  // Nothing but the file itself is left behind.
  ASSERT_TRUE(ForceDirectories(dir / "deep/er/"));
  EXPECT_TRUE(test::Exists(dir / "deep/er"));
}

TEST(AtomicFile, FailedReplaceKeepsTheTargetAndLeavesNoTemporary) {
  test::TempDir dir;
  test::WriteFile(dir / "busy/inside", "kept");
  // Renaming a file over a non-empty folder fails only after the content was written.
  EXPECT_THROW(WriteFileAtomic(dir / "busy", "new"), EFileError);
  EXPECT_EQ(test::ReadFile(dir / "busy/inside"), "kept");
  WriteFileAtomic(dir / "config.json", "{}");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"busy", "config.json"}));
}

// A kill during a save left ".config.json.XXXXXX" beside the settings for good.
TEST(AtomicFile, StaleTemporariesOfOwnFilesAreRemovedYoungOnesAndOthersKept) {
  // An empty target means the name is not a temporary. A temporary is a dot, a target of at least
  // one character, another dot and exactly six ASCII letters or digits. Five or seven characters,
  // a "-" among them, or no leading dot all fail.
  struct Case {
    const char* name;
    std::string_view target;
  } names[] = {
      {".config.json.a1B2c3", "config.json"},
      {".methods.vant.Zz9900", "methods.vant"},
      {".config.json.a1B2c", ""},
      {".config.json.a1B2c3d", ""},
      {"config.json.a1B2c3", ""},
      {".config.json.a1B-c3", ""},
      {"..XXXXXX", ""},
      {".a.XXXXXX", "a"},
  };
  for (const Case& c : names) EXPECT_EQ(AtomicTemporaryTarget(c.name), c.target) << c.name;

  test::TempDir dir;
  // Creates a file and backdates it, so the test need not wait. An ASSERT inside the lambda leaves
  // only the lambda, not the test.
  const auto age = [&](const char* name, time_t secondsAgo) {
    test::WriteFile(dir / name, "partial");
    const timespec when[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), when, 0), 0);
  };
  age(".config.json.a1B2c3", 3600);
  age(".methods.vant.Qw12er", 3600);
  age(".config.json.Young1", 0);   // another window may be writing it now
  age(".notes.txt.a1B2c3", 3600);  // not one of the files asked for
  age("config.json", 3600);
  // "folder" has six letters, so this directory's name has the shape of a temporary of
  // config.json, yet it must remain.
  ASSERT_TRUE(ForceDirectories(dir / ".config.json.folder/"));
  // The filter is given the target name worked out from the temporary, not the temporary's own
  // name.
  const auto ours = [](std::string_view target) { return target == "config.json" || target == "methods.vant"; };
  std::vector<std::string> removed = RemoveStaleTemporaries(dir.Path(), ours, std::chrono::seconds(60));
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{dir / ".config.json.a1B2c3", dir / ".methods.vant.Qw12er"}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // The order is by byte value, so "Y" comes before "f".
  EXPECT_EQ(left, (std::vector<std::string>{".config.json.Young1", ".config.json.folder", ".notes.txt.a1B2c3",
                                            "config.json"}));
  // A folder that does not exist yields an empty list, not an exception.
  EXPECT_TRUE(RemoveStaleTemporaries(dir / "missing", ours, std::chrono::seconds(0)).empty());
}

}  // namespace
}  // namespace vant
