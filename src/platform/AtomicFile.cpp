/*
 * Replaces a file through a hidden sibling that is renamed over it, sweeps up siblings left by
 * interrupted runs, and reads whole files under a size limit. The writer and the sweeper are tied
 * by one name pattern: WriteFileAtomic builds it and AtomicTemporaryTarget takes it apart, so a
 * change to the pattern has to be made in both.
 */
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

namespace {

// The part mkstemp fills in.
constexpr std::string_view kTemplateTail = "XXXXXX";

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string_view AtomicTemporaryTarget(std::string_view name) {
  // "." + target + "." + six letters or digits, the target not empty.
  if (name.size() < 2 + kTemplateTail.size() + 1 || name.front() != '.') return {};
  // ".config.json.a1B2c3" has 19 characters, so dot is 12 and the result is the 11 characters from
  // position 1, "config.json".
  const size_t dot = name.size() - kTemplateTail.size() - 1;
  if (name[dot] != '.') return {};
  for (char c : name.substr(dot + 1)) {
    if (!IsAsciiAlnum(c)) return {};
  }
  return name.substr(1, dot - 1);
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::function<bool(std::string_view target)>& ours,
                                                std::chrono::seconds minAge) {
  TFileSystem& fs = CurrentFileSystem();
  std::vector<TFolderEntry> entries;
  std::vector<std::string> removed;
  if (fs.ListFolder(folder, entries) != 0) return removed;
  const auto now = std::chrono::system_clock::now();
  for (const TFolderEntry& entry : entries) {
    const std::string_view target = AtomicTemporaryTarget(entry.Name);
    if (target.empty() || !ours(target)) continue;
    const std::string path = IncludeTrailingSlash(folder) + entry.Name;
    TFileStat st;
    if (fs.Stat(path, st, false) != 0 || st.Kind() != TEntryKind::File) continue;
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(st.MTime.tv_sec)));
    // A change time in the future gives a negative age, so with a minAge of zero or more the file
    // stays.
    if (now - changed < minAge) continue;
    if (fs.Unlink(path) == 0) removed.push_back(path);
  }
  return removed;
}

void WriteFileAtomic(const std::string& path, std::string_view content) {
  TFileSystem& fs = CurrentFileSystem();
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = "./";
  std::string tmpl = folder + "." + ExtractFileName(path) + "." + std::string(kTemplateTail);
  // mkstemp picks the free name; every later step goes through the file system.
  TUniqueFd fd(::mkstemp(tmpl.data()), fs);
  if (!fd) throw EFileError(path, errno);
  // The error number comes in by value, so the close and unlink cannot overwrite it before it is
  // reported.
  auto fail = [&](int err) {
    fd.Close();
    fs.Unlink(tmpl);
    throw EFileError(path, err);
  };
  // Keep the mode of the file we replace; new files get the usual 0666 & ~umask.
  TFileStat st;
  // mkstemp creates its file with mode 0600; without this step a replaced file would lose its
  // permissions.
  if (fs.Stat(path, st, true) == 0) {
    ::fchmod(fd.Get(), st.Mode & 07777);
  } else {
    // umask can be read only by setting it, so it is set to 0 and put back at once; a mask of 022
    // gives mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.Get(), 0666 & ~mask);
  }
  if (int err = WriteAll(fs, fd.Get(), content)) fail(err);
  // The content has to reach the disk before the rename, or a crash could leave the target's name
  // on incomplete data.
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
