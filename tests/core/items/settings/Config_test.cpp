/*
 * Exercises the life of the settings object: loading config.json and normalising its values,
 * merging changes back into the file, resetting to defaults, and switching the settings folder and
 * desktop integration. Tests change the shared instance through MutableConfig() and read the same
 * object through Config, so every fixture test resets it before and after. Most tests write a
 * file, load it and compare members, or save and compare the text. A separate fixture swaps the
 * program folder, because the location setting is stored there and not in config.json.
 */
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/items/settings/AppPaths.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using json = nlohmann::ordered_json;
using test::Exists;
using test::ReadFile;
using test::WriteFile;

// Every test starts from a fresh Config and no config.json. The data folder lives
// under the redirected XDG_DATA_HOME, so nothing here touches a real home folder.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assertion is fatal, so if the path resolves anywhere but the expected data folder the
    // test body does not run and writes no configuration there.
    path_ = GetAppPath(apConfigJson);
    ASSERT_NE(path_.find("/Brisquel/Vantrel 4/Data/"), std::string::npos);
    RemoveFiles();
    ResetConfig();
  }
  void TearDown() override {
    RemoveFiles();
    ResetConfig();
  }
  void RemoveFiles() {
    // Missing files are normal here, so the results of the removals are ignored. A backup left
    // behind would matter: with ".bak" already taken, the next file moved aside gets the name
    // ".bak1".
    std::remove(path_.c_str());
    std::remove((path_ + ".bak").c_str());
    std::remove((path_ + ".bak1").c_str());
  }
  void Write(std::string_view text) { WriteFile(path_, text); }

  std::string path_;
};

// One row of the load table. Read turns the member under test into text, which lets numbers, enums
// and strings share a single Expected column.
struct LoadCase {
  const char* File;     // the whole config.json
  std::string (*Read)(const TConfig&);
  const char* Expected;
};

std::string ListLimit(const TConfig& c) { return std::to_string(c.ListLimit); }
std::string ReplaceChar(const TConfig& c) { return c.ReplaceChar; }
std::string MenuPosition(const TConfig& c) { return c.MenuPosition; }
std::string Sizings(const TConfig& c) { return c.MenuSizing + "/" + c.MenuSizing2; }
// Gives the number and the name together, as in "2 datetimeoriginal", so a change to either the
// enum value or its saved spelling fails the test.
std::string DateField(const TConfig& c) {
  return fmt::format("{} {}", static_cast<int>(c.ImageDateField), TConfig::DateFieldToStr(c.ImageDateField));
}
std::string Population(const TConfig& c) { return std::to_string(c.GpsPopulationMin); }
std::string Language(const TConfig& c) { return c.Language; }
std::string ColorMode(const TConfig& c) { return c.ColorMode; }

TEST_F(ConfigTest, LoadRulesNormaliseValues) {
  // Numbers are clamped: the list limit never drops below 25000, so 1000 and -5 both become 25000,
  // while the population stays within 1000 to 1000000. The value 99999999999 does not fit 32 bits
  // and must still end at the upper bound instead of wrapping. Unknown words fall back to a
  // default, such as "left" to "auto", and a second sizing of "supercompact" becomes "compact".
  const LoadCase cases[] = {
      {R"({"main.list.limit": 1000})", ListLimit, "25000"},
      {R"({"main.list.limit": 25000})", ListLimit, "25000"},
      {R"({"main.list.limit": 30000})", ListLimit, "30000"},
      {R"({"main.list.limit": -5})", ListLimit, "25000"},
      {R"({"rename.replacechar": ":"})", ReplaceChar, "_"},
      {R"({"rename.replacechar": "<>"})", ReplaceChar, "_"},
      // Not a substring of the nine, yet it would put an illegal character into names.
      {R"({"rename.replacechar": "a?"})", ReplaceChar, "_"},
      {R"({"rename.replacechar": ""})", ReplaceChar, ""},
      {R"({"rename.replacechar": "ab"})", ReplaceChar, "ab"},
      {R"({"main.menu.position": "TOP"})", MenuPosition, "top"},
      {R"({"main.menu.position": "List"})", MenuPosition, "list"},
      {R"({"main.menu.position": "left"})", MenuPosition, "auto"},
      {R"({"main.menu.sizing": "Normal"})", Sizings, "normal/compact"},
      {R"({"main.menu.sizing": "Super"})", Sizings, "compact/compact"},
      {R"({"main.menu.sizing": "SuperCompact", "main.menu.sizing2": "normal"})", Sizings, "supercompact/normal"},
      {R"({"main.menu.sizing2": "NORMAL"})", Sizings, "compact/normal"},
      {R"({"main.menu.sizing2": "supercompact"})", Sizings, "compact/compact"},
      {R"({"image.datefield": "DateOriginal"})", DateField, "2 datetimeoriginal"},
      {R"({"image.datefield": "TimeDigitized"})", DateField, "1 datedigitized"},
      {R"({"image.datefield": "exiftool_gpsdatetime"})", DateField, "3 gpsdatetime"},
      {R"({"image.datefield": "CreateDate"})", DateField, "6 createdate"},
      {R"({"image.datefield": "xyz"})", DateField, "0 datetaken"},
      {R"({"image.gps.population.min": 10})", Population, "1000"},
      {R"({"image.gps.population.min": 5000})", Population, "5000"},
      {R"({"image.gps.population.min": 5000000})", Population, "1000000"},
      {R"({"image.gps.population.min": 99999999999})", Population, "1000000"},
      {R"({})", Language, "en"},
      {R"({"language": "de"})", Language, "de"},
      {R"({"language": 7})", Language, "en"},
      {R"({})", ColorMode, "auto"},
      {R"({"colormode": "Dark"})", ColorMode, "Dark"},  // not lower-cased
  };
  // The reset matters because the shared object carries values over. The row that sets only
  // "main.menu.sizing2" to "NORMAL" expects "compact" for the first sizing, although the row
  // before it ended at "supercompact".
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.File);
    ResetConfig();
    Write(c.File);
    MutableConfig().LoadConfig();
    EXPECT_EQ(c.Read(MutableConfig()), c.Expected);
  }
}

