// End-to-end tests of vantc: the real binary on fresh temporary folders, the data
// folder redirected into them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console/VantConsole.h"
#include "console/VantcLists.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;
using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

using test::VisibleNames;

using test::MethodList;
using test::NewName;
using test::Replace;
using test::SplitLines;

class VantcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = dir_ / "work/";
    data_ = dir_ / "data/";
    WriteFile(work_ + ".keep", "");
    WriteFile(data_ + ".keep", "");
  }

  test::TVantcResult Run(const Args& args, bool closedStdout = false) {
    return test::RunVantc(args, work_, data_, closedStdout);
  }
  std::string UndoFolder() const { return data_ + "Brisquel/Vantrel 4/Data/UndoLists/"; }
  // The result lines of a run's output, in order.
  static Lines Results(const std::string& out) {
    Lines results;
    for (auto& line : SplitLines(out)) {
      if (line.rfind("Result: ", 0) == 0) results.push_back(line);
    }
    return results;
  }
  std::string Result(const std::string& status, const std::string& from, const std::string& to) const {
    return "Result: " + status + ", \"" + work_ + from + "\" -> \"" + work_ + to + "\"";
  }

  // d/a0.txt ... d/a4999.txt, whose result lines are far more than a pipe holds, and a
  // method list that renames each to b....
  static constexpr int kManyFiles = 5000;
  void WriteManyFiles() {
    WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
    for (int i = 0; i < kManyFiles; ++i) WriteFile(work_ + "d/a" + std::to_string(i) + ".txt", "");
  }
  // Reads the child's output up to its first result line (its report has begun, and cannot
  // end before the test has read most of it) and keeps it for Finish.
  static void ReadToFirstResult(test::TVantcChild& child) {
    std::string seen;
    while (seen.find("Result: ") == std::string::npos) {
      const std::string chunk = child.ReadSome();
      ASSERT_FALSE(chunk.empty()) << seen;
      seen += chunk;
    }
    child.KeepOutput(seen);
  }

  test::TempDir dir_;
  std::string work_;
  std::string data_;
};

TEST_F(VantcTest, ShowsHelpAndOrderHelp) {
  const Lines help = TVantConsole::HelpLines();
  const Lines order = TVantConsole::OrderHelpLines();
  ASSERT_EQ(help.size(), 31u);
  EXPECT_EQ(help[0], "Vantrel 4.04");
  EXPECT_EQ(help[2], "Syntax: vantc [options]");
  EXPECT_EQ(order, (Lines{"Vantrel 4.04", "Sorting columns.", "", "filename", "path", "extension", "createddate",
                          "modifieddate", "size", "Or use any metadata field"}));
  const struct {
    Args args;
    const Lines* expected;
  } cases[] = {
      {{}, &help},
      {{"x"}, &help},
      {{"-h"}, &help},
      {{"-H", "order"}, &order},
      {{"--help", "order"}, &order},
      {{"-h", "ORDER"}, &help},
      {{"help", "order"}, &order},
      {{"help"}, &help},
      {{"-e", "list.vant", "-p", ".", "--help"}, &help},  // anywhere: nothing runs
      {{"-v", "-H"}, &help},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, Joined(*c.expected)) << (c.args.empty() ? "" : c.args[0]);
  }
  EXPECT_TRUE(VisibleNames(work_).empty());
}

TEST_F(VantcTest, RefusesInvalidInputInOrderWithExitCode2) {
  WriteFile(work_ + "list.vant", MethodList("[]"));
  WriteFile(work_ + "a.txt", "a");
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"-e"}, "Invalid batch method list file"},
      {{"-e", "-p", "/tmp"}, "Invalid batch method list file"},
      {{"-t", "-e", "-p"}, "Invalid batch method list file"},
      {{"-e", "x", "-t", "Dirs"}, "Invalid item type: dirs"},
      {{"-e", "x", "-t", ""}, "Invalid item type"},
      {{"-e", "x", "-t", "folders", "-p"}, "Invalid folder path"},
      {{"-e", "x", "-i", "-p", "/tmp"}, "Invalid items file"},
      {{"-e", "x", "-l"}, "Invalid log file"},
      {{"-e", "x", "-f", "-l", "log"}, "Invalid list of files"},
      {{"-e", "x", "-msk"}, "Invalid file mask"},
      {{"-e", "x", "-r", "--mode", "copy"}, "Invalid regular expression mask"},
      {{"-e", "x", "-m"}, "Invalid batch mode"},
      {{"-e", "x", "-m", "Delete"}, "Invalid batch mode: delete"},
      {{"-e", "x", "-m", "move", "-d"}, "Invalid destination folder"},
      {{"-e", "x", "-o", "-od"}, "Invalid order column"},
      // An argument that looks like an option but is none stops everything.
      {{"-e", "list.vant", "-p", ".", "--dry-run"}, "Invalid option: --dry-run"},
      {{"-e", "list.vant", "-X", "-p", "."}, "Invalid option: -X"},
      {{"-e", "list.vant", "-f", "a.txt", "-m", "move", "-d", "out", "-dest", "x"}, "Invalid option: -dest"},
      // Validation, in its order.
      {{"-v", "-p", "/nonexistent"}, "No method list file"},
      {{"-e", "missing.vant", "-i", "missing.txt"}, "Method list file not found: missing.vant"},
      {{"-e", work_, "-f", "a.txt"}, "Method list file not found: " + work_},
      {{"-e", "list.vant", "-i", "missing.txt", "-p", "nothere"}, "Items file not found: missing.txt"},
      {{"-e", "list.vant", "-p", "nothere", "-m", "copy"}, "Folder path not found: " + work_ + "nothere"},
      {{"-e", "list.vant", "-p", "a.txt"}, "Folder path not found: " + work_ + "a.txt"},
      {{"-e", "list.vant", "-m", "copy"}, "No items file, folder path, or files list supplied"},
      {{"-e", "list.vant", "-f", "a.txt", "-m", "copy"},
       "Destination folder needed when using the copy or move batch mode"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.Code, 2) << c.message;
    EXPECT_EQ(r.Out, c.message + "\n");
  }
  EXPECT_EQ(VisibleNames(work_), (Lines{"a.txt", "list.vant"}));
}

