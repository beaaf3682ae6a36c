// BatchModePanelLogic: what the main window's batch-mode panel shows and edits,
// without widgets: the file and folder mode buttons above the grid, the batch mode,
// the output folder and the start button's side below it, and the pair-renaming
// switch beside the mode buttons.
//
// The controller holds the modes and the output-folder method (the one store of the
// output folder); the settings hold the start button's side and pair renaming. The
// panel's widgets only show these and hand the user's changes here.
#pragma once

#include <string>

#include "platform/FileOps.h"

namespace vant {

class TVantMainController;

class TBatchModePanelLogic {
 public:
  // `controller` must outlive it.
  explicit TBatchModePanelLogic(TVantMainController& controller) : controller_(controller) {}

  // The mode buttons: each one's caption, and the current mode's is the bold one.
  std::string ModeCaption(bool files) const;
  bool ModeCurrent(bool files) const;
  bool FileMode() const;
  void SetFileMode(bool files);

  TBatchMode BatchMode() const;
  void SetBatchMode(TBatchMode mode);
  // The output folder and its buttons show in move and copy mode only.
  bool OutputFolderShown() const;
  std::string OutputFolder() const;
  // The user's text, as typed or put there by a dialog.
  void SetOutputFolder(std::string folder);

  // "main.startbuttonleft": the start button before the batch controls.
  static bool StartButtonLeft();
  // "rename.pairrename".
  static bool PairRenaming();
  static void TogglePairRenaming();

 private:
  TVantMainController& controller_;
};

}  // namespace vant