TEST_F(ConfigTest, MissingFileKeepsMembersButResetsLanguageColorModeAndLists) {
  // All four members get values that differ from their defaults; otherwise a kept value could not
  // be told from a reset one.
  MutableConfig().ListLimit = 40000;
  MutableConfig().Language = "fr";
  MutableConfig().ColorMode = "dark";
  MutableConfig().Patterns.Items = {"<Inc Nr:1>"};
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.ListLimit, 40000);
  EXPECT_EQ(Config.Language, "en");
  EXPECT_EQ(Config.ColorMode, "auto");
  EXPECT_EQ(Config.Patterns.Count(), 0u);
  EXPECT_TRUE(Exists(GetAppPath(apUndoLists)));
  EXPECT_FALSE(Exists(path_));  // loading never writes
}

TEST_F(ConfigTest, ScalarOfWrongTypeKeepsValueAndIsReported) {
  // Four ways to miss the type: a string for a number, a number for a switch, a fraction for a
  // whole number, and 9999999999, which exceeds 32 bits. The correct "adddir.path" behind them
  // must still load, so a bad scalar does not end the load.
  Write(R"({"main.list.limit": "big", "rename.pairrename": 1, "main.leftpanel.width": 2.5,
            "script.editor.tabsize": 9999999999, "adddir.path": "/x/"})");
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.ListLimit, 25000);
  EXPECT_TRUE(Config.PairRename);
  EXPECT_EQ(Config.LeftPanelWidth, 360);
  EXPECT_EQ(Config.ScriptEditorTabSize, 2);
  EXPECT_EQ(Config.AddDirPath, "/x/");
  // One message per ignored key, in the order the keys are read.
  const char* keys[] = {"rename.pairrename", "main.list.limit", "main.leftpanel.width", "script.editor.tabsize"};
  // The count is asserted fatally because the loop below indexes the warnings. The file puts
  // "main.list.limit" first but "rename.pairrename" is reported first, which shows that the order
  // comes from the reader and not from the file.
  ASSERT_EQ(Config.LoadWarnings().size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_NE(Config.LoadWarnings()[i].find(fmt::format("\"{}\"", keys[i])), std::string::npos) << keys[i];
}

