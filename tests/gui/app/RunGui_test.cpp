#include "gui/app/RunGui.h"
#include "gui/app/Startup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/settings/Version.h"
#include "core/items/system/Lang.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/CatalogueTranslator.h"
#include "gui/core/CommandLineController.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/NameServer.h"
#include "gui/widgets/main/VantMain.h"
#include "platform/Paths.h"
#include "support/Catalogues.h"
#include "support/TempDir.h"

namespace vant {
namespace {

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs the real program without any display (unless `environment` names one, as
// "NAME=value ...") and with private home folders.
TRun RunVantrel(const std::string& home, const std::string& args, const std::string& environment = "") {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" + home +
                              "' XDG_CONFIG_HOME='" + home + "' XDG_RUNTIME_DIR='" + home + "' " + environment +
                              " '" VANT_BINARY_DIR "/Vantrel' " + args + " 2>&1";
  TRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.Output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  return run;
}

TEST(RunGui, KeywordsRunWithoutADisplayAndEndTheProgram) {
  test::TempDir home;
  // No window was attempted: without a display that would have failed with the
  // display message.
  const TRun run = RunVantrel(home.Path(), "registercontextmenu addfileassociation");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output, "");
  EXPECT_TRUE(test::Exists(home / "kio/servicemenus/vantrel-add.desktop"));
  EXPECT_TRUE(test::Exists(home / "applications/vantrel-file.desktop"));

  const TRun off = RunVantrel(home.Path(), "unregistercontextmenu removefileassociation");
  EXPECT_EQ(off.ExitCode, 0) << off.Output;
  EXPECT_FALSE(test::Exists(home / "kio/servicemenus/vantrel-add.desktop"));
  EXPECT_FALSE(test::Exists(home / "applications/vantrel-file.desktop"));
}

// A failed action ends the program with 1, so a package script is not told that a
// registration succeeded.
TEST(RunGui, AFailedKeywordEndsWithOne) {
  test::TempDir home;
  test::WriteFile(home / "nemo/actions/vantrel-add.nemo_action", "[Nemo Action]\nName=Mine\n");
  const TRun run = RunVantrel(home.Path(), "registercontextmenu");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "Vantrel: registercontextmenu: " + home / "nemo/actions/vantrel-add.nemo_action" +
                            " exists and was not written by Vantrel; it was left as it is\n");
}

TEST(RunGui, WithoutADisplayTheProgramNamesTheConsoleProgram) {
  test::TempDir home;
  const TRun run = RunVantrel(home.Path(), "");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output,
            "Vantrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the console program is vantc "
            "(vantc -h lists its options).\n");
}

// The start-up benchmark's trace: each step on standard error, and the program ends by
// itself once its window is painted.
TEST(RunGui, TheStartupTracePrintsEachStepAndEndsOnceTheWindowIsPainted) {
  test::TempDir home;
  const TRun run = RunVantrel(home.Path(), "", "QT_QPA_PLATFORM=offscreen DISPLAY=:none VANTREL_STARTUP_TRACE=1");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  std::vector<std::string> steps;
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("startup ", 0) == 0) steps.push_back(line.substr(line.find(" ms  ") + 5));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"main", "application", "settings", "language", "window built", "shown",
                                             "painted"}))
      << run.Output;
}

// Packagers and bug reports ask the program what it is without any display; a
// window, or the no-display line, is wrong for these.
TEST(RunGui, HelpAndVersionAnswerWithoutADisplayAndEnd) {
  test::TempDir home;
  const TRun version = RunVantrel(home.Path(), "--version");
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output, std::string(kProgramTitle) + "\n");

  for (const char* option : {"--help", "-h", "photo.jpg --help"}) {
    SCOPED_TRACE(option);
    const TRun help = RunVantrel(home.Path(), option);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Output.rfind("Usage: Vantrel [FILE.vant] [NAME...]\n", 0), 0u) << help.Output;
    for (const char* keyword : {"registercontextmenu", "unregistercontextmenu", "addfileassociation",
                                "removefileassociation", "clearsettings", ".vant", "vantc"}) {
      EXPECT_NE(help.Output.find(keyword), std::string::npos) << keyword;
    }
  }
  // Answering did not start anything that leaves files behind.
  EXPECT_TRUE(test::VisibleNames(home.Path()).empty());
}

