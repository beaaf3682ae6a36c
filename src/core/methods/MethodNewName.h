// MethodNewName: the new name becomes a tag mask expanded for each item, written into
// the part of the name that ApplyTo selects.
#pragma once

#include <cstdint>
#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodNewName : public TBatchMethod {
 public:
  std::string Mask;
  TApplyTo ApplyTo = TApplyTo::Name;
  int32_t TagPage = 0;  // the tag page the method's editor showed last; no effect on names

  std::string GetCaption() const override { return "New Name"; }
  // An empty mask changes nothing.
  void Apply(const TWorkList& items, bool testMode) override;
  void LoadFromStrings(const TKeyValueList& values) override;
  std::string GetMethodName() const override { return "newname"; }
  std::string GetSummary() const override { return Mask; }
  void LoadFromJSON(const TJson& obj) override;
  TJson SaveToJSON() const override;
};

void RegisterNewNameMethods(TBatchMethodTable& table);

}  // namespace vant
