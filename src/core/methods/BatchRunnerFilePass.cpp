// The file pass of a real run (TBatchRunner::FilePass): every checked item's operation
// in list order, each written to the undo journal before it is performed; the members
// of a group performed together and taken back together; the folders moved so far, so
// that the items below them are found where they are now. A test run only counts.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/BatchRunnerRun.h"
#include "core/methods/Undo.h"
#include "platform/DateTime.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"

namespace vant {

// Where a path of the list's own time is now, after the folders the file pass has moved
// so far. Every new name and folder of a run is computed against the tree as it was
// before the pass: once a folder is renamed, the items below it (and targets inside it)
// are found under its new path, so a folder tree whose parent and children all get new
// names is renamed as the test run showed, in list order and with the names as computed.
class TMovedFolders {
 public:
  bool Empty() const { return targets_.empty(); }
  // The folder at `from` went to `to`, both paths of the list's time.
  void Moved(const std::string& from, const std::string& to) {
    targets_[std::string(ExcludeTrailingSlash(from))] = std::string(ExcludeTrailingSlash(to));
  }
  // `path` (of the list's time) where it is now, without a trailing "/".
  std::string Now(const std::string& path) const {
    std::string folder(ExcludeTrailingSlash(path));
    std::string below;  // the part under `folder`, from its "/" on
    // Each step leaves a moved folder for the folder it went into, which was named at the
    // list's time too; a tree is never moved into itself, the bound only keeps a loop out.
    for (int step = 0; step < 256; ++step) {
      size_t cut = folder.size();
      auto moved = targets_.end();
      while (cut > 0) {
        moved = targets_.find(folder.substr(0, cut));
        if (moved != targets_.end()) break;
        cut = folder.rfind('/', cut - 1);
        if (cut == std::string::npos) cut = 0;
      }
      if (moved == targets_.end()) break;
      // The moved folder itself now bears its target's last name; only the folders
      // above that name are of the list's time.
      const std::string& target = moved->second;
      const size_t slash = target.rfind('/');
      below = target.substr(slash) + folder.substr(cut) + below;
      folder = target.substr(0, slash);
    }
    return folder + below;
  }

 private:
  std::unordered_map<std::string, std::string> targets_;  // without trailing "/"
};

// The file pass's operations: a group's members performed together, the folders moved
// so far, and the entry of the operation under way.
class TBatchRunner::TOperations {
 public:
  TOperations(const TRun& run, TUndoJournal& journal, TBatchMode mode);
  // The item's operation; for a member of a group, the operations of every member that
  // will be touched, the first time one of them is reached. A member that fails takes the
  // members done before it back: the group moves together or not at all.
  void Perform(TRenInfo& item);
  // Performed already, with its group.
  bool Performed(const TRenInfo& item) const {
    return !performed_.empty() && performed_[static_cast<size_t>(item.ListIndex)];
  }
  // Returns the undo file made of the journal, or empty where that failed.
  std::string FinishJournalAfterFailure();

 private:
  // Where one performed operation took its item.
  struct TDone {
    TRenInfo* Item;
    std::string Source;
    std::string Target;
    std::vector<std::string> CreatedFolders;
    TUndoJournal::TMark Entry{};  // the journal before its entry
  };
  // Journal entry and operation; false with the item's status set when it failed.
  bool PerformOne(TRenInfo& item, TDone& done);
  void PerformGroup(size_t leaderPos, const std::vector<TRenInfo*>& companions);
  // Puts a performed member back where it was; false when that failed.
  bool TakeBack(const TDone& done);
  static void SetNewTimes(TRenInfo& item, const std::string& target);

  // The folders the operation will create for the item's new folder, where that is now.
  std::vector<std::string> FoldersToCreate(const TRenInfo& item, const std::string& newFolder);

