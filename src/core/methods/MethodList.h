// MethodList: item i of the work list takes line i of a text as its new name (or as the
// part ApplyTo selects). Items beyond the last line keep their names. The method has no
// condition: lines go to items by position, and skipping items would shift them.
#pragma once

#include <string>
#include <vector>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodList : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::vector<std::string> NewNames;  // one new name per line, in work-list order
  TApplyTo ApplyTo = TApplyTo::Name;

  // Sets every item that has a line to the line's tag check (100 or 116), whatever its
  // status was, and renames it when the line is valid. An empty line gives an empty name,
  // which the runner reports.
  void Apply(const TWorkList& items, bool testMode) override;
  // Each line followed by CR LF.
  std::string GetSummary() const override;
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
