#include "core/methods/BatchRunner.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/items/BatchList.h"
#include "core/items/BatchValues.h"
#include "core/items/Config.h"
#include "core/items/GeoCoding.h"
#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/Undo.h"
#include "platform/DateTime.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"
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

struct TEntry {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
};

TEntry Probe(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  return TEntry{true, st.st_dev, st.st_ino};
}

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; a signal that arrives
// meanwhile is delivered when the mask is restored.
class TSignalHold {
 public:
  TSignalHold() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
  }
  ~TSignalHold() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;

 private:
  sigset_t previous_;
  bool held_ = false;
};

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
  // Lower-cased (A to Z) new full name -> first item stored under it.
  std::unordered_map<std::string, TRenInfo*> Dictionary;
  bool CollisionSeen = false;
  bool ExtensionChanged = false;
  bool ExifToolRead = false;
  std::exception_ptr ExifToolError;  // how the run's one exiftool read failed

  // ---- Items whose IsDuplicate is set, by the folded new full name. ----
  // A bucket may hold stale positions (the item was renamed since); DupKey tells the
  // current key, and scans drop what no longer belongs.
  std::unordered_map<std::string, std::vector<uint32_t>> DupBuckets;
  std::vector<std::string> DupKey;

  void IndexDuplicate(size_t pos) {
    // Sized at the first duplicate: most runs have none.
    if (DupKey.empty()) DupKey.resize(Items.size());
    std::string key = utf8::Fold(Items[pos]->GetNewFullName());
    if (DupKey[pos] == key) return;
    DupKey[pos] = key;
    DupBuckets[std::move(key)].push_back(static_cast<uint32_t>(pos));
  }

  // True when an item other than `pos` with IsDuplicate set has the folded name `key`.
  bool OtherDuplicateNamed(const std::string& key, size_t pos) {
    auto it = DupBuckets.find(key);
    if (it == DupBuckets.end()) return false;
    auto& bucket = it->second;
    for (size_t k = 0; k < bucket.size();) {
      uint32_t p = bucket[k];
      if (DupKey[p] != key) {
        bucket[k] = bucket.back();
        bucket.pop_back();
        continue;
      }
      if (p != pos && Items[p]->IsDuplicate) return true;
      ++k;
    }
    return false;
  }

  // After a rule resolved the item at `pos` whose folded name was `oldKey`: rules change
  // the item itself and, for some, later items of the same name, so those are indexed
  // again under their new names.
  void Reindex(size_t pos, const std::string& oldKey, bool othersToo) {
    if (Items[pos]->IsDuplicate) IndexDuplicate(pos);
    if (!othersToo) return;
    auto it = DupBuckets.find(oldKey);
    if (it == DupBuckets.end()) return;
    std::vector<uint32_t> positions = it->second;  // IndexDuplicate may rehash the map
    for (uint32_t p : positions)
      if (p > pos && DupKey[p] == oldKey) IndexDuplicate(p);
  }

  // ---- Which item, if any, frees a target before item `pos` is handled. ----
  std::unordered_map<std::string_view, uint32_t> ByFilename;  // first position per path
  std::unordered_map<std::string, std::vector<uint32_t>> ByFoldedFilename;
  bool FoldedBuilt = false;
  bool FilenamesIndexed = false;

  // Built on first use: only a target that exists on disk asks.
  void IndexFilenames() {
    FilenamesIndexed = true;
    ByFilename.reserve(Items.size());
    for (size_t i = 0; i < Items.size(); ++i)
      ByFilename.emplace(Items[i]->Filename, static_cast<uint32_t>(i));
  }

  // The first item at positions 0..pos that is the entry `target` names: byte-equal
  // path, else (a case-folding file system) a case variant of its path that is the
  // same device and inode.
  const TRenInfo* ItemAt(const std::string& target, const TEntry& entry, size_t pos) {
    if (!FilenamesIndexed) IndexFilenames();
    auto exact = ByFilename.find(target);
    if (exact != ByFilename.end()) return exact->second <= pos ? Items[exact->second] : nullptr;
    if (!FoldedBuilt) {
      for (size_t i = 0; i < Items.size(); ++i)
        ByFoldedFilename[utf8::Fold(Items[i]->Filename)].push_back(static_cast<uint32_t>(i));
      FoldedBuilt = true;
    }
    auto it = ByFoldedFilename.find(utf8::Fold(target));
    if (it == ByFoldedFilename.end()) return nullptr;
    for (uint32_t p : it->second) {
      if (p > pos) break;
      TEntry own = Probe(Items[p]->Filename);
      if (own.Exists && own.Dev == entry.Dev && own.Ino == entry.Ino) return Items[p];
    }
    return nullptr;
  }
};