TEST_F(VantcTest, StrayWordsAreRefusedBeforeAnythingIsTouched) {
  WriteFile(work_ + "list.vant", MethodList("[" + NewName("new") + "]"));
  WriteFile(work_ + "a.txt", "a");
  WriteFile(work_ + "b.txt", "b");
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      // The second file of a list given without ";" was dropped in silence.
      {{"-e", "list.vant", "-f", "a.txt", "b.txt"}, "Invalid argument: b.txt"},
      // "test" does not ask for a test run: the batch ran for real.
      {{"-e", "list.vant", "-p", ".", "test"}, "Invalid argument: test"},
      {{"-e", "list.vant", "verify", "-p", "."}, "Invalid argument: verify"},
      {{"-e", "list.vant", "-p", ".", "-v", "-s", "Sub"}, "Invalid argument: Sub"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.Code, 2) << c.message;
    EXPECT_EQ(r.Out, c.message + "\n");
  }
  EXPECT_EQ(VisibleNames(work_), (Lines{"a.txt", "b.txt", "list.vant"}));
  EXPECT_FALSE(Exists(UndoFolder()));
}

TEST_F(VantcTest, OptionValuesMayBeginWithADash) {
  WriteFile(work_ + "list.vant", MethodList("[" + NewName("new <Name>") + "]"));
  const struct {
    Args args;
    Lines names;
  } cases[] = {
      // A mask ignores the case of A to Z.
      {{"-msk", "-x*"}, {"-y.txt", "list.vant", "new -Xb.txt", "new -xa.txt"}},
      // Taken as typed: the expression keeps its capital letter.
      {{"-r", "/-X"}, {"-xa.txt", "-y.txt", "list.vant", "new -Xb.txt"}},
      {{"-msk", "-y.*", "-r", "-y\\.txt$"}, {"-Xb.txt", "-xa.txt", "list.vant", "new -y.txt"}},
  };
  for (const auto& c : cases) {
    for (const std::string name : {"-xa.txt", "-Xb.txt", "-y.txt"}) WriteFile(work_ + name, name);
    Args args = {"-e", "list.vant", "-p", "."};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = Run(args);
    EXPECT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(VisibleNames(work_), c.names) << c.args[1];
    for (const std::string& name : VisibleNames(work_))
      if (name != "list.vant") ::unlink((work_ + name).c_str());
  }
}

TEST_F(VantcTest, CopyModeNeedsDestinationEvenWhenTheListNamesOne) {
  WriteFile(work_ + "list.vant", MethodList("[]", "copy", "/tmp/out"));
  WriteFile(work_ + "a.txt", "a");
  const auto r = Run({"-e", "list.vant", "-f", "a.txt", "-m", "copy", "-l", "log.txt"});
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Out, "Destination folder needed when using the copy or move batch mode\n");
  // The log file is opened before validation but receives nothing.
  ASSERT_TRUE(Exists(work_ + "log.txt"));
  EXPECT_EQ(ReadFile(work_ + "log.txt"), "");
}

TEST_F(VantcTest, TestRunPrintsHeaderResultsAndTotalsAndTouchesNothing) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "x") + ", " + NewName("zz", false) + "]"));
  WriteFile(work_ + "files/a1.txt", "1");
  WriteFile(work_ + "files/b2.txt", "2");
  const auto r = Run({"-v", "-e", "list.vant", "-p", "files"});
  ASSERT_EQ(r.Code, 0) << r.Out;
  const Lines out = SplitLines(r.Out);
  ASSERT_EQ(out.size(), 14u) << r.Out;
  // "Vantrel 4.04 - yyyy-mm-dd hh:nn:ss"
  const std::string title = "Vantrel 4.04 - ", shape = "0000-00-00 00:00:00";
  ASSERT_EQ(out[0].size(), title.size() + shape.size()) << out[0];
  EXPECT_EQ(out[0].substr(0, title.size()), title);
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = out[0][title.size() + i];
    EXPECT_TRUE(shape[i] == '0' ? c >= '0' && c <= '9' : c == shape[i]) << out[0];
  }
  const Lines expected = {
      "Running batch in test mode",
      "",
      "Items: 2 files",
      "Methods: 2 - replace, newname",
      "Batch mode: Rename",
      "",
      Result("OK", "files/a1.txt", "files/x1.txt"),
      Result("OK", "files/b2.txt", "files/b2.txt"),
      "",
      "Test batch ended",
      "OK: 2",
      "Failed: 0",
      "",
  };
  EXPECT_EQ(Lines(out.begin() + 1, out.end()), expected);
  EXPECT_EQ(VisibleNames(work_ + "files"), (Lines{"a1.txt", "b2.txt"}));
  EXPECT_TRUE(VisibleNames(UndoFolder()).empty());
}

