/*
 * Draws icons from code: a callback paints in a 16 by 16 square, which the engine fits to the
 * rectangle or pixmap asked for. Pixmap requests end in the same paint call as direct drawing, so
 * both give the same picture.
 */
#include "gui/widgets/PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <utility>

namespace vant {

namespace {

class TPaintedIconEngine : public QIconEngine {
 public:
  explicit TPaintedIconEngine(TIconPainter paint) : paint_(std::move(paint)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Read at each paint, so the next drawing follows a changed palette.
    const QPalette palette = QApplication::palette();
    const QColor colour =
        palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    paint_(*painter, colour);
    painter->restore();
  }

  QIconEngine* clone() const override { return new TPaintedIconEngine(paint_); }

  // The base class would paint over an uninitialised pixmap.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pixmap(size * scale);
    // Keeps painting in logical units: size 16 at scale 2 gives 32 pixels a side, still addressed
    // as 16.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

 private:
  TIconPainter paint_;
};

}  // namespace

QIcon PaintedIcon(TIconPainter paint) { return QIcon(new TPaintedIconEngine(std::move(paint))); }

QIcon ArrowIcon(bool up, bool toEnd) {
  return PaintedIcon([up, toEnd](QPainter& painter, const QColor& colour) {
    // Mirrors y to 16 - y, so a tip at 3.5 lands at 12.5; the restore in paint undoes this.
    if (!up) {
      painter.translate(0, 16);
      painter.scale(1, -1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The lower tip leaves room for the bar, which spans y 2 to 4.
    const double top = toEnd ? 5.5 : 3.5;
    QPainterPath arrow;
    arrow.moveTo(8, top);
    arrow.lineTo(13.5, top + 6.5);
    arrow.lineTo(2.5, top + 6.5);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    if (toEnd) painter.drawRect(QRectF(2.5, 2, 11, 2));
  });
}

}  // namespace vant
