/*
 * Checks how the preset combo and the load and save commands behave when driven through a real
 * controller and a fake user interface. Answers for file dialogs are queued in `ui_.FileNames`
 * before a command runs; the dialogs it opened and the messages it showed are then read back from
 * `ui_`. The configuration is shared state: tests set it through `MutableConfig()` up front and
 * read the result from `Config`. Signal spies are attached before the command they are to count,
 * and their counts add up over a whole test.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/MainController.h"
#include "gui/core/MainPresets.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

class MainPresets : public test::MainWindowTest {
 protected:
  // A fixture member, so it outlives the controllers that the tests build on it as locals.
  test::FakeUi ui_;
};

TEST_F(MainPresets, TheComboOffersEachRecentFileByItsNameOrThePlaceholder) {
  EXPECT_EQ(TMainPresets::PresetNames(), (std::vector<std::string>{"No recently used presets"}));
  // Only the last extension goes, in either letter case: "old.photos.vant" gives "old.photos". Two
  // folders can yield the same name, so a name doesn't identify a preset and selection goes by
  // index.
  MutableConfig().MethodsRecent.Items = {"/lists/photos.vant", "/lists/old.photos.vant", "/other/photos.VANT",
                                         "/lists/plain"};
  EXPECT_EQ(TMainPresets::PresetNames(), (std::vector<std::string>{"photos", "old.photos", "photos", "plain"}));
}

TEST_F(MainPresets, AChosenPresetIsLoadedAndAVanishedOneReportedAndRemoved) {
  WriteMethodList(files_ / "kept.vant", "IMG");
  const std::string gone = files_ / "gone.vant";
  MutableConfig().MethodsRecent.Items = {gone, files_ / "kept.vant"};
  TVantMainController controller(ui_);
  QSignalSpy recent(&controller, &TVantMainController::RecentMethodsChanged);
  QSignalSpy previews(&controller, &TVantMainController::PreviewRequested);

  controller.Presets().PresetsComboSelect(0);
  EXPECT_EQ(ui_.OnlyMessage(), "File not found: " + gone);
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Config.MethodsRecent.Items, (std::vector<std::string>{files_ / "kept.vant"}));
  EXPECT_TRUE(controller.Methods.empty());
  // The recent list changed by the removal, so it is announced although no preset was loaded.
  ASSERT_EQ(recent.count(), 1);
  EXPECT_EQ(previews.count(), 1);

  // The same index now means another file: removing the vanished entry moved "kept.vant" from 1 to
  // 0.
  controller.Presets().PresetsComboSelect(0);
  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(controller.Methods[0]->SaveToJSON()["replace"], "IMG");
  // Must stop the test on failure, as the next line reads the second emission.
  ASSERT_EQ(recent.count(), 2);
  EXPECT_EQ(recent.at(1).at(0).toString(), QStringLiteral("kept"));
  EXPECT_EQ(previews.count(), 2);
  EXPECT_EQ(ui_.Messages.size(), 1u);
}

TEST_F(MainPresets, AKeyNoMethodReadsIsShownAsAWarningWhenTheListLoads) {
  const std::string path = files_ / "hand.vant";
  test::WriteFile(path, R"({"methods": [{"methodname": "newname", "newname": "x<Name>"}]})");
  MutableConfig().MethodsRecent.Items = {path};
  TVantMainController controller(ui_);
  controller.Presets().PresetsComboSelect(0);
  ASSERT_EQ(controller.Methods.size(), 1u);
  // The unknown key costs only itself, the method is still loaded. Methods are counted from 1 in
  // the text, and the word in brackets is the method's name, here the same as the key.
  EXPECT_EQ(ui_.OnlyMessage(), "Method list file: key \"newname\" of method 1 (newname) is not known and was ignored");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Warning);
}

TEST_F(MainPresets, ThePlaceholderOnlyClearsTheSelection) {
  TVantMainController controller(ui_);
  QSignalSpy cleared(&controller, &TVantMainController::PresetSelectionCleared);
  // With no recent files index 0 is the placeholder, not a file.
  controller.Presets().PresetsComboSelect(0);
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_TRUE(Config.MethodsRecent.Items.empty());
}

TEST_F(MainPresets, SavingStartsAtTheSelectedPresetOrInTheMethodsFolder) {
  MutableConfig().MethodsFolder = files_.Path();
  TVantMainController controller(ui_);
  // Without methods there is nothing to save and no dialog.
  controller.Presets().SaveMethodListCommand(-1);
  EXPECT_TRUE(ui_.FileDialogs.empty());

  controller.MethodList().AddMethod(*BatchMethods().Find("replace"), true);
  // A second folder, so that the move of `MethodsFolder` after saving can be told from its
  // starting value.
  test::TempDir other;
  ui_.FileNames.push_back(other / "first.vant");
  // -1 stands for no selected preset, so the dialog starts in the methods folder.
  controller.Presets().SaveMethodListCommand(-1);
  ASSERT_EQ(ui_.FileDialogs.size(), 1u);
  EXPECT_EQ(ui_.FileDialogs[0].Title, "Save batch method");
  EXPECT_EQ(ui_.FileDialogs[0].Filter, "Vantrel files (*.vant);;All files (*)");
  EXPECT_EQ(ui_.FileDialogs[0].DefaultSuffix, "vant");
  EXPECT_EQ(ui_.FileDialogs[0].InitialPath, files_.Path());
  EXPECT_TRUE(ui_.FileDialogs[0].ConfirmOverwrite);
  EXPECT_TRUE(test::Exists(other / "first.vant"));
  EXPECT_EQ(Config.MethodsFolder, other.Path());
  EXPECT_EQ(Config.MethodsRecent.Items, (std::vector<std::string>{other / "first.vant"}));

  // The selected preset's file is where the next dialog starts; cancelling saves nothing.
  ui_.FileNames.push_back(std::nullopt);
  // Index 0 exists only because the save above entered its file in the recent list.
  controller.Presets().SaveMethodListCommand(0);
  EXPECT_EQ(ui_.FileDialogs.back().InitialPath, other / "first.vant");
  EXPECT_EQ(Config.MethodsRecent.Items.size(), 1u);
}

// The program's own folder for method lists is where the dialogs start on a fresh
// installation, so it must exist by then (a dialog given a missing folder opens in
// the start folder instead).
TEST_F(MainPresets, TheDialogsStartInTheDefaultMethodsFolderWhichIsCreated) {
  MutableConfig().MethodsFolder = GetAppPath(apBatchMethods);
  // If the folder were already there, the check at the end would prove nothing about its creation.
  ASSERT_FALSE(test::Exists(Config.MethodsFolder));
  TVantMainController controller(ui_);
  // Saving an empty list opens no dialog, and two are expected below.
  controller.MethodList().AddMethod(*BatchMethods().Find("replace"), true);
  // One cancelled answer for each dialog, the save and then the load.
  ui_.FileNames = {std::nullopt, std::nullopt};
  controller.Presets().SaveMethodListCommand(-1);
  controller.Presets().LoadMethodListCommand();
  ASSERT_EQ(ui_.FileDialogs.size(), 2u);
  for (const TFileDialogRequest& dialog : ui_.FileDialogs) {
    // Compared without the trailing slash, so either spelling of the folder passes.
    EXPECT_EQ(ExcludeTrailingSlash(dialog.InitialPath), ExcludeTrailingSlash(GetAppPath(apBatchMethods)));
    EXPECT_EQ(EntryKindOf(dialog.InitialPath), TEntryKind::Folder);
  }
}

TEST_F(MainPresets, LoadingAsksInTheMethodsFolderAndTakesOnlyAnExistingFile) {
  test::TempDir lists;
  WriteMethodList(lists / "a.vant", "IMG");
  MutableConfig().MethodsFolder = files_.Path();
  TVantMainController controller(ui_);
  QSignalSpy previews(&controller, &TVantMainController::PreviewRequested);

  // Unlike a vanished recent preset, a missing file picked here gives no message and leaves folder
  // and recent list alone.
  ui_.FileNames.push_back(lists / "missing.vant");
  controller.Presets().LoadMethodListCommand();
  EXPECT_EQ(ui_.FileDialogs.back().Title, "Open batch method");
  EXPECT_EQ(ui_.FileDialogs.back().InitialPath, files_.Path());
  EXPECT_TRUE(controller.Methods.empty());
  EXPECT_EQ(Config.MethodsFolder, files_.Path());
  EXPECT_TRUE(Config.MethodsRecent.Items.empty());

  ui_.FileNames.push_back(lists / "a.vant");
  controller.Presets().LoadMethodListCommand();
  EXPECT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(Config.MethodsFolder, lists.Path());
  EXPECT_EQ(Config.MethodsRecent.Items, (std::vector<std::string>{lists / "a.vant"}));
  // Two requests over both commands, though only one of them loaded a list.
  EXPECT_EQ(previews.count(), 2);
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainPresets, TheMethodsALoadReplacesKeepTheirOptionsAsDefaults) {
  WriteMethodList(files_ / "list.vant", "IMG");
  TVantMainController controller(ui_);
  // The load below replaces this method, so the reference must not be used after it.
  TBatchMethod& add =
      controller.MethodList().Method(controller.MethodList().AddMethod(*BatchMethods().Find("add"), true));
  // Changing one key of the saved options leaves the others as the method had them.
  TJson options = add.SaveToJSON();
  options["add"] = "typed before";
  add.LoadFromJSON(options);
  controller.LoadMethodsFile(files_ / "list.vant", false);
  const TJson* defaults = Config.GetMethodDefaults("add");
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ((*defaults)["add"], "typed before");
}

}  // namespace
}  // namespace vant
