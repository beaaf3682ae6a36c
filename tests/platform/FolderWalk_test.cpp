/*
 * Runs the folder functions on real trees in temporary folders: finding files by mask and regular
 * expression, listing subfolders, counting entries and copying a tree. The walk tests share a
 * fixture that builds the same mixed folder for each of them, so their expected lists all refer to
 * the names created in SetUp. Finding and listing append to the caller's list, and they report
 * names that are not UTF-8 through a separate one. Folder counts are cached for the whole process,
 * so the test that uses the cache clears it before and after.
 */
#include "platform/FolderWalk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ItemCount.h"
#include "platform/RegExpr.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using TList = std::vector<std::string>;

// The socket's file stays in the folder after the descriptor is closed, which is all the walk
// needs. addr starts zeroed and the path must be shorter than sun_path, so the copied bytes end in
// a NUL.
void MakeSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

// A folder with one entry of every kind a walk must tell apart.
class FolderWalkTest : public ::testing::Test {
 protected:
  // The names come in pairs that differ in case, to pin down the order, and each file holds its
  // own name as content. d.lnk is a folder with a shortcut's ending. A new name here changes the
  // expected lists and the counts in the tests below.
  void SetUp() override {
    for (const char* name : {"b.txt", "A.txt", "a.txt", "C.txt", "README", "x.lnk", "X.LNK", ".hidden",
                             "photo.JPG", "sub/one.txt", "sub/deep/two.txt", "sub/.secret/no.txt",
                             "Sub2/three.txt", ".cfg/no.txt", "d.lnk/in-folder.txt"}) {
      WriteFile(dir_ / name, name);
    }
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    MakeSocket(dir_ / "sock");
    ASSERT_EQ(::symlink("a.txt", (dir_ / "link-to-file").c_str()), 0);
    // Creating a link does not check its target, so this one can point at nothing.
    ASSERT_EQ(::symlink("nowhere", (dir_ / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir_ / "link-to-folder").c_str()), 0);
  }
  std::string P(const char* name) const { return dir_ / name; }

  TempDir dir_;
};

// The order ignores case first and puts the capital first on a tie: A.txt, a.txt, b.txt, C.txt.
// "*.*" also takes README, which has no dot. The pipe, the socket, the dangling link, hidden files
// and .lnk shortcuts are left out.
TEST_F(FolderWalkTest, StarDotStarListsRegularFilesAndLinksToThemInStableOrder) {
  TList list;
  FindFilesByMasks(dir_.Path(), false, list, {"*.*"});
  EXPECT_EQ(list, (TList{P("A.txt"), P("a.txt"), P("b.txt"), P("C.txt"), P("link-to-file"), P("photo.JPG"),
                         P("README")}));
}

TEST_F(FolderWalkTest, RecursiveWalkListsFolderFilesBeforeSubfoldersDepthFirst) {
  TList list;
  FindFiles(dir_.Path(), true, list, "*.txt");
  // 'd.lnk' is a folder, so it is walked; hidden folders and the folder link are not.
  EXPECT_EQ(list, (TList{P("A.txt"), P("a.txt"), P("b.txt"), P("C.txt"), P("d.lnk/in-folder.txt"),
                         P("sub/one.txt"), P("sub/deep/two.txt"), P("Sub2/three.txt")}));
}

