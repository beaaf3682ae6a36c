#include "gui/app/RunGui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "core/items/settings/Config.h"
#include "core/items/settings/Version.h"
#include "core/items/system/Lang.h"
#include "gui/app/Startup.h"
#include "gui/core/AddHelper.h"
#include "gui/core/CatalogueTranslator.h"
#include "gui/core/CommandLineController.h"
#include "gui/core/CopyData.h"
#include "gui/core/HeapArenas.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/UpdateCheck.h"
#include "gui/widgets/common/StartupMessages.h"
#include "gui/widgets/common/VantApplication.h"
#include "gui/widgets/common/WidgetUi.h"
#include "gui/widgets/dialogs/SelectLanguage.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/MainCommands.h"
#include "gui/widgets/main/UpdateBanner.h"
#include "gui/widgets/main/VantMain.h"
#include "platform/EngineServices.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

std::function<bool()>& LanguageChoice() {
  static std::function<bool()> choose;
  return choose;
}

constexpr char kNoDisplayHint[] = "the console program is vantc (vantc -h lists its options).";

constexpr char kUsage[] =
    "Usage: Vantrel [FILE.vant] [NAME...]\n"
    "       Vantrel KEYWORD...\n"
    "       Vantrel --help | --version\n"
    "\n"
    "Opens the batch renamer with the files and folders NAME... in its list. A first\n"
    "name ending in .vant is loaded as the method list. When a window of this user is\n"
    "open already, the names and the method list go to that window.\n"
    "\n"
    "Keywords (they run without a window; the program ends when every argument is one):\n"
    "  registercontextmenu    add \"Add to Vantrel\" to the file managers' menus\n"
    "  unregistercontextmenu  remove it again\n"
    "  addfileassociation     open .vant method lists with Vantrel\n"
    "  removefileassociation  remove that association\n"
    "  clearsettings          delete config.json and methods.vant, then start anew\n"
    "\n"
    "  -h, --help             show this text and end\n"
    "  --version              show the version and end\n"
    "\n"
    "The console program is vantc (vantc -h lists its options).\n";

// --help and --version answer without a display and end the program, whatever else
// the command line holds: packagers and bug reports rely on them.
std::optional<int> AnswerInformationOption(const std::vector<std::string>& args) {
  for (const std::string& argument : args) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%.*s\n", static_cast<int>(kProgramTitle.size()), kProgramTitle.data());
      return 0;
    }
  }
  return std::nullopt;
}

// Names on the command line go to a window of this user that runs already, as the
// file managers' entries send them: a second window would start empty and, when it
// closed, write its settings and method list over the first one's. Returns whether
// they were delivered; names that cannot travel keep the window of their own.
bool HandOverToRunningWindow(const std::vector<std::string>& args) {
  const std::string base = CurrentFolder();
  std::vector<std::string> names;
  for (const std::string& argument : args) {
    if (argument.empty()) continue;
    if (HandOverRefusal(argument)) return false;
    std::string path = MakeAbsolutePath(argument, base);
    // The window loads a first .vant as its method list, as its own command line would.
    const bool methodList = names.empty() && &argument == &args.front() &&
                            utf8::LowerAscii(SplitExt(ExtractFileName(path)).Ext) == ".vant";
    names.push_back(methodList ? std::string(kCopyDataMethodList) + path : std::move(path));
  }
  return !names.empty() && HandNamesToWindow(names) == THandOver::Taken;
}

// VANTREL_STARTUP_TRACE set: each step of the start is printed on standard error with
// the milliseconds since main began, and the program ends once its window has been
// shown and painted (the start-up benchmark times that). When the variable holds the
// launch time (nanoseconds since 1970, as `date +%s%N` gives it), the steps count from
// the launch instead, so the loading of the libraries before main counts too.
class TStartupTrace {
 public:
  TStartupTrace() {
    const char* value = std::getenv("VANTREL_STARTUP_TRACE");
    on_ = value != nullptr;
    if (on_) {
      char* end = nullptr;
      const long long launched = std::strtoll(value, &end, 10);
      if (end != value && *end == '\0' && launched > 1000000000000000LL) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        beforeMainNs_ = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - launched;
      }
    }
    clock_.start();
  }
  bool On() const { return on_; }
  void Step(const char* name) const {
    if (!on_) return;
    const double ms = static_cast<double>(clock_.nsecsElapsed() + beforeMainNs_) / 1e6;
    std::fprintf(stderr, "startup %7.1f ms  %s\n", ms, name);
  }

 private:
  bool on_ = false;
  long long beforeMainNs_ = 0;
  QElapsedTimer clock_;
};

}  // namespace

