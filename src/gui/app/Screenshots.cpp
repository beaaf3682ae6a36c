#include "gui/app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "gui/widgets/About.h"
#include "gui/widgets/VantMain.h"

namespace vant {

const std::vector<TScreenshotWindow>& ScreenshotWindows() {
  static const std::vector<TScreenshotWindow> windows = {
      {"about", [](IUi& ui, QWidget* owner) -> QWidget* { return new TAbout(ui, owner); }},
      {"main", [](IUi& ui, QWidget*) -> QWidget* { return new TVantMain(ui, {}); }},
  };
  return windows;
}

int RenderScreenshots(IUi& ui, const QString& folder, const QString& tag) {
  QDir().mkpath(folder);
  QWidget owner;
  owner.setObjectName(QStringLiteral("ScreenshotOwner"));
  owner.resize(1000, 700);
  int written = 0;
  for (const TScreenshotWindow& entry : ScreenshotWindows()) {
    QWidget* window = entry.Create(ui, &owner);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QWidget> holder(window);
    window->show();
    // Let the window system map it and the layouts settle.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = folder + QLatin1Char('/') + QLatin1String(entry.Name) + QLatin1Char('-') + tag + ".png";
    if (window->grab().save(file, "PNG")) {
      ++written;
    } else {
      std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
    window->hide();
  }
  return written;
}

}  // namespace vant
