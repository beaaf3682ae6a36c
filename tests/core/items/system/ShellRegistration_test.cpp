/*
 * Runs desktop registration in a throw-away home folder and compares the files it leaves behind,
 * so the user's own desktop settings stay untouched. The fixture points a set of places at that
 * folder, registering writes launchers, menu entries and default-application entries there, and
 * the tests read them back as text or through the two checks. Several tests snapshot the tree
 * before and after, since unregistering has to restore what was there. The quoting helpers are
 * tested on their own, and the last test runs the real MIME tools where they are installed.
 */
#include "core/items/system/ShellRegistration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

namespace fs = std::filesystem;

// Every regular file below `folder` with its content, keyed by the path below it.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // The map sorts by path, which is why the tests can compare against a list in alphabetical
  // order. Folders are not recorded, so an empty one left behind does not show here.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = test::ReadFile(entry.path().string());
    }
  }
  return files;
}

// A path that does not exist gives false: the failed stat ends the condition before the unfilled
// struct is read. The owner's bit alone is looked at.
bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty home folder
// and can change places_ freely.
class ShellRegistration : public ::testing::Test {
 protected:
  // Both homes end in a slash, and file names are appended to them directly, as in DataHome +
  // "mime/globs2".
  ShellRegistration() {
    places_.DataHome = home_ / "data/";
    places_.ConfigHome = home_ / "config/";
    // An install folder holding a blank and a quote, as the Exec rules must survive.
    places_.Program = "/opt/My \"Apps\"/Vantrel";
    places_.Helper = "/opt/My \"Apps\"/vantrel-add";
    places_.Icon = "/opt/My \"Apps\"/vantrel.svg";
    // With the caches refreshed, generated files such as mime/globs2 would appear in the data
    // folder and upset the exact file lists. The last test turns this on because it needs them.
    places_.RefreshCaches = false;
  }

  void RegisterAll(bool on) {
    SetFileAssociation(places_, on);
    SetContextMenuRegistration(places_, on);
  }

  test::TempDir home_;
  TDesktopPlaces places_;
};

TEST_F(ShellRegistration, RegisteringWritesExactlyOurFilesAndUnregisteringRemovesThemAll) {
  RegisterAll(true);
  const std::map<std::string, std::string> files = Snapshot(home_.Path());
  std::vector<std::string> names;
  for (const auto& [name, content] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "config/Thunar/uca.xml",
                       "config/mimeapps.list",
                       "data/applications/vantrel-file.desktop",
                       "data/kio/servicemenus/vantrel-add.desktop",
                       "data/mime/packages/vantrel.xml",
                       "data/nautilus/scripts/Add to Vantrel",
                       "data/nemo/actions/vantrel-add.nemo_action",
                   }));
  EXPECT_EQ(files.at("config/mimeapps.list"), "[Default Applications]\napplication/x-vantrel=vantrel-file.desktop;\n");
  // Exec: quoted, the quote escaped by the quoting rule, that backslash doubled by the
  // string rule.
  EXPECT_NE(files.at("data/applications/vantrel-file.desktop").find("\nExec=\"/opt/My \\\\\"Apps\\\\\"/Vantrel\" %F\n"),
            std::string::npos);
  // The task bar matches the program's windows to the launcher by their class.
  EXPECT_NE(files.at("data/applications/vantrel-file.desktop").find("\nStartupWMClass=Vantrel\n"),
            std::string::npos);
  // One quote in the path ends up as three characters in the file: two backslashes and the quote.
  EXPECT_NE(files.at("data/kio/servicemenus/vantrel-add.desktop")
                .find("\nExec=\"/opt/My \\\\\"Apps\\\\\"/vantrel-add\" %F\n"),
            std::string::npos);
  // A shell reads this script, so the path is a single-quoted word and its double quotes need no
  // escape. "$@" hands over each file as one argument, even with blanks in its name.
  EXPECT_NE(files.at("data/nautilus/scripts/Add to Vantrel").find("\nexec '/opt/My \"Apps\"/vantrel-add' \"$@\"\n"),
            std::string::npos);
  // Two layers again, in another order of rules: first a shell word in single quotes, then XML
  // text, which turns each double quote into &quot;. The %F stays outside the quotes so that it is
  // still expanded.
  EXPECT_NE(files.at("config/Thunar/uca.xml").find("<command>'/opt/My &quot;Apps&quot;/vantrel-add' %F</command>"),
            std::string::npos);
  EXPECT_NE(files.at("data/mime/packages/vantrel.xml").find("<glob pattern=\"*.vant\"/>"), std::string::npos);
  // Content alone is not enough for these two; Nautilus, for one, runs a script only if it is
  // executable.
  EXPECT_TRUE(IsExecutable(home_ / "data/kio/servicemenus/vantrel-add.desktop"));
  EXPECT_TRUE(IsExecutable(home_ / "data/nautilus/scripts/Add to Vantrel"));

  // Registering again changes nothing.
  RegisterAll(true);
  // Contents are compared too, so a second action in uca.xml or a repeated default would be
  // noticed.
  EXPECT_EQ(Snapshot(home_.Path()), files);

  RegisterAll(false);
  // The shared files uca.xml and mimeapps.list go as well, because they held nothing but our
  // entries.
  EXPECT_TRUE(Snapshot(home_.Path()).empty());
}

