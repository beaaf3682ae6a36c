// HeapArenas: one malloc heap for every thread of the desktop program.
//
// glibc gives each new thread a heap of its own ("arena"): fresh pages, handed back to
// the system as they empty. The desktop program's workers build what the main thread
// then keeps and frees: the undo dialog's worker parses a run's 100,000 entries, some
// 40 MB. In a worker's own heap every one of those pages is touched for the first time,
// a page fault each, which on a loaded or virtual machine costs tens of microseconds
// apiece: the read took three to six times its CPU beside the window than on the main
// thread, whose heap had room ready from earlier work, and the entries were later freed
// across heaps. In the main thread's heap the worker reuses that room. The workers are
// few and short, so they wait for the heap's lock next to never.
#pragma once

namespace vant {

// Call first thing in main, before any thread exists (later threads keep the heap
// they were given). No effect where malloc is not glibc's (sanitizer builds).
void UseOneHeapForAllThreads();

}  // namespace vant
