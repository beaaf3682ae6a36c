/*
 * Runs the main window's controller without a window and checks what it does to lists, settings
 * and files. A typical test writes files under files_, builds a controller on a fake UI, calls it
 * as the window would, then compares the item lists, the Config object or the JSON files on disk.
 * The fake UI takes the place of the dialogs: it records messages and questions, and answers and
 * file names are put in before the call that needs them. Config lives outside the controllers, so
 * settings one controller changes remain in view after the call.
 */
#include "gui/core/MainController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/VersionConvert.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "platform/Paths.h"

namespace vant {
namespace {

// Fixture for the tests below. It has the name of the header, but the class being tested is
// TVantMainController.
class MainController : public test::MainWindowTest {
 protected:
  // Flattens a list to full paths in list order, so a comparison checks the order too. Path ends
  // with its slash: a folder path, "photo" and ".jpg" join to the path of photo.jpg. For folders
  // Ext is left out and Path plus Name is the whole name.
  std::vector<std::string> ItemNames(const TBatchList& list) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) {
      const TRenInfo& item = *list[i];
      names.push_back(item.Path + item.Name + (item.isFile ? item.Ext : std::string()));
    }
    return names;
  }

  // The controllers are locals of the tests and keep using the UI after construction. As a fixture
  // member it outlives them.
  test::FakeUi ui_;
};

TEST_F(MainController, AMethodListFirstIsLoadedAndTheOtherNamesAreAdded) {
  WriteMethodList(files_ / "p.VANT", "IMG");
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  TVantMainController controller(ui_);
  // The names are relative and get resolved against the folder in the second argument, so the
  // checks below expect full paths. The upper-case extension must be recognised as a method list
  // too.
  controller.HandleCommandLine({"p.VANT", "photo.jpg"}, files_.Path());

  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(controller.Methods[0]->GetMethodName(), "replace");
  // The second argument of WriteMethodList ends up in the method's "replace" field, so this shows
  // that the settings were read and not just the method's name.
  EXPECT_EQ(controller.Methods[0]->SaveToJSON()["replace"], "IMG");
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "photo.jpg"}));
  // The recent list holds the absolute path, not the name as typed.
  ASSERT_FALSE(Config.MethodsRecent.Items.empty());
  EXPECT_EQ(Config.MethodsRecent.Items[0], files_ / "p.VANT");
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainController, AMethodListAfterOtherNamesIsAnOrdinaryFile) {
  WriteMethodList(files_ / "p.VANT", "IMG");
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  TVantMainController controller(ui_);
  // Position decides: with photo.jpg in front, p.VANT becomes an item like any other file and no
  // method is loaded. The name missing.txt has no file behind it and gets no item.
  controller.HandleCommandLine({"photo.jpg", "p.VANT", "missing.txt"}, files_.Path());

  EXPECT_TRUE(controller.Methods.empty());
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "photo.jpg", files_ / "p.VANT"}));
  EXPECT_TRUE(Config.MethodsRecent.Items.empty());
}

TEST_F(MainController, ABrokenMethodsVantIsShownAndTheListStaysEmpty) {
  test::WriteFile(GetAppPath(apMethodsVant), "{\"methods\": [{\"methodname\": \"nosuchmethod\"}]}");
  TVantMainController controller(ui_);
  // A failed load at startup does not throw, unlike LoadMethodsFile in the next test. The error
  // arrives as a message and the caller carries on with an empty list.
  controller.LoadStartupMethods();
  EXPECT_TRUE(controller.Methods.empty());
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nUnknown method (nosuchmethod)");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
}

TEST_F(MainController, ABrokenListChangesNothing) {
  WriteMethodList(files_ / "good.vant", "a");
  // The batch mode stands before the unknown method, so a loader that applied values while reading
  // would already have switched to Move when the method fails.
  test::WriteFile(files_ / "bad.vant", "{\"batchmode\": \"move\", \"methods\": [{\"methodname\": \"x\"}]}");
  TVantMainController controller(ui_);
  // Loading with false adds nothing to the recent list. An entry found at the end could therefore
  // only come from the failed load, which asks for one with true.
  controller.LoadMethodsFile(files_ / "good.vant", false);
  EXPECT_THROW(controller.LoadMethodsFile(files_ / "bad.vant", true), EVantError);
  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(controller.BatchMode, TBatchMode::Rename);
  EXPECT_TRUE(Config.MethodsRecent.Items.empty());
}

