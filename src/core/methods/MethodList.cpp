#include "core/methods/MethodList.h"

#include <algorithm>

#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/items/TagParser.h"
#include "core/methods/MethodFrame.h"

namespace vant {

void TBatchMethodList::Apply(const TWorkList& items, bool /*testMode*/) {
  const size_t count = std::min(items.size(), NewNames.size());
  for (size_t i = 0; i < count; ++i) {
    TRenInfo& item = *items[i];
    const std::string& line = NewNames[i];
    item.SetErrorCode(ValidateTags(line));
    if (item.ErrorCode != scOk) continue;
    const TWorkPart part = WorkPartOf(item, ApplyTo);
    SetWorkText(item, part, ReplaceTags(PrepareTags(line), static_cast<int>(i), item));
  }
}

std::string TBatchMethodList::GetSummary() const { return LinesToText(NewNames); }

void TBatchMethodList::LoadFromStrings(const TKeyValueList& values) {
  ApplyTo = StrToApplyTo(values.Value("applyto"));
  NewNames = StringsToArray(UnescapeLineBreaks(values.Value("newnames")));
}

void TBatchMethodList::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
  NewNames = StringsToArray(obj.value("newnames", std::string()));
}

TJson TBatchMethodList::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["applyto"] = ApplyToToStr(ApplyTo);
  obj["newnames"] = LinesToText(NewNames);
  return obj;
}

void RegisterListMethods(TBatchMethodTable& table) {
  table.Register({"list", "TRenMethod_List", "List",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodList>()); }});
}

}  // namespace vant
