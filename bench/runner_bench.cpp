// Whole batches through TBatchRunner over 10,000 and 100,000 generated files on tmpfs:
// a test run (the preview), a real run (every file renamed, journalled and recorded in
// an undo file), and a preview in which every item collides with every other (one new
// name for all, resolved by appending numbers), which shows whether duplicate handling
// stays linear. The real run renames the files back outside the timed part.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/NameCollisionRules.h"
#include "platform/FileSystem.h"
#include "support/BenchFiles.h"

namespace {

using namespace vant;

// Holds the generated files and the path of their undo folder. Whoever renames the files must put
// them back, since the next run starts from the same item names.
class TTree {
 public:
  explicit TTree(int count)
      : files_("vant-runner-bench", count, [](int i) { return "file_" + std::to_string(i) + ".dat"; }),
        undo_(files_.Folder() + "undo/") {}
  ~TTree() {
    // rmdir removes only an empty folder, so the undo files go first. Both steps run before files_
    // is destroyed.
    ClearUndo();
    ::rmdir(undo_.c_str());
  }

  TBatchList& List() { return files_.List(); }
  const std::string& UndoFolder() const { return undo_; }

  // Puts every renamed file back under its item's name.
  void RenameBack() {
    TBatchList& list = List();
    for (size_t i = 0; i < list.Count(); ++i) {
      const TRenInfo& item = *list[i];
      std::string renamed = item.GetNewFullName();
      // Relies on the item still holding its old path in Filename after a run, so "item_7.dat"
      // moves back to "file_7.dat". A failed rename aborts, because later passes would measure a
      // broken tree.
      if (renamed != item.Filename && std::rename(renamed.c_str(), item.Filename.c_str()) != 0) std::abort();
    }
  }
  void ClearUndo() {
    DIR* d = ::opendir(undo_.c_str());
    // A folder that cannot be opened, such as one not created yet, counts as nothing to clear.
    if (d == nullptr) return;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink((undo_ + name).c_str());
    }
    ::closedir(d);
  }

 private:
  // Must stay declared before undo_, whose initializer calls files_.Folder().
  bench::TBenchFiles files_;
  std::string undo_;
};

TTree& TreeOf(int count) { return bench::SharedPerCount<TTree>(count); }

// Owns the method and the rule that the runner works with, while the item list stays with the
// tree. The runner is declared last and so destroyed first, before what it points to.
struct TSetup {
  std::vector<std::unique_ptr<TBatchMethod>> methods;
  std::unique_ptr<TNameCollisionRule> rule;
  TBatchRunner runner;

  TSetup(TTree& tree, std::unique_ptr<TBatchMethod> method, std::unique_ptr<TNameCollisionRule> collisionRule) {
    methods.push_back(std::move(method));
    rule = std::move(collisionRule);
    runner.BatchList = &tree.List();
    runner.CollisionRule = rule.get();
    // Assigned after the method is added: unique_ptr elements cannot be copied, so the vector must
    // stay alive and unchanged while the runner uses it.
    runner.Methods = methods;
    runner.UndoFolder = tree.UndoFolder();
  }
};

// Turns "file_7.dat" into "item_7.dat". The numbers keep the new names distinct, so the failing
// collision rule has no clash within the batch to act on.
std::unique_ptr<TBatchMethod> ReplaceFileByItem() {
  auto replace = std::make_unique<TBatchMethodReplace>();
  replace->Replace = "file_";
  replace->ReplaceWith = "item_";
  return replace;
}

void BM_TestRun(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TSetup setup(tree, ReplaceFileByItem(), std::make_unique<TNameCollisionRuleFail>());
  for (auto _ : state) setup.runner.Run(true);
  // Compares with a single run's count although the loop may run many times, so OkCount has to
  // stand for the last run alone.
  if (setup.runner.OkCount != state.range(0)) state.SkipWithError("not every item passed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RealRun(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TSetup setup(tree, ReplaceFileByItem(), std::make_unique<TNameCollisionRuleFail>());
  for (auto _ : state) {
    setup.runner.Run(false);
    state.PauseTiming();
    if (setup.runner.OkCount != state.range(0)) state.SkipWithError("not every item was renamed");
    // Needs the new names the run left in the items, so it comes before the next run. Clearing the
    // undo folder then keeps its files from piling up between passes.
    tree.RenameBack();
    tree.ClearUndo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TestRunAllCollide(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  auto newName = std::make_unique<TBatchMethodNewName>();
  newName->Mask = "photo";
  TNameCollisionRuleManager manager;
  TSetup setup(tree, std::move(newName), manager.CreateRule(manager.FindRuleByName("append_number")));
  // Set through setup.rule after the move; the runner points to the same object and sees it.
  setup.rule->Separator = "_";
  for (auto _ : state) setup.runner.Run(true);
  if (setup.runner.OkCount != state.range(0)) state.SkipWithError("not every item passed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TestRun)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// The fixed three passes bound the untimed work of renaming everything back.
BENCHMARK(BM_RealRun)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TestRunAllCollide)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
