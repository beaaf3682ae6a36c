// MainWindowHost: IMainWindowHost, the little that the main window's panels and
// commands need of the window itself beside its controller: the widget that owns
// their actions, pop-ups and dialogs, and what the window redoes after a dialog
// changed what it shows. A panel given the controller and this needs not the whole
// window (VantMain.h); TVantMain is the one host.
#pragma once

#include <functional>
#include <string>

class QComboBox;
class QWidget;

namespace vant {

class IMainWindowHost {
 public:
  virtual ~IMainWindowHost() = default;

  // The window: the owner of the panels' actions and pop-ups, over which their
  // dialogs are modal.
  virtual QWidget& HostWidget() = 0;
  // The grid shows the items' values anew (a dialog changed them).
  virtual void RefreshItems() = 0;
  // The window takes in the stored settings again (after the settings dialog's OK).
  virtual void ApplySettings() = 0;
  // The batch-mode combo, filled again when the settings may have changed its texts.
  virtual QComboBox* BatchModeCombo() const = 0;
  // The undo dialog the program installed (opens on a run; empty: none chosen), or
  // an empty function when none is installed.
  virtual const std::function<void(const std::string& run)>& UndoDialogOpener() const = 0;
};

}  // namespace vant
