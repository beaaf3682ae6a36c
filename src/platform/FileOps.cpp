#include "platform/FileOps.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/EngineServices.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

[[noreturn]] void ThrowUnknownMode(TBatchMode mode) {
  throw EVantError(fmt::format("Unknown batch mode ({})", static_cast<int>(mode)));
}

bool IsFlagUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

bool IsAbsent(int err) { return err == ENOENT || err == ENOTDIR; }

// The folders one operation created for its target, and the one it could not create.
struct TFolderChain {
  std::string Failed;
  std::vector<std::string> Created;  // in the order they were made
};

// Walks up from `folder` to the nearest existing ancestor. Returns 0 or an errno value
// (ENOTDIR when that ancestor is no folder) naming the entry in `failed`; `missing`
// receives the folders to create, outermost first.
int FindMissingFolders(TFileSystem& fs, const std::string& folder, std::vector<std::string>& missing,
                       std::string& failed) {
  std::string path = ExcludeTrailingSlash(folder);
  if (path.empty() || path == "/") return 0;
  for (;;) {
    TFileStat st;
    int err = fs.Stat(path, st, true);
    if (err == 0) {
      if (st.IsDir()) break;
      failed = path;
      return ENOTDIR;
    }
    if (err != ENOENT) {
      failed = path;
      return err;
    }
    missing.push_back(path);
    std::string parent = ExcludeTrailingSlash(ExtractFilePath(path));
    if (parent.empty() || parent == path) break;
    path = std::move(parent);
  }
  std::reverse(missing.begin(), missing.end());
  return 0;
}

// Creates `folder` and every missing parent. Returns 0 or an errno value, and names
// the folder that failed in `chain.Failed`; the folders made are added to `chain.Created`.
int MakeFolderChain(TFileSystem& fs, const std::string& folder, TFolderChain& chain) {
  std::vector<std::string> missing;
  if (int err = FindMissingFolders(fs, folder, missing, chain.Failed)) return err;
  for (const std::string& path : missing) {
    int err = fs.MakeDir(path);
    if (err == EEXIST) {
      TFileStat st;
      if (fs.Stat(path, st, true) == 0 && st.IsDir()) continue;
    }
    if (err != 0) {
      chain.Failed = path + "/";
      return err;
    }
    chain.Created.push_back(path);
  }
  return 0;
}

// For file systems without RENAME_NOREPLACE. A file is hard-linked under the new
// name (link(2) never replaces) and then unlinked under the old one. Where links are
// not possible, and for folders, an empty placeholder is created under the new name
// (O_EXCL / mkdir never replace) and the source is renamed over it: what gets
// replaced is only our own empty entry. The remaining race: another process that
// swaps that placeholder for its own empty file or folder in between loses it.
int RenameFallback(TFileSystem& fs, const std::string& from, const std::string& to) {
  TFileStat st;
  if (int err = fs.Stat(from, st, false)) return err;
  if (st.IsDir()) {
    if (int err = fs.MakeDir(to)) return err;
    int err = fs.RenameReplace(from, to);
    if (err) fs.RemoveDir(to);
    return err;
  }
  int err = fs.Link(from, to);
  if (err == 0) {
    err = fs.Unlink(from);
    if (err) fs.Unlink(to);
    return err;
  }
  if (err == EEXIST || err == EXDEV || IsAbsent(err)) return err;
  int fd = -1;
  if (int e = fs.CreateNew(to, 0600, fd)) return e;
  fs.Close(fd);
  err = fs.RenameReplace(from, to);
  if (err) fs.Unlink(to);
  return err;
}

int RenameNoReplace(TFileSystem& fs, const std::string& from, const std::string& to) {
  int err = fs.RenameNoReplace(from, to);
  if (IsFlagUnsupported(err)) err = RenameFallback(fs, from, to);
  return err;
}

// A hidden name beside `path` that nothing uses yet is found by trying: the rename
// itself refuses a name that exists.
std::string TempNameBeside(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return ExtractFilePath(ExcludeTrailingSlash(path)) +
         fmt::format(".vant-{}-{}-{}.tmp", ::getpid(), counter.fetch_add(1), attempt);
}

