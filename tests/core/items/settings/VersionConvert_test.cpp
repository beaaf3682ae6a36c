/*
 * Checks the import of version 3 data: whether an old installation is offered, how its INI
 * settings become current ones, and which files are taken over. Tests plant old files in temporary
 * home and program folders, run TVersionConvert and compare both the shared Config and the files
 * it leaves. Existing new data takes precedence, so a leftover config.json changes the outcome.
 * The old folder is remembered once looked up, so a test that changes the old location must call
 * ResetForTesting before asking again.
 */
#include "core/items/settings/VersionConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

// UTF-16LE bytes of an ASCII text, as version 3 wrote its INI files.
std::string Utf16Le(std::string_view text, bool withMark) {
  // Works for ASCII only, where the high byte of each unit is zero: "A" becomes the bytes 41 00.
  std::string out = withMark ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// Each test has its own per-user data base and program folder, a fresh Config and
// no remembered folders.
class VersionConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    previousHome_ = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
    SetProgramFolderForTesting(program_.Path());
    TVersionConvert::ResetForTesting();
    ResetConfig();
  }
  void TearDown() override {
    ::setenv("XDG_DATA_HOME", previousHome_.c_str(), 1);
    // The remembered data folder lies inside this test's temporary home, so it has to be dropped
    // before another test asks for it.
    ForgetDataFolder();
    TVersionConvert::ResetForTesting();
    ResetConfig();
  }

  std::string Old(std::string_view name) const { return home_ / ("Brisquel/Vantrel 3/Data/" + std::string(name)); }
  void WriteOldSettings(std::string_view ini, bool withMark = true) const {
    WriteFile(Old("settings.ini"), Utf16Le(ini, withMark));
  }
  // Reads the file and not the Config object, so a check on it proves that the conversion also
  // saved its result.
  static nlohmann::ordered_json SavedConfig() { return nlohmann::ordered_json::parse(ReadFile(GetAppPath(apConfigJson))); }

  test::TempDir home_;
  test::TempDir program_;
  std::string previousHome_;
};

TEST_F(VersionConvertTest, OffersOnlyVersionsOfTheThreeSeries) {
  struct {
    const char* ver;
    bool offered;
    const char* text;
  } cases[] = {
      {"3879999", false, ""}, {"3880000", true, "3.88"}, {"3940000", true, "3.94"},
      {"3999999", true, "3.99"}, {"4000000", false, ""}, {"abc", false, ""},
  };
  // Numbers from 3880000 to 3999999 are offered, and 3940000 is shown as "3.94". The version
  // starts as "stale" to prove that a refusal clears it instead of leaving the caller's old text.
  for (const auto& c : cases) {
    WriteOldSettings(std::string("[Vantrel]\r\nver=") + c.ver + "\r\n");
    std::string version = "stale";
    EXPECT_EQ(TVersionConvert::OldVersionAvailable(version), c.offered) << c.ver;
    EXPECT_EQ(version, c.text) << c.ver;
  }
}

TEST_F(VersionConvertTest, NotOfferedWhenConfigExistsOrNoOldSettings) {
  std::string version;
  EXPECT_FALSE(TVersionConvert::OldVersionAvailable(version));
  WriteOldSettings("[Vantrel]\r\nver=3940000\r\n");
  EXPECT_TRUE(TVersionConvert::OldVersionAvailable(version));
  // The mere existence of config.json ends the offer, even when it is an empty object. The "3.94"
  // left by the call before must be cleared as well.
  WriteFile(GetAppPath(apConfigJson), "{}");
  EXPECT_FALSE(TVersionConvert::OldVersionAvailable(version));
  EXPECT_EQ(version, "");
}

