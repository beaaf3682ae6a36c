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
  std::vector<std::string> NewNames;  // one new name per line, in work-list order
  TApplyTo ApplyTo = TApplyTo::Name;

  std::string GetCaption() const override { return "List"; }
  // Sets every item that has a line to the line's tag check (100 or 116), whatever its
  // status was, and renames it when the line is valid. An empty line gives an empty name,
  // which the runner reports.
  void Apply(const TWorkList& items, bool testMode) override;
  void LoadFromStrings(const TKeyValueList& values) override;
  std::string GetMethodName() const override { return "list"; }
  // Each line followed by CR LF.
  std::string GetSummary() const override;
  void LoadFromJSON(const TJson& obj) override;
  // "newnames" holds the lines as one text, each followed by CR LF.
  TJson SaveToJSON() const override;
};

void RegisterListMethods(TBatchMethodTable& table);

}  // namespace vant
