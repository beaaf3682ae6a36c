// A folder's listing stands in for look-ups of its names only where it gives their
// answers exactly; everywhere else it must refuse rather than guess.
#include "platform/FolderNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::TempDir;
using test::WriteFile;

// The temporary folders of this machine are on a file system the listing serves.
bool Listable(const std::string& folder) {
  TFolderNames names;
  // Any result but ENOTSUP counts as listable, so a different error still reaches the tests and
  // fails there instead of skipping them.
  return ReadFolderNamesFromDisk(folder, 100, names) != ENOTSUP;
}

TEST(FolderNames, AListedNameIsExactlyOneALookUpFinds) {
  TempDir dir;
  if (!Listable(dir.Path())) GTEST_SKIP() << "the temporary folder's file system is not listed";
  for (const char* name : {"a.txt", "Ärger.TXT", "with space", "\xff\xfe raw bytes"}) WriteFile(dir / name, "");
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  TFolderNames names;
  ASSERT_EQ(ReadFolderNamesFromDisk(dir.Path(), 100, names), 0);
  // Four files, the folder and the dangling link; "." and ".." are not counted.
  EXPECT_EQ(names.Count(), 6u);
  for (const char* name : {"a.txt", "A.txt", "a.TXT", "Ärger.TXT", "ärger.txt", "Ärger.txt", "with space", "with  space",
                           "\xff\xfe raw bytes", "\xff\xfe", "sub", "sub/", "dangling", "nowhere", "a.txt\n", "", "b"}) {
    struct stat st;
    // lstat is the judge, so whether "A.txt" finds "a.txt" is left to the file system, and a
    // dangling link counts as present. "sub/" and "" are ruled out by hand: lstat would find the
    // folders they lead to, but neither is a name in the listing.
    const bool found = ::lstat((dir / name).c_str(), &st) == 0 && std::string(name).find('/') == std::string::npos &&
                       *name != '\0';
    EXPECT_EQ(names.Contains(name), found) << name;
  }
  EXPECT_FALSE(names.Contains("."));
  EXPECT_FALSE(names.Contains(".."));
}

TEST(FolderNames, ReadingStopsAtTheLimitAndTellsWhereThereIsNoFolder) {
  TempDir dir;
  if (!Listable(dir.Path())) GTEST_SKIP() << "the temporary folder's file system is not listed";
  for (int i = 0; i < 5; ++i) WriteFile(dir / std::to_string(i), "");
  TFolderNames names;
  EXPECT_EQ(ReadFolderNamesFromDisk(dir.Path(), 5, names), 0);
  EXPECT_EQ(names.Count(), 5u);
  // The same object still holds five names from the reading before. Going over the limit must
  // empty it, or a partial or stale list would answer for the folder.
  EXPECT_EQ(ReadFolderNamesFromDisk(dir.Path(), 4, names), E2BIG);
  EXPECT_EQ(names.Count(), 0u);
  EXPECT_FALSE(names.Contains("0"));

  // "0" is one of the files made above, so "0/" names something that exists but is no folder.
  const struct {
    std::string folder;
    int err;
  } missing[] = {{dir / "none/", ENOENT}, {dir / "none/deeper/", ENOENT}, {dir / "0/", ENOTDIR}};
  for (const auto& m : missing) EXPECT_EQ(ReadFolderNamesFromDisk(m.folder, 100, names), m.err) << m.folder;
}

// A large folder is read in pieces, so that a program can answer its window between
// them; a stop leaves no part of the names behind.
TEST(FolderNames, AReadingAsksBetweenItsPiecesWhetherToGoOn) {
  TempDir dir;
  if (!Listable(dir.Path())) GTEST_SKIP() << "the temporary folder's file system is not listed";
  // Two and a half pieces: the question is put after the first and the second piece, so a full
  // reading asks twice.
  const size_t count = 2 * kNamesPerPiece + kNamesPerPiece / 2;
  for (size_t i = 0; i < count; ++i) WriteFile(dir / ("n" + std::to_string(i)), "");
  const struct {
    const char* Name;
    int StopAtAsk;  // 0: never
    int Err;
    int Asked;
  } cases[] = {
      {"read to its end", 0, 0, 2},
      {"stopped at the first piece", 1, ECANCELED, 1},
      {"stopped at the second piece", 2, ECANCELED, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFolderNames names;
    int asked = 0;
    // asked is raised before it is compared, so the first question is number 1 and a StopAtAsk of
    // 0 never matches. The limit of 10 * count keeps E2BIG out of the way.
    const int err = ReadFolderNamesFromDisk(dir.Path(), 10 * count, names, [&] { return ++asked != c.StopAtAsk; });
    EXPECT_EQ(err, c.Err);
    EXPECT_EQ(asked, c.Asked);
    EXPECT_EQ(names.Count(), c.Err == 0 ? count : 0u);
    EXPECT_EQ(names.Contains("n0"), c.Err == 0);
  }
}

TEST(FolderNames, AFolderWeCannotSearchIsNotListed) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  TempDir dir;
  if (!Listable(dir.Path())) GTEST_SKIP() << "the temporary folder's file system is not listed";
  WriteFile(dir / "locked/a.txt", "");
  // Read permission alone lets the names be listed, but looking one up needs search permission and
  // would fail. The listing would then disagree with the look-ups, so it is refused.
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0400), 0);  // readable, not searchable
  TFolderNames names;
  EXPECT_EQ(ReadFolderNamesFromDisk(dir / "locked/", 100, names), ENOTSUP);
  ::chmod((dir / "locked").c_str(), 0700);
}

TEST(FolderNames, OnlyTheRealFileSystemOffersListings) {
  TempDir dir;
  WriteFile(dir / "a.txt", "");
  TFolderNames names;
  TFaultyFileSystem faulty;
  EXPECT_EQ(faulty.ReadFolderNames(dir.Path(), 100, names, {}), ENOTSUP);
  // Both sides are compared, not a fixed 0, because the temporary folder may be on a file system
  // that is not listed. The empty callback means there is nobody to ask between pieces.
  EXPECT_EQ(PosixFileSystem().ReadFolderNames(dir.Path(), 100, names, {}), ReadFolderNamesFromDisk(dir.Path(), 100, names));
}

}  // namespace
}  // namespace vant
