#include "core/methods/BatchRunner.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/HashSlots.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/system/GeoCoding.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/FolderChecks.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/RunIndexes.h"
#include "core/methods/Undo.h"
#include "platform/DateTime.h"
#include "platform/FolderLookup.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"
#include "platform/SameName.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The longest name one directory entry can have on Linux, in bytes.
constexpr size_t kMaxNameBytes = 255;

constexpr std::string_view kCreationTimeMessage = "Creation time cannot be set on this system";

// Checked, with a success status other than 127: the item will be handed to the file
// operation.
bool WillBeTouched(const TRenInfo& item) {
  return item.Checked && IsOkCode(item.ErrorCode) && item.ErrorCode != scIgnoreOnDuplication;
}

// Calls make(i, key) for each of `count` items in order, then use(i, key) with the key
// it made, THashSlots::kPrefetchDistance items later: `make` starts loading the slot
// the key will need, which is then in the cache when `use` files it.
template <typename TMake, typename TUse>
void KeysAhead(size_t count, TMake&& make, TUse&& use) {
  constexpr size_t kAhead = THashSlots::kPrefetchDistance;
  std::array<std::string, kAhead> keys;
  for (size_t i = 0; i < std::min(count, kAhead); ++i) make(i, keys[i]);
  for (size_t i = 0; i < count; ++i) {
    std::string& key = keys[i % kAhead];
    use(i, key);
    if (i + kAhead < count) make(i + kAhead, key);
  }
}

bool AnyTextReadsFileInfo(const TJson& value) {
  if (value.is_string()) return TagsReadFileInfo(value.get_ref<const std::string&>());
  if (!value.is_structured()) return false;
  return std::any_of(value.begin(), value.end(), [](const TJson& part) { return AnyTextReadsFileInfo(part); });
}

void AnyTextMetaKeys(const TJson& value, std::vector<std::string>& keys) {
  if (value.is_string()) return TagsMetaKeys(value.get_ref<const std::string&>(), keys);
  if (!value.is_structured()) return;
  for (const TJson& part : value) AnyTextMetaKeys(part, keys);
}

bool MethodReadsFileInfo(const TBatchMethod& method) {
  // Methods that rewrite names from their own texts, the names and the list order; the
  // Timestamp and Script methods, and any method added later, read more.
  static constexpr std::string_view kNameMethods[] = {
      "add",  "remove", "move",        "replace", "newcase", "removepattern", "trim",
      "swap", "list",   "listreplace", "newname", "renumber", "outputfolder"};
  const std::string_view name = method.Class().Name;
  if (std::find(std::begin(kNameMethods), std::end(kNameMethods), name) == std::end(kNameMethods)) return true;
  // Every text the method keeps (its condition's too) may hold tags.
  return AnyTextReadsFileInfo(method.SaveToJSON());
}

}  // namespace

// What one run owns; freed by the clean-up.
struct TBatchRunner::TRun {
  struct TPair {
    TRenInfo* Item;
    TRenInfo* MainItem;
  };

  std::vector<TRenInfo*> Items;  // the list in order (validation walks positions)
  TWorkList WorkList;
  std::vector<TPair> Pairs;
  std::vector<int32_t> LeaderOf;  // by list position: the leader's position for a companion, else -1
  // The companions of each leader that has any, by the leader's list position.
  std::unordered_map<size_t, std::vector<TRenInfo*>> CompanionsOf;
  // A to Z folded new full name -> first checked item with it (the duplicate keys).
  TNameDictionary Dictionary{Items};
  TDuplicateIndex Duplicates{Items};
  TListPositions Positions{Items};
  TKnownEntries Entries;  // during validation only
  TFolderChecks Folders;  // during validation only
  bool CollisionSeen = false;
  bool ExtensionChanged = false;
  bool ExifToolRead = false;
  std::exception_ptr ExifToolError;  // how the run's one exiftool read failed
};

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
  std::vector<bool> performed_;    // by list position: done with its group already
  std::string pending_;            // the target of the operation under way
  bool entryOfFailure_ = false;    // the journal's last entry is of a failed operation
  std::string existingFolder_;     // a new folder that an earlier operation of the pass reached
  TMovedFolders movedFolders_;     // the folders this pass renamed or moved
};

