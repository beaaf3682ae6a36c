// ItemSort: reordering an item list by a list column or by a tag pattern.
//
// NaturalCompare is not a strict weak order (digit runs longer than an integer
// compare as text), so no sort here hands it to std::sort: each item's key is
// computed once, then the keys are ordered with std::stable_sort, which stays safe
// (no out-of-bounds reads) whatever the comparator does. Equal keys keep their order.
#pragma once

#include <string_view>

namespace vant {

class TBatchList;
class TColumn;

// Sorts by the column's sort text. Returns false, leaving the order, when the
// column is not sortable.
bool SortByColumn(TBatchList& list, const TColumn& column, bool descending);

// Sorts by the pattern expanded for each item (with item index 0). A pattern whose
// brackets do not balance raises EVantError with the status text of its code, and
// the list stays unchanged. Afterwards the numbering counters and the folder-count
// cache the expansion may have touched are cleared, so the next preview numbers
// from the start.
void SortByPattern(TBatchList& list, std::string_view pattern, bool descending);

}  // namespace vant
