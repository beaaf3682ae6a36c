// The runner's set-up and clean-up, and the steps of a run around its checks and its
// file pass: the work list and its companions, the batch values, the methods, the
// companions following their leaders, the duplicate keys and the confirmations. The
// checks are in BatchRunnerChecks.cpp, the file pass in BatchRunnerFilePass.cpp; what a
// run owns, in BatchRunnerRun.h.
#include "core/methods/BatchRunner.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/system/GeoCoding.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/BatchRunnerRun.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/RunIndexes.h"
#include "platform/DateTime.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"
#include "platform/SameName.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

void MethodMetaKeys(const TBatchMethod& method, std::vector<std::string>& keys) {
  method.ForEachText([&](std::string_view text, TTagSyntax syntax) { TagsMetaKeys(text, keys, syntax); });
}

}  // namespace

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
    if (method && method->Active && method->ReadsFileInfo()) return true;
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr && OutputFolderMethod->ReadsFileInfo())
    return true;
  return CollisionRule == nullptr || CollisionRule->ReadsFileInfo();
}

std::vector<std::string> TBatchRunner::MetaKeysAsked() const {
  std::vector<std::string> keys;
  for (const auto& method : Methods)
    if (method && method->Active) MethodMetaKeys(*method, keys);
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr) MethodMetaKeys(*OutputFolderMethod, keys);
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

}  // namespace vant