TEST_F(VantcTest, RenamesOnDiskAndWritesAnUndoFile) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("^img_(\\\\d+)$", "photo-$1-<Inc Nr:1>", true) + "]"));
  for (const char* name : {"IMG_10.jpg", "IMG_20.jpg", "notes.txt"}) WriteFile(work_ + "p/" + name, name);
  const auto r = Run({"-e", "list.vant", "-p", "p", "-msk", "*.JPG"});
  ASSERT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(SplitLines(r.Out)[1], "Running batch");
  EXPECT_EQ(Results(r.Out), (Lines{Result("OK", "p/IMG_10.jpg", "p/photo-10-1.jpg"),
                                   Result("OK", "p/IMG_20.jpg", "p/photo-20-2.jpg")}));
  EXPECT_NE(r.Out.find("\nBatch ended\nOK: 2\nFailed: 0\n\n"), std::string::npos);
  EXPECT_EQ(VisibleNames(work_ + "p"), (Lines{"notes.txt", "photo-10-1.jpg", "photo-20-2.jpg"}));
  EXPECT_EQ(ReadFile(work_ + "p/photo-20-2.jpg"), "IMG_20.jpg");

  const Lines undo = VisibleNames(UndoFolder());
  ASSERT_EQ(undo.size(), 1u);
  const auto json = nlohmann::json::parse(ReadFile(UndoFolder() + undo[0]));
  EXPECT_NE(json.dump().find(work_ + "p/IMG_10.jpg"), std::string::npos);
  EXPECT_NE(json.dump().find(work_ + "p/photo-20-2.jpg"), std::string::npos);
}

TEST_F(VantcTest, FailedRenameInAReadOnlyFolderSaysWhy) {
  // Root renames in read-only folders too: the program runs as an ordinary user.
  if (!test::CanRunUnprivileged()) GTEST_SKIP() << "this system lets the tests run nothing as another user";
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "ro/a.txt", "A");
  ASSERT_TRUE(test::GiveToUnprivilegedUser(dir_.Path()));
  ASSERT_EQ(::chmod((work_ + "ro").c_str(), 0555), 0);
  test::TVantcStart start;
  start.Unprivileged = true;
  const auto r = test::RunVantc({"-e", "list.vant", "-f", "ro/a.txt"}, work_, data_, start);
  ::chmod((work_ + "ro").c_str(), 0755);
  const Lines results = Results(r.Out);
  ASSERT_EQ(results.size(), 1u) << r.Out;
  EXPECT_NE(results[0].find(": Permission denied, \"" + work_ + "ro/a.txt\" -> \"" + work_ + "ro/b.txt\""),
            std::string::npos)
      << results[0];
  EXPECT_EQ(VisibleNames(work_ + "ro"), (Lines{"a.txt"}));
}

TEST_F(VantcTest, MovesAndCopiesIntoTheDestination) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "src/a.txt", "A");
  auto r = Run({"-e", "list.vant", "-f", "src/a.txt", "-m", "copy", "-d", "copies"});
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_NE(r.Out.find("Batch mode: Copy\n"), std::string::npos);
  EXPECT_EQ(VisibleNames(work_ + "src"), (Lines{"a.txt"}));
  EXPECT_EQ(ReadFile(work_ + "copies/b.txt"), "A");

  r = Run({"-e", "list.vant", "-f", "src/a.txt", "-M", "Move", "-d", work_ + "moved/"});
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(Results(r.Out), (Lines{Result("OK", "src/a.txt", "moved/b.txt")}));
  EXPECT_TRUE(VisibleNames(work_ + "src").empty());
  EXPECT_EQ(ReadFile(work_ + "moved/b.txt"), "A");
}

TEST_F(VantcTest, WithoutModeOptionTheListsModeAndOutputFolderStand) {
  WriteFile(work_ + "list.vant", MethodList("[]", "move", "sub"));
  WriteFile(work_ + "x/a.txt", "A");
  const auto r = Run({"-e", "list.vant", "-i", "items.txt"});
  // The items file is named but missing: validation comes before the list is read.
  EXPECT_EQ(r.Code, 2);
  WriteFile(work_ + "items.txt", "x/a.txt\n");
  const auto r2 = Run({"-e", "list.vant", "-i", "items.txt"});
  EXPECT_EQ(r2.Code, 0) << r2.Out;
  EXPECT_NE(r2.Out.find("Batch mode: Move\n"), std::string::npos);
  EXPECT_EQ(ReadFile(work_ + "x/sub/a.txt"), "A");
}