void TRunResults::Take(TBatchList& list) {
  TakeStart(list);
  TakeNext(list, list.Count());
}

void TRunResults::TakeStart(const TBatchList& list) {
  items_.clear();
  items_.reserve(list.Count());
}

bool TRunResults::TakeNext(TBatchList& list, size_t count) {
  const size_t end = std::min(list.Count(), items_.size() + count);
  for (size_t i = items_.size(); i < end; ++i) {
    TRenInfo& item = *list.GetItem(i);
    std::string log = item.HasExtra() ? std::move(item.Extra().ScriptLog) : std::string();
    items_.push_back(TItem{std::move(item.NewPath), std::move(item.NewName), std::move(item.ErrorMessage),
                           std::move(log), item.NewAccessedDate, item.NewCreatedDate, item.NewModifiedDate,
                           item.NewAttrib, item.ErrorCode, item.ListIndex, item.IsDuplicate});
  }
  return items_.size() >= list.Count();
}

void TRunResults::Restore(TBatchList& list) {
  for (size_t i = 0; i < list.Count() && i < items_.size(); ++i) {
    TRenInfo& item = *list.GetItem(i);
    TItem& saved = items_[i];
    item.NewPath = std::move(saved.NewPath);
    item.NewName = std::move(saved.NewName);
    item.SetErrorCode(saved.ErrorCode);
    item.ErrorMessage = std::move(saved.ErrorMessage);
    if (item.HasExtra() || !saved.ScriptLog.empty()) item.Extra().ScriptLog = std::move(saved.ScriptLog);
    item.NewAccessedDate = saved.NewAccessedDate;
    item.SetNewCreatedDate(saved.NewCreatedDate);
    item.SetNewModifiedDate(saved.NewModifiedDate);
    item.NewAttrib = saved.NewAttrib;
    item.ListIndex = saved.ListIndex;
    item.IsDuplicate = saved.IsDuplicate;
  }
  items_.clear();
}

TBatchRunner::TBatchRunner()
    : callbacks_{&FetchGpsLocationsFor, [this](TRenInfo& item) { ReadExifToolData(item); }} {}

TBatchRunner::~TBatchRunner() = default;

std::string TBatchRunner::GetMethodSummaries() const {
  std::string out;
  for (const auto& method : Methods) {
    if (!method) continue;
    std::string part = method->GetSummary();
    if (part.empty()) continue;
    if (!out.empty()) out.push_back(':');
    out += part;
  }
  return out;
}

bool TBatchRunner::ReadsFileInfo() const {
  for (const auto& method : Methods)
    if (method && method->Active && MethodReadsFileInfo(*method)) return true;
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr && MethodReadsFileInfo(*OutputFolderMethod)) return true;
  return CollisionRule == nullptr || CollisionRule->ReadsFileInfo();
}

std::vector<std::string> TBatchRunner::MetaKeysAsked() const {
  std::vector<std::string> keys;
  for (const auto& method : Methods)
    if (method && method->Active) AnyTextMetaKeys(method->SaveToJSON(), keys);
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr)
    AnyTextMetaKeys(OutputFolderMethod->SaveToJSON(), keys);
  if (CollisionRule != nullptr) TagsMetaKeys(CollisionRule->Pattern, keys);
  return keys;
}

bool TBatchRunner::DetectFeatures() {
  std::string s = utf8::Lower(GetMethodSummaries());
  NeedsGPS = s.find("<gps") != std::string::npos || s.find("item.gps") != std::string::npos ||
             s.find("debugitem(") != std::string::npos;
  return true;
}

bool TBatchRunner::PrepareItems() {
  for (size_t i = 0; i < BatchList->Count(); ++i) {
    // A stop asked for here is seen once the items are all reset.
    StepGoesOn(i);
    TRenInfo& item = *BatchList->GetItem(i);
    item.SetErrorCode(scOk);
    item.NewName = ExtractFileName(item.Filename);
    item.NewPath = ExtractFilePath(item.Filename);
    item.NewAttrib = item.Attrib;
    item.NewAccessedDate = item.AccessedDate;
    item.SetNewCreatedDate(item.CreatedDate);
    item.SetNewModifiedDate(item.ModifiedDate);
    if (item.HasExtra()) item.Extra().ScriptLog.clear();
    item.Callbacks = &callbacks_;
  }
  return DetectFeatures();
}

