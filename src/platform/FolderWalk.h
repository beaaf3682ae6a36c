// FolderWalk: collecting files and sub-folders from the disk.
//
// Every walk here sees a folder the same way:
// - a name beginning with "." is hidden and skipped ("." and ".." included);
// - files are regular files and links to regular files; FIFOs, sockets, devices and
//   dangling links are never listed, and a link to a folder is never followed;
// - entries are sorted by name with ASCII letter case ignored and a byte-wise tie
//   break, so the order does not depend on the file system's directory order;
// - a name that is not valid UTF-8 cannot enter the engine: it is skipped, and its
//   path is added to `skipped` when the caller passes one, so it can be reported;
// - a folder that does not exist or cannot be read yields nothing; a walk never throws
//   for the disk's sake. A folder the walk meant to read but could not (no permission,
//   an I/O error) is added to `unreadable` when the caller passes one: what it holds is
//   missing from the result. One that vanished meanwhile is not.
// Recursion is depth-first (a folder's own files first, then each sub-folder in
// order) and runs on an explicit stack; a folder reached twice (bind mounts) is
// walked once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ItemCount.h"

namespace vant {

class TFileSystem;

// A folder a walk could not read, with the system's reason (an errno value).
struct TFolderError {
  std::string Path;  // with a trailing "/"
  int Err = 0;
};

// Appends the full paths of the files of `folder` (and of its sub-folders when
// `recursive`) whose names match one of `masks` (see WildcardMask.h; a name without
// "." is matched with one appended, so "*.*" lists 'README') and, when `regex` is
// not empty, whose name matches it (letter case respected; with `notMatching`, does
// not match it). Names ending in ".lnk" are never listed; an empty `masks` lists
// nothing. Throws ERegExprError for an invalid regular expression (before touching
// the disk) or one that runs into the match limits.
void FindFilesByMasks(const std::string& folder, bool recursive, std::vector<std::string>& list,
                      const std::vector<std::string>& masks, const std::string& regex = {},
                      bool notMatching = false, std::vector<std::string>* skipped = nullptr,
                      std::vector<TFolderError>* unreadable = nullptr);

// The same with one mask.
void FindFiles(const std::string& folder, bool recursive, std::vector<std::string>& list,
               const std::string& mask, const std::string& regex = {}, bool notMatching = false,
               std::vector<std::string>* skipped = nullptr);

// The first file of `folder` in the order of FindFilesByMasks with the mask "*"
// (not recursive), or "".
std::string GetFirstFileInFolder(const std::string& folder);

// Appends the full path (with a trailing "/") of every sub-folder of `folder`; when
// `recursive`, each sub-folder is followed at once by its own sub-folders. A sub-folder
// that cannot be read is still listed; it is unreadable (its own sub-folders are
// missing) only when the walk is recursive.
void ListSubfolders(const std::string& folder, std::vector<std::string>& list, bool recursive,
                    std::vector<std::string>* skipped = nullptr, std::vector<TFolderError>* unreadable = nullptr);

// Entries directly inside `folder`, hidden ones not counted: folders (and links to
// folders) as Dirs, every other entry as Files. {0, 0} when it cannot be read. A worker
// passes the `fs` its main thread gave it (CurrentFileSystem is the main thread's).
TItemCount CountFolderEntries(const std::string& folder);
TItemCount CountFolderEntries(const std::string& folder, TFileSystem& fs);

// Creates `target` and copies every file of `source` into it, replacing files of
// the same name (each replacement is written beside it first and renamed over, so a
// failure never leaves a half-written file); sub-folders are copied recursively.
// The copies keep the source's times unless `dropTimes`. Refuses (returns false, copies
// nothing) a target that is the source or lies inside it. Returns false when anything
// could not be copied; what could be copied is.
bool CopyFolder(const std::string& source, const std::string& target, bool dropTimes);

// The name ends with ".lnk" in any ASCII letter case.
bool IsShortcutFile(std::string_view name);

}  // namespace vant
