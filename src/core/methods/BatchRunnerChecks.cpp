// The checks of a run, after the methods and the duplicate keys and before the
// confirmations (TBatchRunner::Validate): every checked item in list order with its
// collision resolved through the rule, then the companions beside their leaders, the
// targets no two items may share, and the groups that move together or not at all.
// What the disk is asked here is what the file pass would be told (FolderChecks.h).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/BatchRunnerRun.h"
#include "core/methods/FolderChecks.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/RunIndexes.h"
#include "platform/FolderLookup.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"
#include "platform/SameName.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The longest name one directory entry can have on Linux, in bytes.
constexpr size_t kMaxNameBytes = 255;

constexpr std::string_view kCreationTimeMessage = "Creation time cannot be set on this system";

}  // namespace

// Whether a target is taken for the item at one position: an entry of that name exists
// that is not the item itself, and no earlier item moves it away in time. For a leader,
// the targets its companions would get beside it count too: the group moves together.
// Asked before and after the rules; the answer holds while the target is unchanged
// (rules change only the resolved item and later ones, never who frees a name), so the
// last one is kept.
class TBatchRunner::TTargetProbe {
 public:
  TTargetProbe(TRun& run, size_t pos, bool copying) : run_(run), item_(*run.Items[pos]), pos_(pos), copying_(copying) {}

  bool Taken(const std::string& target) {
    if (SameNameExactly(target, probed_)) return taken_;
    probed_ = target;
    taken_ = TakenFor(item_, pos_, target);
    for (const auto& [companion, companionTarget] : CompanionTargets(run_, pos_, target)) {
      if (taken_) break;
      taken_ = TakenFor(*companion, static_cast<size_t>(companion->ListIndex), companionTarget);
    }
    return taken_;
  }

  // The companions of the leader at `pos` that follow its name, each with the target it
  // gets when the leader's target is `target`.
  static std::vector<std::pair<const TRenInfo*, std::string>> CompanionTargets(const TRun& run, size_t pos,
                                                                               const std::string& target) {
    std::vector<std::pair<const TRenInfo*, std::string>> out;
    auto group = run.CompanionsOf.find(pos);
    if (group == run.CompanionsOf.end()) return out;
    const std::string stem = ExtractFilePath(target) + SplitExt(ExtractFileName(target)).Name;
    for (const TRenInfo* companion : group->second)
      if (FollowsItsLeader(*companion)) out.emplace_back(companion, stem + companion->Ext);
    return out;
  }

  // A companion that will be touched and has no name of its own takes its leader's.
  static bool FollowsItsLeader(const TRenInfo& companion) {
    return WillBeTouched(companion) && companion.ExtraOrEmpty().NewNameOverride.empty();
  }

 private:
  bool TakenFor(const TRenInfo& item, size_t pos, const std::string& target) {
    if (SameNameExactly(target, item.Filename)) return false;
    if (run_.Entries.Find(target) == TKnownEntries::TAnswer::Absent) return false;
    const TEntryId entry = ProbeEntry(target);
    if (!entry.Exists) return false;
    // One device and inode is the item itself only under a name of one entry: the same
    // folder and a name that folds alike (a case-folding file system). Elsewhere it is
    // a second hard link, an entry of its own that the operation will not replace.
    const std::string_view folder = std::string_view(target).substr(0, target.rfind('/') + 1);
    if (SameNameExactly(folder, item.Path) && SameNameFolded(FileNameOf(target), FileNameOf(item.Filename)) &&
        entry.SameEntry(ProbeEntry(item.Filename)))
      return false;
    const TRenInfo* owner = run_.Positions.ItemAt(target, entry, pos);
    const bool vacated = owner != nullptr && !copying_ && WillBeTouched(*owner) &&
                         !SameNameExactly(owner->GetNewFullName(), owner->Filename);
    return !vacated;
  }

  TRun& run_;
  const TRenInfo& item_;
  size_t pos_;
  bool copying_;
  std::string probed_;
  bool taken_ = false;
};