void TBatchRunner::ReadExifToolData(TRenInfo& item) {
  // Every item of the run is read in one pass; an item the pass could not fill is not
  // read again one by one. When the pass failed (exiftool missing, not started, timed
  // out), every later look-up fails the same way, so each item that needs the values
  // and did not get them gets the tag error instead of silently empty values.
  if (!run_) return;
  if (run_->ExifToolError) std::rethrow_exception(run_->ExifToolError);
  if (run_->ExifToolRead) return;
  run_->ExifToolRead = true;
  struct TRestore {
    TRenInfo& item;
    TBatchList* saved;
    ~TRestore() { item.ExifToolItems = saved; }
  } restore{item, item.ExifToolItems};
  item.ExifToolItems = BatchList;
  try {
    item.LoadExifToolValues();
  } catch (...) {
    run_->ExifToolError = std::current_exception();
    // A read stopped part-way keeps the values of the files it printed: this item may
    // be one of them.
    if (!item.ExifToolLoaded) throw;
  }
}

void TBatchRunner::CleanUp() {
  if (BatchList != nullptr) {
    for (size_t i = 0; i < BatchList->Count(); ++i) {
      TRenInfo& item = *BatchList->GetItem(i);
      item.Callbacks = nullptr;
    }
  }
  if (CollisionRule != nullptr) {
    CollisionRule->SetBatchList(static_cast<const TBatchList*>(nullptr));
    CollisionRule->NameIsFree = nullptr;  // it borrows the run
  }
  ClearNumberingCounters();
  ClearFolderCounters();
  ClearBatchItemList();
  run_.reset();
  ElapsedMs = static_cast<int32_t>(TPlatformUtils::GetTickCount64() - startTick_);
}

// ---- The run, step by step -----------------------------------------------------------

void TBatchRunner::Run(bool testMode) {
  startTick_ = TPlatformUtils::GetTickCount64();
  TestMode = testMode;
  UndoFileName.clear();
  if (BatchList == nullptr || CollisionRule == nullptr) throw EVantError("Batch runner is not set up");

  struct TCleanUpGuard {
    TBatchRunner* runner;
    ~TCleanUpGuard() { runner->CleanUp(); }
  } guard{this};
  run_ = std::make_unique<TRun>();
  TRun& run = *run_;

  Cancelled = false;
  BuildWorkList(run);
  FailedCount = 0;
  NotDone.clear();
  OkCount = 0;
  StartBatch(run);
  if (Cancelled || !ApplyMethods(run)) return;
  FollowLeaders(run);
  if (!MarkDuplicates(run)) return;
  Validate(run);
  if (Cancelled || !Confirmed(run)) return;
  FailedCount = 0;
  FilePass(run);
  if (!Cancelled) {
    OnBatchFinished();
  } else if (!TestMode) {
    OnBatchCancelled();
  }
}

// The list in order, its companions paired with their leaders, and the work list the
// stacked methods see: every item but the companions.
void TBatchRunner::BuildWorkList(TRun& run) const {
  const size_t count = BatchList->Count();
  run.Items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TRenInfo* item = BatchList->GetItem(i);
    item->ListIndex = static_cast<int32_t>(i);
    run.Items.push_back(item);
  }
  PairCompanions(run);
  run.LeaderOf.assign(count, -1);
  for (const TRun::TPair& pair : run.Pairs) {
    run.LeaderOf[static_cast<size_t>(pair.Item->ListIndex)] = pair.MainItem->ListIndex;
    run.CompanionsOf[static_cast<size_t>(pair.MainItem->ListIndex)].push_back(pair.Item);
  }
  run.WorkList.reserve(count - run.Pairs.size());
  for (size_t i = 0; i < count; ++i)
    if (run.LeaderOf[i] < 0) run.WorkList.push_back(run.Items[i]);
}

