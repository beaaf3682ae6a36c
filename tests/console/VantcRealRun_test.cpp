// End-to-end: the real run of vantc ends as its test run said, on real folders, and
// its undo file takes everything back.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/VantcLists.h"
#include "core/methods/Undo.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::ReadFile;
using test::WriteFile;
using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;
// Relative path -> content of every file below a folder; a folder holding nothing is
// listed with "/" at its end.
using Tree = std::map<std::string, std::string>;

void CollectTree(const std::string& root, const std::string& rel, Tree& tree) {
  DIR* d = ::opendir((root + rel).c_str());
  if (d == nullptr) return;
  bool empty = true;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    empty = false;
    struct stat st {};
    const std::string path = rel + name;
    if (::lstat((root + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      CollectTree(root, path + "/", tree);
    } else {
      tree[path] = ReadFile(root + path);
    }
  }
  ::closedir(d);
  if (empty && !rel.empty()) tree[rel] = "";
}

Tree TreeOf(const std::string& root) {
  Tree tree;
  CollectTree(root, "", tree);
  return tree;
}

class VantcRealRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = dir_ / "work/";
    data_ = dir_ / "data/";
    WriteFile(data_ + ".keep", "");
  }
  test::TVantcResult Run(const Args& args) { return test::RunVantc(args, work_, data_); }
  std::string UndoFolder() const { return data_ + "Brisquel/Vantrel 4/Data/UndoLists/"; }
  Lines UndoFiles() const { return test::VisibleNames(UndoFolder()); }
  // Takes the one undo file's run back; false when there is none or it failed.
  bool UndoTheRun() const {
    const Lines files = UndoFiles();
    if (files.size() != 1) return false;
    TUndoList list;
    list.LoadFromFile(UndoFolder() + files[0]);
    return RevertUndoList(list) == 0;
  }

  test::TempDir dir_;
  std::string work_;
  std::string data_;
};