TBatchRunner::TBatchRunner() = default;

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

bool TBatchRunner::DetectFeatures() {
  std::string s = utf8::Lower(GetMethodSummaries());
  NeedsGPS = s.find("<gps") != std::string::npos || s.find("item.gps") != std::string::npos ||
             s.find("debugitem(") != std::string::npos;
  return true;
}

bool TBatchRunner::PrepareItems() {
  for (size_t i = 0; i < BatchList->Count(); ++i) {
    TRenInfo& item = *BatchList->GetItem(i);
    item.SetErrorCode(scOk);
    item.NewName = ExtractFileName(item.Filename);
    item.NewPath = ExtractFilePath(item.Filename);
    item.NewAttrib = item.Attrib;
    item.NewAccessedDate = item.AccessedDate;
    item.SetNewCreatedDate(item.CreatedDate);
    item.SetNewModifiedDate(item.ModifiedDate);
    item.ScriptLog.clear();
    item.OnFetchGps = &FetchGpsLocationsFor;
    item.OnLoadExifTool = [this](TRenInfo& it) { ReadExifToolData(it); };
  }
  return DetectFeatures();
}

void TBatchRunner::ReadExifToolData(TRenInfo& item) {
  // Every item of the run is read in one pass; an item the pass could not fill is not
  // read again one by one. When the pass failed (exiftool missing, not started, timed
  // out), every later look-up fails the same way, so each item that needs the values
  // gets the tag error instead of silently empty values.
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
    throw;
  }
}

void TBatchRunner::CleanUp() {
  if (BatchList != nullptr) {
    for (size_t i = 0; i < BatchList->Count(); ++i) {
      TRenInfo& item = *BatchList->GetItem(i);
      item.OnFetchGps = nullptr;
      item.OnLoadExifTool = nullptr;
    }
  }
  if (CollisionRule != nullptr) CollisionRule->SetBatchList(static_cast<const TBatchList*>(nullptr));
  ClearNumberingCounters();
  ClearFolderCounters();
  ClearBatchItemList();
  run_.reset();
  ElapsedMs = static_cast<int32_t>(TPlatformUtils::GetTickCount64() - startTick_);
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

  const size_t count = BatchList->Count();
  run.Items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TRenInfo* item = BatchList->GetItem(i);
    item->ListIndex = static_cast<int32_t>(i);
    run.Items.push_back(item);
  }

  // Work list and pairs: every member after the first of a group of several files
  // follows the first when pair renaming is on.
  std::vector<bool> follows(count, false);
  for (const auto& [key, group] : BatchList->Groups()) {
    const auto& members = group.Members;
    if (members.size() < 2 || !Config.PairRename || !FilesMode) continue;
    for (size_t j = 1; j < members.size(); ++j) {
      if (!members[j]->isFile) continue;
      run.Pairs.push_back(TRun::TPair{members[j], members[0]});
      follows[static_cast<size_t>(members[j]->ListIndex)] = true;
    }
  }
  run.WorkList.reserve(count - run.Pairs.size());
  for (size_t i = 0; i < count; ++i)
    if (!follows[i]) run.WorkList.push_back(run.Items[i]);

  FailedCount = 0;
  OkCount = 0;

  // The numbering tags count over the work list, so an index a method passes is an
  // index into the batch values.
  uint32_t itemCount = static_cast<uint32_t>(run.WorkList.size());
  if (Config.IncNrSkipUnchecked) {
    itemCount = 0;
    for (const TRenInfo* item : run.WorkList) itemCount += item->Checked ? 1 : 0;
  }
  SetBatchValues(run.WorkList, itemCount, Now());

  run.Dictionary.reserve(count);
  CollisionRule->SetBatchList(BatchList);

  PrepareItems();
  OnBatchStart();

  // Cancelled between methods: nothing has been touched yet.
  Cancelled = false;
  if (Observer != nullptr) Observer->StageStarted(TRunStage::Analysis, Methods.size());
  if (BatchMode != TBatchMode::Rename && OutputFolderMethod != nullptr) {
    OutputFolderMethod->Execute(run.Items, testMode);
    OnMethodDone();
  }
  size_t methodsDone = 0;
  for (const auto& method : Methods) {
    if (Observer != nullptr && !Observer->Progress(TRunStage::Analysis, methodsDone)) {
      Cancelled = true;
      return;
    }
    ++methodsDone;
    if (!method) continue;
    method->Execute(run.WorkList, testMode);
    OnMethodDone();
  }
  if (Observer != nullptr) Observer->StageFinished(TRunStage::Analysis);

  for (const TRun::TPair& pair : run.Pairs) {
    TRenInfo& item = *pair.Item;
    const TRenInfo& main = *pair.MainItem;
    item.SetErrorCode(IsOkCode(main.ErrorCode) ? scFilePair : main.ErrorCode);
    item.ScriptLog = main.ScriptLog;
    item.NewName = main.GetNewBasename() + item.Ext;
    item.NewPath = main.NewPath;
    if (main.NewAttrib != main.Attrib) item.NewAttrib = main.NewAttrib;
    if (main.NewAccessedDate != main.AccessedDate) item.NewAccessedDate = main.NewAccessedDate;
    if (main.NewCreatedDate != main.CreatedDate) item.SetNewCreatedDate(main.NewCreatedDate);
    if (main.NewModifiedDate != main.ModifiedDate) item.SetNewModifiedDate(main.NewModifiedDate);
  }

  // Duplicates among the new names of the whole list.
  for (TRenInfo* item : run.Items) {
    item->IsDuplicate = false;
    // Targets are compared as text from here on, so a new folder is made absolute
    // (against the item's folder) and lexically normal first.
    if (item->NewPath != item->Path) item->NewPath = IncludeTrailingSlash(MakeAbsolutePath(item->NewPath, item->Path));
    if (IsOkCode(item->ErrorCode) && item->Checked) item->NewName = CleanNewName(item->NewName);
    if (!item->NewNameOverride.empty()) {
      item->NewName = CleanNewName(item->NewNameOverride);
      item->SetErrorCode(scNameOverride);
    }
    // An unchecked item stays where it is, so only its current name can be in the way
    // (validation looks at the disk for that); its new name takes no name from anyone.
    // Numbering that skips unchecked items gives them the number of the next checked one.
    if (!item->Checked) continue;
    std::string key = item->GetNewFullName();
    for (char& c : key) c = utf8::LowerAsciiChar(c);
    auto [it, added] = run.Dictionary.try_emplace(std::move(key), item);
    if (!added) {
      item->IsDuplicate = true;
      it->second->IsDuplicate = true;
    }
  }

  Validate(run);

  if (!testMode && Observer != nullptr) {
    if (FailedCount > 0 && !Observer->Confirm(Question(run, TConfirmation::TKind::ContinueWithErrors))) return;
    if (run.ExtensionChanged && !Observer->Confirm(Question(run, TConfirmation::TKind::ExtensionChange))) return;
  }

  FailedCount = 0;
  FilePass(run);
  if (!Cancelled) OnBatchFinished();
}