// `from` and `to` name one entry (a case-only change on a case-folding file system,
// or two hard links to one file). Rename in two steps through a temporary name; when
// the second step fails, the first is undone.
int RenameThroughTemp(TFileSystem& fs, const std::string& from, const std::string& to) {
  std::string temp;
  int err = EEXIST;
  for (unsigned attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    temp = TempNameBeside(from, attempt);
    err = RenameNoReplace(fs, from, temp);
  }
  if (err) return err;
  err = RenameNoReplace(fs, temp, to);
  if (err) RenameNoReplace(fs, temp, from);
  return err;
}

// Copies a regular file to a new entry `to`, keeping mode and times. The data goes to
// the hidden PartialCopyName beside `to` first, which takes the final name only when
// complete (never replacing): a copy cut short by a kill never passes for the file. On
// failure nothing is left at `to` or under the partial name.
int CopyFileNoReplace(TFileSystem& fs, const std::string& from, const std::string& to, bool sync,
                      TFolderChain& chain) {
  int in = -1;
  TFileStat st;
  if (int err = fs.OpenRead(from, in, st)) return err;
  const TUniqueFd closeIn(in, fs);
  if (!st.IsRegular()) return st.IsDir() ? EISDIR : EINVAL;

  const std::string partial = PartialCopyName(to);
  int out = -1;
  int err = fs.CreateNew(partial, 0600, out);
  if (err == ENOENT) {
    if (int e = MakeFolderChain(fs, ExtractFilePath(ExcludeTrailingSlash(to)), chain)) return e;
    err = fs.CreateNew(partial, 0600, out);
  }
  if (err) return err;
  err = fs.CopyData(in, out, st.Size);
  // Times last: every write would move the modification time again.
  if (!err) err = fs.SetModeAndTimes(out, st);
  if (!err && sync) err = fs.Sync(out);
  int closeErr = fs.Close(out);
  if (!err) err = closeErr;
  if (!err) err = RenameNoReplace(fs, partial, to);
  if (err) fs.Unlink(partial);
  return err;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A regular file to another file system: copy, sync, then remove the source. If the
// source cannot be removed, the copy goes again, so there are never two files. A source
// that changed while it was copied is kept (and the copy removed): what was written to
// it meanwhile may be missing from the copy.
int MoveAcrossFileSystems(TFileSystem& fs, const std::string& from, const std::string& to, TFolderChain& chain) {
  TFileStat st;
  if (int err = fs.Stat(from, st, false)) return err;
  if (!st.IsRegular()) return EXDEV;
  if (int err = CopyFileNoReplace(fs, from, to, true, chain)) return err;
  TFileStat now;
  int err = fs.Stat(from, now, false);
  if (err == 0 && (!now.SameEntity(st) || now.Size != st.Size || !SameTime(now.MTime, st.MTime) ||
                   !SameTime(now.CTime, st.CTime)))
    err = EBUSY;
  if (err == 0) err = fs.Unlink(from);
  if (err) {
    fs.Unlink(to);
    return err;
  }
  return 0;
}

int MoveEntry(TFileSystem& fs, const std::string& from, const std::string& to, TFolderChain& chain) {
  if (from == to) return 0;
  int err = RenameNoReplace(fs, from, to);
  if (err == 0) return 0;
  if (err == ENOENT) {
    // Either the source is gone or a folder of the target is missing. Folders are
    // only created for a source that exists.
    TFileStat st;
    if (int e = fs.Stat(from, st, false)) return e;
    if (int e = MakeFolderChain(fs, ExtractFilePath(ExcludeTrailingSlash(to)), chain)) return e;
    err = RenameNoReplace(fs, from, to);
  }
  if (err == EEXIST) {
    TFileStat a, b;
    if (fs.Stat(from, a, false) == 0 && fs.Stat(to, b, false) == 0 && a.SameEntity(b)) {
      return RenameThroughTemp(fs, from, to);
    }
    return EEXIST;
  }
  if (err == EXDEV) return MoveAcrossFileSystems(fs, from, to, chain);
  return err;
}

// Modification times written by futimens can lose precision on the copy's file
// system (whole seconds, or two seconds on FAT), so a difference below two seconds
// still counts as the same time.
bool SameModificationTime(const timespec& a, const timespec& b) {
  std::int64_t na = static_cast<std::int64_t>(a.tv_sec) * 1'000'000'000 + a.tv_nsec;
  std::int64_t nb = static_cast<std::int64_t>(b.tv_sec) * 1'000'000'000 + b.tv_nsec;
  return std::llabs(na - nb) < 2'000'000'000LL;
}

// Reads until `buf` is full or the file ends; -1 on a read error.
ssize_t ReadFull(int fd, std::vector<char>& buf) {
  size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool SameContent(TFileSystem& fs, const std::string& a, const std::string& b) {
  int fa = -1, fb = -1;
  TFileStat sa, sb;
  if (fs.OpenRead(a, fa, sa) != 0) return false;
  if (fs.OpenRead(b, fb, sb) != 0) {
    fs.Close(fa);
    return false;
  }
  bool same = sa.IsRegular() && sb.IsRegular() && sa.Size == sb.Size;
  std::vector<char> ba(size_t(1) << 16), bb(size_t(1) << 16);
  while (same) {
    ssize_t na = ReadFull(fa, ba);
    ssize_t nb = ReadFull(fb, bb);
    if (na < 0 || na != nb) {
      same = false;
    } else if (na == 0) {
      break;
    } else {
      same = std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) == 0;
    }
  }
  fs.Close(fa);
  fs.Close(fb);
  return same;
}

int RemoveUnchangedCopy(TFileSystem& fs, const std::string& copy, const std::string& original) {
  TFileStat orig, cur;
  if (int err = fs.Stat(original, orig, true)) return err;
  if (int err = fs.Stat(copy, cur, false)) return err;
  if (!cur.IsRegular() || cur.SameEntity(orig)) return EINVAL;
  if (cur.Size != orig.Size) return EINVAL;
  // A copy run that changed dates stamped them onto the copy; then only the content
  // can tell our copy from one the user edited.
  if (!SameModificationTime(cur.MTime, orig.MTime) && !SameContent(fs, copy, original)) return EINVAL;
  return fs.Unlink(copy);
}

}  // namespace