// Masks ignore case, so "*.jpg" finds photo.JPG, but the expression does not: "^[a-z]" passes over
// A.txt. notMatching turns round the expression alone; with "*.txt" it gives A.txt and C.txt, and
// README stays out because the mask still holds.
TEST_F(FolderWalkTest, MasksAndRegularExpressionFilterNames) {
  struct Case {
    std::vector<std::string> masks;
    std::string regex;
    bool notMatching;
    TList expected;
  } cases[] = {
      {{"*.jpg", "readme*"}, "", false, {P("photo.JPG"), P("README")}},
      {{"[ab].*"}, "", false, {P("A.txt"), P("a.txt"), P("b.txt")}},
      {{"[!ab]*.txt"}, "", false, {P("C.txt")}},
      {{"*"}, "^[a-z]", false, {P("a.txt"), P("b.txt"), P("link-to-file"), P("photo.JPG")}},
      {{"*.txt"}, "^[a-z]", true, {P("A.txt"), P("C.txt")}},
      // The regular expression sees the real name, not the one with a "." added.
      {{"*.*"}, "E$", false, {P("README")}},
      {{"*.zip"}, "", false, {}},
  };
  for (const Case& c : cases) {
    // The entry already in the list must survive, since results are appended.
    TList list{"kept"};
    FindFilesByMasks(dir_.Path(), false, list, c.masks, c.regex, c.notMatching);
    TList expected{"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(list, expected) << c.masks[0] << " " << c.regex;
  }
}

TEST_F(FolderWalkTest, InvalidRegularExpressionRaises) {
  TList list;
  EXPECT_THROW(FindFilesByMasks(dir_.Path(), true, list, {"*"}, "(unclosed"), ERegExprError);
  EXPECT_TRUE(list.empty());
}

// A bad folder is reported once under its own path and is not entered, so inside.txt appears in
// neither list. ListSubfolders reports the folder but not the bad file, as it deals in folders
// alone.
TEST_F(FolderWalkTest, NamesThatAreNotUtf8AreSkippedAndReported) {
  std::string badFile = dir_ / "bad\xff.txt";
  std::string badFolder = dir_ / "fold\xfe";
  WriteFile(badFile, "x");
  WriteFile(badFolder + "/inside.txt", "y");
  TList list, skipped;
  FindFiles(dir_.Path(), true, list, "*", "", false, &skipped);
  EXPECT_EQ(skipped, (TList{badFile, badFolder}));
  for (const std::string& path : list) EXPECT_EQ(path.find('\xff'), std::string::npos);
  TList folders, skippedFolders;
  ListSubfolders(dir_.Path(), folders, true, &skippedFolders);
  EXPECT_EQ(skippedFolders, TList{badFolder});
}

TEST_F(FolderWalkTest, MissingFolderGivesNothing) {
  TList list;
  FindFilesByMasks(dir_ / "nope", true, list, {"*"});
  ListSubfolders(dir_ / "nope", list, true);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(GetFirstFileInFolder(dir_ / "nope"), "");
  TItemCount count = CountFolderEntries(dir_ / "nope");
  EXPECT_EQ(count.Files, 0);
  EXPECT_EQ(count.Dirs, 0);
}

TEST_F(FolderWalkTest, FirstFileFollowsTheWalkOrder) {
  EXPECT_EQ(GetFirstFileInFolder(dir_.Path()), P("A.txt"));
  EXPECT_EQ(GetFirstFileInFolder(P("sub")), P("sub/one.txt"));
  EXPECT_EQ(GetFirstFileInFolder(P("d.lnk")), P("d.lnk/in-folder.txt"));
}

TEST_F(FolderWalkTest, SubfoldersDepthFirstWithoutHiddenOrLinkedFolders) {
  TList flat{"kept"};
  ListSubfolders(dir_.Path(), flat, false);
  EXPECT_EQ(flat, (TList{"kept", P("d.lnk/"), P("sub/"), P("Sub2/")}));
  TList deep;
  // The start folder is given without its final slash here, and the paths must come out the same
  // as with it.
  ListSubfolders(dir_.Path().substr(0, dir_.Path().size() - 1), deep, true);
  EXPECT_EQ(deep, (TList{P("d.lnk/"), P("sub/"), P("sub/deep/"), P("Sub2/")}));
}

// A link to a folder counts as a folder although the walk does not enter it, and a dangling link
// counts as a file. Shortcuts, the pipe and the socket, which the file search leaves out, are
// counted here too.
TEST_F(FolderWalkTest, CountsEveryVisibleEntry) {
  TItemCount count = CountFolderEntries(dir_.Path());
  // Folders: d.lnk, sub, Sub2, link-to-folder.
  EXPECT_EQ(count.Dirs, 4);
  // Files: 8 named files (".hidden" is not counted), pipe, sock, link-to-file, dangling.
  EXPECT_EQ(count.Files, 12);
}

TEST_F(FolderWalkTest, CountCacheKeepsCountsUntilCleared) {
  ClearFolderCounters();
  const std::string key = P("sub");
  EXPECT_EQ(GetFolderCount(key).Files, 1);
  // The one folder is deep; .secret is hidden and not counted.
  EXPECT_EQ(GetFolderCount(key).Dirs, 1);
  WriteFile(dir_ / "sub/new.txt", "n");
  // The new file does not show yet, because the cached count is returned without looking at the
  // disk.
  EXPECT_EQ(GetFolderCount(key).Files, 1);
  EXPECT_EQ(GetFolderCount(key + "/").Files, 2);  // another key, counted afresh
  EXPECT_EQ(FolderCounterCount(), 2u);
  ClearFolderCounters();
  EXPECT_EQ(FolderCounterCount(), 0u);
  EXPECT_EQ(GetFolderCount(key).Files, 2);
  ClearFolderCounters();
}

TEST(CopyFolderTest, CopiesTreeReplacingFilesAndKeepingTimes) {
  TempDir dir;
  WriteFile(dir / "src/config.json", "new config");
  WriteFile(dir / "src/UndoLists/u1.json", "undo");
  WriteFile(dir / "src/.cache/skip", "no");
  // The old content is longer than the new, so a copy that overwrote it without shortening it
  // would leave a tail behind.
  WriteFile(dir / "dst/config.json", "old config, longer than the new one");
  WriteFile(dir / "dst/other.txt", "untouched");
  const timespec times[2] = {{1'200'000'000, 0}, {1'200'000'000, 0}};
  // A time far in the past cannot be mistaken for the moment of the copy, so it shows whether
  // times were kept.
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src/config.json").c_str(), times, 0), 0);

  ASSERT_TRUE(CopyFolder(dir / "src", dir / "dst/", false));
  EXPECT_EQ(ReadFile(dir / "dst/config.json"), "new config");
  EXPECT_EQ(ReadFile(dir / "dst/UndoLists/u1.json"), "undo");
  EXPECT_EQ(ReadFile(dir / "dst/other.txt"), "untouched");
  EXPECT_FALSE(Exists(dir / "dst/.cache"));
  EXPECT_FALSE(Exists(dir / "dst/.config.json.vant-copy"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "dst/config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'200'000'000);

  // With true as the last argument the copies get fresh times. Both levels of the target are
  // missing and have to be created.
  ASSERT_TRUE(CopyFolder(dir / "src", dir / "fresh/level", true));
  ASSERT_EQ(::stat((dir / "fresh/level/config.json").c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1'200'000'000);
}

TEST(CopyFolderTest, RefusesTargetInsideOrEqualToSource) {
  TempDir dir;
  WriteFile(dir / "src/a.txt", "a");
  ASSERT_EQ(::symlink((dir / "src").c_str(), (dir / "alias").c_str()), 0);
  EXPECT_FALSE(CopyFolder(dir / "src", dir / "src/inner", false));
  EXPECT_FALSE(CopyFolder(dir / "src", dir / "src", false));
  // The alias leads back into src, and x/y does not exist yet, so comparing the paths as text
  // would miss that the target lies inside the source.
  EXPECT_FALSE(CopyFolder(dir / "src/", dir / "alias/x/y", false));
  EXPECT_FALSE(Exists(dir / "src/inner"));
  EXPECT_FALSE(Exists(dir / "src/x"));
  EXPECT_FALSE(CopyFolder(dir / "missing", dir / "out", false));
  // A sibling whose name starts like the source is not inside it.
  EXPECT_TRUE(CopyFolder(dir / "src", dir / "src2", false));
  EXPECT_EQ(ReadFile(dir / "src2/a.txt"), "a");
}

// The dot belongs to the ending, so "xlnk" and "lnk" are not shortcuts, while a bare ".lnk" is.
TEST(IsShortcutFileTest, EndsWithLnkInAnyCase) {
  struct Case {
    const char* name;
    bool shortcut;
  } cases[] = {{"x.lnk", true}, {"X.LNK", true}, {"a/b.Lnk", true}, {".lnk", true},
               {"x.lnk.txt", false}, {"xlnk", false}, {"lnk", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsShortcutFile(c.name), c.shortcut) << c.name;
}

}  // namespace
}  // namespace vant
