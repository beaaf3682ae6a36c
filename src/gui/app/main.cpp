// Vantrel: the desktop program.
//
// Start-up order: the application object (named "Vantrel"; a display name would be
// appended to every window title), the configuration, the colour mode applied before
// any window exists, then the windows. The main window does not exist yet; until it
// does, the program shows its about box and ends when it is closed.
#include <QApplication>

#include "gui/app/Startup.h"
#include "gui/widgets/About.h"
#include "gui/widgets/VantApplication.h"
#include "gui/widgets/WidgetUi.h"

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  vant::TVantApplication app(argc, argv);
  vant::TWidgetUi ui;
  app.SetUi(&ui);
  vant::PrepareApplication(app);

  auto* about = new vant::TAbout(ui, nullptr);
  about->show();
  return app.exec();
}
