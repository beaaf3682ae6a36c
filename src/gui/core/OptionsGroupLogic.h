// OptionsGroupLogic: the "Options" group of the main window's menu bar without widgets:
// "Auto test" (`AutoRefresh`) previews after every change while it is on, and
// "Refresh" (`mniTestNames`) is offered only while it is off, to preview on demand.
//
// The group (TOptionsGroup, gui/widgets/main) is built with the menu bar, before the
// run control exists; the commands reach it once Bind has handed it over, and do
// nothing before nor after the window unbinds it.
#pragma once

namespace vant {

class TRunControl;

class TOptionsGroupLogic {
 public:
  // The run control, borrowed until bound again.
  void Bind(TRunControl* runs) { runs_ = runs; }

  // "Refresh" shows only while "Auto test" is off.
  static bool RefreshShown(bool autoTest) { return !autoTest; }
  // "Auto test" switched: switching it on previews at once.
  void AutoTestSwitched(bool on);
  // "Refresh": one preview now.
  void Refresh();

 private:
  TRunControl* runs_ = nullptr;
};

}  // namespace vant
