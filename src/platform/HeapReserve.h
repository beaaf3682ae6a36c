// HeapReserve: room on the heap for a batch of known size, taken in one step.
//
// A batch of many items allocates its memory in small pieces, and every new page of
// the heap costs the process a page fault when it is first written: on a large batch
// that is a tenth or more of a run's time, and far more where the kernel runs under a
// hypervisor that makes every fault a trip out of the guest. Grown ahead in one step and
// marked for transparent huge pages, the same memory arrives 2 MiB at a time, one fault
// where there were 512. Nothing is written into the room ahead, so the pages that no
// allocation reaches are never made resident.
#pragma once

#include <cstddef>

namespace vant {

// Grows the heap by `bytes` for the allocations to come and keeps it: the heap is not
// given back to the system while the process lives. Meant for a program that runs one
// batch and ends (the console), not for one that lives on after its batch. Small
// amounts are left to the allocator; an amount the system refuses leaves the heap as
// it was.
void ReserveHeapForBatch(std::size_t bytes);

}  // namespace vant
