/*
 * Exercises the look-up, reading, listing, journal and move-aside helpers on real entries in a
 * temporary folder. Failures the disk would not give on demand come from a TFaultyFileSystem,
 * handed to the code under test in place of the real one. Error texts are compared whole, as the
 * path, a colon and the reason, so a change of wording shows up here.
 */
#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Turns the error into its text so that one comparison covers both the throw and the message.
// Exceptions other than EFileError pass through and fail the calling test.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EFileError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FileIOTest, EntryKindsWithAndWithoutFollowingLinks) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  // The link's target is relative and is resolved from the folder that holds the link, not from
  // the working directory.
  ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    TEntryKind followed, itself;
  };
  const Case cases[] = {
      {"file", TEntryKind::File, TEntryKind::File},       {"folder", TEntryKind::Folder, TEntryKind::Folder},
      {"link", TEntryKind::File, TEntryKind::Link},       {"dangling", TEntryKind::None, TEntryKind::Link},
      {"fifo", TEntryKind::Other, TEntryKind::Other},     {"missing", TEntryKind::None, TEntryKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntryKindOf(dir / c.name), c.followed);
    EXPECT_EQ(EntryKindOf(dir / c.name, false), c.itself);
    // A dangling link counts as existing although following it finds nothing: the name is taken.
    // IsRegularFile, in contrast, judges what the link leads to.
    EXPECT_EQ(EntryExists(dir / c.name), c.itself != TEntryKind::None);
    EXPECT_EQ(IsRegularFile(dir / c.name), c.followed == TEntryKind::File);
  }
  // A look-up that fails is "nothing there".
  TFaultyFileSystem faulty;
  faulty.FailOn(TFsOp::Stat, 1, EIO);
  EXPECT_EQ(EntryKindOf(dir / "file", true, faulty), TEntryKind::None);
}

TEST(FileIOTest, OnlyRegularFilesAreReadAndOnlyUpToTheirCap) {
  TempDir dir;
  WriteFile(dir / "file", "0123456789");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  TFileStat st;
  {
    const TUniqueFd fd = OpenRegularFile(dir / "file", st);
    EXPECT_EQ(st.Size, 10);
    EXPECT_EQ(ReadAll(fd, dir / "file", 10), "0123456789");
  }
  {
    // A second open gives a descriptor that starts at byte 0 again; the first one has been read to
    // its end.
    const TUniqueFd fd = OpenRegularFile(dir / "file", st);
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9, with an error instead
    // of shortened content.
    EXPECT_EQ(ErrorOf([&] { ReadAll(fd, dir / "file", 9); }), dir / "file: file too large");
  }
  // Neither a FIFO (which would block) nor a folder is opened for reading.
  EXPECT_EQ(ErrorOf([&] { OpenRegularFile(dir / "fifo", st); }), dir / "fifo: not a regular file");
  EXPECT_EQ(ErrorOf([&] { OpenRegularFile(dir.Path(), st); }), dir.Path() + ": not a regular file");
  EXPECT_EQ(ErrorOf([&] { OpenRegularFile(dir / "missing", st); }), dir / "missing: No such file or directory");
}

TEST(FileIOTest, FolderListingIsSortedWithKinds) {
  TempDir dir;
  for (const char* name : {"b", "a", ".hidden", "C"}) WriteFile(dir / name, name);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(dir.Path())) {
    names.push_back(e.Name);
    // None is accepted as "kind not told", which leaves it to the caller to look the entry up. A
    // kind that is given must be right.
    if (e.Kind != TEntryKind::None) {
      EXPECT_EQ(e.Kind, e.Name == "sub" ? TEntryKind::Folder : TEntryKind::File);
    }
  }
  // The order is by byte value, not by language: "." comes before "C", and capitals come before
  // small letters.
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "C", "a", "b", "sub"}));
  // A folder that does not exist lists as empty and raises no error.
  EXPECT_TRUE(ListFolder(dir / "missing/").empty());
}

// The journal never ends inside a text: a write that stops half-way (a full disk) is cut
// off again, and the file can be cut back to an earlier size.
TEST(FileIOTest, JournalFileAppendsWholeTextsOrNone) {
  TempDir dir;
  const std::string path = dir / "journal";
  TFaultyFileSystem faulty;
  TJournalFile journal;
  journal.Create(path, faulty);
  // Create insists on a new file, so a journal already there is never taken over or emptied.
  EXPECT_EQ(ErrorOf([&] { TJournalFile().Create(path); }), path + ": File exists");
  // Locked while open: another process can tell it is still being written.
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // flock belongs to the open file, not to the process, so a second open in this same process is
  // refused just as another process would be.
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);

  journal.Append("first;");
  // The count starts when the fault is set: "first;" has been written already, and the next write
  // is the one that fails.
  faulty.FailOn(TFsOp::Write, 1, ENOSPC);
  EXPECT_EQ(ErrorOf([&] { journal.Append("second entry;"); }), path + ": No space left on device");
  // Only the 6 bytes of "first;" remain, so "third;" follows them directly with no piece of the
  // failed text between.
  EXPECT_EQ(journal.Size(), 6);
  journal.Append("third;");
  EXPECT_EQ(ReadFile(path), "first;third;");
  // Cutting back to 6 drops "third;", and the next append must land at the new end, not at the old
  // offset of 12.
  journal.TruncateTo(6);
  journal.Append("fourth;");
  journal.SyncAndClose();
  EXPECT_FALSE(journal.IsOpen());
  EXPECT_EQ(ReadFile(path), "first;fourth;");
  // The lock can be taken now, which shows that closing the journal released it.
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// The plain ".bak" is tried first, then numbers from 1. Earlier backups keep their content, and
// the original name is free afterwards.
TEST(FileIOTest, MoveAsideTakesTheFirstFreeBackupName) {
  TempDir dir;
  const std::string path = dir / "config.json";
  WriteFile(path, "broken one");
  EXPECT_EQ(MoveAside(path), path + ".bak");
  WriteFile(path, "broken two");
  EXPECT_EQ(MoveAside(path), path + ".bak1");
  EXPECT_EQ(ReadFile(path + ".bak"), "broken one");
  EXPECT_EQ(ReadFile(path + ".bak1"), "broken two");
  EXPECT_FALSE(EntryExists(path));
  EXPECT_EQ(ErrorOf([&] { MoveAside(path); }), path + ": No such file or directory");
}

}  // namespace
}  // namespace vant