TEST_F(MainController, NamesFromTheFileManagerWaitForTheWindowAndFoldersAskHowToAdd) {
  test::WriteFile(files_ / "b.txt", "b");
  test::WriteFile(files_ / "A.txt", "a");
  test::WriteFile(files_ / "Folder/c.txt", "c");
  TVantMainController controller(ui_);
  std::vector<std::vector<std::string>> asked;
  // An empty optional means the question was cancelled. The folder's contents must then stay out
  // of the list.
  controller.Adding().AskAddFolderChoice = [&](const std::vector<std::string>& folders) {
    asked.push_back(folders);
    return std::optional<TAddFolderChoice>();  // cancelled
  };
  int done = 0;
  // The callback belongs to the request, not to a name: three names here and one folder below give
  // done == 2. It runs even though gone.txt does not exist and the folder question is cancelled.
  controller.QueueIncomingNames({files_ / "b.txt", files_ / "A.txt", files_ / "gone.txt"}, [&] { ++done; });
  controller.QueueIncomingNames({files_ / "Folder"}, [&] { ++done; });
  EXPECT_TRUE(controller.HasIncomingNames());
  EXPECT_EQ(controller.FileItems.Count(), 0u);

  controller.HandleIncomingNames();
  EXPECT_FALSE(controller.HasIncomingNames());
  EXPECT_EQ(done, 2);
  // Queued as b.txt, A.txt but listed as A.txt, b.txt. The missing file is dropped, and c.txt is
  // absent because the folder was cancelled.
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "A.txt", files_ / "b.txt"}));
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{files_ / "Folder"}}));
}

// A file manager may start the helper once per selected file: 100 hand-overs of
// names already listed opened 100 message boxes in a row (and as many add-folder
// questions for folders). The requests queued by the time the window is idle are one
// burst: one question, one message, each name once.
TEST_F(MainController, HandOversQueuedTogetherAskAndTellOnce) {
  TVantMainController controller(ui_);
  std::vector<std::string> listed;
  for (int i = 0; i < 100; ++i) {
    listed.push_back(files_ / ("photo " + std::to_string(i) + ".jpg"));
    test::WriteFile(listed.back(), "x");
  }
  test::WriteFile(files_ / "new.txt", "x");
  test::WriteFile(files_ / "A/a.txt", "x");
  test::WriteFile(files_ / "B/b.txt", "x");
  // Puts the 100 photos in the list directly, without the queue. This has to be silent, or the
  // single message expected at the end could not be told from one shown here.
  controller.AddToList(listed);
  ASSERT_TRUE(ui_.Messages.empty());
  int asked = 0;
  controller.Adding().AskAddFolderChoice = [&](const std::vector<std::string>& folders) {
    ++asked;
    // The folders come from two requests, B first and then A, yet the one question names them
    // together and in order.
    EXPECT_EQ(folders, (std::vector<std::string>{files_ / "A", files_ / "B"}));
    return std::optional<TAddFolderChoice>();
  };
  int done = 0;
  // One request per name, as when the helper is started once for each selected file.
  for (const std::string& name : listed) controller.QueueIncomingNames({name}, [&] { ++done; });
  controller.QueueIncomingNames({files_ / "new.txt", files_ / "B"}, [&] { ++done; });
  controller.QueueIncomingNames({files_ / "A", files_ / "new.txt"}, [&] { ++done; });
  controller.HandleIncomingNames();

  // 100 single-name requests plus the two mixed ones: each callback runs although the requests are
  // handled as one burst.
  EXPECT_EQ(done, 102);
  EXPECT_EQ(asked, 1);
  // new.txt was handed over twice but was not listed before the burst, so it counts as one new
  // item and not as a duplicate. That gives 100 in the message and 100 + 1 = 101 items. The
  // cancelled folders add nothing.
  EXPECT_EQ(ui_.OnlyMessage(), "100 of the items are already in the list");
  EXPECT_EQ(controller.FileItems.Count(), 101u);
  EXPECT_FALSE(controller.HasIncomingNames());
}

