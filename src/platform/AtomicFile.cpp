#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }
 private:
  int fd_;
};

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view content) {
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = "./";
  std::string tmpl = folder + "." + ExtractFileName(path) + ".XXXXXX";
  Fd fd(mkstemp(tmpl.data()));
  if (fd.get() < 0) throw EFileError(path, errno);
  auto fail = [&](int err) {
    ::unlink(tmpl.c_str());
    throw EFileError(path, err);
  };
  // Keep the mode of the file we replace; new files get the usual 0666 & ~umask.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd.get(), st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
  }
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) fail(errno);
  // Make the rename itself durable.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

std::string ReadFileBytes(const std::string& path, size_t maxSize) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw EFileError(path, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw EFileError(path, errno);
  if (!S_ISREG(st.st_mode)) throw EFileError(path, "not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxSize) throw EFileError(path, "file too large");
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFileError(path, errno);
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxSize) throw EFileError(path, "file too large");
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace vant
