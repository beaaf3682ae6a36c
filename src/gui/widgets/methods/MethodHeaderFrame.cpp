/*
 * Paints a method's title bar and turns clicks on it into signals. Two panels, one for the title
 * and one for the buttons, call back into the header to paint themselves, and both use the same
 * gradient so that they look like one bar. Expanding and deleting are only announced, for a
 * listener to carry out, whereas the active switch writes to the borrowed method before Changed is
 * emitted. UpdateHeader rebuilds the cached title, so it has to run after the method's caption,
 * description or active state changes elsewhere.
 */
#include "gui/widgets/methods/MethodHeaderFrame.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "core/methods/BatchMethod.h"
#include "gui/core/GuiStrings.h"

namespace vant {

namespace {

// A panel whose painting and clicks its owner does.
class TPaintPanel : public QWidget {
 public:
  TPaintPanel(QWidget* parent, std::function<void(QPainter&, const QWidget*)> paint)
      : QWidget(parent), paint_(std::move(paint)) {}

  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paint_(painter, this);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The click counts on release, and only inside the panel, so a user can press, drag away and
    // let go without triggering it. A panel with no OnClick, like the button panel, ignores
    // clicks.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
  }

 private:
  std::function<void(QPainter&, const QWidget*)> paint_;
};

// The three 20 x 20 images of the button panel, drawn rather than loaded so they stay
// sharp at any scale.
enum class TImage { Checked, Unchecked, Delete };

// Draws itself according to the image fixed at construction and keeps no checked state; the header
// swaps two such buttons instead. It takes no focus, so clicking it leaves the keyboard focus
// where it was.
class TImageButton : public QAbstractButton {
 public:
  TImageButton(TImage image, QWidget* parent) : QAbstractButton(parent), image_(image) {
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(3.5, 3.5, 13, 13);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 110));
      p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    }
    if (image_ == TImage::Delete) {
      p.setPen(QPen(QColor(0xA0, 0x28, 0x28), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 6), QPointF(14, 14));
      p.drawLine(QPointF(14, 6), QPointF(6, 14));
      // The cross has no box around it, so drawing ends before the check box is painted.
      return;
    }
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(box, 2, 2);
    if (image_ == TImage::Checked) {
      QPainterPath tick;
      tick.moveTo(6.5, 10);
      tick.lineTo(9, 12.8);
      tick.lineTo(13.8, 6.8);
      p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    }
  }

 private:
  TImage image_;
};

}  // namespace

THeaderColours HeaderColours(bool active, bool expanded) {
  // Inactive is tested first and outranks expanded: an expanded method that is switched off gets
  // the same colours as a collapsed one.
  if (!active) return {QColor(0xADADAD), QColor(0xF2E2E2), QColor(0xEFC3C3)};
  if (!expanded) return {QColor(0xA19CC4), QColor(0xF2ECF4), QColor(0xCBC8E7)};
  return {QColor(0x3C78CA), QColor(0xCBECFF), QColor(0x8BB1E4)};
}

TMethodHeaderFrame::TMethodHeaderFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MethodHeaderFrame"));
  // The bar and one pixel of space below it.
  setFixedHeight(kBarHeight + 1);
  auto* client = new QHBoxLayout(this);
  client->setContentsMargins(0, 0, 0, 1);
  client->setSpacing(0);

  auto* title = new TPaintPanel(this, [this](QPainter& p, const QWidget* w) { PaintTitle(p, w); });
  title->setObjectName(QStringLiteral("pnlTitle"));
  title->setCursor(Qt::PointingHandCursor);
  // The header does not flip its own expanded state here; that changes only when SetExpanded is
  // called.
  title->OnClick = [this] { emit TitleClicked(); };
  pnlTitle_ = title;
  client->addWidget(pnlTitle_, 1);

  pnlButtons_ = new TPaintPanel(this, [this](QPainter& p, const QWidget* w) { PaintButtons(p, w); });
  pnlButtons_->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons_->setFixedWidth(kButtonsWidth);
  client->addWidget(pnlButtons_);

  btnChecked_ = new TImageButton(TImage::Checked, pnlButtons_);
  btnChecked_->setObjectName(QStringLiteral("btnChecked"));
  btnChecked_->setAccessibleName(tr("Active"));
  btnUnchecked_ = new TImageButton(TImage::Unchecked, pnlButtons_);
  btnUnchecked_->setObjectName(QStringLiteral("btnUnchecked"));
  btnUnchecked_->setAccessibleName(tr("Inactive"));
  btnDelete_ = new TImageButton(TImage::Delete, pnlButtons_);
  btnDelete_->setObjectName(QStringLiteral("btnDelete"));
  btnDelete_->setAccessibleName(tr("Delete"));
  // With a bar of 24 and buttons of 20 pixels, top is 2. Both switch buttons sit at (4, 2), since
  // only one is visible at a time, and the delete button starts at x = 50 - 4 - 20 = 26.
  const int top = (kBarHeight - 20) / 2;
  btnChecked_->move(4, top);
  btnUnchecked_->move(btnChecked_->pos());
  btnDelete_->move(kButtonsWidth - 4 - 20, top);

  // Each switch button shows the present state, so a click on it asks for the opposite one.
  connect(btnChecked_, &QAbstractButton::clicked, this, [this] { SetActive(false); });
  connect(btnUnchecked_, &QAbstractButton::clicked, this, [this] { SetActive(true); });
  connect(btnDelete_, &QAbstractButton::clicked, this, [this] { emit DeleteClicked(); });
  // Comes last because it needs both panels and both switch buttons. With no method yet, the bar
  // counts as active and the title is "1: ".
  UpdateHeader();
}

