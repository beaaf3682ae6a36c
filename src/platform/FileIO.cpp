/*
 * Wraps a file system's errno-style calls in owned descriptors, whole-text reads and writes, and a
 * locked journal. Each raw descriptor that is opened goes straight into a TUniqueFd, so a later
 * throw or early return still closes it. The journal writes through WriteAll and counts its bytes
 * in size_. Create must succeed before Append or SyncAndClose, which reach the file system through
 * the descriptor it stored.
 */
#include "platform/FileIO.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    fs_ = other.fs_;
    other.fd_ = -1;
  }
  return *this;
}

int TUniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  // Cleared before the close, so a second Close or the destructor returns 0 and cannot close a
  // number that has been reused since.
  fd_ = -1;
  return fs_->Close(fd);
}

TEntryKind EntryKindOf(const std::string& path, bool followLinks, TFileSystem& fs) {
  TFileStat st;
  if (fs.Stat(path, st, followLinks) != 0) return TEntryKind::None;
  return st.Kind();
}

bool EntryExists(const std::string& path, TFileSystem& fs) {
  return EntryKindOf(path, false, fs) != TEntryKind::None;
}

bool IsRegularFile(const std::string& path, TFileSystem& fs) { return EntryKindOf(path, true, fs) == TEntryKind::File; }

TUniqueFd OpenRegularFile(const std::string& path, TFileStat& st, TFileSystem& fs) {
  int raw = -1;
  if (int err = fs.OpenRead(path, raw, st)) throw EFileError(path, err);
  TUniqueFd fd(raw, fs);
  if (!st.IsRegular()) throw EFileError(path, "not a regular file");
  return fd;
}

std::string ReadAll(const TUniqueFd& fd, const std::string& path, std::size_t maxSize, std::size_t expected) {
  std::string out;
  // Capped, so a huge `expected` cannot reserve more than the limit allows.
  out.reserve(std::min(expected, maxSize));
  char buf[65536];
  for (;;) {
    std::size_t got = 0;
    if (int err = fd.FileSystem().Read(fd.Get(), buf, sizeof buf, got)) throw EFileError(path, err);
    if (got == 0) return out;
    // Exactly `maxSize` bytes still pass: with 100000, reads of 65536 and 34464 are accepted, and
    // one byte more throws.
    if (out.size() + got > maxSize) throw EFileError(path, "file too large");
    out.append(buf, got);
  }
}

int WriteAll(TFileSystem& fs, int fd, std::string_view text) {
  while (!text.empty()) {
    std::size_t done = 0;
    if (int err = fs.Write(fd, text.data(), text.size(), done)) return err;
    if (done == 0) return EIO;  // a write that moves nothing would never end
    // A write may be short: if 4 of 10 bytes went out, the next round sends the other 6.
    text.remove_prefix(done);
  }
  return 0;
}

std::vector<TFolderEntry> ListFolder(const std::string& folder, TFileSystem& fs) {
  std::vector<TFolderEntry> entries;
  if (fs.ListFolder(folder, entries) != 0) entries.clear();
  std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
  return entries;
}

void SyncFolder(const std::string& folder, TFileSystem& fs) {
  int raw = -1;
  if (fs.Open(folder.empty() ? "./" : folder, O_RDONLY | O_DIRECTORY, 0, raw) != 0) return;
  TUniqueFd fd(raw, fs);
  fs.Sync(fd.Get());
}

// ---- TJournalFile ------------------------------------------------------------------

void TJournalFile::Create(const std::string& path, TFileSystem& fs) {
  int raw = -1;
  if (int err = fs.Open(path, O_WRONLY | O_CREAT | O_EXCL, 0666, raw)) throw EFileError(path, err);
  TUniqueFd fd(raw, fs);
  if (int err = fs.Lock(fd.Get(), true)) {
    fd.Close();
    // O_EXCL ensured that this call made the entry, so no earlier file is removed here.
    fs.Unlink(path);
    throw EFileError(path, err);
  }
  // Members change only once the lock is held; a failed Create leaves them as they were.
  fd_ = std::move(fd);
  path_ = path;
  size_ = 0;
}

void TJournalFile::Append(std::string_view text) {
  if (int err = WriteAll(fd_.FileSystem(), fd_.Get(), text)) {
    // Part of the text may be on the disk (a full disk): cut it off again.
    fd_.FileSystem().Truncate(fd_.Get(), size_);
    throw EFileError(path_, err);
  }
  size_ += static_cast<std::int64_t>(text.size());
}

void TJournalFile::TruncateTo(std::int64_t size) {
  // Truncating to a larger size would lengthen the file with zero bytes.
  if (size >= size_) return;
  if (int err = fd_.FileSystem().Truncate(fd_.Get(), size)) throw EFileError(path_, err);
  size_ = size;
}

void TJournalFile::SyncAndClose() {
  const int syncErr = fd_.FileSystem().Sync(fd_.Get());
  // Closed before either error is thrown; a sync error takes precedence over a close error.
  const int closeErr = fd_.Close();
  if (syncErr != 0) throw EFileError(path_, syncErr);
  if (closeErr != 0) throw EFileError(path_, closeErr);
}

}  // namespace vant