TEST_F(VantcTest, SortsByColumnDescendingAndKeepsAddingOrderForUnsortableColumns) {
  WriteFile(work_ + "list.vant", MethodList("[" + NewName("<Inc Nr:1>") + "]"));
  WriteFile(work_ + "c.txt", "cc");
  WriteFile(work_ + "a.txt", "aaa");
  WriteFile(work_ + "b.txt", "b");
  const Args base = {"-v", "-e", "list.vant", "-f", "c.txt;a.txt;b.txt"};
  const struct {
    Args extra;
    Lines order;
  } cases[] = {
      {{}, {"a", "b", "c"}},
      {{"-od"}, {"c", "b", "a"}},
      {{"-o", "size"}, {"b", "c", "a"}},
      {{"-O", "size", "--OrderDesc"}, {"a", "c", "b"}},
      {{"-o", "newfilename"}, {"c", "a", "b"}},
      // No column is called "Size" with a capital: a metadata value, the same for all.
      {{"-o", "Size"}, {"c", "a", "b"}},
  };
  for (const auto& c : cases) {
    Args args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = Run(args);
    ASSERT_EQ(r.Code, 0) << r.Out;
    Lines expected;
    for (size_t i = 0; i < c.order.size(); ++i) {
      expected.push_back(Result("OK", c.order[i] + ".txt", std::to_string(i + 1) + ".txt"));
    }
    EXPECT_EQ(Results(r.Out), expected) << (c.extra.empty() ? "" : c.extra.back());
  }
}

TEST_F(VantcTest, AScannedFolderIsReadWheneverTheRunLooksBeyondNames) {
  WriteFile(work_ + "d/a.txt", "aaa");
  WriteFile(work_ + "d/b.txt", "bbbbb");
  WriteFile(work_ + "d/c.txt", "cc");
  const std::string pattern = "append_pattern\",\n  \"namecollision.pattern\": \"<FileSize>";
  const std::string ok = "OK", applied = "OK, collision rule applied";
  const struct {
    std::string list;
    Args extra;
    Lines results;  // status, source and new name, in threes
  } cases[] = {
      // Names only: nothing beyond the listing is read, and none of it is missed.
      {MethodList("[" + NewName("<Inc Nr:1>") + "]"), {}, {ok, "a", "1", ok, "b", "2", ok, "c", "3"}},
      {MethodList("[" + NewName("<FileSize>") + "]"), {}, {ok, "a", "3", ok, "b", "5", ok, "c", "2"}},
      {MethodList("[" + NewName("<Inc Nr:1>") + "]"), {"-o", "size"}, {ok, "c", "1", ok, "a", "2", ok, "b", "3"}},
      {MethodList("[" + NewName("n") + "]", "rename", "", pattern),
       {},
       {applied, "a", "n_3", applied, "b", "n_5", ok, "c", "n"}},
  };
  for (const auto& c : cases) {
    WriteFile(work_ + "list.vant", c.list);
    Args args = {"-v", "-e", "list.vant", "-p", "d"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = Run(args);
    ASSERT_EQ(r.Code, 0) << r.Out << r.Err;
    Lines expected;
    for (size_t i = 0; i + 2 < c.results.size(); i += 3)
      expected.push_back(Result(c.results[i], "d/" + c.results[i + 1] + ".txt", "d/" + c.results[i + 2] + ".txt"));
    EXPECT_EQ(Results(r.Out), expected) << c.list;
  }
}

TEST_F(VantcTest, RegexFiltersEverySource) {
  WriteFile(work_ + "list.vant", MethodList("[]"));
  for (const char* name : {"IMG_1.jpg", "img_2.jpg", "doc.txt"}) WriteFile(work_ + "d/" + name, "");
  WriteFile(work_ + "d/sub/IMG_3.jpg", "");
  WriteFile(work_ + "items.txt", "d/IMG_1.jpg\nd/img_2.jpg\nd/doc.txt\n");
  const Args sources[] = {
      {"-i", "items.txt"},
      {"-f", "d/doc.txt;d/IMG_1.jpg;d/img_2.jpg"},
      {"-p", "d"},
      {"-p", "d", "-s"},
  };
  for (const auto& source : sources) {
    // The expression meets the whole path: "/" keeps it to the names, whatever the test folder.
    Args args = {"-v", "-e", "list.vant", "-r", "/IMG_\\d"};
    args.insert(args.end(), source.begin(), source.end());
    const auto r = Run(args);
    ASSERT_EQ(r.Code, 0) << r.Out;
    Lines expected = {Result("OK", "d/IMG_1.jpg", "d/IMG_1.jpg")};
    if (source.size() == 3) expected.push_back(Result("OK", "d/sub/IMG_3.jpg", "d/sub/IMG_3.jpg"));
    EXPECT_EQ(Results(r.Out), expected) << source[0];
  }
}

TEST_F(VantcTest, FolderModeListsSubfolders) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("old", "new") + "]"));
  WriteFile(work_ + "root/old1/inner/f.txt", "");
  WriteFile(work_ + "root/old2/f.txt", "");
  WriteFile(work_ + "root/file-old.txt", "");
  const auto r = Run({"-e", "list.vant", "-p", "root", "-t", "FOLDERS"});
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_NE(r.Out.find("Items: 2 folders\n"), std::string::npos);
  EXPECT_EQ(VisibleNames(work_ + "root"), (Lines{"file-old.txt", "new1", "new2"}));
  EXPECT_TRUE(Exists(work_ + "root/new1/inner/f.txt"));
}