TEST_F(MainController, FoldersAreAddedAsTheChoiceSays) {
  test::WriteFile(files_ / "A/C/x.jpg", "x");
  test::WriteFile(files_ / "A/B/y.png", "y");
  test::WriteFile(files_ / "A/z.txt", "z");
  struct Case {
    TAddFolderChoice Choice;
    bool FileMode;
    std::vector<std::string> Items;
  };
  // Folders themselves become the items: no files, but subfolders as well. The other choice keeps
  // the default flags and just sets masks, which match y.png and x.jpg in the subfolders and leave
  // out z.txt.
  TAddFolderChoice asFolders;
  asFolders.AddFiles = false;
  asFolders.AddSubfolders = true;
  TAddFolderChoice masks;
  masks.Mask = "*.jpg;*.png";
  const Case cases[] = {
      {asFolders, false, {files_ / "A/B", files_ / "A/C", files_ / "A"}},
      {masks, true, {files_ / "A/B/y.png", files_ / "A/C/x.jpg"}},
  };
  for (const Case& c : cases) {
    // A new controller for each case, so the items and the mode of the previous case cannot leak
    // into this one.
    TVantMainController controller(ui_);
    controller.Adding().AskAddFolderChoice = [&](const std::vector<std::string>&) { return std::optional(c.Choice); };
    // The first argument takes files, the second folders. The answer to the question also decides
    // the mode: adding folders as items puts the controller in folder mode.
    controller.Adding().AddPaths({}, {files_ / "A"});
    EXPECT_EQ(controller.FileMode(), c.FileMode);
    std::vector<std::string> names = ItemNames(controller.Items());
    // The order of files found in a folder is not part of this check. For folders it is: the
    // subfolders A/B and A/C must come before A itself.
    if (c.FileMode) std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Items);
  }
}

// Two windows of one user: the one that closed last wrote its method list over the
// other's although it never changed it.
TEST_F(MainController, AWindowThatDidNotChangeItsListLeavesMethodsVantAlone) {
  const std::string methodsVant = GetAppPath(apMethodsVant);
  WriteMethodList(methodsVant, "as read");
  TVantMainController controller(ui_);
  controller.LoadStartupMethods();
  // Plays the other window by changing the file after this controller has read it. Memory and disk
  // now differ, so a controller that compared its list with the file on disk would take this for
  // its own change and overwrite it.
  WriteMethodList(methodsVant, "saved by the other window");
  controller.SaveOnClose();
  EXPECT_EQ(nlohmann::json::parse(test::ReadFile(methodsVant))["methods"][0]["replace"], "saved by the other window");

  // A list this window changed is written.
  WriteMethodList(files_ / "mine.vant", "mine");
  // Loading another list counts as a change to the startup list, so this time the close has to
  // write methods.vant.
  controller.LoadMethodsFile(files_ / "mine.vant", false);
  controller.SaveOnClose();
  EXPECT_EQ(nlohmann::json::parse(test::ReadFile(methodsVant))["methods"][0]["replace"], "mine");
  EXPECT_TRUE(ui_.Messages.empty());
}