// Every checked item in list order, then the checks that look at pairs and at the
// whole list. FailedCount := the items that will not be touched.
void TBatchRunner::Validate(TRun& run) {
  // Nothing on disk changes until the file pass: the look-ups of sources and targets
  // may go through their folders' descriptors.
  TFolderLookupScope lookups;
  run.Folders = TFolderChecks(BatchMode);
  ExpectLookups(run);
  // A folder of many names is read in pieces, with the observer's look in between.
  run.Entries.Between = [this] { return StepGoesOn(); };
  for (size_t i = 0; i < run.Items.size(); ++i)
    if (run.Items[i]->IsDuplicate) run.Duplicates.Add(i);
  const bool ruleRenamesOthers = CollisionRule->Traits().RenamesOthers;
  // A counting rule skips a name that is taken for the item or for a file that moves
  // with it, or that another checked item was given.
  const bool copying = BatchMode == TBatchMode::Copy;
  CollisionRule->NameIsFree = [&run, copying](size_t pos, const std::string& newName) {
    if (pos >= run.Items.size()) return true;
    const TRenInfo& item = *run.Items[pos];
    std::string target = IncludeTrailingSlash(item.NewPath) + newName;
    auto plannedBy = [&run](const std::string& name, const TRenInfo& by) {
      const TRenInfo* first = run.Dictionary.Find(AsciiFoldedName(name));
      return first != nullptr && first != &by;
    };
    if (plannedBy(target, item)) return false;
    for (const auto& [companion, companionTarget] : TTargetProbe::CompanionTargets(run, pos, target))
      if (plannedBy(companionTarget, *companion)) return false;
    TTargetProbe probe(run, pos, copying);
    return !probe.Taken(target);
  };
  // Companions are checked after every leader: they take the name their leader ends with.
  for (size_t i = 0; i < run.Items.size() && StepGoesOn(3 * run.Items.size() + i); ++i)
    if (run.LeaderOf[i] < 0) ValidateItem(run, i, ruleRenamesOthers);
  CollisionRule->NameIsFree = nullptr;
  if (Cancelled) return;
  // The duplicate keys are not asked again: their memory goes to the checks below.
  run.Dictionary.Clear();

  ValidateCompanions(run);
  RefuseSharedTargets(run);
  if (!Cancelled) RefuseFoldersTakenAsNames(run.Items, run.Folders, WillBeTouched);
  MoveGroupsTogether(run);
  run.Entries.Clear();
  run.Folders = TFolderChecks(BatchMode);
  if (Cancelled) return;
  for (const TRenInfo* item : run.Items)
    if (!IsOkCode(item->ErrorCode)) ++FailedCount;
}

// The folders validation will look entries up in: each checked item's source (unless
// the list was just read) and target folder.
void TBatchRunner::ExpectLookups(TRun& run) {
  for (const TRenInfo* item : run.Items) {
    if (!StepGoesOn()) return;
    if (!item->Checked) continue;
    if (!Switches.SourcesJustRead) run.Entries.Expect(item->Path);
    run.Entries.Expect(item->NewPath);
  }
}

// A source that cannot be found is missing, unless its folder cannot be searched: then
// it may be there, and the operation would be refused for that reason.
void TBatchRunner::SourceNotFound(TRun& run, TRenInfo& item) {
  const TFileResult& searchable = run.Folders.Searchable(item.Path);
  item.SetErrorCode(searchable ? scSourceMissing : scUnknownError);
  if (!searchable) item.ErrorMessage = searchable.Reason();
}

bool TBatchRunner::SourceExists(TRun& run, const TRenInfo& item) const {
  if (Switches.SourcesJustRead) return item.FoundWhenRead();
  switch (run.Entries.Find(item.Filename)) {
    case TKnownEntries::TAnswer::Absent: return false;
    case TKnownEntries::TAnswer::Present: return true;
    default: return ProbeEntry(item.Filename).Exists;
  }
}