std::string BatchModeToStr(TBatchMode mode) {
  switch (mode) {
    case TBatchMode::Rename: return "Rename";
    case TBatchMode::Move: return "Move";
    case TBatchMode::Copy: return "Copy";
  }
  ThrowUnknownMode(mode);
}

TBatchMode StrToBatchMode(std::string_view text) {
  static constexpr std::string_view kNames[] = {"rename", "move", "copy"};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (utf8::EqualsIgnoreAsciiCase(text, kNames[i])) return static_cast<TBatchMode>(i);
  }
  throw EVantError(fmt::format("Batch mode not recognized ({})", text));
}

std::string BatchModeCaption(TBatchMode mode) {
  std::string_view id;
  std::string_view text;
  switch (mode) {
    case TBatchMode::Rename: id = "txtbatchmoderename"; text = "Rename"; break;
    case TBatchMode::Move: id = "txtbatchmodemove"; text = "Move"; break;
    case TBatchMode::Copy: id = "txtbatchmodecopy"; text = "Copy"; break;
    default: ThrowUnknownMode(mode);
  }
  return EngineServices().Translate(id, text);
}

std::string TFileResult::Reason() const {
  if (Err == 0) return {};
  std::string text = Why != nullptr ? std::string(Why) : ErrnoText(Err);
  return Path.empty() ? text : Path + ": " + text;
}

namespace {

// A failed operation takes back the folders it made for its target (rmdir removes only
// empty ones, so nothing that something else put there meanwhile is lost).
TFileResult Outcome(TFileSystem& fs, int err, TFolderChain& chain) {
  TFileResult result;
  result.Err = err;
  result.Path = std::move(chain.Failed);
  if (err != 0)
    for (auto it = chain.Created.rbegin(); it != chain.Created.rend(); ++it) fs.RemoveDir(*it);
  return result;
}

}  // namespace

TFileResult DoFileOperation(TBatchMode mode, const std::string& source, const std::string& target,
                            TFileSystem& fs) {
  TFolderChain chain;
  switch (mode) {
    case TBatchMode::Rename:
    case TBatchMode::Move: return Outcome(fs, MoveEntry(fs, source, target, chain), chain);
    case TBatchMode::Copy: return Outcome(fs, CopyFileNoReplace(fs, source, target, false, chain), chain);
  }
  ThrowUnknownMode(mode);
}

TFileResult UndoFileOperation(TBatchMode mode, const std::string& current, const std::string& original,
                              TFileSystem& fs) {
  TFolderChain chain;
  switch (mode) {
    case TBatchMode::Rename:
    case TBatchMode::Move: return Outcome(fs, MoveEntry(fs, current, original, chain), chain);
    case TBatchMode::Copy: {
      TFileResult result = Outcome(fs, RemoveUnchangedCopy(fs, current, original), chain);
      // The copy is not what the run made: the user's edit is kept, and that is the reason.
      if (result.Err == EINVAL) result.Why = kCopyChangedReason;
      return result;
    }
  }
  ThrowUnknownMode(mode);
}