// Unregistering left the folders registering had created: kio/servicemenus, nemo/actions...
TEST_F(ShellRegistration, UnregisteringRemovesTheFoldersItLeftEmpty) {
  // A foreign action keeps nemo/actions from being empty, so that folder and its parent must stay
  // while the other created folders go.
  test::WriteFile(home_ / "data/nemo/actions/mine.nemo_action", "[Nemo Action]\n");
  RegisterAll(true);
  RegisterAll(false);
  EXPECT_EQ(test::VisibleNames(home_ / "data"), std::vector<std::string>{"nemo"});
  EXPECT_EQ(test::VisibleNames(home_ / "data/nemo/actions"), std::vector<std::string>{"mine.nemo_action"});
  EXPECT_TRUE(test::VisibleNames(home_ / "config").empty());
}

TEST_F(ShellRegistration, OnlyOurLineAndOurActionAreTouchedInSharedFiles) {
  const std::string uca =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<icon>utilities-terminal</icon>\n"
      "\t<name>Open Terminal Here</name>\n\t<unique-id>1434557323533476-1</unique-id>\n"
      "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
      "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n</actions>\n";
  const std::string mimeapps =
      "[Added Associations]\ntext/plain=org.gnome.gedit.desktop;\n\n"
      "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n";
  test::WriteFile(home_ / "config/Thunar/uca.xml", uca);
  test::WriteFile(home_ / "config/mimeapps.list", mimeapps);
  const auto before = Snapshot(home_.Path());

  RegisterAll(true);
  const std::string registered = test::ReadFile(home_ / "config/Thunar/uca.xml");
  EXPECT_NE(registered.find("<name>Open Terminal Here</name>"), std::string::npos);
  EXPECT_NE(registered.find("<name>Add to Vantrel</name>"), std::string::npos);
  // Our entry goes directly below its section heading; the other section and the existing default
  // keep their text and order.
  EXPECT_EQ(test::ReadFile(home_ / "config/mimeapps.list"),
            "[Added Associations]\ntext/plain=org.gnome.gedit.desktop;\n\n"
            "[Default Applications]\napplication/x-vantrel=vantrel-file.desktop;\nimage/png=org.gnome.eog.desktop;\n");

  RegisterAll(false);
  // Byte for byte, blank lines and tabs included: removal must not reformat a file that others
  // write too.
  EXPECT_EQ(Snapshot(home_.Path()), before);
}

TEST_F(ShellRegistration, AFileOfOurNameThatWeDidNotWriteIsLeftAlone) {
  const std::string path = home_ / "data/nemo/actions/vantrel-add.nemo_action";
  test::WriteFile(path, "[Nemo Action]\nName=Mine\n");
  // Registering refuses to overwrite the file and throws, whereas unregistering passes over it
  // without an error.
  EXPECT_THROW(SetContextMenuRegistration(places_, true), EVantError);
  SetContextMenuRegistration(places_, false);
  EXPECT_EQ(test::ReadFile(path), "[Nemo Action]\nName=Mine\n");
  EXPECT_FALSE(IsContextMenuRegistered(places_));
}

TEST_F(ShellRegistration, ADefaultTheUserChoseSurvivesOurRemoval) {
  test::WriteFile(home_ / "config/mimeapps.list",
                  "[Default Applications]\napplication/x-vantrel=editor.desktop;vantrel-file.desktop;\n");
  // Of the two names in the value only ours is dropped. The key stays, since editor.desktop is
  // still listed.
  SetFileAssociation(places_, false);
  EXPECT_EQ(test::ReadFile(home_ / "config/mimeapps.list"),
            "[Default Applications]\napplication/x-vantrel=editor.desktop;\n");
}

TEST_F(ShellRegistration, TheChecksAgreeWithWhatWasWrittenForThisProgramOnly) {
  EXPECT_FALSE(IsFileAssociated(places_));
  EXPECT_FALSE(IsContextMenuRegistered(places_));
  RegisterAll(true);
  EXPECT_TRUE(IsFileAssociated(places_));
  EXPECT_TRUE(IsContextMenuRegistered(places_));

  // The same program started from another folder (paths compare exactly).
  TDesktopPlaces moved = places_;
  // Differs from the registered path in letter case alone, "My" against "my" and "Apps" against
  // "apps".
  moved.Program = "/opt/my \"apps\"/Vantrel";
  moved.Helper = "/opt/my \"apps\"/vantrel-add";
  EXPECT_FALSE(IsFileAssociated(moved));
  EXPECT_FALSE(IsContextMenuRegistered(moved));

  // Another application made the default.
  test::WriteFile(home_ / "config/mimeapps.list", "[Default Applications]\napplication/x-vantrel=editor.desktop;\n");
  // Our launcher is still on disk at this point, so its presence does not make the association
  // count; the default must name it.
  EXPECT_FALSE(IsFileAssociated(places_));

  RegisterAll(false);
  EXPECT_FALSE(IsFileAssociated(places_));
  EXPECT_FALSE(IsContextMenuRegistered(places_));
}

