/*
 * Checks the settings dialog together with the step that stores its answer. ShownSettings turns
 * the stored configuration into the values a TSettings is built from, btnOKClick closes the
 * dialog, and StoreSettingsAnswer then compares and stores what it answered. Results are read from
 * Config, from the JSON file, from the registration state or from the messages a fake UI collects.
 * The tests run against a temporary program folder with two language catalogues, and the last one
 * covers the separate language choice at startup.
 */
#include "gui/widgets/dialogs/Settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/system/Lang.h"
#include "core/items/system/ShellRegistration.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsLogic.h"
#include "gui/widgets/dialogs/SelectLanguage.h"
#include "platform/Paths.h"
#include "support/Catalogues.h"

namespace vant {
namespace {

// Gives each test its own program folder, so that language catalogues, the globalsettings file and
// the VtrData folder can be created without touching a real installation.
class Settings : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetProgramFolderForTesting(program_.Path());
    // Tests pick German by index 1 in the language combos, so another catalogue here could shift
    // that index.
    for (const char* code : {"de", "en"}) {
      test::CompileCatalogue(test::PoText("|Settings|Settings\n"), program_ / (std::string("Lang/") + code + ".mo"));
    }
    // Reset last, once the folder and its catalogues are in place, so that no language state from
    // an earlier test carries over.
    TLang::ResetForTesting();
  }
  // Runs before the members are destroyed, so the temporary program folder still exists while the
  // language state and the folder setting are put back.
  void TearDown() override {
    TLang::ResetForTesting();
    SetProgramFolderForTesting(ProgramFolder());
    MainWindowTest::TearDown();
  }

  template <class W>
  static W* Find(QWidget& dialog, const char* name) {
    return test::FindChild<W>(dialog, name);
  }

  // OK, and what the settings command does with the answer.
  void Accept(TSettings& dialog) {
    // Closing with OK stores nothing by itself. The store step gets both the values shown and the
    // answer, which lets it act only on what changed.
    dialog.btnOKClick();
    StoreSettingsAnswer(ui_, SettingsStore(), dialog.Shown(), dialog.Answer());
  }

  // Reads the file anew on each call, so a copy taken earlier can be compared with a later one.
  // The parser throws on text that is not JSON, which fails the test.
  static nlohmann::json SavedConfig() { return nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson))); }

  test::TempDir program_;
  test::FakeUi ui_;
};

// Opening the dialog and accepting it untouched must not alter a stored setting. The values are a
// mix of strings, numbers and flags, so a control that maps its value wrongly in either direction
// shows up.
TEST_F(Settings, SettingsRoundTripThroughConfigJson) {
  test::WriteFile(GetAppPath(apConfigJson), R"({
    "language": "de", "main.list.grid": true, "main.checkforupdates": false, "main.startbuttonleft": true,
    "main.menu.position": "top", "main.menu.sizing": "compact", "colormode": "dark",
    "rename.wordseparator": " -_", "rename.replacechar": "#", "main.addfilesafterbatch": 3,
    "rename.incnr.skipunchecked": true, "image.datefield": "modifydate", "music.dontanalyze": true,
    "image.gps.population.min": 5000, "script.editor.tabsize": 4, "script.editor.fontsize": 12,
    "script.editor.scrollpasteol": false})");
  MutableConfig().LoadConfig();
  // Taken before the dialog exists, so it holds exactly the keys and values written above.
  const nlohmann::json before = SavedConfig();

  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(Find<QTabWidget>(dialog, "pcSettings")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>(dialog, "cbLanguage")->currentText(), QStringLiteral("German"));
  EXPECT_TRUE(Find<QCheckBox>(dialog, "chkShowGrid")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "mniCheckForUpdatesAtStart")->isChecked());
  EXPECT_EQ(Find<QComboBox>(dialog, "cbMenuPosition")->currentText(), QStringLiteral("Top of window"));
  EXPECT_EQ(Find<QComboBox>(dialog, "cbColorMode")->currentText(), QStringLiteral("Dark"));
  // The stored 3 selects this text; the number is a code for the choice, not something the user
  // sees.
  EXPECT_EQ(Find<QComboBox>(dialog, "cbAddFilesAtEnd")->currentText(), QStringLiteral("Items without errors"));
  EXPECT_EQ(Find<QComboBox>(dialog, "cbEXIFFieldForImageDate")->currentText(), QStringLiteral("Modify date"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtGpsPopulationMinimum")->text(), QStringLiteral("5000"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtReplaceWith")->text(), QStringLiteral("#"));

  Accept(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(ui_.Messages.empty());
  const nlohmann::json after = SavedConfig();
  // Walks only the keys that were there before, so the saved file may gain others. A lost key
  // makes at() throw, which fails the test too.
  for (const auto& [key, value] : before.items()) EXPECT_EQ(after.at(key), value) << key;
}

