/*
 * Runs renames, moves, copies and their undo on real temporary folders and checks what is left on
 * disk after success and after failure. Two rules run through the tests: an existing entry is
 * never replaced, and a failed operation leaves the source as it was with no leftovers.
 * File-system calls pass through a TFileSystem, so TFaultyFileSystem can count them or make a
 * chosen one fail, and TCaseFoldingFs can imitate a disk that ignores case. Folder listings are
 * compared whole, which exposes stray temporary names.
 */
#include "platform/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/EngineServices.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Uses lstat, so a link is described itself and not its target. If the call fails, the test is
// marked as failed and a zeroed struct comes back.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Sets the access time along with the modification time; the copy test relies on both being equal.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void SetMTime(const std::string& path, time_t sec, long nsec) {
  const timespec times[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Names in a folder, sorted, hidden ones included: proves nothing was left behind.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  // A folder that cannot be opened lists as empty, so an empty result alone does not prove that
  // the folder exists.
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

constexpr TBatchMode kAllModes[] = {TBatchMode::Rename, TBatchMode::Move, TBatchMode::Copy};

// ---- never replace ----------------------------------------------------------------

TEST(FileOpsTest, ExistingFileTargetFailsInEveryModeAndBothStayUnchanged) {
  for (TBatchMode mode : kAllModes) {
    // Each mode gets its own folder, so what one mode leaves behind cannot affect the next.
    TempDir dir;
    WriteFile(dir / "src.txt", "source bytes");
    WriteFile(dir / "sub/dst.txt", "target bytes");
    EXPECT_FALSE(DoFileOperation(mode, dir / "src.txt", dir / "sub/dst.txt")) << BatchModeToStr(mode);
    EXPECT_EQ(ReadFile(dir / "src.txt"), "source bytes");
    EXPECT_EQ(ReadFile(dir / "sub/dst.txt"), "target bytes");
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"src.txt", "sub"}));
  }
}

TEST(FileOpsTest, ExistingEntriesOfEveryKindAreNeverReplaced) {
  // rename(2) would replace an empty folder with a folder, and any link with a file.
  struct Case {
    const char* what;
    bool sourceIsFolder;
    // The lambdas capture nothing and so convert to plain function pointers. An ASSERT that fails
    // inside one returns from that lambda only.
    void (*makeTarget)(const std::string&);
  } cases[] = {
      {"empty folder over empty folder", true, [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
      {"file over dangling link", false, [](const std::string& p) { ASSERT_EQ(::symlink("nowhere", p.c_str()), 0); }},
      {"file over empty folder", false, [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
      {"folder over file", true, [](const std::string& p) { WriteFile(p, "target bytes"); }},
  };
  for (const Case& c : cases) {
    for (TBatchMode mode : {TBatchMode::Rename, TBatchMode::Move}) {
      TempDir dir;
      std::string src = dir / "src";
      std::string dst = dir / "dst";
      if (c.sourceIsFolder) {
        ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
      } else {
        WriteFile(src, "source bytes");
      }
      c.makeTarget(dst);
      struct stat before = StatOf(dst);
      EXPECT_FALSE(DoFileOperation(mode, src, dst)) << c.what;
      struct stat after = StatOf(dst);
      // The inode number tells whether the target is still the same entry. An empty folder
      // replaced by another empty folder would look the same in a listing.
      EXPECT_EQ(before.st_ino, after.st_ino) << c.what;
      EXPECT_TRUE(Exists(src)) << c.what;
    }
  }
}

TEST(FileOpsTest, RenameCreatesMissingFolderChainAndMovesContent) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha");
  SetMTime(dir / "a.txt", 1'600'000'000, 123456789);
  // Neither "new" nor "new/sub" exists yet, so the move has to make both. Within one file system
  // the entry itself moves, and its time survives to the nanosecond.
  ASSERT_TRUE(DoFileOperation(TBatchMode::Move, dir / "a.txt", dir / "new/sub/b.txt"));
  EXPECT_FALSE(Exists(dir / "a.txt"));
  EXPECT_EQ(ReadFile(dir / "new/sub/b.txt"), "alpha");
  EXPECT_EQ(StatOf(dir / "new/sub/b.txt").st_mtim.tv_nsec, 123456789);
}

TEST(FileOpsTest, MissingSourceFailsWithoutCreatingTargetFolders) {
  TempDir dir;
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "ghost.txt", dir / "new/sub/b.txt"));
  EXPECT_FALSE(DoFileOperation(TBatchMode::Copy, dir / "ghost.txt", dir / "new/sub/b.txt"));
  // A missing source must be reported without leaving "new" or "new/sub" behind as a trace of the
  // attempt.
  EXPECT_TRUE(Listing(dir.Path()).empty());
}

TEST(FileOpsTest, SamePathSucceedsWithoutAnyCall) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha");
  TFaultyFileSystem fs;
  EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "a.txt", fs));
  // Equal paths succeed before anything is looked up, so even a source that does not exist is no
  // error here. The zero call count below proves it.
  EXPECT_TRUE(DoFileOperation(TBatchMode::Move, dir / "missing", dir / "missing", fs));
  EXPECT_EQ(fs.TotalCalls(), 0);
  EXPECT_EQ(ReadFile(dir / "a.txt"), "alpha");
}

