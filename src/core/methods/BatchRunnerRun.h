// BatchRunnerRun: what one run of TBatchRunner owns, and the small helpers its steps
// share. The runner's steps live in three files, in the order of a run: BatchRunner.cpp
// (setting up, the methods, the duplicate keys, the confirmations), BatchRunnerChecks.cpp
// (the checks of every item and the collisions, the companions' checks and the groups
// that move together) and BatchRunnerFilePass.cpp (the file pass and its operations).
// The runner's own header; nothing outside those files includes it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/items/list/HashSlots.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/FolderChecks.h"
#include "core/methods/RunIndexes.h"

namespace vant {

// Checked, with a success status other than 127: the item will be handed to the file
// operation.
inline bool WillBeTouched(const TRenInfo& item) {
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

}  // namespace vant
