#include "gui/app/RunGui.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/items/AppPaths.h"
#include "core/items/Config.h"
#include "core/items/Lang.h"
#include "gui/FakeUi.h"
#include "gui/core/CatalogueTranslator.h"
#include "gui/core/CommandLineController.h"
#include "gui/widgets/VantMain.h"
#include "platform/Paths.h"
#include "support/Catalogues.h"
#include "support/TempDir.h"

namespace vant {
namespace {

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs the real program without any display and with private home folders.
TRun RunVantrel(const std::string& home, const std::string& args) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" + home +
                              "' XDG_CONFIG_HOME='" + home + "' '" VANT_BINARY_DIR "/Vantrel' " + args + " 2>&1";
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
    Config.CheckForUpdates = false;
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
  Config.Language = "de";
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
  Config.Language = "de";
  EXPECT_EQ(ChooseStartupLanguage(),
            "The language catalogue " + program_ / "Lang/de.mo" + " cannot be used: a text lies outside the file.");
  EXPECT_EQ(TLang::Text("txtnomethods"), "No methods in use.\n\nClick the Add button to add new methods.");
  Config.Language = "en";
  EXPECT_EQ(ChooseStartupLanguage(), "");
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

}  // namespace
}  // namespace vant