void TMethodHeaderFrame::SetMethod(TBatchMethod* method) {
  method_ = method;
  UpdateHeader();
}

void TMethodHeaderFrame::SetNumber(int number) {
  number_ = number;
  UpdateHeader();
}

void TMethodHeaderFrame::SetExpanded(bool expanded) {
  expanded_ = expanded;
  // The title text does not depend on this state, so a repaint is enough: the sign and the colours
  // are chosen while painting.
  update();
  pnlTitle_->update();
  pnlButtons_->update();
}

// The title and the switch are brought up to date before Changed goes out, so a listener sees the
// header and the method in agreement. After Detach the null test turns a late click into nothing.
void TMethodHeaderFrame::SetActive(bool active) {
  if (method_ == nullptr) return;
  method_->Active = active;
  UpdateHeader();
  emit Changed();
}

void TMethodHeaderFrame::UpdateHeader() {
  const bool active = method_ == nullptr || method_->Active;
  btnChecked_->setVisible(active);
  btnUnchecked_->setVisible(!active);
  // The number is zero-based inside and shown from one: number 2, caption "Trim" and description
  // "names" give "3: Trim: names". The description is also the tool tip, which helps when the
  // painted title is cut short.
  title_ = QString::number(number_ + 1) + QStringLiteral(": ");
  QString hint;
  if (method_ != nullptr) {
    title_ += ToQString(method_->GetCaption());
    if (!method_->Description.empty()) {
      hint = ToQString(method_->Description);
      title_ += QStringLiteral(": ") + hint;
    }
  }
  pnlTitle_->setToolTip(hint);
  pnlTitle_->update();
  pnlButtons_->update();
}

void TMethodHeaderFrame::Detach() {
  method_ = nullptr;
  // Drops the connections of all the header's own signals. Those from the buttons to the header
  // remain, and their handlers then find no method or emit to nobody.
  disconnect(this, nullptr, nullptr, nullptr);
  hide();
}

THeaderColours TMethodHeaderFrame::Colours() const {
  return HeaderColours(method_ == nullptr || method_->Active, expanded_);
}

void TMethodHeaderFrame::PaintBar(QPainter& painter, const QRect& rect) const {
  const THeaderColours colours = Colours();
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, colours.Top);
  gradient.setColorAt(1, colours.Bottom);
  painter.fillRect(rect, gradient);
  // Leaves the border pen set in the painter, and both callers draw their edge lines with it right
  // after this call.
  painter.setPen(colours.Pen);
}

QFont TMethodHeaderFrame::TitleFont() const {
  QFont font = pnlTitle_->font();
  // The condition is read afresh at each paint, so the font needs no cached state, but a repaint
  // is needed before a change shows.
  font.setItalic(method_ != nullptr && method_->Condition.Active());
  return font;
}

void TMethodHeaderFrame::PaintTitle(QPainter& painter, const QWidget* panel) const {
  const QRect rect = panel->rect();
  PaintBar(painter, rect);
  // Lines along the left and the top edge.
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.drawLine(rect.topLeft(), rect.topRight());

  const QFont font = TitleFont();
  painter.setFont(font);
  // The pen turns black only after the edge lines are drawn, as they need the border colour.
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font);
  // drawText takes the baseline, not the top. For a panel 24 high and a font 16 high with an
  // ascent of 13, y is (24 - 16) / 2 + 13 = 17.
  const int y = (rect.height() - metrics.height()) / 2 + metrics.ascent();
  painter.drawText(expanded_ ? 7 : 6, y, expanded_ ? QStringLiteral("-") : QStringLiteral("+"));
  const int x = 18;
  // The text starts at 18 and leaves 2 pixels free on the right, so a panel 200 wide gives it 180;
  // a very narrow one gives 0 instead of a negative width.
  painter.drawText(x, y, metrics.elidedText(title_, Qt::ElideRight, std::max(rect.width() - x - 2, 0)));
}

void TMethodHeaderFrame::PaintButtons(QPainter& painter, const QWidget* panel) const {
  const QRect rect = panel->rect();
  PaintBar(painter, rect);
  // Lines along the top and the right edge.
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace vant