// A data folder that cannot take methods.vant cost the session's method list.
TEST_F(MainController, AMethodListThatCannotBeSavedCanGoElsewhere) {
  const std::string methodsVant = GetAppPath(apMethodsVant);
  // A folder where the file should be: refused even to root.
  test::WriteFile(methodsVant + "/blocker", "");
  WriteMethodList(files_ / "p.vant", "needle");
  TVantMainController controller(ui_);
  controller.LoadStartupMethods();
  controller.LoadMethodsFile(files_ / "p.vant", false);
  // Yes answers the offer to save elsewhere, and the file name is what the save dialog then
  // returns. Both must be in place before SaveOnClose asks.
  ui_.Answers = {TAnswer::Yes};
  ui_.FileNames = {files_ / "kept.vant"};
  controller.SaveOnClose();
  ASSERT_EQ(ui_.Questions.size(), 1u);
  // rfind with position 0 can match at the start only, so this is a "starts with" test. The reason
  // that follows the path comes from the system and is not compared.
  EXPECT_EQ(ui_.Questions[0].rfind("The method list could not be saved:\n", 0), 0u) << ui_.Questions[0];
  EXPECT_NE(ui_.Questions[0].find(methodsVant), std::string::npos) << ui_.Questions[0];
  EXPECT_NE(ui_.Questions[0].find("Do you want to save the method list somewhere else?"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(test::ReadFile(files_ / "kept.vant"))["methods"][0]["replace"], "needle");
  EXPECT_TRUE(ui_.Messages.empty());
}

// With the home folder gone, the close said "No such file or directory" for each file
// without naming the folder, and offered to save an empty method list elsewhere.
TEST_F(MainController, ClosingWithoutTheDataFolderSaysWhichFolderAndWhyOnce) {
  const std::string folder = ExcludeTrailingSlash(GetAppPath(apDataFolder));
  WriteMethodList(files_ / "p.vant", "needle");
  for (const bool withMethods : {true, false}) {
    SCOPED_TRACE(withMethods ? "a list with methods" : "an empty list");
    test::FakeUi ui;
    // The first round removes the folder, so the second has to create it again before its
    // controller starts.
    ASSERT_TRUE(ForceDirectories(folder));
    TVantMainController controller(ui);
    controller.LoadStartupMethods();
    if (withMethods) controller.LoadMethodsFile(files_ / "p.vant", false);
    // Removed after startup and loading, so the folder is missing at the close and not before.
    std::filesystem::remove_all(folder);
    // Put in for both rounds, but the round with an empty list must not ask, so there the answer
    // stays unused.
    ui.Answers = {TAnswer::Yes};
    ui.FileNames = {files_ / "kept.vant"};
    controller.SaveOnClose();

    const std::string expected =
        "The settings and the method list cannot be saved: the folder " + folder + " does not exist.";
    if (withMethods) {
      ASSERT_EQ(ui.Questions.size(), 1u);
      EXPECT_EQ(ui.Questions[0], expected + "\n\nDo you want to save the method list somewhere else?");
      EXPECT_TRUE(ui.Messages.empty());
      EXPECT_EQ(nlohmann::json::parse(test::ReadFile(files_ / "kept.vant"))["methods"][0]["replace"], "needle");
    } else {
      EXPECT_TRUE(ui.Questions.empty());
      EXPECT_EQ(ui.OnlyMessage(), expected);
    }
    // Closing must not bring the folder back by creating it in order to save.
    EXPECT_FALSE(test::Exists(folder));
  }
}

// An empty list that could not be written was offered a place elsewhere all the same.
TEST_F(MainController, AnEmptyMethodListThatCannotBeSavedIsToldNotOffered) {
  const std::string methodsVant = GetAppPath(apMethodsVant);
  WriteMethodList(methodsVant, "as read");
  TVantMainController controller(ui_);
  controller.LoadStartupMethods();
  // Clearing a list that was read at startup makes it a changed list, so the close tries to write
  // it. An unchanged list would be left alone and no error would come up.
  controller.MethodList().ClearMethods();
  // The file has to go first: a folder of the same name, which the next line creates, cannot exist
  // beside it.
  std::filesystem::remove(methodsVant);
  test::WriteFile(methodsVant + "/blocker", "");
  controller.SaveOnClose();
  EXPECT_TRUE(ui_.Questions.empty());
  const std::string message = ui_.OnlyMessage();
  EXPECT_EQ(message.rfind("The method list could not be saved:\n" + methodsVant, 0), 0u) << message;
}

TEST_F(MainController, ClosingStoresDefaultsAndWritesBothFiles) {
  WriteMethodList(files_ / "p.vant", "needle");
  TVantMainController controller(ui_);
  controller.LoadMethodsFile(files_ / "p.vant", false);
  controller.OutputFolderMethod->OutputFolder = "/out/<Year>";
  // Copies the current method's settings to the defaults. It comes before SaveOnClose so that the
  // defaults are there when config.json is written.
  controller.StoreMethodDefaults();
  controller.SaveOnClose();
  EXPECT_TRUE(ui_.Messages.empty());

  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(config["methods.defaults"]["replace"]["replace"], "needle");
  // Whether a method is switched on belongs to the list and is not kept as a default.
  EXPECT_FALSE(config["methods.defaults"]["replace"].contains("active"));
  const auto methods = nlohmann::json::parse(test::ReadFile(GetAppPath(apMethodsVant)));
  ASSERT_EQ(methods["methods"].size(), 1u);
  EXPECT_EQ(methods["methods"][0]["replace"], "needle");

  // A new window starts with the stored output folder.
  TVantMainController next(ui_);
  EXPECT_EQ(next.OutputFolderMethod->OutputFolder, "/out/<Year>");
}

TEST_F(MainController, Version3SettingsAreOfferedAndImportedOnYes) {
  // The old program kept UTF-16 text in the per-user data base.
  const std::string ini = "[Vantrel]\r\nver=3940000\r\nReplaceChar=#\r\n";
  // Byte order mark of little-endian UTF-16. The loop below then writes the low byte and a zero
  // for each character, so '[' becomes 5B 00. This works because the text is plain ASCII. The
  // braces in std::string{c, '\0'} matter: they make a string of these two characters, while
  // parentheses would mean a count and a character.
  std::string utf16 = "\xFF\xFE";
  for (char c : ini) utf16 += std::string{c, '\0'};
  // No has to come first: Yes writes config.json, and once that file exists the question is not
  // asked.
  for (TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
    TVersionConvert::ResetForTesting();
    test::WriteFile(home_ / "data/Brisquel/Vantrel 3/Data/settings.ini", utf16);
    test::FakeUi ui;
    ui.Answers.push_back(answer);
    TVantMainController controller(ui);
    // True means that old settings were found and the question was put, whatever the answer. Only
    // config.json shows whether they were imported.
    EXPECT_TRUE(controller.ImportVersion3Settings());
    EXPECT_EQ(ui.Questions,
              (std::vector<std::string>{"Settings from version 3.94 has been found.\n\nDo you want to import these settings?"}));
    EXPECT_EQ(test::Exists(GetAppPath(apConfigJson)), answer == TAnswer::Yes);
  }
  // Imported: config.json exists now, so the question is not asked again.
  test::FakeUi ui;
  TVantMainController controller(ui);
  EXPECT_FALSE(controller.ImportVersion3Settings());
  EXPECT_EQ(Config.ReplaceChar, "#");
}

TEST_F(MainController, WithoutExiftoolTheWritableTagsAreStillRead) {
  TVantMainController controller(ui_);
  controller.LoadExifToolSupport();
  EXPECT_TRUE(ExifToolCapabilities().SupportedExtensions.empty());
  // A lower bound instead of an exact count, so the test holds when tags are added. The names must
  // come from somewhere other than a running exiftool, as the empty extension list shows that its
  // support was not loaded.
  EXPECT_GT(controller.WritableTags.size(), 1000u);
  EXPECT_NE(std::find(controller.WritableTags.begin(), controller.WritableTags.end(), "Artist"),
            controller.WritableTags.end());
}

TEST_F(MainController, FolderModeIsRefusedInCopyModeAndAllowedInMoveMode) {
  TVantMainController controller(ui_);
  controller.SetBatchMode(TBatchMode::Copy);
  // A refusal is reported twice, by the return value and by a message, and the controller stays in
  // file mode.
  EXPECT_FALSE(controller.SetFileMode(false));
  EXPECT_TRUE(controller.FileMode());
  EXPECT_EQ(ui_.OnlyMessage(), "The selected batch mode is not supported for use with folders.");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Information);

  controller.SetBatchMode(TBatchMode::Move);
  EXPECT_TRUE(controller.SetFileMode(false));
  EXPECT_FALSE(controller.FileMode());
  EXPECT_EQ(controller.BatchMode, TBatchMode::Move);
  // Copy is not offered for folders.
  controller.SetBatchMode(TBatchMode::Copy);
  // Asking for Copy in folder mode does not keep the current Move but falls back to Rename.
  EXPECT_EQ(controller.BatchMode, TBatchMode::Rename);
}