void TBatchRunner::Validate(TRun& run) {
  const size_t count = run.Items.size();
  run.DupKey.clear();
  for (size_t i = 0; i < count; ++i)
    if (run.Items[i]->IsDuplicate) run.IndexDuplicate(i);
  // The leaders' targets that their companions were named after.
  std::vector<std::string> plannedLeaderTargets;
  plannedLeaderTargets.reserve(run.Pairs.size());
  for (const TRun::TPair& pair : run.Pairs) plannedLeaderTargets.push_back(pair.MainItem->GetNewFullName());

  // Rules that rename items besides the resolved one; an unknown rule is assumed to.
  const TNameCollisionRule& rule = *CollisionRule;
  const bool ruleRenamesOthers = dynamic_cast<const TNameCollisionRuleFail*>(&rule) == nullptr &&
                                 dynamic_cast<const TNameCollisionRuleAppendImgSubsec*>(&rule) == nullptr &&
                                 dynamic_cast<const TNameCollisionRuleAppendPattern*>(&rule) == nullptr &&
                                 dynamic_cast<const TNameCollisionRuleNewName*>(&rule) == nullptr;
  const bool copying = BatchMode == TBatchMode::Copy;

  for (size_t i = 0; i < count; ++i) {
    TRenInfo& item = *run.Items[i];
    if (!item.Checked || !IsOkCode(item.ErrorCode)) continue;
    if (item.NewName.empty()) {
      item.SetErrorCode(scNoFilename);
      continue;
    }
    std::string target = item.GetNewFullName();
    // Such a name could be created, but never written to an undo file or shown.
    if (!utf8::IsValid(target)) {
      item.SetErrorCode(scInvalidChars);
      continue;
    }

    // The target is taken when an entry of that name exists that is not this item
    // itself, and no earlier item moves it away in time.
    // Asked before and after the rules; the answer holds while the target is unchanged
    // (rules change only the resolved item and later ones, never who frees a name).
    std::string probed;
    bool probedTaken = false;
    auto occupied = [&](const std::string& name) {
      if (name == item.Filename) return false;
      if (name == probed) return probedTaken;
      probed = name;
      probedTaken = false;
      TEntry entry = Probe(name);
      if (!entry.Exists) return false;
      TEntry self = Probe(item.Filename);
      if (self.Exists && self.Dev == entry.Dev && self.Ino == entry.Ino) return false;
      const TRenInfo* owner = run.ItemAt(name, entry, i);
      bool vacated = owner != nullptr && !copying && WillBeTouched(*owner) &&
                     owner->GetNewFullName() != owner->Filename;
      probedTaken = !vacated;
      return probedTaken;
    };
    auto resolve = [&]() {
      std::string oldKey = utf8::Fold(target);
      run.CollisionSeen = true;
      CollisionRule->Resolve(item, i);
      run.Reindex(i, oldKey, ruleRenamesOthers);
      target = item.GetNewFullName();
    };

    if (occupied(target)) {
      resolve();
      item.IsDuplicate = true;
      run.IndexDuplicate(i);
      auto [it, added] = run.Dictionary.try_emplace(utf8::LowerAscii(target), &item);
      if (!added && it->second != &item) {
        it->second->IsDuplicate = true;
        run.IndexDuplicate(static_cast<size_t>(it->second->ListIndex));
      }
    }
    if (item.IsDuplicate && run.OtherDuplicateNamed(utf8::Fold(target), i)) resolve();
    if (IsOkCode(item.ErrorCode) && run.CollisionSeen && run.OtherDuplicateNamed(utf8::Fold(target), i))
      item.SetErrorCode(scDuplicateName);

    // A name the rule made is no more writable to the undo file than a method's.
    if (IsOkCode(item.ErrorCode) && !utf8::IsValid(target)) item.SetErrorCode(scInvalidChars);

    const bool renamed = !utf8::EqualsIgnoreCase(target, item.Filename);
    if (renamed) {
      if (item.NewName.find_first_of(kIllegalNameChars) != std::string::npos) item.SetErrorCode(scInvalidChars);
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
    if (IsOkCode(item.ErrorCode) && occupied(target)) item.SetErrorCode(scFileExists);
    if (renamed && IsOkCode(item.ErrorCode) && item.isFile &&
        !utf8::EqualsIgnoreCase(SplitExt(item.NewName).Ext, item.Ext)) {
      item.SetErrorCode(scExtensionChanged);
      run.ExtensionChanged = true;
    }
    if (IsOkCode(item.ErrorCode) && item.NewCreatedDate != item.CreatedDate) {
      item.SetErrorCode(scUnknownError);
      item.ErrorMessage = kCreationTimeMessage;
    }
  }

  // A leader the rule renamed takes its companions along to its new name: under the name
  // first planned, a companion would sit beside the file that caused the collision and
  // pass for its companion. Where that name is taken, the companion stays.
  for (size_t k = 0; k < run.Pairs.size(); ++k) {
    const TRenInfo& main = *run.Pairs[k].MainItem;
    TRenInfo& item = *run.Pairs[k].Item;
    if (!WillBeTouched(main) || !WillBeTouched(item) || !item.NewNameOverride.empty() ||
        main.GetNewFullName() == plannedLeaderTargets[k])
      continue;
    item.NewName = main.GetNewBasename() + item.Ext;
    item.NewPath = main.NewPath;
    if (item.NewName.size() > kMaxNameBytes) {
      item.SetErrorCode(scTooLong);
      continue;
    }
    const std::string target = item.GetNewFullName();
    if (target == item.Filename) continue;
    const TEntry entry = Probe(target);
    const TEntry self = Probe(item.Filename);
    if (entry.Exists && !(self.Exists && self.Dev == entry.Dev && self.Ino == entry.Ino))
      item.SetErrorCode(scFileExists);
  }

  // Whatever the rules did, no two items that will be touched may end on one target.
  // Targets are filed by the hash of their folded text, not by a copy of it; where a
  // hash is shared, the earlier item's target is folded again to compare.
  std::unordered_multimap<uint64_t, uint32_t> targets;
  targets.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TRenInfo* item = run.Items[i];
    if (!WillBeTouched(*item)) continue;
    const std::string key = utf8::Fold(item->GetNewFullName());
    const uint64_t hash = std::hash<std::string>{}(key);
    bool taken = false;
    for (auto [it, end] = targets.equal_range(hash); it != end && !taken; ++it)
      taken = utf8::Fold(run.Items[it->second]->GetNewFullName()) == key;
    if (taken) {
      item->SetErrorCode(scDuplicateName);
    } else {
      targets.emplace(hash, static_cast<uint32_t>(i));
    }
  }

  // A companion goes only where its leader goes: left behind, a sidecar under its new
  // name would pass for the companion of whatever file bears that name. A checked leader
  // that will not be touched keeps its companions in place, with its own status.
  for (const TRun::TPair& pair : run.Pairs) {
    const TRenInfo& main = *pair.MainItem;
    TRenInfo& item = *pair.Item;
    if (!main.Checked || WillBeTouched(main) || !WillBeTouched(item)) continue;
    if (main.ErrorCode == scIgnoreOnDuplication) {
      item.NewName = ExtractFileName(item.Filename);
      item.NewPath = item.Path;
    }
    item.SetErrorCode(main.ErrorCode);
    item.ErrorMessage = main.ErrorMessage;
  }

  for (const TRenInfo* item : run.Items)
    if (!IsOkCode(item->ErrorCode)) ++FailedCount;
}