// A folder scan skips such names and runs; an items file naming one refused the whole run
// ("Error: File name is not valid UTF-8"). Both skip and name them.
TEST_F(VantcTest, ReportsNamesThatAreNotUtf8AndSkipsThem) {
  WriteFile(work_ + "list.vant", MethodList("[]"));
  WriteFile(work_ + "d/good.txt", "");
  WriteFile(work_ + "d/bad-\xFF.txt", "");
  WriteFile(work_ + "items.txt", "d/good.txt\nd/bad-\xFF.txt\n");
  for (const Args& source : {Args{"-p", "d"}, Args{"-i", "items.txt"}}) {
    SCOPED_TRACE(source[0]);
    Args args = {"-v", "-e", "list.vant"};
    args.insert(args.end(), source.begin(), source.end());
    const auto r = Run(args);
    EXPECT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(Results(r.Out), (Lines{Result("OK", "d/good.txt", "d/good.txt")}));
    // Named with the invalid byte escaped: the raw bytes could drive the terminal.
    EXPECT_EQ(r.Err, "Skipped, the name is not valid UTF-8: " + work_ + "d/bad-\\xff.txt\n");
  }
}

// A folder of the scan that cannot be read is named on standard error and the run says
// it is incomplete: its files are missing from the batch. The root itself, a sub-folder
// with -s, files and folders alike.
TEST_F(VantcTest, UnreadableFolderIsReportedAndTheRunIsIncomplete) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "d/a.txt", "");
  WriteFile(work_ + "d/sub/a.txt", "");
  WriteFile(work_ + "d/open/x/a.txt", "");
  WriteFile(work_ + "shut/a.txt", "");
  const struct {
    Args args;
    std::string unreadable;
    Lines results;
  } cases[] = {
      {{"-e", "list.vant", "-p", "d", "-s"}, "d/sub/", {Result("OK", "d/a.txt", "d/b.txt"),
                                                       Result("OK", "d/open/x/a.txt", "d/open/x/b.txt")}},
      {{"-e", "list.vant", "-p", "shut"}, "shut/", {}},
      {{"-e", "list.vant", "-p", "d", "-s", "-t", "folders"}, "d/sub/",
       {Result("OK", "d/open", "d/open"), Result("OK", "d/sub", "d/sub"), Result("OK", "d/open/x", "d/open/x")}},
  };
  ASSERT_EQ(::chmod((work_ + "d/sub").c_str(), 0), 0);
  ASSERT_EQ(::chmod((work_ + "shut").c_str(), 0), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[3]);
    Args args = c.args;
    args.insert(args.begin(), "-v");
    const auto r = test::RunVantc(args, work_, data_, test::TVantcStart{false, true});
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    EXPECT_NE(r.Err.find("Skipped, the folder cannot be read: " + work_ + c.unreadable + ": Permission denied\n"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(Results(r.Out), c.results);
  }
  // Without -s the sub-folder is never read, so nothing is missing.
  const auto flat = test::RunVantc({"-v", "-e", "list.vant", "-p", "d"}, work_, data_, test::TVantcStart{false, true});
  EXPECT_EQ(flat.Code, 0) << flat.Out << flat.Err;
  EXPECT_EQ(flat.Err, "");
  ::chmod((work_ + "d/sub").c_str(), 0755);
  ::chmod((work_ + "shut").c_str(), 0755);
}

TEST_F(VantcTest, AppendsToTheLogFileWithCrLf) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "a.txt", "");
  WriteFile(work_ + "log.txt", "earlier\r\n");
  const auto first = Run({"-v", "-e", "list.vant", "-f", "a.txt", "-l", "log.txt"});
  const auto second = Run({"-e", "list.vant", "-f", "a.txt", "--log", "log.txt"});
  ASSERT_EQ(first.Code, 0);
  ASSERT_EQ(second.Code, 0);
  std::string expected = "earlier\r\n";
  for (const auto& line : SplitLines(first.Out + second.Out)) expected += line + "\r\n";
  EXPECT_EQ(ReadFile(work_ + "log.txt"), expected);
  EXPECT_EQ(VisibleNames(work_), (Lines{"b.txt", "list.vant", "log.txt"}));
  // Errors never reach the log.
  const auto third = Run({"-e", "list.vant", "-f", "b.txt;b.txt", "-l", "log.txt"});
  EXPECT_EQ(third.Code, 1);
  EXPECT_EQ(third.Out, "Error: File already in list\n");
  EXPECT_EQ(ReadFile(work_ + "log.txt"), expected);
  // Only a regular file is a log: a device is refused before the run.
  const auto device = Run({"-e", "list.vant", "-f", "b.txt", "-l", "/dev/full"});
  EXPECT_EQ(device.Code, 1);
  EXPECT_EQ(device.Out, "Error: /dev/full: the log file must be a regular file\n");
  EXPECT_EQ(VisibleNames(work_), (Lines{"b.txt", "list.vant", "log.txt"}));
}

