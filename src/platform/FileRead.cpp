/*
 * Serves a byte range or a single line from a regular file. Both readers open it through
 * TReadFile, which keeps the descriptor and the size taken at opening for the length of the call,
 * and both pass what they return through Repaired. The range reader works with explicit offsets,
 * while the line reader streams through a fixed buffer and keeps only the wanted line.
 */
#include "platform/FileRead.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// An open regular file and its size.
class TReadFile {
 public:
  explicit TReadFile(const std::string& path) {
    TFileStat st;
    fd_ = OpenRegularFile(path, st);
    size_ = st.Size;
  }

  int Fd() const { return fd_.Get(); }
  std::int64_t Size() const { return size_; }

 private:
  TUniqueFd fd_;
  std::int64_t size_ = 0;
};

std::string Repaired(std::string text) { return utf8::IsValid(text) ? text : utf8::Repair(text); }

}  // namespace

std::string ReadFileChunk(const std::string& file, std::int64_t start, std::int64_t count) {
  TReadFile f(file);
  // Comparing count with what is left after start avoids the overflow that start + count could
  // cause. In a file of 10 bytes, start 8 and count 3 give 3 > 2, hence "".
  if (start < 0 || count <= 0 || start > f.Size() || count > f.Size() - start) return {};
  std::string out(static_cast<size_t>(count), '\0');
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(f.Fd(), out.data() + done, out.size() - done, static_cast<off_t>(start) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFileError(file, errno);
    }
    if (n == 0) return {};  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  return Repaired(std::move(out));
}

std::string ReadFileLine(const std::string& file, std::int64_t n) {
  TReadFile f(file);
  if (n < 0) return {};
  std::string line;
  std::int64_t index = 0;
  bool afterCR = false;
  char buf[65536];
  for (;;) {
    ssize_t got = ::read(f.Fd(), buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EFileError(file, errno);
    }
    if (got == 0) break;
    const char* p = buf;
    const char* end = buf + got;
    while (p < end) {
      // The CR has already ended its line, so an LF right behind it is skipped, even when it is
      // the first byte of the next buffer.
      if (afterCR) {
        afterCR = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      // Find the next line end in what is left of the buffer.
      const char* stop = p;
      while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
      // A line that spans several buffers is collected piece by piece.
      if (index == n) line.append(p, static_cast<size_t>(stop - p));
      if (stop == end) break;
      if (index == n) return Repaired(std::move(line));
      ++index;
      afterCR = *stop == '\r';
      p = stop + 1;
    }
  }
  return index == n ? Repaired(std::move(line)) : std::string();
}

}  // namespace vant
