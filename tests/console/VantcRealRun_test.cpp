// End-to-end: the real run of vantc ends as its test run said, on real folders, and
// its undo file takes everything back.
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/VantcLists.h"
#include "support/VantcRun.h"
#include "core/methods/Undo.h"
#include "support/TempDir.h"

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

}  // namespace
}  // namespace vant
