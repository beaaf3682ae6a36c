#include "gui/core/MainController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/items/RenInfo.h"
#include "core/items/VersionConvert.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"

namespace vant {
namespace {

class MainController : public test::MainWindowTest {
 protected:
  std::vector<std::string> ItemNames(const TBatchList& list) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) {
      const TRenInfo& item = *list[i];
      names.push_back(item.Path + item.Name + (item.isFile ? item.Ext : std::string()));
    }
    return names;
  }

  test::FakeUi ui_;
};

TEST_F(MainController, AMethodListFirstIsLoadedAndTheOtherNamesAreAdded) {
  WriteMethodList(files_ / "p.VANT", "IMG");
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  TVantMainController controller(ui_);
  controller.HandleCommandLine({"p.VANT", "photo.jpg"}, files_.Path());

  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(controller.Methods[0]->GetMethodName(), "replace");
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
  controller.HandleCommandLine({"photo.jpg", "p.VANT", "missing.txt"}, files_.Path());

  EXPECT_TRUE(controller.Methods.empty());
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "photo.jpg", files_ / "p.VANT"}));
  EXPECT_TRUE(Config.MethodsRecent.Items.empty());
}

TEST_F(MainController, ABrokenMethodsVantIsShownAndTheListStaysEmpty) {
  test::WriteFile(GetAppPath(apMethodsVant), "{\"methods\": [{\"methodname\": \"nosuchmethod\"}]}");
  TVantMainController controller(ui_);
  controller.LoadStartupMethods();
  EXPECT_TRUE(controller.Methods.empty());
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nUnknown method (nosuchmethod)");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
}

TEST_F(MainController, ABrokenListChangesNothing) {
  WriteMethodList(files_ / "good.vant", "a");
  test::WriteFile(files_ / "bad.vant", "{\"batchmode\": \"move\", \"methods\": [{\"methodname\": \"x\"}]}");
  TVantMainController controller(ui_);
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
  controller.AskAddFolderChoice = [&](const std::vector<std::string>& folders) {
    asked.push_back(folders);
    return std::optional<TAddFolderChoice>();  // cancelled
  };
  int done = 0;
  controller.QueueIncomingNames({files_ / "b.txt", files_ / "A.txt", files_ / "gone.txt"}, [&] { ++done; });
  controller.QueueIncomingNames({files_ / "Folder"}, [&] { ++done; });
  EXPECT_TRUE(controller.HasIncomingNames());
  EXPECT_EQ(controller.FileItems.Count(), 0u);

  controller.HandleIncomingNames();
  EXPECT_FALSE(controller.HasIncomingNames());
  EXPECT_EQ(done, 2);
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "A.txt", files_ / "b.txt"}));
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{files_ / "Folder"}}));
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
    TVantMainController controller(ui_);
    controller.AskAddFolderChoice = [&](const std::vector<std::string>&) { return std::optional(c.Choice); };
    controller.AddPaths({}, {files_ / "A"});
    EXPECT_EQ(controller.FileMode(), c.FileMode);
    std::vector<std::string> names = ItemNames(controller.Items());
    if (c.FileMode) std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Items);
  }
}

TEST_F(MainController, ClosingStoresDefaultsAndWritesBothFiles) {
  WriteMethodList(files_ / "p.vant", "needle");
  TVantMainController controller(ui_);
  controller.LoadMethodsFile(files_ / "p.vant", false);
  controller.OutputFolderMethod->OutputFolder = "/out/<Year>";
  controller.StoreMethodDefaults();
  controller.SaveOnClose();
  EXPECT_TRUE(ui_.Messages.empty());

  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(config["methods.defaults"]["replace"]["replace"], "needle");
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
  std::string utf16 = "\xFF\xFE";
  for (char c : ini) utf16 += std::string{c, '\0'};
  for (TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
    TVersionConvert::ResetForTesting();
    test::WriteFile(home_ / "data/Brisquel/Vantrel 3/Data/settings.ini", utf16);
    test::FakeUi ui;
    ui.Answers.push_back(answer);
    TVantMainController controller(ui);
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
  EXPECT_GT(controller.WritableTags.size(), 1000u);
  EXPECT_NE(std::find(controller.WritableTags.begin(), controller.WritableTags.end(), "Artist"),
            controller.WritableTags.end());
}

TEST_F(MainController, FolderModeIsRefusedInCopyMode) {
  TVantMainController controller(ui_);
  controller.BatchMode = TBatchMode::Copy;
  EXPECT_FALSE(controller.SetFileMode(false));
  EXPECT_TRUE(controller.FileMode());
  EXPECT_EQ(ui_.OnlyMessage(), "The selected batch mode is not supported for use with folders.");
}

}  // namespace
}  // namespace vant
