/*
 * Checks TSettingsStore, through which the desktop program changes its settings, in two ways. The
 * source tests search the program's own text for code that goes round the store, and the fixture
 * tests compare settings and saved files. The store and MutableConfig() work on the same settings:
 * a Set changes them in memory, Save writes them to the file and Load reads them back. Tests that
 * compare files therefore depend on the order of folder switch, reset, change and save.
 */
#include "gui/core/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/items/list/Columns.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/JSConsoleLogic.h"
#include "gui/core/MainController.h"
#include "support/TempDir.h"

namespace vant {
namespace {

namespace fs = std::filesystem;

// Gives each test a store over the process's settings, plus helpers to start over in another
// folder and to read the file back. The base fixture supplies home_, under which the data folders
// are made.
class SettingsStoreTest : public test::MainWindowTest {
 protected:
  // Points the data folder at a fresh sub-folder and starts from a fresh process's
  // settings, so each run writes its own file.
  void FreshDataFolder(const std::string& name) {
    ::setenv("XDG_DATA_HOME", (home_ / name).c_str(), 1);
    // Comes after the setenv, so that the next path lookup works from the new value, and before
    // anything is saved.
    ForgetDataFolder();
    ResetConfig();
    // Fixed values give the runs that are compared the same starting point. "en" also makes the
    // cases that choose "de" a real change.
    MutableConfig().Language = "en";
    MutableConfig().CheckForUpdates = false;
  }
  // Reads in binary mode, so comparisons see the exact bytes. A file that cannot be opened gives
  // an empty string rather than an error, which means two missing files would compare equal; the
  // comparison with the untouched file in the actions test catches that.
  static std::string SavedFile() {
    std::ifstream in(GetAppPath(apConfigJson), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Made once per test, before the first FreshDataFolder call. It is used again after later
  // resets, so ResetConfig has to reset the settings object in place and not put another one in
  // its stead.
  TSettingsStore store_{MutableConfig()};
};

// "file:line: text" of every line of the desktop program's sources, but the store's
// own, that `matches`.
std::vector<std::string> GuiLinesOutsideTheStore(const std::function<bool(const std::string&)>& matches) {
  // The path is compiled in, so the source tree must still be there when the tests run.
  const fs::path gui = fs::path(VANT_SOURCE_DIR) / "src" / "gui";
  const fs::path store = gui / "core" / "SettingsStore.cpp";
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(gui)) {
    // Both paths are built from `gui`, so a plain comparison recognises the store. Just that one
    // .cpp is skipped: its header and a file of the same name in another folder are searched like
    // the rest.
    if (!entry.is_regular_file() || entry.path() == store) continue;
    std::ifstream in(entry.path());
    std::string line;
    // Counts from 1, as editors do, and goes on counting past lines that do not match.
    for (int number = 1; std::getline(in, line); ++number) {
      if (!matches(line)) continue;
      found.push_back(fs::relative(entry.path(), gui).string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

// Nothing in the desktop program but the store writes (or reads at start) the
// settings file; a dialog that did would save at moments the store does not know of.
TEST(SettingsStoreSource, OnlyTheStoreReadsAndSavesTheSettingsFile) {
  // A plain text search, so a call written in a comment counts as well. The opening bracket lets a
  // mention of the bare name pass, and "LoadConfig(" already covers "TryLoadConfig(" as a
  // substring.
  const std::vector<std::string> offenders = GuiLinesOutsideTheStore([](const std::string& line) {
    for (const char* call : {"SaveConfig(", "LoadConfig(", "TryLoadConfig("}) {
      if (line.find(call) != std::string::npos) return true;
    }
    return false;
  });
  // Prints the offending lines with file and number, so a failure points straight at the code to
  // change.
  EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

// These dialogs open with the options their command hands in and hand back what they
// close with; one that fetched or saved settings itself would do so at moments its
// command does not know of.
TEST(SettingsStoreSource, DialogsThatTakeTheirOptionsLeaveTheSettingsAlone) {
  const fs::path widgets = fs::path(VANT_SOURCE_DIR) / "src" / "gui" / "widgets";
  for (const char* file : {"dialogs/About.cpp", "dialogs/About.h", "dialogs/CustomizeCols.cpp",
                           "dialogs/CustomizeCols.h", "dialogs/CsvImport.cpp", "dialogs/UndoBatch.cpp",
                           "dialogs/UndoBatch.h", "editors/JSConsole.cpp", "editors/JSConsole.h"}) {
    std::ifstream in(widgets / file);
    // Stops the test when a listed file was moved or renamed; otherwise its text would be empty
    // and the search below would pass without having looked at anything.
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    // "Config." catches member access such as Config.Language and also an include of Config.h, so
    // these files may not even include the settings header.
    for (const char* reach : {"SettingsStore", "Config."}) {
      EXPECT_EQ(text.str().find(reach), std::string::npos) << file << " uses " << reach;
    }
  }
}

// The state the windows change as they are used (the window's own state, method lists
// and their folder, method defaults, window sizes, the tag palette's favourites, the
// grid's columns) is written through the store alone: the settings everyone else sees
// are read-only, and scripts/check-layers.sh keeps the writable ones (MutableConfig.h)
// out of the desktop program's other files.
static_assert(std::is_same_v<decltype(Config), const TConfig&>);
// The grid's columns are handed out as a writable reference instead of through a getter and a Set.
// The expression inside decltype is not evaluated, so no store is created here.
static_assert(std::is_same_v<decltype(SettingsStore().GridColumns(true)), TColumnList&>);

// Each user action as the program wrote it straight into the settings, and as it goes
// through the store now: the saved files must be the same, byte for byte.
TEST_F(SettingsStoreTest, StoredActionsWriteTheSameFileAsDirectWrites) {
  // One user action in two forms. Direct takes no argument and writes to MutableConfig(); Stored
  // does the same through the store it is given. Both start from equal settings, so a setter that
  // touches one setting too many or too few shows up as a difference between the files. A new
  // setter can be covered by adding a row.
  struct Action {
    const char* Name;
    std::function<void()> Direct;
    std::function<void(TSettingsStore&)> Stored;
  };
  const std::vector<Action> actions = {
      {"add folder tree closed",
       [] {
         MutableConfig().AddDirSubfolders = false;
         MutableConfig().AddDirPath = "/photos/2024/";
         MutableConfig().AddDirMask = "*.jpg;*.png";
         MutableConfig().AddDirRegex = "^IMG";
         MutableConfig().AddDirNotMatching = true;
       },
       [](TSettingsStore& s) {
         // The options are filled by position: subfolders, path, mask, expression, not matching.
         // Mask and expression are both strings, so swapping them would still compile; the
         // comparison of the files is what notices it.
         s.SetAddDir({false, "/photos/2024/", "*.jpg;*.png", "^IMG", true});
       }},
      {"add folder tree closed without a folder keeps the last one",
       [] {
         MutableConfig().AddDirPath = "/kept/";
         MutableConfig().AddDirMask = "*.txt";
       },
       [](TSettingsStore& s) {
         // The first call stores the folder, the second passes an empty path. The path stays
         // "/kept/" while the mask of that same second call is stored, so an empty path skips the
         // path alone and not the whole call.
         s.SetAddDir({true, "/kept/", "", "", false});
         s.SetAddDir({true, "", "*.txt", "", false});
       }},
      {"add folder choice: the folders themselves",
       [] {
         // The setting is a word, "folders" or "files", while TAddFolderChoice has the bool
         // AddFiles. The store translates between them, false giving "folders".
         MutableConfig().AddFolderChoiceFiles = "folders";
         MutableConfig().AddFolderChoiceSubfolders = false;
         MutableConfig().AddFolderChoiceMask = "*.mp3";
         MutableConfig().AddFolderChoiceRegex = "a|b";
         MutableConfig().AddFolderChoiceNotMatching = true;
         MutableConfig().AddFolderChoiceAddRootFolders = false;
         MutableConfig().AddFolderChoiceAddSubfolders = true;
       },
       [](TSettingsStore& s) {
         TAddFolderChoice choice;
         choice.AddFiles = false;
         choice.IncludeSubfolders = false;
         choice.Mask = "*.mp3";
         choice.Regex = "a|b";
         choice.NotMatching = true;
         choice.AddRootFolders = false;
         choice.AddSubfolders = true;
         s.SetAddFolderChoice(choice);
       }},
      {"add folder choice: files",
       [] {
         MutableConfig().AddFolderChoiceFiles = "files";
         MutableConfig().AddFolderChoiceMask = "*.txt";
       },
       [](TSettingsStore& s) {
         // Starts from the stored choice, so the fields not changed here go back as they were.
         // SetAddFolderChoice takes the whole struct, and the file must differ in no more than the
         // two settings written directly.
         TAddFolderChoice choice = s.AddFolderChoice();
         choice.AddFiles = true;
         choice.Mask = "*.txt";
         s.SetAddFolderChoice(choice);
       }},
      {"CSV export settings",
       [] {
         MutableConfig().CsvSettingsEncoding = 2;
         MutableConfig().CsvSettingsSeparator = ",";
         MutableConfig().CsvSettingsHeader = false;
         MutableConfig().CsvSettingsQuote = "'";
         MutableConfig().CsvSettingsQuoteAll = true;
       },
       [](TSettingsStore& s) {
         s.SetCsvExport({2, ",", false, "'", true});
       }},
      {"CSV import format only",
       [] {
         MutableConfig().CsvImportSeparator = "\t";
         MutableConfig().CsvImportHeader = true;
         MutableConfig().CsvImportEncoding = 3;
       },
       [](TSettingsStore& s) {
         // The same struct as for a full import, but this setter takes just separator, header and
         // encoding from it. If "/ignored/", 7 or 8 were stored too, the file would differ from
         // the direct one.
         s.SetCsvImportFormat({"\t", true, 3, "/ignored/", 7, 8});
       }},
      {"CSV import closed",
       [] {
         MutableConfig().CsvImportSeparator = ";";
         MutableConfig().CsvImportHeader = true;
         MutableConfig().CsvImportEncoding = 1;
         MutableConfig().CsvImportBaseFolder = "/base/";
         MutableConfig().CsvImportColumnOriginal = 3;
         MutableConfig().CsvImportColumnNew = 5;
       },
       [](TSettingsStore& s) {
         s.SetCsvImport({";", true, 1, "/base/", 3, 5});
       }},
      {"script console closed",
       [] {
         MutableConfig().JsConsoleFilterIndex = 2;
         MutableConfig().JsConsoleFilterMatch = "holiday";
         MutableConfig().JsConsoleFilterMatchIndex = 1;  // "x" is no item number
       },
       [](TSettingsStore& s) {
         // The match index is text in TJSConsoleSettings and a number in the settings. Text that
         // is no number is stored as 1; the round-trip test below shows that "12" survives.
         s.SetJSConsole({2, "holiday", "x"});
       }},
      {"undo list closed", [] { MutableConfig().UndoListViewColumnsWidth = "120,80,60,200,200"; },
       [](TSettingsStore& s) { s.SetUndoColumnWidths("120,80,60,200,200"); }},
      {"settings dialog accepted",
       [] {
         MutableConfig().Language = "de";
         MutableConfig().ListGrid = true;
         MutableConfig().MethodQuickAdd = false;
         MutableConfig().DocumentDontAnalyze = true;
         MutableConfig().ListLimit = 500;
         MutableConfig().MenuPosition = "top";
         MutableConfig().SetMenuSizing("compact");
         // Accepting the dialog records "normal" or "compact" in MenuSizing2 as well. The next
         // case but one in this table's logic, with "supercompact", shows when it is left alone.
         MutableConfig().MenuSizing2 = "compact";
         MutableConfig().ColorMode = "dark";
         MutableConfig().WordSeparator = "_";
         MutableConfig().ReplaceChar = "-";
         MutableConfig().AddFilesAfterBatch = 100;
         MutableConfig().ImageDateField = TImageDateField::GpsDateTime;
         MutableConfig().GpsPopulationMin = 50;
         MutableConfig().ScriptEditorTabSize = 4;
         MutableConfig().ScriptEditorFontSize = 14;
       },
       [](TSettingsStore& s) {
         // SetProgram writes the whole struct, so it has to start from the current values. A
         // default-constructed one could overwrite settings this case does not list.
         TProgramSettings program = s.Program();
         program.Language = "de";
         program.ListGrid = true;
         program.MethodQuickAdd = false;
         program.DocumentDontAnalyze = true;
         program.ListLimit = 500;
         program.MenuPosition = "top";
         program.MenuSizing = "compact";
         program.ColorMode = "dark";
         program.WordSeparator = "_";
         program.ReplaceChar = "-";
         program.AddFilesAfterBatch = 100;
         // TProgramSettings holds the date field as a plain integer, so the enum needs a cast
         // here, while the settings take the enum itself.
         program.ImageDateField = static_cast<int32_t>(TImageDateField::GpsDateTime);
         program.GpsPopulationMin = 50;
         program.ScriptEditorTabSize = 4;
         program.ScriptEditorFontSize = 14;
         s.SetProgram(program);
       }},
      {"settings dialog accepted twice, the menu collapsed the second time",
       [] {
         // The first round leaves "compact" in MenuSizing2. The second sets "supercompact", which
         // the condition does not copy, so MenuSizing2 still says "compact" at the end and the
         // size before the collapse is kept.
         for (const std::string sizing : {"compact", "supercompact"}) {
           MutableConfig().SetMenuSizing(sizing);
           if (sizing == "normal" || sizing == "compact") MutableConfig().MenuSizing2 = sizing;
         }
       },
       [](TSettingsStore& s) {
         TProgramSettings program = s.Program();
         for (const std::string sizing : {"compact", "supercompact"}) {
           // The same struct is handed in twice with just the sizing changed, as when the dialog
           // is accepted two times in a row.
           program.MenuSizing = sizing;
           s.SetProgram(program);
         }
       }},
      {"getting-started help turned off", [] { MutableConfig().HelpGettingStarted = false; },
       [](TSettingsStore& s) { s.SetHelpGettingStarted(false); }},
      {"language chosen", [] { MutableConfig().Language = "de"; }, [](TSettingsStore& s) { s.SetLanguage("de"); }},
      {"main window closed in folder mode",
       [] {
         MutableConfig().LeftPanelWidth = 420;
         MutableConfig().FolderMode = true;
         MutableConfig().FolderPanelPath = "/home/user/Pictures";
       },
       [](TSettingsStore& s) {
         s.SetMainWindow({420, true, "/home/user/Pictures"});
       }},
      {"folder panel shows files", [] { MutableConfig().FolderPanelShowFiles = true; },
       [](TSettingsStore& s) { s.SetFolderPanelShowFiles(true); }},
      {"method list saved in a folder",
       [] {
         MutableConfig().MethodsFolder = "/home/user/Lists/";
         // The list is deliberately not in alphabetical order: a store that sorted it would write
         // a different file.
         MutableConfig().MethodsRecent.Items = {"/home/user/Lists/b.vant", "/home/user/Lists/a.vant"};
       },
       [](TSettingsStore& s) {
         s.SetMethodsFolder("/home/user/Lists/");
         s.SetRecentMethodLists({"/home/user/Lists/b.vant", "/home/user/Lists/a.vant"});
       }},
      {"method removed keeps its options",
       [] {
         MutableConfig().SetMethodDefaults("replace", {{"replace", "x"}, {"active", false}, {"description", "d"}});
       },
       [](TSettingsStore& s) {
         s.SetMethodDefaults("replace", {{"replace", "x"}, {"active", false}, {"description", "d"}});
       }},
      {"pair renaming switched off", [] { MutableConfig().PairRename = false; },
       [](TSettingsStore& s) { s.SetPairRename(false); }},
      {"never ask again after a run", [] { MutableConfig().AddFilesAfterBatch = 2; },
       [](TSettingsStore& s) { s.SetAddFilesAfterBatch(2); }},
      {"menu collapsed and widened",
       [] {
         MutableConfig().SetMenuSizing("compact");
         MutableConfig().SetMenuSizing("supercompact");
       },
       [](TSettingsStore& s) {
         // Setting the size alone goes without the extra write to MenuSizing2 that SetProgram
         // makes; the direct side has none either.
         s.SetMenuSizing("compact");
         s.SetMenuSizing("supercompact");
       }},
      {"patterns edited",
       [] {
         MutableConfig().Patterns.Items = {"<Name>_1", "<Name>_2"};
       },
       [](TSettingsStore& s) {
         s.SetPatterns({"<Name>_1", "<Name>_2"});
       }},
      {"tag added to the favourites on another page",
       [] {
         MutableConfig().FavTags.Items = {"<Name>", "<Ext>"};
         MutableConfig().InsertTagPageIndex = 4;
       },
       [](TSettingsStore& s) {
         // A copy of the stored list in which just Items is replaced, so whatever else the list
         // object carries goes back unchanged.
         TConfigStringList favourites = s.FavouriteTags();
         favourites.Items = {"<Name>", "<Ext>"};
         s.SetFavouriteTags(favourites);
         s.SetTagPageIndex(4);
       }},
      {"window moved",
       [] {
         // A reference into the settings, so the assignments below change them at once. The
         // store's side edits a copy and needs SetWindowSize to put it back.
         TWindowSize& size = MutableConfig().GetWindowSize("frmPattern");
         size.Width = 640;
         size.Left = 12;
         size.Maximized = true;
       },
       [](TSettingsStore& s) {
         // Asking for a size is more than a read. For a window not met before it also adds that
         // window's entry, which the "window opened for the first time" case relies on: it calls
         // nothing else and still has to change the file.
         TWindowSize size = s.WindowSize("frmPattern");
         size.Width = 640;
         size.Left = 12;
         size.Maximized = true;
         s.SetWindowSize("frmPattern", size);
       }},
      {"window opened for the first time", [] { MutableConfig().GetWindowSize("UndoBatchForm"); },
       [](TSettingsStore& s) { s.WindowSize("UndoBatchForm"); }},
  };

  // The file of a fresh start with nothing changed. Without this yardstick an action that did
  // nothing on either side would pass, because its two files would be equal.
  FreshDataFolder("untouched");
  MutableConfig().SaveConfig();
  const std::string untouched = SavedFile();
  int run = 0;
  for (const Action& action : actions) {
    SCOPED_TRACE(action.Name);
    // Each side of each run gets a folder of its own, "direct0" and "stored0" for the first
    // action, so neither finds a file the other has left.
    FreshDataFolder("direct" + std::to_string(run));
    action.Direct();
    MutableConfig().SaveConfig();
    const std::string direct = SavedFile();

    FreshDataFolder("stored" + std::to_string(run));
    // The one store_ serves all runs. FreshDataFolder has just reset the settings behind it, so
    // nothing of the previous action may remain.
    action.Stored(store_);
    store_.Save();
    EXPECT_EQ(SavedFile(), direct);
    EXPECT_TRUE(direct != untouched) << "the action changes no setting";
    ++run;
  }
}

// What a dialog hands back comes out the same after a save and a fresh start.
TEST_F(SettingsStoreTest, TypedOptionsRoundTripThroughTheFile) {
  // The values are meant to differ from what a fresh start has, so that a setting lost on the way
  // would show up after the reset.
  const TAddDirOptions addDir{false, "/a/b/", "*.x", "y+", true};
  TAddFolderChoice choice;
  choice.AddFiles = false;
  choice.Mask = "m";
  choice.AddSubfolders = true;
  const TCsvExportSettings csvExport{1, "|", false, "", true};
  const TCsvImportSettings csvImport{",", true, 2, "/in/", 4, 9};
  const TJSConsoleSettings console{3, "^a", "12"};

  store_.SetAddDir(addDir);
  store_.SetAddFolderChoice(choice);
  store_.SetCsvExport(csvExport);
  store_.SetCsvImport(csvImport);
  store_.SetJSConsole(console);
  store_.SetUndoColumnWidths("1,2,3");
  store_.SetLanguage("fr");
  // Read after SetLanguage on purpose. The struct includes the language, and SetProgram writes it
  // back, so a copy taken earlier would undo "fr".
  TProgramSettings program = store_.Program();
  program.StartButtonLeft = true;
  program.ColorMode = "light";
  program.ImageDateField = 5;
  program.ScriptEditorFontSize = 20;
  store_.SetProgram(program);
  store_.Save();

  // Clears the settings in memory, so what the getters return below can come from the file alone.
  // Without it the test would pass even if Save wrote nothing.
  ResetConfig();
  store_.Load();
  EXPECT_EQ(store_.AddDir(), addDir);
  // Compared field by field, unlike the other options, which are compared as a whole. Just the
  // three fields changed above are checked.
  const TAddFolderChoice loaded = store_.AddFolderChoice();
  EXPECT_FALSE(loaded.AddFiles);
  EXPECT_EQ(loaded.Mask, "m");
  EXPECT_TRUE(loaded.AddSubfolders);
  EXPECT_EQ(store_.CsvExport(), csvExport);
  EXPECT_EQ(store_.CsvImport(), csvImport);
  EXPECT_EQ(store_.JSConsole(), console);
  EXPECT_EQ(store_.UndoColumnWidths(), "1,2,3");
  EXPECT_EQ(store_.Language(), "fr");
  program.Language = "fr";
  EXPECT_EQ(store_.Program(), program);
}

// A file an earlier version left, loaded and saved with every window's state handed
// back as read, comes out byte for byte as it was.
TEST_F(SettingsStoreTest, AnOldFileSavedUnchangedStaysTheSame) {
  FreshDataFolder("old");
  MutableConfig().LeftPanelWidth = 300;
  MutableConfig().FolderMode = true;
  MutableConfig().FolderPanelPath = "/media/card";
  MutableConfig().FolderPanelShowFiles = true;
  MutableConfig().MethodsFolder = "/home/user/Lists/";
  // The second name has its extension in capitals, and the list must come back with the spelling
  // it had.
  MutableConfig().MethodsRecent.Items = {"/home/user/Lists/Photos.vant", "/home/user/Lists/scans.VANT"};
  MutableConfig().SetMethodDefaults("replace", {{"replace", " "}, {"with", "_"}});
  MutableConfig().PairRename = false;
  MutableConfig().AddFilesAfterBatch = 1;
  MutableConfig().SetMenuSizing("supercompact");
  MutableConfig().Patterns.Items = {"<Name>_<Inc Nr:1>"};
  MutableConfig().FavTags.Items = {"<Name>", "<Date Modified:yyyy>"};
  MutableConfig().InsertTagPageIndex = 0;
  MutableConfig().GetWindowSize("TVantMain") = {1200, 800, 10, 20, 2, true};
  // Positions of -1 have to come through as stored; a store that moved them to a visible place
  // would change the file.
  MutableConfig().GetWindowSize("frmCSVImport") = {900, 480, -1, -1, 1, false};
  MutableConfig().UndoListViewColumnsWidth = "1,2,3,4,5";
  MutableConfig().SaveConfig();
  // A member of a later version, which this one keeps as it found it.
  nlohmann::ordered_json file = nlohmann::ordered_json::parse(SavedFile());
  // The ordered_json type keeps members in file order. The plain json type sorts them by name, and
  // the bytes would then differ for a reason that has nothing to do with the store.
  file["later.version.setting"] = {{"kept", true}};
  // Written with the program's own formatter, so the added member is the sole change. Another
  // indentation would make the comparison at the end fail on layout.
  TConfig::WriteJSONFile(TConfig::FormatJSON(file));
  const std::string old = SavedFile();

  // From here on the settings come from the file alone. Each call below hands a getter's result
  // back to its setter, so any value that is tidied, reordered or defaulted on the way shows up as
  // a changed byte.
  ResetConfig();
  store_.Load();
  store_.SetMainWindow(store_.MainWindow());
  store_.SetFolderPanelShowFiles(store_.FolderPanelShowFiles());
  store_.SetMethodsFolder(store_.MethodsFolder());
  store_.SetRecentMethodLists(store_.RecentMethodLists());
  // The dereference relies on the "replace" defaults written above; they must be in the file for
  // this line to have something to read.
  store_.SetMethodDefaults("replace", *store_.MethodDefaults("replace"));
  store_.SetPairRename(store_.PairRename());
  // This setting and the menu sizing on the next line have setters of their own but are read here
  // as part of Program().
  store_.SetAddFilesAfterBatch(store_.Program().AddFilesAfterBatch);
  store_.SetMenuSizing(store_.Program().MenuSizing);
  store_.SetPatterns(store_.Patterns());
  store_.SetFavouriteTags(store_.FavouriteTags());
  store_.SetTagPageIndex(store_.TagPageIndex());
  for (const char* window : {"TVantMain", "frmCSVImport"}) store_.SetWindowSize(window, store_.WindowSize(window));
  store_.SetUndoColumnWidths(store_.UndoColumnWidths());
  store_.SetCsvImport(store_.CsvImport());
  // The sizing is "supercompact" at this point, the value that SetProgram does not copy to
  // MenuSizing2, so accepting the dialog unchanged leaves that setting as it was.
  store_.SetProgram(store_.Program());
  store_.Save();
  EXPECT_EQ(SavedFile(), old);
}

// "Default" in the settings dialog shows what a fresh start has.
TEST_F(SettingsStoreTest, DefaultProgramSettingsAreAFreshStarts) {
  TProgramSettings program = store_.Program();
  // Flipped rather than set to a fixed value, so it differs from the default whichever that is.
  program.ListGrid = !program.ListGrid;
  program.ListLimit = 7;
  store_.SetProgram(program);
  // Puts the settings back to a fresh start, the state DefaultProgram is compared with.
  // DefaultProgram is static and is given no settings, so the two sides are reached by different
  // ways.
  ResetConfig();
  EXPECT_EQ(TSettingsStore::DefaultProgram(), TSettingsStore(MutableConfig()).Program());
}

// A Set changes the settings only; the file follows with the next Save, as when a
// dialog that saves on closing is accepted.
TEST_F(SettingsStoreTest, SettingsReachTheFileOnlyWithASave) {
  // Makes sure there is a file, so that `before` holds real content and not the empty string of a
  // missing one.
  store_.Save();
  const std::string before = SavedFile();
  store_.SetCsvExport({0, "#", true, "\"", false});
  EXPECT_EQ(SavedFile(), before);
  test::FakeUi ui;
  // This overload takes the user interface and returns whether the save worked; on success it must
  // show no message.
  EXPECT_TRUE(store_.Save(ui));
  // The spaces around the colon are part of the search text, so this check also depends on how the
  // settings file is laid out.
  EXPECT_NE(SavedFile().find(R"("csvsettings.separator" : "#")"), std::string::npos);
  EXPECT_TRUE(ui.Messages.empty());
}

// A save that cannot write shows its error instead of throwing out of a dialog.
TEST_F(SettingsStoreTest, FailedGuardedSaveIsShownNotThrown) {
  // A folder where the file belongs cannot be replaced, not even by root.
  const fs::path file = GetAppPath(apConfigJson);
  // Creates the folder under the settings file's own name and puts another folder inside it. Not
  // being empty, it cannot be cleared away by a plain delete either.
  fs::create_directories(file / "in-the-way");
  test::FakeUi ui;
  EXPECT_FALSE(store_.Save(ui));
  // One message exactly: the error is neither swallowed nor shown twice.
  EXPECT_EQ(ui.Messages.size(), 1u);
}

}  // namespace
}  // namespace vant
