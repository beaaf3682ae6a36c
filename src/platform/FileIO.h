// FileIO: the file primitives the rest of the program builds on: a descriptor that
// closes itself, opening a regular file, reading and writing whole texts, what kind of
// entry a path names, folder listings, syncing a folder, and the append-and-truncate
// journal file the undo record is written through.
//
// Each is written once here, with its EINTR loop and its checks, instead of by hand in
// every unit that touches a file. All of them go through a TFileSystem (FileSystem.h),
// CurrentFileSystem() unless one is given, so a test that routes the program to a
// TFaultyFileSystem reaches them as it reaches the file operations. Failures that a
// caller reports are EFileError naming the path; the look-ups (EntryKindOf and the
// like) answer "nothing there" instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace vant {

// One open descriptor, closed through its file system when the owner goes.
class TUniqueFd {
 public:
  TUniqueFd() = default;
  TUniqueFd(int fd, TFileSystem& fs) : fd_(fd), fs_(&fs) {}
  ~TUniqueFd() { Close(); }
  TUniqueFd(TUniqueFd&& other) noexcept : fd_(other.fd_), fs_(other.fs_) { other.fd_ = -1; }
  TUniqueFd& operator=(TUniqueFd&& other) noexcept;
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  TFileSystem& FileSystem() const { return *fs_; }
  // Closes now; 0 or the errno of close(2) (the descriptor is gone either way).
  int Close();

 private:
  int fd_ = -1;
  TFileSystem* fs_ = nullptr;
};

// The kind of entry `path` names; None when there is none or it cannot be examined.
// `followLinks` false: a link is Link, a dangling one included.
TEntryKind EntryKindOf(const std::string& path, bool followLinks = true, TFileSystem& fs = CurrentFileSystem());
// Any directory entry, a dangling link included: what must never be replaced.
bool EntryExists(const std::string& path, TFileSystem& fs = CurrentFileSystem());
// A regular file, or a link to one.
bool IsRegularFile(const std::string& path, TFileSystem& fs = CurrentFileSystem());

// Opens a regular file for reading without blocking on a FIFO, and gives its status.
// Throws EFileError naming `path` when it cannot be opened or is not a regular file.
TUniqueFd OpenRegularFile(const std::string& path, TFileStat& st, TFileSystem& fs = CurrentFileSystem());
// Everything from the descriptor's offset to the end. Throws EFileError naming `path`
// on a read error or when there are more than `maxSize` bytes ("file too large").
// `expected`, when known (the file's size), is room taken at once: a large file is then
// copied once into memory touched once, rather than through every doubling of the text.
std::string ReadAll(const TUniqueFd& fd, const std::string& path, std::size_t maxSize, std::size_t expected = 0);
// Writes all of `text`; 0 or the errno of the write that failed (some bytes may have
// been written by then).
int WriteAll(TFileSystem& fs, int fd, std::string_view text);

// The names in `folder` (not "." and ".."), sorted by bytes. An unreadable or missing
// folder lists nothing.
std::vector<TFolderEntry> ListFolder(const std::string& folder, TFileSystem& fs = CurrentFileSystem());

// Makes a rename or a new entry in `folder` durable; failures are ignored (some file
// systems cannot sync a folder, and the entry is there either way).
void SyncFolder(const std::string& folder, TFileSystem& fs = CurrentFileSystem());

// A new file written only at its end, whose end can be cut back: a record that must be
// on the disk entry by entry before each step it records. Locked exclusively while
// open, so another process can tell that it is still being written.
class TJournalFile {
 public:
  // Creates `path` (never an existing entry) and locks it. Throws EFileError.
  void Create(const std::string& path, TFileSystem& fs = CurrentFileSystem());
  bool IsOpen() const { return static_cast<bool>(fd_); }
  std::int64_t Size() const { return size_; }
  // Appends `text` whole: where the write fails part-way, the file is cut back to its
  // size before, so it never ends inside a text. Throws EFileError.
  void Append(std::string_view text);
  // Cuts the file back to `size` bytes (at most its size). Throws EFileError.
  void TruncateTo(std::int64_t size);
  // Syncs and closes the file (the lock goes with it). Throws EFileError; the file is
  // closed either way.
  void SyncAndClose();
  // Closes without syncing (a journal given up).
  void Close() { fd_.Close(); }

 private:
  TUniqueFd fd_;
  std::string path_;
  std::int64_t size_ = 0;
};

}  // namespace vant
