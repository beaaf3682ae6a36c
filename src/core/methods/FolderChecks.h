// FolderChecks: what the file pass will need of the folders of a run, found before it
// starts, with one look per folder.
//
// The checks of an item's name and target look at entries; a folder the user may not
// write, a destination under a regular file or in a folder where nothing can be made,
// would pass them and then fail every item of that folder in the file pass, after a
// test run that said OK. These checks ask the disk what the operation itself will be
// told: search and write permission of each source and target folder (as this process
// is judged, root included), and that the existing part of each destination is a folder
// in which the rest can be made (ForeseeTargetFolder). Items of one folder share one
// answer: a list comes folder by folder, so most questions are a comparison with the
// folder asked last.
//
// The answers are a moment's picture, like the listings of TKnownEntries: keep an
// object only for a pass that renames, creates and removes nothing. What other programs
// change before the file pass is the race every check has; the operation still refuses.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FileOps.h"

namespace vant {

class TRenInfo;

class TFolderChecks {
 public:
  explicit TFolderChecks(TBatchMode mode = TBatchMode::Rename) : mode_(mode) {}

  // Why the operation of `item` (a checked item whose target is not its own path) will
  // fail for one of its folders, or a success: a folder cannot be copied; the source
  // folder must be searchable, and writable unless the item is copied; a folder given
  // another parent must be writable itself (its ".." changes); the target folder as
  // ForeseeTargetFolder says. The reference holds until the next call.
  const TFileResult& ForItem(const TRenInfo& item);
  // Why a source that was not found may yet be there: its folder cannot be searched, so
  // nothing in it can be found (or renamed, moved or copied). A success otherwise.
  const TFileResult& Searchable(const std::string& folder);

  // The folders ForItem found the operation of an item must make for its target folder
  // `folder` (asked before), outermost first, without trailing "/".
  const std::vector<std::string>& Missing(const std::string& folder);
  // Whether any target folder asked so far must be made (most runs make none).
  bool AnyMissing() const { return anyMissing_; }

 private:
  enum TAsked : unsigned { kSearch = 1, kWrite = 2, kTarget = 4, kItself = 8 };
  struct TFolder {
    unsigned Asked = 0;
    TFileResult Search, Write, Target, Itself;
    std::vector<std::string> Missing;
  };
  // The folder asked last in one role: a move asks its source and its target folder in
  // turn, each the same as for the item before.
  struct TLast {
    TFolder* Folder = nullptr;
    std::string Key;
  };
  TFolder& FolderOf(std::string_view folder, TLast& last);
  const TFileResult& Access(TFolder& folder, std::string_view path, TAsked kind, int mode, TFileResult& out);
  const TFileResult& Target(std::string_view folder);

  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  TBatchMode mode_;
  std::unordered_map<std::string, TFolder, THash, std::equal_to<>> folders_;
  TLast lastSource_, lastTarget_, lastOther_;
  bool anyMissing_ = false;
  TFileResult refused_;  // the last answer that is no folder's own
};

// The folders an operation of a run makes for its target are names too: an item whose
// target is a folder that an earlier operation makes fails (the name is taken by then,
// the disk would say "File exists"), and so does every item whose target folder runs
// through the name an earlier operation gives a file ("Not a directory"). Such items
// get status 109 with a message that names the other item. `touched` tells which items
// the file pass will hand to the operation; `checks` has answered ForItem for each.
void RefuseFoldersTakenAsNames(const std::vector<TRenInfo*>& items, TFolderChecks& checks,
                               bool (*touched)(const TRenInfo&));

}  // namespace vant
