/*
 * Gives the application the Fusion style and a light or dark palette; at startup the setting text
 * becomes a mode, which is recorded before it is resolved to dark or light.
 */
#include "gui/widgets/AppStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "gui/core/Theme.h"
#include "gui/widgets/SystemTheme.h"

namespace vant {

void ApplyColourScheme(QApplication& app, bool dark) {
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  // The application takes ownership of the style.
  if (fusion) QApplication::setStyle(fusion);
  // Comes after setStyle, because the light palette is taken from the style then current.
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
