/*
 * Builds the auto-test switch and the manual refresh action for the menu bar and passes their
 * clicks on to the logic, recomputing whether refresh shows from the switch itself.
 */
#include "gui/widgets/main/OptionsGroup.h"

#include <QAction>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/OptionsGroupLogic.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/MainMenuBar.h"

namespace vant {

TOptionsGroup::TOptionsGroup(IUi& ui, TOptionsGroupLogic& logic, QWidget& window)
    : QObject(&window), ui_(ui), logic_(logic), window_(window) {}

QWidget* TOptionsGroup::Build(TMainMenuBar& bar) {
  autoTest_ = Named(new QAction(tr("&Auto test"), &window_), "AutoRefresh");
  autoTest_->setCheckable(true);
  autoTest_->setChecked(true);
  autoTest_->setToolTip(tr("Auto test"));
  refresh_ = Named(new QAction(tr("&Refresh"), &window_), "mniTestNames");
  refresh_->setToolTip(tr("Refresh"));
  QWidget* group = bar.AddGroup(tr("&Options"), "pnlMenuOptions", "lblToolbarOptions", {autoTest_, refresh_});
  // The action has already flipped its check state when triggered arrives, so UpdateActions reads
  // the new one. A setChecked from code does not emit it and would leave the refresh action's
  // visibility unchanged.
  connect(autoTest_, &QAction::triggered, this, Guarded(ui_, [this](bool on) {
            UpdateActions();
            logic_.AutoTestSwitched(on);
          }));
  connect(refresh_, &QAction::triggered, this, Guarded(ui_, [this] { logic_.Refresh(); }));
  UpdateActions();
  return group;
}

void TOptionsGroup::UpdateActions() { refresh_->setVisible(TOptionsGroupLogic::RefreshShown(autoTest_->isChecked())); }

}  // namespace vant
