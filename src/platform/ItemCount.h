// ItemCount: how many files and sub-folders a folder holds, counted once per run.
//
// Items of one folder all show the same counts, so the first item of a folder counts
// it and the rest read the cached result. The cache is process-wide and used on the
// main thread only; the batch runner empties it when a run ends (and the GUI after
// list commands) so that the next look-up counts again from the disk.
#pragma once

#include <cstdint>
#include <string>

namespace vant {

struct TItemCount {
  int32_t Dirs = 0;
  int32_t Files = 0;
};

// The counts of `folderKey` (a folder path, taken exactly as given: letter case and
// trailing "/" make different keys). On a miss the folder is counted with
// CountFolderEntries and the result kept until ClearFolderCounters.
// The reference stays valid until the next ClearFolderCounters.
const TItemCount& GetFolderCount(const std::string& folderKey);

// True when a count of `folderKey` is kept.
bool HasFolderCount(const std::string& folderKey);
// Keeps `count` (a CountFolderEntries made beside the main thread) as the count of
// `folderKey`, unless one is kept already; the next GetFolderCount answers from it.
void KeepFolderCount(const std::string& folderKey, const TItemCount& count);

// Forgets every cached count.
void ClearFolderCounters();

// Number of folders currently cached.
size_t FolderCounterCount();

}  // namespace vant