// A crafted name could clear the screen or recolour the terminal when the report or its
// log is shown; it is reported escaped, and the files themselves keep their names.
TEST_F(VantcTest, ControlCharactersOfNamesCannotDriveTheTerminal) {
  const std::string name = "a\tb\a\x1b[2J\x1b[31mred\x7f\xc2\x9b" "1m.txt";
  const std::string shown = "a\\tb\\x07\\x1b[2J\\x1b[31mred\\x7f\\u009b1m.txt";
  // New names lose the control characters below U+0020 (not the others).
  const std::string newName = "ab[2J[31mblue\x7f\xc2\x9b" "1m.txt";
  const std::string shownNew = "ab[2J[31mblue\\x7f\\u009b1m.txt";
  WriteFile(work_ + name, "x");
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("red", "blue") + "]"));
  const struct {
    Args args;
    std::string onDisk;
  } runs[] = {{{"-v", "-e", "list.vant", "-p", ".", "-msk", "a*", "-l", "log.txt"}, name},
              {{"-e", "list.vant", "-p", ".", "-msk", "a*", "-l", "log.txt"}, newName}};
  std::string out;
  for (const auto& run : runs) {
    const auto r = Run(run.args);
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(Results(r.Out), (Lines{Result("OK", shown, shownNew)}));
    EXPECT_EQ(VisibleNames(work_), (Lines{run.onDisk, "list.vant", "log.txt"}));
    out += r.Out;
  }
  const std::string log = ReadFile(work_ + "log.txt");
  for (const std::string& text : {out, log}) {
    EXPECT_EQ(text.find_first_of("\t\a\x1b\x7f"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  }
}

// Reading a file's metadata, content or checksum for a test run changed its access time
// (and listing the folder changed the folder's): a test run must leave everything as it
// was.
TEST_F(VantcTest, ATestRunLeavesAccessTimesAsTheyWere) {
  test::TiffBuilder tiff(false);
  const int exif = tiff.AddIfd();
  tiff.Ascii(0, 271, "Maker").Pointer(0, 34665, exif);
  tiff.Ascii(exif, 36867, "2024:06:05 14:07:09");
  WriteFile(work_ + "photo.jpg", test::JpegBuilder().Exif(tiff.Build()).Sof(0xC0, 8, 8).ScanAndEnd().Build());
  WriteFile(work_ + "notes.txt", "first line\nsecond line\n");
  const struct {
    const char* file;
    const char* mask;
  } cases[] = {
      {"photo.jpg", "<Img Year>"},          // the metadata readers
      {"notes.txt", "<File Line:2>"},       // file content
      {"notes.txt", "<File Content:0:5>"},  //
      {"notes.txt", "<MD5>"},               // checksums
  };
  const auto accessed = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_atim.tv_sec;
  };
  for (const auto& c : cases) {
    WriteFile(dir_ / "list.vant", MethodList("[" + NewName(c.mask) + "]"));
    // Long ago, and before the last change: any read would now update it.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    for (const std::string& path : {work_ + c.file, work_})
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
    const auto r = Run({"-v", "-e", dir_ / "list.vant", "-p", ".", "-msk", c.file});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(Results(r.Out).size(), 1u) << r.Out;
    EXPECT_EQ(accessed(work_ + c.file), 946684800) << c.mask;
    EXPECT_EQ(accessed(work_), 946684800) << c.mask;
  }
}

// A hand-written method list with a key its method does not read ran the method as
// if it were empty, without a word.
TEST_F(VantcTest, AKeyNoMethodReadsIsNamedOnStandardError) {
  WriteFile(work_ + "list.vant", MethodList(R"([{"methodname": "newname", "newname": "x"}])"));
  WriteFile(work_ + "a.txt", "a");
  const auto r = Run({"-v", "-e", "list.vant", "-f", "a.txt"});
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(r.Err, "Warning: Method list file: key \"newname\" of method 1 (newname) is not known and was ignored\n");
  EXPECT_EQ(r.Out.find("Warning"), std::string::npos);
  EXPECT_EQ(Results(r.Out), (Lines{Result("OK", "a.txt", "a.txt")}));
}

// A setting of the wrong type is left at its default, and vantc says which.
TEST_F(VantcTest, SettingOfTheWrongTypeIsNamedOnStandardError) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "a.txt", "");
  const std::string config = data_ + "Brisquel/Vantrel 4/Data/config.json";
  WriteFile(config, R"({"rename.pairrename": "yes"})");
  const auto r = Run({"-v", "-e", "list.vant", "-f", "a.txt"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Err.find("Setting \"rename.pairrename\" in " + config + " ignored: it must be"), std::string::npos)
      << r.Err;
}

