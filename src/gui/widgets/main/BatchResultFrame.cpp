/*
 * Shows the counts of the last batch, with links that offer its item lists for adding and buttons
 * that only emit signals. The constructor builds four parts, namely counts, links, buttons and the
 * close button, and Arrange puts them in the grid. On each resize the new width is compared with
 * OneRowWidth, and the links move below the counts or back beside them. The lists are shared and
 * read-only, and the counts are read from them once, at construction.
 */
#include "gui/widgets/main/BatchResultFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/items/system/Lang.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Between the counts, the links and the buttons in one row.
constexpr int kPartGap = 24;

// The text colour of enabled states; a disabled control keeps its greyed text.
void SetTextColour(QWidget* widget, const QColor& colour) {
  // Starts from the widget's own palette so its other colours stay. Labels draw with WindowText
  // and buttons with ButtonText, so setting both serves either kind.
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

}  // namespace

// The lists must not be null: the constructor reads their sizes at once, and the links keep
// references into them.
TBatchResultFrame::TBatchResultFrame(std::shared_ptr<const TBatchResultLists> lists, QWidget* parent)
    : QFrame(parent), lists_(std::move(lists)) {
  setObjectName(QStringLiteral("BatchResultFrame"));
  setFrameShape(QFrame::StyledPanel);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(8, 4, 4, 4);
  grid_->setHorizontalSpacing(kPartGap);
  grid_->setVerticalSpacing(4);

  counts_ = new QWidget(this);
  auto* counts = new QGridLayout(counts_);
  counts->setContentsMargins(0, 0, 0, 0);
  counts->setHorizontalSpacing(6);
  counts->setVerticalSpacing(2);
  auto* title = Named(new QLabel(tr("Last result"), counts_), "lblLastResult");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  counts->addWidget(title, 0, 0, 1, 2);
  counts->addWidget(Named(new QLabel(tr("Total number of items: "), counts_), "lblTotalFiles"), 1, 0);
  counts->addWidget(Named(new QLabel(QString::number(lists_->AllItems.size()), counts_), "lblTotalNumber"), 1, 1);
  auto* errorsLabel = Named(new QLabel(tr("Errors found:"), counts_), "lblErrorsFound");
  auto* errorsNumber = Named(new QLabel(QString::number(lists_->ErrorItems.size()), counts_), "lblNumberErrors");
  counts->addWidget(errorsLabel, 2, 0);
  counts->addWidget(errorsNumber, 2, 1);

  links_ = new QWidget(this);
  auto* links = new QGridLayout(links_);
  links->setContentsMargins(0, 0, 0, 0);
  links->setHorizontalSpacing(16);
  links->setVerticalSpacing(2);
  links->addWidget(AddLink(tr("Add successful items"), "linkAddSuccessfulItems", lists_->SuccessfulItems), 0, 0);
  links->addWidget(AddLink(tr("Add items with errors"), "linkAddErrors", lists_->ErrorItems), 1, 0);
  links->addWidget(AddLink(tr("Add all items"), "linkAddAll", lists_->AllItems), 0, 1);
  links->addWidget(AddLink(tr("Add unchanged items"), "linkAddUnchangedItems", lists_->UnchangedItems), 1, 1);

  buttons_ = new QWidget(this);
  auto* buttons = new QVBoxLayout(buttons_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  auto* undo = Named(new QPushButton(tr("Undo last batch..."), buttons_), "btnUndoBatch");
  auto* showErrors = Named(new QPushButton(tr("Show errors..."), buttons_), "btnShowErrors");
  undo->setAutoDefault(false);
  showErrors->setAutoDefault(false);
  connect(undo, &QPushButton::clicked, this, &TBatchResultFrame::UndoBatchClicked);
  connect(showErrors, &QPushButton::clicked, this, &TBatchResultFrame::ShowErrorsClicked);
  buttons->addWidget(undo);
  buttons->addWidget(showErrors);
  buttons->addStretch(1);

  auto* close = Named(new QPushButton(QStringLiteral("X"), this), "btnClose");
  close->setFlat(true);
  close->setAutoDefault(false);
  // Sized from the font, so the letter fits at any text size: a letter 8 pixels wide gives a
  // button of 22.
  close->setFixedSize(close->fontMetrics().horizontalAdvance(QStringLiteral("X")) + 14,
                      close->fontMetrics().height() + 8);
  connect(close, &QPushButton::clicked, this, &TBatchResultFrame::CloseClicked);
  close_ = close;
  // The first placement needs all four parts to exist, so it follows the creation of the last one.
  // The first resize corrects it if the frame is too narrow.
  Arrange(false);

  const bool errors = !lists_->ErrorItems.empty();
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

void TBatchResultFrame::Arrange(bool linksBelow) {
  linksBelow_ = linksBelow;
  // Each part is taken out first, so that it ends up only in the cell given below. On the first
  // call there is nothing to remove.
  for (QWidget* part : {counts_, links_, buttons_, close_}) grid_->removeWidget(part);
  // The empty column 2 takes what is left: the buttons and the close button keep to the
  // right edge.
  grid_->setColumnStretch(2, 1);
  grid_->addWidget(counts_, 0, 0, Qt::AlignTop);
  if (linksBelow) {
    // Spanning columns 0 to 3 lets the links use the width under both counts and buttons instead
    // of widening the first column.
    grid_->addWidget(links_, 1, 0, 1, 4, Qt::AlignLeft);
  } else {
    grid_->addWidget(links_, 0, 1, Qt::AlignTop);
  }
  grid_->addWidget(buttons_, 0, 3, Qt::AlignTop);
  grid_->addWidget(close_, 0, 4, Qt::AlignTop | Qt::AlignRight);
}

// Built from size hints, not current sizes, so the answer is the same in either arrangement and
// the frame does not flip back and forth. With a frame width of 1, the fixed share is 12 for
// margins, 2 for the frame and 72 for three gaps, or 86. Parts of 150, 250, 110 and 22 make 618,
// so at 617 the links go below.
int TBatchResultFrame::OneRowWidth() const {
  const QMargins margins = grid_->contentsMargins();
  int width = margins.left() + margins.right() + 2 * frameWidth() + 3 * kPartGap;
  for (const QWidget* part : {counts_, links_, buttons_, close_}) width += part->sizeHint().width();
  return width;
}

QSize TBatchResultFrame::minimumSizeHint() const {
  // As narrow as the arrangement with the links below allows.
  const QMargins margins = grid_->contentsMargins();
  // The wider of the two rows decides. With the part widths 150, 110 and 250, the upper row needs
  // 284 with its gap and the links 250, so 284 counts; margins, frame, another gap and a close
  // button of 22 bring it to 344. Reporting this smaller width lets a parent layout shrink the
  // frame far enough for the links to move.
  const int parts = std::max(counts_->sizeHint().width() + kPartGap + buttons_->sizeHint().width(),
                             links_->sizeHint().width());
  return {margins.left() + margins.right() + 2 * frameWidth() + parts + kPartGap + close_->width(),
          QFrame::minimumSizeHint().height()};
}

void TBatchResultFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const bool below = event->size().width() < OneRowWidth();
  // Rearranging only on a change avoids rebuilding the grid, and starting another layout pass, at
  // every step of a resize.
  if (below != linksBelow_) Arrange(below);
}

// The list must be a member of lists_, because the click handler keeps a reference to it and not a
// copy.
QLabel* TBatchResultFrame::AddLink(const QString& text, const char* name, const std::vector<std::string>& list) {
  // An anchor in rich text takes the palette's link colour, so the white for the dark scheme is
  // written into the tag itself.
  const QString colour = ThemeColours().Dark ? QStringLiteral(" style=\"color: white\"") : QString();
  auto* link = Named(new QLabel(QStringLiteral("<a href=\"add\"%1>%2</a>").arg(colour, text.toHtmlEscaped()), links_),
                     name);
  link->setTextFormat(Qt::RichText);
  // Keyboard access has to be asked for along with the mouse, so that the links can be reached and
  // activated without one.
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  link->setToolTip(QString::number(list.size()) + QLatin1Char(' ') + ToQString(TLang::Text("txtitems")));
  connect(link, &QLabel::linkActivated, this, [this, &list] {
    // Kept alive: adding items may replace the frame, and with it its share of the lists.
    const std::shared_ptr<const TBatchResultLists> keep = lists_;
    emit AddItems(list);
  });
  return link;
}

}  // namespace vant