// A DISPLAY left over from an ssh session names no running server: Qt would abort
// with several lines about platform plug-ins and exit code 134.
TEST(RunGui, AStaleDisplayIsOneLineAndExitCodeOne) {
  test::TempDir home;
  const TRun run = RunVantrel(home.Path(), "", "DISPLAY=:4093");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output,
            "Vantrel: the display \":4093\" cannot be opened; the console program is vantc (vantc -h lists its "
            "options).\n");
}

// Starts the real program on the offscreen platform with `dataHome` as XDG_DATA_HOME
// and returns its standard error once that holds `expected` (or after a minute); the
// program is then ended (a message box is waiting for an answer).
std::string StartupErrors(const std::string& dataHome, const std::string& expected) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(dataHome));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dataHome));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(VANT_BINARY_DIR "/Vantrel"), QStringList());
  EXPECT_TRUE(process.waitForStarted());
  std::string errors;
  QElapsedTimer timer;
  timer.start();
  while (errors.find(expected) == std::string::npos && timer.elapsed() < 60000 &&
         process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(100);
    errors += process.readAllStandardError().toStdString();
  }
  process.kill();
  process.waitForFinished();
  return errors + process.readAllStandardError().toStdString();
}

constexpr char kDataFolder[] = "Brisquel/Vantrel 4/Data";

// A config.json that does not parse used to be set aside at the first save while
// every setting silently went back to its default: the user saw only "my settings
// are gone".
TEST(RunGui, ABrokenConfigIsToldAtStartWithWhereTheCopyWent) {
  test::TempDir home;
  const std::string config = home / kDataFolder + "/config.json";
  test::WriteFile(config, "{\"language\": \"de\",");
  const std::string errors = StartupErrors(home.Path(), "config.json.bak");
  EXPECT_NE(errors.find("Vantrel: Invalid configuration file " + config), std::string::npos) << errors;
  EXPECT_NE(errors.find("The file was kept as " + config + ".bak; the settings start from their defaults."),
            std::string::npos)
      << errors;
  EXPECT_EQ(test::ReadFile(config + ".bak"), "{\"language\": \"de\",");
}

// A data folder that cannot be written was noticed only when the window closed, with
// every change of the session lost and, with the home folder missing, a message that
// named no folder.
TEST(RunGui, AnUnwritableDataFolderIsNamedAtStartWithItsReason) {
  test::TempDir home;
  // A file where a folder of the path should be: refused even to root.
  test::WriteFile(home / "Brisquel", "");
  const std::string errors = StartupErrors(home.Path(), "cannot be written");
  EXPECT_NE(errors.find("Vantrel: The data folder " + home / kDataFolder + " cannot be written: Not a directory."),
            std::string::npos)
      << errors;
}

// A second start with names used to open a second, empty window that wrote its
// empty method list over the first one's when it closed.
class SecondStart : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(SecondStart, NamesAndAMethodListGoToTheRunningWindowAndTheProgramEnds) {
  TVantMainController controller(ui_);
  TNameServer server(controller);
  ASSERT_TRUE(server.Listen());
  WriteMethodList(files_ / "photos.vant", "IMG");
  for (const char* name : {"a.txt", "b c.txt"}) test::WriteFile(files_ / name, "x");

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Handed over before any display is needed.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(files_.Path()));
  process.start(QStringLiteral(VANT_BINARY_DIR "/Vantrel"),
                {QStringLiteral("photos.vant"), QStringLiteral("a.txt"), QStringLiteral("b c.txt")});
  ASSERT_TRUE(process.waitForStarted());
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
    QApplication::processEvents();
    if (controller.HasIncomingNames()) controller.HandleIncomingNames();
    process.waitForFinished(10);
  }
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  ASSERT_EQ(controller.FileItems.Count(), 2u);
  EXPECT_EQ(controller.FileItems[0]->Name + controller.FileItems[0]->Ext, "a.txt");
  EXPECT_EQ(controller.FileItems[1]->Name + controller.FileItems[1]->Ext, "b c.txt");
  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(controller.Methods[0]->SaveToJSON()["replace"], "IMG");
  ASSERT_FALSE(Config.MethodsRecent.Items.empty());
  EXPECT_EQ(Config.MethodsRecent.Items[0], files_ / "photos.vant");
}

