/*
 * Limits glibc's malloc to one arena where M_ARENA_MAX is defined.
 */
#include "gui/core/HeapArenas.h"

#include <malloc.h>

namespace vant {

void UseOneHeapForAllThreads() {
#ifdef M_ARENA_MAX
  ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace vant