// A listed path that does not exist is a failure, in a test run too, never "OK" and
// never an undo entry; the run's own log file is never one of its items, nor is a path
// of the other kind than the run asks for.
TEST_F(VantcTest, MissingListedPathFailsAndTheLogIsNoItem) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  WriteFile(work_ + "d/a.txt", "");
  for (bool verify : {true, false}) {
    SCOPED_TRACE(verify);
    Args args = {"-e", "list.vant", "-f", "d/a.txt;d/missing-a.txt"};
    if (verify) args.insert(args.begin(), "-v");
    const auto r = Run(args);
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    EXPECT_NE(r.Out.find(Result("Cannot find source file", "d/missing-a.txt", "d/missing-b.txt")), std::string::npos)
        << r.Out;
  }
  EXPECT_EQ(VisibleNames(work_ + "d"), (Lines{"b.txt"}));
  const Lines undoFiles = VisibleNames(UndoFolder());
  ASSERT_EQ(undoFiles.size(), 1u);
  EXPECT_EQ(ReadFile(UndoFolder() + undoFiles[0]).find("missing"), std::string::npos);

  const auto logged = Run({"-e", "list.vant", "-p", "d", "-l", "d/a-log.txt"});
  EXPECT_EQ(logged.Code, 0) << logged.Out;
  EXPECT_NE(logged.Out.find("Items: 1 files"), std::string::npos) << logged.Out;
  EXPECT_EQ(VisibleNames(work_ + "d"), (Lines{"a-log.txt", "b.txt"}));

  // A folder in a files run, a file in a folders run: reported and left out.
  WriteFile(work_ + "d/sub-a/x", "");
  const auto files = Run({"-e", "list.vant", "-f", "d/sub-a;d/a-log.txt"});
  EXPECT_EQ(files.Code, 0) << files.Out;
  EXPECT_NE(files.Err.find("Skipped, not a file: " + work_ + "d/sub-a"), std::string::npos) << files.Err;
  const auto folders = Run({"-e", "list.vant", "-t", "folders", "-f", "d/b-log.txt;d/sub-a"});
  EXPECT_EQ(folders.Code, 0) << folders.Out;
  EXPECT_NE(folders.Err.find("Skipped, not a folder: " + work_ + "d/b-log.txt"), std::string::npos) << folders.Err;
  EXPECT_EQ(VisibleNames(work_ + "d"), (Lines{"b-log.txt", "b.txt", "sub-b"}));
}

TEST_F(VantcTest, ErrorsEndWithExitCode1) {
  WriteFile(work_ + "list.vant", MethodList("[]"));
  WriteFile(work_ + "unknown.vant", MethodList("[{\"methodname\": \"shuffle\"}]"));
  WriteFile(work_ + "broken.vant", "{\"methods\": [");
  WriteFile(work_ + "a.txt", "");
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"-e", "list.vant", "-f", "a.txt;a.txt"}, "Error: File already in list"},
      {{"-e", "list.vant", "-f", "a.txt;./a.txt"}, "Error: File already in list"},
      {{"-e", "unknown.vant", "-f", "a.txt"}, "Error: Unknown method (shuffle)"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.Code, 1) << c.message;
    EXPECT_EQ(r.Out, c.message + "\n");
  }
  const auto broken = Run({"-e", "broken.vant", "-f", "a.txt"});
  EXPECT_EQ(broken.Code, 1);
  EXPECT_EQ(broken.Out.rfind("Error: ", 0), 0u) << broken.Out;
  const auto badRegex = Run({"-e", "list.vant", "-f", "a.txt", "-r", "(x"});
  EXPECT_EQ(badRegex.Code, 1);
  EXPECT_EQ(badRegex.Out.rfind("Error: Regular expression error", 0), 0u) << badRegex.Out;
  EXPECT_EQ(VisibleNames(work_), (Lines{"a.txt", "broken.vant", "list.vant", "unknown.vant"}));
}

TEST_F(VantcTest, FailedItemGivesExitCode3AndIsNotTouched) {
  WriteFile(work_ + "list.vant", MethodList("[" + NewName("taken") + "]"));
  WriteFile(work_ + "a.txt", "A");
  WriteFile(work_ + "taken.txt", "T");
  const auto r = Run({"-e", "list.vant", "-f", "a.txt"});
  EXPECT_EQ(r.Code, 3) << r.Out;
  const Lines results = Results(r.Out);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].rfind("Result: Possibility of multiple files with the same name, ", 0), 0u) << results[0];
  EXPECT_NE(r.Out.find("\nBatch ended\nOK: 0\nFailed: 1\n"), std::string::npos);
  EXPECT_EQ(ReadFile(work_ + "a.txt"), "A");
  EXPECT_EQ(ReadFile(work_ + "taken.txt"), "T");
}

