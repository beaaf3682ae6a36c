/*
 * Shows a tinted strip about a new version and hides it again when its link is used. The logic
 * holds the state; the close link, the check's answer and a direct announcement each end in
 * ShowState, which copies that state to the widget's visibility.
 */
#include "gui/widgets/main/UpdateBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <utility>

#include "gui/core/UpdateCheck.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TUpdateBanner::TUpdateBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnlUpgrade"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // A tint of the selection colour over the window's: it stands out in the light and
  // the dark scheme alike (the tool-tip colours of the dark scheme are the window's).
  QPalette shade = palette();
  const QColor window = shade.color(QPalette::Window);
  const QColor tint = shade.color(QPalette::Highlight);
  constexpr double kTint = 0.3;
  // Each channel moves 30 % of the way from the window colour to the highlight: a window value of
  // 1.0 and a highlight of 0.2 give 1.0 - 0.8 * 0.3 = 0.76.
  shade.setColor(QPalette::Window, QColor::fromRgbF(window.redF() + (tint.redF() - window.redF()) * kTint,
                                                    window.greenF() + (tint.greenF() - window.greenF()) * kTint,
                                                    window.blueF() + (tint.blueF() - window.blueF()) * kTint));
  setPalette(shade);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  auto* text = Named(new QLabel(tr("A new version of Vantrel is available. "), this), "lblUpgrade");
  text->setWordWrap(true);
  auto* close =
      Named(new QLabel(QStringLiteral("<a href=\"close\">%1</a>").arg(tr("close")), this), "lblUpdateCloseBtn");
  close->setTextFormat(Qt::RichText);
  close->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The link's target is only a placeholder: QLabel opens no links itself by default and emits
  // linkActivated instead.
  connect(close, &QLabel::linkActivated, this, [this] {
    logic_.Close();
    ShowState();
  });
  layout->addWidget(text, 1);
  layout->addWidget(close, 0, Qt::AlignTop);
  ShowState();
}

void TUpdateBanner::SetUpdateCheck(std::unique_ptr<IUpdateCheck> check) { logic_.SetCheck(std::move(check)); }

void TUpdateBanner::StartCheck() {
  // The callback may outlive the banner, so it holds a QPointer, which turns null when the banner
  // is destroyed; a late answer is then dropped.
  QPointer<TUpdateBanner> self(this);
  logic_.Start([self] {
    if (self) self->ShowState();
  });
}

void TUpdateBanner::ShowNewVersion() {
  logic_.NewVersionFound();
  ShowState();
}

void TUpdateBanner::ShowState() { setVisible(logic_.Shown()); }

}  // namespace vant