TEST(FileOpsTest, ChainOfRenamesSucceedsOnlyWhenTheNextNameWasVacatedFirst) {
  TempDir dir;
  WriteFile(dir / "a", "A");
  WriteFile(dir / "b", "B");
  // a -> b first: b is still there.
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "b"));
  // b -> c, then a -> b.
  EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "b", dir / "c"));
  // Now "b" is free, because its file went to "c" in the step before. A batch must therefore run
  // such a chain from its far end.
  EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "b"));
  EXPECT_EQ(ReadFile(dir / "b"), "A");
  EXPECT_EQ(ReadFile(dir / "c"), "B");
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"b", "c"}));
}

TEST(FileOpsTest, FolderRenameMovesItsContent) {
  TempDir dir;
  WriteFile(dir / "old/inner/x.txt", "x");
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "old", dir / "deeper/new"));
  EXPECT_EQ(ReadFile(dir / "deeper/new/inner/x.txt"), "x");
  EXPECT_FALSE(Exists(dir / "old"));
  // Folder paths may carry their trailing "/".
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "deeper/new/", dir / "other/chain/final/"));
  EXPECT_EQ(ReadFile(dir / "other/chain/final/inner/x.txt"), "x");
  // Puts the tree back at "deeper/new", where the next step tries to move it into its own "inner"
  // folder.
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "other/chain/final/", dir / "deeper/new"));
  // Into itself: refused, nothing left behind.
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "deeper/new", dir / "deeper/new/inner/y"));
  EXPECT_EQ(Listing(dir / "deeper/new/inner"), (std::vector<std::string>{"x.txt"}));
}

// ---- case-only renames --------------------------------------------------------------

// Emulates a case-insensitive, case-preserving file system over the real one: the
// last component of a path finds an existing entry that differs only in ASCII case.
class TCaseFoldingFs : public TFileSystem {
 public:
  // Holds only a reference, so the wrapped file system must outlive this object. Paths that name
  // existing entries go through Resolve; calls that take a descriptor are passed on unchanged.
  explicit TCaseFoldingFs(TFileSystem& inner) : inner_(inner) {}

  int Stat(const std::string& path, TFileStat& out, bool follow) override {
    return inner_.Stat(Resolve(path), out, follow);
  }
  // Any entry that matches the target without regard to case counts as taken, even the source
  // itself. Renaming photo.jpg to Photo.JPG directly thus gives EEXIST, which the caller has to
  // get round. That answer comes from here, so the wrapped file system sees a Stat and no rename.
  // When the target is free, "to" goes on as written, to keep its new case.
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    TFileStat st;
    if (inner_.Stat(Resolve(to), st, false) == 0) return EEXIST;
    return inner_.RenameNoReplace(Resolve(from), to);
  }
  int RenameReplace(const std::string& from, const std::string& to) override {
    return inner_.RenameReplace(Resolve(from), Resolve(to));
  }
  int Link(const std::string& from, const std::string& to) override { return inner_.Link(Resolve(from), to); }
  int Unlink(const std::string& path) override { return inner_.Unlink(Resolve(path)); }
  // The path is not resolved here or in CreateNew: a new entry takes the spelling it was given.
  int MakeDir(const std::string& path) override { return inner_.MakeDir(path); }
  int RemoveDir(const std::string& path) override { return inner_.RemoveDir(Resolve(path)); }
  int OpenRead(const std::string& path, int& fd, TFileStat& st) override { return inner_.OpenRead(Resolve(path), fd, st); }
  int CreateNew(const std::string& path, mode_t mode, int& fd) override { return inner_.CreateNew(path, mode, fd); }
  int CopyData(int in, int out, std::int64_t size) override { return inner_.CopyData(in, out, size); }
  int Sync(int fd) override { return inner_.Sync(fd); }
  int SetModeAndTimes(int fd, const TFileStat& from) override { return inner_.SetModeAndTimes(fd, from); }
  int Close(int fd) override { return inner_.Close(fd); }
  int Open(const std::string& path, int flags, mode_t mode, int& fd) override {
    return inner_.Open(Resolve(path), flags, mode, fd);
  }
  int Read(int fd, void* buf, std::size_t size, std::size_t& done) override { return inner_.Read(fd, buf, size, done); }
  int Write(int fd, const void* buf, std::size_t size, std::size_t& done) override {
    return inner_.Write(fd, buf, size, done);
  }
  int Truncate(int fd, std::int64_t size) override { return inner_.Truncate(fd, size); }
  int Lock(int fd, bool wait) override { return inner_.Lock(fd, wait); }
  int ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) override {
    return inner_.ListFolder(folder, out);
  }

 private:
  static std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, which bytes above 127 are where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // Replaces the last component with the spelling found on disk: for "/t/Photo.JPG" with photo.jpg
  // in the folder the result is "/t/photo.jpg". Parent folders keep their given case. A path with
  // no match, or one that ends in "/" and so has an empty last name, comes back unchanged.
  static std::string Resolve(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = path.substr(0, slash + 1);
    std::string name = Lower(path.substr(slash + 1));
    // Listing reads the real disk directly, so these look-ups neither count as calls of the
    // wrapped file system nor meet its faults.
    for (const std::string& entry : Listing(folder)) {
      if (Lower(entry) == name) return folder + entry;
    }
    return path;
  }
  TFileSystem& inner_;
};

TEST(FileOpsTest, CaseOnlyRenameOnCaseFoldingFileSystemGoesThroughATemporaryName) {
  TempDir dir;
  WriteFile(dir / "photo.jpg", "pixels");
  TFaultyFileSystem counting;
  TCaseFoldingFs fs(counting);
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "photo.jpg", dir / "Photo.JPG", fs));
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"Photo.JPG"}));
  EXPECT_EQ(ReadFile(dir / "Photo.JPG"), "pixels");
  // One rename goes to the temporary name and one from there to Photo.JPG. The refused direct
  // attempt is not among them, as TCaseFoldingFs answers it without passing it on.
  EXPECT_EQ(counting.Calls(TFsOp::RenameNoReplace), 2);
}

