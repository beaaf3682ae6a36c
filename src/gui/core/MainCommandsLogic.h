// MainCommandsLogic: the "Tools" and "Help" commands of the main window's menu bar,
// without widgets: what the metadata editor opens on, when "GPS Values" is offered,
// where the help entries lead.
//
// The commands themselves (TMainCommands, gui/widgets/main) open the dialogs; what
// they open them on and whether they may is decided here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vant {

class TBatchList;
class TRenInfo;
class TRunControl;

class TMainCommandsLogic {
 public:
  // "Metadata" opens the editor over every item of the list, ticked or not, in list
  // order; an empty list, items of more than one extension and a format exiftool
  // cannot write are refused with the error message to show instead.
  struct TMetadataTarget {
    std::optional<std::string> Refusal;
    std::vector<TRenInfo*> Items;
  };
  static TMetadataTarget MetadataTarget(const TBatchList& list);

  // "GPS Values" is offered once a run needed place names.
  static bool GpsValuesEnabled(const TRunControl& run);

  // The help page "User guide..." and the getting-started link open.
  static std::string UserGuideKeyword();
  // "Visit the online forum...".
  static std::string ForumUrl();
};

}  // namespace vant
