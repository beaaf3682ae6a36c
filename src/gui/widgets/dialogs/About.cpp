#include "gui/widgets/dialogs/About.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/items/settings/Version.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/Theme.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/GuiHelper.h"

namespace vant {

namespace {

// Rich text takes a link's colour from the palette when the text is set; `colour`,
// when valid, overrides it.
QString LinkHtml(const QString& url, const QColor& colour = QColor()) {
  const QString escaped = url.toHtmlEscaped();
  if (!colour.isValid()) return QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
  return QStringLiteral("<a href=\"%1\" style=\"color:%2\">%1</a>").arg(escaped, colour.name());
}

QLabel* MakeLink(const QString& url, const char* name, QWidget* parent) {
  auto* label = new QLabel(LinkHtml(url), parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setOpenExternalLinks(false);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TAbout::TAbout(IUi& ui, bool portable, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(tr("About"));
  setAttribute(Qt::WA_DeleteOnClose);

  lblProgramName_ = new QLabel(ToQString(ProgramNameCaption(kProgramVersion, portable)), this);
  lblProgramName_->setObjectName(QStringLiteral("lblProgramName"));
  QFont nameFont = lblProgramName_->font();
  nameFont.setBold(true);
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
  lblProgramName_->setFont(nameFont);

  lblWebsiteLink_ = MakeLink(ToQString(MakerWebsiteUrl()), "lblWebsiteLink", this);
  lblWebsiteLink_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  lblMessage_ = new QLabel(tr("Comments, bugs, ways of improvements etc. are very welcome."), this);
  lblMessage_->setObjectName(QStringLiteral("lblMessage"));
  lblMessage_->setWordWrap(true);

  lblForumText_ = new QLabel(tr("Also check out the forum"), this);
  lblForumText_->setObjectName(QStringLiteral("lblForumText"));
  lblForumLink_ = MakeLink(ToQString(MakerForumUrl()), "lblForumLink", this);

  btnClose_ = new QPushButton(tr("Close"), this);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  btnClose_->setDefault(true);
  btnClose_->setAutoDefault(true);

  auto* header = new QHBoxLayout;
  header->addWidget(lblProgramName_);
  header->addSpacing(24);
  header->addStretch(1);
  header->addWidget(lblWebsiteLink_);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(header);
  layout->addSpacing(12);
  layout->addWidget(lblMessage_);
  layout->addSpacing(8);
  layout->addWidget(lblForumText_);
  layout->addWidget(lblForumLink_);
  layout->addSpacing(12);
  layout->addLayout(TAppGuiHelper::PlaceButtonRight(btnClose_));
  // The message takes one line when it is of ordinary length and wraps beyond that
  // (translations can be much longer).
  const QFontMetrics metrics = lblMessage_->fontMetrics();
  lblMessage_->setMinimumWidth(
      std::min(metrics.horizontalAdvance(lblMessage_->text()) + 2, metrics.averageCharWidth() * 80));

  // Close is also the cancel button: Esc and the window's close button end the
  // dialog through reject().
  connect(btnClose_, &QPushButton::clicked, this, Guarded(ui_, [this] { reject(); }));
  connect(lblWebsiteLink_, &QLabel::linkActivated, this, Guarded(ui_, [this](const QString& url) { OpenLink(url); }));
  connect(lblForumLink_, &QLabel::linkActivated, this, Guarded(ui_, [this](const QString& url) { OpenLink(url); }));

  TAppGuiHelper::RestoreWindowSize(this);
}

void TAbout::showEvent(QShowEvent* event) {

  if (ThemeColours().Dark) {
    // Link blue is hard to read on the dark background; the links keep their
    // underline and take the text colour.
    const QColor text = palette().color(QPalette::WindowText);
    lblWebsiteLink_->setText(LinkHtml(ToQString(MakerWebsiteUrl()), text));
    lblForumLink_->setText(LinkHtml(ToQString(MakerForumUrl()), text));
  }
  QDialog::showEvent(event);
}

void TAbout::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

void TAbout::OpenLink(const QString& url) { ui_.OpenUrl(ToUtf8(url)); }

}  // namespace vant