TEST(FileOpsTest, CaseOnlyRenameIsRolledBackWhenTheSecondStepFails) {
  TempDir dir;
  WriteFile(dir / "photo.jpg", "pixels");
  TFaultyFileSystem faulty;
  TCaseFoldingFs fs(faulty);
  // Step one (to the temporary name) is the first real rename; step two fails.
  faulty.FailOn(TFsOp::RenameNoReplace, 2, EIO);
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "photo.jpg", dir / "Photo.JPG", fs));
  // The fault strikes once, so the rename that puts the file back succeeds. The listing must show
  // the old spelling and no temporary name.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"photo.jpg"}));
  EXPECT_EQ(ReadFile(dir / "photo.jpg"), "pixels");
}

TEST(FileOpsTest, HardLinkTargetIsAnotherEntryAndIsKept) {
  // Two names of one file look like a case-only change by inode; the second step
  // then meets the other name and everything is put back.
  TempDir dir;
  WriteFile(dir / "a", "shared");
  ASSERT_EQ(::link((dir / "a").c_str(), (dir / "b").c_str()), 0);
  // Plain rename(2) does nothing and reports success when both names belong to one file, so a
  // caller would believe "a" was gone. Here the result has to be a failure.
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "b"));
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(StatOf(dir / "a").st_nlink, 2u);
}

// ---- file systems without RENAME_NOREPLACE -----------------------------------------

TEST(FileOpsTest, FallbacksWithoutNoReplaceFlagStillNeverReplace) {
  // Without the no-replace flag there are two ways left: link the new name and unlink the old one,
  // or, where links are refused as well, reserve the name with a placeholder. Both must still
  // refuse a taken name.
  struct Case {
    const char* what;
    bool linkWorks;
  } cases[] = {{"link and unlink", true}, {"placeholder", false}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "a", "A");
    WriteFile(dir / "taken", "T");
    WriteFile(dir / "folder/x", "X");
    ASSERT_EQ(::mkdir((dir / "empty").c_str(), 0755), 0);
    TFaultyFileSystem fs;
    // The last argument makes the fault permanent, as on a file system that does not know the
    // flag: every later call fails too, not just the first.
    fs.FailOn(TFsOp::RenameNoReplace, 1, EINVAL, true);
    if (!c.linkWorks) fs.FailOn(TFsOp::Link, 1, EPERM, true);

    EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "taken", fs)) << c.what;
    // Folders cannot be hard-linked, so this case cannot use the link route even when links work
    // for files.
    EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "folder", dir / "empty", fs)) << c.what;
    EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "sub/b", fs)) << c.what;
    EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "folder", dir / "moved", fs)) << c.what;

    EXPECT_EQ(ReadFile(dir / "taken"), "T");
    EXPECT_EQ(ReadFile(dir / "sub/b"), "A");
    EXPECT_EQ(ReadFile(dir / "moved/x"), "X");
    // The exact listing also proves that no placeholder stays behind after the refused and the
    // completed renames.
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"empty", "moved", "sub", "taken"})) << c.what;
    EXPECT_TRUE(Listing(dir / "empty").empty());
  }
}

TEST(FileOpsTest, LinkFallbackRemovesNewNameWhenOldCannotBeUnlinked) {
  TempDir dir;
  WriteFile(dir / "a", "A");
  TFaultyFileSystem fs;
  fs.FailOn(TFsOp::RenameNoReplace, 1, ENOSYS, true);
  // The first unlink, of the old name, fails after "b" has been linked. The fault is used up by
  // then, so "b" can be unlinked again.
  fs.FailOn(TFsOp::Unlink, 1, EACCES);
  EXPECT_FALSE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "b", fs));
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a"}));
  // A link count of 1 shows that no second name for the file survives anywhere, not even outside
  // the listed folder.
  EXPECT_EQ(StatOf(dir / "a").st_nlink, 1u);
}

// ---- other file systems ------------------------------------------------------------

class ShmDir {
 public:
  // The path stays empty if /dev/shm is missing or no folder can be made there. Callers must check
  // Path() before use, and the destructor then has nothing to remove.
  ShmDir() {
    struct stat shm {};
    if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode)) return;
    // An array and not a pointer to the literal, since mkdtemp writes the chosen name over the X
    // characters.
    char tmpl[] = "/dev/shm/vant-test-XXXXXX";
    if (::mkdtemp(tmpl)) path_ = std::string(tmpl) + "/";
  }
  ~ShmDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Compares device numbers, because a rename cannot cross from one device to another. If either
// path cannot be examined the answer is false, and the test is skipped.
bool OnDifferentDevices(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev != sb.st_dev;
}

