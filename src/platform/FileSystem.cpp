/*
 * Implements the disk calls behind TFileSystem, once for the real system and once as a wrapper
 * that injects failures. Calls report 0 or an errno value instead of throwing, and hand their
 * results back through reference parameters. Callers reach an implementation through
 * CurrentFileSystem, which yields the POSIX one unless a TFileSystemOverride is alive.
 * TFaultyFileSystem asks Enter before it forwards a call to the inner file system, so a test can
 * choose which call fails and with what error.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/FolderLookup.h"
#include "platform/FolderNames.h"

namespace vant {

// O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY keeps
// a terminal from becoming the controlling one. On failure the result is negative and errno holds
// the reason.
int OpenForReading(const char* path, int extraFlags) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags;
  int fd;
  do {
    fd = ::open(path, flags | O_NOATIME);
  } while (fd < 0 && errno == EINTR);
  // Linux refuses O_NOATIME with EPERM to a caller who neither owns the file nor has the
  // privilege, so only that error leads to a second attempt without the flag.
  if (fd >= 0 || errno != EPERM) return fd;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool TFileStat::IsDir() const { return S_ISDIR(Mode); }
bool TFileStat::IsRegular() const { return S_ISREG(Mode); }
bool TFileStat::IsLink() const { return S_ISLNK(Mode); }

TEntryKind TFileStat::Kind() const {
  if (S_ISREG(Mode)) return TEntryKind::File;
  if (S_ISDIR(Mode)) return TEntryKind::Folder;
  if (S_ISLNK(Mode)) return TEntryKind::Link;
  return TEntryKind::Other;
}

int TFileSystem::ReadFolderNames(const std::string&, size_t, TFolderNames&, const TReadGoesOn&) { return ENOTSUP; }

// An implementation that does not override this reports every access as granted.
int TFileSystem::Access(const std::string&, int) { return 0; }

namespace {

void FillStat(const struct stat& st, TFileStat& out) {
  out.Dev = st.st_dev;
  out.Ino = st.st_ino;
  out.Mode = st.st_mode;
  out.Size = st.st_size;
  out.ATime = st.st_atim;
  out.MTime = st.st_mtim;
  out.CTime = st.st_ctim;
}

// Must wrap the system call directly, as any call in between could change errno.
int Result(int rc) { return rc == 0 ? 0 : errno; }

// Read/write copy from the given offsets on: for file systems and kernels where
// copy_file_range cannot serve the pair of files.
int CopyByReadWrite(int in, int out, off_t inOff, off_t outOff, std::int64_t size) {
  std::vector<char> buf(static_cast<size_t>(std::min<std::int64_t>(size - inOff, 1 << 20)) + 1);
  while (inOff < size) {
    size_t want = static_cast<size_t>(std::min<std::int64_t>(size - inOff, static_cast<std::int64_t>(buf.size())));
    ssize_t n = ::pread(in, buf.data(), want, inOff);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;  // the source shrank meanwhile
    size_t done = 0;
    // pwrite may take fewer bytes than offered, so the rest of the buffer is offered again before
    // more is read.
    while (done < static_cast<size_t>(n)) {
      ssize_t w = ::pwrite(out, buf.data() + done, static_cast<size_t>(n) - done, outOff);
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += static_cast<size_t>(w);
      outOff += w;
    }
    inOff += n;
  }
  return 0;
}

// One read(2) or write(2), retried when a signal interrupts it.
template <class TCall>
int Transfer(TCall call, std::size_t& done) {
  // A failed call thus reports 0 bytes. A successful one may still be short of the requested size;
  // continuing is left to the caller.
  done = 0;
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) {
      done = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

class TPosixFileSystem final : public TFileSystem {
 public:
  int ReadFolderNames(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn) override {
    return ReadFolderNamesFromDisk(folder, limit, out, goOn);
  }
  int Stat(const std::string& path, TFileStat& out, bool followLinks) override {
    struct stat st;
    const TLookupPath at(path);
    if (::fstatat(at.Dir, at.Name, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return errno;
    FillStat(st, out);
    return 0;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    // The kernel checks and renames in one step, so an entry that appears at the last moment gives
    // EEXIST instead of being replaced.
    return Result(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
  }
  int RenameReplace(const std::string& from, const std::string& to) override {
    return Result(::rename(from.c_str(), to.c_str()));
  }
  int Link(const std::string& from, const std::string& to) override {
    return Result(::link(from.c_str(), to.c_str()));
  }
  int Unlink(const std::string& path) override { return Result(::unlink(path.c_str())); }
  int MakeDir(const std::string& path) override { return Result(::mkdir(path.c_str(), 0777)); }
  int RemoveDir(const std::string& path) override { return Result(::rmdir(path.c_str())); }
  int OpenRead(const std::string& path, int& fd, TFileStat& out) override {
    fd = OpenForReading(path.c_str());
    if (fd < 0) return errno;
    // Asking the open descriptor rather than the path makes the data describe the very file that
    // was opened, even if the path is renamed meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      // Saved first, because close may overwrite errno.
      int err = errno;
      ::close(fd);
      fd = -1;
      return err;
    }
    FillStat(st, out);
    return 0;
  }
  int CreateNew(const std::string& path, mode_t mode, int& fd) override {
    // O_EXCL makes an existing entry, even a dangling link, fail with EEXIST. The mode is still
    // reduced by the process umask.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    return fd < 0 ? errno : 0;
  }
  // A result of 0 does not promise that size bytes arrived, since a source that ends early also
  // counts as success.
  int CopyData(int in, int out, std::int64_t size) override {
    off_t inOff = 0;
    off_t outOff = 0;
    while (inOff < size) {
      // The kernel advances inOff and outOff itself and leaves the descriptors' own positions
      // alone. If 4096 bytes went through before a failure, the fallback therefore continues at
      // offset 4096.
      ssize_t n = ::copy_file_range(in, &inOff, out, &outOff, static_cast<size_t>(size - inOff), 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        // These errors can mean that this call does not suit the pair of files, so read/write gets
        // its try; a real obstacle shows up there again. Other errors, such as ENOSPC, are final.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF || errno == EPERM || errno == ETXTBSY) {
          return CopyByReadWrite(in, out, inOff, outOff, size);
        }
        return errno;
      }
      // Some file systems (procfs-like, or ones that report a wrong size) answer 0
      // at once; read/write then decides whether there is really nothing left.
      if (n == 0) return CopyByReadWrite(in, out, inOff, outOff, size);
    }
    return 0;
  }
  int Sync(int fd) override { return Result(::fsync(fd)); }
  int SetModeAndTimes(int fd, const TFileStat& from) override {
    // Only the permission bits are carried over; set-user-ID, set-group-ID and sticky bits are
    // dropped.
    if (::fchmod(fd, from.Mode & 0777) != 0) return errno;
    // futimens expects the access time first. Data written after this call would change the
    // modification time again.
    const timespec times[2] = {from.ATime, from.MTime};
    return Result(::futimens(fd, times));
  }
  // Not retried on EINTR: Linux has released the descriptor by then, and a second close could hit
  // one that another thread has just opened.
  int Close(int fd) override { return Result(::close(fd)); }
  int Open(const std::string& path, int flags, mode_t mode, int& fd) override {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
  }
  int Read(int fd, void* buf, std::size_t size, std::size_t& done) override {
    return Transfer([&] { return ::read(fd, buf, size); }, done);
  }
  int Write(int fd, const void* buf, std::size_t size, std::size_t& done) override {
    return Transfer([&] { return ::write(fd, buf, size); }, done);
  }
  int Truncate(int fd, std::int64_t size) override {
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return errno;
    // ftruncate leaves the file position where it was. Without the seek, a descriptor at 100 cut
    // to 40 would write next at 100 and leave zero bytes from 40 to 99, unless it is in append
    // mode.
    return ::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? errno : 0;
  }
  int Lock(int fd, bool wait) override {
    for (;;) {
      // Without wait, a lock held elsewhere returns EWOULDBLOCK at once. The lock belongs to the
      // open file and ends when its last descriptor is closed.
      if (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) return 0;
      if (errno != EINTR) return errno;
    }
  }
  int Access(const std::string& path, int mode) override {
    // AT_EACCESS checks with the effective user and group, as a real open would; the default is
    // the real ones.
    return Result(::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS));
  }
  int ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) override {
    const int fd = OpenForReading(folder.c_str(), O_DIRECTORY);
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      // fdopendir takes over the descriptor only on success, so here it must still be closed by
      // hand; later closedir does it.
      const int err = errno;
      ::close(fd);
      return err;
    }
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") out.push_back(TFolderEntry{std::string(name), KindOf(entry->d_type)});
      // readdir returns null both at the end and on an error, and only errno tells them apart. It
      // is cleared before each call because storing the entry may have set it. After an error, out
      // keeps the entries read so far.
      errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    return err;
  }

 private:
  static TEntryKind KindOf(unsigned char type) {
    switch (type) {
      case DT_REG: return TEntryKind::File;
      case DT_DIR: return TEntryKind::Folder;
      case DT_LNK: return TEntryKind::Link;
      // Some file systems do not fill in the type; None tells the caller that the kind is still
      // unknown.
      case DT_UNKNOWN: return TEntryKind::None;
      default: return TEntryKind::Other;
    }
  }
};

TFileSystem* g_current = nullptr;

}  // namespace

TFileSystem& PosixFileSystem() {
  static TPosixFileSystem fs;
  return fs;
}

TFileSystem& CurrentFileSystem() { return g_current ? *g_current : PosixFileSystem(); }

// The initializer saves the old pointer before the body replaces it, so overrides can nest,
// provided they end in reverse order. The given file system must outlive the override.
TFileSystemOverride::TFileSystemOverride(TFileSystem& fs) : previous_(g_current) { g_current = &fs; }
TFileSystemOverride::~TFileSystemOverride() { g_current = previous_; }

// ---- TFaultyFileSystem ------------------------------------------------------------

void TFaultyFileSystem::FailOn(TFsOp op, int nth, int err, bool sticky) {
  size_t i = static_cast<size_t>(op);
  // Makes nth count from now on: after three Stat calls, nth 2 hits the fifth.
  base_[i] = counts_[i];
  rules_[i] = TRule{nth, err, sticky};
}

// Counts calls of all kinds together and fails just one of them.
void TFaultyFileSystem::FailOnCall(int nth, int err) {
  anyBase_ = total_;
  anyRule_ = TRule{nth, err, false};
}

// Both counters advance on every call, failed ones included. A rule for the operation wins over
// the any-call rule, and an Nth of 0 switches a rule off. With Nth 2, the second call fails; if
// Sticky, the third and later ones do too.
int TFaultyFileSystem::Enter(TFsOp op) {
  size_t i = static_cast<size_t>(op);
  int n = ++counts_[i] - base_[i];
  int any = ++total_ - anyBase_;
  const TRule& r = rules_[i];
  if (r.Nth > 0 && (n == r.Nth || (r.Sticky && n > r.Nth))) return r.Err;
  if (anyRule_.Nth > 0 && any == anyRule_.Nth) return anyRule_.Err;
  return 0;
}

int TFaultyFileSystem::Stat(const std::string& path, TFileStat& out, bool followLinks) {
  if (int e = Enter(TFsOp::Stat)) return e;
  return inner_.Stat(path, out, followLinks);
}
int TFaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (int e = Enter(TFsOp::RenameNoReplace)) return e;
  return inner_.RenameNoReplace(from, to);
}
int TFaultyFileSystem::RenameReplace(const std::string& from, const std::string& to) {
  if (int e = Enter(TFsOp::RenameReplace)) return e;
  return inner_.RenameReplace(from, to);
}
int TFaultyFileSystem::Link(const std::string& from, const std::string& to) {
  if (int e = Enter(TFsOp::Link)) return e;
  return inner_.Link(from, to);
}
int TFaultyFileSystem::Unlink(const std::string& path) {
  if (int e = Enter(TFsOp::Unlink)) return e;
  return inner_.Unlink(path);
}
int TFaultyFileSystem::MakeDir(const std::string& path) {
  if (int e = Enter(TFsOp::MakeDir)) return e;
  return inner_.MakeDir(path);
}
int TFaultyFileSystem::RemoveDir(const std::string& path) {
  if (int e = Enter(TFsOp::RemoveDir)) return e;
  return inner_.RemoveDir(path);
}
int TFaultyFileSystem::OpenRead(const std::string& path, int& fd, TFileStat& st) {
  // Set before Enter, so that an injected failure does not leave the caller with a stale
  // descriptor.
  fd = -1;
  if (int e = Enter(TFsOp::OpenRead)) return e;
  return inner_.OpenRead(path, fd, st);
}
int TFaultyFileSystem::CreateNew(const std::string& path, mode_t mode, int& fd) {
  fd = -1;
  if (int e = Enter(TFsOp::CreateNew)) return e;
  return inner_.CreateNew(path, mode, fd);
}
int TFaultyFileSystem::CopyData(int in, int out, std::int64_t size) {
  if (int e = Enter(TFsOp::CopyData)) {
    // Leave a partial target behind, as a real mid-copy failure would.
    if (size > 0) inner_.CopyData(in, out, size / 2);
    return e;
  }
  return inner_.CopyData(in, out, size);
}
int TFaultyFileSystem::Sync(int fd) {
  if (int e = Enter(TFsOp::Sync)) return e;
  return inner_.Sync(fd);
}
int TFaultyFileSystem::SetModeAndTimes(int fd, const TFileStat& from) {
  if (int e = Enter(TFsOp::SetModeAndTimes)) return e;
  return inner_.SetModeAndTimes(fd, from);
}
int TFaultyFileSystem::Open(const std::string& path, int flags, mode_t mode, int& fd) {
  fd = -1;
  if (int e = Enter(TFsOp::Open)) return e;
  return inner_.Open(path, flags, mode, fd);
}
int TFaultyFileSystem::Read(int fd, void* buf, std::size_t size, std::size_t& done) {
  done = 0;
  if (int e = Enter(TFsOp::Read)) return e;
  return inner_.Read(fd, buf, size, done);
}
int TFaultyFileSystem::Write(int fd, const void* buf, std::size_t size, std::size_t& done) {
  done = 0;
  if (int e = Enter(TFsOp::Write)) {
    // Leave part of the text behind, as a disk that fills up in the middle would.
    if (size > 1) inner_.Write(fd, buf, size / 2, done);
    // The half that reached the file is hidden from the caller: of 10 bytes, 5 are written and 0
    // reported.
    done = 0;
    return e;
  }
  return inner_.Write(fd, buf, size, done);
}
int TFaultyFileSystem::Truncate(int fd, std::int64_t size) {
  if (int e = Enter(TFsOp::Truncate)) return e;
  return inner_.Truncate(fd, size);
}
int TFaultyFileSystem::Lock(int fd, bool wait) {
  if (int e = Enter(TFsOp::Lock)) return e;
  return inner_.Lock(fd, wait);
}
int TFaultyFileSystem::ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) {
  if (int e = Enter(TFsOp::ListFolder)) return e;
  return inner_.ListFolder(folder, out);
}
int TFaultyFileSystem::Access(const std::string& path, int mode) {
  if (int e = Enter(TFsOp::Access)) return e;
  return inner_.Access(path, mode);
}
int TFaultyFileSystem::Close(int fd) {
  // The inner close runs even when a failure is injected, otherwise the descriptor would leak; the
  // injected error takes precedence over the real result.
  int e = Enter(TFsOp::Close);
  int rc = inner_.Close(fd);
  return e ? e : rc;
}

}  // namespace vant
