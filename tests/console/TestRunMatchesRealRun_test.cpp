// The test run promises what the real run does: over a table of batches on real files,
// the real run's result lines are the test run's, except where the disk itself refused
// an operation (then the lines say so), and its undo file takes everything back.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/BatchRunnerConsole.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/RunnerTestSupport.h"
#include "core/methods/Undo.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace vant {
namespace {

using test::TFuncMethod;
using test::WriteFile;
using Lines = std::vector<std::string>;
// Relative path of every file below the test folder -> content.
using Tree = std::map<std::string, std::string>;

// Runs one batch twice through the console runner, first as a test run and then for real, and
// compares the result lines of both. Snapshots of the folder's files show that the test run
// changed nothing and that undoing the real run restores everything.
class TestRunMatchesRealRunTest : public test::TRunnerFixture<TBatchRunnerConsole> {
 protected:
  // Only regular files are recorded, so an empty folder left behind goes unnoticed. Contents are
  // kept as well as paths, which exposes two files that swapped names.
  Tree TreeOf() const {
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
      if (entry.is_regular_file()) tree[entry.path().string().substr(dir.Path().size())] = test::ReadFile(entry.path());
    return tree;
  }
  Lines RunLines(bool testMode) {
    Lines lines;
    runner.OnOutput = [&](std::string_view line) {
      if (line.rfind("Result: ", 0) == 0) lines.emplace_back(line);
    };
    Run(testMode);
    // The callback holds a reference to the local `lines`, so it must not outlive this call.
    runner.OnOutput = nullptr;
    return lines;
  }
};

TEST_F(TestRunMatchesRealRunTest, RealRunGivesTheTestRunsResultLines) {
  LoadDefaultStatusTexts();
  struct Case {
    const char* what;
    bool folders;
    std::vector<std::string> items;  // relative paths; a folder ends with "/"
    std::vector<std::string> foreign;  // files there before the run, not in the batch
    std::function<void(TRenInfo&)> rename;
    const char* rule;
    TBatchMode mode;
    bool reversed;      // the list in reverse order (children before their parents)
    bool fullDisk;      // every copy's data is refused: "No space left on device"
  };
  // Replaces until `from` no longer occurs, so `to` must not contain `from` or the loop would not
  // end. The strings are captured by value because the returned function outlives this call.
  auto replace = [](std::string from, std::string to) {
    return [from, to](TRenInfo& item) {
      for (size_t at = item.NewName.find(from); at != std::string::npos; at = item.NewName.find(from))
        item.NewName.replace(at, from.size(), to);
    };
  };
  // Parents stand before their children; a reversed case turns this round.
  const std::vector<std::string> tree = {"old_a/", "old_a/old_b/", "old_a/old_b/old_c/", "old_a/old_d/"};
  // IMG_1.xmp wants the name Trip_1.xmp, which another item of the batch already holds and keeps,
  // so the pair runs into the collision rule.
  const std::vector<std::string> pairs = {"IMG_1.JPG", "IMG_1.xmp", "IMG_2.JPG", "IMG_2.xmp", "Trip_1.xmp"};
  const std::vector<std::string> clash = {"a.txt", "b.txt", "x.txt", "y.txt"};
  std::vector<Case> cases = {
      {"folder tree renamed", true, tree, {}, replace("old", "new"), "fail", TBatchMode::Rename, false, false},
      {"folder tree, children first", true, tree, {}, replace("old", "new"), "fail", TBatchMode::Rename, true, false},
      {"folder tree moved out", true, tree, {}, replace("old", "new"), "fail", TBatchMode::Move, false, false},
      {"pairs", false, pairs, {}, replace("IMG", "Trip"), "append_number", TBatchMode::Rename, false, false},
      {"pairs copied onto a full disk", false, pairs, {}, replace("IMG", "Trip"), "append_number", TBatchMode::Copy,
       false, true},
  };
  // Each rule meets the same clash: a.txt and b.txt both want taken.txt, which a foreign file
  // already holds. x.txt is given its own name again and y.txt is left alone.
  for (const char* rule : {"fail", "ignore", "append_number", "append_imgsubsec", "append_pattern", "newname"}) {
    cases.push_back({rule, false, clash, {"taken.txt"},
                     [](TRenInfo& item) {
                       if (item.Name != "y") item.NewName = item.Name == "x" ? "x.txt" : "taken.txt";
                     },
                     rule, TBatchMode::Rename, false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    // Every case starts from empty work and undo folders, so leftovers of the previous one cannot
    // cause collisions.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove_all(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(undo.Path())) std::filesystem::remove_all(entry.path());
    for (const std::string& path : c.foreign) WriteFile(dir / path, "foreign " + path);
    std::vector<std::string> items = c.items;
    if (c.reversed) std::reverse(items.begin(), items.end());
    for (const std::string& path : items) {
      if (path.back() == '/') {
        // The file makes the folder visible to TreeOf, which skips bare folders. Its content is
        // the folder's original path, so it shows where the folder came from.
        WriteFile(dir / path + "in.txt", path);
        list.AddFolder(dir / path);
      } else {
        WriteFile(dir / path, path);
        list.AddFile(dir / path);
      }
    }
    const Tree before = TreeOf();
    methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t) { c.rename(item); }));
    UseRule(c.rule);
    rule->Pattern = "<Name>-2";
    // Lives only for this pass of the loop while the runner keeps a plain pointer to it, so the
    // pointer is set anew for each case and cleared after the loop.
    TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
    runner.OutputFolderMethod = c.mode == TBatchMode::Rename ? nullptr : &output;
    runner.BatchMode = c.mode;
    runner.FilesMode = !c.folders;

    // The test run has to come first, while the files still have their old names.
    const Lines preview = RunLines(true);
    EXPECT_EQ(TreeOf(), before);
    TFaultyFileSystem faulty;
    std::optional<TFileSystemOverride> route;
    if (c.fullDisk) {
      // Fails from the first data copy onwards. The override is put in place only after the
      // preview, which therefore knows nothing of the full disk.
      faulty.FailOn(TFsOp::CopyData, 1, ENOSPC, /*sticky=*/true);
      route.emplace(faulty);
    }
    const Lines real = RunLines(false);
    // Back to the real file system before the undo and the last snapshot.
    route.reset();
    ASSERT_EQ(real.size(), preview.size());
    for (size_t i = 0; i < real.size(); ++i) {
      if (c.fullDisk) {
        // A test run cannot foresee a full disk, so here the two runs are meant to differ.
        EXPECT_NE(preview[i].find("OK"), std::string::npos) << preview[i];
        EXPECT_NE(real[i].find("No space left on device"), std::string::npos) << real[i];
        // The reason is known: no "Unknown error" before it.
        EXPECT_EQ(real[i].find("Unknown error"), std::string::npos) << real[i];
      } else {
        EXPECT_EQ(real[i], preview[i]);
      }
    }
    // A case without an undo file skips the revert but must still end with the original tree.
    if (!runner.UndoFileName.empty()) {
      TUndoList undoList;
      undoList.LoadFromFile(runner.UndoFileName);
      EXPECT_EQ(RevertUndoList(undoList), 0);
    }
    EXPECT_EQ(TreeOf(), before);
  }
  runner.OutputFolderMethod = nullptr;
  runner.BatchMode = TBatchMode::Rename;
  runner.FilesMode = true;
}

}  // namespace
}  // namespace vant
