// The ExifTool facets of TRenInfo: the runs that fill the readers only exiftool fills
// and the item's own ExifTool values, the batch that reads the ExifTool-only items of
// one adding in one run (TFileInfoBatch), and the runner tests install in its place.
//
// A run reads every item of the item's list (ExifToolItems) at once: starting exiftool
// costs far more than reading one more file.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MetaFileFactory.h"

namespace vant {
namespace {

TExifToolRunner& ExifToolRunner() {
  static TExifToolRunner runner;
  return runner;
}

// The bridge's own reading: it sees each item through a TExifToolItem. An item the run
// printed nothing for gets status 125, but only over a plain 100: a failure a method
// gave it earlier in the run, or a skip, must not turn into a success. `step`, when
// given, is called as each item's TExifToolItem is made.
void ReadWithExifTool(const std::vector<TRenInfo*>& items, const std::function<void()>& step) {
  std::vector<TExifToolItem> files;
  files.reserve(items.size());
  for (TRenInfo* item : items) {
    files.push_back(ExifToolFileOf(*item));
    if (step) step();
  }
  TExifToolUtil bridge;
  bridge.LoadMetadata(files);
  for (size_t i = 0; i < items.size(); ++i) {
    if (files[i].NoSection && items[i]->ErrorCode == scOk) items[i]->SetErrorCode(scExifToolError);
  }
}

void RunExifTool(const std::vector<TRenInfo*>& items, const std::function<void()>& step = {}) {
  if (items.empty()) return;
  if (ExifToolRunner()) {
    ExifToolRunner()(items);
  } else {
    ReadWithExifTool(items, step);
  }
}

bool IsExifToolOnly(const TMetaData* reader) { return dynamic_cast<const TExifToolMeta*>(reader) != nullptr; }

// Calls `take` with each item of `list` whose reader only ExifTool fills and that is not
// loaded yet, in list order.
template <typename F>
void ForEachUnloadedExifToolOnly(const TBatchList& list, F&& take) {
  for (size_t i = 0; i < list.Count(); ++i) {
    TRenInfo* item = list.GetItem(i);
    if (!item->ExifToolLoaded && IsExifToolOnly(item->MetaData.get())) take(item);
  }
}

}  // namespace

void SetExifToolRunner(TExifToolRunner runner) { ExifToolRunner() = std::move(runner); }

TExifToolItem ExifToolFileOf(TRenInfo& item, bool withValues) {
  TExifToolItem file{item.Filename,        item.isFile, item.Size,          item.LowerCaseExt,
                     &item.ExifToolLoaded, nullptr,     item.MetaData.get()};
  // The extra record is made only for a file the run prints: a list of many files
  // exiftool alone reads would otherwise make one for each before knowing whether
  // exiftool runs at all.
  if (withValues) file.ValuesOnDemand = [&item]() -> TMetaDataDictionary& { return item.Extra().ExifToolValues; };
  return file;
}

bool TRenInfo::IsExifToolOnlyReader() const { return IsExifToolOnly(MetaData.get()); }

std::string TRenInfo::ExifToolValue(std::string_view tagName) { return GetExifToolValues().GetValue(tagName); }

const TMetaDataDictionary& TRenInfo::GetExifToolValues() {
  if (!ExifToolLoaded && Callbacks && Callbacks->OnLoadExifTool) Callbacks->OnLoadExifTool(*this);
  return ExtraOrEmpty().ExifToolValues;
}

void TRenInfo::LoadExifToolValues() {
  std::vector<TRenInfo*> items;
  if (ExifToolItems && !ExifToolItems->Empty()) {
    items.reserve(ExifToolItems->Count());
    for (size_t i = 0; i < ExifToolItems->Count(); ++i) items.push_back(ExifToolItems->GetItem(i));
  } else {
    items.push_back(this);
  }
  RunExifTool(items);
}

void TRenInfo::ReloadExifToolValues() {
  ExifToolLoaded = false;
  if (HasExtra()) Extra().ExifToolValues.Clear();
  LoadExifToolValues();
}

void TRenInfo::LoadMetaWithExifTool() {
  std::vector<TRenInfo*> work;
  if (ExifToolItems && !ExifToolItems->Empty()) {
    ForEachUnloadedExifToolOnly(*ExifToolItems, [&](TRenInfo* item) { work.push_back(item); });
  } else {
    work.push_back(this);
  }
  RunExifTool(work);
}

TFileInfoBatch::~TFileInfoBatch() { Finish(); }

void TFileInfoBatch::Read(TRenInfo& item) { item.ReadFileInfo(this); }

void TFileInfoBatch::Forget(const TRenInfo& item) { std::erase(waiting_, &item); }

void TFileInfoBatch::Finish(const std::function<void(size_t done, size_t total)>& normalized,
                            const std::function<void()>& betweenParts, const std::function<void()>& step) noexcept {
  if (waiting_.empty()) return;
  const size_t total = waiting_.size();
  try {
    std::vector<TRenInfo*> work;
    const TBatchList* first = waiting_.front()->ExifToolItems;
    const bool oneList = first != nullptr && !first->Empty() &&
                         std::all_of(waiting_.begin(), waiting_.end(),
                                     [first](const TRenInfo* item) { return item->ExifToolItems == first; });
    if (oneList) {
      // The usual case (every item of one adding shares its list): the list's scan
      // names each item once, without a set of those taken.
      ForEachUnloadedExifToolOnly(*first, [&](TRenInfo* item) { work.push_back(item); });
    } else {
      std::unordered_set<const TRenInfo*> inWork;
      std::unordered_set<const TBatchList*> listsDone;
      auto take = [&](TRenInfo* item) {
        if (inWork.insert(item).second) work.push_back(item);
      };
      for (TRenInfo* item : waiting_) {
        const TBatchList* list = item->ExifToolItems;
        if (list == nullptr || list->Empty()) {
          take(item);
        } else if (listsDone.insert(list).second) {
          ForEachUnloadedExifToolOnly(*list, take);
        }
      }
    }
    if (betweenParts) betweenParts();
    RunExifTool(work, step);
  } catch (...) {
    // Silent, as for one item: the readers keep what the run stored, if anything.
  }
  if (betweenParts) betweenParts();
  for (size_t i = 0; i < total; ++i) {
    try {
      waiting_[i]->NormalizeMeta();
      if (normalized) normalized(i + 1, total);
    } catch (...) {
    }
  }
  waiting_.clear();
}

}  // namespace vant