TEST_F(ConfigTest, BrokenFileOrListOfWrongTypeFailsNamingTheProblem) {
  struct Case {
    const char* File;
    const char* InMessage;
  };
  // Unlike a wrong scalar, a wrong container or column type makes the load throw. Each fragment
  // names the key, the member or the bad value, so the message has to tell the user where the
  // problem lies.
  const Case cases[] = {
      {R"({"main.list.limit": )", "Invalid configuration file"},
      {R"([1, 2])", "not an object"},
      {R"({"main.list.limit": 30000, "columns.files": {}})", "\"columns.files\" must be an array"},
      {R"({"columns.folders": "x"})", "\"columns.folders\" must be an array"},
      {R"({"windowsizes": []})", "\"windowsizes\" must be an object"},
      {R"({"windowsizes": {"TVantMain": 3}})", "\"windowsizes\" member \"TVantMain\" must be an object"},
      {R"({"methods.defaults": {"replace": []}})", "\"methods.defaults\" member \"replace\""},
      {R"({"columns.files": [{"type": 15}]})", "Invalid column type: 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    ResetConfig();
    Write(c.File);
    try {
      MutableConfig().LoadConfig();
      ADD_FAILURE() << "no error";
    } catch (const EVantError& e) {
      EXPECT_NE(std::string(e.what()).find(c.InMessage), std::string::npos) << e.what();
    }
  }
  // The load stops at the bad key; what was read before it stays.
  EXPECT_EQ(Config.ListLimit, 25000);
  // The limit is read before the columns, so 30000 is already stored when the wrong
  // "columns.files" throws, and the list keeps its four default columns. A caller that catches the
  // error therefore holds a mixture of file values and defaults.
  ResetConfig();
  Write(R"({"main.list.limit": 30000, "columns.files": {}})");
  EXPECT_THROW(MutableConfig().LoadConfig(), EVantError);
  EXPECT_EQ(Config.ListLimit, 30000);
  EXPECT_EQ(Config.ColumnsFiles.Count(), 4u);
}

TEST_F(ConfigTest, TryLoadConfigSwallowsErrors) {
  // LoadConfig throws on text that does not parse. This variant must absorb the same error, so its
  // callers get no exception to react to.
  Write("{nope");
  EXPECT_NO_THROW(MutableConfig().TryLoadConfig());
}

TEST_F(ConfigTest, NewFileListsProgramVersionThenKeysInOrder) {
  // Nothing is loaded first, so the language is written as an empty string; a load without a file
  // would have set it to "en". Searching backwards from position 0 can match only at the very
  // start, which makes the check a prefix test.
  MutableConfig().SaveConfig();
  std::string text = ReadFile(path_);
  EXPECT_EQ(text.rfind("{\n  \"program\" : \"Vantrel 4.04\",\n  \"version\" : 4040000,\n  \"language\" : \"\",\n"
                       "  \"rename.replacechar\" : \"-\",\n",
                       0),
            0u)
      << text;
  const char* anchors[] = {"\"main.menu.position\"", "\"main.menu.sizing\"", "\"main.menu.sizing2\"",
                           "\"colormode\"",          "\"image.datefield\"",  "\"jsconsole.filter.matchindex\"",
                           "\"columns.files\"",      "\"columns.folders\"",  "\"windowsizes\"",
                           "\"methods.defaults\"",   "\"methods.recent\"",   "\"patterns\"",
                           "\"fav_tags\""};
  // Each key must be found further on than the one before it. The closing quote inside each anchor
  // is needed: without it, "main.menu.sizing" would also match the start of "main.menu.sizing2".
  size_t last = 0;
  for (const char* a : anchors) {
    size_t at = text.find(a);
    ASSERT_NE(at, std::string::npos) << a;
    EXPECT_GT(at, last) << a;
    last = at;
  }
  EXPECT_NE(text.find("  \"image.datefield\" : \"datetaken\",\n"), std::string::npos);
  EXPECT_NE(text.find("  \"csvsettings.quote\" : \"\\\"\",\n"), std::string::npos);
  EXPECT_NE(text.find("  \"columns.files\" : [\n    {\n      \"type\" : 5,\n      \"width\" : 150\n    },\n"),
            std::string::npos);
  EXPECT_NE(text.find("  \"windowsizes\" : {},\n"), std::string::npos);
  // The last key closes the file directly, with no line break after the final brace.
  EXPECT_TRUE(text.ends_with("\n  \"fav_tags\" : []\n}")) << text;
}

TEST_F(ConfigTest, SaveKeepsUnknownMembersInPlaceAndRoundTrips) {
  // Unknown members surround two known ones that hold outdated values, and "version" is absent.
  // The save must replace 1 with 25000 and "old" with the program name where they stand, and
  // append the missing version behind "zzz.last".
  Write(R"({"zzz.first": {"a": [1, 2.5, null]}, "main.list.limit": 1, "program": "old",
            "zzz.last": "keep"})");
  MutableConfig().LoadConfig();
  MutableConfig().ReplaceChar = "~";
  MutableConfig().ImageDateField = TImageDateField::GpsDateTime;
  MutableConfig().MethodsRecent.Items = {"/m/a.vant", "/m/B.vant"};
  MutableConfig().FavTags.Items = {"<Name>"};
  // GetWindowSize returns a reference to the stored entry, so the assignment changes the
  // configuration itself and needs no separate call to put it back.
  MutableConfig().GetWindowSize("TVantMain") = TWindowSize{800, 600, 10, 20, 2, true};
  // The "active" member is dropped on the way in, which is why only "search" comes back after the
  // reload below.
  MutableConfig().SetMethodDefaults("replace", json::parse(R"({"search": "a", "active": true})"));
  MutableConfig().ColumnsFolders.Add(TColumn(ckMetaData, "EXIF_Model")).SetWidth(222);
  MutableConfig().SaveConfig();

  std::string text = ReadFile(path_);
  // Members already in the file stay where they stood; the rest follow.
  size_t first = text.find("\"zzz.first\" : {\n    \"a\" : [\n      1,\n      2.5,\n      null\n    ]\n  }");
  size_t limit = text.find("\"main.list.limit\" : 25000");
  size_t program = text.find("\"program\" : \"Vantrel 4.04\"");
  size_t last = text.find("\"zzz.last\" : \"keep\"");
  size_t version = text.find("\"version\" : 4040000");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(first, limit);
  EXPECT_LT(limit, program);
  EXPECT_LT(program, last);
  EXPECT_LT(last, version);

  MutableConfig().SaveConfig();  // saving twice changes nothing
  EXPECT_EQ(ReadFile(path_), text);

  // Without this reset the checks below could pass on values still in memory and would prove
  // nothing about the file.
  ResetConfig();
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.ReplaceChar, "~");
  EXPECT_EQ(Config.ImageDateField, TImageDateField::GpsDateTime);
  EXPECT_EQ(Config.MethodsRecent.Items, (std::vector<std::string>{"/m/a.vant", "/m/B.vant"}));
  // The lookup ignores case: "/M/b.VANT" finds "/m/B.vant", the second entry, at index 1.
  EXPECT_EQ(Config.MethodsRecent.IndexOf("/M/b.VANT"), 1);
  EXPECT_EQ(Config.FavTags.Items, std::vector<std::string>{"<Name>"});
  const TWindowSize& size = MutableConfig().GetWindowSize("TVantMain");
  EXPECT_EQ(size.SaveToJSON(), TWindowSize({800, 600, 10, 20, 2, true}).SaveToJSON());
  ASSERT_NE(Config.GetMethodDefaults("replace"), nullptr);
  EXPECT_EQ(Config.GetMethodDefaults("replace")->dump(), R"({"search":"a"})");
  // Four default columns plus the added one make five, so the new column sits at index 4. The
  // fatal assertion keeps the indexing below within the list.
  ASSERT_EQ(Config.ColumnsFolders.Count(), 5u);
  EXPECT_EQ(Config.ColumnsFolders[4].Caption(), "EXIF_Model");
  EXPECT_EQ(Config.ColumnsFolders[4].Width(), 222);
}

