#include "platform/FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegExpr.h"
#include "platform/Utf8.h"
#include "platform/WildcardMask.h"

namespace vant {

namespace {

enum class TKind { File, Dir, LinkToDir, Other };

struct TEntry {
  std::string Name;
  TKind Kind;
};

using TDirId = std::pair<std::uint64_t, std::uint64_t>;

// ASCII letter case ignored first, bytes as the tie break: a strict weak order.
bool NameLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  // Names of one folder often share a long prefix: equal bytes are passed a word at a time.
  size_t i = 0;
  for (uint64_t wa = 0, wb = 0; i + 8 <= n; i += 8) {
    std::memcpy(&wa, a.data() + i, 8);
    std::memcpy(&wb, b.data() + i, 8);
    if (wa != wb) break;
  }
  for (; i < n; ++i) {
    auto ca = static_cast<unsigned char>(utf8::LowerAsciiChar(a[i]));
    auto cb = static_cast<unsigned char>(utf8::LowerAsciiChar(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

TKind KindOf(TEntryKind kind) {
  if (kind == TEntryKind::File) return TKind::File;
  if (kind == TEntryKind::Folder) return TKind::Dir;
  return TKind::Other;
}

// What an entry of a listing is. A link: what it points to decides, and a link to a
// folder is never walked into.
TKind Classify(TFileSystem& fs, const std::string& folder, const TFolderEntry& e) {
  TEntryKind kind = e.Kind;
  if (kind == TEntryKind::None) kind = EntryKindOf(folder + e.Name, false, fs);
  if (kind != TEntryKind::Link) return KindOf(kind);
  const TKind target = KindOf(EntryKindOf(folder + e.Name, true, fs));
  return target == TKind::Dir ? TKind::LinkToDir : target;
}

// A folder that is gone or is no folder any more holds nothing the walk misses.
bool Vanished(int err) { return err == ENOENT || err == ENOTDIR; }

// Adds `folder` to `unreadable` (when given) unless it merely vanished.
void NoteUnreadable(std::vector<TFolderError>* unreadable, const std::string& folder, int err) {
  if (unreadable != nullptr && err != 0 && !Vanished(err)) unreadable->push_back({folder, err});
}

bool IsHidden(const TFolderEntry& e) { return e.Name[0] == '.'; }

// Every entry of `folder` (trailing "/") as the file system lists it. Returns 0, or an
// errno value when the folder cannot be read (ENOTDIR when it is no folder).
// `followLink` allows the folder itself to be a link (a folder the user named); folders
// found by a walk are not followed when they have become links.
int ListFolderEntries(TFileSystem& fs, const std::string& folder, bool followLink,
                      std::vector<TFolderEntry>& listing, TDirId* id) {
  TFileStat st;
  if (int err = fs.Stat(folder, st, followLink)) return err;
  if (!st.IsDir()) return ENOTDIR;
  if (id) *id = {st.Dev, st.Ino};
  return fs.ListFolder(folder, listing);
}

// The visible entries of `folder`, sorted; as ListFolderEntries otherwise.
int ReadFolder(const std::string& folder, bool followLink, std::vector<TEntry>& out, TDirId* id) {
  out.clear();
  TFileSystem& fs = CurrentFileSystem();
  std::vector<TFolderEntry> listing;
  if (int err = ListFolderEntries(fs, folder, followLink, listing, id)) return err;
  for (const TFolderEntry& e : listing) {
    if (!IsHidden(e)) out.push_back({e.Name, Classify(fs, folder, e)});
  }
  std::sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) { return NameLess(a.Name, b.Name); });
  return 0;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (utf8::LowerAsciiChar(s[i]) != suffix[i]) return false;
  }
  return true;
}

// Visits `root` and, when `recursive`, its sub-folders depth-first in name order.
// `visit` (folder path with "/", sorted entries) returns the sub-folders to descend
// into, in order.
template <typename TVisit>
void WalkFolders(const std::string& root, bool recursive, std::vector<TFolderError>* unreadable, TVisit&& visit) {
  std::vector<std::string> pending{IncludeTrailingSlash(root)};
  std::set<TDirId> seen;
  std::vector<TEntry> entries;
  bool first = true;
  while (!pending.empty()) {
    std::string folder = std::move(pending.back());
    pending.pop_back();
    TDirId id{};
    const int err = ReadFolder(folder, first, entries, &id);
    first = false;
    NoteUnreadable(unreadable, folder, err);
    if (err != 0 || !seen.insert(id).second) continue;
    std::vector<std::string> subs = visit(folder, entries);
    if (!recursive) continue;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(std::move(*it));
  }
}

void Skip(std::vector<std::string>* skipped, const std::string& folder, const std::string& name) {
  if (skipped) skipped->push_back(folder + name);
}

}  // namespace

void FindFilesByMasks(const std::string& folder, bool recursive, std::vector<std::string>& list,
                      const std::vector<std::string>& masks, const std::string& regex,
                      bool notMatching, std::vector<std::string>* skipped,
                      std::vector<TFolderError>* unreadable) {
  TMaskList maskList(masks);
  std::optional<TRegExpr> re;
  if (!regex.empty()) {
    re.emplace(regex);
    re->Compile();
  }
  std::string dotted;
  WalkFolders(folder, recursive, unreadable, [&](const std::string& dir, const std::vector<TEntry>& entries) {
    std::vector<std::string> subs;
    for (const TEntry& e : entries) {
      if (e.Kind != TKind::File && e.Kind != TKind::Dir) continue;
      if (e.Kind == TKind::Dir && !recursive) continue;
      if (!utf8::IsValid(e.Name)) {
        Skip(skipped, dir, e.Name);
        continue;
      }
      if (e.Kind == TKind::Dir) {
        subs.push_back(dir + e.Name + "/");
        continue;
      }
      if (IsShortcutFile(e.Name)) continue;
      std::string_view matchName = e.Name;
      if (e.Name.find('.') == std::string::npos) {
        dotted = e.Name;
        dotted.push_back('.');
        matchName = dotted;
      }
      if (!maskList.Matches(matchName)) continue;
      if (re && re->Matches(e.Name) == notMatching) continue;
      // An item keeps this string as its file name: it gets no spare room.
      std::string& path = list.emplace_back();
      path.reserve(dir.size() + e.Name.size());
      path.append(dir).append(e.Name);
    }
    return subs;
  });
}

void FindFiles(const std::string& folder, bool recursive, std::vector<std::string>& list,
               const std::string& mask, const std::string& regex, bool notMatching,
               std::vector<std::string>* skipped) {
  FindFilesByMasks(folder, recursive, list, std::vector<std::string>{mask}, regex, notMatching, skipped);
}

std::string GetFirstFileInFolder(const std::string& folder) {
  std::string dir = IncludeTrailingSlash(folder);
  std::vector<TEntry> entries;
  if (ReadFolder(dir, true, entries, nullptr) != 0) return {};
  for (const TEntry& e : entries) {
    if (e.Kind == TKind::File && !IsShortcutFile(e.Name) && utf8::IsValid(e.Name)) return dir + e.Name;
  }
  return {};
}

void ListSubfolders(const std::string& folder, std::vector<std::string>& list, bool recursive,
                    std::vector<std::string>* skipped, std::vector<TFolderError>* unreadable) {
  // Depth-first: a sub-folder is listed when it is taken from the stack, so its own
  // sub-folders follow it directly; one that cannot be read is still listed.
  std::vector<std::string> pending{IncludeTrailingSlash(folder)};
  std::set<TDirId> seen;
  std::vector<TEntry> entries;
  bool root = true;
  while (!pending.empty()) {
    std::string dir = std::move(pending.back());
    pending.pop_back();
    if (!root) {
      list.push_back(dir);
      if (!recursive) continue;
    }
    TDirId id{};
    const int err = ReadFolder(dir, root, entries, &id);
    root = false;
    NoteUnreadable(unreadable, dir, err);
    if (err != 0 || !seen.insert(id).second) continue;
    size_t firstSub = pending.size();
    for (const TEntry& e : entries) {
      if (e.Kind != TKind::Dir) continue;
      if (!utf8::IsValid(e.Name)) {
        Skip(skipped, dir, e.Name);
        continue;
      }
      pending.push_back(dir + e.Name + "/");
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstSub), pending.end());
  }
}

