#include "core/items/settings/AppPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

class AppPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolderForTesting(program_.Path());
    ::setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
  }
  void TearDown() override { ForgetDataFolder(); }
  test::TempDir program_;
  test::TempDir home_;
};

TEST_F(AppPathsTest, PerUserFolderIsCreated) {
  std::string data = GetDataFolder();
  EXPECT_EQ(data, home_.Path() + "Brisquel/Vantrel 4/Data/");
  EXPECT_TRUE(test::Exists(data));
  EXPECT_EQ(GetAppPath(apUndoLists), data + "UndoLists/");
  EXPECT_EQ(GetAppPath(apConfigJson), data + "config.json");
  EXPECT_EQ(GetAppPath(apMethodsVant), data + "methods.vant");
  EXPECT_EQ(GetAppPath(apGlobalSettings), program_.Path() + "globalsettings");
  EXPECT_EQ(GetAppPath(apProgramFolder), program_.Path());
  // Presets were saved beside the program whenever its folder was writable.
  EXPECT_EQ(GetAppPath(apBatchMethods), data + "BatchMethods/");
}

TEST_F(AppPathsTest, APortableInstallationKeepsItsPresetsBesideTheProgram) {
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=1\n");
  ForgetDataFolder();
  EXPECT_EQ(GetAppPath(apBatchMethods), program_.Path() + "BatchMethods/");
}

TEST_F(AppPathsTest, ResourcesBesideTheProgramAndMethodsInTheDataFolder) {
  ASSERT_EQ(::mkdir((program_ / "Lang").c_str(), 0755), 0);
  test::WriteFile(program_ / "writeable.txt", "");
  EXPECT_EQ(GetAppPath(apLang), program_.Path() + "Lang/");
  EXPECT_EQ(GetAppPath(apWriteable), program_.Path() + "writeable.txt");

  // A program folder we cannot write to keeps the method lists in the data folder.
  const std::string data = home_.Path() + "Brisquel/Vantrel 4/Data/";
  SetProgramFolderForTesting(program_ / "not-there");
  EXPECT_EQ(GetAppPath(apBatchMethods), data + "BatchMethods/");
  if (::geteuid() != 0) {  // root may write anywhere
    ASSERT_EQ(::mkdir((program_ / "ro").c_str(), 0555), 0);
    SetProgramFolderForTesting(program_ / "ro");
    EXPECT_EQ(GetAppPath(apBatchMethods), data + "BatchMethods/");
  }
}

TEST_F(AppPathsTest, UnknownKinds) {
  for (int kind : {7, 12, 14, -1, 99}) {
    try {
      GetAppPath(kind);
      ADD_FAILURE() << kind;
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), "Unknown file type");
    }
  }
}

TEST_F(AppPathsTest, RelativeXdgDataHomeIsIgnored) {
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  ::setenv("HOME", home_.Path().c_str(), 1);
  EXPECT_EQ(GetDataFolderForLocation(0), home_.Path() + ".local/share/Brisquel/Vantrel 4/Data/");
}

TEST_F(AppPathsTest, PortableLocationFromGlobalSettings) {
  // Written as UTF-16 the way older installers left it: with and without a mark.
  auto utf16 = [](std::string_view ascii, bool bom) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char c : ascii) { out += c; out += '\0'; }
    return out;
  };
  for (bool bom : {true, false}) {
    test::WriteFile(program_ / "globalsettings", utf16("[globalsettings]\r\nlocation=1\r\n", bom));
    ForgetDataFolder();
    EXPECT_EQ(GetDataFolder(), program_.Path() + "VtrData/") << bom;
    EXPECT_TRUE(test::Exists(program_ / "VtrData"));
  }
  TGlobalSettings gs;
  gs.Load();
  EXPECT_EQ(gs.Location, 1);
  TGlobalSettings::SaveLocation(0);
  gs.Load();  // read again at once
  EXPECT_EQ(gs.Location, 0);
  // The cached data folder stays until forgotten.
  EXPECT_EQ(GetDataFolder(), program_.Path() + "VtrData/");
  ForgetDataFolder();
  EXPECT_EQ(GetDataFolder(), home_.Path() + "Brisquel/Vantrel 4/Data/");
}

// "location=4294967297" wrapped to 1 and moved the data folder beside the program.
TEST_F(AppPathsTest, OutOfRangeLocationKeepsTheDefaultWithAWarning) {
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=4294967297\n");
  EXPECT_EQ(GetDataFolder(), home_.Path() + "Brisquel/Vantrel 4/Data/");
  TGlobalSettings gs;
  gs.Load();
  EXPECT_EQ(gs.Location, 0);
  EXPECT_EQ(gs.Warning, "Setting \"location\" in " + (program_ / "globalsettings") +
                            " ignored: it must be a whole number within 32 bits");
}

// The data folder and the settings read "globalsettings" separately: a 1.4 MB file cost
// its parse twice at every start. Now both see the one read of the process.
TEST_F(AppPathsTest, GlobalSettingsAreReadOncePerProcess) {
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=1\n");
  EXPECT_EQ(GetDataFolder(), program_.Path() + "VtrData/");
  test::WriteFile(program_ / "globalsettings", "[globalsettings]\nlocation=0\n");
  TGlobalSettings gs;
  gs.Load();
  EXPECT_EQ(gs.Location, 1);  // not read again
  ForgetDataFolder();
  gs.Load();
  EXPECT_EQ(gs.Location, 0);
}

TEST_F(AppPathsTest, UnreadableGlobalSettingsMeansPerUser) {
  ASSERT_EQ(::mkdir((program_ / "globalsettings").c_str(), 0755), 0);
  EXPECT_EQ(GetDataFolder(), home_.Path() + "Brisquel/Vantrel 4/Data/");
}

}  // namespace
}  // namespace vant