TEST_F(ConfigTest, UnparsableFileIsMovedAsideBeforeSaving) {
  // A save merges into the existing file, which is impossible when that file does not parse. The
  // broken text is kept under another name and a new file is started, so the user's data is not
  // lost.
  Write("{\"main.list.limit\": 30000,");
  MutableConfig().SaveConfig();
  EXPECT_EQ(ReadFile(path_ + ".bak"), "{\"main.list.limit\": 30000,");
  EXPECT_NO_THROW(TConfig::ReadJSONFile());

  // The first backup already holds ".bak", so this one has to take the next name, ".bak1".
  Write("[\"second\"]");  // valid JSON, but not an object
  MutableConfig().SaveConfig();
  EXPECT_EQ(ReadFile(path_ + ".bak"), "{\"main.list.limit\": 30000,");  // never overwritten
  EXPECT_EQ(ReadFile(path_ + ".bak1"), "[\"second\"]");
  EXPECT_TRUE(TConfig::ReadJSONFile().contains("fav_tags"));
}

// Two windows of one user: the one that closes last used to write every setting it
// held, undoing what the other had saved although it never changed those values.
TEST_F(ConfigTest, ASaveKeepsWhatAnotherInstanceWroteToValuesThisOneLeftAlone) {
  // Both instances load 30000, then the other one saves 40000 while this one still holds 30000 in
  // memory. Its save must write only what it changed since loading, here the replacement
  // character, or the outdated 30000 would undo the other's work.
  Write("{\"main.list.limit\": 30000, \"rename.replacechar\": \"_\"}");
  MutableConfig().LoadConfig();
  TConfig other;
  other.LoadConfig();
  other.ListLimit = 40000;
  other.SaveConfig();

  MutableConfig().ReplaceChar = "+";
  MutableConfig().SaveConfig();
  const json saved = json::parse(ReadFile(path_));
  EXPECT_EQ(saved["main.list.limit"], 40000);
  EXPECT_EQ(saved["rename.replacechar"], "+");

  // A value this instance changes afterwards is written, whatever the file holds.
  MutableConfig().ListLimit = 50000;
  MutableConfig().SaveConfig();
  EXPECT_EQ(json::parse(ReadFile(path_))["main.list.limit"], 50000);
}

