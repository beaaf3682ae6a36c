/*
 * Gives each item the line of NewNames at its own position, once the tags of that line have passed
 * their check.
 */
#include "core/methods/MethodList.h"

#include <algorithm>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"

namespace vant {

void TBatchMethodList::Apply(const TWorkList& items, bool /*testMode*/) {
  // The shorter list sets the limit: with 5 items and 3 lines, items 0 to 2 are handled.
  const size_t count = std::min(items.size(), NewNames.size());
  for (size_t i = 0; i < count; ++i) {
    TRenInfo& item = *items[i];
    const std::string& line = NewNames[i];
    // The code is stored before it is tested, so an item with a refused line keeps its text but
    // shows why.
    item.SetErrorCode(ValidateTags(line));
    if (item.ErrorCode != scOk) continue;
    const TWorkPart part = WorkPartOf(item, ApplyTo);
    SetWorkText(item, part, ReplaceTags(PrepareTags(line), static_cast<int>(i), item));
  }
}

std::string TBatchMethodList::GetSummary() const { return LinesToText(NewNames); }

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kListOptions[] = {
    ApplyToOption<&TBatchMethodList::ApplyTo>(),
    LinesTextOption<&TBatchMethodList::NewNames>("newnames"),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodList::kClass = {
    "list", "TRenMethod_List", "List", NewMethod<TBatchMethodList>, kListOptions};

}  // namespace vant
