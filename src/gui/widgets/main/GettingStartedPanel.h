// GettingStartedPanel: the "Need help getting started?" row above the main window's
// grid (`pnlHelpGettingStarted`): a link to the user guide and "Do not show again".
// When it shows is TGettingStartedPanelLogic's (gui/core); the window asks it to follow
// after the lists or the settings changed.
#pragma once

#include <QFrame>

#include "gui/core/GettingStartedPanelLogic.h"

namespace vant {

class IUi;

class TGettingStartedPanel : public QFrame {
  Q_OBJECT

 public:
  // `controller` must outlive the panel.
  TGettingStartedPanel(IUi& ui, const TVantMainController& controller, QWidget* parent);

  // Shown or hidden as the logic says.
  void Follow();

 private:
  IUi& ui_;
  TGettingStartedPanelLogic logic_;
};

}  // namespace vant