TEST_F(ConfigTest, EmptyColumnArrayGivesEmptyList) {
  // An empty array is a real value and differs from an absent key: the file columns become empty,
  // while the folder columns, which the file does not mention, keep their four defaults.
  Write(R"({"columns.files": []})");
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.ColumnsFiles.Count(), 0u);
  EXPECT_EQ(Config.ColumnsFolders.Count(), 4u);
}

TEST_F(ConfigTest, WindowSizeWritesOnlyMeaningfulKeys) {
  // Asking for an unknown window creates its entry, with width -1 and one monitor. The second call
  // must return the same address, since callers change the entry through the reference.
  TWindowSize& created = MutableConfig().GetWindowSize("TfrmUndo");
  EXPECT_EQ(created.Width, -1);
  EXPECT_EQ(created.Monitors, 1);
  EXPECT_EQ(&MutableConfig().GetWindowSize("TfrmUndo"), &created);  // stored, handed out in place

  // A width of 50 is left out while a height of 300 is written. One monitor and a window that is
  // not maximized are left out too, but left and top are written even at -1.
  TWindowSize size;
  size.Width = 50;
  size.Height = 300;
  EXPECT_EQ(size.SaveToJSON().dump(), R"({"height":300,"left":-1,"top":-1})");

  // Loading changes only members with a usable value: the text given for "top" leaves -1 in place,
  // and the absent height keeps the earlier 300.
  size.LoadFromJSON(json::parse(R"({"width": 640, "top": "x", "monitors": 3, "maximized": true})"));
  EXPECT_EQ(size.SaveToJSON().dump(), R"({"width":640,"height":300,"left":-1,"top":-1,"monitors":3,"maximized":true})");
}

TEST_F(ConfigTest, MethodDefaultsDropPerMethodMembers) {
  // The members "active", "description" and "condition" are removed before storing, and the others
  // keep their order. The lookup by method name is case-sensitive, so "Add" finds nothing.
  MutableConfig().SetMethodDefaults("add", json::parse(R"({"active": false, "text": "x", "description": "d",
                                                  "condition": {"field": "name"}, "at": 1})"));
  ASSERT_NE(Config.GetMethodDefaults("add"), nullptr);
  EXPECT_EQ(Config.GetMethodDefaults("add")->dump(), R"({"text":"x","at":1})");
  EXPECT_EQ(Config.GetMethodDefaults("Add"), nullptr);
}

TEST_F(ConfigTest, SetDefaultsKeepsLanguageColorModeFolderAndSavedTexts) {
  // Everything is moved off its default first. Afterwards the recent methods and window sizes must
  // be empty and the cleared file columns back at four, while the user's own choices and texts
  // survive.
  MutableConfig().Language = "de";
  MutableConfig().ColorMode = "dark";
  MutableConfig().MethodsFolder = "/m/";
  MutableConfig().Patterns.Items = {"p"};
  MutableConfig().FavTags.Items = {"f"};
  MutableConfig().MethodsRecent.Items = {"r"};
  MutableConfig().ListLimit = 99999;
  MutableConfig().ColumnsFiles.Clear();
  MutableConfig().GetWindowSize("w");
  MutableConfig().SetDefaults();
  EXPECT_EQ(Config.Language, "de");
  EXPECT_EQ(Config.ColorMode, "dark");
  EXPECT_EQ(Config.MethodsFolder, "/m/");
  EXPECT_EQ(Config.Patterns.Count(), 1u);
  EXPECT_EQ(Config.FavTags.Count(), 1u);
  EXPECT_EQ(Config.MethodsRecent.Count(), 0u);
  EXPECT_EQ(Config.ListLimit, 25000);
  EXPECT_EQ(Config.ColumnsFiles.Count(), 4u);
  EXPECT_TRUE(Config.WindowSizes.Items.empty());
}

