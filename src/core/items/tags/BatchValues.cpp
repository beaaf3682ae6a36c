// BatchValues: one place for the running batch's process-wide values.
//
// The checked-item counts are a prefix table filled lazily and only as far as asked, so
// a pass that numbers n items in order costs O(n) in all, and no item past the asked
// index is touched (a sort by pattern after a run asks for index 0 only).
#include "core/items/tags/BatchValues.h"

#include <algorithm>
#include <unordered_map>

#include "core/items/list/RenInfo.h"
#include "core/items/tags/TagParser.h"

namespace vant {

namespace {

struct TStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TBatchState {
  TBatchItemList items;
  uint32_t itemCount = 0;
  TDateTime startTime{};
  bool skipUnchecked = false;
  uint64_t runId = 0;
  // checkedBefore[i] = checked items among the first i items; grows on demand.
  std::vector<uint32_t> checkedBefore{0};
  std::unordered_map<std::string, int64_t, TStringHash, std::equal_to<>> folderCounters;
  std::function<bool()> itemStep;
};

TBatchState& BatchState() {
  static TBatchState state;
  return state;
}

}  // namespace

void SetBatchValues(TBatchItemList items, uint32_t itemCount, TDateTime startTime, bool skipUnchecked) {
  TBatchState& s = BatchState();
  s.items = std::move(items);
  s.itemCount = itemCount;
  s.startTime = startTime;
  s.skipUnchecked = skipUnchecked;
  ++s.runId;
  s.checkedBefore.assign(1, 0);
}

void ClearBatchItemList() {
  TBatchState& s = BatchState();
  s.items.clear();
  s.items.shrink_to_fit();
  s.checkedBefore.assign(1, 0);
}

const TBatchItemList& BatchItemList() { return BatchState().items; }
uint32_t BatchItemCount() { return BatchState().itemCount; }
TDateTime BatchStartTime() { return BatchState().startTime; }
uint64_t BatchRunId() { return BatchState().runId; }
bool BatchSkipsUnchecked() { return BatchState().skipUnchecked; }

size_t CountCheckedBefore(size_t n) {
  TBatchState& s = BatchState();
  n = std::min(n, s.items.size());
  while (s.checkedBefore.size() <= n) {
    size_t i = s.checkedBefore.size() - 1;
    s.checkedBefore.push_back(s.checkedBefore.back() + (s.items[i]->Checked ? 1 : 0));
  }
  return s.checkedBefore[n];
}

int64_t NextFolderNumber(std::string_view folder, int64_t start, int64_t step) {
  auto& counters = BatchState().folderCounters;
  auto it = counters.find(folder);
  if (it == counters.end()) {
    counters.emplace(std::string(folder), start);
    return start;
  }
  int64_t next = 0;
  if (__builtin_add_overflow(it->second, step, &next))
    throw ETagError("Folder number out of range");
  it->second = next;
  return next;
}

void ClearNumberingCounters() {
  auto& counters = BatchState().folderCounters;
  counters.clear();
  counters.rehash(0);
}

bool BatchItemStep() {
  const auto& step = BatchState().itemStep;
  return !step || step();
}

bool HasBatchItemStepHook() { return static_cast<bool>(BatchState().itemStep); }

void SetBatchItemStepHook(std::function<bool()> hook) { BatchState().itemStep = std::move(hook); }

void ResetBatchValues() {
  BatchState() = TBatchState{};
}

}  // namespace vant
