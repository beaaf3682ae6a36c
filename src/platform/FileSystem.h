// FileSystem: the seam between the program's own file work and the kernel.
//
// Every call that changes the disk (the file operations, the undo journal, the file
// primitives of FileIO.h, our own files written atomically) and the runner's probes of
// sources and targets and the folder walks go through TFileSystem, so that tests can
// put TFaultyFileSystem in its place and make exactly the n-th rename, unlink or write
// fail. Two readers do not: an item's file information (FileInfo.h) and the metadata
// readers ask the system directly, and tests give them real files. That is how rollback paths (a failed second step of a case-only rename,
// a source that cannot be removed after a copy to another file system, a journal entry
// cut short by a full disk) are tested without a real disk fault.
//
// The calls are deliberately thin: each is one system call (CopyData is a loop of
// them), returns 0 or an errno value, and never throws. The policy (never replace an
// entry, roll back, fall back) lives in FileOps, not here.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/FolderNames.h"

namespace vant {

// What a directory entry is. A link is Link only where links are not followed.
enum class TEntryKind : uint8_t { None, File, Folder, Link, Other };

// One name of a folder listing, with its kind as the listing tells it (None where the
// file system does not say: ask Stat).
struct TFolderEntry {
  std::string Name;
  TEntryKind Kind = TEntryKind::None;
};

struct TFileStat {
  std::uint64_t Dev = 0;
  std::uint64_t Ino = 0;
  mode_t Mode = 0;
  std::int64_t Size = 0;
  timespec ATime{};
  timespec MTime{};
  timespec CTime{};  // status change: moves with every write, also one that keeps the size

  bool IsDir() const;
  bool IsRegular() const;
  bool IsLink() const;
  bool SameEntity(const TFileStat& other) const { return Dev == other.Dev && Ino == other.Ino; }
  TEntryKind Kind() const;
};

class TFileSystem {
 public:
  virtual ~TFileSystem() = default;

  // lstat (followLinks false) or stat.
  virtual int Stat(const std::string& path, TFileStat& out, bool followLinks) = 0;
  // renameat2(RENAME_NOREPLACE). EEXIST when `to` exists; EINVAL, ENOSYS or
  // EOPNOTSUPP when the file system does not offer the flag.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Plain rename(2), which replaces `to`. REQUIRES: `to` is an entry this program
  // has just created itself (a placeholder or one of its own files).
  virtual int RenameReplace(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  virtual int MakeDir(const std::string& path) = 0;
  virtual int RemoveDir(const std::string& path) = 0;
  // Opens for reading without blocking on FIFOs and fills `st` from the open file.
  virtual int OpenRead(const std::string& path, int& fd, TFileStat& st) = 0;
  // O_CREAT | O_EXCL: fails with EEXIST rather than touching any existing entry.
  virtual int CreateNew(const std::string& path, mode_t mode, int& fd) = 0;
  // Copies `size` bytes from the start of `in` to `out` (copy_file_range, else
  // read/write). A source shorter than `size` ends the copy early without error.
  virtual int CopyData(int in, int out, std::int64_t size) = 0;
  virtual int Sync(int fd) = 0;
  // Gives `fd` the permission bits and access/modification times of `from`.
  virtual int SetModeAndTimes(int fd, const TFileStat& from) = 0;
  virtual int Close(int fd) = 0;
  // open(2) with O_CLOEXEC added; `mode` only counts with O_CREAT.
  virtual int Open(const std::string& path, int flags, mode_t mode, int& fd) = 0;
  // One read(2) or write(2) (EINTR already retried); `done` bytes were moved.
  virtual int Read(int fd, void* buf, std::size_t size, std::size_t& done) = 0;
  virtual int Write(int fd, const void* buf, std::size_t size, std::size_t& done) = 0;
  // Cuts the file to `size` bytes and puts the file offset there.
  virtual int Truncate(int fd, std::int64_t size) = 0;
  // An exclusive advisory lock (flock); `wait` false: EWOULDBLOCK when another holds it.
  virtual int Lock(int fd, bool wait) = 0;
  // Every name in `folder` but "." and "..", in the order the file system gives them.
  virtual int ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) = 0;
  // The names of `folder` for answering look-ups of many names at once
  // (ReadFolderNamesFromDisk, which calls `goOn` between pieces). A file system that
  // does not offer it returns ENOTSUP, and its callers look each name up: so does every
  // test double unless it chooses to.
  virtual int ReadFolderNames(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn);
  // faccessat(AT_EACCESS): whether this process may do `mode` (R_OK, W_OK, X_OK) on
  // `path`, as the operations themselves will be judged. A file system that does not
  // model permissions answers 0 and leaves the judgement to the operation: so does every
  // test double unless it chooses to.
  virtual int Access(const std::string& path, int mode);
};

// The real file system.
TFileSystem& PosixFileSystem();

// open(2) of a file that is only read: without blocking on a FIFO, never becoming the
// controlling terminal, and without updating its access time, so that reading names'
// files for a test run leaves them as they were. The kernel grants O_NOATIME only to
// the file's owner (EPERM otherwise): then the file is opened without it. `extraFlags`
// are added (O_DIRECTORY for a folder listing). The descriptor, or -1 with errno set.
int OpenForReading(const char* path, int extraFlags = 0);

// The file system the file operations use by default: PosixFileSystem() unless a
// TFileSystemOverride is alive. Main thread only.
TFileSystem& CurrentFileSystem();

// Routes CurrentFileSystem() to `fs` for its lifetime (tests of higher layers).
class TFileSystemOverride {
 public:
  explicit TFileSystemOverride(TFileSystem& fs);
  ~TFileSystemOverride();
  TFileSystemOverride(const TFileSystemOverride&) = delete;
  TFileSystemOverride& operator=(const TFileSystemOverride&) = delete;

