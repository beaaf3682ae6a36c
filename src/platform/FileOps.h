// FileOps: the one place where a batch touches the disk, and where undo reverses it.
//
// The rule that shapes everything here: no operation ever replaces an existing
// directory entry. POSIX rename(2) silently replaces its target, so renames go
// through renameat2(RENAME_NOREPLACE) and, where a file system lacks that flag,
// through link+unlink or through a placeholder entry that this program creates
// itself and then renames over. Copies create their target with O_EXCL. Every
// failure leaves both source and target as they were (a partial copy is removed).
//
// All disk calls go through a TFileSystem (FileSystem.h) so tests can inject
// failures; by default that is CurrentFileSystem().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace vant {

enum class TBatchMode : int { Rename = 0, Move = 1, Copy = 2 };

// "Rename", "Move", "Copy" (undo files as they are, method-list files lower-cased).
// Throws EVantError "Unknown batch mode (%d)" for any other value.
std::string BatchModeToStr(TBatchMode mode);

// "rename", "move", "copy" in any ASCII letter case. Throws EVantError
// "Batch mode not recognized (%s)" with `text` as given, the empty text included.
TBatchMode StrToBatchMode(std::string_view text);

// The caption of the mode for the user interface ("txtbatchmoderename" etc.),
// translated through the engine services. Throws "Unknown batch mode (%d)" like
// BatchModeToStr.
std::string BatchModeCaption(TBatchMode mode);

// The outcome of one file operation: the system's reason for a failure, and the entry
// it concerns when that is neither the source nor the target (a folder that could not
// be created). Tests true on success.
struct TFileResult {
  int Err = 0;       // 0 or an errno value
  std::string Path;  // only for an entry other than the operation's source and target
  // Our own words for the reason, where the system's text would mislead (a copy kept
  // because it was changed is no "Invalid argument"); a literal.
  const char* Why = nullptr;

  explicit operator bool() const { return Err == 0; }
  // "Permission denied" (or Why), preceded by "<path>: " when Path is set.
  std::string Reason() const;
};

// Carries out one item of a batch. On any failure source and target are left as they
// were, folders it created for the target are removed again, and the result carries
// the reason; throws EVantError "Unknown batch mode (%d)"
// only for a mode outside the enumeration.
// - Rename and Move (identical): a byte-equal source and target succeed without a
//   call. Otherwise the entry (file, folder or link) gets the target's name; missing
//   folders of the target are created. An existing target makes it fail, except when
//   it is the source itself under another letter case (a case-folding file system):
//   that is renamed in two steps through a hidden temporary name beside the source.
//   A regular file moved to another file system is copied (mode and times kept),
//   synced, and its source removed; if the source cannot be removed, or changed while
//   it was copied, the copy is removed and the move fails. Folders, links and special files cannot cross file
//   systems.
// - Copy: a regular file (or a link to one) is copied to a new target; mode and
//   access/modification times are kept. A folder or special file fails.
// A copy (also of a move to another file system) is written under PartialCopyName
// (target) and renamed to the target when complete, never replacing; an existing
// entry of that partial name makes the operation fail (EEXIST).
TFileResult DoFileOperation(TBatchMode mode, const std::string& source, const std::string& target,
                     TFileSystem& fs = CurrentFileSystem());

// The reason UndoFileOperation gives for a copy it keeps.
inline constexpr const char* kCopyChangedReason = "The copy was changed since the run and is kept";

// Reverses one DoFileOperation. Rename and Move move `current` back to `original`
// under the same rules. Copy deletes `current` only when `original` still exists and
// `current` is still an unchanged copy of it (a regular file, not the original itself,
// same size, and the same modification time or, when the run stamped new dates onto
// the copy, the same content); otherwise it fails and keeps the copy, which the user
// may have edited (EINVAL, with kCopyChangedReason as its reason).
TFileResult UndoFileOperation(TBatchMode mode, const std::string& current, const std::string& original,
                       TFileSystem& fs = CurrentFileSystem());

// The folders DoFileOperation would create to put an entry into `folder`, outermost
// first, without trailing "/"; empty when it exists or cannot be created.
std::vector<std::string> MissingFolders(const std::string& folder, TFileSystem& fs = CurrentFileSystem());

// What DoFileOperation will find on its way into `folder` (with or without its trailing
// "/"), asked without changing anything: success when the folder exists and this process
// may search and write it, or when its nearest existing ancestor is such a folder, in
// which the missing ones can be made (`missing` receives those, outermost first, without
// trailing "/"). Otherwise the reason, naming the entry concerned: a file in the way
// ("/a/file: Not a directory"), a folder that cannot be searched or written, or the
// first folder that could not be made ("/a/new/: Permission denied"). Races aside (the
// disk may change before the operation), an operation into `folder` fails for this
// reason when it is given. REQUIRES: `folder` is absolute.
TFileResult ForeseeTargetFolder(const std::string& folder, std::vector<std::string>& missing,
                                TFileSystem& fs = CurrentFileSystem());

// The hidden name in the target's folder under which DoFileOperation writes a copy
// before it takes `target`'s name: "." + name + ".vant-part", or a hash of the name in
// its place where that would be too long for one entry. A run killed during a copy
// leaves only that entry, which the next run's journal recovery removes.
std::string PartialCopyName(const std::string& target);

// `name` itself when no directory entry of that name exists; else the first of
// folder + base + "2", "3", ... + extension that does not exist ('a.txt' -> 'a2.txt').
// A trailing "/" is kept.
std::string MakeUniqueFileName(const std::string& name, TFileSystem& fs = CurrentFileSystem());

// Moves a file of ours that cannot be read out of the way, never deleting it (the user
// may still want what it holds), under the first free name of `target`, `target` + "1"
// ... `target` + "999", never replacing an entry. Returns the new name. Throws
// EFileError naming `path` when it cannot be moved or no name is free.
std::string MoveAside(const std::string& path, const std::string& target, TFileSystem& fs = CurrentFileSystem());
// MoveAside to "<path>.bak" (a damaged config.json).
std::string MoveAside(const std::string& path, TFileSystem& fs = CurrentFileSystem());

// Removes every "." at the end of the name (repeatedly), then every character below 32.
std::string CleanNewName(std::string_view name);
// The same on `name` itself, which a clean name leaves untouched.
void CleanNewNameInPlace(std::string& name);

}  // namespace vant
