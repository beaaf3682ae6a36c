#include "gui/app/RunGui.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#include "core/items/Config.h"
#include "core/items/Lang.h"
#include "gui/app/Startup.h"
#include "gui/core/AddHelper.h"
#include "gui/core/CatalogueTranslator.h"
#include "gui/core/CommandLineController.h"
#include "gui/core/ItemIcons.h"
#include "gui/widgets/BackgroundUpdate.h"
#include "gui/widgets/SelectLanguage.h"
#include "gui/widgets/UndoBatch.h"
#include "gui/widgets/VantApplication.h"
#include "gui/widgets/VantMain.h"
#include "gui/widgets/WidgetUi.h"
#include "platform/EngineServices.h"
#include "platform/Paths.h"

namespace vant {

namespace {

std::function<bool()>& LanguageChoice() {
  static std::function<bool()> choose;
  return choose;
}

}  // namespace

void SetLanguageChoice(std::function<bool()> choose) { LanguageChoice() = std::move(choose); }

std::string ChooseStartupLanguage() {
  if (!Config.Language.empty()) return TLang::SetLanguage(Config.Language);
  if (LanguageChoice() && LanguageChoice()()) {
    Config.TryLoadConfig();
    if (!Config.Language.empty()) return TLang::SetLanguage(Config.Language);
  }
  return {};
}

std::unique_ptr<TVantMain> CreateMainWindow(IUi& ui, std::vector<std::string> args) {
  auto window = std::make_unique<TVantMain>(ui, std::move(args), CurrentFolder());
  TVantMain* owner = window.get();
  owner->OpenUndoDialog = [&ui, owner] { TUndoBatchForm::Execute(ui, owner); };
  return window;
}

int RunGuiApplication(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    const TCommandLineController::TResult keywords = TCommandLineController::Execute(args);
    for (const std::string& error : keywords.Errors) std::fprintf(stderr, "Vantrel: %s\n", error.c_str());
    if (keywords.AllKeywords) return keywords.Errors.empty() ? 0 : 1;
  }
  // Without a display Qt would abort with a long message about platform plug-ins.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "Vantrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "the console program is vantc (vantc -h lists its options).\n");
    return 1;
  }

  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  TVantApplication app(argc, argv);
  TWidgetUi ui;
  app.SetUi(&ui);
  static const TDesktopServices services;
  InstallEngineServices(&services);
  PrepareApplication(app);
  SetLanguageChoice([&ui] {
    TSelectLanguage dialog(ui, nullptr);
    return dialog.exec() == QDialog::Accepted;
  });
  if (const std::string problem = ChooseStartupLanguage(); !problem.empty()) {
    ui.ShowMessage(TMessageKind::Warning, problem);
  }
  // Qt's own texts (standard buttons) first, the program's catalogue above them.
  QTranslator qtTexts;
  if (!TLang::IsEnglish()) {
    QLocale locale(QString::fromStdString(TLang::CurrentLanguage()).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (qtTexts.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QApplication::installTranslator(&qtTexts);
    }
  }
  TCatalogueTranslator catalogue;
  QApplication::installTranslator(&catalogue);

  std::unique_ptr<TVantMain> window = CreateMainWindow(ui, std::move(args));
  window->SetUpdateCheck(std::make_unique<TBackgroundUpdate>());
  ui.SetOwner(window.get());
  window->show();
  const int code = app.exec();
  window.reset();
  InstallEngineServices(nullptr);
  return code;
}

}  // namespace vant
