#include "core/methods/FolderChecks.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "platform/Paths.h"
#include "platform/SameName.h"

namespace vant {

TFolderChecks::TFolder& TFolderChecks::FolderOf(std::string_view folder, TLast& last) {
  if (last.Folder != nullptr && last.Key == folder) return *last.Folder;
  last.Key.assign(folder);
  auto it = folders_.find(folder);
  if (it == folders_.end()) it = folders_.emplace(last.Key, TFolder{}).first;
  last.Folder = &it->second;
  return *last.Folder;
}

const TFileResult& TFolderChecks::Access(TFolder& folder, std::string_view path, TAsked kind, int mode,
                                         TFileResult& out) {
  if ((folder.Asked & kind) == 0) {
    folder.Asked |= kind;
    const std::string name(path);
    if (const int err = CurrentFileSystem().Access(name, mode)) out = TFileResult{err, IncludeTrailingSlash(name)};
  }
  return out;
}

const TFileResult& TFolderChecks::Searchable(const std::string& folder) {
  TFolder& f = FolderOf(folder, lastOther_);
  return Access(f, folder, kSearch, X_OK, f.Search);
}

const TFileResult& TFolderChecks::Target(std::string_view folder) {
  TFolder& f = FolderOf(folder, lastTarget_);
  if ((f.Asked & kTarget) == 0) {
    f.Asked |= kTarget;
    f.Target = ForeseeTargetFolder(std::string(folder), f.Missing);
    anyMissing_ = anyMissing_ || !f.Missing.empty();
  }
  return f.Target;
}

const std::vector<std::string>& TFolderChecks::Missing(const std::string& folder) {
  return FolderOf(folder, lastTarget_).Missing;
}

const TFileResult& TFolderChecks::ForItem(const TRenInfo& item) {
  if (!item.isFile && mode_ == TBatchMode::Copy) {
    // The operation copies files only: it would fail "Is a directory" for each.
    refused_ = TFileResult{EISDIR, {}};
    refused_.Why = "A folder cannot be copied, only renamed or moved";
    return refused_;
  }
  // Taking an entry out of a folder writes the folder; a copy only looks it up. (The
  // folder is read off the item's path, which the checks before have just read: its own
  // text is elsewhere in memory, one cache miss per item of a long list.)
  const std::string_view folder = std::string_view(item.Filename).substr(0, item.Filename.rfind('/') + 1);
  TFolder& source = FolderOf(folder, lastSource_);
  const TFileResult& fromHere = mode_ == TBatchMode::Copy ? Access(source, folder, kSearch, X_OK, source.Search)
                                                          : Access(source, folder, kWrite, W_OK | X_OK, source.Write);
  if (!fromHere) return fromHere;
  // A folder that goes into another folder gets a new "..": the system asks for write
  // permission on the folder itself.
  if (!item.isFile && !SameNameExactly(ExcludeTrailingSlash(item.NewPath), ExcludeTrailingSlash(item.Path))) {
    TFolder& itself = FolderOf(IncludeTrailingSlash(item.Filename), lastOther_);
    const TFileResult& movable = Access(itself, item.Filename, kItself, W_OK, itself.Itself);
    if (!movable) return movable;
  }
  return Target(item.NewPath);
}

void RefuseFoldersTakenAsNames(const std::vector<TRenInfo*>& items, TFolderChecks& checks,
                               bool (*touched)(const TRenInfo&)) {
  if (!checks.AnyMissing()) return;
  auto moves = [&](const TRenInfo& item, std::string& target) {
    if (!touched(item)) return false;
    item.NewFullNameInto(target);
    return !SameNameExactly(target, item.Filename);
  };
  // Most items of a run share their new folder with the item before them: what is known
  // of that folder holds for them too.
  std::string lastFolder;
  bool lastAnswer = false;
  auto sameFolderAsLast = [&](const TRenInfo& item) {
    if (!lastFolder.empty() && SameNameExactly(item.NewPath, lastFolder)) return true;
    lastFolder = item.NewPath;
    return false;
  };
  // Each folder the run makes, by the first item whose operation makes it (an item in
  // the same new folder as the one before makes no other).
  std::unordered_map<std::string, size_t> made;
  // The folders they are made in: only an item whose target lies there can take one's name.
  std::unordered_map<std::string, bool> madeIn;
  std::string target;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!touched(*items[i]) || sameFolderAsLast(*items[i])) continue;
    for (const std::string& folder : checks.Missing(items[i]->NewPath)) {
      made.try_emplace(folder, i);
      madeIn.try_emplace(ExtractFilePath(folder), true);
    }
  }
  if (made.empty()) return;
  // The names of made folders that an earlier file takes first, by that file's position.
  std::unordered_map<std::string, size_t> takenFirst;
  lastFolder.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    TRenInfo& item = *items[i];
    if (!sameFolderAsLast(item)) lastAnswer = madeIn.contains(item.NewPath);
    if (!lastAnswer || !moves(item, target)) continue;
    const auto folder = made.find(target);
    if (folder == made.end()) continue;
    if (folder->second < i) {
      item.SetErrorCode(scDuplicateName);
      item.ErrorMessage = fmt::format("\"{}\" becomes a folder earlier in this run (for \"{}\")", target,
                                      items[folder->second]->Filename);
    } else if (item.isFile) {
      takenFirst.try_emplace(target, i);
    }
  }
  if (takenFirst.empty()) return;
  for (size_t i = 0; i < items.size(); ++i) {
    TRenInfo& item = *items[i];
    if (!moves(item, target)) continue;
    for (const std::string& folder : checks.Missing(item.NewPath)) {
      const auto file = takenFirst.find(folder);
      if (file == takenFirst.end() || file->second >= i) continue;
      item.SetErrorCode(scDuplicateName);
      item.ErrorMessage =
          fmt::format("\"{}\" becomes a file earlier in this run (\"{}\")", folder, items[file->second]->Filename);
      break;
    }
  }
}

}  // namespace vant