TEST(FileOpsTest, FileMovedToAnotherFileSystemKeepsContentModeAndTimes) {
  TempDir dir;
  ShmDir shm;
  if (shm.Path().empty() || !OnDifferentDevices(dir.Path(), shm.Path())) GTEST_SKIP() << "no second file system";
  // The length is given because the text begins with a zero byte, where a plain C string would
  // end. The 10 bytes are the nine written ones and the literal's closing zero.
  WriteFile(dir / "a.bin", std::string("\0\1binary\377", 10));
  ASSERT_EQ(::chmod((dir / "a.bin").c_str(), 0640), 0);
  // An old time with odd nanoseconds shows whether the copy took the stamp over in full; a freshly
  // written file would carry the current time.
  SetMTime(dir / "a.bin", 1'500'000'000, 987654321);

  ASSERT_TRUE(DoFileOperation(TBatchMode::Move, dir / "a.bin", shm.Path() + "in/b.bin"));
  EXPECT_FALSE(Exists(dir / "a.bin"));
  EXPECT_EQ(ReadFile(shm.Path() + "in/b.bin"), std::string("\0\1binary\377", 10));
  struct stat st = StatOf(shm.Path() + "in/b.bin");
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);

  // And back, as undo does; a folder cannot cross.
  ASSERT_TRUE(UndoFileOperation(TBatchMode::Move, shm.Path() + "in/b.bin", dir / "a.bin"));
  EXPECT_EQ(ReadFile(dir / "a.bin"), std::string("\0\1binary\377", 10));
  WriteFile(dir / "folder/x", "X");
  // Only files are carried across by copying. The folder must stay complete at its old place, with
  // nothing begun at the new one.
  EXPECT_FALSE(DoFileOperation(TBatchMode::Move, dir / "folder", shm.Path() + "folder"));
  EXPECT_EQ(ReadFile(dir / "folder/x"), "X");
  EXPECT_FALSE(Exists(shm.Path() + "folder"));
}

TEST(FileOpsTest, CrossFileSystemMoveFailuresLeaveOnlyTheSource) {
  // The n-th call of each step fails in turn; the source must survive every one.
  struct Case {
    TFsOp op;
    int nth;
  } cases[] = {{TFsOp::CreateNew, 1}, {TFsOp::CopyData, 1}, {TFsOp::SetModeAndTimes, 1},
               {TFsOp::Sync, 1},      {TFsOp::Close, 1},    {TFsOp::Unlink, 1}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.txt", "alpha content");
    TFaultyFileSystem fs;
    // EXDEV is what the system reports for a rename between file systems. It strikes once, so the
    // move turns to copying while later renames work, and one disk is enough for this test.
    fs.FailOn(TFsOp::RenameNoReplace, 1, EXDEV);
    // Each case breaks a different step of the copying move. With Unlink the step that fails is
    // the removal of the source, so the new file has to go again, or the content would exist twice
    // after a reported failure.
    fs.FailOn(c.op, c.nth, EIO);
    EXPECT_FALSE(DoFileOperation(TBatchMode::Move, dir / "a.txt", dir / "b.txt", fs)) << int(c.op);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.txt"})) << int(c.op);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "alpha content");
  }
}

// A file written to while it is copied to another file system keeps its source: removing
// it would lose what was written after the copy began.
TEST(FileOpsTest, MoveToAnotherFileSystemKeepsASourceWrittenDuringTheCopy) {
  class TGrowingSource : public TFaultyFileSystem {
   public:
    explicit TGrowingSource(std::string source) : source_(std::move(source)) {}
    // The append comes after the real copy, so the target holds "first lines" (11 bytes) while the
    // source has grown to 20. Only a second look at the source before its removal can notice that.
    int CopyData(int in, int out, std::int64_t size) override {
      int err = TFaultyFileSystem::CopyData(in, out, size);
      int fd = ::open(source_.c_str(), O_WRONLY | O_APPEND);
      if (fd >= 0) {
        // A short or failed write becomes an error of the copy itself, so a disk problem in the
        // test's own set-up is not passed over in silence.
        if (::write(fd, " and more", 9) != 9) err = EIO;
        ::close(fd);
      }
      return err;
    }

   private:
    std::string source_;
  };
  TempDir dir;
  WriteFile(dir / "log.txt", "first lines");
  TGrowingSource fs(dir / "log.txt");
  fs.FailOn(TFsOp::RenameNoReplace, 1, EXDEV);
  EXPECT_FALSE(DoFileOperation(TBatchMode::Move, dir / "log.txt", dir / "moved/log.txt", fs));
  EXPECT_EQ(ReadFile(dir / "log.txt"), "first lines and more");
  EXPECT_FALSE(Exists(dir / "moved/log.txt"));
}

// ---- every single fault -------------------------------------------------------------