// The window showed Qt's generic icon, and task bars could not match it to its launcher.
TEST(RunGui, TheDesktopKnowsTheProgramByItsIconAndLauncher) {
  SetDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("vantrel"));
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The blue tile of the program's picture, not a generic image.
  EXPECT_EQ(icon.pixmap(64).toImage().pixelColor(32, 6), QColor(0x2f, 0x6f, 0xb3));
  EXPECT_NE(test::ReadFile(VANT_BINARY_DIR "/desktop/vantrel.desktop").find("\nStartupWMClass=Vantrel\n"),
            std::string::npos);
}

TEST(RunGui, KeywordsAreExactAndEveryOneRuns) {
  EXPECT_TRUE(TCommandLineController::IsKeyword("clearsettings"));
  EXPECT_FALSE(TCommandLineController::IsKeyword("ClearSettings"));
  EXPECT_FALSE(TCommandLineController::IsKeyword("-clearsettings"));

  const auto onlyKeywords = TCommandLineController::Execute({"addfileassociation", "removefileassociation"});
  EXPECT_TRUE(onlyKeywords.AllKeywords);
  EXPECT_TRUE(onlyKeywords.Errors.empty());
  const auto mixed = TCommandLineController::Execute({"photo.jpg", "unregistercontextmenu"});
  EXPECT_FALSE(mixed.AllKeywords);
  EXPECT_TRUE(mixed.Errors.empty());
  EXPECT_TRUE(TCommandLineController::Execute({}).AllKeywords);
}

// The language is chosen before the window exists; the window's own texts and the
// program's texts then come from its catalogue.
class StartupLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ForgetDataFolder();
    SetProgramFolderForTesting(program_.Path());
    test::CompileCatalogue(test::PoText("|Renaming methods|Umbenennungsmethoden\n"
                                        "txtnomethods|No methods in use.|Keine Methoden.\n"),
                           program_ / "Lang/de.mo");
    ResetConfig();
    MutableConfig().CheckForUpdates = false;
    TLang::ResetForTesting();
  }
  void TearDown() override {
    SetLanguageChoice(nullptr);
    TLang::ResetForTesting();
    ResetConfig();
    SetProgramFolderForTesting(ProgramFolder());
  }

  test::TempDir home_;
  test::TempDir program_;
};

TEST_F(StartupLanguage, TheConfiguredLanguageTranslatesTheWindow) {
  MutableConfig().Language = "de";
  ChooseStartupLanguage();
  EXPECT_EQ(TLang::CurrentLanguage(), "de");
  TCatalogueTranslator translator;
  QApplication::installTranslator(&translator);
  test::FakeUi ui;
  {
    TVantMain window(ui, {});
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblRenamingMethods"))->text(),
              QStringLiteral("Umbenennungsmethoden"));
    EXPECT_EQ(window.NoMethodsLabel()->text(), QStringLiteral("Keine Methoden."));
    // Texts the catalogue does not hold stay English.
    EXPECT_EQ(window.StartBatchButton()->text(), QStringLiteral("Start batch"));
  }
  QApplication::removeTranslator(&translator);
}

TEST_F(StartupLanguage, ACatalogueThatCannotBeUsedIsReportedAndTheProgramStartsInEnglish) {
  // A truncated catalogue: before, a crafted one could exhaust memory silently.
  const std::string de = test::ReadFile(program_ / "Lang/de.mo");
  test::WriteFile(program_ / "Lang/de.mo", de.substr(0, de.size() - 4));
  MutableConfig().Language = "de";
  EXPECT_EQ(ChooseStartupLanguage(),
            "The language catalogue " + program_ / "Lang/de.mo" + " cannot be used: a text lies outside the file.");
  EXPECT_EQ(TLang::Text("txtnomethods"), "No methods in use.\n\nClick the Add button to add new methods.");
  MutableConfig().Language = "en";
  EXPECT_EQ(ChooseStartupLanguage(), "");
}

