/*
 * Most of these helpers work on the text of a path alone; the rest ask the system for a folder or
 * create one. Folder results end in "/", so that a name can be appended directly, and the trailing
 * slash is taken off again before a parent is looked for.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/FileSystem.h"

namespace vant {

std::string_view ExtOf(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = fileName.rfind('.');
  // A dot at the start of the name is a leading dot, and one before it belongs to a folder: in
  // "a.b/c" the dot is at 1 and the name starts at 4, so there is no extension.
  if (dot == std::string_view::npos || dot <= start) return {};
  return fileName.substr(dot);
}

TNameExt SplitExt(std::string_view fileName) {
  const std::string_view ext = ExtOf(fileName);
  return {std::string(fileName.substr(0, fileName.size() - ext.size())), std::string(ext)};
}

std::string IncludeTrailingSlash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out;
}

std::string ExcludeTrailingSlash(std::string_view path) {
  std::string out(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string ExtractFilePath(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) { return std::string(FileNameOf(path)); }

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string NormalizePath(std::string_view path) {
  if (path.empty()) return {};
  bool absolute = path.front() == '/';
  // A path ending in "." or ".." names a folder, so it gets a trailing "/" as well: "a/b/.."
  // becomes "a/".
  bool trailing = path.back() == '/' || path.ends_with("/.") || path.ends_with("/..") ||
                  path == "." || path == "..";
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    std::string_view part = path.substr(pos, next - pos);
    if (part.empty() || part == ".") {
      // skip
    } else if (part == "..") {
      // A ".." stays only in a relative path with nothing left to remove: "a/../../b" gives
      // "../b", while "/../b" gives "/b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back('/');
    out.append(parts[i]);
  }
  if (trailing && !out.empty() && out.back() != '/') out.push_back('/');
  // Reached when a relative path cancels out, as "a/.." does, giving "./"; an absolute path still
  // holds its "/".
  if (out.empty()) out = trailing ? "./" : ".";
  return out;
}

std::string MakeAbsolutePath(std::string_view path, std::string_view base) {
  if (!path.empty() && path.front() == '/') return NormalizePath(path);
  std::string root = base.empty() ? CurrentFolder() : IncludeTrailingSlash(base);
  return NormalizePath(root + std::string(path));
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer is too short and is retried at double size; any other failure falls
    // back to the root.
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return IncludeTrailingSlash(buf.data());
}

std::string ProgramFolder() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return CurrentFolder();
  // readlink writes no terminating NUL, so the length it returns bounds the text.
  return ExtractFilePath(std::string_view(buf.data(), static_cast<size_t>(n)));
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/') return IncludeTrailingSlash(tmp);
  return "/tmp/";
}

bool ForceDirectories(const std::string& path) {
  TFileSystem& fs = CurrentFileSystem();
  std::string p = ExcludeTrailingSlash(path);
  if (p.empty()) return true;
  TFileStat st;
  if (fs.Stat(p, st, true) == 0) {
    if (st.IsDir()) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string parent = ExcludeTrailingSlash(ExtractFilePath(p));
  // The recursion ends at an existing folder, at "/" (its own parent), or at the first component
  // of a relative path, whose parent is empty.
  if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
  const int err = fs.MakeDir(p);
  // Another process may create the folder between the Stat and this call, so EEXIST counts as
  // success.
  if (err == 0 || err == EEXIST) return true;
  errno = err;
  return false;
}

}  // namespace vant