TItemCount CountFolderEntries(const std::string& folder) { return CountFolderEntries(folder, CurrentFileSystem()); }

TItemCount CountFolderEntries(const std::string& folder, TFileSystem& fs) {
  // Only the kinds count: the names are neither copied nor sorted, which in a folder of
  // 100,000 names is most of the time a count takes.
  TItemCount count;
  const std::string path = IncludeTrailingSlash(folder);
  std::vector<TFolderEntry> listing;
  if (ListFolderEntries(fs, path, true, listing, nullptr) != 0) return count;
  for (const TFolderEntry& e : listing) {
    if (IsHidden(e)) continue;
    const TKind kind = Classify(fs, path, e);
    if (kind == TKind::Dir || kind == TKind::LinkToDir) {
      ++count.Dirs;
    } else {
      ++count.Files;
    }
  }
  return count;
}

bool IsShortcutFile(std::string_view name) { return EndsWithNoCase(name, ".lnk"); }

// ---- CopyFolder -------------------------------------------------------------------

namespace {

// The real location of `path`: its nearest existing ancestor resolved through links,
// followed by the components that do not exist yet. "" when nothing resolves.
std::string ResolvedLocation(const std::string& path) {
  std::string existing = ExcludeTrailingSlash(MakeAbsolutePath(path));
  std::vector<std::string> missing;  // innermost first
  for (;;) {
    if (char* real = ::realpath(existing.c_str(), nullptr)) {
      std::string out = IncludeTrailingSlash(real);
      ::free(real);
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        out += *it;
        out.push_back('/');
      }
      return NormalizePath(out);
    }
    if (existing.empty() || existing == "/") return {};
    missing.push_back(ExtractFileName(existing));
    existing = ExcludeTrailingSlash(ExtractFilePath(existing));  // "/" stays "/"
  }
}

