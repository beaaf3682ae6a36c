#include "gui/widgets/main/MainStatusBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "gui/core/GuiStrings.h"
#include "gui/core/RunControl.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

// The status text: whole wherever it fits, as a plain label; on a window too narrow for
// it, cut with an ellipsis, the whole text in its tooltip. Its text() is the whole text.
class TStatusLabel : public QLabel {
 public:
  explicit TStatusLabel(QWidget* parent) : QLabel(parent) {}

  void SetWholeText(const QString& text) {
    setText(text);
    UpdateToolTip();
  }
  QSize minimumSizeHint() const override {
    // Its first word stays: "Status: ..." rather than a lone ellipsis.
    const QString least = text().section(QLatin1Char(' '), 0, 0) + QStringLiteral(" \u2026");
    return {fontMetrics().horizontalAdvance(least), QLabel::minimumSizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    UpdateToolTip();
  }
  void paintEvent(QPaintEvent* event) override {
    if (!Cut()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, room.width()), foregroundRole());
  }

 private:
  bool Cut() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }
  void UpdateToolTip() { setToolTip(Cut() ? text() : QString()); }
};

namespace {

// The long preview's bar, drawn only where it has room to show progress: the sliver a
// narrow window leaves it would read as a stray line.
class TPreviewBar : public QProgressBar {
 public:
  static constexpr int kLeastWidth = 24;
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (width() >= kLeastWidth) QProgressBar::paintEvent(event);
  }
};

}  // namespace

TMainStatusBar::TMainStatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlStatusBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(16);
  lblStatusItemCount_ = Named(new QLabel(this), "lblStatusItemCount");
  lblStatusErrors_ = Named(new QLabel(this), "lblStatusErrors");
  lblStatusStatus_ = Named(new TStatusLabel(this), "lblStatusStatus");
  lblStatusLastResult_ =
      Named(new QLabel(QStringLiteral("<a href=\"last\">%1</a>").arg(tr("Last result")), this), "lblStatusLastResult");
  lblStatusLastResult_->setTextFormat(Qt::RichText);
  lblStatusLastResult_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  lblStatusLastResult_->hide();
  connect(lblStatusLastResult_, &QLabel::linkActivated, this, [this] { emit LastResultClicked(); });
  layout->addWidget(lblStatusItemCount_);
  layout->addWidget(lblStatusErrors_);
  layout->addWidget(lblStatusStatus_);
  // A long preview's progress and its Cancel (Escape does the same), bound to the run
  // control by BindPreview.
  auto* previewProgress = Named(new TPreviewBar(this), "prgPreview");
  previewProgress->setRange(0, 100);
  previewProgress->setTextVisible(false);
  // On a narrow window the bar gives way before the status text does: it takes what
  // the texts leave, up to its width, and none when they need it all (Cancel and the
  // status text say what goes on).
  previewProgress->setSizePolicy(QSizePolicy::Ignored, previewProgress->sizePolicy().verticalPolicy());
  previewProgress->setMinimumWidth(0);
  previewProgress->setMaximumWidth(160);
  previewProgress->setAccessibleName(tr("Progress of the test of the new names"));
  previewProgress->hide();
  auto* cancelPreview = Named(new QPushButton(tr("Cancel"), this), "btnCancelPreview");
  cancelPreview->setToolTip(tr("Stop the test of the new names (Esc)"));
  cancelPreview->hide();
  layout->addWidget(previewProgress, 1);
  layout->addWidget(cancelPreview);
  prgPreview_ = previewProgress;
  btnCancelPreview_ = cancelPreview;
  layout->addStretch(1);
  layout->addWidget(lblStatusLastResult_);
}

void TMainStatusBar::ShowTexts(const TStatusTexts& texts) {
  logic_.SetTexts(texts);
  lblStatusItemCount_->setText(ToQString(texts.ItemCount));
  lblStatusErrors_->setText(ToQString(texts.Errors));
  lblStatusStatus_->SetWholeText(ToQString(texts.Status));
  const QColor colour = logic_.ErrorColour() ? ThemeColours().ErrorText : palette().color(QPalette::WindowText);
  SetLabelColour(lblStatusErrors_, colour);
  SetLabelColour(lblStatusStatus_, colour);
}

bool TMainStatusBar::ShowResult(bool wanted, bool hasResult) {
  const bool visible = logic_.ShowResult(wanted, hasResult);
  lblStatusLastResult_->setVisible(logic_.LastResultLinkShown());
  return visible;
}

void TMainStatusBar::BindPreview(TRunControl& runs, const QAbstractScrollArea& grid) {
  connect(&runs, &TRunControl::PreviewProgress, this, [this](int percent) {
    logic_.PreviewProgress(percent);
    ShowPreview();
  });
  connect(&runs, &TRunControl::PreviewProgressEnded, this, [this] {
    logic_.PreviewEnded();
    ShowPreview();
  });
  connect(btnCancelPreview_, &QPushButton::clicked, this, [&runs] { runs.CancelPreview(); });
  runs.PreviewInputGate().Passes = [this, &grid](QObject* receiver, QEvent* event) {
    using TTarget = TStatusBarLogic::TPreviewTarget;
    TTarget target = TTarget::Other;
    if (receiver == btnCancelPreview_) {
      target = TTarget::CancelButton;
    } else if (receiver == grid.viewport() || receiver == grid.verticalScrollBar() ||
               receiver == grid.horizontalScrollBar()) {
      target = TTarget::Grid;
    }
    return TStatusBarLogic::PreviewInputPasses(target, event->type() == QEvent::Wheel);
  };
}

void TMainStatusBar::ShowPreview() {
  if (logic_.PreviewShown()) prgPreview_->setValue(logic_.PreviewPercent());
  prgPreview_->setVisible(logic_.PreviewShown());
  btnCancelPreview_->setVisible(logic_.PreviewShown());
}

}  // namespace vant
