#include "platform/HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vant {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the faults saved do not pay for the call.
constexpr std::size_t kSmallestReserve = std::size_t{4} << 20;
// The largest block the C library would itself come to take from the heap rather than
// map on its own.
constexpr std::size_t kMappedFrom = std::size_t{32} << 20;
// The allocator's thresholds are ints: a larger room could not be kept in the heap.
constexpr std::size_t kLargestReserve = std::size_t{1} << 30;

}  // namespace

void ReserveHeapForBatch(std::size_t bytes) {
  if (bytes < kSmallestReserve) return;
  if (bytes > kLargestReserve) bytes = kLargestReserve;
  // Never more than a quarter of the machine: the room counts against the system's
  // commit limit even while untouched.
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    const std::size_t quarter = static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
    if (bytes > quarter) bytes = quarter;
    if (bytes < kSmallestReserve) return;
  }
  // The room must come from the heap itself (a block this size would otherwise be
  // mapped apart and unmapped again when freed), and stay there once freed.
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes * 2 - 1));
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + kHugePage));
  void* room = std::malloc(bytes);
  // Blocks under this size come from the room from now on, the tables of a large
  // batch too.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom));
  if (room == nullptr) return;
  // Whole huge pages inside the block; the block's head and the bytes around it hold
  // the allocator's own records and may already be resident.
  const auto start = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  // Without transparent huge pages the advice is refused: the room still saves the
  // heap's growth in small steps.
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  std::free(room);
}

}  // namespace vant
