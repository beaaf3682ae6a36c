// MethodNewName: the new name becomes a tag mask expanded for each item, written into
// the part of the name that ApplyTo selects.
#pragma once

#include <cstdint>
#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodNewName : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string Mask;
  TApplyTo ApplyTo = TApplyTo::Name;
  int32_t TagPage = 0;  // the tag page the method's editor showed last; no effect on names

  // An empty mask changes nothing.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return Mask; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