// Regular files under `folder`, relative, hidden ones included.
std::vector<std::string> FilesUnder(const std::string& folder) {
  // The folder has to end in "/", because its length is cut from each path to get the relative
  // name. Folders are left out, so an empty folder left behind does not show up in this list.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_directory()) files.push_back(e.path().string().substr(folder.size()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FileOpsTest, AnySingleFailingCallLeavesEitherTheOldOrTheNewStateAndNoLeftovers) {
  // Each scenario leads to a different route through the operation. "prepare" sets the faults that
  // force that route; the fault under test is added on top of them.
  struct Scenario {
    const char* what;
    TBatchMode mode;
    const char* from;
    const char* to;
    void (*prepare)(TFaultyFileSystem&);
    bool caseFolding;
  } scenarios[] = {
      {"rename into new folders", TBatchMode::Rename, "a.txt", "new/sub/b.txt", [](TFaultyFileSystem&) {}, false},
      {"move to another file system", TBatchMode::Move, "a.txt", "new/b.txt",
       [](TFaultyFileSystem& fs) { fs.FailOn(TFsOp::RenameNoReplace, 1, EXDEV); }, false},
      {"no flag, link", TBatchMode::Rename, "a.txt", "b.txt",
       [](TFaultyFileSystem& fs) { fs.FailOn(TFsOp::RenameNoReplace, 1, EINVAL, true); }, false},
      {"no flag, no link", TBatchMode::Rename, "a.txt", "b.txt",
       [](TFaultyFileSystem& fs) {
         fs.FailOn(TFsOp::RenameNoReplace, 1, EINVAL, true);
         fs.FailOn(TFsOp::Link, 1, EPERM, true);
       },
       false},
      {"case only", TBatchMode::Rename, "a.txt", "A.TXT", [](TFaultyFileSystem&) {}, true},
      {"copy", TBatchMode::Copy, "a.txt", "out/b.txt", [](TFaultyFileSystem&) {}, false},
  };
  for (const Scenario& sc : scenarios) {
    // One complete run in a fresh folder. With failAt 0 no extra fault is set; otherwise the call
    // with that number, counted over all kinds of calls, fails with EIO.
    auto run = [&](int failAt, int* totalCalls) {
      TempDir dir;
      WriteFile(dir / sc.from, "payload");
      TFaultyFileSystem faulty;
      TCaseFoldingFs folding(faulty);
      // Both choices end in the same "faulty" object, so call numbers and totals mean the same
      // with and without case folding.
      TFileSystem& fs = sc.caseFolding ? static_cast<TFileSystem&>(folding) : faulty;
      sc.prepare(faulty);
      if (failAt > 0) faulty.FailOnCall(failAt, EIO);
      const bool ok = static_cast<bool>(DoFileOperation(sc.mode, dir / sc.from, dir / sc.to, fs));
      if (totalCalls) *totalCalls = faulty.TotalCalls();
      std::vector<std::string> before{sc.from};
      std::vector<std::string> after{sc.to};
      // A copy keeps its source, so the new state has two files, sorted below because FilesUnder
      // returns its names in order.
      if (sc.mode == TBatchMode::Copy) after = {sc.to, sc.from};
      std::sort(after.begin(), after.end());
      // A failed call need not fail the operation, since another route may still reach the goal.
      // What is required is that the reported result matches the disk: the new state after
      // success, the old one after failure.
      EXPECT_EQ(FilesUnder(dir.Path()), ok ? after : before) << sc.what << ", call " << failAt;
      // Names alone would not reveal a half-written file under the right name, so the content is
      // checked too.
      for (const std::string& f : FilesUnder(dir.Path())) EXPECT_EQ(ReadFile(dir / f), "payload") << sc.what;
      return ok;
    };
    int total = 0;
    // The run without an extra fault must succeed and supplies the number of calls. The loop then
    // fails call 1, call 2 and so on up to that total, each in a run of its own.
    ASSERT_TRUE(run(0, &total)) << sc.what;
    for (int n = 1; n <= total; ++n) run(n, nullptr);
  }
}

// ---- copy --------------------------------------------------------------------------

TEST(FileOpsTest, CopyKeepsContentModeAndTimesAndLeavesSource) {
  TempDir dir;
  WriteFile(dir / "a.txt", "copy me");
  // Mode 0604 is unlike what a new file normally gets, so a copy that did not take over the mode
  // would be noticed.
  ASSERT_EQ(::chmod((dir / "a.txt").c_str(), 0604), 0);
  SetMTime(dir / "a.txt", 1'400'000'000, 5000);
  ASSERT_TRUE(DoFileOperation(TBatchMode::Copy, dir / "a.txt", dir / "out/deep/a.txt"));
  // Times first: reading the copy may move its access time.
  struct stat st = StatOf(dir / "out/deep/a.txt");
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'400'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 5000);
  // SetMTime gave the source the same access and modification time, so the copy's access time is
  // expected to be that value as well.
  EXPECT_EQ(st.st_atim.tv_sec, 1'400'000'000);
  EXPECT_EQ(ReadFile(dir / "a.txt"), "copy me");
  EXPECT_EQ(ReadFile(dir / "out/deep/a.txt"), "copy me");
}

TEST(FileOpsTest, CopyRefusesFoldersAndSpecialFiles) {
  TempDir dir;
  WriteFile(dir / "folder/x", "X");
  // Opening a FIFO that has no writer could wait for ever, so the copy has to recognise the kind
  // of entry instead of simply reading it.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  EXPECT_FALSE(DoFileOperation(TBatchMode::Copy, dir / "folder", dir / "folder2"));
  EXPECT_FALSE(DoFileOperation(TBatchMode::Copy, dir / "pipe", dir / "pipe2"));  // must not block
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "pipe"}));
}

TEST(FileOpsTest, FailedCopyLeavesNoPartialTarget) {
  // Close is among the steps because a file system may report a failed write only then. Ignoring
  // it could present a damaged copy as a good one.
  for (TFsOp op : {TFsOp::CopyData, TFsOp::SetModeAndTimes, TFsOp::Close}) {
    TempDir dir;
    WriteFile(dir / "a.txt", std::string(100000, 'z'));
    TFaultyFileSystem fs;
    fs.FailOn(op, 1, ENOSPC);  // the target's close comes before the source's
    EXPECT_FALSE(DoFileOperation(TBatchMode::Copy, dir / "a.txt", dir / "b.txt", fs)) << int(op);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.txt"})) << int(op);
  }
}

