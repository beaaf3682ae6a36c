// Adding a folder of files in the desktop program against loading it in vantc, on
// Qt's offscreen platform, over 10,000 and 25,000 empty files on tmpfs:
//   - BM_GuiAddFolder: the "Folders" command's work after its dialog: the folder walk,
//     AddToList with the adding window (its bar moved and events handled every 35
//     paths), the analysis with its window, and the grid's model told;
//   - BM_EngineLoadFolder: the same walk and list as vantc loads them (TBatchList::
//     AddFiles), for the share of the window and the GUI's steps;
//   - BM_VantcTestRun: a whole vantc test run over the folder (start, load, one New
//     name method), with its CPU time as a counter.
// Times are per call; items_per_second gives the rate (10,000 / rate = time per 10,000).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/settings/Config.h"
#include "gui/SilentUi.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "platform/FolderWalk.h"
#include "support/BenchFiles.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;

struct TFolder : bench::TBenchFiles {
  explicit TFolder(int count)
      : TBenchFiles("vant-add-bench", count, [](int i) {
          const char* const exts[] = {".jpg", ".txt", ".png", ".pdf", ".mp3"};
          return "file " + std::to_string(i) + exts[i % 5];
        }) {}
};

TFolder& FolderOf(int count) { return bench::SharedPerCount<TFolder>(count); }

void BM_GuiAddFolder(benchmark::State& state) {
  TFolder& folder = FolderOf(static_cast<int>(state.range(0)));
  bench::TSilentUi ui(true);
  TVantMainController controller(ui);
  // The grid's model listens as in the window, so its notifications are paid too.
  TItemsListHelper helper(ui);
  helper.SetItems(&controller.FileItems);
  QObject::connect(&controller, &TVantMainController::ItemsChanged, &helper, [&] { helper.Refresh(); });
  for (auto _ : state) {
    state.PauseTiming();
    controller.FileItems.Clear();
    helper.Refresh();
    state.ResumeTiming();
    controller.AddFolderContents({folder.Folder()}, false, "", "", false);
  }
  if (controller.FileItems.Count() != static_cast<size_t>(state.range(0))) state.SkipWithError("files missing");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EngineLoadFolder(benchmark::State& state) {
  TFolder& folder = FolderOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TBatchList list;
    std::vector<std::string> paths;
    FindFilesByMasks(folder.Folder(), false, paths, {"*.*"});
    list.AddFiles(paths);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VantcTestRun(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  bench::BenchmarkVantcTestRun(state, FolderOf(files).Folder(), "<Name>", files);
}

BENCHMARK(BM_GuiAddFolder)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineLoadFolder)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VantcTestRun)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Nothing the controller reads or writes may touch a real home.
  bench::TBenchFolder data("vant-add-bench-data");
  ::setenv("XDG_DATA_HOME", data.Folder.c_str(), 1);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