// Combo choices are saved as fixed words or numbers, not as row positions: row 2 of the date field
// becomes "datetimeoriginal", and the untouched "Ask" is saved as 100 again.
TEST_F(Settings, ChoicesAreStoredAsTheirValues) {
  MutableConfig().MenuSizing = "supercompact";
  MutableConfig().AddFilesAfterBatch = 100;
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  auto* sizing = Find<QComboBox>(dialog, "cbMenuSizing");
  auto* groupNames = Find<QCheckBox>(dialog, "chkMenuGroupNames");
  EXPECT_EQ(sizing->currentText(), QStringLiteral("Super compact"));
  // Super compact sizing switches the group names box off; choosing row 2, which is saved as
  // "normal", enables it again at once, before OK.
  EXPECT_FALSE(groupNames->isEnabled());
  sizing->setCurrentIndex(2);
  EXPECT_TRUE(groupNames->isEnabled());
  EXPECT_EQ(Find<QComboBox>(dialog, "cbAddFilesAtEnd")->currentText(), QStringLiteral("Ask"));

  Find<QComboBox>(dialog, "cbEXIFFieldForImageDate")->setCurrentIndex(2);  // "Date original"
  Find<QLineEdit>(dialog, "edtItemLimit")->setText(QStringLiteral("1000"));
  Accept(dialog);
  const nlohmann::json saved = SavedConfig();
  EXPECT_EQ(saved.at("image.datefield"), "datetimeoriginal");
  EXPECT_EQ(saved.at("main.list.limit"), 1000);
  EXPECT_EQ(saved.at("main.addfilesafterbatch"), 100);
  // One combo feeds two keys, and both must follow the new choice.
  EXPECT_EQ(saved.at("main.menu.sizing"), "normal");
  EXPECT_EQ(saved.at("main.menu.sizing2"), "normal");
}

// A limit below 25000 was stored and then silently read back as 25000.
TEST_F(Settings, TheItemLimitSaysItsMinimum) {
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  dialog.show();
  auto* note = Find<QLabel>(dialog, "lblItemLimitMinimum");
  EXPECT_EQ(note->text(), QStringLiteral("(at least 25000; a smaller number counts as 25000)"));
  // Looks at the parents between the note and the dialog as well, so a note on a tab page that is
  // not in front would fail here.
  EXPECT_TRUE(note->isVisibleTo(&dialog));
  // The caption's mnemonic still reaches the edit.
  auto* edit = Find<QLineEdit>(dialog, "edtItemLimit");
  // Stays false when no label has the caption, so a renamed caption fails the test just as a wrong
  // buddy does.
  bool captionFound = false;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Item limit:")) captionFound = label->buddy() == edit;
  }
  EXPECT_TRUE(captionFound);
}

// "1x" starts with a digit but is not a whole number, and it must not be read as 1. The item limit
// then ends at its minimum of 25000, while the other three fields keep the 700, 3 and 11 set here.
TEST_F(Settings, TextsThatAreNotWholeNumbers) {
  MutableConfig().GpsPopulationMin = 700;
  MutableConfig().ScriptEditorTabSize = 3;
  MutableConfig().ScriptEditorFontSize = 11;
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  for (const char* name : {"edtItemLimit", "edtGpsPopulationMinimum", "edtTabIndentSize", "edtEditorFontSize"}) {
    Find<QLineEdit>(dialog, name)->setText(QStringLiteral("1x"));
  }
  Accept(dialog);
  EXPECT_EQ(Config.ListLimit, 25000);
  EXPECT_EQ(Config.GpsPopulationMin, 700);
  EXPECT_EQ(Config.ScriptEditorTabSize, 3);
  EXPECT_EQ(Config.ScriptEditorFontSize, 11);
}