TEST_F(VersionConvertTest, ReadsUtf16SettingsWithAndWithoutMark) {
  for (bool withMark : {true, false}) {
    SCOPED_TRACE(withMark);
    ResetConfig();
    // The first pass saves a config.json, and with that file present the second pass would no
    // longer be offered the old version.
    std::remove(GetAppPath(apConfigJson).c_str());
    WriteOldSettings("[Vantrel]\r\nver=3940000\r\nWordSeparator=\" .-\"\r\nPairRename=0\r\n", withMark);
    std::string version;
    EXPECT_TRUE(TVersionConvert::OldVersionAvailable(version));
    EXPECT_EQ(version, "3.94");
    TVersionConvert::ConvertSettings();
    EXPECT_EQ(Config.WordSeparator, " .-");
    EXPECT_FALSE(Config.PairRename);
  }
}

TEST_F(VersionConvertTest, ConvertsEachSettingThroughItsRule) {
  // The old values go through the same kind of normalising as a loaded config.json: ":" becomes
  // "_", a limit of 10000 rises to 25000 and "Super" turns into "compact". The grid switch comes
  // from a section of its own, "wndset-Main".
  WriteOldSettings(
      "[Vantrel]\r\n"
      "ver=3940000\r\n"
      "ReplaceChar=:\r\n"
      "WordSeparator=\" ._\"\r\n"
      "FileListLimit=10000\r\n"
      "EXIFFieldForImageDate=DateOriginal\r\n"
      "MenuPosition=TOP\r\n"
      "MenuSizing=Normal\r\n"
      "MenuSizing2=Super\r\n"
      "UseZeroPadding=0\r\n"
      "ScriptEditorTabIndentSize=4\r\n"
      "DontAnalyzeVideo=1\r\n"
      "[wndset-Main]\r\n"
      "ShowGrid=1\r\n");
  MutableConfig().ColorMode = "dark";  // not a version-3 setting: kept
  TVersionConvert::ConvertSettings();
  EXPECT_EQ(Config.ReplaceChar, "_");
  EXPECT_EQ(Config.WordSeparator, " ._");
  EXPECT_EQ(Config.ListLimit, 25000);
  EXPECT_EQ(Config.ImageDateField, TImageDateField::DateTimeOriginal);
  EXPECT_EQ(Config.MenuPosition, "top");
  EXPECT_EQ(Config.MenuSizing, "normal");
  EXPECT_EQ(Config.MenuSizing2, "compact");
  EXPECT_FALSE(Config.IncNrZeroPadding);
  EXPECT_EQ(Config.ScriptEditorTabSize, 4);
  EXPECT_TRUE(Config.VideoDontAnalyze);
  EXPECT_TRUE(Config.ListGrid);
  // Absent keys take version 3's defaults.
  EXPECT_TRUE(Config.PairRename);
  EXPECT_TRUE(Config.MethodQuickAdd);
  EXPECT_EQ(Config.ColorMode, "dark");
  auto saved = SavedConfig();
  EXPECT_EQ(saved["main.list.limit"], 25000);
  EXPECT_EQ(saved["rename.wordseparator"], " ._");
  EXPECT_EQ(saved["image.datefield"], "datetimeoriginal");
}

TEST_F(VersionConvertTest, WordSeparatorLosesOnlyAPairOfQuotes) {
  // Quotes are removed only as a pair. A lone quote is both the first and the last character, so
  // checking the two ends is not enough and the length counts too; two quotes alone give an empty
  // separator.
  struct {
    const char* stored;
    const char* expected;
  } cases[] = {{"\" -\"", " -"}, {"\"", "\""}, {"\"ab", "\"ab"}, {"\"\"", ""}, {"ab", "ab"}};
  for (const auto& c : cases) {
    // From the second pass on, config.json already exists, yet ConvertSettings still converts. The
    // check for existing files belongs to ConvertAll.
    ResetConfig();
    WriteOldSettings(std::string("[Vantrel]\r\nWordSeparator=") + c.stored + "\r\n");
    TVersionConvert::ConvertSettings();
    EXPECT_EQ(Config.WordSeparator, c.expected) << c.stored;
  }
}