// A folder and its sub-folders all renamed in one batch: every folder renamed before
// the ones below it took their paths away, so each of those failed "No such file or
// directory" after a test run that said OK.
TEST_F(VantcRealRunTest, FolderTreeRenamedWithItsSubfoldersAsTheTestRunSaid) {
  struct Case {
    const char* what;
    Args options;
    Tree after;  // below work/
  };
  const Tree before = {{"root/old_a/a.txt", "A"},
                       {"root/old_a/old_b/b.txt", "B"},
                       {"root/old_a/old_b/old_c/c.txt", "C"},
                       {"root/old_d/d.txt", "D"}};
  const Case cases[] = {
      {"rename",
       {},
       {{"root/new_a/a.txt", "A"},
        {"root/new_a/new_b/b.txt", "B"},
        {"root/new_a/new_b/new_c/c.txt", "C"},
        {"root/new_d/d.txt", "D"}}},
      {"rename, descending order", {"-od"}, {}},
      {"move into a destination",
       {"-m", "move", "-d", "out"},
       {{"out/new_a/a.txt", "A"},
        {"out/new_b/b.txt", "B"},
        {"out/new_c/c.txt", "C"},
        {"out/new_d/d.txt", "D"},
        {"root/", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::system(("rm -rf '" + work_ + "' '" + UndoFolder() + "'").c_str());
    for (const auto& [path, content] : before) WriteFile(work_ + path, content);
    WriteFile(dir_ / "list.vant", test::MethodList("[" + test::Replace("old", "new") + "]"));
    Args args = {"-e", dir_ / "list.vant", "-p", "root", "-t", "folders", "-s"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Args testArgs = args;
    testArgs.push_back("-v");

    const auto preview = Run(testArgs);
    ASSERT_EQ(preview.Code, 0) << preview.Out;
    const auto real = Run(args);
    EXPECT_EQ(real.Code, 0) << real.Out;
    EXPECT_EQ(test::ResultLines(real.Out), test::ResultLines(preview.Out));
    EXPECT_EQ(test::ResultLines(real.Out).size(), 4u);
    EXPECT_EQ(TreeOf(work_), c.after.empty() ? cases[0].after : c.after);

    ASSERT_TRUE(UndoTheRun());
    EXPECT_EQ(TreeOf(work_), before);
  }
}

// Items whose new full name is their current one were written into the undo file as
// "a.txt -> a.txt", and a run that changed nothing left an undo file that undoes nothing.
TEST_F(VantcRealRunTest, UnchangedItemsAreNotJournalled) {
  struct Case {
    const char* what;
    std::string methods;
    Lines journalled;  // old names of the undo file's entries; empty: no undo file
  };
  const Case cases[] = {
      {"no method", "[]", {}},
      {"inactive method", "[" + test::Replace("a", "x", false, false) + "]", {}},
      {"no match", "[" + test::Replace("zzz", "x") + "]", {}},
      {"one of three matches", "[" + test::Replace("b", "x") + "]", {"b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::system(("rm -rf '" + work_ + "' '" + UndoFolder() + "'").c_str());
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(work_ + "d/" + name, name);
    WriteFile(dir_ / "list.vant", test::MethodList(c.methods));
    const auto r = Run({"-e", dir_ / "list.vant", "-p", "d"});
    EXPECT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(test::ResultLines(r.Out).size(), 3u);
    const Lines files = UndoFiles();
    if (c.journalled.empty()) {
      EXPECT_EQ(files, Lines{});
      continue;
    }
    ASSERT_EQ(files.size(), 1u);
    TUndoList list;
    list.LoadFromFile(UndoFolder() + files[0]);
    Lines journalled;
    for (size_t i = 0; i < list.Count(); ++i) journalled.push_back(list.GetItem(i).OldFilename.substr(work_.size() + 2));
    EXPECT_EQ(journalled, c.journalled);
  }
}

// An item whose new name is its own was handed to the collision rule when another item
// wanted that name: it was reported failed under a name it was never given, or renamed to
// make room. It stays, and the item that wants its name is the one resolved.
TEST_F(VantcRealRunTest, ItemThatKeepsItsNameIsNeverGivenAnotherItemsTarget) {
  struct Case {
    const char* what;
    Lines files;
    std::string methods;
    Lines results;  // status, current name, new name
  };
  const Case cases[] = {
      {"pair onto an untouched sidecar",
       {"IMG_1.JPG", "IMG_1.xmp", "Trip_1.xmp"},
       "[" + test::Replace("IMG", "Trip") + "]",
       {"OK, collision rule applied|IMG_1.JPG|Trip_1_001.JPG", "OK, file pair|IMG_1.xmp|Trip_1_001.xmp",
        "OK|Trip_1.xmp|Trip_1.xmp"}},
      {"the name's owner comes first",
       {"a.txt", "b.txt"},
       "[" + test::Replace("b", "a") + "]",
       {"OK|a.txt|a.txt", "OK, collision rule applied|b.txt|a_001.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::system(("rm -rf '" + work_ + "' '" + UndoFolder() + "'").c_str());
    for (const std::string& name : c.files) WriteFile(work_ + "d/" + name, name);
    WriteFile(dir_ / "list.vant", test::MethodList(c.methods, "rename", "", "append_number"));
    Lines expected;
    for (const std::string& result : c.results) {
      const size_t bar1 = result.find('|'), bar2 = result.rfind('|');
      expected.push_back("Result: " + result.substr(0, bar1) + ", \"" + work_ + "d/" +
                         result.substr(bar1 + 1, bar2 - bar1 - 1) + "\" -> \"" + work_ + "d/" +
                         result.substr(bar2 + 1) + "\"");
    }
    const auto preview = Run({"-e", dir_ / "list.vant", "-p", "d", "-v"});
    EXPECT_EQ(preview.Code, 0) << preview.Out;
    EXPECT_EQ(test::ResultLines(preview.Out), expected);
    const auto real = Run({"-e", dir_ / "list.vant", "-p", "d"});
    EXPECT_EQ(real.Code, 0) << real.Out;
    EXPECT_EQ(test::ResultLines(real.Out), expected);
  }
}

// The test run foresees what the disk will say: each batch runs as a test first and then
// for real. Every item the test run calls OK is renamed, moved or copied by the real run,
// every failure of the real run was announced by the test run in the same words, and the
// undo file takes the real run back. The test runs said OK here, and the real runs then
// failed every item: a folder copied, a folder its owner may not write, a destination
// under a file or in a folder where nothing can be made, a new folder whose name another
// item of the run takes, a hard link taken for the item itself, sources in a folder that
// may be read but not searched ("Cannot find source file" there hid the reason).
struct TForesightCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // below work/: path, content
  std::vector<std::pair<std::string, std::string>> links;  // hard links: new name, existing file
  std::vector<std::pair<std::string, mode_t>> modes;       // set last
  std::string methods;
  Args options;
  size_t failures;        // items the test run announces as failing
  const char* announced;  // what each of them says
};

// One result line's status, current and new full name.
struct TResult {
  std::string Status, From, To;
};

TResult ParseResult(const std::string& line) {
  const size_t arrow = line.rfind("\" -> \"");
  const size_t from = line.rfind(", \"", arrow);
  return {line.substr(8, from - 8), line.substr(from + 3, arrow - from - 3),
          line.substr(arrow + 6, line.size() - arrow - 7)};
}

class VantcForesightTest : public VantcRealRunTest {
 protected:
  void ExpectForeseen(const TForesightCase& c, bool unprivileged) {
    SCOPED_TRACE(c.what);
    ::system(("rm -rf '" + work_ + "' '" + UndoFolder() + "'").c_str());
    for (const auto& [path, content] : c.files) WriteFile(work_ + path, content);
    for (const auto& [name, existing] : c.links)
      ASSERT_EQ(::link((work_ + existing).c_str(), (work_ + name).c_str()), 0);
    WriteFile(dir_ / "list.vant", test::MethodList(c.methods));
    if (unprivileged) {
      ASSERT_TRUE(test::GiveToUnprivilegedUser(dir_.Path()));
    }
    for (const auto& [path, mode] : c.modes) ASSERT_EQ(::chmod((work_ + path).c_str(), mode), 0);
    const Tree before = TreeOf(work_);
    Args args = {"-e", dir_ / "list.vant"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Args testArgs = args;
    testArgs.push_back("-v");
    test::TVantcStart start;
    start.Unprivileged = unprivileged;

    const auto preview = test::RunVantc(testArgs, work_, data_, start);
    EXPECT_EQ(TreeOf(work_), before);
    const auto real = test::RunVantc(args, work_, data_, start);
    EXPECT_EQ(real.Code, preview.Code) << real.Out << real.Err;
    const Lines foreseen = test::ResultLines(preview.Out);
    EXPECT_EQ(test::ResultLines(real.Out), foreseen) << real.Err;
    const bool copying = std::find(c.options.begin(), c.options.end(), "copy") != c.options.end();
    size_t failures = 0;
    for (const std::string& line : foreseen) {
      const TResult result = ParseResult(line);
      if (result.Status.rfind("OK", 0) == 0) {
        EXPECT_TRUE(test::Exists(result.To)) << line;
        EXPECT_TRUE(result.From == result.To || !test::Exists(result.From) || copying) << line;
      } else {
        ++failures;
        EXPECT_NE(result.Status.find(c.announced), std::string::npos) << line;
        EXPECT_TRUE(test::Exists(result.From)) << line;
      }
    }
    EXPECT_EQ(failures, c.failures) << preview.Out;
    EXPECT_EQ(preview.Code, c.failures > 0 ? 3 : 0) << preview.Out << preview.Err;
    for (const auto& [path, mode] : c.modes) ::chmod((work_ + path).c_str(), 0755);
    if (!UndoFiles().empty()) {
      EXPECT_TRUE(UndoTheRun());
    }
    EXPECT_EQ(TreeOf(work_), before);
  }
};

TEST_F(VantcForesightTest, TestRunForeseesWhatTheDiskWillSay) {
  const std::string replaceF = "[" + test::Replace("f", "g") + "]";
  const TForesightCase cases[] = {
      {"folders copied",
       {{"d/f1/in.txt", "1"}, {"d/f2/in.txt", "2"}},
       {},
       {},
       replaceF,
       {"-t", "folders", "-m", "copy", "-d", "out", "-p", "d"},
       2,
       "A folder cannot be copied"},
      {"destination under a regular file",
       {{"src/f1.txt", "1"}, {"file", "a file"}},
       {},
       {},
       replaceF,
       {"-p", "src", "-m", "move", "-d", "file/sub"},
       1,
       "/file: Not a directory"},
      {"new folder whose name an earlier item takes as a file",
       {{"d/x", ""}, {"d/z.txt", "x"}},
       {},
       {},
       "[]",
       {"-p", "d", "-m", "move", "-d", "out/<file content:0:1>"},
       1,
       "/out/x\" becomes a file earlier in this run"},
      {"name that an earlier item makes a new folder",
       {{"d/a.txt", "x"}, {"d/x", ""}},
       {},
       {},
       "[]",
       {"-p", "d", "-m", "copy", "-d", "out/<file content:0:1>"},
       1,
       "/out/x\" becomes a folder earlier in this run"},
      {"second hard link of the item",
       {{"d/x1.txt", "1"}},
       {{"d/y1.txt", "d/x1.txt"}},
       {},
       "[" + test::Replace("x", "y") + "]",
       {"-f", "d/x1.txt", "-m", "rename"},
       1,
       "Possibility of multiple files with the same name"},
  };
  for (const TForesightCase& c : cases) ExpectForeseen(c, false);
}

// The same, as an ordinary user in folders that user owns (the tests may run as root, to
// whom every folder is writable).
TEST_F(VantcForesightTest, TestRunForeseesWhatTheDiskWillSayToAnOrdinaryUser) {
  if (!test::CanRunUnprivileged()) {
    GTEST_SKIP() << "this system lets the tests run nothing as another user";
  }
  const std::string replaceF = "[" + test::Replace("f", "g") + "]";
  const TForesightCase cases[] = {
      {"folder of mode 555, as its owner",
       {{"ro/f1.txt", "1"}, {"ro/f2.txt", "2"}},
       {},
       {{"ro", 0555}},
       replaceF,
       {"-p", "ro", "-m", "rename"},
       2,
       "/ro/: Permission denied"},
      {"destination that cannot be made",
       {{"src/f1.txt", "1"}, {"ro/keep.txt", "k"}},
       {},
       {{"ro", 0555}},
       replaceF,
       {"-p", "src", "-m", "copy", "-d", "ro/new"},
       1,
       "/ro/new/: Permission denied"},
      {"sources in a folder that may be read but not searched",
       {{"d/f1.txt", "1"}},
       {},
       {{"d", 0644}},
       replaceF,
       {"-p", "d", "-m", "rename"},
       1,
       "/d/: Permission denied"},
  };
  for (const TForesightCase& c : cases) ExpectForeseen(c, true);
}

}  // namespace
}  // namespace vant