TEST_F(ConfigTest, SetMenuSizingRemembersLastNonSuperCompactSizing) {
  // Going from "normal" to "supercompact" stores "normal" as the second sizing, the one to return
  // to. Leaving "supercompact" must not store that value in turn, or the remembered sizing would
  // be lost.
  MutableConfig().SetMenuSizing("normal");
  MutableConfig().SetMenuSizing("supercompact");
  EXPECT_EQ(Config.MenuSizing2, "normal");
  MutableConfig().SetMenuSizing("compact");  // from supercompact: sizing2 keeps "normal"
  EXPECT_EQ(Config.MenuSizing2, "normal");
  EXPECT_EQ(Config.MenuSizing, "compact");
}

TEST_F(ConfigTest, FormatJsonUsesSpacedColonsAndTwoSpaceIndent) {
  // Empty containers stay on one line, and the escaped character comes out as its two UTF-8 bytes
  // instead of an escape sequence.
  json v = json::parse(R"({"a": {}, "b": [], "c": [{"d": "\u00e9"}], "e": false})");
  EXPECT_EQ(TConfig::FormatJSON(v),
            "{\n  \"a\" : {},\n  \"b\" : [],\n  \"c\" : [\n    {\n      \"d\" : \"\xC3\xA9\"\n    }\n  ],\n"
            "  \"e\" : false\n}");
}

TEST_F(ConfigTest, DeeplyNestedFileIsRefused) {
  // The brackets balance, but code that recursed once per level could exhaust the stack at a depth
  // of 100000. The load has to end in an exception the caller can catch.
  Write(std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_THROW(MutableConfig().LoadConfig(), EVantError);
}

// Runs the program layout inside a temporary folder, so "globalsettings" is never
// written beside the real test binary.
class SettingsLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("ProgramFiles");
    SetProgramFolderForTesting(dir_.Path());
  }
  void TearDown() override {
    ::unsetenv("ProgramFiles");
    // The temporary folder goes away with the fixture, so the program folder must stop pointing at
    // it before later tests run.
    SetProgramFolderForTesting(ProgramFolder());
  }
  test::TempDir dir_;
};

TEST_F(SettingsLocationTest, LocationIsWrittenAndReadBack) {
  TConfig config;
  EXPECT_EQ(config.GetSettingsLocation(), 0);
  EXPECT_FALSE(config.CanChangeSettingsLocation());  // no "globalsettings" yet

  // Storing the location creates "globalsettings", and that file is what turns
  // CanChangeSettingsLocation from false to true.
  config.SetSettingsLocation(1);
  EXPECT_EQ(config.GetSettingsLocation(), 1);
  EXPECT_TRUE(config.IsPortable());
  EXPECT_TRUE(config.CanChangeSettingsLocation());

  ::setenv("ProgramFiles", dir_.Path().c_str(), 1);
  // The variable names the program folder itself, which counts as installed there. That alone
  // blocks the change, even though "globalsettings" now exists.
  EXPECT_TRUE(IsInstalledInProgramFiles());
  EXPECT_FALSE(config.CanChangeSettingsLocation());

  // The setter still works while CanChangeSettingsLocation is false, so honouring that answer is
  // left to the caller.
  config.SetSettingsLocation(0);
  EXPECT_FALSE(config.IsPortable());
}

// The settings dialog's switches reach the per-user desktop files (the test folders
// of XDG_DATA_HOME and XDG_CONFIG_HOME) and read back what they wrote.
TEST(ShellStateTest, SwitchesRoundTripThroughTheDesktopFiles) {
  // Both switches have to be off at the start, and the test turns them off again at the end, so it
  // can be repeated on the same folders.
  EXPECT_FALSE(Config.IsContextMenuRegistered());
  EXPECT_FALSE(Config.IsFileAssociated());
  MutableConfig().SetContextMenuElevated(true);
  MutableConfig().SetFileAssociationElevated(true);
  EXPECT_TRUE(Config.IsContextMenuRegistered());
  EXPECT_TRUE(Config.IsFileAssociated());
  MutableConfig().SetContextMenuElevated(false);
  MutableConfig().SetFileAssociationElevated(false);
  EXPECT_FALSE(Config.IsContextMenuRegistered());
  EXPECT_FALSE(Config.IsFileAssociated());
}

}  // namespace
}  // namespace vant