// One checked item: a name at all (more than an extension), a collision resolved through the rule, then the
// checks of the final target.
void TBatchRunner::ValidateItem(TRun& run, size_t pos, bool ruleRenamesOthers) {
  TRenInfo& item = *run.Items[pos];
  if (!item.Checked || !IsOkCode(item.ErrorCode)) return;
  if (!SourceExists(run, item)) {
    SourceNotFound(run, item);
    return;
  }
  // A file whose name part was emptied (a tag that expanded to nothing) would keep only
  // its extension and turn into a hidden file: that is no name either.
  if (item.NewName.empty() || (item.isFile && !item.Ext.empty() && SameNameFolded(item.NewName, item.Ext))) {
    item.SetErrorCode(scNoFilename);
    return;
  }
  // Such a name could be created, but never written to an undo file or shown. (The
  // folder ends with "/" or gets one, so the whole is valid when both parts are.)
  if (!utf8::IsValid(item.NewPath) || !utf8::IsValid(item.NewName)) {
    item.SetErrorCode(scInvalidChars);
    return;
  }
  TTargetProbe probe(run, pos, BatchMode == TBatchMode::Copy);
  const std::string target = ResolveCollision(run, pos, probe, ruleRenamesOthers);
  CheckTarget(run, item, target, probe);
}

// A target that is taken, or shared with another duplicate, goes to the collision rule;
// returns the target after it. An item still sharing its name after a collision was
// seen fails as a duplicate.
std::string TBatchRunner::ResolveCollision(TRun& run, size_t pos, TTargetProbe& probe, bool ruleRenamesOthers) {
  TRenInfo& item = *run.Items[pos];
  std::string target = item.GetNewFullName();
  // An item that keeps its name stays: an item that wants that name is the one resolved
  // (its target is taken, as the probe sees), and this one is never reported under a
  // name it was not given.
  if (SameNameExactly(target, item.Filename)) return target;
  auto resolve = [&]() {
    const std::string oldKey = FoldedName(target);
    run.CollisionSeen = true;
    // The rule renames items filed under their names: the names they were filed under
    // must still be found.
    run.Dictionary.KeepKeys();
    CollisionRule->Resolve(item, pos);
    run.Duplicates.Reindex(pos, oldKey, ruleRenamesOthers);
    target = item.GetNewFullName();
  };
  if (probe.Taken(target)) {
    resolve();
    item.IsDuplicate = true;
    run.Duplicates.Add(pos);
    auto [first, added] = run.Dictionary.TryEmplace(AsciiFoldedName(target), pos);
    if (!added && first != &item) {
      first->IsDuplicate = true;
      run.Duplicates.Add(static_cast<size_t>(first->ListIndex));
    }
  }
  if (item.IsDuplicate && run.Duplicates.OtherDuplicateNamed(FoldedName(target), pos)) resolve();
  if (IsOkCode(item.ErrorCode) && run.CollisionSeen && run.Duplicates.OtherDuplicateNamed(FoldedName(target), pos))
    item.SetErrorCode(scDuplicateName);
  return target;
}

// The final target of one item: writable to the undo file, a legal name, not too long,
// on the same mount for a folder, free, the same extension, no new creation time.
void TBatchRunner::CheckTarget(TRun& run, TRenInfo& item, const std::string& target, TTargetProbe& probe) {
  // A name the rule made is no more writable to the undo file than a method's.
  if (IsOkCode(item.ErrorCode) && !utf8::IsValid(target)) item.SetErrorCode(scInvalidChars);

  const bool renamed = !SameNameFolded(target, item.Filename);
  if (renamed) {
    if (HoldsIllegalNameChar(item.NewName)) item.SetErrorCode(scInvalidChars);
    if (IsOkCode(item.ErrorCode)) {
      if (item.NewName.size() > kMaxNameBytes) {
        item.SetErrorCode(scTooLong);
      } else if (!item.isFile && ExcludeTrailingSlash(item.NewPath) != ExcludeTrailingSlash(item.Path) &&
                 !TPlatformUtils::IsSameMount(item.Path, item.NewPath)) {
        item.SetErrorCode(scOtherDrive);
      }
    }
  }
  // Also for a change of letter case only: on a case-sensitive file system that name
  // may belong to another file.
  if (IsOkCode(item.ErrorCode) && probe.Taken(target)) item.SetErrorCode(scFileExists);
  // What the operation will be told by the folders it goes through.
  if (IsOkCode(item.ErrorCode) && !SameNameExactly(target, item.Filename)) {
    if (const TFileResult& refused = run.Folders.ForItem(item); !refused) {
      item.SetErrorCode(scUnknownError);
      item.ErrorMessage = refused.Reason();
    }
  }
  if (renamed && IsOkCode(item.ErrorCode) && item.isFile && !SameNameFolded(ExtOf(item.NewName), item.Ext)) {
    item.SetErrorCode(scExtensionChanged);
    run.ExtensionChanged = true;
  }
  if (IsOkCode(item.ErrorCode) && item.NewCreatedDate != item.CreatedDate) {
    item.SetErrorCode(scUnknownError);
    item.ErrorMessage = kCreationTimeMessage;
  }
}

