/*
 * The functions share one process-wide map, built on first use: a look-up fills it on a miss, and
 * counts made elsewhere can be put in beforehand.
 */
#include "platform/ItemCount.h"

#include <unordered_map>

#include "platform/FolderWalk.h"

namespace vant {

namespace {

// Node-based map: references handed out stay valid while other folders are added.
std::unordered_map<std::string, TItemCount>& Cache() {
  static std::unordered_map<std::string, TItemCount> cache;
  return cache;
}

}  // namespace

const TItemCount& GetFolderCount(const std::string& folderKey) {
  auto& cache = Cache();
  auto it = cache.find(folderKey);
  // The count is made before emplace runs, so an exception from it leaves no entry behind.
  if (it == cache.end()) it = cache.emplace(folderKey, CountFolderEntries(folderKey)).first;
  return it->second;
}

bool HasFolderCount(const std::string& folderKey) { return Cache().contains(folderKey); }

// An existing entry is left untouched, so references already handed out keep their values.
void KeepFolderCount(const std::string& folderKey, const TItemCount& count) { Cache().emplace(folderKey, count); }

void ClearFolderCounters() { Cache().clear(); }

size_t FolderCounterCount() { return Cache().size(); }

}  // namespace vant