// The mode buttons were put together from two translated pieces ("Umbenennen Files").
TEST_F(StartupLanguage, TheModeButtonsAreTranslatedAsWholeCaptions) {
  test::CompileCatalogue(test::PoText("txtmoderenamefiles|Rename Files|Dateien umbenennen\n"
                                      "txtmodemovefolders|Move Folders|Ordner verschieben\n"),
                         program_ / "Lang/de.mo");
  MutableConfig().Language = "de";
  ChooseStartupLanguage();
  test::FakeUi ui;
  TVantMainController controller(ui);
  EXPECT_EQ(controller.ModeButtonCaption(true), "Dateien umbenennen");
  controller.SetBatchMode(TBatchMode::Move);
  EXPECT_EQ(controller.ModeButtonCaption(false), "Ordner verschieben");
  // A caption the catalogue lacks is English as a whole.
  EXPECT_EQ(controller.ModeButtonCaption(true), "Move Files");
}

TEST_F(StartupLanguage, WithoutALanguageTheChoiceIsAskedAndItsConfigurationRead) {
  int asked = 0;
  SetLanguageChoice([&] {
    ++asked;
    TConfig::WriteJSONFile("{\"language\": \"de\"}");
    return true;
  });
  ChooseStartupLanguage();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Config.Language, "de");
  EXPECT_EQ(TLang::CurrentLanguage(), "de");

  // Cancelled: nothing is read and the texts stay English.
  TLang::ResetForTesting();
  ResetConfig();
  SetLanguageChoice([&] { return false; });
  ChooseStartupLanguage();
  EXPECT_TRUE(TLang::IsEnglish());
  EXPECT_EQ(Config.Language, "");
}

// After a broken config.json the language question came up offering "English" alone,
// which a first start never asks.
TEST_F(StartupLanguage, WithEnglishAloneNothingIsAsked) {
  int asked = 0;
  SetLanguageChoice([&] {
    ++asked;
    return false;
  });
  for (const bool withEnglishCatalogue : {false, true}) {
    SCOPED_TRACE(withEnglishCatalogue ? "en.mo alone" : "no catalogue");
    ::unlink((program_ / "Lang/de.mo").c_str());
    if (withEnglishCatalogue)
      test::CompileCatalogue(test::PoText("txtnomethods|No methods in use.|No methods.\n"), program_ / "Lang/en.mo");
    TLang::ResetForTesting();
    ResetConfig();
    EXPECT_EQ(ChooseStartupLanguage(), "");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Config.Language, "en");
    EXPECT_EQ(TLang::CurrentLanguage(), "en");
  }
}

// The data folder of a start, as the language tests have it.
class StartupFiles : public StartupLanguage {};

// A kill during a save left ".config.json.XXXXXX" beside the settings for good.
TEST_F(StartupFiles, TheStartRemovesWhatAStoppedSaveLeftBehind) {
  const std::string data = GetAppPath(apDataFolder);
  const std::string undo = GetAppPath(apUndoLists);
  const auto stale = [](const std::string& path) {
    test::WriteFile(path, "{\"half\": ");
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  };
  for (const std::string& path :
       {data + ".config.json.k3Xa9Q", data + ".methods.vant.00aZ9z", undo + ".1765000000.json.pQ1w2E"}) {
    stale(path);
  }
  stale(data + ".notes.txt.k3Xa9Q");
  test::WriteFile(data + ".config.json.N0wNow", "");
  RemoveStaleSaves();
  EXPECT_EQ(test::VisibleNames(data), std::vector<std::string>{"UndoLists"});
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(data)) hidden.push_back(entry.path().filename());
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(hidden, (std::vector<std::string>{".config.json.N0wNow", ".notes.txt.k3Xa9Q", "UndoLists"}));
  EXPECT_FALSE(test::Exists(undo + ".1765000000.json.pQ1w2E"));
}

}  // namespace
}  // namespace vant
