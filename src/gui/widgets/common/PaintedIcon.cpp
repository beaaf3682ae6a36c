/*
 * Draws icons from code through an icon engine that keeps a painting function and runs it again
 * for each request, so no stored bitmap is stretched. The engine maps the target rectangle onto a
 * 16 x 16 box and reads the colour from the application's palette while painting, so the icon need
 * not be rebuilt when the palette changes. The small icon functions differ only in the lambda they
 * pass to PaintedIcon. ProgramIcon works another way: it renders fixed colours into a set of ready
 * pixmaps.
 */
#include "gui/widgets/common/PaintedIcon.h"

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
    const QPalette palette = QApplication::palette();
    const QColor colour =
        palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
    // The painter belongs to the caller and a picture may transform it further, as ArrowIcon does
    // when it flips, so its state is put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // A 32 x 32 rectangle gives a factor of 2, so the box's centre (8, 8) lands 16 from each edge.
    // A rectangle that is not square stretches the picture.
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
    // `size` is in logical pixels: 16 x 16 at scale 2 makes a pixmap of 32 x 32. Its pixel ratio
    // is set before the painter opens, so painting still uses a 16 x 16 rectangle.
    QPixmap pixmap(size * scale);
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
    // The shape below points up. For a downward arrow each y becomes 16 - y, so a tip at 3.5 moves
    // to 12.5 and a bar at the top moves to the bottom.
    if (!up) {
      painter.translate(0, 16);
      painter.scale(1, -1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // With a bar (y 2 to 4) the triangle starts at 5.5, which leaves a gap of 1.5; without one it
    // sits higher, from 3.5 to 10.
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

QIcon TagIcon() {
  return PaintedIcon([](QPainter& painter, const QColor& colour) {
    QPainterPath tag;
    tag.moveTo(2, 5);
    tag.lineTo(10, 5);
    tag.lineTo(14.5, 8);
    tag.lineTo(10, 11);
    tag.lineTo(2, 11);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(10.5, 8), 1.2, 1.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The hole is cut out of the shape instead of painted over it, so any background shows
    // through.
    painter.drawPath(tag.subtracted(hole));
  });
}

QIcon PatternListIcon() {
  return PaintedIcon([](QPainter& painter, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int row = 0; row < 3; ++row) {
      // The bars start at 3.5, 7.5 and 11.5; each dot is centred 0.75 lower, at half the bar's
      // height.
      const double y = 3.5 + row * 4;
      painter.drawEllipse(QPointF(3, y + 0.75), 1.2, 1.2);
      painter.drawRect(QRectF(5.5, y, 8.5, 1.5));
    }
  });
}

QIcon SwitchIcon(bool on) {
  return PaintedIcon([on](QPainter& painter, const QColor& colour) {
    // Without a brush the box stays hollow, and the open path of the tick is not filled as if it
    // were closed.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.2));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
    if (!on) return;
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4.8, 8.2);
    tick.lineTo(7, 10.5);
    tick.lineTo(11.3, 5.3);
    painter.drawPath(tick);
  });
}

}  // namespace vant

namespace vant {

QIcon ProgramIcon() {
  // The picture of resources/vantrel.svg (64 x 64), drawn here so the window has it
  // without an SVG image plug-in: a blue tile, two sheets and an arrow.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are given in units of a 64 x 64 picture: size 16 draws them at a quarter, 256 at
    // four times.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb3));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setBrush(QColor(0xdf, 0xe9, 0xf5));
    painter.drawRoundedRect(QRectF(12, 14, 26, 32), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(20, 20, 26, 32), 3, 3);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb3));
    painter.drawRoundedRect(QRectF(25, 28, 16, 3), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(25, 35, 12, 3), 1.5, 1.5);
    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    const QPointF arrow[] = {{40, 44}, {54, 44}, {54, 39}, {62, 47}, {54, 55}, {54, 50}, {40, 50}};
    painter.drawPolygon(arrow, 7);
    // Painting has to end before the icon takes its copy of the pixmap.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace vant
