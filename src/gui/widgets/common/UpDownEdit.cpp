/*
 * Adds stepping to a line edit: the buttons and the Up and Down keys all lead to StepBy, which
 * parses the text, moves the number and writes it back. The text is the only store of the value,
 * and the range applies only to a step, so typed text may lie outside it. The buttons lie over the
 * right edge, where a text margin keeps their column free, and PlaceButtons puts them there at
 * each resize.
 */
#include "gui/widgets/common/UpDownEdit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <string>

#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Width of the step buttons' column inside the edit.
constexpr int kButtonWidth = 16;

QToolButton* NewStepButton(Qt::ArrowType arrow, const char* name, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setArrowType(arrow);
  button->setAutoRaise(true);
  // Holding a button down repeats its clicks and so the steps.
  button->setAutoRepeat(true);
  // Clicking a button leaves the keyboard focus in the edit.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

}  // namespace

TUpDownEdit::TUpDownEdit(int minimum, int maximum, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum) {
  up_ = NewStepButton(Qt::UpArrow, "btnStepUp", this);
  down_ = NewStepButton(Qt::DownArrow, "btnStepDown", this);
  // Arrows only: a screen reader says these.
  up_->setAccessibleName(tr("Up"));
  down_->setAccessibleName(tr("Down"));
  setTextMargins(0, 0, kButtonWidth, 0);
  connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void TUpDownEdit::StepBy(int delta) {
  const std::string current = ToUtf8(text());
  long long value = 0;
  const char* end = current.data() + current.size();
  const auto [ptr, ec] = std::from_chars(current.data(), end, value);
  // The whole text must parse: "12" passes, while "12a", " 5", "+5" and a number too large for
  // long long stay as they are.
  if (current.empty() || ec != std::errc() || ptr != end) return;
  // With a range of 1 to 10, a typed 50 stepped down becomes 49 and is then clamped to 10.
  const long long stepped = std::clamp<long long>(value + delta, minimum_, maximum_);
  const QString next = QString::number(stepped);
  if (next == text()) return;
  setText(next);
  // setText emits only textChanged, so listeners for user edits are told here.
  emit textEdited(next);
}

QSize TUpDownEdit::sizeHint() const {
  QSize size = QLineEdit::sizeHint();
  size.setWidth(std::max(size.width() / 2, 70));
  return size;
}

void TUpDownEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    StepBy(event->key() == Qt::Key_Up ? 1 : -1);
    // The key is used up even when the text is no integer and nothing changed.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TUpDownEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButtons();
}

void TUpDownEdit::PlaceButtons() {
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int inner = height() - 2 * frame;
  // An odd height gives its spare pixel to the lower button: 21 splits into 10 and 11.
  const int upHeight = inner / 2;
  const int left = width() - frame - kButtonWidth;
  up_->setGeometry(left, frame, kButtonWidth, upHeight);
  down_->setGeometry(left, frame + upHeight, kButtonWidth, inner - upHeight);
}

}  // namespace vant
