// ResultPanelLogic: the panel under the main window's grid that holds the last
// batch's result, without a widget: whether there is a result and whether the panel
// shows it.
//
// The panel shows only while it has a result: before the first batch, asking for it
// (the status bar's "Last result" link) shows nothing.
#pragma once

namespace vant {

class TResultPanelLogic {
 public:
  // A batch's result replaced the one before (there is one from now on).
  void SetResult() { hasResult_ = true; }
  bool HasResult() const { return hasResult_; }
  // Asked to show (`wanted`) or hide; returns whether it shows.
  bool Show(bool wanted);
  bool Shown() const { return shown_; }

 private:
  bool hasResult_ = false;
  bool shown_ = false;
};

}  // namespace vant
