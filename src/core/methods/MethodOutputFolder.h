// MethodOutputFolder: the folder that items are moved or copied into.
//
// It is never part of a method stack: the main window and the console controller own
// one, method-list files keep its pattern under their own "outputfolder" key, and the
// runner applies it to every item (companions included) before the stacked methods, in
// move and copy mode only. It is therefore not in the method factory table.
//
// The pattern may hold tags. An absolute result is used as it is; a relative one is
// taken against the item's current folder. Both are made lexically normal ("." and ".."
// resolved without touching the disk), and a "\" is read as a folder separator. A
// Windows drive prefix ("D:\archive") has no meaning here and fails the item instead of
// creating a folder literally named "D:".
#pragma once

#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodOutputFolder : public TBatchMethod {
 public:
  // Identity and option table. The method has no caption and no legacy class name of
  // its own: it is shown as the output-folder setting.
  static const TBatchMethodClass kClass;
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string OutputFolder;  // tags allowed; absolute or relative

  // Sets NewPath of every item, absolute, normal and with a trailing "/"; an empty
  // pattern gives the item's own folder. No condition applies. Unbalanced tags give
  // status 116 and a drive prefix status 101 (with a message), each only on items whose
  // status is below 101; those items keep their NewPath.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return OutputFolder; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

// The absolute, lexically normal folder (with a trailing "/") that an expanded output
// folder pattern names for an item in `itemFolder`. Returns false for a pattern that
// starts with a Windows drive prefix.
bool ResolveOutputFolder(std::string_view expanded, std::string_view itemFolder, std::string& folder);

}  // namespace vant
