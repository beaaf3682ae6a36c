// The command-line builder's rules, and its command run through sh: first into a
// program that prints the arguments it receives, then into the real vantc.
#include "gui/core/CommandLineBuilder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/items/list/Columns.h"
#include "metadata/MetaKeys.h"
#include "platform/FileLauncher.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

// The awkward characters every path and mask below carries.
const std::string kOdd = " it's \"$HOME\"; *";

// Each part must be ended by a NUL; text after the last one is dropped. Empty parts are kept, so
// "a", NUL, NUL, "b", NUL gives "a", "", "b". NUL can separate arguments because no argument can
// contain one, while a newline could be part of a path.
std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  return parts;
}

TEST(CommandLineBuilder, ShellQuoteLeavesSafeWordsAndQuotesTheRest) {
  // An empty word needs quotes or the shell would drop it. A single quote cannot stand inside
  // single quotes, so "it's" closes the quotes, adds an escaped quote and opens them again.
  // Letters outside ASCII are quoted too.
  const std::pair<std::string, std::string> cases[] = {
      {"-msk", "-msk"},
      {"/home/u/Pics/a_b-1.2+x,y:z=w@v%", "/home/u/Pics/a_b-1.2+x,y:z=w@v%"},
      {"", "''"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"$HOME;*", "'$HOME;*'"},
      {"Fotos/Überblick", "'Fotos/Überblick'"},
      {"a\nb", "'a\nb'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ShellQuote(in), out) << in;
}

TEST(CommandLineBuilder, ArgumentsFollowTheChosenSourceAndMode) {
  TCommandLineOptions o;
  o.MethodListFile = "list.vant";
  o.Path = "/p";
  o.IncludeSubfolders = true;
  o.Mask = "*.jpg";
  o.RegexMask = "^a";
  o.Items = "one\r\n\r\ntwo\n";
  o.ItemsFile = "items.txt";
  o.Destination = "/d";
  o.LogFile = "run.log";
  o.OrderReverse = true;  // without a key: nothing

  using V = std::vector<std::string>;
  // All three sources are filled in, but only the chosen one is written, here the path with its
  // subfolder, mask and expression options. Renaming takes no destination, so "/d" is left out.
  EXPECT_EQ(BuildCommandArguments(o),
            (V{"-e", "list.vant", "-t", "files", "-p", "/p", "-s", "-msk", "*.jpg", "-r", "^a", "-m", "rename", "-l",
               "run.log"}));
  o.Source = TItemSource::List;
  o.Folders = true;
  o.Mode = TBatchMode::Move;
  o.OrderKey = "modifieddate";
  // The path options vanish although their fields are still set. The item text loses its carriage
  // return and blank line and is joined with ";". The reverse flag appears now that there is a key
  // to reverse.
  EXPECT_EQ(BuildCommandArguments(o), (V{"-e", "list.vant", "-t", "folders", "-f", "one;two", "-o", "modifieddate",
                                         "-od", "-m", "move", "-d", "/d", "-l", "run.log"}));
  o.Source = TItemSource::File;
  o.Mode = TBatchMode::Copy;
  o.OrderReverse = false;
  o.MethodListFile.clear();
  o.LogFile.clear();
  EXPECT_EQ(BuildCommandArguments(o),
            (V{"-t", "folders", "-i", "items.txt", "-o", "modifieddate", "-m", "copy", "-d", "/d"}));
}

TEST(CommandLineBuilder, PathsThatVantcWouldMisreadAreWrittenSoItReadsThem) {
  TCommandLineOptions o;
  o.MethodListFile = "-list.vant";
  o.Path = "-photos";
  const std::vector<std::string> args = BuildCommandArguments(o);
  EXPECT_EQ(args[1], "./-list.vant");
  EXPECT_EQ(args[5], "./-photos");

  o.Source = TItemSource::List;
  o.Items = "a;b.txt\n\"quoted\".txt\n-dash.txt\nplain.txt";
  // A name holding ";" is quoted because ";" separates the items, and quotes inside a name are
  // doubled within an outer pair. A leading dash gets "./", which names the same file, and a plain
  // name stays as it is.
  EXPECT_EQ(BuildCommandArguments(o)[5], "\"a;b.txt\";\"\"\"quoted\"\".txt\";./-dash.txt;plain.txt");
}

TEST(CommandLineBuilder, MasksAndExpressionsThatReadAsOptionsAreWrittenInAnotherForm) {
  // A mask hides the dash in a character class and an expression escapes it, so both still match
  // the same text. Case is ignored when looking for options, and a double dash counts too. Only
  // the whole text is compared: "-v;*.jpg" is no option and stays as typed.
  const struct {
    std::string mask, regex, maskArg, regexArg;
  } cases[] = {
      {"-x*", "-x\\d", "-x*", "-x\\d"},  // not an option: as typed
      {"-v", "-v", "[-]v", "\\-v"},
      {"--Path", "-MSK", "[-]-Path", "\\-MSK"},
      {"-v;*.jpg", "-v|-s", "-v;*.jpg", "-v|-s"},
  };
  for (const auto& c : cases) {
    TCommandLineOptions o;
    o.Path = "/p";
    o.Mask = c.mask;
    o.RegexMask = c.regex;
    // Without a method list the arguments are -t, files, -p, /p, -msk, mask, -r, expression, which
    // puts the mask at 5 and the expression at 7.
    const std::vector<std::string> args = BuildCommandArguments(o);
    EXPECT_EQ(args[5], c.maskArg) << c.mask;
    EXPECT_EQ(args[7], c.regexArg) << c.regex;
  }
}

TEST(CommandLineBuilder, OrderKeysAreVantcsColumnKeysThenMetadataKeys) {
  ResetMetaKeyRegistry();
  RegisterKey("exif datetimeoriginal", "EXIF DateTimeOriginal", {TMetaFileType::mftImage});
  RegisterKey("artist", "Artist", {TMetaFileType::mftAudio});
  const std::vector<std::string> keys = ItemOrderKeys();
  ResetMetaKeyRegistry();
  // "artist" was registered second but comes first, so the metadata keys are not listed in the
  // order of registration.
  EXPECT_EQ(keys, (std::vector<std::string>{"filename", "path", "extension", "createddate", "modifieddate", "size",
                                            "artist", "exif datetimeoriginal"}));
}

class CommandLineThroughShell : public ::testing::Test {
 protected:
  TCommandLineOptions OddSetup() const {
    TCommandLineOptions o;
    o.MethodListFile = dir_ / ("list" + kOdd + ".vant");
    o.Path = dir_ / ("work" + kOdd + "/");
    o.Mask = "*.txt;*" + kOdd + "*";
    o.RegexMask = "[a-z]+'s \\$";
    o.OrderKey = "exif datetimeoriginal";
    o.LogFile = dir_ / ("log" + kOdd + ".log");
    return o;
  }
  test::TempDir dir_;
};

TEST_F(CommandLineThroughShell, EveryArgumentReachesTheProgramUnchanged) {
  // A stand-in vantc in an awkward folder that prints what it receives.
  const std::string program = dir_ / ("bin" + kOdd + "/vantc");
  // The quoted "$@" hands over each argument whole, and the NUL printed after each lets SplitNul
  // recover it even when it holds spaces, quotes or newlines.
  test::WriteExecutable(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");

  TCommandLineOptions o = OddSetup();
  for (TItemSource source : {TItemSource::Path, TItemSource::List, TItemSource::File}) {
    o.Source = source;
    // Both names contain ";", so they need the item list's own quoting underneath the shell's. The
    // shell must remove its layer and leave the other one alone.
    o.Items = dir_ / ("a" + kOdd + ".txt") + "\n" + dir_ / "b;c.txt";
    o.ItemsFile = dir_ / ("items" + kOdd);
    o.Mode = TBatchMode::Copy;
    o.Destination = dir_ / ("out" + kOdd);
    const std::string command = BuildCommandLine(program, o);
    const std::string output = TFileLauncher::RunCommand("/bin/sh", {"-c", command});
    // "$@" does not include the program's own name, so the output compares directly with the
    // argument list.
    EXPECT_EQ(SplitNul(output), BuildCommandArguments(o)) << command;
  }
}

TEST_F(CommandLineThroughShell, TheRealVantcRenamesWhatTheCommandDescribes) {
  const std::string work = dir_ / ("work" + kOdd + "/");
  for (const char* name : {"a b.txt", "c;d.txt", "e'f$g.txt", "h*i.txt", "keep.jpg"}) {
    test::WriteFile(work + name, name);
  }
  TCommandLineOptions o = OddSetup();
  o.Mask = "*.txt";
  // The expression from OddSetup would leave no file to rename: it wants a dollar sign right after
  // "'s ", where this folder's path has a double quote.
  o.RegexMask.clear();
  o.OrderKey = "filename";
  test::WriteFile(o.MethodListFile, test::NewNameMethodList("new <Name>"));
  // The run gets a data folder of its own inside the test's folder, so it does not depend on the
  // user's settings. Writing a file into it is what creates it.
  const std::string data = dir_ / "data/";
  test::WriteFile(data + ".keep", "");

  const std::string command = BuildCommandLine(test::VantcPath(), o);
  const std::string script = dir_ / "run.sh";
  SaveShellScript(script, command);
  EXPECT_EQ(test::ReadFile(script), "#!/bin/sh\n" + command + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(script.c_str(), &st), 0);
  // The script is started directly below, not through sh, so its owner must be allowed to execute
  // it.
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  TProcessResult result;
  TProcessTimeout run;
  const std::string ownData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  run.RunWithTimeout(script, {}, std::chrono::milliseconds(0), result);
  ::setenv("XDG_DATA_HOME", ownData.c_str(), 1);
  EXPECT_EQ(result.ExitStatus, 0) << command << "\n" << result.Output << result.ErrorOutput;
  // "*" cannot come out of a tag: vantc replaces it in the new name.
  EXPECT_EQ(test::VisibleNames(work), (std::vector<std::string>{"keep.jpg", "new a b.txt", "new c;d.txt",
                                                                "new e'f$g.txt", "new h-i.txt"}));
  EXPECT_TRUE(test::Exists(o.LogFile));
}

TEST_F(CommandLineThroughShell, MasksAndExpressionsBeginningWithADashReachTheRealVantc) {
  const std::string data = dir_ / "data/";
  test::WriteFile(data + ".keep", "");
  const std::string list = dir_ / "list.vant";
  test::WriteFile(list, test::NewNameMethodList("new <Name>"));
  const struct {
    std::string mask, regex;
    std::vector<std::string> names;
  } cases[] = {
      {"-x*", "", {"-v", "-y.txt", "new -x1.txt"}},
      // Accepted (a name without a dot is matched as "-v.", so this mask matches none).
      {"-v", "", {"-v", "-x1.txt", "-y.txt"}},
      {"*", "-y\\.", {"-v", "-x1.txt", "new -y.txt"}},
      // The expression is matched against the whole path: "$" keeps it off the random
      // name of the test's own folder ("/tmp/vant-test-v...").
      {"*", "-v$", {"-x1.txt", "-y.txt", "new -v"}},
  };
  int round = 0;
  for (const auto& c : cases) {
    // Each round renames files, so it needs a fresh folder holding the three original names.
    const std::string work = dir_ / ("work" + std::to_string(++round) + "/");
    for (const char* name : {"-x1.txt", "-v", "-y.txt"}) test::WriteFile(work + name, name);
    TCommandLineOptions o;
    o.MethodListFile = list;
    o.Path = work;
    o.Mask = c.mask;
    o.RegexMask = c.regex;
    const std::string command = BuildCommandLine(test::VantcPath(), o);
    const std::string ownData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    TProcessResult result;
    TProcessTimeout run;
    run.RunWithTimeout("/bin/sh", {"-c", command}, std::chrono::milliseconds(0), result);
    ::setenv("XDG_DATA_HOME", ownData.c_str(), 1);
    // A mask that matches no file still has to end with status 0; a dash text taken for an option
    // would show up here or in the names below.
    EXPECT_EQ(result.ExitStatus, 0) << command << "\n" << result.Output << result.ErrorOutput;
    EXPECT_EQ(test::VisibleNames(work), c.names) << command;
  }
}

}  // namespace
}  // namespace vant
