#include "core/items/list/ItemSort.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/TextUtils.h"
#include "platform/Errors.h"
#include "platform/ItemCount.h"

namespace vant {

namespace {

void SortByKeys(TBatchList& list, const std::vector<std::string>& keys, bool descending) {
  const auto before = [&](size_t a, size_t b) {
    int c = NaturalCompare(keys[a], keys[b]);
    return descending ? c > 0 : c < 0;
  };
  // A list in order already (a folder walk lists by name) is left as it is: the stable
  // sort would move nothing, at many times the comparisons.
  bool ordered = true;
  for (size_t i = 1; i < keys.size() && ordered; ++i) ordered = !before(i, i - 1);
  if (ordered) return;
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), before);
  list.Permute(order);
}

}  // namespace

bool SortByColumn(TBatchList& list, const TColumn& column, bool descending) {
  if (!column.Sortable()) return false;
  std::vector<std::string> keys;
  keys.reserve(list.Count());
  for (size_t i = 0; i < list.Count(); ++i) keys.push_back(column.GetSortText(*list[i]));
  SortByKeys(list, keys, descending);
  return true;
}

void SortByPattern(TBatchList& list, std::string_view pattern, bool descending) {
  TTagParser parser;
  std::string prepared = TTagParser::SetPattern(pattern);
  int code = TTagParser::CheckBrackets(prepared);
  if (code != kStatusOk) throw EVantError(GetStatusText(code));
  std::vector<std::string> keys;
  keys.reserve(list.Count());
  struct Cleanup {
    ~Cleanup() {
      ClearNumberingCounters();
      ClearFolderCounters();
    }
  } cleanup;
  for (size_t i = 0; i < list.Count(); ++i) {
    TRenInfo& item = *list[i];
    // Expansion may mark the item (116 for a bad tag); the sort must not change it.
    int savedCode = item.ErrorCode;
    std::string savedMessage = item.ErrorMessage;
    keys.push_back(parser.ParseTags(prepared, 0, item));
    item.ErrorCode = savedCode;
    item.ErrorMessage = std::move(savedMessage);
  }
  SortByKeys(list, keys, descending);
}

}  // namespace vant