// A copy is written under its hidden partial name and takes the final name only when
// complete; an entry already under the partial name is never written into or removed.
TEST(FileOpsTest, CopyGoesThroughItsPartialNameAndNeverTakesAnotherOne) {
  TempDir dir;
  WriteFile(dir / "a.txt", "data");
  EXPECT_EQ(PartialCopyName(dir / "out/b.txt"), dir / "out/.b.txt.vant-part");
  // With the leading dot and the 10 characters of ".vant-part", 250 would become 261, over the
  // usual limit of 255 bytes for a name. Such names need a shortened form.
  const std::string longName(250, 'n');
  const std::string hashed = PartialCopyName(dir / longName);
  EXPECT_EQ(ExtractFilePath(hashed), dir.Path());
  EXPECT_EQ(ExtractFileName(hashed).front(), '.');
  EXPECT_LE(ExtractFileName(hashed).size(), 255u);
  // The same target must give the same partial name each time, while two long names that differ
  // only in their last character must not share one.
  EXPECT_EQ(PartialCopyName(dir / longName), hashed);
  EXPECT_NE(PartialCopyName(dir / (longName + "2")), hashed);

  WriteFile(PartialCopyName(dir / "b.txt"), "someone's");
  for (TBatchMode mode : {TBatchMode::Copy, TBatchMode::Move}) {
    const TFileResult result = DoFileOperation(mode, dir / "a.txt", dir / "b.txt");
    // The copy needs the occupied partial name and fails with EEXIST. The move is a plain rename
    // within one file system and does not need it. Copy has to come first in the loop, because the
    // move takes a.txt away.
    EXPECT_EQ(result.Err, mode == TBatchMode::Copy ? EEXIST : 0) << int(mode);
  }
  EXPECT_EQ(ReadFile(PartialCopyName(dir / "b.txt")), "someone's");
}

// A move or copy into folders it had to create, that then fails, takes those folders
// back; a folder that was there before, or that is no longer empty, stays.
TEST(FileOpsTest, FailedOperationRemovesTheFoldersItCreated) {
  struct Case {
    TBatchMode mode;
    TFsOp op;
    int nth;  // the move's first rename finds no folder; the second, after it, fails
  };
  // The move tries its rename before it makes folders, so its second rename is the first one that
  // can meet the finished chain. The copy fails later, while data is being written.
  for (const Case& c : {Case{TBatchMode::Move, TFsOp::RenameNoReplace, 2}, Case{TBatchMode::Copy, TFsOp::CopyData, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TempDir dir;
    WriteFile(dir / "a.txt", "alpha");
    ASSERT_EQ(::mkdir((dir / "there").c_str(), 0755), 0);
    TFaultyFileSystem fs;
    fs.FailOn(c.op, c.nth, EACCES);
    EXPECT_FALSE(DoFileOperation(c.mode, dir / "a.txt", dir / "there/new/deeper/b.txt", fs));
    // Exactly "there/new" and "there/new/deeper" are made. Together with the listings below, this
    // proves that the folders existed for a while and were taken back, deepest first, as rmdir
    // needs them empty.
    EXPECT_EQ(fs.Calls(TFsOp::MakeDir), 2);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.txt", "there"}));
    EXPECT_EQ(Listing(dir / "there/"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dir / "a.txt"), "alpha");
  }
}

// ---- undo --------------------------------------------------------------------------

TEST(FileOpsTest, UndoRenameMovesBackAndRecreatesTheOriginalFolder) {
  TempDir dir;
  WriteFile(dir / "old/a.txt", "alpha");
  ASSERT_TRUE(DoFileOperation(TBatchMode::Move, dir / "old/a.txt", dir / "new/b.txt"));
  // The original folder disappears between the run and its undo, as when a user tidies up, so undo
  // has to make it again.
  ASSERT_EQ(::rmdir((dir / "old").c_str()), 0);
  // Undo takes the present path first and the original second, the reverse of the call it takes
  // back.
  ASSERT_TRUE(UndoFileOperation(TBatchMode::Move, dir / "new/b.txt", dir / "old/a.txt"));
  EXPECT_EQ(ReadFile(dir / "old/a.txt"), "alpha");
  EXPECT_FALSE(Exists(dir / "new/b.txt"));
}

TEST(FileOpsTest, UndoRenameFailsWhenTheOriginalNameIsTakenAgain) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha");
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "b.txt"));
  WriteFile(dir / "a.txt", "newcomer");
  // The rule against replacing holds for undo too: the newcomer keeps the name, and the renamed
  // file stays where it is.
  EXPECT_FALSE(UndoFileOperation(TBatchMode::Rename, dir / "b.txt", dir / "a.txt"));
  EXPECT_EQ(ReadFile(dir / "a.txt"), "newcomer");
  EXPECT_EQ(ReadFile(dir / "b.txt"), "alpha");
}

