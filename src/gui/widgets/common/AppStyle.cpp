#include "gui/widgets/common/AppStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "gui/core/Theme.h"
#include "gui/widgets/common/SystemTheme.h"

namespace vant {

namespace {

// Fusion outlines check boxes and radio buttons in a shade of the window colour; on a
// dark palette that outline vanishes into the box, and an unchecked option looks like
// a hole in the form. A dark palette gets a clearly visible outline on top.
class TIndicatorStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || !IsDarkPalette(option->palette)) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(IndicatorOutline(option->palette, option->state & State_Enabled), 1.0));
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
      painter->drawEllipse(box);
    else
      painter->drawRect(box);
    painter->restore();
  }
};

}  // namespace

bool IsDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QColor IndicatorOutline(const QPalette& palette, bool enabled) {
  return enabled ? palette.color(QPalette::PlaceholderText) : palette.color(QPalette::Light);
}

void ApplyColourScheme(QApplication& app, bool dark) {
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  // The proxy owns the Fusion style, the application the proxy.
  if (fusion) QApplication::setStyle(new TIndicatorStyle(fusion));
  app.setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
}

bool ApplyStartupColourMode(QApplication& app, std::string_view colormode) {
  const TColourMode mode = ColourModeFromSetting(colormode);
  SetStartupColourMode(mode);
  const bool dark = IsDarkScheme(mode, mode == TColourMode::FollowSystem && IsSystemDarkTheme());
  ApplyColourScheme(app, dark);
  return dark;
}

}  // namespace vant