TEST(DesktopExecArgument, QuotesAndEscapesByTheDesktopEntryRules) {
  // A backslash shows both rules at work: quoting makes it two, the string rule doubles these to
  // four. A dollar sign gets one backslash, then two. A percent sign is doubled without needing
  // quotes, and an apostrophe needs quotes but no escape.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/Vantrel", "/usr/bin/Vantrel"},
      {"/opt/My Apps/Vantrel", "\"/opt/My Apps/Vantrel\""},
      {"/opt/a\"b/V", "\"/opt/a\\\\\"b/V\""},
      {"/opt/a\\b/V", "\"/opt/a\\\\\\\\b/V\""},
      {"/opt/$HOME/V", "\"/opt/\\\\$HOME/V\""},
      {"/opt/100%/V", "/opt/100%%/V"},
      {"/opt/it's/V", "\"/opt/it's/V\""},
  };
  for (const auto& [argument, expected] : cases) EXPECT_EQ(DesktopExecArgument(argument), expected) << argument;
}

// GLib looks the program up before it expands "%%": an install path holding "%"
// made the launcher invalid there, and the desktop dropped it.
TEST(DesktopExecProgram, APathHoldingPercentIsStartedThroughEnv) {
  // With env in front, the look-up finds env and the path becomes a mere argument, where "%%" is
  // expanded. Quotes enclose the path alone, never env.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/Vantrel", "/usr/bin/Vantrel"},
      {"/opt/My Apps/Vantrel", "\"/opt/My Apps/Vantrel\""},
      {"/opt/100%/Vantrel", "env /opt/100%%/Vantrel"},
      {"/opt/My 100%/Vantrel", "env \"/opt/My 100%%/Vantrel\""},
  };
  for (const auto& [program, expected] : cases) EXPECT_EQ(DesktopExecProgram(program), expected) << program;
}

TEST(ShellWord, SingleQuotesAndSplicesQuotes) {
  EXPECT_EQ(ShellWord("/opt/a b/x"), "'/opt/a b/x'");
  // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote is added,
  // and the word is opened again.
  EXPECT_EQ(ShellWord("/opt/it's/x"), "'/opt/it'\\''s/x'");
}

// Unregistering deleted the "packages" folder before update-mime-database ran, which
// then failed: the user's database went on giving ".vant" files our type.
TEST_F(ShellRegistration, RemovingTheAssociationLeavesNoStaleFileType) {
  if (std::system("command -v update-mime-database >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
  }
  places_.RefreshCaches = true;
  const std::string globs = places_.DataHome + "mime/globs2";
  // A globs2 entry starts with a weight before the type and pattern, so the test searches for this
  // part instead of comparing whole lines.
  const std::string line = std::string(kVantMimeType) + ":*.vant";
  // What the desktop answers, where GLib's tool is there to ask ("" without it).
  const bool hasGio = std::system("command -v gio >/dev/null 2>&1") == 0;
  test::WriteFile(home_ / "list.vant", "{}");
  // XDG_DATA_HOME is set for this one command, which makes gio read the test's MIME data in place
  // of the user's. Error output is merged into the answer and so shows up in a failure message.
  const auto desktopType = [&] {
    std::string answer;
    if (!hasGio) return answer;
    const std::string command = "XDG_DATA_HOME='" + places_.DataHome + "' gio info -a standard::content-type '" +
                                (home_ / "list.vant") + "' 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      // fread does not terminate the buffer, hence the append with a length; a count of 0 ends the
      // loop.
      char buffer[256];
      while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) answer.append(buffer, n);
      ::pclose(pipe);
    }
    return answer;
  };

  SetFileAssociation(places_, true);
  // Must hold before the removal is tested: had the type never been entered, the checks below
  // would pass without proving anything.
  ASSERT_NE(test::ReadFile(globs).find(line), std::string::npos);
  if (hasGio) {
    ASSERT_NE(desktopType().find(std::string(kVantMimeType)), std::string::npos);
  }
  EXPECT_NO_THROW(SetFileAssociation(places_, false));
  // Looks for the type by itself, so an entry with any other pattern would fail as well.
  EXPECT_EQ(test::ReadFile(globs).find(std::string(kVantMimeType)), std::string::npos);
  EXPECT_FALSE(test::Exists(places_.DataHome + "mime/packages/vantrel.xml"));
  EXPECT_FALSE(IsFileAssociated(places_));
  // Without gio the answer is empty and this holds trivially; the globs2 check above then carries
  // the test.
  EXPECT_EQ(desktopType().find(std::string(kVantMimeType)), std::string::npos) << desktopType();
}

}  // namespace
}  // namespace vant