// Copies one file over `to` through a hidden temporary beside it.
bool CopyFileReplacing(const std::string& from, const std::string& to, bool dropTimes) {
  TFileSystem& fs = PosixFileSystem();
  int in = -1;
  TFileStat st;
  if (fs.OpenRead(from, in, st) != 0) return false;
  const TUniqueFd closeIn(in, fs);
  if (!st.IsRegular()) return false;
  std::string temp = ExtractFilePath(to) + "." + ExtractFileName(to) + ".vant-copy";
  int out = -1;
  int err = fs.CreateNew(temp, st.Mode & 0777, out);
  if (err == EEXIST) {
    // A leftover of an interrupted copy by this program.
    fs.Unlink(temp);
    err = fs.CreateNew(temp, st.Mode & 0777, out);
  }
  if (err) return false;
  err = fs.CopyData(in, out, st.Size);
  if (!err && !dropTimes) err = fs.SetModeAndTimes(out, st);
  if (!err) err = fs.Sync(out);
  int closeErr = fs.Close(out);
  if (!err) err = closeErr;
  if (!err) err = fs.RenameReplace(temp, to);
  if (err) fs.Unlink(temp);
  return err == 0;
}

}  // namespace

bool CopyFolder(const std::string& source, const std::string& target, bool dropTimes) {
  std::string src = ResolvedLocation(source);
  std::string dst = ResolvedLocation(target);
  if (src.empty() || dst.empty() || dst.starts_with(src)) return false;
  if (EntryKindOf(src) != TEntryKind::Folder) return false;

  bool ok = true;
  // Pairs of (source folder, target folder), both with "/".
  std::vector<std::pair<std::string, std::string>> pending{{src, dst}};
  std::vector<TEntry> entries;
  while (!pending.empty()) {
    auto [from, to] = std::move(pending.back());
    pending.pop_back();
    if (!ForceDirectories(to) || ReadFolder(from, true, entries, nullptr) != 0) {
      ok = false;
      continue;
    }
    size_t firstSub = pending.size();
    for (const TEntry& e : entries) {
      if (e.Kind == TKind::File) {
        ok = CopyFileReplacing(from + e.Name, to + e.Name, dropTimes) && ok;
      } else if (e.Kind == TKind::Dir) {
        pending.emplace_back(from + e.Name + "/", to + e.Name + "/");
      }
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstSub), pending.end());
  }
  return ok;
}

}  // namespace vant