TEST_F(VantcTest, ClosedOutputDoesNotStopTheBatchButIsAnError) {
  WriteFile(work_ + "list.vant", MethodList("[" + Replace("a", "b") + "]"));
  for (int i = 0; i < 2000; ++i) WriteFile(work_ + "d/a" + std::to_string(i) + ".txt", "");
  const auto r = Run({"-e", "list.vant", "-p", "d"}, /*closedStdout=*/true);
  // The batch ran to its end, but its report was lost: an error, said on standard error.
  EXPECT_EQ(r.Code, 1) << r.Err;
  EXPECT_NE(r.Err.find("The output could not be written completely"), std::string::npos) << r.Err;
  const Lines left = VisibleNames(work_ + "d");
  ASSERT_EQ(left.size(), 2000u);
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](const std::string& n) { return n[0] == 'b'; }));
  EXPECT_EQ(VisibleNames(UndoFolder()).size(), 1u);
}

// Ctrl+C during the file pass (twice: the second loses nothing either) stops the run
// between two operations: what was done is reported, journalled and in the log, what was
// left is listed, and the program ends by the signal after the report.
TEST_F(VantcTest, InterruptDuringTheFilePassStopsBetweenOperationsWithACompleteReportAndLog) {
  WriteManyFiles();
  constexpr int kCount = kManyFiles;
  test::TVantcChild child({"-e", "list.vant", "-p", "d", "-l", "log.txt"}, work_, data_);
  // A result line on the pipe means the file pass has begun: the signal arrives in the
  // middle of it.
  ReadToFirstResult(child);
  if (HasFatalFailure()) return;
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  const auto r = child.Finish();
  EXPECT_EQ(r.Code, 128 + SIGINT);
  const size_t done = Results(r.Out).size();
  EXPECT_GT(done, 0u);
  EXPECT_LT(done, static_cast<size_t>(kCount));
  const std::string totals = "\nBatch stopped\nOK: " + std::to_string(done) + "\nFailed: 0\nNot done: " +
                             std::to_string(kCount - done) + "\n";
  EXPECT_NE(r.Out.find(totals), std::string::npos) << r.Out.substr(r.Out.rfind("Result: "), 400);
  size_t notDone = 0;
  for (const auto& line : SplitLines(r.Out)) notDone += line.rfind("Not done: \"", 0) == 0 ? 1 : 0;
  EXPECT_EQ(notDone + done, static_cast<size_t>(kCount));
  std::string log = ReadFile(work_ + "log.txt");
  std::erase(log, '\r');
  EXPECT_TRUE(log == r.Out) << "the log differs from the output";
  const Lines left = VisibleNames(work_ + "d");
  ASSERT_EQ(left.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(static_cast<size_t>(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n[0] == 'b'; })),
            done);
  const Lines undo = VisibleNames(UndoFolder());
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(UndoFolder() + undo[0]))["files"].size(), done);
}

// Started with SIGINT ignored (a background job of a script, nohup), vantc still stopped
// at a Ctrl+C in its file pass, and then ended with exit code 0, its work half done. A
// signal ignored at start stays ignored: the run ends whole.
TEST_F(VantcTest, InterruptIgnoredAtStartStaysIgnored) {
  WriteManyFiles();
  constexpr int kCount = kManyFiles;
  test::TVantcStart start;
  start.IgnoreInterrupt = true;
  test::TVantcChild child({"-e", "list.vant", "-p", "d"}, work_, data_, start);
  ReadToFirstResult(child);
  if (HasFatalFailure()) return;
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  const auto r = child.Finish();
  EXPECT_EQ(r.Code, 0) << r.Out.substr(r.Out.size() - std::min<size_t>(r.Out.size(), 300));
  EXPECT_EQ(Results(r.Out).size(), static_cast<size_t>(kCount));
  EXPECT_NE(r.Out.find("\nBatch ended\nOK: " + std::to_string(kCount) + "\nFailed: 0\n"), std::string::npos);
  const Lines left = VisibleNames(work_ + "d");
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](const std::string& n) { return n[0] == 'b'; }));
}

// Ctrl+C in a test run whose report goes to a pipe ended the program in the middle of a
// line of its report. The run stops between two items, its report closes with a summary,
// and the program ends by the signal.
TEST_F(VantcTest, InterruptedTestRunClosesItsReportWithAStoppedSummary) {
  WriteManyFiles();
  constexpr int kCount = kManyFiles;
  test::TVantcChild child({"-v", "-e", "list.vant", "-p", "d"}, work_, data_);
  ReadToFirstResult(child);
  if (HasFatalFailure()) return;
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  const auto r = child.Finish();
  EXPECT_EQ(r.Code, 128 + SIGINT);
  const Lines results = Results(r.Out);
  ASSERT_GT(results.size(), 0u);
  EXPECT_LT(results.size(), static_cast<size_t>(kCount));
  for (const std::string& line : results) EXPECT_EQ(line.back(), '"') << line;
  const std::string summary = "\nTest batch stopped\nOK: " + std::to_string(results.size()) +
                              "\nFailed: 0\nNot tested: " + std::to_string(kCount - results.size()) + "\n\n";
  ASSERT_GE(r.Out.size(), summary.size());
  EXPECT_EQ(r.Out.substr(r.Out.size() - summary.size()), summary);
  EXPECT_EQ(VisibleNames(work_ + "d").size(), static_cast<size_t>(kCount));
  EXPECT_EQ(VisibleNames(UndoFolder()), Lines{});
}

}  // namespace
}  // namespace vant
