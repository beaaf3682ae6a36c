// GettingStartedPanelLogic: when the main window's "Need help getting started?" panel
// shows, without a widget: while both item lists are empty, until the user ticks
// "Do not show again" ("main.helpgettingstarted"), which is saved at once.
#pragma once

namespace vant {

class TVantMainController;

class TGettingStartedPanelLogic {
 public:
  // `controller` must outlive it.
  explicit TGettingStartedPanelLogic(const TVantMainController& controller) : controller_(controller) {}

  bool Shown() const;
  // "Do not show again": the setting is cleared and the settings saved.
  static void Skip();

 private:
  const TVantMainController& controller_;
};

}  // namespace vant