// With pair renaming on, every other file of a group of several follows its leader
// (TBatchList::PairLeader). A list of lone files has no group to walk.
void TBatchRunner::PairCompanions(TRun& run) const {
  if (!Switches.PairRename || !FilesMode || !BatchList->HasGroupOfSeveral()) return;
  for (const TBatchGroup& group : BatchList->Groups()) {
    if (group.Members.size() < 2) continue;
    TRenInfo* leader = TBatchList::PairLeader(group);
    for (TRenInfo* member : group.Members)
      if (member != leader && member->isFile) run.Pairs.push_back(TRun::TPair{member, leader});
  }
}

// The batch values over the work list, the rule's view of the list, fresh items.
void TBatchRunner::StartBatch(TRun& run) {
  // The numbering tags count over the work list, so an index a method passes is an
  // index into the batch values.
  uint32_t itemCount = static_cast<uint32_t>(run.WorkList.size());
  if (Switches.IncNrSkipUnchecked) {
    itemCount = 0;
    for (const TRenInfo* item : run.WorkList) itemCount += item->Checked ? 1 : 0;
  }
  // A test run's passes over the items count as one stage, around the methods.
  if (TestMode && Observer != nullptr) Observer->StageStarted(TRunStage::Preview, kPreviewPasses * run.Items.size());
  // Each step before the first pass walks or allocates for the whole list: over a long
  // list the observer looks in between them too. A stop asked for here is seen once the
  // items are reset, as one during the reset.
  StepGoesOn(0);
  SetBatchValues(run.WorkList, itemCount, Now(), Switches.IncNrSkipUnchecked);
  StepGoesOn(0);
  run.Dictionary.Reserve(run.Items.size());
  CollisionRule->SetBatchList(BatchList);
  PrepareItems();
  OnBatchStart();
}

// The output-folder method (move and copy) on the whole list, then the stacked methods
// on the work list. False when the observer cancelled between two methods: nothing has
// been touched yet.
bool TBatchRunner::ApplyMethods(TRun& run) {
  if (Observer != nullptr) Observer->StageStarted(TRunStage::Analysis, Methods.size());
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr) {
    OutputFolderMethod->Execute(run.Items, TestMode);
    OnMethodDone();
  }
  // The observer may look in between two items of a method's pass too. A method only
  // computes names, so a real run stopped there has touched nothing.
  struct TStepHook {
    explicit TStepHook(std::function<bool()> hook) { SetBatchItemStepHook(std::move(hook)); }
    ~TStepHook() { SetBatchItemStepHook(nullptr); }
  } stepHook{Observer != nullptr ? std::function<bool()>([this, &run] { return StepGoesOn(run.Items.size()); })
                                 : std::function<bool()>()};
  size_t methodsDone = 0;
  for (const auto& method : Methods) {
    if (Cancelled || (Observer != nullptr && !Observer->Progress(TRunStage::Analysis, methodsDone))) {
      Cancelled = true;
      return false;
    }
    ++methodsDone;
    if (!method) continue;
    method->Execute(run.WorkList, TestMode);
    OnMethodDone();
  }
  if (Cancelled) return false;
  if (Observer != nullptr) Observer->StageFinished(TRunStage::Analysis);
  return true;
}

// A companion takes its leader's new base name, folder, status and changed values.
void TBatchRunner::FollowLeaders(TRun& run) {
  for (const TRun::TPair& pair : run.Pairs) {
    TRenInfo& item = *pair.Item;
    const TRenInfo& main = *pair.MainItem;
    item.SetErrorCode(IsOkCode(main.ErrorCode) ? scFilePair : main.ErrorCode);
    // A companion that fails with its leader fails for the leader's reason.
    if (!IsOkCode(main.ErrorCode)) item.ErrorMessage = main.ErrorMessage;
    if (!main.ExtraOrEmpty().ScriptLog.empty() || item.HasExtra()) item.Extra().ScriptLog = main.ExtraOrEmpty().ScriptLog;
    item.NewName = main.GetNewBasename() + item.Ext;
    item.NewPath = main.NewPath;
    if (main.NewAttrib != main.Attrib) item.NewAttrib = main.NewAttrib;
    if (main.NewAccessedDate != main.AccessedDate) item.NewAccessedDate = main.NewAccessedDate;
    if (main.NewCreatedDate != main.CreatedDate) item.SetNewCreatedDate(main.NewCreatedDate);
    if (main.NewModifiedDate != main.ModifiedDate) item.SetNewModifiedDate(main.NewModifiedDate);
  }
}

