/*
 * Builds the panel that sums up a finished batch: counts on the left, links that hand a list of
 * items back in the middle, and buttons on the right. The constructor lays everything out once
 * from the copied lists, and nothing is refreshed afterwards, so a new result needs a new frame.
 * Clicks leave only as signals; the frame changes nothing itself.
 */
#include "gui/widgets/BatchResultFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/items/Lang.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/WidgetNames.h"

namespace vant {

namespace {

// The text colour of enabled states; a disabled control keeps its greyed text.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Both groups are set so the colour does not change when the window loses focus. WindowText
  // colours the labels and ButtonText the buttons, so one helper serves both.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

}  // namespace

// The links keep references into lists_, so it has to be the member that is passed to AddLink
// below, not the constructor's argument, which may be gone by the time of a click.
TBatchResultFrame::TBatchResultFrame(const TBatchResultLists& lists, QWidget* parent)
    : QFrame(parent), lists_(lists) {
  setObjectName(QStringLiteral("BatchResultFrame"));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 4, 4);

  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(6);
  counts->setVerticalSpacing(2);
  auto* title = Named(new QLabel(tr("Last result"), this), "lblLastResult");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  counts->addWidget(title, 0, 0, 1, 2);
  counts->addWidget(Named(new QLabel(tr("Total number of items: "), this), "lblTotalFiles"), 1, 0);
  counts->addWidget(Named(new QLabel(QString::number(lists_.AllItems.size()), this), "lblTotalNumber"), 1, 1);
  auto* errorsLabel = Named(new QLabel(tr("Errors found:"), this), "lblErrorsFound");
  auto* errorsNumber = Named(new QLabel(QString::number(lists_.ErrorItems.size()), this), "lblNumberErrors");
  counts->addWidget(errorsLabel, 2, 0);
  counts->addWidget(errorsNumber, 2, 1);
  layout->addLayout(counts);
  layout->addSpacing(24);

  auto* links = new QGridLayout;
  links->setHorizontalSpacing(16);
  links->setVerticalSpacing(2);
  links->addWidget(AddLink(tr("Add successful items"), "linkAddSuccessfulItems", lists_.SuccessfulItems), 0, 0);
  links->addWidget(AddLink(tr("Add items with errors"), "linkAddErrors", lists_.ErrorItems), 1, 0);
  links->addWidget(AddLink(tr("Add all items"), "linkAddAll", lists_.AllItems), 0, 1);
  links->addWidget(AddLink(tr("Add unchanged items"), "linkAddUnchangedItems", lists_.UnchangedItems), 1, 1);
  layout->addLayout(links);
  layout->addStretch(1);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(2);
  auto* undo = Named(new QPushButton(tr("Undo last batch..."), this), "btnUndoBatch");
  auto* showErrors = Named(new QPushButton(tr("Show errors..."), this), "btnShowErrors");
  // In a dialog push buttons are auto-default, and Enter could then press one of them; turning
  // this off leaves them to deliberate activation.
  undo->setAutoDefault(false);
  showErrors->setAutoDefault(false);
  connect(undo, &QPushButton::clicked, this, &TBatchResultFrame::UndoBatchClicked);
  connect(showErrors, &QPushButton::clicked, this, &TBatchResultFrame::ShowErrorsClicked);
  buttons->addWidget(undo);
  buttons->addWidget(showErrors);
  layout->addLayout(buttons);

  auto* close = Named(new QPushButton(QStringLiteral("X"), this), "btnClose");
  close->setFlat(true);
  close->setAutoDefault(false);
  // Sized from the font so that the letter fits at any text size: an X 8 pixels wide in a font 16
  // high gives a button of 22 by 24.
  close->setFixedSize(close->fontMetrics().horizontalAdvance(QStringLiteral("X")) + 14,
                      close->fontMetrics().height() + 8);
  connect(close, &QPushButton::clicked, this, &TBatchResultFrame::CloseClicked);
  layout->addWidget(close, 0, Qt::AlignTop);

  // With 10 items and 2 errors the error row turns to the error colour and the button shows; with
  // none the row stays, reading 0 in the normal colour, and the button is hidden.
  const bool errors = !lists_.ErrorItems.empty();
  showErrors->setVisible(errors);
  if (errors) {
    SetTextColour(errorsLabel, ThemeColours().ErrorText);
    SetTextColour(errorsNumber, ThemeColours().ErrorText);
  }
  // The dark scheme's link colour is hard to read on its panels.
  if (ThemeColours().Dark) {
    for (QWidget* widget : {static_cast<QWidget*>(undo), static_cast<QWidget*>(showErrors),
                            static_cast<QWidget*>(close)}) {
      SetTextColour(widget, Qt::white);
    }
  }
}

// `list` is captured by reference, so it must live as long as the frame. The connection has the
// frame as its context and ends with it.
QLabel* TBatchResultFrame::AddLink(const QString& text, const char* name, const std::vector<std::string>& list) {
  const QString colour = ThemeColours().Dark ? QStringLiteral(" style=\"color: white\"") : QString();
  // The label is rich text, so a translation holding & or < must be escaped. Both places are
  // filled by one arg call, which keeps a % in the text from being taken for a place marker. The
  // href is a mere placeholder: the handler ignores it and relies on the captured list.
  auto* link = Named(new QLabel(QStringLiteral("<a href=\"add\"%1>%2</a>").arg(colour, text.toHtmlEscaped()), this),
                     name);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  link->setToolTip(QString::number(list.size()) + QLatin1Char(' ') + ToQString(TLang::Text("txtitems")));
  connect(link, &QLabel::linkActivated, this, [this, &list] {
    // A copy: adding items may replace what the frame shows.
    const std::vector<std::string> paths = list;
    emit AddItems(paths);
  });
  return link;
}

}  // namespace vant
