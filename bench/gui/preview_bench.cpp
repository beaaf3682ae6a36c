// The desktop program's preview against vantc's test run, over one folder of 25,000 and
// one of 100,000 files in the temporary folder, with one New name method ("<Name>-1"):
// - BM_GuiPreview: one preview of the listed items as the main window runs it (the run
//   control's test run, the status texts, the grid's model told and its visible rows
//   repainted);
// - BM_GuiAddAndPreview: adding the 25,000 paths to an empty list (reading each file's
//   information) and the preview that follows, which is what a vantc test run does;
// - BM_VantcTestRun: the whole vantc test run (-v) over the same folder, its CPU time
//   from the finished child's usage;
// - BM_PreviewAgainstVantc: both in turns over the same folder, with each one's CPU time
//   per run and their ratio side by side (preview_cpu_ms, vantc_cpu_ms, preview_to_vantc).
// The figures compare CPU time: the machine these run on is shared.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "gui/GuiBenchMain.h"
#include "gui/MainParts.h"
#include "gui/core/RunControl.h"
#include "gui/core/Ui.h"
#include "support/BenchFiles.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;

constexpr int kFiles = 25000;
constexpr const char* kMask = "<Name>-1";

// A preview opens no window.
class TNoWindows : public IBatchWindows {
 public:
  bool ConfirmStart(const TKeyValueRows&, const std::function<bool()>&) override { return false; }
  void OpenProgress(TBatchProgress&) override {}
  void ProgressAdvanced() override {}
  void ChecksTurn() override {}
  void PaintPending() override { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
  bool AskContinueWithErrors(const TProgressErrorList&) override { return false; }
  void FreeProgress() override {}
  void ShowSummary() override {}
  void HideProgress() override {}
  void ShowBatchResult(std::shared_ptr<const TBatchResultLists>) override {}
};

struct TTree : bench::TBenchFiles {
  explicit TTree(int count)
      : TBenchFiles("vant-preview-bench", count, [](int i) {
          const char* const exts[] = {".jpg", ".txt", ".png", ".pdf", ".mp3"};
          return "file " + std::to_string(i) + exts[i % 5];
        }) {}
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (size_t i = 0; i < List().Count(); ++i) paths.push_back(List()[i]->Filename);
    return paths;
  }
};

TTree& Tree(int count = kFiles) { return bench::SharedPerCount<TTree>(count); }

// CPU time of this process's own threads, in ms.
double OwnCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The main window's preview path without the window.
struct TMainParts : bench::TMainParts<TNoWindows> {
  TMainParts() : bench::TMainParts<TNoWindows>(kMask) {}
};

void BM_GuiPreview(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TMainParts parts;
  parts.controller.AddToList(Tree(count).Paths());
  for (auto _ : state) parts.control.RunBatch(true);
  if (parts.controller.Items()[0]->NewName != "file 0-1.jpg") state.SkipWithError("the preview did not rename");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GuiPreview)->Arg(kFiles)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GuiAddAndPreview(benchmark::State& state) {
  const std::vector<std::string> paths = Tree().Paths();
  for (auto _ : state) {
    state.PauseTiming();
    auto parts = std::make_unique<TMainParts>();
    state.ResumeTiming();
    parts->controller.AddToList(paths);  // adding previews at once (automatic test)
    state.PauseTiming();
    if (parts->control.PreviewCount() != 1) state.SkipWithError("adding did not preview once");
    parts.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GuiAddAndPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VantcTestRun(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::BenchmarkVantcTestRun(state, Tree(count).Folder(), kMask, count);
}
BENCHMARK(BM_VantcTestRun)->Arg(kFiles)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PreviewAgainstVantc(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bench::TVantcTestRun vantc(Tree(count).Folder(), kMask);
  if (!vantc.Found()) {
    state.SkipWithError("vantc is not built beside the benchmarks");
    return;
  }
  TMainParts parts;
  parts.controller.AddToList(Tree(count).Paths());
  double previewMs = 0;
  double vantcMs = 0;
  for (auto _ : state) {
    const double own = OwnCpuMs();
    parts.control.RunBatch(true);
    previewMs += OwnCpuMs() - own;
    const double children = bench::ChildrenCpuMs();
    if (std::system(vantc.Command().c_str()) != 0) state.SkipWithError("vantc failed");
    vantcMs += bench::ChildrenCpuMs() - children;
  }
  if (parts.controller.Items()[0]->NewName != "file 0-1.jpg") state.SkipWithError("the preview did not rename");
  const double runs = static_cast<double>(state.iterations());
  state.counters["preview_cpu_ms"] = previewMs / runs;
  state.counters["vantc_cpu_ms"] = vantcMs / runs;
  state.counters["preview_to_vantc"] = vantcMs > 0 ? previewMs / vantcMs : 0;
}
BENCHMARK(BM_PreviewAgainstVantc)->Arg(kFiles)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return vant::bench::RunGuiBenchmarks(argc, argv, "vant-preview-bench"); }