bool TBatchRunner::StepGoesOn(size_t done) {
  stepsDone_ = done;
  if (Cancelled) return false;
  if (Observer != nullptr && !(TestMode ? Observer->Progress(TRunStage::Preview, done) : Observer->ChecksGoOn(done)))
    Cancelled = true;
  return !Cancelled;
}

// Final new names (changed ones cleaned, overridden) and the duplicate keys among the checked items:
// two items whose new full names are the same with A to Z folded are both duplicates.
bool TBatchRunner::MarkDuplicates(TRun& run) {
  const size_t count = run.Items.size();
  for (size_t i = 0; i < count; ++i) {
    if (!StepGoesOn(count + i)) return false;
    TRenInfo* item = run.Items[i];
    item->IsDuplicate = false;
    // Targets are compared as text from here on, so a new folder is made absolute
    // (against the item's folder) and lexically normal first.
    if (item->NewPath != item->Path) item->NewPath = IncludeTrailingSlash(MakeAbsolutePath(item->NewPath, item->Path));
    // Trailing dots and control characters are legal here: a name nobody changed keeps
    // them, only a new one is cleaned.
    if (IsOkCode(item->ErrorCode) && item->Checked && !SameNameExactly(item->NewName, FileNameOf(item->Filename)))
      CleanNewNameInPlace(item->NewName);
    if (!item->ExtraOrEmpty().NewNameOverride.empty()) {
      item->NewName = CleanNewName(item->ExtraOrEmpty().NewNameOverride);
      item->SetErrorCode(scNameOverride);
    }
  }
  // An unchecked item stays where it is, so only its current name can be in the way
  // (validation looks at the disk for that); its new name takes no name from anyone.
  // Numbering that skips unchecked items gives them the number of the next checked one.
  KeysAhead(
      run.Items.size(),
      [&](size_t i, std::string& key) {
        if (Cancelled || !run.Items[i]->Checked) return;
        TNameDictionary::KeyOfItem(*run.Items[i], key);
        run.Dictionary.Prefetch(key);
      },
      [&](size_t i, const std::string& key) {
        TRenInfo* item = run.Items[i];
        if (!StepGoesOn(2 * count + i) || !item->Checked) return;
        auto [first, added] = run.Dictionary.TryEmplace(key, i);
        if (!added) {
          item->IsDuplicate = true;
          first->IsDuplicate = true;
        }
      });
  return !Cancelled;
}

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

// Real runs ask the observer before touching anything: whether to go on when items
// failed, and whether extensions may change. False: stopped.
bool TBatchRunner::Confirmed(const TRun& run) {
  if (TestMode || Observer == nullptr) return true;
  if (FailedCount > 0 && !Observer->Confirm(Question(run, TConfirmation::TKind::ContinueWithErrors))) return false;
  if (run.ExtensionChanged && !Observer->Confirm(Question(run, TConfirmation::TKind::ExtensionChange))) return false;
  return true;
}

// The items a confirmation is about: the items that failed (those FailedCount counts),
// or the files whose extension changes.
TConfirmation TBatchRunner::Question(const TRun& run, TConfirmation::TKind kind) {
  TConfirmation question;
  question.Kind = kind;
  for (const TRenInfo* item : run.Items) {
    const bool about = kind == TConfirmation::TKind::ExtensionChange ? item->ErrorCode == scExtensionChanged
                                                                     : !IsOkCode(item->ErrorCode);
    if (about) question.Items.push_back(item);
  }
  return question;
}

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
// operation that could not be cut off is cut now; what was done becomes the undo file. Where even that fails, the journal stays behind and is completed by the
// next run or listing.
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