 private:
  TFileSystem* previous_;
};

enum class TFsOp {
  Stat, RenameNoReplace, RenameReplace, Link, Unlink, MakeDir, RemoveDir,
  OpenRead, CreateNew, CopyData, Sync, SetModeAndTimes, Close,
  Open, Read, Write, Truncate, Lock, ListFolder, Access,
  Count
};

// Test double: forwards to `inner` and makes chosen calls fail. A failing Close
// still closes the descriptor, so no test leaks one.
class TFaultyFileSystem : public TFileSystem {
 public:
  explicit TFaultyFileSystem(TFileSystem& inner = PosixFileSystem()) : inner_(inner) {}

  // The nth call of `op` from now on (1-based) fails with `err` without reaching
  // `inner`; with `sticky` every later call of `op` fails too.
  void FailOn(TFsOp op, int nth, int err, bool sticky = false);
  // The nth call of any kind from now on fails with `err`.
  void FailOnCall(int nth, int err);
  int Calls(TFsOp op) const { return counts_[static_cast<size_t>(op)]; }
  int TotalCalls() const { return total_; }

  int Stat(const std::string& path, TFileStat& out, bool followLinks) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int RenameReplace(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int MakeDir(const std::string& path) override;
  int RemoveDir(const std::string& path) override;
  int OpenRead(const std::string& path, int& fd, TFileStat& st) override;
  int CreateNew(const std::string& path, mode_t mode, int& fd) override;
  int CopyData(int in, int out, std::int64_t size) override;
  int Sync(int fd) override;
  int SetModeAndTimes(int fd, const TFileStat& from) override;
  int Close(int fd) override;
  int Open(const std::string& path, int flags, mode_t mode, int& fd) override;
  int Read(int fd, void* buf, std::size_t size, std::size_t& done) override;
  int Write(int fd, const void* buf, std::size_t size, std::size_t& done) override;
  int Truncate(int fd, std::int64_t size) override;
  int Lock(int fd, bool wait) override;
  int ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) override;
  int Access(const std::string& path, int mode) override;

 private:
  struct TRule {
    int Nth = 0;  // 0: none
    int Err = 0;
    bool Sticky = false;
  };
  // 0 when the call may go ahead, else the errno to fail it with.
  int Enter(TFsOp op);

  TFileSystem& inner_;
  std::array<int, static_cast<size_t>(TFsOp::Count)> counts_{};
  std::array<int, static_cast<size_t>(TFsOp::Count)> base_{};
  std::array<TRule, static_cast<size_t>(TFsOp::Count)> rules_{};
  int total_ = 0;
  int anyBase_ = 0;
  TRule anyRule_;
};

}  // namespace vant