void SetLanguageChoice(std::function<bool()> choose) { LanguageChoice() = std::move(choose); }

std::string ChooseStartupLanguage() {
  if (Config.Language.empty()) {
    // The texts are English without any catalogue: with no other language to choose,
    // there is no question to ask (a broken config.json took the language with it,
    // and the question showed "English" alone).
    const std::vector<TLanguage>& languages = TLang::Languages();
    const bool onlyEnglish = std::all_of(languages.begin(), languages.end(),
                                         [](const TLanguage& language) { return language.Code == "en"; });
    if (onlyEnglish) SettingsStore().SetLanguage("en");
  }
  if (!Config.Language.empty()) return TLang::SetLanguage(Config.Language);
  if (LanguageChoice() && LanguageChoice()()) {
    SettingsStore().TryLoad();
    if (!Config.Language.empty()) return TLang::SetLanguage(Config.Language);
  }
  return {};
}

std::unique_ptr<TVantMain> CreateMainWindow(IUi& ui, std::vector<std::string> args) {
  auto window = std::make_unique<TVantMain>(ui, std::move(args), CurrentFolder());
  TVantMain* owner = window.get();
  owner->OpenUndoDialog = [&ui, owner](const std::string& run) { TMainCommands::OpenUndoBatch(ui, owner, run); };
  return window;
}

int RunGuiApplication(int argc, char** argv) {
  UseOneHeapForAllThreads();
  const TStartupTrace trace;
  trace.Step("main");
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> answered = AnswerInformationOption(args)) return *answered;
  if (!args.empty()) {
    const TCommandLineController::TResult keywords = TCommandLineController::Execute(args);
    for (const std::string& error : keywords.Errors) std::fprintf(stderr, "Vantrel: %s\n", error.c_str());
    if (keywords.AllKeywords) return keywords.Errors.empty() ? 0 : 1;
    if (HandOverToRunningWindow(args)) return 0;
  }
  // Without a display Qt would abort with a long message about platform plug-ins.
  if (!HasDisplay()) {
    std::fprintf(stderr, "Vantrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); %s\n", kNoDisplayHint);
    return 1;
  }

  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  HoldStartupMessages("Vantrel", kNoDisplayHint);
  TVantApplication app(argc, argv);
  trace.Step("application");
  ReleaseStartupMessages();
  SetDesktopIdentity();
  TWidgetUi ui;
  app.SetUi(&ui);
  static const TDesktopServices services;
  InstallEngineServices(&services);
  // Told before anything else is asked (the first-start language question comes
  // when a broken file took the language with it), and on standard error as vantc does.
  for (const std::string& warning : PrepareApplication(app)) {
    std::fprintf(stderr, "Vantrel: %s\n", warning.c_str());
    ui.ShowMessage(TMessageKind::Warning, warning);
  }
  SetLanguageChoice([&ui] { return AskStartupLanguage(ui); });
  trace.Step("settings");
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

  trace.Step("language");
  std::unique_ptr<TVantMain> window = CreateMainWindow(ui, std::move(args));
  trace.Step("window built");
  window->LeftPanel().UpdateBanner().SetUpdateCheck(std::make_unique<TBackgroundUpdateCheck>());
  ui.SetOwner(window.get());
  window->show();
  trace.Step("shown");
  if (trace.On()) {
    // The first turn of the loop paints the window; the trace ends after it.
    QTimer::singleShot(0, &app, [&trace, &window] {
      window->repaint();
      trace.Step("painted");
      QApplication::quit();
    });
  }
  const int code = app.exec();
  // A signal that arrived while a box waited ended the loop without the window's close:
  // the session's state is saved now.
  if (window->isVisible()) window->close();
  window.reset();
  InstallEngineServices(nullptr);
  return code;
}

}  // namespace vant
