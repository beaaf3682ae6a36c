/*
 * Builds a one-row panel with a help link and a check box that dismisses it. Both handlers go
 * through Guarded with ui_, while visibility comes from logic_, which Follow asks each time it is
 * called. The constructor never asks it, so the owner has to call Follow to apply the rule.
 */
#include "gui/widgets/main/GettingStartedPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainCommandsLogic.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TGettingStartedPanel::TGettingStartedPanel(IUi& ui, const TVantMainController& controller, QWidget* parent)
    : QFrame(parent), ui_(ui), logic_(controller) {
  setObjectName(QStringLiteral("pnlHelpGettingStarted"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 2);
  // The href is only a fixed word: QLabel opens nothing itself by default, it emits linkActivated,
  // and the handler below picks the page.
  auto* link = Named(new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(tr("Need help getting started?")), this),
                     "lblHelpGettingStarted");
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(link, &QLabel::linkActivated, this,
          Guarded(ui_, [this] { TAppGuiHelper::OpenHelpPage(ui_, TMainCommandsLogic::UserGuideKeyword()); }));
  auto* skip = Named(new QCheckBox(tr("Do not show again"), this), "chkHelpGettingStartedSkip");
  connect(skip, &QCheckBox::clicked, this, Guarded(ui_, [this] {
            // Gone at once, whether or not the settings can be saved.
            hide();
            TGettingStartedPanelLogic::Skip();
          }));
  layout->addWidget(link);
  layout->addSpacing(16);
  layout->addWidget(skip);
  layout->addStretch(1);
}

// Asks the logic afresh, so a row hidden by the check box returns if Shown() still says true.
void TGettingStartedPanel::Follow() { setVisible(logic_.Shown()); }

}  // namespace vant