// Both changes are stored at once but take effect only after a restart, so each brings its own
// message, the language first.
TEST_F(Settings, LanguageAndColourModeChangesAreAnnounced) {
  MutableConfig().ColorMode = "";
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  Find<QComboBox>(dialog, "cbLanguage")->setCurrentIndex(1);   // German
  Find<QComboBox>(dialog, "cbColorMode")->setCurrentIndex(2);  // Light
  Accept(dialog);
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].Text, "Language change is applied when the program has been restarted.");
  EXPECT_EQ(ui_.Messages[1].Text, "Color mode will be changed the next time the program is restarted.");
  EXPECT_EQ(Config.Language, "de");
  EXPECT_EQ(Config.ColorMode, "light");
  // The running program keeps its language.
  EXPECT_NE(TLang::CurrentLanguage(), "de");
}

// Three dialogs in a row: one accepted untouched registers nothing, one with both boxes ticked
// registers both, and one with both cleared removes them again.
TEST_F(Settings, RegistrationChangesOnlyWhenItsBoxChanged) {
  TSettings unchanged(ui_, ShownSettings(SettingsStore()), nullptr);
  Accept(unchanged);
  EXPECT_FALSE(IsContextMenuRegistered());
  EXPECT_FALSE(test::Exists(GetUserDataHome() + "kio/servicemenus/vantrel-add.desktop"));

  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  auto* menu = Find<QCheckBox>(dialog, "chkExplorerContextMenu");
  EXPECT_EQ(menu->text(), QStringLiteral("&File manager context menu"));
  menu->setChecked(true);
  Find<QCheckBox>(dialog, "chkVantFileAssociation")->setChecked(true);
  Accept(dialog);
  EXPECT_TRUE(IsContextMenuRegistered());
  EXPECT_TRUE(IsFileAssociated());

  // A fresh dialog is needed because the boxes get their state when it is built; the ticked box
  // shows that the registration was read back.
  TSettings again(ui_, ShownSettings(SettingsStore()), nullptr);
  EXPECT_TRUE(Find<QCheckBox>(again, "chkExplorerContextMenu")->isChecked());
  Find<QCheckBox>(again, "chkExplorerContextMenu")->setChecked(false);
  Find<QCheckBox>(again, "chkVantFileAssociation")->setChecked(false);
  Accept(again);
  EXPECT_FALSE(IsContextMenuRegistered());
  EXPECT_FALSE(IsFileAssociated());
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(Settings, WithoutGlobalSettingsTheLocationIsFixed) {
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  // isHidden reports whether the button itself was hidden, so it works on a dialog that is never
  // shown, where isVisible would be false for every control.
  EXPECT_TRUE(Find<QRadioButton>(dialog, "rbPersonalFolder")->isHidden());
  EXPECT_TRUE(Find<QRadioButton>(dialog, "rbProgramFolder")->isHidden());
  // Even when the hidden button gets checked, the answer must neither create the globalsettings
  // file nor change the location from 0.
  Find<QRadioButton>(dialog, "rbProgramFolder")->setChecked(true);
  Accept(dialog);
  EXPECT_FALSE(test::Exists(program_ / "globalsettings"));
  EXPECT_EQ(Config.GetSettingsLocation(), 0);
}

TEST_F(Settings, MovingTheDataFolderCopiesTheSettingsWhenAsked) {
  // The presence of this file in the program folder is what makes the location buttons appear.
  // Location 0 is the personal folder and 1 the program folder.
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=0\n");
  // Puts a settings file in the old folder first, so that there is something to copy.
  MutableConfig().SaveConfig();
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  ASSERT_FALSE(Find<QRadioButton>(dialog, "rbProgramFolder")->isHidden());
  Find<QRadioButton>(dialog, "rbProgramFolder")->setChecked(true);
  Find<QCheckBox>(dialog, "chkShowGrid")->setChecked(true);
  // Queued before OK because the question whether to copy comes up while the answer is being
  // stored.
  ui_.Answers = {TAnswer::Yes};
  Accept(dialog);
  EXPECT_EQ(Config.GetSettingsLocation(), 1);
  EXPECT_EQ(GetAppPath(apDataFolder), program_ / "VtrData/");
  // The path is looked up again here and now leads into VtrData, so this reads the file in the new
  // folder and finds the grid choice made in the same dialog.
  EXPECT_EQ(SavedConfig().at("main.list.grid"), true);
}

TEST_F(Settings, AFolderThatCannotBeCreatedIsReportedAndNothingMoves) {
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=0\n");
  // A plain file that has the folder's name makes creating the folder fail whatever the user's
  // permissions are.
  test::WriteFile(program_ / "VtrData", "a file where the folder would go");
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  Find<QRadioButton>(dialog, "rbProgramFolder")->setChecked(true);
  Accept(dialog);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // The / binds tighter than the +, so the path is joined first and the message text is put in
  // front of it.
  EXPECT_EQ(ui_.Messages[0].Text, "Could not create folder\n" + program_ / "VtrData/");
  EXPECT_EQ(Config.GetSettingsLocation(), 0);
}

TEST_F(Settings, DefaultClearAndOpenFolder) {
  MutableConfig().ListGrid = true;
  TSettings dialog(ui_, ShownSettings(SettingsStore()), nullptr);
  // Answers are used up in order: Yes for the defaults, No for the first clear and Yes for the
  // second. Opening the folder asks nothing, so Questions[1] below is the first clear question.
  ui_.Answers = {TAnswer::Yes, TAnswer::No, TAnswer::Yes};
  dialog.btnSetDefaultClick();
  EXPECT_FALSE(Find<QCheckBox>(dialog, "chkShowGrid")->isChecked());
  // The defaults name no language, so the combo is left without a selection.
  EXPECT_EQ(Find<QComboBox>(dialog, "cbLanguage")->currentIndex(), -1);
  EXPECT_TRUE(Config.ListGrid);  // nothing stored before OK

  dialog.btnOpenSettingsFolderClick();
  ASSERT_EQ(ui_.OpenedUrls.size(), 1u);
  // Turned back from a URL into a local path, so that characters escaped in the URL do not matter
  // to the comparison.
  EXPECT_EQ(ToUtf8(QUrl(ToQString(ui_.OpenedUrls[0])).toLocalFile()), GetDataFolderForLocation(0));

  dialog.btnClearSettingsClick();  // No
  EXPECT_FALSE(dialog.ClearSettingsRequested());
  dialog.btnClearSettingsClick();  // Yes
  EXPECT_TRUE(dialog.ClearSettingsRequested());
  // A confirmed clear does not count as OK; it is passed on through ClearSettingsRequested
  // instead.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(ui_.Questions[1], "Clear all your personal program settings?");
}

TEST_F(Settings, TheLanguageChoiceSwitchesAtOnceAndStoresTheCode) {
  MutableConfig().Language = "";
  QObject context;
  bool shown = false;
  // Set up before AskStartupLanguage, which does not return until its modal dialog is closed. The
  // shown flag proves that the checks inside the handler ran at all.
  test::WhenModal<TSelectLanguage>(&context, [&shown](TSelectLanguage& dialog) {
    shown = true;
    auto* languages = Find<QComboBox>(dialog, "cbLanguage");
    EXPECT_EQ(languages->currentText(), QStringLiteral("English"));
    languages->setCurrentIndex(1);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_TRUE(AskStartupLanguage(ui_));
  EXPECT_TRUE(shown);
  // Unlike a change in the settings dialog, this choice applies to the running program without a
  // restart.
  EXPECT_EQ(TLang::CurrentLanguage(), "de");
  EXPECT_EQ(SavedConfig().at("language"), "de");
}

}  // namespace
}  // namespace vant
