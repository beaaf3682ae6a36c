// The item grid over 25,000 and 100,000 items on Qt's offscreen platform: filling
// the grid with a new list, a refresh after a preview (the model's notifications and
// the repaint of the visible rows), sorting by a header, and, for scale, the preview
// itself (a test run of one Replace over the same items). The grid's share of a
// preview is the refresh against the test run.
#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/SilentUi.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/Ui.h"
#include "gui/widgets/main/ItemsGrid.h"
#include "support/BenchFiles.h"

namespace {

using namespace vant;

using bench::TSilentUi;

// Files of five types on tmpfs, made once per size.
struct TTree : bench::TBenchFiles {
  explicit TTree(int count)
      : TBenchFiles("vant-grid-bench", count, [](int i) {
          const char* const exts[] = {".jpg", ".txt", ".png", ".pdf", ".mp3"};
          return "file " + std::to_string(i) + exts[i % 5];
        }) {}
};

TTree& TreeOf(int count) { return bench::SharedPerCount<TTree>(count); }

// A shown grid of the main window's default size over the tree's list.
struct TGrid {
  TSilentUi ui;
  TColumnList columns = TColumnList::CreateDefaultSet();
  TItemsListHelper helper{ui};
  TItemsGrid grid;
  explicit TGrid(TBatchList& list) {
    helper.SetIcons(&ItemIcons());
    grid.Bind(&helper, ui);
    helper.SetColumns(&columns);
    helper.SetItems(&list);
    grid.resize(860, 640);
    grid.show();
    QApplication::processEvents();
  }
  void Repaint() { grid.viewport()->repaint(); }
};

struct TPreview {
  std::vector<std::unique_ptr<TBatchMethod>> methods;
  TNameCollisionRuleFail rule;
  TBatchRunner runner;
  explicit TPreview(TBatchList& list) {
    auto replace = std::make_unique<TBatchMethodReplace>();
    replace->Replace = "file ";
    replace->ReplaceWith = "item_";
    methods.push_back(std::move(replace));
    runner.BatchList = &list;
    runner.CollisionRule = &rule;
    runner.Methods = methods;
  }
};

void BM_GridFill(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TGrid grid(tree.List());
  TBatchList empty;
  for (auto _ : state) {
    grid.helper.SetItems(&empty);
    grid.helper.SetItems(&tree.List());
    grid.Repaint();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GridRefreshAfterPreview(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TGrid grid(tree.List());
  TPreview preview(tree.List());
  preview.runner.Run(true);
  grid.helper.SelectAll();
  for (auto _ : state) {
    grid.helper.Refresh();
    grid.Repaint();
  }
  if (grid.helper.SelectedRows().size() != tree.List().Count()) state.SkipWithError("the selection was lost");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GridSortByHeader(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TGrid grid(tree.List());
  for (auto _ : state) {
    grid.helper.HeaderClick(1);
    grid.Repaint();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PreviewTestRun(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TPreview preview(tree.List());
  for (auto _ : state) preview.runner.Run(true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_GridFill)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRefreshAfterPreview)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortByHeader)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTestRun)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