  const TRun& run_;
  TUndoJournal& journal_;
  TBatchMode mode_;
  std::vector<bool> performed_;  // by list position: done with its group already
  std::string pending_;          // the target of the operation under way
  bool entryOfFailure_ = false;  // the journal's last entry is of a failed operation
  std::string existingFolder_;   // a new folder that an earlier operation of the pass reached
  TMovedFolders movedFolders_;   // the folders this pass renamed or moved
};

// The operations of a real run, item by item in list order, each written to the undo
// journal before it is performed; a test run only counts. The observer may cancel
// between two items.
void TBatchRunner::FilePass(TRun& run) {
  TUndoJournal journal;
  if (!TestMode) {
    std::string folder = vant::UndoFolder(UndoFolder);
    for (const std::string& warning : TUndoJournal::CompleteLeftovers(folder))
      if (Observer != nullptr) Observer->Warning(warning);
    journal.Open(folder, FilesMode ? TUndoType::Files : TUndoType::Folders, BatchMode);
  }
  TOperations operations(run, journal, BatchMode);
  const TRunStage stage = TestMode ? TRunStage::Preview : TRunStage::FilePass;
  // A test run's stage started with its first pass (StartBatch).
  if (Observer != nullptr && !TestMode) Observer->StageStarted(stage, run.Items.size());
  const size_t before = TestMode ? 5 * run.Items.size() : 0;
  try {
    for (size_t position = 0; position < run.Items.size(); ++position) {
      // Between two items only: the operation before is complete and in the journal.
      if (!Cancelled && Observer != nullptr && !Observer->Progress(stage, before + position)) Cancelled = true;
      TRenInfo& item = *run.Items[position];
      if (!item.Checked) continue;
      // After a cancel, only the members a group took along are still reported.
      if (Cancelled && !operations.Performed(item)) {
        if (WillBeTouched(item)) NotDone.push_back(&item);
        continue;
      }
      if (!TestMode && WillBeTouched(item)) operations.Perform(item);
      if (IsOkCode(item.ErrorCode)) {
        ++OkCount;
      } else {
        ++FailedCount;
      }
      OnItemDone(item);
    }
  } catch (...) {
    UndoFileName = operations.FinishJournalAfterFailure();
    throw;
  }
  // Every operation is done: the observer may look in once more before the undo file of
  // a long run is completed, which takes a while. A stop has nothing left to stop there.
  if (Observer != nullptr && !TestMode) Observer->Progress(stage, run.Items.size());
  if (journal.IsOpen()) UndoFileName = journal.Finish();
  if (Observer != nullptr) Observer->StageFinished(stage);
}

// ---- The file pass's operations --------------------------------------------------------

TBatchRunner::TOperations::TOperations(const TRun& run, TUndoJournal& journal, TBatchMode mode)
    : run_(run), journal_(journal), mode_(mode) {
  if (!run.CompanionsOf.empty()) performed_.assign(run.Items.size(), false);
}

void TBatchRunner::TOperations::Perform(TRenInfo& item) {
  if (run_.CompanionsOf.empty()) {
    TDone done{&item, {}, {}, {}};
    PerformOne(item, done);
    return;
  }
  const size_t pos = static_cast<size_t>(item.ListIndex);
  if (performed_[pos]) return;
  const size_t leaderPos = run_.LeaderOf[pos] >= 0 ? static_cast<size_t>(run_.LeaderOf[pos]) : pos;
  auto group = run_.CompanionsOf.find(leaderPos);
  if (group == run_.CompanionsOf.end()) {
    performed_[pos] = true;
    TDone done{&item, {}, {}, {}};
    PerformOne(item, done);
    return;
  }
  PerformGroup(leaderPos, group->second);
}

void TBatchRunner::TOperations::PerformGroup(size_t leaderPos, const std::vector<TRenInfo*>& companions) {
  std::vector<TRenInfo*> members;
  members.reserve(companions.size() + 1);
  members.push_back(run_.Items[leaderPos]);
  members.insert(members.end(), companions.begin(), companions.end());
  std::erase_if(members, [](const TRenInfo* member) { return !WillBeTouched(*member); });
  std::vector<TDone> done;
  const TRenInfo* failed = nullptr;
  for (TRenInfo* member : members) {
    performed_[static_cast<size_t>(member->ListIndex)] = true;
    if (failed != nullptr) continue;
    TDone one{member, {}, {}, {}};
    if (PerformOne(*member, one)) {
      done.push_back(std::move(one));
    } else {
      failed = member;
    }
  }
  if (failed == nullptr) return;
  // The test run said OK for every member: each one says what became of it.
  const std::string why = "\"" + failed->Filename + "\" of its group failed: " + failed->ErrorMessage;
  for (TRenInfo* member : members) {
    if (member == failed) continue;
    const auto it = std::find_if(done.begin(), done.end(), [&](const TDone& d) { return d.Item == member; });
    member->SetErrorCode(scUnknownError);
    member->ErrorMessage = it == done.end() ? "Not done, because " + why : "Taken back, because " + why;
  }
  // Last done first, as undo would.
  for (auto it = done.rbegin(); it != done.rend(); ++it)
    if (!TakeBack(*it)) it->Item->ErrorMessage = "Could not be taken back after " + why;
}

// Journal entry, operation, new times.
bool TBatchRunner::TOperations::PerformOne(TRenInfo& item, TDone& done) {
  std::string target;
  target.reserve(item.NewPath.size() + 1 + item.NewName.size());
  target.append(item.NewPath);
  if (target.empty() || target.back() != '/') target.push_back('/');
  target.append(item.NewName);
  // Below a folder this pass moved, the item and its new folder are found under that
  // folder's new path; the journal records the paths the operation really used.
  const bool carried = !movedFolders_.Empty();
  std::string movedSource, movedFolder, listTarget;
  if (carried) {
    movedSource = movedFolders_.Now(item.Filename);
    movedFolder = IncludeTrailingSlash(movedFolders_.Now(item.NewPath));
    listTarget = std::exchange(target, movedFolder + item.NewName);
  }
  const std::string& source = carried ? movedSource : item.Filename;
  const std::string& newFolder = carried ? movedFolder : item.NewPath;

  // An item that keeps its name and place (it may get new times) has nothing to undo:
  // it is not journalled, and a run that changed no name leaves no undo file.
  if (target == source) {
    SetNewTimes(item, target);
    return true;
  }
  // Recorded with the entry, so undo can take them back (the entry is written first).
  std::vector<std::string> created = FoldersToCreate(item, newFolder);
  const TUndoJournal::TMark entry = journal_.Mark();
  journal_.Append(source, target, created);
  pending_ = target;
  const TFileResult result = DoFileOperation(mode_, source, target);
  pending_.clear();
  if (!result) {
    // Until the entry is cut off, the journal names an operation that never happened.
    entryOfFailure_ = true;
    journal_.DropLast();
    entryOfFailure_ = false;
    item.SetErrorCode(scUnknownError);
    item.ErrorMessage = result.Reason();
    return false;
  }
  existingFolder_ = newFolder;
  if (!item.isFile && mode_ != TBatchMode::Copy) movedFolders_.Moved(item.Filename, carried ? listTarget : target);
  SetNewTimes(item, target);
  if (!run_.CompanionsOf.empty()) {
    done.Source = source;
    done.Target = target;
    done.CreatedFolders = std::move(created);
    done.Entry = entry;
  }
  return true;
}

// A member goes back by the reverse operation, journalled like any operation (a copy is
// removed); once it is back, its entry and the reverse one are cut off, so the undo file
// names only what the run changed. Folders the operation created go where they are
// empty, as undo does. Members are taken back last first: the member's entries are then
// the journal's last.
bool TBatchRunner::TOperations::TakeBack(const TDone& done) {
  bool back = false;
  if (mode_ == TBatchMode::Copy) {
    back = static_cast<bool>(UndoFileOperation(mode_, done.Target, done.Source));
  } else {
    journal_.Append(done.Target, done.Source);
    pending_ = done.Source;
    back = static_cast<bool>(DoFileOperation(mode_, done.Target, done.Source));
    pending_.clear();
    if (!back) {
      entryOfFailure_ = true;
      journal_.DropLast();
      entryOfFailure_ = false;
    }
  }
  if (back) journal_.DropTo(done.Entry);
  if (back) {
    for (auto folder = done.CreatedFolders.rbegin(); folder != done.CreatedFolders.rend(); ++folder)
      CurrentFileSystem().RemoveDir(*folder);
    existingFolder_.clear();
  }
  return back;
}

// Only a new folder can be missing; most items of a move or copy share one, which needs
// looking at only until an operation has reached it.
std::vector<std::string> TBatchRunner::TOperations::FoldersToCreate(const TRenInfo& item,
                                                                    const std::string& newFolder) {
  if (item.NewPath == item.Path || newFolder == existingFolder_) return {};
  return MissingFolders(newFolder);
}

// Times go onto the target after the operation, so a copy gets them, not its source.
void TBatchRunner::TOperations::SetNewTimes(TRenInfo& item, const std::string& target) {
  if (item.NewAccessedDate == item.AccessedDate && item.NewModifiedDate == item.ModifiedDate) return;
  try {
    TPlatformUtils::SetFileTimes(target, kNoDate,
                                 item.NewAccessedDate != item.AccessedDate ? item.NewAccessedDate : kNoDate,
                                 item.NewModifiedDate != item.ModifiedDate ? item.NewModifiedDate : kNoDate);
  } catch (const EVantError& e) {
    item.SetErrorCode(scUnknownError);
    item.ErrorMessage = e.what();
  }
}

// After an exception: the entry of the operation under way is kept only when its target
// exists, as a journal left by a killed run is completed, and the entry of a failed
// operation that could not be cut off is cut now; what was done becomes the undo file.
// Where even that fails, the journal stays behind and is completed by the next run or
// listing.
std::string TBatchRunner::TOperations::FinishJournalAfterFailure() {
  if (!journal_.IsOpen()) return {};
  try {
    if (entryOfFailure_ || (!pending_.empty() && !ProbeEntry(pending_).Exists)) journal_.DropLast();
    return journal_.Finish();
  } catch (...) {
    return {};
  }
}

}  // namespace vant