TEST_F(MainController, EachModeKeepsItsOwnList) {
  TVantMainController controller(ui_);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(files_ / name, name);
  controller.AddToList({files_ / "a.txt", files_ / "b.txt", files_ / "c.txt"});
  const std::vector<std::string> files = ItemNames(controller.Items());
  ASSERT_EQ(files.size(), 3u);
  ASSERT_TRUE(controller.SetFileMode(false));
  // Items() gives the list of the current mode. Folder mode starts with its own empty list, and
  // the files must come back in the same order on return.
  EXPECT_EQ(controller.Items().Count(), 0u);
  ASSERT_TRUE(controller.SetFileMode(true));
  EXPECT_EQ(ItemNames(controller.Items()), files);
}

TEST_F(MainController, TheBatchModeNamesTheModeButtonsAndAddsNewPathToTheColumns) {
  TVantMainController controller(ui_);
  int changes = 0;
  QObject::connect(&controller, &TVantMainController::BatchModeChanged, [&] { ++changes; });
  EXPECT_EQ(controller.ModeButtonCaption(true), "Rename Files");
  EXPECT_EQ(controller.ModeButtonCaption(false), "Rename Folders");
  EXPECT_EQ(Config.ColumnsFiles.IndexOfColumn(ckNewPath), -1);

  controller.SetBatchMode(TBatchMode::Move);
  // Setting the mode it already has must not emit the signal again, hence one change for two
  // calls.
  controller.SetBatchMode(TBatchMode::Move);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controller.ModeButtonCaption(true), "Move Files");
  EXPECT_EQ(controller.ModeButtonCaption(false), "Move Folders");
  EXPECT_GE(Config.ColumnsFiles.IndexOfColumn(ckNewPath), 0);
  // The folder mode's columns follow when the mode switches.
  EXPECT_EQ(Config.ColumnsFolders.IndexOfColumn(ckNewPath), -1);
  ASSERT_TRUE(controller.SetFileMode(false));
  EXPECT_GE(Config.ColumnsFolders.IndexOfColumn(ckNewPath), 0);

  controller.SaveOnClose();
  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  const std::string columns = config["columns.files"].dump();
  // dump() without arguments writes compact JSON with no space after the colon, and the searched
  // text relies on that.
  EXPECT_NE(columns.find("\"type\":" + std::to_string(ckNewPath)), std::string::npos) << columns;

  // Still in folder mode, so the folder columns are the ones to lose the new path column at once.
  controller.SetBatchMode(TBatchMode::Rename);
  EXPECT_EQ(Config.ColumnsFolders.IndexOfColumn(ckNewPath), -1);
}

