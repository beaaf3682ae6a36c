// vantrel-screenshots: renders every window of the desktop program to PNG files.
//
//   vantrel-screenshots FOLDER TAG light|dark [SAMPLES]
//
// The colour scheme is applied exactly as at the program's start; the scale comes
// from QT_SCALE_FACTOR. Used by scripts/screenshots.sh, which runs it under Xvfb for
// both schemes and both scales. It reads no configuration: every window shows its
// defaults. SAMPLES is the folder the windows' sample files are made in (default: a
// new temporary folder, whose random name the pictures then show).
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "core/items/list/StatusCodes.h"
#include "gui/app/Screenshots.h"
#include "gui/app/Startup.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/VantApplication.h"
#include "gui/widgets/common/WidgetUi.h"
#include "platform/EngineServices.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 || (std::strcmp(argv[3], "light") != 0 && std::strcmp(argv[3], "dark") != 0)) {
    std::fprintf(stderr, "usage: vantrel-screenshots FOLDER TAG light|dark [SAMPLES]\n");
    return 2;
  }
  if (argc == 5) vant::SetSampleRoot(argv[4]);
  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  vant::TVantApplication app(argc, argv);
  // A caret that blinks is in the picture or not by the moment of the grab; this one
  // stays on.
  QApplication::setCursorFlashTime(0);
  vant::TWidgetUi ui;
  app.SetUi(&ui);
  vant::LoadDefaultStatusTexts();
  // Items get their icons as in the program.
  static const vant::TDesktopServices services;
  vant::InstallEngineServices(&services);
  vant::TProgramSettings program = vant::SettingsStore().Program();
  program.ColorMode = argv[3];
  vant::SettingsStore().SetProgram(program);
  vant::ApplyConfiguredColours(app);
  const int written = vant::RenderScreenshots(ui, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  const int expected = static_cast<int>(vant::ScreenshotWindows().size());
  std::printf("%d of %d windows written to %s\n", written, expected, argv[1]);
  return written == expected ? 0 : 1;
}
