#include "gui/widgets/main/MainStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TMainStatusBar::TMainStatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlStatusBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(16);
  lblStatusItemCount_ = Named(new QLabel(this), "lblStatusItemCount");
  lblStatusErrors_ = Named(new QLabel(this), "lblStatusErrors");
  lblStatusStatus_ = Named(new QLabel(this), "lblStatusStatus");
  lblStatusLastResult_ =
      Named(new QLabel(QStringLiteral("<a href=\"last\">%1</a>").arg(tr("Last result")), this), "lblStatusLastResult");
  lblStatusLastResult_->setTextFormat(Qt::RichText);
  lblStatusLastResult_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  lblStatusLastResult_->hide();
  connect(lblStatusLastResult_, &QLabel::linkActivated, this, [this] { emit LastResultClicked(); });
  layout->addWidget(lblStatusItemCount_);
  layout->addWidget(lblStatusErrors_);
  layout->addWidget(lblStatusStatus_);
  // A long preview's progress and its Cancel (Escape does the same); the window binds
  // them to its run control.
  auto* previewProgress = Named(new QProgressBar(this), "prgPreview");
  previewProgress->setRange(0, 100);
  previewProgress->setTextVisible(false);
  // On a narrow window the bar gives way before the status text does: it takes what
  // the texts leave, from a sliver up to its width.
  previewProgress->setSizePolicy(QSizePolicy::Ignored, previewProgress->sizePolicy().verticalPolicy());
  previewProgress->setMinimumWidth(32);
  previewProgress->setMaximumWidth(160);
  previewProgress->setAccessibleName(tr("Progress of the test of the new names"));
  previewProgress->hide();
  auto* cancelPreview = Named(new QPushButton(tr("Cancel"), this), "btnCancelPreview");
  cancelPreview->setToolTip(tr("Stop the test of the new names (Esc)"));
  cancelPreview->hide();
  layout->addWidget(previewProgress, 1);
  layout->addWidget(cancelPreview);
  layout->addStretch(1);
  layout->addWidget(lblStatusLastResult_);
}

void TMainStatusBar::ShowTexts(const TStatusTexts& texts) {
  logic_.SetTexts(texts);
  lblStatusItemCount_->setText(ToQString(texts.ItemCount));
  lblStatusErrors_->setText(ToQString(texts.Errors));
  lblStatusStatus_->setText(ToQString(texts.Status));
  const QColor colour = logic_.ErrorColour() ? ThemeColours().ErrorText : palette().color(QPalette::WindowText);
  SetLabelColour(lblStatusErrors_, colour);
  SetLabelColour(lblStatusStatus_, colour);
}

bool TMainStatusBar::ShowResult(bool wanted, bool hasResult) {
  const bool visible = logic_.ShowResult(wanted, hasResult);
  lblStatusLastResult_->setVisible(logic_.LastResultLinkShown());
  return visible;
}

}  // namespace vant
