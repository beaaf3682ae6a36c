// BatchValues: the process-wide values of the running batch that tags read.
//
// The runner writes them once at the start of every run (SetBatchValues) and they keep
// the last run's values until the next run writes them. The item list is a borrowed,
// non-owning view of the list the methods walk (companions excluded), so an index that
// a method passes to a tag is also an index into BatchItemList(): numbering agrees with
// the work order. The per-folder counters of the "inc nrdir" tag live here too, and are
// emptied by the runner when a run ends.
//
// Main thread only; runs never overlap or nest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace vant {

class TRenInfo;

// Borrowed pointers to the items of the running batch, in work-list order.
using TBatchItemList = std::vector<TRenInfo*>;

// Writes the batch values. `itemCount` is what the numbering tags count to: the number
// of items, or of checked items when `skipUnchecked` (the run's switch: the numbering
// passes over unchecked items). Also starts a new run generation (see BatchRunId) and
// forgets the checked-count cache.
// REQUIRES: every pointer stays valid while tags are expanded for this run.
void SetBatchValues(TBatchItemList items, uint32_t itemCount, TDateTime startTime, bool skipUnchecked = false);

// Forgets the item pointers but keeps the count and start time: for the runner's clean-up,
// so no tag expanded after the run (a sort by pattern) can reach a freed item.
void ClearBatchItemList();

const TBatchItemList& BatchItemList();
// 32 bits: 16 would wrap above 65,535 items and break padding and counting down.
uint32_t BatchItemCount();
TDateTime BatchStartTime();
// The run's switch: numbering counts checked items only.
bool BatchSkipsUnchecked();

// Increases with every SetBatchValues; lets per-item caches tell one run from the next.
uint64_t BatchRunId();

// Number of checked items among the first n items of BatchItemList() (n is clamped to
// the list). Amortised O(1) per call for the increasing indexes a method pass uses; only
// items before n are ever looked at.
size_t CountCheckedBefore(size_t n);

// Per-folder counters of "inc nrdir", keyed by the exact folder path. Returns the
// counter after this step: `start` for a folder not seen yet, else the previous value
// plus `step`. Throws ETagError when the counter would leave the 64-bit range.
int64_t NextFolderNumber(std::string_view folder, int64_t start, int64_t step);
// Empties the per-folder counters (the runner, at the end of every run; sorting).
void ClearNumberingCounters();

// Between two items of a method's pass (and, in a script, also while its code runs):
// the running batch's hook may let its program take a turn, and stop the run (a preview
// the user interrupts). False: the method ends its pass at once and the runner stops
// after it. Without a hook: always true.
bool BatchItemStep();
// Whether a hook is installed: a method that times its own work leaves the hook's turns
// out of it, which costs a look at the clock it need not pay without one.
bool HasBatchItemStepHook();
// Installed by the runner for one run's methods; an empty hook removes it.
void SetBatchItemStepHook(std::function<bool()> hook);

// Back to the process-start state: no items, count 0, start time 0, no counters.
void ResetBatchValues();

}  // namespace vant