TEST_F(MainController, EachRuleShowsTheEditsItUses) {
  struct Case {
    const char* Id;
    bool Separator, Pattern;
  };
  // The two edits are independent: "append_pattern" needs both, "newname" a pattern without a
  // separator, and "fail" and "ignore" neither.
  const Case cases[] = {{"fail", false, false},          {"ignore", false, false},
                        {"append_number", true, false},  {"append_imgsubsec", true, false},
                        {"append_pattern", true, true},  {"newname", false, true}};
  TVantMainController controller(ui_);
  for (const Case& c : cases) {
    const TNameCollisionRuleInfo& info = controller.CollisionRuleManager.FindRuleByName(c.Id);
    // The lookup returns a reference and so cannot answer with null. Comparing the id makes sure
    // that the rule tested is the one asked for.
    ASSERT_EQ(info.Id, c.Id);
    // IndexOfRule takes a rule object, so one is created just for the lookup. A second object of
    // the same rule gives the same index, which is why the next check compares indexes and not
    // pointers.
    controller.SelectCollisionRule(controller.CollisionRuleManager.IndexOfRule(*info.Create()));
    EXPECT_EQ(controller.CollisionRuleManager.IndexOfRule(*controller.CollisionRule),
              controller.CollisionRuleManager.IndexOfRule(*info.Create()));
    const auto edits = TVantMainController::RuleEdits(*controller.CollisionRule);
    EXPECT_EQ(edits.Separator, c.Separator) << c.Id;
    EXPECT_EQ(edits.Pattern, c.Pattern) << c.Id;
  }
}