std::vector<std::string> MissingFolders(const std::string& folder, TFileSystem& fs) {
  std::vector<std::string> missing;
  std::string failed;
  if (FindMissingFolders(fs, folder, missing, failed) != 0) missing.clear();
  return missing;
}

TFileResult ForeseeTargetFolder(const std::string& folder, std::vector<std::string>& missing, TFileSystem& fs) {
  missing.clear();
  // Up to the nearest entry there is. A look-up through a file ends with ENOTDIR, one
  // through a folder that cannot be searched with EACCES: then the culprit is that entry.
  int blocked = 0;
  std::string path = ExcludeTrailingSlash(folder);
  TFileStat st;
  for (;;) {
    const int err = fs.Stat(path, st, true);
    if (err == 0) break;
    if (err == ENOTDIR || err == EACCES) {
      blocked = err;
    } else if (err != ENOENT) {
      missing.clear();
      return TFileResult{err, path};
    } else if (blocked == 0) {
      missing.push_back(path);
    }
    std::string parent = ExcludeTrailingSlash(ExtractFilePath(path));
    if (parent.empty() || parent == path) {
      missing.clear();
      return TFileResult{err, path};
    }
    path = std::move(parent);
  }
  if (!st.IsDir()) {
    missing.clear();
    return TFileResult{ENOTDIR, path};
  }
  if (blocked != 0) {
    missing.clear();
    return TFileResult{blocked, IncludeTrailingSlash(path)};
  }
  std::reverse(missing.begin(), missing.end());
  // Into the folder itself, or the first missing one made in the nearest that is there.
  if (const int err = fs.Access(path, W_OK | X_OK)) {
    const std::string concerned = missing.empty() ? path : missing.front();
    missing.clear();
    return TFileResult{err, IncludeTrailingSlash(concerned)};
  }
  return {};
}

std::string PartialCopyName(const std::string& target) {
  const std::string folder = ExtractFilePath(target);
  const std::string name = ExtractFileName(target);
  constexpr std::string_view kSuffix = ".vant-part";
  // The longest name one directory entry can have on Linux, in bytes.
  constexpr size_t kMaxNameBytes = 255;
  if (1 + name.size() + kSuffix.size() <= kMaxNameBytes) return fmt::format("{}.{}{}", folder, name, kSuffix);
  // Too long to carry the name: a 64-bit FNV-1a hash of it stands in.
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  return fmt::format("{}.{:016x}{}", folder, hash, kSuffix);
}

std::string MakeUniqueFileName(const std::string& name, TFileSystem& fs) {
  // Only an entry that can be seen counts: a name whose state cannot be read (no
  // permission) is handed on, and the operation itself then refuses to replace.
  TFileStat st;
  if (fs.Stat(name, st, false) != 0) return name;
  bool folder = name.size() > 1 && name.back() == '/';
  std::string bare = folder ? ExcludeTrailingSlash(name) : name;
  std::string dir = ExtractFilePath(bare);
  TNameExt parts = SplitExt(ExtractFileName(bare));
  for (unsigned long long n = 2;; ++n) {
    std::string candidate = fmt::format("{}{}{}{}", dir, parts.Name, n, parts.Ext);
    if (folder) candidate.push_back('/');
    if (fs.Stat(candidate, st, false) != 0) return candidate;
  }
}

std::string MoveAside(const std::string& path, const std::string& target, TFileSystem& fs) {
  for (int i = 0; i < 1000; ++i) {
    std::string aside = i == 0 ? target : fmt::format("{}{}", target, i);
    const int err = RenameNoReplace(fs, path, aside);
    if (err == 0) return aside;
    if (err != EEXIST) throw EFileError(path, err);
  }
  throw EFileError(path, "no free name to move the unreadable file aside");
}

std::string MoveAside(const std::string& path, TFileSystem& fs) { return MoveAside(path, path + ".bak", fs); }

std::string CleanNewName(std::string_view name) {
  std::string out(name);
  CleanNewNameInPlace(out);
  return out;
}

void CleanNewNameInPlace(std::string& name) {
  const size_t kept = name.find_last_not_of('.');
  name.resize(kept == std::string::npos ? 0 : kept + 1);
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

}  // namespace vant