// Undoing a copy means deleting a file, so the copy must first be shown to match an original that
// still exists. In doubt it is kept.
TEST(FileOpsTest, UndoCopyDeletesOnlyAnUnchangedCopyOfAnExistingOriginal) {
  struct Case {
    const char* what;
    void (*change)(const TempDir&);
    bool deleted;
  } cases[] = {
      {"unchanged", [](const TempDir&) {}, true},
      {"original deleted", [](const TempDir& d) { ::unlink((d / "orig.txt").c_str()); }, false},
      {"copy edited, same size",
       [](const TempDir& d) {
         // "ORIGINAL" has the same 8 bytes in length as "original", so a check of the size alone
         // would take the edited file for the copy.
         WriteFile(d / "copy.txt", "ORIGINAL");
         SetMTime(d / "copy.txt", 1'700'000'000, 0);
       },
       false},
      // A copy run that changed dates stamps them onto the copy: the content proves it
      // is still our copy.
      {"only the copy's time changed",
       [](const TempDir& d) { SetMTime(d / "copy.txt", 1'700'000'000, 0); },
       true},
      {"copy edited, old time restored", [](const TempDir& d) {
         // Here the time equals the original's again but the content is longer: a matching time
         // does not prove that a copy is unchanged.
         WriteFile(d / "copy.txt", "original plus");
         SetMTime(d / "copy.txt", 1'300'000'000, 0);
       }, false},
      {"copy replaced by a folder",
       [](const TempDir& d) {
         ::unlink((d / "copy.txt").c_str());
         ::mkdir((d / "copy.txt").c_str(), 0755);
       },
       false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "orig.txt", "original");
    // The copy takes over this old time, which gives the cases a known stamp to change or to
    // restore.
    SetMTime(dir / "orig.txt", 1'300'000'000, 0);
    ASSERT_TRUE(DoFileOperation(TBatchMode::Copy, dir / "orig.txt", dir / "copy.txt"));
    c.change(dir);
    EXPECT_EQ(static_cast<bool>(UndoFileOperation(TBatchMode::Copy, dir / "copy.txt", dir / "orig.txt")), c.deleted) << c.what;
    EXPECT_EQ(Exists(dir / "copy.txt"), !c.deleted) << c.what;
  }
}

TEST(FileOpsTest, UndoCopyNeverDeletesTheOriginalItself) {
  TempDir dir;
  WriteFile(dir / "orig.txt", "original");
  ASSERT_EQ(::link((dir / "orig.txt").c_str(), (dir / "alias.txt").c_str()), 0);
  EXPECT_FALSE(UndoFileOperation(TBatchMode::Copy, dir / "orig.txt", dir / "orig.txt"));
  // The alias is a hard link, so content, size and time all match the original. Only the identity
  // of the file shows that it is no copy.
  EXPECT_FALSE(UndoFileOperation(TBatchMode::Copy, dir / "alias.txt", dir / "orig.txt"));
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"alias.txt", "orig.txt"}));
}

// ---- foreseeing --------------------------------------------------------------------

// A test run asks what an operation will find on its way into its target folder, without
// changing anything: the operation's own reason, naming the entry concerned, or the
// folders it will make.
TEST(FileOpsTest, ForeseeTargetFolderGivesTheOperationsReasonBeforehand) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "plain", "not a folder");
  WriteFile(dir / "there/x.txt", "x");
  TFaultyFileSystem denying;  // no folder may be written
  // Sticky, so the answer stays the same for every folder asked about. The fault stands in for
  // missing rights, which root would not notice on a real folder.
  denying.FailOn(TFsOp::Access, 1, EACCES, /*sticky=*/true);
  struct Case {
    const char* what;
    std::string folder;
    TFileSystem* fs;
    int err;
    std::string reason;
    std::vector<std::string> missing;
  } cases[] = {
      {"existing folder", dir / "there/", &PosixFileSystem(), 0, "", {}},
      {"new folders", dir / "new/sub", &PosixFileSystem(), 0, "", {dir / "new", dir / "new/sub"}},
      {"a file in the way", dir / "plain/sub/", &PosixFileSystem(), ENOTDIR, dir / "plain" + ": Not a directory", {}},
      {"the folder is a file", dir / "plain/", &PosixFileSystem(), ENOTDIR, dir / "plain" + ": Not a directory", {}},
      {"folder not written", dir / "there/", &denying, EACCES, dir / "there/" + ": Permission denied", {}},
      {"new folder not made", dir / "new/sub/", &denying, EACCES, dir / "new/" + ": Permission denied", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with an old entry to prove that the list is replaced and not added to, also when the
    // forecast is a failure.
    std::vector<std::string> missing = {"stale"};
    const TFileResult foreseen = ForeseeTargetFolder(c.folder, missing, *c.fs);
    EXPECT_EQ(foreseen.Err, c.err);
    EXPECT_EQ(foreseen.Reason(), c.reason);
    // Missing folders are listed from the outside in, the order in which they have to be made, and
    // without a trailing slash. When an error is foreseen the list is empty.
    EXPECT_EQ(missing, c.missing);
    // The operation itself fails for that reason (the real disk refuses only files here).
    if (c.fs == &PosixFileSystem() && c.err != 0) {
      // Ties the forecast to reality: a real copy into the same folder must fail with the same
      // error number. The slash is added because the cases give their folders with and without
      // one.
      EXPECT_EQ(DoFileOperation(TBatchMode::Copy, dir / "a.txt", IncludeTrailingSlash(c.folder) + "a.txt").Err, c.err);
    }
  }
  // Neither the forecasts nor the refused copies may have made "new", and the entries of the
  // set-up are still the only ones.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.txt", "plain", "there"}));
}

// ---- modes -------------------------------------------------------------------------

// ---- failure reasons ------------------------------------------------------------------

TEST(FileOpsTest, FailuresCarryTheSystemsReasonAndAnyOtherPathTheyConcern) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "b.txt", "b");
  WriteFile(dir / "plain", "not a folder");
  TFaultyFileSystem denying;
  denying.FailOn(TFsOp::RenameNoReplace, 1, EACCES);
  TFaultyFileSystem noFolders;
  noFolders.FailOn(TFsOp::MakeDir, 1, EROFS);
  // The operations run while this table is being built, from top to bottom, and all share one
  // folder. Each must fail and change nothing, or the cases after it would start from another
  // state. A reason names a path only where the trouble lies with another entry than the two
  // given, such as a folder that could not be made.
  struct Case {
    const char* what;
    TFileResult result;
    int err;
    std::string reason;
  } cases[] = {
      {"target taken", DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "b.txt"), EEXIST, "File exists"},
      {"source gone", DoFileOperation(TBatchMode::Move, dir / "gone.txt", dir / "x.txt"), ENOENT,
       "No such file or directory"},
      {"denied", DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "c.txt", denying), EACCES,
       "Permission denied"},
      {"folder not created", DoFileOperation(TBatchMode::Copy, dir / "a.txt", dir / "new/c.txt", noFolders), EROFS,
       dir / "new/" + ": Read-only file system"},
      {"file in the way", DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "plain/c.txt"), ENOTDIR,
       "Not a directory"},
      {"undo of a missing copy", UndoFileOperation(TBatchMode::Copy, dir / "gone.txt", dir / "a.txt"), ENOENT,
       "No such file or directory"},
      // Undo keeps a copy the user edited; "Invalid argument" said nothing of that.
      {"undo of an edited copy", UndoFileOperation(TBatchMode::Copy, dir / "plain", dir / "a.txt"), EINVAL,
       "The copy was changed since the run and is kept"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result) << c.what;
    EXPECT_EQ(c.result.Err, c.err) << c.what;
    EXPECT_EQ(c.result.Reason(), c.reason) << c.what;
  }
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt", "plain"}));
  // Every case above left a.txt and the name c.txt alone, so this rename can succeed; its reason
  // is then empty.
  const TFileResult done = DoFileOperation(TBatchMode::Rename, dir / "a.txt", dir / "c.txt");
  EXPECT_TRUE(done);
  EXPECT_EQ(done.Reason(), "");
}