TEST_F(MainController, SavingPutsTheListOnTopOfTheRecentListOnceAndKeepsTwenty) {
  TVantMainController controller(ui_);
  controller.SaveMethodsFile(files_ / "a.vant", true);
  controller.SaveMethodsFile(files_ / "b.vant", true);
  controller.SaveMethodsFile(files_ / "a.vant", true);
  // Saving a.vant again moves its entry to the top and adds no second one. Had it kept its old
  // place, b.vant would be first.
  EXPECT_EQ(Config.MethodsRecent.Items, (std::vector<std::string>{files_ / "a.vant", files_ / "b.vant"}));
  // Paths differing in case are different files here.
  controller.SaveMethodsFile(files_ / "A.vant", true);
  EXPECT_EQ(Config.MethodsRecent.Items.size(), 3u);

  // Three entries plus 21 new ones make 24, four too many. The oldest go: the three from above and
  // 0.vant, which leaves 20.vant down to 1.vant.
  for (int i = 0; i < 21; ++i) controller.SaveMethodsFile(files_ / (std::to_string(i) + ".vant"), true);
  ASSERT_EQ(Config.MethodsRecent.Items.size(), 20u);
  EXPECT_EQ(Config.MethodsRecent.Items.front(), files_ / "20.vant");
  EXPECT_EQ(Config.MethodsRecent.Items.back(), files_ / "1.vant");
}

TEST_F(MainController, TheRuleIsSavedWithItsSeparatorOnly) {
  TVantMainController controller(ui_);
  controller.SelectCollisionRule(controller.CollisionRuleManager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  controller.CollisionRuleManager.Separator = "-";
  // Set although the append_number rule has no use for it. The file must leave it out, so a value
  // left over from another rule is not saved.
  controller.CollisionRuleManager.Pattern = "<Name>";
  controller.SaveMethodsFile(files_ / "rule.vant", false);
  const auto saved = nlohmann::json::parse(test::ReadFile(files_ / "rule.vant"));
  EXPECT_EQ(saved["namecollision.rule"], "append_number");
  EXPECT_EQ(saved["namecollision.separator"], "-");
  EXPECT_FALSE(saved.contains("namecollision.pattern"));
}

TEST_F(MainController, AListWithoutAnOutputFolderKeepsTheCurrentOne) {
  test::WriteFile(files_ / "plain.vant", "{\"batchmode\": \"move\", \"methods\": []}");
  TVantMainController controller(ui_);
  controller.OutputFolderMethod->OutputFolder = "/out/kept";
  // A key missing from the file leaves the current value alone, while the batch mode that is
  // present is applied and brings the new path column with it, as SetBatchMode does.
  controller.LoadMethodsFile(files_ / "plain.vant", false);
  EXPECT_EQ(controller.OutputFolderMethod->OutputFolder, "/out/kept");
  EXPECT_EQ(controller.BatchMode, TBatchMode::Move);
  EXPECT_GE(Config.ColumnsFiles.IndexOfColumn(ckNewPath), 0);
}

TEST_F(MainController, ABrokenListKeepsModeRuleAndFolder) {
  test::WriteFile(files_ / "bad.vant",
                  "{\"batchmode\": \"copy\", \"outputfolder\": \"/other\", \"namecollision.rule\": \"ignore\", "
                  "\"methods\": [{\"methodname\": \"x\"}]}");
  TVantMainController controller(ui_);
  // Mode, folder and rule are each set to something other than what bad.vant holds, so a value
  // applied before the unknown method fails would show up below.
  controller.SetBatchMode(TBatchMode::Move);
  controller.OutputFolderMethod->OutputFolder = "/out";
  controller.SelectCollisionRule(controller.CollisionRuleManager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  EXPECT_THROW(controller.LoadMethodsFile(files_ / "bad.vant", true), EVantError);
  EXPECT_EQ(controller.BatchMode, TBatchMode::Move);
  EXPECT_EQ(controller.OutputFolderMethod->OutputFolder, "/out");
  // The rule is checked by its type. The cast also gives null when there is no rule at all, so a
  // lost rule fails here too.
  EXPECT_NE(dynamic_cast<TNameCollisionRuleAppendNumber*>(controller.CollisionRule.get()), nullptr);
}

}  // namespace
}  // namespace vant