// Every companion that follows its leader takes the leader's final new base name and
// folder (the name the rule gave it, too: under the name first planned, a companion would
// sit beside the file that caused the collision and pass for its companion), then the
// checks of any target. Companions never go to the rule themselves: a name taken for one
// of them was already a collision of its leader.
void TBatchRunner::ValidateCompanions(TRun& run) {
  for (const TRun::TPair& pair : run.Pairs) {
    if (!StepGoesOn()) return;
    const TRenInfo& main = *pair.MainItem;
    TRenInfo& item = *pair.Item;
    if (!WillBeTouched(item)) continue;
    if (main.Checked && !WillBeTouched(main)) continue;  // it stays with its leader (MoveGroupsTogether)
    if (WillBeTouched(main) && TTargetProbe::FollowsItsLeader(item)) {
      item.NewName = main.GetNewBasename() + item.Ext;
      item.NewPath = main.NewPath;
    }
    if (!SourceExists(run, item)) {
      SourceNotFound(run, item);
      continue;
    }
    const std::string target = item.GetNewFullName();
    TTargetProbe probe(run, static_cast<size_t>(item.ListIndex), BatchMode == TBatchMode::Copy);
    CheckTarget(run, item, target, probe);
  }
}

// Whatever the rules did, no two items that will be touched may end on one target.
void TBatchRunner::RefuseSharedTargets(TRun& run) {
  if (Cancelled) return;
  const size_t count = run.Items.size();
  TTargetSet targets(run.Items);
  // Claiming changes only the claiming item: whether an item will be touched is the
  // same when its key is made as when it claims.
  KeysAhead(
      count,
      [&](size_t i, std::string& key) {
        if (!Cancelled && WillBeTouched(*run.Items[i])) targets.KeyOf(i, key);
      },
      [&](size_t i, const std::string& key) {
        TRenInfo& item = *run.Items[i];
        if (StepGoesOn(4 * count + i) && WillBeTouched(item) && !targets.Claim(i, key))
          item.SetErrorCode(scDuplicateName);
      });
}

// A group moves together or not at all: left behind, a sidecar under its new name would
// pass for the companion of whatever file bears that name, and a leader moved without
// its sidecar loses it. When a checked member will not be touched (the leader first,
// then its companions in order), every other member that would be keeps its name and
// gets that member's status.
void TBatchRunner::MoveGroupsTogether(TRun& run) {
  for (auto& [leaderPos, companions] : run.CompanionsOf) {
    if (!StepGoesOn()) return;
    TRenInfo& main = *run.Items[leaderPos];
    const TRenInfo* stays = main.Checked && !WillBeTouched(main) ? &main : nullptr;
    for (size_t k = 0; stays == nullptr && k < companions.size(); ++k)
      if (companions[k]->Checked && !WillBeTouched(*companions[k])) stays = companions[k];
    if (stays == nullptr) continue;
    const int32_t code = stays->ErrorCode;
    const std::string message = stays->ErrorMessage;
    auto keep = [&](TRenInfo& member) {
      if (&member == stays || !WillBeTouched(member)) return;
      if (code == scIgnoreOnDuplication) {
        member.NewName = ExtractFileName(member.Filename);
        member.NewPath = member.Path;
      }
      member.SetErrorCode(code);
      member.ErrorMessage = message;
    };
    keep(main);
    for (TRenInfo* companion : companions) keep(*companion);
  }
}

}  // namespace vant