TEST(FileOpsTest, BatchModeTexts) {
  struct Case {
    std::string_view text;
    TBatchMode mode;
  } cases[] = {{"rename", TBatchMode::Rename}, {"MOVE", TBatchMode::Move}, {"Copy", TBatchMode::Copy}};
  for (const Case& c : cases) EXPECT_EQ(StrToBatchMode(c.text), c.mode) << c.text;
  EXPECT_EQ(BatchModeToStr(TBatchMode::Rename), "Rename");
  EXPECT_EQ(BatchModeToStr(TBatchMode::Move), "Move");
  EXPECT_EQ(BatchModeToStr(TBatchMode::Copy), "Copy");
  // The whole text has to match apart from its case. A leading blank, an extra letter or an empty
  // text raises an error that quotes the input, and no mode is assumed by default.
  for (std::string_view bad : {"moves", "", " move", "kopy"}) {
    try {
      StrToBatchMode(bad);
      ADD_FAILURE() << bad;
    } catch (const EVantError& e) {
      EXPECT_EQ(std::string(e.what()), "Batch mode not recognized (" + std::string(bad) + ")");
    }
  }
}

TEST(FileOpsTest, BatchModeCaptionsTranslateThroughTheirIdentifiers) {
  // Checked before any services are installed, so this is the built-in English text.
  EXPECT_EQ(BatchModeCaption(TBatchMode::Move), "Move");
  struct TGerman : TEngineServices {
    std::string Translate(std::string_view id, std::string_view) const override {
      // Any other identifier gives "?", so the check below passes only if the caption asks for
      // exactly this one.
      return id == "txtbatchmodecopy" ? std::string("Kopieren") : std::string("?");
    }
  } german;
  // Declared after "german" and so destroyed before it: the services are no longer in use when the
  // object goes away.
  TEngineServicesScope use(german);
  EXPECT_EQ(BatchModeCaption(TBatchMode::Copy), "Kopieren");
}

TEST(FileOpsTest, UnknownModeRaisesEverywhere) {
  TempDir dir;
  WriteFile(dir / "a", "A");
  // A number outside the named modes, as a damaged setting might produce. Every function has to
  // reject it and not fall through to one of the real operations.
  auto bad = static_cast<TBatchMode>(7);
  const std::string message = "Unknown batch mode (7)";
  // Takes any callable, so one check of the message serves functions with different parameters and
  // results.
  auto expectMessage = [&](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EVantError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  };
  expectMessage([&] { DoFileOperation(bad, dir / "a", dir / "b"); });
  expectMessage([&] { UndoFileOperation(bad, dir / "a", dir / "b"); });
  expectMessage([&] { BatchModeToStr(bad); });
  expectMessage([&] { BatchModeCaption(bad); });
  // The raise must come before the disk is touched, for the operation as well as for its undo.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a"}));
}

// ---- names -------------------------------------------------------------------------

TEST(FileOpsTest, MakeUniqueFileNameCountsFromTwo) {
  TempDir dir;
  WriteFile(dir / "a.txt", "1");
  WriteFile(dir / "a2.txt", "2");
  WriteFile(dir / "README", "r");
  WriteFile(dir / ".bashrc", "b");
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling.txt").c_str()), 0);
  // The number goes before the extension and starts at 2; a2.txt is taken as well, so a.txt
  // becomes a3.txt. A dot at the start of a name begins no extension, hence .bashrc2. A dangling
  // link occupies its name although its target is missing.
  struct Case {
    std::string in, out;
  } cases[] = {
      {dir / "a.txt", dir / "a3.txt"},
      {dir / "free.txt", dir / "free.txt"},
      {dir / "README", dir / "README2"},
      {dir / ".bashrc", dir / ".bashrc2"},
      {dir / "dangling.txt", dir / "dangling2.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeUniqueFileName(c.in), c.out);
}

TEST(FileOpsTest, CleanNewName) {
  // Dots at the end go first, then control characters anywhere. That order explains "end.\n": its
  // last character is the line break, so the dot stays and only the break is removed. In
  // "x\x01\x1f." the dot is last and goes, followed by the two control bytes. A name can end up
  // empty, and bytes of UTF-8 letters are kept.
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"name...", "name"}, {"na\tme", "name"}, {"a.b.", "a.b"}, {"...", ""},
      {"x\x01\x1f.", "x"}, {"end.\n", "end."}, {"ünï.", "ünï"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanNewName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vant