void TBatchRunner::FilePass(TRun& run) {
  std::optional<TSignalHold> hold;
  TUndoJournal journal;
  if (!TestMode) {
    hold.emplace();
    std::string folder = vant::UndoFolder(UndoFolder);
    TUndoJournal::CompleteLeftovers(folder);
    journal.Open(folder, FilesMode ? TUndoType::Files : TUndoType::Folders, BatchMode);
  }

  // The leader of every companion, by list position; a companion whose leader's
  // operation failed earlier in the pass stays where it is.
  std::vector<int32_t> leaderOf(run.Items.size(), -1);
  for (const TRun::TPair& pair : run.Pairs) leaderOf[static_cast<size_t>(pair.Item->ListIndex)] = pair.MainItem->ListIndex;
  std::vector<bool> operationFailed(run.Items.size(), false);

  // The entry of the operation under way: kept on an exception only when its target
  // exists, as a journal left by a killed run is completed.
  std::string pending;
  const TRunStage stage = TestMode ? TRunStage::Preview : TRunStage::FilePass;
  if (Observer != nullptr) Observer->StageStarted(stage, run.Items.size());
  try {
    for (size_t position = 0; position < run.Items.size(); ++position) {
      // Between two items only: the operation before is complete and in the journal.
      if (Observer != nullptr && !Observer->Progress(stage, position)) {
        Cancelled = true;
        break;
      }
      TRenInfo& item = *run.Items[position];
      if (!item.Checked) continue;
      if (!TestMode && WillBeTouched(item)) {
        const int32_t leader = leaderOf[static_cast<size_t>(item.ListIndex)];
        // A companion whose leader's operation failed is not attempted.
        const bool attempted = leader < 0 || !operationFailed[static_cast<size_t>(leader)];
        TFileResult result;
        std::string target;
        target.reserve(item.NewPath.size() + 1 + item.NewName.size());
        target.append(item.NewPath);
        if (target.empty() || target.back() != '/') target.push_back('/');
        target.append(item.NewName);
        if (attempted) {
          journal.Append(item.Filename, target);
          pending = target;
          result = DoFileOperation(BatchMode, item.Filename, target);
          pending.clear();
          if (!result) {
            journal.DropLast();
            operationFailed[static_cast<size_t>(item.ListIndex)] = true;
          }
        }
        if (!attempted || !result) {
          item.SetErrorCode(scUnknownError);
          item.ErrorMessage = attempted ? result.Reason() : "Error";
        } else if (item.NewAccessedDate != item.AccessedDate || item.NewModifiedDate != item.ModifiedDate) {
          // Times go onto the target after the operation, so a copy gets them, not its
          // source.
          try {
            TPlatformUtils::SetFileTimes(target, kNoDate,
                                         item.NewAccessedDate != item.AccessedDate ? item.NewAccessedDate : kNoDate,
                                         item.NewModifiedDate != item.ModifiedDate ? item.NewModifiedDate : kNoDate);
          } catch (const EVantError& e) {
            item.SetErrorCode(scUnknownError);
            item.ErrorMessage = e.what();
          }
        }
      }
      if (IsOkCode(item.ErrorCode)) {
        ++OkCount;
      } else {
        ++FailedCount;
      }
      OnItemDone(item);
    }
  } catch (...) {
    if (journal.IsOpen()) {
      try {
        if (!pending.empty() && !Probe(pending).Exists) journal.DropLast();
        UndoFileName = journal.Finish();
      } catch (...) {
        // The journal stays behind and is completed by the next run or listing.
      }
    }
    throw;
  }
  if (journal.IsOpen()) UndoFileName = journal.Finish();
  if (Observer != nullptr) Observer->StageFinished(stage);
}

}  // namespace vant
