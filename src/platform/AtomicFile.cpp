#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

namespace vant {


void WriteFileAtomic(const std::string& path, std::string_view content) {
  TFileSystem& fs = CurrentFileSystem();
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = "./";
  std::string tmpl = folder + "." + ExtractFileName(path) + ".XXXXXX";
  // mkstemp picks the free name; every later step goes through the file system.
  TUniqueFd fd(::mkstemp(tmpl.data()), fs);
  if (!fd) throw EFileError(path, errno);
  auto fail = [&](int err) {
    fd.Close();
    fs.Unlink(tmpl);
    throw EFileError(path, err);
  };
  // Keep the mode of the file we replace; new files get the usual 0666 & ~umask.
  TFileStat st;
  if (fs.Stat(path, st, true) == 0) {
    ::fchmod(fd.Get(), st.Mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.Get(), 0666 & ~mask);
  }
  if (int err = WriteAll(fs, fd.Get(), content)) fail(err);
  if (int err = fs.Sync(fd.Get())) fail(err);
  if (int err = fd.Close()) fail(err);
  if (int err = fs.RenameReplace(tmpl, path)) fail(err);
  // Make the rename itself durable.
  SyncFolder(folder, fs);
}

std::string ReadFileBytes(const std::string& path, size_t maxSize) {
  TFileStat st;
  const TUniqueFd fd = OpenRegularFile(path, st);
  if (static_cast<unsigned long long>(st.Size) > maxSize) throw EFileError(path, "file too large");
  std::string out = ReadAll(fd, path, maxSize, st.Size > 0 ? static_cast<size_t>(st.Size) : 0);
  return out;
}

}  // namespace vant
