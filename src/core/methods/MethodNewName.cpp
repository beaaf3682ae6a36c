#include "core/methods/MethodNewName.h"

#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/items/TagParser.h"
#include "core/methods/MethodFrame.h"

namespace vant {

void TBatchMethodNewName::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string mask = PrepareOption(Mask, code);
  const TTextFrame frame{&Condition, ApplyTo, code, false};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    if (mask.empty()) return false;
    text = ReplaceTags(mask, at.Index, at.Item);
    return true;
  });
}

void TBatchMethodNewName::LoadFromStrings(const TKeyValueList& values) {
  Mask = values.Value("mask");
  TagPage = LegacyInt(values.Value("tagpage"));
  ApplyTo = StrToApplyTo(values.Value("applyto"));
}

void TBatchMethodNewName::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  Mask = obj.value("mask", std::string());
  TagPage = obj.value("tagpage", int32_t{0});
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
}

TJson TBatchMethodNewName::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["mask"] = Mask;
  obj["tagpage"] = TagPage;
  obj["applyto"] = ApplyToToStr(ApplyTo);
  return obj;
}

void RegisterNewNameMethods(TBatchMethodTable& table) {
  table.Register({"newname", "TRenMethod_NewName", "New Name",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodNewName>()); }});
}

}  // namespace vant