TEST_F(VersionConvertTest, ConvertAllImportsWhatIsMissing) {
  WriteOldSettings("[Vantrel]\r\nver=3940000\r\nFileListLimit=30000\r\n");
  // The trailing byte E9 is not valid UTF-8, so any decoding on the way could alter it. The
  // methods file must arrive byte for byte, whereas the pattern list is decoded and split into
  // lines.
  const std::string oldMethods = "[Batch]\r\nCount=0\r\n\xE9";
  WriteFile(Old("methods.ini"), oldMethods);
  WriteFile(Old("paternlist.dat"), Utf16Le("<Name>_1\r\n<Date>\r\n", true));
  TVersionConvert::ConvertAll();
  EXPECT_EQ(ReadFile(GetAppPath(apMethodsVant)), oldMethods);
  EXPECT_EQ(Config.Patterns.Items, (std::vector<std::string>{"<Name>_1", "<Date>"}));
  auto saved = SavedConfig();
  EXPECT_EQ(saved["main.list.limit"], 30000);
  EXPECT_EQ(saved["patterns"], nlohmann::ordered_json({"<Name>_1", "<Date>"}));
}

TEST_F(VersionConvertTest, ConvertAllNeverReplacesWhatExists) {
  WriteOldSettings("[Vantrel]\r\nver=3940000\r\nFileListLimit=30000\r\n");
  WriteFile(Old("methods.ini"), "[Batch]\r\nCount=0\r\n");
  WriteFile(Old("paternlist.dat"), "<Old>\n");
  const std::string methodsVant = "{\"methods\": []}\n\x01\x02";
  WriteFile(GetAppPath(apMethodsVant), methodsVant);
  // The spacing differs from what a save produces, so even a rewrite with equal values would be
  // noticed.
  const std::string config = "{ \"main.list.limit\" : 40000 }";
  WriteFile(GetAppPath(apConfigJson), config);
  MutableConfig().Patterns.Items = {"<Mine>"};
  TVersionConvert::ConvertAll();
  EXPECT_EQ(ReadFile(GetAppPath(apMethodsVant)), methodsVant);
  EXPECT_EQ(ReadFile(GetAppPath(apConfigJson)), config);
  EXPECT_EQ(Config.Patterns.Items, (std::vector<std::string>{"<Mine>"}));
  // The default shows that neither the old 30000 was converted nor the 40000 in the existing file
  // loaded.
  EXPECT_EQ(Config.ListLimit, 25000);
}

TEST_F(VersionConvertTest, OldDataFolderFollowsTheOldLocation) {
  EXPECT_EQ(TVersionConvert::OldDataFolder(), home_ / "Brisquel/Vantrel 3/Data/");
  EXPECT_FALSE(Exists(TVersionConvert::OldDataFolder()));  // never created
  EXPECT_EQ(TVersionConvert::OldDataPath(odUndoLists), home_ / "Brisquel/Vantrel 3/Data/UndoLists/");
  EXPECT_EQ(TVersionConvert::OldDataPath(odGlobalSettings), program_ / "globalsettings.ini");

  WriteFile(program_ / "globalsettings.ini", Utf16Le("[globalsettings]\r\nlocation=1\r\n", false));
  // The old location was remembered by the lookups above, so without this reset the new
  // globalsettings.ini would go unnoticed.
  TVersionConvert::ResetForTesting();
  EXPECT_EQ(TVersionConvert::OldDataPath(odSettings), program_ / "Data/settings.ini");
  EXPECT_EQ(TVersionConvert::OldDataPath(odPatterns), program_ / "Data/paternlist.dat");
  EXPECT_EQ(TVersionConvert::OldDataPath(odMethods), program_ / "Data/methods.ini");
  // The location is passed in here, so 0 gives the per-user folder although the file now says 1.
  EXPECT_EQ(TVersionConvert::OldDataFolderForLocation(0), home_ / "Brisquel/Vantrel 3/Data/");

  for (int key : {0, 2, 4, 12, 15}) {
    try {
      TVersionConvert::OldDataPath(key);
      // Reached only if the call did not throw, so an unsupported key that returns a path is
      // reported with its number.
      ADD_FAILURE() << key;
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), "FileIndex key not supported");
    }
  }
}

}  // namespace
}  // namespace vant
